/*
 * Shows the storefront's state as one of two boxes: a clickable one while set-up steps are left,
 * or a coloured open/closed one with an action button. Control runs through `refresh()`, which
 * reads the shared storefront status, lets `formOf()` choose the form, fills that form's texts and
 * ends in `restyle()` for the colours. It runs once at construction and again whenever the status
 * or the training mode changes. Presses take two paths: the set-up box navigates to a page, while
 * the action button starts a coroutine that calls the catalog controller, with `m_busy` keeping a
 * second call out until the first ends.
 */
#include "storefront_banner.h"

#include "controllers/catalog_controller.h"
#include "controllers/training_session.h"
#include "core/errors.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_dates.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"
#include "helpers/app_settings.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "helpers/focus_ring.h"
#include "repositories/global_state.h"
#include "views/components/inputs/custom_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kBannerIcon = 22;
constexpr int kBannerDot = 10;
constexpr int kBannerPadH = 16;
constexpr int kBannerPadV = 12;

// Base colours for open and closed, the same in both themes; `bannerFill()` and `bannerInk()`
// adapt them to light or dark.
QColor bannerGreen() { return QColor(0x1B, 0x87, 0x3F); }
QColor bannerRed() { return QColor(0xC6, 0x28, 0x28); }

// The box colour on the page: a tint of the state colour, strong enough to read the state at a
// glance, light enough for body text on top.
QColor bannerFill(const QColor &color) { return AppColors::blend(AppColors::surface(), color, AppColors::isDark() ? 0.18 : 0.09); }
// Text in the state colour: the plain colour is too dark on the dark theme's surface.
QColor bannerInk(const QColor &color) { return AppColors::isDark() ? color.lighter(165) : color; }

QPixmap bannerDotPixmap(const QColor &color, qreal dpr)
{
    // The buffer is in device pixels while painting stays in logical ones: at a ratio of 2 it is
    // 20×20, yet the ellipse is still drawn as 10×10. The ratio must be set before the painter
    // opens.
    QPixmap pm(QSize(kBannerDot, kBannerDot) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined, so it is cleared before the antialiased edge is blended
    // onto it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0, 0, kBannerDot, kBannerDot));
    return pm;
}

// A shop front: awning with scallops over a counter with a door.
QPixmap bannerShopPixmap(const QColor &color, int size, qreal dpr)
{
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The shape is drawn on a 24×24 grid and scaled to the asked size. The pen scales too: at size
    // 22 its 1.8 width becomes 1.65.
    p.scale(size / 24.0, size / 24.0);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath awning;
    awning.moveTo(4, 3);
    awning.lineTo(20, 3);
    awning.lineTo(22, 9);
    // Four half circles, 5 units wide, run from right to left: the first spans x 22 to 17, the
    // last 7 to 2. Each sweeps clockwise from its right end through the bottom, and ends at y 9
    // where the next begins, so no joining lines appear.
    for (int i = 0; i < 4; ++i)
        awning.arcTo(QRectF(22 - (i + 1) * 5, 6.5, 5, 5), 0, -180);
    awning.lineTo(2, 9);
    awning.closeSubpath();
    p.drawPath(awning);
    // The walls start at 11.5, the lowest point of the scallops (6.5 + 5).
    p.drawLine(QPointF(4, 11.5), QPointF(4, 21));
    p.drawLine(QPointF(20, 11.5), QPointF(20, 21));
    p.drawLine(QPointF(2.5, 21), QPointF(21.5, 21));
    p.drawRect(QRectF(9.5, 14.5, 5, 6.5));
    return pm;
}

// The set-up box: one button the size of its contents, drawn as a tinted box.
class StorefrontPendingBox : public QAbstractButton
{
public:
    explicit StorefrontPendingBox(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // The size follows the layout's contents; before a layout is set, the hint is an invalid size.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    // The texts inside wrap, so a narrower box needs more height. Without these two overrides
    // passing the layout's answer on, the parent layout could not reserve it; -1 is Qt's value for
    // no such dependence.
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout() ? layout()->totalHeightForWidth(width) : -1; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor amber = AppColors::amber();
        // Half a pixel in on each side, so the 1-pixel outline falls inside the widget and on
        // whole pixels instead of being clipped or blurred.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, AppRadius::md, AppRadius::md);
        p.fillPath(path, underMouse() ? AppColors::blend(bannerFill(amber), amber, 0.06) : bannerFill(amber));
        p.setPen(QPen(AppColors::withAlpha(amber, 0.55), 1));
        p.drawPath(path);
        if (hasFocus())
            FocusRing::paint(p, box.adjusted(1.5, 1.5, -1.5, -1.5), AppRadius::md - 1);
    }
    bool event(QEvent *e) override
    {
        // The fill depends on `underMouse()`, so entering and leaving must ask for a repaint. The
        // event still goes on to the base class.
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave)
            update();
        return QAbstractButton::event(e);
    }
};

