/*
 * Turns an Order into a panel of labels, pictures and buttons: order and customer data on one
 * side, items on the other, the possible moves below. State is kept in a few members, and
 * rebuild() throws the content away and makes it anew from them when the record is replaced, the
 * width changes layout or the countdown runs out. Between rebuilds, tick() touches only the
 * remaining-time label. Text that goes into rich-text labels must be HTML by then, so the builders
 * escape what comes from the order. Pressing a move button hands the status to the callback given
 * at construction; printing runs in a detached coroutine with its own copy of the order.
 */
#include "order_view.h"

#include "core/run_detached.h"
#include "models/option_grouping.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_dates.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_prices.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "helpers/marketplace_logo.h"
#include "helpers/phone_input_formatter.h"
#include "order_status_button.h"
#include "printing/impressoras.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/network_picture.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Drops everything that is not a digit, so "12-34 5" gives "12345". A missing phone arrives as an
// empty string and leaves empty, which the length checks of callUrl and chatUrl then refuse.
QString orderViewDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits.append(c);
    return digits;
}

// Takes HTML, not plain text: an unescaped "<" in a customer's note would be read as markup.
// Callers escape first, or go through a helper that does.
QLabel *orderViewLabel(const QString &html, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(html, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AppStyles::caption().withPixelSize(14).applyTo(label);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// Escapes the text itself, so pass it raw; text escaped beforehand would show its entities on
// screen.
QString orderViewColored(const QString &text, const QColor &color)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), text.toHtmlEscaped());
}

// A bold caption followed by its value (already HTML).
QString orderViewLine(const QString &caption, const QString &valueHtml)
{
    // One arg() call with both values replaces the markers in a single pass. With chained calls, a
    // "%2" in the first text would be taken for a marker.
    return QStringLiteral("<b>%1</b>%2").arg(caption.toHtmlEscaped(), valueHtml);
}

QLabel *orderViewSectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    AppStyles::subtitle().applyTo(label);
    return label;
}

// A plain frame shown by its background. The colour is fixed when the line is made; a later
// palette reaches it at the next rebuild.
QFrame *orderViewDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("orderViewDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::css(AppColors::border())));
    return line;
}

// Escaped so that it can go straight into orderViewLine. Do not pass the result to
// orderViewColored, which escapes again.
QString orderViewMoney(double value) { return AppPrices::doubleToString(value).toHtmlEscaped(); }
} // namespace

// An empty action is allowed and gives a read-only view: rebuild() then leaves out the whole
// bottom row, printing included.
OrderView::OrderView(Order order, StatusAction action, QWidget *parent)
    : QWidget(parent), m_order(std::move(order)), m_action(std::move(action))
{
    setObjectName(QStringLiteral("orderView"));
    // The dialog gives the view all the width it allows: the two columns need it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // This layout lives as long as the view and holds a single child, m_content, which rebuild()
    // replaces.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Must come before rebuild(): buildActions reads m_counting and m_expired, and without them
    // the first drawing would offer buttons for an order whose time is already over.
    startCountdown();
    rebuild();
}

// The old labels and buttons are destroyed here, so a pointer to a child of the view does not
// survive this call.
void OrderView::setOrder(const Order &order)
{
    m_order = order;
    rebuild();
}

void OrderView::setWindowWidth(int width)
{
    // Read before the new width is stored. Only crossing between one and two columns rebuilds; a
    // resize within the same layout keeps the widgets, their loaded pictures and any selected
    // text.
    const bool wasWide = isWide();
    m_windowWidth = width;
    if (wasWide != isWide())
        rebuild();
}

// Nine tenths of the window, at most 1200: a window of 1000 gives 900, one of 1400 would give 1260
// and is held to 1200. The multiplication goes first because 9 / 10 alone is 0 in integers.
int OrderView::dialogWidthFor(int windowWidth) { return std::min(1200, windowWidth * 9 / 10); }

// Needs no view, so the dialog's size and the marketplace's mark can be settled from the order
// before one is built.
AlertDialogOptions OrderView::dialogOptions(const Order &order, int windowWidth)
{
    AlertDialogOptions options;
    options.maxWidth = dialogWidthFor(windowWidth);
    options.maxHeightShare = 0.8;
    const ProviderEnum provider = order.providerEnum();
    options.titleIcon = MarketplaceLogo::pixmap(provider, kTitleMarkSize);
    options.titleIconName = provider.label();
    return options;
}

