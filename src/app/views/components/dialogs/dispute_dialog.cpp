/*
 * Shows an iFood cancellation dispute against its order and lets the store accept it, refuse it or
 * offer one of the listed alternatives before a deadline. open() builds the widget, watches the
 * overlay root for resizes and shows it as a dialog. Each answer runs as a detached coroutine that
 * asks for any details it needs, checks that the dialog, the controller and the deadline still
 * stand, sends the answer and lets answered() close on success. m_busy blocks presses while an
 * answer is being sent; m_expired, set by the countdown, goes with swapping the answer buttons for
 * a close button.
 */
#include "dispute_dialog.h"

#include "controllers/cancellation_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_dates.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_prices.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "helpers/overlay_host.h"
#include "views/components/dialogs/dispute_alternative_dialog.h"
#include "views/components/dialogs/fullscreen_gallery.h"
#include "views/components/dialogs/reason_choice_dialog.h"
#include "views/components/dialogs/reason_text_dialog.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/network_picture.h"
#include "views/components/orders/order_summary_view.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kEvidenceThumb = 96;

// Plain text is forced because names, reasons and messages pass through here and must show as
// written, not be read as markup.
QLabel *disputeText(const QString &text, const TextStyle &style, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    style.applyTo(label);
    return label;
}

QFrame *disputeDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("disputeDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::css(AppColors::border())));
    return line;
}

// quantity + "x - " + name + " - " + amount, with the reason under it.
void addDisputeLine(QVBoxLayout *column, int quantity, const QString &name, double amount,
                    const std::optional<QString> &reason, QWidget *parent)
{
    auto *line = disputeText(QString::number(quantity) + QStringLiteral("x - ") + name + QStringLiteral(" - ")
                                 + AppPrices::doubleToString(amount),
                             AppStyles::subHeader(), parent, QStringLiteral("disputeLine"));
    column->addWidget(line);
    if (reason && !reason->isEmpty()) {
        auto *why = disputeText(*reason, AppStyles::caption().withColor(AppColors::textMuted()), parent,
                                QStringLiteral("disputeLineReason"));
        why->setIndent(16);
        column->addWidget(why);
    }
}

// A photo thumbnail that is also a button: a click or the keyboard opens the viewer.
class EvidenceThumbnail : public QAbstractButton
{
public:
    EvidenceThumbnail(const QUrl &url, NetworkPicture::Headers headers, int number, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("evidenceThumbnail"));
        setFixedSize(kEvidenceThumb, kEvidenceThumb);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Abrir evidência %1").arg(number));
        setToolTip(accessibleName());
        m_picture = new NetworkPicture(this);
        // Inset by 4 px on each side (88 of 96), which leaves room for the border and focus ring
        // that the button paints around it.
        m_picture->setGeometry(4, 4, kEvidenceThumb - 8, kEvidenceThumb - 8);
        // Lets the mouse reach the button itself, so a click on the photo counts as a press
        // whatever the picture does with mouse events.
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture->setFillsArea(true);
        m_picture->setSource(url, std::move(headers));
    }
    NetworkPicture *picture() const { return m_picture; }

protected:
    // Replaces the button's own painting. On focus the stroke goes from 1 to 2 px and changes
    // colour, so keyboard users see where they are; the 1 px inset keeps the stroke, which is
    // centred on the edge, from being clipped.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(hasFocus() ? AppColors::secondary() : AppColors::border(), hasFocus() ? 2 : 1));
        p.setBrush(AppColors::surfaceVariant());
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), AppRadius::sm, AppRadius::sm);
    }

private:
    NetworkPicture *m_picture = nullptr;
};

AppIcons::Shape alternativeIcon(const QString &type)
{
    if (type == QLatin1String("REFUND"))
        return AppIcons::moneyOff;
    if (type == QLatin1String("ADDITIONAL_TIME"))
        return AppIcons::plusCircle;
    return AppIcons::gift;
}
} // namespace

int DisputeDialog::dialogWidthFor(int windowWidth) { return std::min(kMaxWidth, int(windowWidth * 0.8)); }

// An unknown action gives an empty string, on which buildLeft() leaves the line out.
QString DisputeDialog::actionLabel(const QString &action)
{
    if (action == QLatin1String("CANCELLATION"))
        return QStringLiteral("Cancelamento");
    if (action == QLatin1String("PARTIAL_CANCELLATION"))
        return QStringLiteral("Cancelamento Parcial");
    if (action == QLatin1String("PROPOSED_AMOUNT_REFUND"))
        return QStringLiteral("Reembolso de valor proposto");
    if (action == QLatin1String("PROPOSED_ADDITIONAL_TIME"))
        return QStringLiteral("Adicional de tempo proposto");
    return {};
}