QLabel *bannerLabel(QWidget *parent, const QString &name, int px, QFont::Weight weight)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(AppStyles::font(px, weight));
    label->setWordWrap(true);
    // Mouse events pass through the label to what lies beneath, so a click on the text counts as a
    // click on the set-up box.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

StorefrontBanner::StorefrontBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("storefrontBanner"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_pendingBox = new StorefrontPendingBox(this);
    m_pendingBox->setObjectName(QStringLiteral("storefrontPending"));
    auto *pendingRow = new QHBoxLayout(m_pendingBox);
    pendingRow->setContentsMargins(kBannerPadH, kBannerPadV, kBannerPadH, kBannerPadV);
    pendingRow->setSpacing(12);
    m_pendingIcon = new QLabel(m_pendingBox);
    m_pendingIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    pendingRow->addWidget(m_pendingIcon, 0, Qt::AlignVCenter);
    auto *pendingTexts = new QVBoxLayout();
    pendingTexts->setSpacing(2);
    m_pendingText = bannerLabel(m_pendingBox, QStringLiteral("storefrontPendingText"), 14, QFont::DemiBold);
    m_pendingNext = bannerLabel(m_pendingBox, QStringLiteral("storefrontPendingNext"), 13, QFont::Normal);
    pendingTexts->addWidget(m_pendingText);
    pendingTexts->addWidget(m_pendingNext);
    // The stretch gives the texts the spare width; the icon and the chevron keep their own size.
    pendingRow->addLayout(pendingTexts, 1);
    m_pendingChevron = new QLabel(m_pendingBox);
    m_pendingChevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    pendingRow->addWidget(m_pendingChevron, 0, Qt::AlignVCenter);
    // Hidden parts keep a name too: a reader may still walk them.
    m_pendingBox->setAccessibleName(QStringLiteral("Completar a loja"));
    connect(m_pendingBox, &QAbstractButton::clicked, this, &StorefrontBanner::openPendingStep);
    outer->addWidget(m_pendingBox);

    m_statusBox = new QWidget(this);
    m_statusBox->setObjectName(QStringLiteral("storefrontStatusBox"));
    m_statusBox->setAttribute(Qt::WA_StyledBackground);
    auto *statusRow = new QHBoxLayout(m_statusBox);
    statusRow->setContentsMargins(kBannerPadH, kBannerPadV, kBannerPadH - 4, kBannerPadV);
    statusRow->setSpacing(12);
    m_dot = new QLabel(m_statusBox);
    m_dot->setFixedSize(kBannerDot, kBannerDot);
    statusRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    auto *statusTexts = new QVBoxLayout();
    statusTexts->setSpacing(2);
    m_title = bannerLabel(m_statusBox, QStringLiteral("storefrontTitle"), 15, QFont::Bold);
    m_detail = bannerLabel(m_statusBox, QStringLiteral("storefrontDetail"), 13, QFont::Normal);
    statusTexts->addWidget(m_title);
    statusTexts->addWidget(m_detail);
    statusRow->addLayout(statusTexts, 1);
    m_action = new CustomButton(QString(), m_statusBox);
    m_action->setObjectName(QStringLiteral("storefrontAction"));
    m_action->setButtonHeight(38);
    m_action->setRadius(AppRadius::sm);
    m_action->setAccessibleName(QStringLiteral("Abrir ou fechar o cardápio"));
    // The handler returns at once and the coroutine goes on by itself, so the interface does not
    // wait for the call.
    m_action->setOnPressed([this] { runDetached(runAction(), QStringLiteral("StorefrontBanner::runAction")); });
    statusRow->addWidget(m_action, 0, Qt::AlignVCenter);
    outer->addWidget(m_statusBox);

    connect(&storefrontStatus(), &NotifierBase::changed, this, &StorefrontBanner::refresh);
    connect(&TrainingSession::instance(), &TrainingSession::activeChanged, this, &StorefrontBanner::refresh);
    // A status that is already held sends no signal, so the first state has to be read here.
    refresh();
}

