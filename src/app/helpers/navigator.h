#pragma once

#include <QPointer>
#include <QStackedWidget>

// The page stack of the one main window. Pages are owned by the navigator once pushed.
class Navigator : public QStackedWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator of the running App root (the global navigator key); null before it exists.
    static Navigator *instance();

    void push(QWidget *page);
    void pop();
    // Replaces the whole stack with one page.
    void replaceAll(QWidget *page);
    QWidget *currentPage() const { return currentWidget(); }

signals:
    void pageChanged(QWidget *page);
};