// 61500 ms gives 62 s, shown as 01:02, and 1 ms still gives 00:01; negative input reads 00:00.
// Minutes do not roll over into hours, so 3600000 ms reads 60:00.
QString DisputeDialog::formatRemaining(qint64 ms)
{
    // Whole seconds left, counted up: 00:00 only when the time is really over.
    const qint64 seconds = std::max<qint64>(0, (ms + 999) / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The order of building matters: the labels and buttons must exist before startTimer(), because a
// dispute already past its deadline goes straight to setExpired(), which hides and shows them. The
// controller may be null; the photos then get no headers and no answer is sent.
DisputeDialog::DisputeDialog(IfoodHandshakeDispute dispute, Order order, Provider provider,
                             CancellationController *controller, QWidget *parent)
    : QWidget(parent), m_dispute(std::move(dispute)), m_order(std::move(order)), m_provider(std::move(provider)),
      m_controller(controller)
{
    setObjectName(QStringLiteral("disputeDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The request, its items and photos scroll; the answers stay in view below them.
    m_body = new QScrollArea(this);
    m_body->setObjectName(QStringLiteral("disputeBody"));
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setFocusPolicy(Qt::NoFocus);
    auto *inner = new QWidget();
    inner->setObjectName(QStringLiteral("disputeBodyInner"));
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 8, 0);
    innerColumn->setSpacing(16);
    auto *parts = new QHBoxLayout();
    parts->setSpacing(24);
    parts->addWidget(buildLeft(), 2, Qt::AlignTop);
    parts->addWidget(buildRight(), 1, Qt::AlignTop);
    innerColumn->addLayout(parts);
    if (QWidget *evidence = buildEvidence())
        innerColumn->addWidget(evidence);
    innerColumn->addStretch(1);
    m_body->setWidget(inner);
    m_body->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the inner widget's background filling on.
    inner->setAutoFillBackground(false);
    column->addWidget(m_body, 1);

    m_buttonRow = new QWidget(this);
    m_buttonRow->setObjectName(QStringLiteral("disputeButtons"));
    column->addWidget(m_buttonRow);
    buildButtons();

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DisputeDialog::tick);
    startTimer();
}

// Dispute lines get their names by matching ids against the order's products and options, first
// match first, with a fallback text when nothing matches. Quantity, amount and reason come from
// the dispute itself. Empty parts are left out together with their headings.
QWidget *DisputeDialog::buildLeft()
{
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("disputeLeft"));
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(disputeText(QStringLiteral("Data da Solicitação: ") + AppDates::dateTimeToString(m_dispute.createdAt.toLocalTime()),
                                  AppStyles::subHeader(), left, QStringLiteral("disputeCreatedAt")));

    auto *details = new CustomButton(QStringLiteral("Ver detalhes do Pedido #") + m_order.displayId, left);
    details->setObjectName(QStringLiteral("disputeOrderDetails"));
    details->setIconShape(AppIcons::receipt);
    details->setBackground(AppColors::surfaceVariant());
    details->setButtonHeight(40);
    details->setOnPressed([this] { runDetached(showOrder(), QStringLiteral("DisputeDialog")); });
    column->addWidget(details, 0, Qt::AlignLeft);

    const QString action = actionLabel(m_dispute.action);
    if (!action.isEmpty())
        column->addWidget(disputeText(QStringLiteral("Solicitação: ") + action, AppStyles::subtitle(), left,
                                      QStringLiteral("disputeAction")));
    if (m_dispute.message && !m_dispute.message->isEmpty())
        column->addWidget(disputeText(QStringLiteral("Motivo: ") + *m_dispute.message, AppStyles::subHeader(), left,
                                      QStringLiteral("disputeMessage")));

    const QString notFound = QStringLiteral("Nome não encontrado");
    if (!m_dispute.items.isEmpty()) {
        column->addWidget(disputeDivider(left));
        column->addWidget(disputeText(QStringLiteral("Itens"), AppStyles::header(), left, QStringLiteral("disputeItemsHeading")));
        for (const IfoodItem &item : m_dispute.items) {
            QString name = notFound;
            for (const ProductOrder &line : m_order.products) {
                if (line.product.providerProductId == item.id) {
                    name = line.product.name;
                    break;
                }
            }
            addDisputeLine(column, item.quantity, name, item.amount, item.reason, left);
        }
        column->addWidget(disputeDivider(left));
    }
    if (!m_dispute.garnishItems.isEmpty()) {
        // With items above, their closing divider already separates the two sections; another is
        // added only when there were none.
        if (m_dispute.items.isEmpty())
            column->addWidget(disputeDivider(left));
        column->addWidget(disputeText(QStringLiteral("Opcionais"), AppStyles::header(), left, QStringLiteral("disputeOptionsHeading")));
        for (const IfoodGarnishItem &garnish : m_dispute.garnishItems) {
            QString name = notFound;
            // A break leaves only the inner loop, so this flag stops the outer one at the first
            // match.
            bool found = false;
            for (const ProductOrder &line : m_order.products) {
                for (const OptionOrder &option : line.options) {
                    if (option.option.providerOptionId == garnish.id) {
                        name = option.option.name;
                        found = true;
                        break;
                    }
                }
                if (found)
                    break;
            }
            addDisputeLine(column, garnish.quantity, name, garnish.amount, garnish.reason, left);
        }
        column->addWidget(disputeDivider(left));
    }
    return left;
}

// Creates both labels of the countdown but leaves only the remaining time visible; setExpired()
// swaps them. The text stays empty until startTimer() fills it.
QWidget *DisputeDialog::buildRight()
{
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("disputeRight"));
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    m_remaining = disputeText(QString(), AppStyles::subtitle(), right, QStringLiteral("disputeRemaining"));
    m_remaining->setAlignment(Qt::AlignRight | Qt::AlignTop);
    column->addWidget(m_remaining);
    m_expiredLabel = disputeText(QStringLiteral("TEMPO EXPIRADO"), AppStyles::subtitle().withColor(AppColors::danger()),
                                 right, QStringLiteral("disputeExpired"));
    m_expiredLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_expiredLabel->hide();
    column->addWidget(m_expiredLabel);
    return right;
}

