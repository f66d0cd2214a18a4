/*
 * Builds and paints one notice and times its life, but leaves moving and removing it to its owner,
 * which learns of a timeout, a close or a button press through the signals. The constructor leaves
 * the labels without text; setCardWidth() fits the texts and fixes both width and height, so it
 * has to run before the card is placed. Once startCountdown() has armed m_timer, the pointer
 * entering and leaving pauses and resumes it through m_remainingMs and m_running. An action button
 * switches off both the countdown and closing by a click on the card.
 */
#include "toast_card.h"

#include "app_accessibility.h"
#include "app_colors.h"
#include "app_icons.h"
#include "app_radius.h"
#include "app_styles.h"
#include "core/timing.h"
#include "elided_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
constexpr int kIconSize = 28;
constexpr int kPadding = 14;
constexpr int kTitlePx = 15;
constexpr int kDescriptionPx = 14;
constexpr int kMinPx = 12;
} // namespace

ToastCard::ToastCard(Kind kind, const QString &title, const QString &description, const QString &id, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_id(id), m_title(title), m_description(description)
{
    setObjectName(QStringLiteral("toast"));
    setProperty("toastId", id);
    setProperty("kind", kind == Kind::success ? QStringLiteral("success")
                        : kind == Kind::error ? QStringLiteral("error")
                                              : QStringLiteral("info"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // Read out whole when it appears: the heading, then what happened.
    AppAccessibility::markAlert(this, title.isEmpty() ? description : title);
    if (!title.isEmpty())
        setAccessibleDescription(description);

    auto *row = new QHBoxLayout(this);
    // kShadow on each side keeps the contents inside the painted card: the left margin comes to 10
    // + 14 = 24, the right to 10 + 8 = 18.
    row->setContentsMargins(kShadow + kPadding, kShadow + kPadding, kShadow + 8, kShadow + kPadding);
    row->setSpacing(12);

    m_icon = new QLabel(this);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                              .arg(AppColors::css(AppColors::withAlpha(accent(), 0.16)))
                              .arg(kIconSize / 2));
    m_icon->setPixmap(AppIcons::pixmap(kind == Kind::success ? AppIcons::check
                                      : kind == Kind::error ? AppIcons::alert
                                                            : AppIcons::info,
                                      accent(), 18));
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->setContentsMargins(0, 3, 0, 0);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("toastTitle"));
    m_titleLabel->setWordWrap(true);
    m_descriptionLabel = new QLabel(this);
    m_descriptionLabel->setObjectName(QStringLiteral("toastDescription"));
    m_descriptionLabel->setWordWrap(true);
    const QColor text = AppColors::input();
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(text)));
    m_descriptionLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::css(AppColors::blend(AppColors::surface(), text, 0.78))));
    m_titleLabel->setVisible(!title.isEmpty());
    m_descriptionLabel->setVisible(!description.isEmpty());
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_descriptionLabel);
    m_texts = texts;
    row->addLayout(texts, 1);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("toastClose"));
    m_close->setIcon(AppIcons::icon(AppIcons::close, AppColors::textMuted(), 16));
    m_close->setIconSize(QSize(16, 16));
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setAccessibleName(QStringLiteral("Fechar aviso"));
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QToolButton::clicked, this, &ToastCard::closeRequested);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ToastCard::expired);
}

QColor ToastCard::accent() const
{
    switch (m_kind) {
    case Kind::success: return AppColors::toastSuccess();
    case Kind::error: return AppColors::toastError();
    case Kind::info: return AppColors::toastInfo();
    }
    return AppColors::toastInfo();
}

void ToastCard::setState(State state) { m_state = state; }

// The first call creates the button, later ones only change its label. A countdown already running
// is not stopped here, so the action has to be set before startCountdown().
void ToastCard::setAction(const QString &label)
{
    if (!m_action) {
        m_action = new QPushButton(this);
        m_action->setObjectName(QStringLiteral("toastAction"));
        m_action->setProperty("variant", QStringLiteral("outlined"));
        m_action->setCursor(Qt::PointingHandCursor);
        m_texts->addSpacing(6);
        m_texts->addWidget(m_action, 0, Qt::AlignLeft);
        connect(m_action, &QPushButton::clicked, this, &ToastCard::actionPressed);
    }
    m_action->setText(label);
    m_action->setAccessibleName(label);
    setCursor(Qt::ArrowCursor);
    if (width() > 0)
        setCardWidth(width());
}

