/*
 * Keeps the column of notices and moves cards from pending through entering and shown to leaving.
 * show() puts a card at the front of m_cards and enter() brings it in; timeout, close and action
 * all end in dismiss(), whose exit animation ends in remove(). remove() also lets in a card that
 * was waiting for the old one under its id. These steps call relayout(), which works out the
 * places and the overlay's size from the card states, so a state has to be set before it runs.
 */
#include "toast_overlay.h"

#include "app_accessibility.h"
#include "core/timing.h"
#include "overlay_host.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
constexpr int kTop = 6;
// Each card has 10 px of shadow room above and below, so an overlap of 12 leaves 20 - 12 = 8 px
// between the painted cards.
constexpr int kGap = -12; // cards overlap their shadow margins
constexpr int kMaxWidth = 460;

QGraphicsOpacityEffect *fader(QWidget *card)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(card->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(card);
        card->setGraphicsEffect(effect);
    }
    return effect;
}

int ms(std::chrono::milliseconds d) { return static_cast<int>(Timing::scaled(d).count()); }
} // namespace

ToastOverlay::ToastOverlay(QWidget *root) : QWidget(root)
{
    setObjectName(QStringLiteral("toastOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    OverlayHost::mark(this, OverlayHost::Layer::toasts);
    root->installEventFilter(this);
    relayout(false);
    QWidget::hide();
}

QList<ToastCard *> ToastOverlay::cards() const
{
    QList<ToastCard *> out;
    for (const auto &card : m_cards) {
        if (card && card->state() != ToastCard::State::leaving)
            out.append(card);
    }
    return out;
}

int ToastOverlay::columnWidth() const
{
    const int available = parentWidget() ? parentWidget()->width() - 16 : kMaxWidth;
    return std::clamp(available, 240, kMaxWidth);
}

void ToastOverlay::dismissId(const QString &id)
{
    if (id.isEmpty())
        return;
    // Loops over a copy, because dismissing a pending card takes it out of m_cards at once.
    for (const auto &card : QList(m_cards)) {
        if (card && card->id() == id)
            dismiss(card);
    }
}

ToastCard *ToastOverlay::show(ToastCard::Kind kind, const QString &title, const QString &description, const QString &id,
                              const QString &actionLabel, std::function<void()> onAction, std::function<void()> onClosed)
{
    bool waitForExit = false;
    if (!id.isEmpty()) {
        // If A is leaving and B waits under the same id, a new C removes B and waits for A itself,
        // so at most one card waits per id.
        for (const auto &card : QList(m_cards)) {
            if (!card || card->id() != id)
                continue;
            if (card->state() == ToastCard::State::pending)
                remove(card); // never seen: replace it without ceremony
            else {
                dismiss(card);
                waitForExit = true;
            }
        }
    }
    auto *card = new ToastCard(kind, title, description, id, this);
    if (!actionLabel.isEmpty())
        card->setAction(actionLabel);
    card->setCardWidth(columnWidth());
    // Hidden explicitly, or QWidget::show() below would bring a waiting card up together with the
    // overlay.
    card->hide();
    m_cards.prepend(card);
    connect(card, &ToastCard::expired, this, [this, card] { dismiss(card); });
    connect(card, &ToastCard::closeRequested, this, [this, card, onClosed = std::move(onClosed)] {
        // Read before dismiss() changes the state, so a second click, or one on a card being
        // replaced, does not run onClosed.
        const bool open = card->state() != ToastCard::State::leaving;
        dismiss(card);
        if (open && onClosed)
            onClosed();
    });
    connect(card, &ToastCard::actionPressed, this, [this, card, onAction = std::move(onAction)] {
        if (card->state() == ToastCard::State::leaving)
            return;
        // Dismissed first, so an onAction that shows a notice under the same id finds this card
        // leaving and queues behind its exit.
        dismiss(card);
        if (onAction)
            onAction();
    });
    QWidget::show();
    OverlayHost::restack(parentWidget());
    // The notice it replaces leaves first; the new one enters when that exit is over.
    if (!waitForExit)
        enter(card);
    return card;
}

void ToastOverlay::enter(ToastCard *card)
{
    card->setState(ToastCard::State::entering);
    card->move(0, -card->height());
    card->show();
    auto *opacity = fader(card);
    opacity->setOpacity(0.0);
    auto *fade = new QPropertyAnimation(opacity, "opacity", card);
    fade->setDuration(ms(250ms));
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QAbstractAnimation::finished, card, [card] {
        // A card dismissed during its entrance must stay leaving and keep the effect, which the
        // exit fade is using.
        if (card->state() == ToastCard::State::entering) {
            card->setState(ToastCard::State::shown);
            card->setGraphicsEffect(nullptr); // no offscreen pass for a card at rest
        }
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    relayout(true); // slides it down from above the window
    card->startCountdown();
    AppAccessibility::announce(card);
}

void ToastOverlay::moveCard(ToastCard *card, QPoint target, bool animated)
{
    auto *motion = card->findChild<QPropertyAnimation *>(QStringLiteral("motion"));
    if (!animated) {
        if (motion)
            motion->stop();
        card->move(target);
        return;
    }
    // Already on its way there; restarting on every relayout would begin the easing anew each
    // time.
    if (motion && motion->state() == QAbstractAnimation::Running && motion->endValue().toPoint() == target)
        return;
    if (card->pos() == target)
        return;
    if (!motion) {
        motion = new QPropertyAnimation(card, "pos", card);
        motion->setObjectName(QStringLiteral("motion"));
        motion->setEasingCurve(QEasingCurve::OutCubic);
    }
    // Restarted from where the card is, so a card still sliding in follows a newer target.
    motion->stop();
    motion->setDuration(ms(card->state() == ToastCard::State::entering ? 350ms : 220ms));
    motion->setStartValue(card->pos());
    motion->setEndValue(target);
    motion->start();
}

void ToastOverlay::dismiss(ToastCard *card)
{
    if (!card || card->state() == ToastCard::State::leaving)
        return;
    if (card->state() == ToastCard::State::pending) {
        remove(card);
        return;
    }
    card->setState(ToastCard::State::leaving);
    // This animation and the exit slide both write pos, so the first has to stop.
    if (auto *motion = card->findChild<QPropertyAnimation *>(QStringLiteral("motion")))
        motion->stop();
    auto *opacity = fader(card);
    auto *group = new QParallelAnimationGroup(card);
    auto *slide = new QPropertyAnimation(card, "pos", group);
    slide->setDuration(ms(220ms));
    // No start value is set, so the slide begins wherever the card is: one at y 6 goes to -18.
    slide->setEndValue(card->pos() - QPoint(0, 24));
    slide->setEasingCurve(QEasingCurve::InCubic);
    auto *fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setDuration(ms(220ms));
    fade->setEndValue(0.0);
    group->addAnimation(slide);
    group->addAnimation(fade);
    connect(group, &QAbstractAnimation::finished, this, [this, card] { remove(card); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    relayout(true);
}

void ToastOverlay::remove(ToastCard *card)
{
    const QString id = card->id();
    m_cards.removeAll(card);
    // Deferred, because the call can come from the finished signal of an animation the card owns.
    card->deleteLater();
    // A notice that waited for this one under the same id may enter now.
    bool stillLeaving = false;
    for (const auto &other : m_cards) {
        if (other && other != card && other->id() == id && other->state() == ToastCard::State::leaving)
            stillLeaving = true;
    }
    if (!id.isEmpty() && !stillLeaving) {
        for (const auto &other : QList(m_cards)) {
            if (other && other->id() == id && other->state() == ToastCard::State::pending)
                enter(other);
        }
    }
    relayout(true);
    if (m_cards.isEmpty())
        QWidget::hide();
}

void ToastOverlay::relayout(bool animated)
{
    QWidget *root = parentWidget();
    if (!root)
        return;
    const int width = columnWidth();
    int y = kTop;
    int bottom = y;
    for (const auto &card : m_cards) {
        if (!card)
            continue;
        // Pending cards are sized too, since enter() needs their height.
        if (card->width() != width)
            card->setCardWidth(width);
        if (card->state() == ToastCard::State::leaving) {
            // Takes no place in the column but still counts for the height, or the overlay would
            // cut it off during its exit.
            bottom = std::max(bottom, card->geometry().bottom() + 1);
            continue;
        }
        if (card->state() == ToastCard::State::pending)
            continue;
        moveCard(card, QPoint(0, y), animated);
        // With cards of 80 and 60 px, the first sits at 6, the second at 6 + 80 - 12 = 74, and the
        // overlay ends at 134.
        y += card->height() + kGap;
        bottom = std::max(bottom, y - kGap);
    }
    // Only as large as the column, so clicks beside it reach the page.
    setGeometry((root->width() - width) / 2, 0, width, std::max(bottom, 1));
}

// The restack waits for the event loop because ChildAdded arrives while the child may still be
// under construction.
bool ToastOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            relayout(false);
        else if (event->type() == QEvent::ChildAdded && isVisible())
            // A page or dialog layer just added to the root must not cover the notices.
            QTimer::singleShot(0, this, [this] { OverlayHost::restack(parentWidget()); });
    }
    return QWidget::eventFilter(watched, event);
}