QWidget *DisputeDialog::buildEvidence()
{
    if (m_dispute.evidences.isEmpty())
        return nullptr;
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("disputeEvidence"));
    box->setStyleSheet(QStringLiteral("QFrame#disputeEvidence { border: 1px solid %1; border-radius: %2px; }")
                           .arg(AppColors::css(AppColors::border()))
                           .arg(AppRadius::md));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    column->addWidget(disputeText(QStringLiteral("Evidencias"), AppStyles::subtitle(), box, QStringLiteral("disputeEvidenceHeading")));
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    for (int i = 0; i < m_dispute.evidences.size(); ++i) {
        const QUrl url(m_dispute.evidences[i].url);
        const auto headers = m_controller ? m_controller->evidenceHeaders(url, m_provider) : NetworkPicture::Headers{};
        auto *thumb = new EvidenceThumbnail(url, headers, i + 1, box);
        // Captures the index rather than the URL so that the viewer can open at the photo clicked;
        // openEvidence() builds its list in this same order.
        connect(thumb, &QAbstractButton::clicked, this, [this, i] { runDetached(openEvidence(i), QStringLiteral("DisputeDialog")); });
        row->addWidget(thumb);
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

void DisputeDialog::buildButtons()
{
    auto *row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    // The coroutine is created only on a press, and not while an answer is being sent. The
    // functions passed in are plain lambdas that call a member coroutine, so no coroutine frame
    // depends on their captures.
    const auto addAnswer = [&](const QString &text, const QString &name, AppIcons::Shape icon, const QColor &colour,
                               std::function<QCoro::Task<>()> run) {
        auto *button = new CustomButton(text, m_buttonRow);
        button->setObjectName(name);
        button->setIconShape(icon);
        button->setBackground(colour);
        button->setOnPressed([this, run] {
            if (!m_busy)
                runDetached(run(), QStringLiteral("DisputeDialog"));
        });
        row->addWidget(button);
        m_answerButtons.append(button);
    };
    addAnswer(QStringLiteral("Aceitar"), QStringLiteral("disputeAccept"), AppIcons::check, AppColors::success(),
              [this] { return accept(); });
    addAnswer(QStringLiteral("Recusar"), QStringLiteral("disputeReject"), AppIcons::close, AppColors::danger(),
              [this] { return reject(); });
    // The index is captured instead of a reference to the loop's alternative; offer() looks it up
    // again in the same list.
    for (int i = 0; i < m_dispute.alternatives.size(); ++i) {
        const IfoodDisputeAlternative &alternative = m_dispute.alternatives[i];
        addAnswer(DisputeAlternativeDialog::typeLabel(alternative.type), QStringLiteral("disputeAlternative%1").arg(i),
                  alternativeIcon(alternative.type), alternative.color(), [this, i] { return offer(i); });
    }
    // Kept out of m_answerButtons, so fitWindow() leaves its width at 200 and setExpired() does
    // not hide it with the others.
    m_close = new CustomButton(QStringLiteral("Fechar"), m_buttonRow);
    m_close->setObjectName(QStringLiteral("disputeClose"));
    m_close->setBackground(AppColors::disabledGrey());
    m_close->setButtonWidth(200);
    m_close->setOnPressed([this] { AppDialogs::close(this); });
    m_close->hide();
    row->addWidget(m_close);
    row->addStretch(1);
}

// Reads the clock once; tick() then counts down from this value. kSafetyMs is taken off so that
// answering stops that long before the dispute itself expires. A dialog opened at or past that
// point expires at once and no timer runs.
void DisputeDialog::startTimer()
{
    m_remainingMs = AppClock::now().msecsTo(m_dispute.expiresAt) - kSafetyMs;
    if (m_remainingMs <= 0) {
        setExpired();
        return;
    }
    m_remaining->setText(QStringLiteral("Tempo restante: ") + formatRemaining(m_remainingMs));
    // Ticks land on whole seconds of what is left, so the display never runs ahead.
    const qint64 step = m_remainingMs % 1000 ? m_remainingMs % 1000 : 1000;
    // The unscaled step is stored for tick(), which must subtract dispute time even if
    // Timing::scaled() makes the real wait different. With 61500 ms left, 01:02 shows for a step
    // of 500; then 61000 shows 01:01 and later steps are 1000.
    m_timer->setProperty("step", step);
    m_timer->start(Timing::scaled(std::chrono::milliseconds(step)));
}

// Restarts the single-shot timer after each step until nothing is left. Only the first step can be
// shorter than a second; after it, what is left is a whole number of seconds, so the countdown
// lands exactly on zero.
void DisputeDialog::tick()
{
    m_remainingMs -= m_timer->property("step").toLongLong();
    if (m_remainingMs <= 0) {
        m_remainingMs = 0;
        setExpired();
        return;
    }
    m_remaining->setText(QStringLiteral("Tempo restante: ") + formatRemaining(m_remainingMs));
    m_timer->setProperty("step", qint64(1000));
    m_timer->start(Timing::scaled(std::chrono::milliseconds(1000)));
}

// A question dialog still open at this moment is not closed from here, but its coroutine checks
// m_expired when it resumes and sends nothing. An answer already on its way carries on.
void DisputeDialog::setExpired()
{
    m_expired = true;
    m_timer->stop();
    m_remaining->hide();
    m_expiredLabel->show();
    for (CustomButton *button : m_answerButtons)
        button->hide();
    m_close->show();
}

// Runs once before the dialog is shown and again on each resize of the root. In a window 700 px
// high the body is capped at 350, and 120 is the least the cap can be. If the dialog width comes
// to 800, two alternatives plus accept and refuse make four buttons of int(800 * 0.9 / 4) = 180
// px; the tenth held back leaves room for the gaps.
void DisputeDialog::fitWindow(const QSize &window)
{
    m_body->setMaximumHeight(std::max(120, window.height() / 2));
    const int dialogWidth = dialogWidthFor(window.width());
    const int buttonWidth = int(dialogWidth * 0.9 / (m_dispute.alternatives.size() + 2));
    for (CustomButton *button : m_answerButtons)
        button->setButtonWidth(buttonWidth);
    // The body asks for what it holds, up to its cap, so a short request makes a short dialog.
    if (QWidget *inner = m_body->widget()) {
        const int innerWidth = std::max(200, dialogWidth - 48);
        // Wrapped labels make the height depend on the width, so it is measured for the estimated
        // inner width; sizeHint() serves when the layout has no such dependence.
        const int wanted = inner->hasHeightForWidth() ? inner->heightForWidth(innerWidth) : inner->sizeHint().height();
        m_body->setMinimumHeight(std::min(m_body->maximumHeight(), wanted));
    }
}

// open() installs this on the root, so the root's other events arrive here too; only resizes are
// acted on, and every event is passed on. Qt drops the filter by itself when the dialog is
// destroyed.
bool DisputeDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType() && watched == OverlayHost::rootFor(this))
        fitWindow(static_cast<QWidget *>(watched)->size());
    return QWidget::eventFilter(watched, event);
}