QString OrderView::formatRemaining(qint64 ms)
{
    // Rounds up to whole seconds, so 00:00 shows only when nothing is left: 1 ms reads 00:01 and
    // 59001 ms reads 01:00. Negative time counts as zero.
    const qint64 secs = std::max<qint64>(0, (ms + 999) / 1000);
    const qint64 h = secs / 3600, m = secs % 3600 / 60, s = secs % 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // The hours part appears above 3600 seconds: 3725 s reads 01:02:05, while exactly 3600 s reads
    // 60:00. That is why the short form divides all the seconds by 60 instead of using m, which
    // has the hours taken out.
    if (secs > 3600)
        return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
    return two(secs / 60) + QLatin1Char(':') + two(s);
}

std::optional<QUrl> OrderView::callUrl(const Order &order)
{
    // Nine digits or fewer give no link; ten are enough. buildCustomer then leaves out the whole
    // contact row.
    const QString digits = orderViewDigits(order.customer.phone.value_or(QString()));
    if (digits.size() <= 9)
        return std::nullopt;
    QString address = QStringLiteral("tel:") + digits;
    // The localizer follows the number after two commas, the customary dialling pause, so that it
    // is keyed in once the call is answered.
    if (order.customer.phoneLocalizer && !order.customer.phoneLocalizer->isEmpty())
        address += QStringLiteral(",,") + *order.customer.phoneLocalizer;
    return QUrl(address);
}

// Asks for all that callUrl does and two things more: no localizer, since the number alone then
// does not lead to the customer, and a marketplace other than iFood. So there is never a chat link
// without a call link.
std::optional<QUrl> OrderView::chatUrl(const Order &order)
{
    const QString digits = orderViewDigits(order.customer.phone.value_or(QString()));
    const bool localizer = order.customer.phoneLocalizer && !order.customer.phoneLocalizer->isEmpty();
    if (digits.size() <= 9 || localizer || order.providerEnum() == ProviderEnum::ifood)
        return std::nullopt;
    // The digits go right after a fixed 55, so the stored phone is taken to come without a country
    // code.
    return QUrl(QStringLiteral("https://wa.me/55") + digits);
}

void OrderView::startCountdown()
{
    // Only an order still waiting for confirmation, and with a deadline, counts down. For others
    // both flags stay as they are and no timer is made.
    if (m_order.status != OrderStatusEnum::created || !m_order.confirmableUntil)
        return;
    m_remainingMs = AppClock::now().msecsTo(*m_order.confirmableUntil);
    // Deadline already past when the view opens: mark it expired and start no timer. The
    // constructor's rebuild then draws the notice.
    if (m_remainingMs < 0) {
        m_remainingMs = 0;
        m_expired = true;
        return;
    }
    m_counting = true;
    // A child of the view and not of m_content, so it goes on running through rebuilds.
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &OrderView::tick);
    m_timer->start(Timing::scaled(std::chrono::milliseconds(1000)));
}

void OrderView::tick()
{
    // Measured again from the clock each time instead of subtracting a second, so late or skipped
    // ticks do not add up to a wrong time.
    m_remainingMs = m_order.confirmableUntil ? AppClock::now().msecsTo(*m_order.confirmableUntil) : 0;
    if (m_remainingMs <= 0) {
        m_remainingMs = 0;
        m_counting = false;
        m_expired = true;
        // Stopped before the rebuild, which swaps the buttons for the expiry notice; there is
        // nothing left to count.
        m_timer->stop();
        rebuild();
        return;
    }
    // Null when the content has no countdown label, as in a view without actions or while a status
    // change is in progress.
    if (m_remaining)
        m_remaining->setText(QStringLiteral("Tempo restante: ") + formatRemaining(m_remainingMs));
}

