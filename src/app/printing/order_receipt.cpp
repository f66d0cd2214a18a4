#include "order_receipt.h"

#include "core/training_mode.h"
#include "helpers/app_prices.h"

#include <QBuffer>
#include <algorithm>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMutex>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace {

QMutex &receiptFontMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &receiptFamily()
{
    static QString family;
    return family;
}

// Space kept free right of the column.
constexpr double kReceiptRightGap = 5;
constexpr double kReceiptQtyColumn = 15;

enum class RuleKind { dashed, dotted };

struct ReceiptText {
    QRectF rect;
    QFont font;
    QString text;
    int flags = 0;
};

struct ReceiptRule {
    double x1 = 0, x2 = 0, y = 0;
    RuleKind kind = RuleKind::dashed;
};

struct ReceiptBox {
    QRectF rect;
};

struct ReceiptPage {
    QList<ReceiptText> texts;
    QList<ReceiptRule> rules;
    QList<ReceiptBox> boxes;
};

struct ReceiptCell {
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
};

// Lays the column out top to bottom. Rolls grow as far as the content goes; sheets start a new
// page when the next block would not fit, so a long order loses nothing.
class ReceiptLayout
{
public:
    ReceiptLayout(const Impressora &printer, QPaintDevice *device)
        : m_format(printer.pageFormat), m_device(device), m_unit(device->logicalDpiY() / 72.0),
          m_lineWidth(printer.lineWidth())
    {
        m_left = m_format.marginLeft;
        m_width = m_format.width - m_format.marginLeft - m_format.marginRight - kReceiptRightGap;
        m_y = m_format.marginTop;
        m_pages.append(ReceiptPage{});
    }