QWidget *DisputeDialog::context() { return this; }

// On failure the dialog stays open and the buttons work again, so the user can answer once more
// while time is left.
void DisputeDialog::answered(bool ok)
{
    m_busy = false;
    if (ok)
        AppDialogs::close(this);
}

// A reason is asked for only when the dispute lists acceptance reasons; otherwise the acceptance
// goes out without one. Leaving the choice without a reason sends nothing.
QCoro::Task<> DisputeDialog::accept()
{
    // The dialog can be destroyed during a wait, so this guard must be tested before a member is
    // touched again.
    QPointer<DisputeDialog> self = this;
    std::optional<QString> reason;
    if (!m_dispute.acceptCancellationReasons.isEmpty()) {
        reason = co_await ReasonChoiceDialog::askAcceptReason(context(), m_dispute);
        if (!self || !reason)
            co_return;
    }
    // Checked after the wait, since the time may have run out while the reason was being chosen.
    if (!m_controller || m_expired)
        co_return;
    // Set only once the answer goes out, so backing out of the question leaves the buttons usable.
    m_busy = true;
    const bool ok = co_await m_controller->doAcceptDispute(m_dispute.disputeId, m_order, m_provider, reason);
    if (self)
        answered(ok);
}

// Unlike accept(), this always asks, and without a reason nothing is sent. The guard comes first
// in the condition because the operands after it read members of the dialog.
QCoro::Task<> DisputeDialog::reject()
{
    QPointer<DisputeDialog> self = this;
    const std::optional<QString> reason = co_await ReasonTextDialog::ask(context(), ReasonTextDialog::Kind::rejection);
    if (!self || !reason || !m_controller || m_expired)
        co_return;
    m_busy = true;
    const bool ok = co_await m_controller->doRejectDispute(m_dispute.disputeId, m_order, m_provider, *reason);
    if (self)
        answered(ok);
}