StorefrontBanner::Form StorefrontBanner::formOf(const std::optional<StorefrontStatus> &status)
{
    if (!status)
        return Form::hidden;
    // Pending steps win over open and closed: an open store with 2 steps left still shows the
    // set-up box. A missing count is taken as 0.
    if (status->pendentes.value_or(0) > 0)
        return Form::pending;
    return status->open ? Form::open : Form::closed;
}

QString StorefrontBanner::pendingText(const StorefrontStatus &status)
{
    // The count picks singular or plural, and `noAr` picks the sentence: 3 with it set gives
    // "Faltam 3 itens para completar sua loja."
    const qint64 n = status.pendentes.value_or(0);
    if (status.noAr)
        return n == 1 ? QStringLiteral("Falta 1 item para completar sua loja.")
                      : QStringLiteral("Faltam %1 itens para completar sua loja.").arg(n);
    return n == 1 ? QStringLiteral("Seu cardápio ainda não está no ar. Falta 1 passo.")
                  : QStringLiteral("Seu cardápio ainda não está no ar. Faltam %1 passos.").arg(n);
}

QString StorefrontBanner::detailText(const StorefrontStatus &status)
{
    // The order decides which reason is shown when several hold: a missing modality comes before
    // everything, even an open store, then open, offline, paused and last the schedule. An empty
    // result makes `refresh()` hide the line.
    if (const auto missing = status.modalidadeQueFalta())
        return *missing;
    if (status.open)
        return status.openUntil ? QStringLiteral("Aberto fora do horário até ") + AppDates::dateTimeToString(*status.openUntil)
                                : QString();
    if (status.isOffline())
        return QStringLiteral("Sem conexão com o servidor. O cardápio reabre sozinho quando voltar.");
    if (status.isPaused())
        return status.pausedUntil ? QStringLiteral("Fechado até ") + AppDates::dateTimeToString(*status.pausedUntil)
                                  : QStringLiteral("Fechado manualmente");
    // Without a next opening only the reason is left, possibly empty. With one, a missing reason
    // falls back to "Fechado", giving "Fechado · abre " and the date.
    if (!status.nextOpeningAt)
        return status.reasonLabel.value_or(QString());
    return status.reasonLabel.value_or(QStringLiteral("Fechado")) + QStringLiteral(" · abre ")
        + AppDates::dateTimeToString(*status.nextOpeningAt);
}

QString StorefrontBanner::actionLabel(const StorefrontStatus &status)
{
    // Offline comes first, so no action is offered then, whatever else holds. A store closed both
    // by hand and by its hours gets "Abrir agora", because that test precedes the paused one. An
    // empty label hides the button.
    if (status.isOffline())
        return {};
    if (!status.open && status.foraDoHorario())
        return QStringLiteral("Abrir agora");
    if (status.isPaused())
        return QStringLiteral("Reabrir");
    if (status.open)
        return QStringLiteral("Fechar agora");
    return {};
}