void OrderView::rebuild()
{
    // The label belongs to the content deleted next. Cleared here because buildActions sets it
    // again only when it draws a countdown; otherwise tick() would write to a destroyed label.
    m_remaining = nullptr;
    delete m_content;
    // Must exist before the build functions run, since they take it as the parent of their boxes.
    // Deleting the old one has already removed it from m_layout.
    m_content = new QWidget(this);
    auto *outer = new QVBoxLayout(m_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);

    auto *left = new QWidget(m_content);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(16);
    if (m_order.entregasExpressData)
        leftColumn->addWidget(buildExpress());
    leftColumn->addWidget(buildOrderData());
    leftColumn->addWidget(buildCustomer());
    // Takes up the spare height when the items are taller, so the data sections stay together at
    // the top.
    leftColumn->addStretch();
    QWidget *items = buildItems();

    if (isWide()) {
        auto *row = new QHBoxLayout();
        // Five per cent of nine tenths of the window, at least 16: a window of 1000 gives 900 and
        // then 45.
        row->setSpacing(std::max(16, m_windowWidth * 9 / 10 * 5 / 100));
        row->addWidget(left, 1);
        row->addWidget(items, 1, Qt::AlignTop);
        outer->addLayout(row);
    } else {
        outer->addWidget(left);
        outer->addWidget(items);
    }
    if (m_action)
        outer->addWidget(buildActions());
    m_layout->addWidget(m_content);
}