    QFont font(double size, bool bold) const
    {
        QFont f(receiptFamily());
        f.setPointSizeF(size);
        f.setWeight(bold ? QFont::Bold : QFont::Medium);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

    void space(double points) { m_y += points; }

    void text(const QString &text, const QFont &font, bool centred = false)
    {
        const QStringList lines = wrap(text, font, m_width);
        const double height = lines.size() * lineHeight(font);
        fit(height);
        m_pages.last().texts.append({QRectF(m_left, m_y, m_width, height), font, lines.join(QLatin1Char('\n')),
                                     int(centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop});
        m_y += height;
    }

    void dashedRule()
    {
        fit(10 + m_lineWidth);
        m_y += 5;
        m_pages.last().rules.append({m_left, m_left + m_width, m_y + m_lineWidth / 2, RuleKind::dashed});
        m_y += m_lineWidth + 5;
    }

    void dottedRule(double above, double below)
    {
        fit(above + below + m_lineWidth);
        m_y += above;
        m_pages.last().rules.append({m_left, m_left + m_width, m_y + m_lineWidth / 2, RuleKind::dotted});
        m_y += m_lineWidth + below;
    }

    // A row of the three-column item table: 15 points, flexible, as wide as `third` needs.
    void itemRow(const ReceiptCell &first, const ReceiptCell &second, const ReceiptCell &third, double thirdWidth)
    {
        row(m_left, m_width, {first, second, third}, {kReceiptQtyColumn, -1, thirdWidth});
    }

    // A dotted box holding label/amount rows.
    void box(const QList<QPair<ReceiptCell, ReceiptCell>> &rows)
    {
        const double pad = 5 + m_lineWidth;
        const double innerWidth = m_width - 2 * pad;
        double amountWidth = 0;
        for (const auto &r : rows)
            amountWidth = std::max(amountWidth, textWidth(r.second.text, r.second.font));
        double height = 0;
        for (const auto &r : rows)
            height += rowHeight({r.first, r.second}, {-1, r.second.text.isEmpty() ? 0 : amountWidth}, innerWidth);
        fit(10 + 2 * pad + height);
        m_y += 5;
        const double top = m_y;
        m_y += pad;
        for (const auto &r : rows)
            row(m_left + pad, innerWidth, {r.first, r.second}, {-1, r.second.text.isEmpty() ? 0 : amountWidth});
        m_y += pad;
        m_pages.last().boxes.append({QRectF(m_left + m_lineWidth / 2, top + m_lineWidth / 2, m_width - m_lineWidth,
                                            m_y - top - m_lineWidth)});
        m_y += 5;
    }

    double textWidth(const QString &text, const QFont &font) const
    {
        return QFontMetricsF(font, m_device).horizontalAdvance(text) / m_unit;
    }

    double lineHeight(const QFont &font) const { return QFontMetricsF(font, m_device).height() / m_unit; }

    double width() const { return m_width; }
    double bottom() const { return m_y + m_format.marginBottom; }
    const QList<ReceiptPage> &pages() const { return m_pages; }

private:
    void fit(double height)
    {
        if (m_format.isRoll())
            return;
        const double limit = m_format.height - m_format.marginBottom;
        if (m_y + height > limit && m_y > m_format.marginTop) {
            m_pages.append(ReceiptPage{});
            m_y = m_format.marginTop;
        }
    }

    QList<double> columnWidths(const QList<double> &fixed, double total) const
    {
        double used = 0;
        int flexible = -1;
        for (int i = 0; i < fixed.size(); ++i) {
            if (fixed[i] < 0)
                flexible = i;
            else
                used += fixed[i];
        }
        QList<double> widths = fixed;
        if (flexible >= 0)
            widths[flexible] = std::max(10.0, total - used - 4 * (fixed.size() - 1));
        return widths;
    }

    double rowHeight(const QList<ReceiptCell> &cells, const QList<double> &fixed, double total) const
    {
        const QList<double> widths = columnWidths(fixed, total);
        double height = 0;
        for (int i = 0; i < cells.size(); ++i) {
            if (cells[i].text.isEmpty())
                continue;
            height = std::max(height, wrap(cells[i].text, cells[i].font, widths[i]).size() * lineHeight(cells[i].font));
        }
        return height;
    }

    void row(double left, double total, const QList<ReceiptCell> &cells, const QList<double> &fixed)
    {
        const QList<double> widths = columnWidths(fixed, total);
        const double height = rowHeight(cells, fixed, total);
        fit(height);
        double x = left;
        for (int i = 0; i < cells.size(); ++i) {
            if (!cells[i].text.isEmpty()) {
                const QStringList lines = wrap(cells[i].text, cells[i].font, widths[i]);
                m_pages.last().texts.append({QRectF(x, m_y, widths[i], height), cells[i].font,
                                             lines.join(QLatin1Char('\n')), int(cells[i].align) | Qt::AlignTop});
            }
            x += widths[i] + 4;
        }
        m_y += height;
    }

    // Word wrap; a word longer than the line breaks where it must.
    QStringList wrap(const QString &text, const QFont &font, double width) const
    {
        QStringList lines;
        QTextLayout layout(text, font, m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * m_unit);
            {
                QString piece = text.mid(line.textStart(), line.textLength());
                while (piece.endsWith(QLatin1Char(' ')))
                    piece.chop(1);
                lines << piece;
            }
        }
        layout.endLayout();
        if (lines.isEmpty())
            lines << QString();
        return lines;
    }

    PageFormat m_format;
    QPaintDevice *m_device;
    // Device units per point: the writer works finer than points so 11.7-point text stays 11.7.
    double m_unit;
    double m_lineWidth;
    double m_left = 0;
    double m_width = 0;
    double m_y = 0;
    QList<ReceiptPage> m_pages;
};

QString compactMoney(double value) { return AppPrices::doubleToString(value, true); }
QString fullMoney(double value) { return AppPrices::doubleToString(value, false); }

void layOutItems(ReceiptLayout &layout, const Order &order, double s)
{
    const QFont regular = layout.font(s, false);
    const QFont small = layout.font(0.9 * s, false);
    const QFont bold = layout.font(s, true);
    const QFont smallBold = layout.font(0.9 * s, true);
    const QFont note = layout.font(0.85 * s, false);
    const bool deliveryMuch = order.providerEnum() == ProviderEnum(ProviderEnum::deliverymuch);

    for (int i = 0; i < order.products.size(); ++i) {
        const ProductOrder &item = order.products[i];
        if (i > 0)
            layout.dottedRule(5, 5);
        // The price column is as wide as its widest amount in this item.
        double priceWidth = layout.textWidth(compactMoney(item.unitPrice), smallBold);
        for (const OptionOrder &option : item.options)
            priceWidth = std::max(priceWidth, layout.textWidth(compactMoney(option.unitPrice), smallBold));
        priceWidth = std::max(priceWidth, layout.textWidth(compactMoney(item.totalPrice()), smallBold));

        QString name = item.product.name;
        if (item.size)
            name += QStringLiteral(" (") + *item.size + QLatin1Char(')');
        layout.itemRow({QString::number(item.quantity) + QLatin1Char('x'), regular}, {name, regular},
                       {compactMoney(item.unitPrice), smallBold, Qt::AlignRight}, priceWidth);
        for (int j = 0; j < item.options.size(); ++j) {
            const OptionOrder &option = item.options[j];
            const bool newGroup = option.group
                && (j == 0 || !item.options[j - 1].group || item.options[j - 1].group->id != option.group->id);
            if (newGroup)
                layout.itemRow({}, {option.group->name, bold}, {}, priceWidth);
            const QString prefix = deliveryMuch && option.quantity < 2 ? QString()
                                                                       : QString::number(option.quantity) + QLatin1Char('x');
            layout.itemRow({}, {prefix + QLatin1Char(' ') + option.option.name, small},
                           {compactMoney(option.unitPrice), smallBold, Qt::AlignRight}, priceWidth);
        }
        if (item.observation)
            layout.text(QStringLiteral("Obs: ") + *item.observation, note);
        layout.itemRow({}, {QStringLiteral("Total do item:"), regular},
                       {compactMoney(item.totalPrice()), smallBold, Qt::AlignRight}, priceWidth);
    }
    layout.space(4);
    layout.dottedRule(0, 0);
}

void layOutTrainingMark(ReceiptLayout &layout, double s)
{
    layout.dashedRule();
    layout.text(QString::fromUtf8(TrainingMode::kReceiptMark), layout.font(1.1 * s, true), true);
    layout.dashedRule();
}

void layOut(ReceiptLayout &layout, const Order &order, const Impressora &printer, bool training)
{
    const double s = printer.fontSize();
    const QFont regular = layout.font(s, false);
    const QFont bold = layout.font(s, true);
    const QFont heading = layout.font(0.9 * s, false);

    if (training) {
        layOutTrainingMark(layout, s);
        layout.space(5);
    }

    layout.text(QStringLiteral("**** PEDIDO #%1 ****").arg(order.displayId), layout.font(1.3 * s, true), true);
    layout.space(5);
    layout.text(order.orderType.label(), regular, true);
    if (order.isScheduled && order.scheduleStartAt) {
        QString when = order.scheduleStartAt->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        if (order.scheduleEndAt)
            when += QStringLiteral(" - ") + order.scheduleEndAt->toString(QStringLiteral("HH:mm"));
        layout.text(QStringLiteral("AGENDADO: ") + when, bold, true);
    }
    layout.space(2);
    if (order.merchantName)
        layout.text(*order.merchantName, regular, true);
    layout.text(QStringLiteral("Data do Pedido: ") + order.providerCreatedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), regular);
    layout.text(QStringLiteral("Cliente: ") + order.customer.name, regular);
    if (order.customer.phone)
        layout.text(QStringLiteral("Telefone: ") + *order.customer.phone + QLatin1Char(' '), regular);
    if (order.customer.phoneLocalizer)
        layout.text(QStringLiteral("Localizador: ") + *order.customer.phoneLocalizer, regular);
    layout.text(order.ordersCount > 1 ? QStringLiteral("%1 pedidos na sua loja").arg(order.ordersCount)
                                      : QStringLiteral("Primeiro pedido na sua loja"),
                regular);
    layout.dashedRule();
    layout.text(QStringLiteral("ITENS DO PEDIDO"), heading, true);
    layout.space(5);
    layOutItems(layout, order, s);

