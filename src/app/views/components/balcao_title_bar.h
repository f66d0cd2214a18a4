#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// Title bar above the counter-order web window: title, a spinner while loading, reload and close.
class BalcaoTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit BalcaoTitleBar(QWidget *parent = nullptr);
    void setLoading(bool loading);
    bool isLoading() const;

signals:
    void reloadRequested();
    void closeRequested();

private:
    QProgressBar *m_spinner;
};