// Call it only when entregasExpressData is set, as rebuild() checks; it is dereferenced at once.
QWidget *OrderView::buildExpress()
{
    const EntregasExpressData &express = *m_order.entregasExpressData;
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("orderViewExpress"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(orderViewSectionTitle(QStringLiteral("Entregas Expressas"), box));
    if (express.id)
        column->addWidget(orderViewLabel(orderViewLine(QStringLiteral("ID: "), QStringLiteral("#%1").arg(*express.id)), box));
    if (express.status)
        column->addWidget(orderViewLabel(orderViewLine(QStringLiteral("Status: "),
                                                       orderViewColored(*express.status, express.statusColor(AppColors::isDark()))),
                                         box));
    // A cancelled delivery keeps its ID and status, but courier, value and distance no longer
    // apply.
    if (!express.isCancelled()) {
        if (express.courier)
            column->addWidget(orderViewLabel(orderViewLine(QStringLiteral("Entregador: "), express.courier->toHtmlEscaped()), box));
        if (express.totalValue)
            column->addWidget(orderViewLabel(orderViewLine(QStringLiteral("Valor: "), orderViewMoney(*express.totalValue)), box));
        if (express.distance)
            column->addWidget(orderViewLabel(
                orderViewLine(QStringLiteral("Distância: "), AppPrices::decimalToString(*express.distance, 1) + QStringLiteral(" km")), box));
    }
    return box;
}

QWidget *OrderView::buildOrderData()
{
    const Order &o = m_order;
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("orderViewData"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(orderViewSectionTitle(QStringLiteral("Dados do Pedido"), box));
    // The caption is plain text, the value is HTML. A new line that shows text from the order must
    // escape it or use orderViewColored.
    const auto add = [&](const QString &caption, const QString &valueHtml, const QString &name = {}) {
        column->addWidget(orderViewLabel(orderViewLine(caption, valueHtml), box, name));
    };

    QString status = orderViewColored(o.status.label(), o.status.color());
    if (o.status == OrderStatusEnum::cancelled && o.cancellationReason && !o.cancellationReason->isEmpty())
        status += QStringLiteral(" - ") + o.cancellationReason->toHtmlEscaped();
    add(QStringLiteral("Status: "), status, QStringLiteral("orderViewStatus"));
    // Without a period that can be formatted there is no line. The colour computed from the
    // schedule is for orders still under way; a concluded or cancelled one shows its period in the
    // normal text colour.
    if (o.isScheduled) {
        if (const std::optional<QString> period = AppDates::formatPeriod(o.scheduleStartAt, o.scheduleEndAt)) {
            const bool closed = o.status == OrderStatusEnum::cancelled || o.status == OrderStatusEnum::concluded;
            add(QStringLiteral("Entrega Agendada: "),
                closed ? period->toHtmlEscaped() : orderViewColored(*period, AppDates::getPeriodColor(o.scheduleStartAt, o.scheduleEndAt)));
        }
    }
    add(QStringLiteral("Data: "), AppDates::dateTimeToString(o.providerCreatedAt));
    // Upper case first, escaping second, so that only the text changes and not the entities.
    add(QStringLiteral("Tipo: "), o.orderType.label().toUpper().toHtmlEscaped());
    if (o.pickupCode)
        add(QStringLiteral("Código de Coleta: "), o.pickupCode->toHtmlEscaped());
    if (o.deliveryAddress)
        add(QStringLiteral("Endereço: "), o.deliveryAddress->description().toHtmlEscaped());
    if (o.observation && !o.observation->isEmpty())
        add(QStringLiteral("Observacao: "), o.observation->toHtmlEscaped());
    if (o.subTotal > 0)
        add(QStringLiteral("Valor dos Itens: "), orderViewMoney(o.subTotal));
    // A delivery with a fee of zero still shows the line, because it has an address; an order with
    // neither address nor fee does not.
    if (o.deliveryAddress || o.deliveryFee > 0)
        add(QStringLiteral("Taxa de Entrega: "), orderViewMoney(o.deliveryFee));
    if (o.additionalFees > 0) {
        auto *row = new QHBoxLayout();
        // One line: a wrapped label here would drop the amount below its caption, away from the icon.
        QLabel *fees = orderViewLabel(orderViewLine(QStringLiteral("Taxas Adicionais: "), orderViewMoney(o.additionalFees)), box);
        fees->setWordWrap(false);
        row->addWidget(fees);
        // The explanation in the tooltip holds for this marketplace alone, so other orders show
        // the amount without the icon.
        if (o.providerEnum() == ProviderEnum::deliverymuch) {
            auto *info = new QLabel(box);
            info->setObjectName(QStringLiteral("orderViewFeeInfo"));
            info->setPixmap(AppIcons::pixmap(AppIcons::info, AppColors::textMuted(), 16));
            info->setToolTip(QStringLiteral("Taxa paga pelo usuário final diretamente à Delivery Much para despesas operacionais e sistêmicas."));
            row->addWidget(info);
        }
        row->addStretch();
        column->addLayout(row);
    }
    if (o.benefits > 0) {
        // The amount goes in raw because orderViewColored escapes it. The description is added
        // after the coloured part, so it needs its own escaping.
        QString value = orderViewColored(AppPrices::doubleToString(o.benefits), AppColors::success());
        if (o.benefitDescription && !o.benefitDescription->isEmpty())
            value += QStringLiteral(" (") + o.benefitDescription->toHtmlEscaped() + QLatin1Char(')');
        add(QStringLiteral("Descontos: "), value);
    }
    if (o.paymentMethodDescription) {
        QString value = o.paymentMethodDescription->toHtmlEscaped();
        // The change note is part of the payment line: it needs a payment description, and an
        // amount of zero adds nothing.
        if (o.troco && *o.troco > 0)
            value += QStringLiteral(" - Troco para ") + orderViewMoney(*o.troco);
        add(QStringLiteral("Pagamento: "), value);
    }
    // The total as the record gives it, not a sum of the lines above, and shown even when it is
    // zero.
    auto *total = new QLabel(QStringLiteral("Valor Total: ") + AppPrices::doubleToString(o.total), box);
    total->setObjectName(QStringLiteral("orderViewTotal"));
    total->setAlignment(Qt::AlignCenter);
    total->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AppStyles::header().withColor(AppColors::primary()).applyTo(total);
    column->addWidget(total);
    return box;
}

QWidget *OrderView::buildCustomer()
{
    const Customer &c = m_order.customer;
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("orderViewCustomer"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(orderViewSectionTitle(QStringLiteral("Dados do Cliente"), box));
    column->addWidget(orderViewLabel(orderViewLine(QStringLiteral("Nome: "), c.name.toHtmlEscaped()), box));
    // Formatted for reading only; the links below start again from the stored phone.
    if (c.phone && !c.phone->isEmpty())
        column->addWidget(orderViewLabel(orderViewLine(QStringLiteral("Telefone: "), PhoneInputFormatter::formatar(*c.phone).toHtmlEscaped()), box));
    if (c.phoneLocalizer && !c.phoneLocalizer->isEmpty())
        column->addWidget(orderViewLabel(orderViewLine(QStringLiteral("Localizador: "), c.phoneLocalizer->toHtmlEscaped()), box));
    if (c.document && !c.document->isEmpty())
        column->addWidget(orderViewLabel(orderViewLine(QStringLiteral("Documento: "), c.document->toHtmlEscaped()), box));

    // The chat button is nested under this check. Nothing is lost by that, since chatUrl refuses
    // every number callUrl refuses.
    const std::optional<QUrl> call = callUrl(m_order);
    if (call) {
        auto *row = new QHBoxLayout();
        auto *ligar = new CustomButton(QStringLiteral("Ligar"), box);
        ligar->setObjectName(QStringLiteral("orderViewCall"));
        ligar->setButtonHeight(36);
        ligar->setIconShape(AppIcons::support);
        // The address is copied into the handler, because the optional it comes from ends with
        // this function.
        ligar->setOnPressed([this, url = *call] { openExternal(url); });
        row->addWidget(ligar);
        if (const std::optional<QUrl> chat = chatUrl(m_order)) {
            auto *whatsapp = new CustomButton(QStringLiteral("WhatsApp"), box);
            whatsapp->setObjectName(QStringLiteral("orderViewChat"));
            whatsapp->setButtonHeight(36);
            whatsapp->setBackground(AppColors::success());
            whatsapp->setOnPressed([this, url = *chat] { openExternal(url); });
            row->addWidget(whatsapp);
        }
        row->addStretch();
        column->addLayout(row);
    }
    return box;
}

QWidget *OrderView::buildItems()
{
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("orderViewItems"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(orderViewSectionTitle(QStringLiteral("Itens do Pedido"), box));
    const TextStyle muted = AppStyles::caption().withColor(AppColors::textMuted());
    // Puts a divider before each product but the first, so none is left hanging after the last.
    bool first = true;
    for (const ProductOrder &line : m_order.products) {
        if (!first)
            column->addWidget(orderViewDivider(box));
        first = false;
        auto *row = new QHBoxLayout();
        row->setSpacing(12);
        auto *picture = new NetworkPicture(box);
        picture->setObjectName(QStringLiteral("orderViewPicture"));
        picture->setFixedSize(56, 56);
        picture->setFillsArea(true);
        picture->setPlaceholder(AppIcons::restaurant);
        picture->setAccessibleName(line.product.name);
        // Without an address no source is set and the placeholder glyph stays in the picture's
        // square, keeping the titles aligned.
        if (line.product.imageUrl && !line.product.imageUrl->isEmpty())
            picture->setSource(QUrl(*line.product.imageUrl));
        row->addWidget(picture, 0, Qt::AlignTop);

        auto *text = new QVBoxLayout();
        text->setSpacing(2);
        auto *titleRow = new QHBoxLayout();
        // The quantity goes in first and the name last, so a "%1" inside a product's name is never
        // taken for a marker.
        QString title = QStringLiteral("%1× %2").arg(line.quantity).arg(line.product.name);
        if (line.size && !line.size->isEmpty())
            title += QStringLiteral(" (") + *line.size + QLatin1Char(')');
        auto *titleLabel = new QLabel(title, box);
        titleLabel->setObjectName(QStringLiteral("orderViewItemTitle"));
        titleLabel->setWordWrap(true);
        AppStyles::subHeader().applyTo(titleLabel);
        titleRow->addWidget(titleLabel, 1);
        // Unit price times quantity, so 2 at 10.00 shows 20.00. Options are not added in; their
        // amounts stand on their own rows below.
        auto *price = new QLabel(AppPrices::doubleToString(line.unitPrice * line.quantity), box);
        AppStyles::subHeader().applyTo(price);
        titleRow->addWidget(price, 0, Qt::AlignTop);
        text->addLayout(titleRow);
        if (line.observation && !line.observation->isEmpty()) {
            auto *note = new QLabel(*line.observation, box);
            note->setWordWrap(true);
            // A copy, because muted is used again for the options and must not turn italic.
            TextStyle italic = muted;
            italic.font.setItalic(true);
            italic.applyTo(note);
            text->addWidget(note);
        }

        // Grouped by the group's id, or its name when the marketplace sends no ids; a group's
        // options stay together under one caption. Groups with ids come in id order (no group
        // counts as 0); without ids they keep the order the customer chose them in.
        QList<OptionGrouping::Run> runs = OptionGrouping::of(line.options);
        // The sort has to be stable. Group ids 5, none, 3 come out as none, 3, 5; when no group
        // has an id every key is 0 and the order must not change.
        std::stable_sort(runs.begin(), runs.end(), [](const OptionGrouping::Run &a, const OptionGrouping::Run &b) {
            return (a.group ? a.group->id.value_or(0) : 0) < (b.group ? b.group->id.value_or(0) : 0);
        });
        for (const OptionGrouping::Run &run : std::as_const(runs)) {
            if (run.group) {
                auto *caption = new QLabel(run.group->name, box);
                caption->setObjectName(QStringLiteral("orderViewGroup"));
                AppStyles::caption().applyTo(caption);
                QFont bold = caption->font();
                bold.setBold(true);
                caption->setFont(bold);
                text->addWidget(caption);
            }
            for (const int optionIndex : run.options) {
                // A run holds positions in line.options, not the options themselves. Sorting the
                // runs is harmless, but line.options must keep its order until the loop ends.
                const OptionOrder &option = line.options[optionIndex];
                auto *optionRow = new QHBoxLayout();
                // The quantity is written from 2 up; a single option shows just its name.
                const QString name = (option.quantity >= 2 ? QStringLiteral("%1× ").arg(option.quantity) : QString()) + option.option.name;
                auto *optionLabel = new QLabel(name, box);
                optionLabel->setObjectName(QStringLiteral("orderViewOption"));
                optionLabel->setWordWrap(true);
                muted.applyTo(optionLabel);
                optionRow->addWidget(optionLabel, 1);
                const double optionTotal = option.unitPrice * option.quantity;
                // A free option has no amount. Two at 3.50 show 7.00 after the plus sign.
                // Sub-options differ: they show quantity and amount even when these are 1 and
                // zero.
                if (optionTotal > 0) {
                    auto *p = new QLabel(QStringLiteral("+ ") + AppPrices::doubleToString(optionTotal), box);
                    muted.applyTo(p);
                    optionRow->addWidget(p);
                }
                text->addLayout(optionRow);
                for (const SubOptionOrder &sub : option.subOptions) {
                    auto *subRow = new QHBoxLayout();
                    auto *subLabel = new QLabel(QStringLiteral("%1x - %2").arg(sub.quantity).arg(sub.subOption.name), box);
                    subLabel->setIndent(16);
                    muted.applyTo(subLabel);
                    subRow->addWidget(subLabel, 1);
                    auto *p = new QLabel(AppPrices::doubleToString(sub.unitPrice * sub.quantity), box);
                    muted.applyTo(p);
                    subRow->addWidget(p);
                    text->addLayout(subRow);
                }
            }
        }
        // A short item keeps its title level with its price, at the top beside the picture.
        text->addStretch(1);
        row->addLayout(text, 1);
        column->addLayout(row);
    }
    return box;
}

// The states exclude each other in this order: a change in progress, then expiry, then the buttons
// with or without a countdown. The first two return early, so they offer neither moves nor
// printing.
QWidget *OrderView::buildActions()
{
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("orderViewActions"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    // With no buttons while the change is out, the same move cannot be sent twice from here.
    if (m_order.statusChangeStartedAt) {
        auto *busy = new QLabel(QStringLiteral("Atualizando o pedido..."), box);
        busy->setObjectName(QStringLiteral("orderViewProgress"));
        busy->setAlignment(Qt::AlignCenter);
        AppStyles::caption().withColor(AppColors::textMuted()).applyTo(busy);
        column->addWidget(busy);
        return box;
    }
    if (m_expired) {
        auto *expired = new QLabel(QStringLiteral("TEMPO EXPIRADO - Pedido Cancelado"), box);
        expired->setObjectName(QStringLiteral("orderViewExpired"));
        expired->setAlignment(Qt::AlignCenter);
        AppStyles::subtitle().withColor(AppColors::danger()).applyTo(expired);
        column->addWidget(expired);
        return box;
    }
    if (m_counting) {
        // Kept in a member so that tick() can rewrite the text each second without a rebuild.
        m_remaining = new QLabel(QStringLiteral("Tempo restante: ") + formatRemaining(m_remainingMs), box);
        m_remaining->setObjectName(QStringLiteral("orderViewRemaining"));
        m_remaining->setAlignment(Qt::AlignCenter);
        AppStyles::subtitle().applyTo(m_remaining);
        column->addWidget(m_remaining);
    }
    auto *row = new QHBoxLayout();
    row->setSpacing(isWide() ? 25 : 10);
    // With its twin after the buttons, this centres the row.
    row->addStretch();
    for (const OrderStatusEnum status : m_order.statusesAvailable()) {
        auto *button = new OrderStatusButton(status, box);
        // Status is captured by value, as the loop variable is gone when the button is pressed.
        // The callback needs no check here, because rebuild() calls this function only when there
        // is one.
        button->setOnPressed([this, status] { m_action(status); });
        row->addWidget(button);
    }
    // Looked up when the row is built: a printer added later brings the button at the next
    // rebuild.
    if (!printers().value().isEmpty()) {
        auto *print = new QToolButton(box);
        print->setObjectName(QStringLiteral("orderViewPrint"));
        print->setToolTip(QStringLiteral("Imprimir pedido"));
        print->setAccessibleName(QStringLiteral("Imprimir pedido"));
        print->setIcon(AppIcons::icon(AppIcons::printer, AppColors::primary(), 24));
        print->setIconSize(QSize(24, 24));
        print->setAutoRaise(true);
        connect(print, &QToolButton::clicked, this, &OrderView::choosePrinter);
        row->addWidget(print);
    }
    row->addStretch();
    column->addLayout(row);
    return box;
}

void OrderView::openExternal(const QUrl &url)
{
    // A false result means the system did not take the address, for example with no program for
    // calls, so the user is told instead of seeing nothing happen.
    if (!QDesktopServices::openUrl(url))
        AppToasts::error(QStringLiteral("Não foi possível abrir ") + url.toString());
}

namespace {
// A coroutine outlives the call that starts it, so it takes the order by value and the widget
// through a QPointer, which turns null if the view is deleted.
QCoro::Task<> orderViewPrintDialog(QPointer<QWidget> context, Order order)
{
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("printerChoice"));
    auto *column = new QVBoxLayout(content);
    auto *select = new CustomSelect(content);
    select->setObjectName(QStringLiteral("printerChoiceSelect"));
    QList<QVariant> indexes;
    // A copy from the moment of opening. The options are positions in it, so they keep pointing at
    // the same printers even if the shared list changes while the dialog is open.
    const QList<ImpressoraPtr> list = printers().value();
    for (int i = 0; i < list.size(); ++i)
        indexes.append(i);
    select->setOptions(indexes, [list](const QVariant &v) {
        const int i = v.toInt();
        return i >= 0 && i < list.size() ? list[i]->printer.name : QString();
    });
    // The first printer is chosen beforehand, so a single press is enough in the common case.
    if (!indexes.isEmpty())
        select->setValue(indexes.first());
    column->addWidget(select);
    auto *print = new CustomButton(QStringLiteral("Imprimir"), content);
    print->setObjectName(QStringLiteral("printerChoicePrint"));
    // The chosen position travels as the dialog's result, so nothing has to be read from the
    // select after the dialog has closed.
    print->setOnPressed([content, select] {
        if (select->value().isValid())
            AppDialogs::close(content, select->value());
    });
    column->addWidget(print);
    const QVariant chosen = co_await AppDialogs::showAlertDialog(context, content, QStringLiteral("Selecione uma impressora"));
    // An invalid value means the dialog ended without a choice; nothing is printed.
    if (!chosen.isValid())
        co_return;
    const int i = chosen.toInt();
    if (i < 0 || i >= list.size())
        co_return;
    co_await printers().printOrderWithPrinter(std::move(order), list[i], false);
}
} // namespace

void OrderView::choosePrinter()
{
    // The order is copied here, so what gets printed is the record as it was at the click, even if
    // setOrder brings a newer one while the dialog is open.
    runDetached(orderViewPrintDialog(this, m_order), QStringLiteral("OrderView::choosePrinter"));
}