    layout.space(7);
    layout.text(QStringLiteral("VALORES"), heading, true);
    QList<QPair<ReceiptCell, ReceiptCell>> values;
    const auto amountRow = [&values](const QString &label, const QString &amount, const QFont &font) {
        values.append(QPair<ReceiptCell, ReceiptCell>(ReceiptCell{label, font, Qt::AlignLeft}, ReceiptCell{amount, font, Qt::AlignRight}));
    };
    amountRow(QStringLiteral("Valor total itens"), fullMoney(order.subTotal), regular);
    if (order.deliveryFee > 0)
        amountRow(QStringLiteral("Taxa de Entrega"), fullMoney(order.deliveryFee), regular);
    if (order.additionalFees > 0)
        amountRow(QStringLiteral("Taxa Adicional"), fullMoney(order.additionalFees), regular);
    if (order.benefits != 0)
        amountRow(QStringLiteral("Desconto"), QLatin1Char('-') + fullMoney(order.benefits), regular);
    amountRow(QStringLiteral("VALOR TOTAL"), fullMoney(order.total), bold);
    layout.box(values);

    if (order.paymentMethodDescription) {
        layout.space(7);
        layout.text(QStringLiteral("FORMAS DE PAGAMENTO"), heading, true);
        QString payment = *order.paymentMethodDescription;
        if (order.troco && *order.troco > 0)
            payment += QStringLiteral(" - Troco para ") + fullMoney(*order.troco);
        QList<QPair<ReceiptCell, ReceiptCell>> paymentRows;
        paymentRows.append(QPair<ReceiptCell, ReceiptCell>(ReceiptCell{payment, regular, Qt::AlignLeft}, ReceiptCell{}));
        layout.box(paymentRows);
    }
    if (order.customer.document) {
        layout.text(QStringLiteral("Informações Adicionais:"), regular);
        layout.text(QStringLiteral("Incluir CPF na nota fiscal: ") + *order.customer.document, regular);
    }
    if (const auto &address = order.deliveryAddress) {
        layout.dashedRule();
        layout.space(5);
        layout.text(QStringLiteral("ENTREGA PEDIDO #") + order.displayId, bold, true);
        layout.space(5);
        layout.text(QStringLiteral("Cliente: ") + order.customer.name, regular);
        layout.text(QStringLiteral("Endereço: ") + address->streetLine(), regular);
        if (address->complement)
            layout.text(QStringLiteral("Comp: ") + *address->complement, regular);
        if (DeliveryAddress::filled(address->neighborhood))
            layout.text(QStringLiteral("Bairro: ") + *address->neighborhood, regular);
        if (address->city)
            layout.text(QStringLiteral("Cidade: ") + *address->city, regular);
        if (address->postalCode)
            layout.text(QStringLiteral("CEP: ") + *address->postalCode, regular);
    }
    layout.dashedRule();
    layout.text(QStringLiteral("Impresso por: Ridodor"), regular, true);
    if (training) {
        layout.space(5);
        layOutTrainingMark(layout, s);
    }
}