void StorefrontBanner::refresh()
{
    const std::optional<StorefrontStatus> &status = storefrontStatus().value();
    // The pretend store of training has no storefront of its own to finish.
    m_form = TrainingSession::instance().isActive() ? Form::hidden : formOf(status);
    // At most one box is visible, and in the hidden form the whole banner goes, leaving no gap in
    // its parent's layout.
    m_pendingBox->setVisible(m_form == Form::pending);
    m_statusBox->setVisible(m_form == Form::open || m_form == Form::closed);
    setVisible(m_form != Form::hidden);
    if (m_form == Form::pending) {
        // Reading `*status` is valid in this branch and the next, because `formOf()` gives a form
        // other than hidden only when there is a status.
        m_pendingText->setText(pendingText(*status));
        m_pendingNext->setText(status->proximo ? QStringLiteral("Próximo: ") + *status->proximo : QString());
        m_pendingNext->setVisible(status->proximo.has_value());
        m_pendingBox->setAccessibleName(m_pendingText->text());
        m_pendingBox->setAccessibleDescription(m_pendingNext->text());
        // The same test as in `openPendingStep()`; change both together so that the tooltip names
        // the page the click opens.
        m_pendingBox->setToolTip(status->aba == QLatin1String("produtos") ? QStringLiteral("Abrir o cardápio")
                                                                         : QStringLiteral("Abrir as configurações da loja"));
    } else if (m_form != Form::hidden) {
        m_title->setText(status->titulo());
        const QString detail = detailText(*status);
        m_detail->setText(detail);
        m_detail->setVisible(!detail.isEmpty());
        const QString action = actionLabel(*status);
        m_action->setText(action);
        // With no action the previous accessible name stays, so the hidden button is never
        // nameless.
        if (!action.isEmpty())
            m_action->setAccessibleName(action);
        m_action->setVisible(!action.isEmpty());
        // A status change can arrive while a call is still running; the button must then stay
        // disabled.
        m_action->setEnabled(!m_busy);
        m_statusBox->setAccessibleName(status->titulo());
        m_statusBox->setAccessibleDescription(detail);
    }
    // Comes last because the status box's colours depend on the `m_form` chosen above.
    restyle();
}

void StorefrontBanner::restyle()
{
    const qreal dpr = devicePixelRatioF();
    const QColor amber = AppColors::amber();
    m_pendingIcon->setPixmap(bannerShopPixmap(bannerInk(amber), kBannerIcon, dpr));
    m_pendingChevron->setPixmap(AppIcons::pixmap(AppIcons::chevronRight, bannerInk(amber), 20, dpr));
    m_pendingText->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(bannerInk(amber))));
    m_pendingNext->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::textMuted())));
    const QColor color = m_form == Form::open ? bannerGreen() : bannerRed();
    m_dot->setPixmap(bannerDotPixmap(bannerInk(color), dpr));
    // The selector names the box, so the border and background do not spread to the labels and the
    // button inside it.
    m_statusBox->setStyleSheet(QStringLiteral("#storefrontStatusBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
                                   .arg(AppColors::css(bannerFill(color)), AppColors::css(AppColors::withAlpha(color, 0.55)))
                                   .arg(AppRadius::md));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(bannerInk(color))));
    m_detail->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::textMuted())));
    m_action->setBackground(color);
}

void StorefrontBanner::changeEvent(QEvent *event)
{
    // Colours are baked into pixmaps and style sheets, which do not follow a theme change, so they
    // are made again. `restyle()` changes only child widgets.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void StorefrontBanner::setBusy(bool busy)
{
    // The flag is kept besides the button's state because `refresh()` and `runAction()` both read
    // it.
    m_busy = busy;
    m_action->setEnabled(!busy);
}

void StorefrontBanner::openPendingStep()
{
    const auto &status = storefrontStatus().value();
    // The status may have gone by the time of the click. Any tab other than "produtos" leads to
    // the store settings.
    if (!status)
        return;
    AppSettings::navigateTo(status->aba == QLatin1String("produtos") ? PagesEnum::catalog : PagesEnum::storeSettings);
}

QCoro::Task<> StorefrontBanner::runAction()
{
    // A copy, so the choice below rests on the status at the moment of the press.
    const auto status = storefrontStatus().value();
    if (!status || m_busy)
        co_return;
    // The banner can be destroyed while the call is awaited. This pointer then turns null, and
    // nothing after the wait may touch a member before checking it.
    QPointer<StorefrontBanner> self = this;
    setBusy(true);
    try {
        const auto controller = CatalogController::instance();
        // When opening now is not possible, the press toggles the pause: a paused store sends
        // false and reopens, any other sends true and closes.
        if (status->podeAbrirAgora())
            co_await controller->openStore();
        else
            co_await controller->pauseStore(!status->isPaused());
    } catch (const std::exception &error) {
        // The error is shown without touching the banner, so it appears even if the banner is
        // gone; the flow then continues to clear the busy state.
        AppToasts::error(QString(), errorText(error));
    }
    if (!self)
        co_return;
    // Busy is cleared before the signal, so a listener finds the button usable again. The signal
    // follows success and a reported error alike, but not an early return.
    setBusy(false);
    emit actionFinished();
}
