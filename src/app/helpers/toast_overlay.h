#pragma once

#include "toast_card.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// The column of notices at the top centre of the App root. It sits above every page, dialog and
// the loading overlay, and follows the root's size.
class ToastOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit ToastOverlay(QWidget *root);

    // With an action label the card offers that button: `onAction` when it is pressed, `onClosed`
    // when the operator closes the card instead (a newer card under its id replacing it is neither).
    ToastCard *show(ToastCard::Kind kind, const QString &title, const QString &description, const QString &id,
                    const QString &actionLabel = {}, std::function<void()> onAction = {},
                    std::function<void()> onClosed = {});
    // Takes away the cards under `id`, quietly.
    void dismissId(const QString &id);
    void dismiss(ToastCard *card);
    // Cards still on screen or waiting to enter, newest first.
    QList<ToastCard *> cards() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enter(ToastCard *card);
    void relayout(bool animated);
    void moveCard(ToastCard *card, QPoint target, bool animated);
    void remove(ToastCard *card);
    int columnWidth() const;

    QList<QPointer<ToastCard>> m_cards; // newest first
};