void paintRule(QPainter &painter, const ReceiptRule &rule, double lineWidth, double unit)
{
    QPen pen(Qt::black, lineWidth * unit, Qt::CustomDashLine, Qt::FlatCap);
    // Dash pattern units are multiples of the pen width.
    const double dash = rule.kind == RuleKind::dashed ? 3.0 : 1.0;
    pen.setDashPattern({dash / lineWidth, dash / lineWidth});
    painter.setPen(pen);
    painter.drawLine(QPointF(rule.x1, rule.y) * unit, QPointF(rule.x2, rule.y) * unit);
}

void paintBox(QPainter &painter, const ReceiptBox &box, double lineWidth, double unit)
{
    const QRectF r(box.rect.topLeft() * unit, box.rect.size() * unit);
    for (const auto &[a, b] : {std::pair{r.topLeft(), r.topRight()}, std::pair{r.topRight(), r.bottomRight()},
                               std::pair{r.bottomRight(), r.bottomLeft()}, std::pair{r.bottomLeft(), r.topLeft()}}) {
        QPen pen(Qt::black, lineWidth * unit, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({1.0 / lineWidth, 1.0 / lineWidth});
        painter.setPen(pen);
        painter.drawLine(a, b);
    }
}

} // namespace

QString OrderReceipt::loadFonts()
{
    QMutexLocker lock(&receiptFontMutex());
    if (!receiptFamily().isEmpty())
        return {};
    QString family;
    for (const char *file : {":/fonts/Poppins-Medium.ttf", ":/fonts/Poppins-Bold.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id < 0)
            return QStringLiteral("Erro ao carregar fontes Poppins: %1 não pôde ser lido. "
                                  "Certifique-se de que os arquivos de fonte estão presentes em assets/fonts/")
                .arg(QString::fromLatin1(file).mid(2));
        family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    receiptFamily() = family;
    return {};
}

OrderReceipt::Result OrderReceipt::build(const Order &order, const Impressora &printer, bool training)
{
    if (receiptFamily().isEmpty())
        return {{}, QStringLiteral("Erro ao carregar fontes Poppins: fontes não registradas. "
                                   "Certifique-se de que os arquivos de fonte estão presentes em assets/fonts/")};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(720);
    const double unit = 10;
    writer.setCreator(QStringLiteral("Ridodor"));
    writer.setTitle(QStringLiteral("Pedido #") + order.displayId);

    // Measure first: a roll's page is exactly as tall as what goes on it.
    ReceiptLayout layout(printer, &writer);
    layOut(layout, order, printer, training);
    const PageFormat &format = printer.pageFormat;
    const double height = format.isRoll() ? layout.bottom() : format.height;
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(format.width, height), QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));

    QPainter painter;
    if (!painter.begin(&writer))
        return {{}, QStringLiteral("Erro ao gerar PDF: arquivo vazio")};
    painter.setRenderHint(QPainter::Antialiasing);
    const double lineWidth = printer.lineWidth();
    bool first = true;
    for (const ReceiptPage &page : layout.pages()) {
        if (!first)
            writer.newPage();
        first = false;
        for (const ReceiptRule &rule : page.rules)
            paintRule(painter, rule, lineWidth, unit);
        for (const ReceiptBox &box : page.boxes)
            paintBox(painter, box, lineWidth, unit);
        painter.setPen(Qt::black);
        for (const ReceiptText &text : page.texts) {
            painter.setFont(text.font);
            painter.drawText(QRectF(text.rect.topLeft() * unit, text.rect.size() * unit), text.flags, text.text);
        }
    }
    painter.end();
    buffer.close();
    if (bytes.isEmpty())
        return {{}, QStringLiteral("Erro ao gerar PDF: arquivo vazio")};
    return {bytes, {}};
}
