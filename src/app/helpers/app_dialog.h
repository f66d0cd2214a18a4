#pragma once

#include "app_dialogs.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>

class QFrame;
class QLabel;
class QScrollArea;

// A dialog drawn inside the App root: a dimmed backdrop with a card (centred) or a bottom sheet.
// It is a QDialog without a window of its own, so callers await its finished signal.
class AppDialog : public QDialog
{
    Q_OBJECT
public:
    AppDialog(QWidget *root, QWidget *content, const QString &title, const AlertDialogOptions &options);

    void present();
    bool isSheet() const { return m_sheet; }
    QVariant value() const { return m_value; }
    void closeWith(const QVariant &value);
    QWidget *card() const;

    // The open dialogs of a root, oldest first.
    static QList<AppDialog *> openOn(QWidget *root);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QWidget *buildTitleRow(const QString &title, const TextStyle &style);

    AlertDialogOptions m_options;
    bool m_sheet = false;
    QFrame *m_card = nullptr;
    QWidget *m_titleRow = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVariant m_value;
    QPointer<QWidget> m_returnFocus; // where the keyboard was before the dialog opened
};