void ToastCard::setCardWidth(int width)
{
    // What is left beside the shadows, left padding, right margin, icon, close button (24) and two
    // gaps of 12: a 460 px card leaves 460 - 118 = 342 px for the text.
    const int textWidth = width - 2 * kShadow - kPadding - 8 - kIconSize - 12 - 24 - 12;
    // Fitted from m_title and not from the label, so a card that becomes wider gets back what a
    // narrower width had cut.
    const auto title = ElidedText::fit(m_title, AppStyles::font(kTitlePx, QFont::DemiBold), textWidth, 2, kMinPx);
    m_titleLabel->setFont(title.font);
    m_titleLabel->setText(title.text);
    const auto description =
        ElidedText::fit(m_description, AppStyles::font(kDescriptionPx, QFont::Normal), textWidth, 5, kMinPx);
    m_descriptionLabel->setFont(description.font);
    m_descriptionLabel->setText(description.text);
    setFixedWidth(width);
    // Asked for last, since the height of the wrapped labels depends on the fonts and texts just
    // set.
    setFixedHeight(layout()->heightForWidth(width));
}

void ToastCard::startCountdown()
{
    // Returning before m_running starts also keeps leaveEvent() from arming the timer, as that
    // checks isValid().
    if (m_action)
        return;
    m_remainingMs = Timing::scaled(6000ms).count();
    m_running.start();
    m_timer.start(static_cast<int>(m_remainingMs));
}

void ToastCard::enterEvent(QEnterEvent *event)
{
    // Reading a long error takes time: the countdown waits while the pointer is on the card.
    if (m_timer.isActive()) {
        // Entered 4000 ms into 6000, 2000 remain. The clamp matters after leaveEvent() has run the
        // timer for its longer minimum: with 500 remaining and the timer on for 800 ms, the
        // difference would be -300.
        m_remainingMs = std::max<qint64>(0, m_remainingMs - m_running.elapsed());
        m_timer.stop();
    }
    QWidget::enterEvent(event);
}

void ToastCard::leaveEvent(QEvent *event)
{
    // A leaving card must not expire again, and a card without a countdown has no valid m_running.
    // Before scaling, 500 ms left still becomes 1500, so the card does not vanish the moment the
    // pointer moves off.
    if (m_state == State::shown && !m_timer.isActive() && m_running.isValid()) {
        m_running.restart();
        m_timer.start(static_cast<int>(std::max<qint64>(m_remainingMs, Timing::scaled(1500ms).count())));
    }
    QWidget::leaveEvent(event);
}

void ToastCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the card cancels the click. The base call below still has a live card,
    // because the overlay removes cards through deleteLater().
    if (!m_action && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit closeRequested();
    QWidget::mouseReleaseEvent(event);
}

void ToastCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);

    // A soft shadow made of a few widening, fading outlines.
    for (int i = 1; i <= kShadow; ++i) {
        // Alpha falls with each step outwards, from 20 to 2 on the light theme and from 40 to 4 on
        // the dark one.
        const QColor shade(0, 0, 0, (kShadow + 1 - i) * (AppColors::isDark() ? 4 : 2));
        p.setPen(QPen(shade, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), AppRadius::md + i, AppRadius::md + i);
    }

    QColor fill = AppColors::surface();
    QColor border = AppColors::border();
    if (m_kind == Kind::error) {
        fill = AppColors::blend(fill, accent(), AppColors::isDark() ? 0.16 : 0.08);
        border = AppColors::blend(AppColors::surface(), accent(), 0.45);
    }
    p.setPen(QPen(border, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::md, AppRadius::md);

    if (m_kind != Kind::error) {
        // The flat style's accent: a bar of the notice's colour along the leading edge.
        QPainterPath clip;
        // The clip gives the bar the card's rounded corners; it stays set, so anything painted
        // later would be cut too.
        clip.addRoundedRect(card, AppRadius::md, AppRadius::md);
        p.setClipPath(clip);
        p.fillRect(QRectF(card.left(), card.top(), 4, card.height()), accent());
    }
}