// An index outside the list does nothing. The alternative is copied into the coroutine, so it
// stays valid across both waits even if the dialog goes.
QCoro::Task<> DisputeDialog::offer(int alternativeIndex)
{
    if (alternativeIndex < 0 || alternativeIndex >= m_dispute.alternatives.size())
        co_return;
    QPointer<DisputeDialog> self = this;
    const IfoodDisputeAlternative alternative = m_dispute.alternatives[alternativeIndex];
    const std::optional<Json> metadata = co_await DisputeAlternativeDialog::ask(context(), alternative);
    if (!self || !metadata || !m_controller || m_expired)
        co_return;
    m_busy = true;
    const bool ok = co_await m_controller->doAnswerAlternative(alternative, m_dispute.disputeId, m_order, m_provider, *metadata);
    if (self)
        answered(ok);
}

QCoro::Task<> DisputeDialog::showOrder()
{
    AlertDialogOptions options;
    options.dismissible = true;
    options.maxWidth = 560;
    co_await AppDialogs::showAlertDialog(this, new OrderSummaryView(m_order), OrderSummaryView::titleFor(m_order), options);
}

QCoro::Task<> DisputeDialog::openEvidence(int index)
{
    QList<QUrl> urls;
    for (const IfoodMedia &media : m_dispute.evidences)
        urls.append(QUrl(media.url));
    QPointer<CancellationController> controller = m_controller;
    // Copied, like the guarded controller pointer, so that the callback does not need the dialog;
    // once the controller is gone it returns empty headers.
    const Provider provider = m_provider;
    // Named, not a temporary of the awaited call: g++ 12 destroys such temporaries twice.
    FullscreenGallery::HeadersFor headersFor = [controller, provider](const QUrl &url) {
        return controller ? controller->evidenceHeaders(url, provider) : NetworkPicture::Headers{};
    };
    co_await FullscreenGallery::open(this, urls, index, std::move(headersFor));
}

// Shows nothing if the context has no overlay root. The dialog is neither dismissible nor given a
// corner close button, which leaves a successful answer or, after expiry, "Fechar" as the way out.
// The maximum width is taken from the root once, at opening, while the body height and button
// widths follow later resizes.
QCoro::Task<> DisputeDialog::open(QWidget *context, IfoodHandshakeDispute dispute, Order order, Provider provider,
                                  CancellationController *controller)
{
    QWidget *root = OverlayHost::rootFor(context);
    if (!root)
        co_return;
    auto *content = new DisputeDialog(std::move(dispute), std::move(order), std::move(provider), controller);
    root->installEventFilter(content);
    content->fitWindow(root->size());
    AlertDialogOptions options;
    options.dismissible = false;
    options.showCloseButton = false;
    options.maxWidth = dialogWidthFor(root->width());
    co_await AppDialogs::showAlertDialog(context, content, QStringLiteral("Negociação de cancelamento de pedido"), options);
}
