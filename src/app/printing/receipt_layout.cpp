/*
 * Registers the paper fonts and turns a laid-out receipt into PDF bytes in memory. render() lets
 * the caller fill a ReceiptLayout, which records texts, rules and boxes in points, then sizes the
 * page from the result and paints the records scaled to device units. The font family names are
 * shared by the whole process, and loadFonts() must have succeeded before render() can work.
 */
#include "receipt_layout.h"

#include "core/training_mode.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QMutex>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

QMutex &fontMutex()
{
    static QMutex mutex;
    return mutex;
}

// Each file registers under its own family: the Medium file names itself "Poppins Medium" while
// Regular and Bold share "Poppins", so asking "Poppins" at medium weight finds Regular (which
// the interface theme registers too) and that is what the PDF would embed.
QString &textFamily()
{
    // Empty until both fonts are registered, which is how loadFonts() and fontsLoaded() tell.
    static QString family;
    return family;
}

QString &boldFamily()
{
    static QString family;
    return family;
}

void paintRule(QPainter &painter, const ReceiptRule &rule, double lineWidth, double unit)
{
    QPen pen(Qt::black, lineWidth * unit, Qt::CustomDashLine, Qt::FlatCap);
    // Dash pattern units are multiples of the pen width.
    const double dash = rule.kind == RuleKind::dashed ? 3.0 : 1.0;
    // Dividing by the line width turns points into pen widths: at 0.5 points a dashed rule gets 3
    // / 0.5 = 6 widths, so 3 points on and 3 off. The line width must not be zero.
    pen.setDashPattern({dash / lineWidth, dash / lineWidth});
    painter.setPen(pen);
    painter.drawLine(QPointF(rule.x1, rule.y) * unit, QPointF(rule.x2, rule.y) * unit);
}

void paintBox(QPainter &painter, const ReceiptBox &box, double lineWidth, double unit)
{
    const QRectF r(box.rect.topLeft() * unit, box.rect.size() * unit);
    // Each side is its own line, so the dots start afresh at every corner.
    for (const auto &[a, b] : {std::pair{r.topLeft(), r.topRight()}, std::pair{r.topRight(), r.bottomRight()},
                               std::pair{r.bottomRight(), r.bottomLeft()}, std::pair{r.bottomLeft(), r.topLeft()}}) {
        QPen pen(Qt::black, lineWidth * unit, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({1.0 / lineWidth, 1.0 / lineWidth});
        painter.setPen(pen);
        painter.drawLine(a, b);
    }
}


} // namespace

QFont ReceiptLayout::font(double size, bool bold) const
{
    // Family and weight must be chosen together, since the two files register under different
    // families.
    QFont f(bold ? boldFamily() : textFamily());
    f.setPointSizeF(size);
    f.setWeight(bold ? QFont::Bold : QFont::Medium);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void ReceiptLayout::trainingMark(double s)
{
    dashedRule();
    text(QString::fromUtf8(TrainingMode::kReceiptMark), font(1.1 * s, true), true);
    dashedRule();
}

QString ReceiptLayout::loadFonts()
{
    QMutexLocker lock(&fontMutex());
    // A repeated call succeeds without registering the files again.
    if (!textFamily().isEmpty())
        return {};
    QStringList families;
    for (const char *file : {":/fonts/Poppins-Medium.ttf", ":/fonts/Poppins-Bold.ttf"}) {
        // A negative id means the file could not be registered; a file that yields no family ends
        // in the same error.
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        const QString family = id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
        if (family.isEmpty())
            return QStringLiteral("Erro ao carregar fontes Poppins: %1 não pôde ser lido. "
                                  "Certifique-se de que os arquivos de fonte estão presentes em assets/fonts/")
                .arg(QString::fromLatin1(file).mid(2));
        families << family;
    }
    // Stored after both files have loaded, so a failure leaves the names empty and a later call
    // tries again.
    boldFamily() = families[1];
    textFamily() = families[0];
    return {};
}

bool ReceiptLayout::fontsLoaded()
{
    QMutexLocker lock(&fontMutex());
    return !textFamily().isEmpty();
}

ReceiptPdfResult ReceiptLayout::render(const Impressora &printer, const QString &title,
                                       const std::function<void(ReceiptLayout &)> &content)
{
    if (!fontsLoaded())
        return {{}, QStringLiteral("Erro ao carregar fontes Poppins: fontes não registradas. "
                                   "Certifique-se de que os arquivos de fonte estão presentes em assets/fonts/")};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // 720 dots per inch over 72 points gives the 10 units per point below; the two numbers must
    // change together.
    writer.setResolution(720);
    const double unit = 10;
    writer.setCreator(QStringLiteral("Ridodor"));
    writer.setTitle(title);

    // Measure first: a roll's page is exactly as tall as what goes on it.
    ReceiptLayout layout(printer, &writer);
    // Runs once and paints nothing yet; painting reads the recorded pages.
    content(layout);
    const PageFormat &format = printer.pageFormat;
    const double height = format.isRoll() ? layout.bottom() : format.height;
    // Set before the painter begins, so that the first page already has this size. ExactMatch
    // avoids snapping to a similar standard size, and the margins are zero because the layout has
    // already added the printer's own.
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
        // The writer opens with one page, so a new one is needed only between pages.
        if (!first)
            writer.newPage();
        first = false;
        for (const ReceiptRule &rule : page.rules)
            paintRule(painter, rule, lineWidth, unit);
        for (const ReceiptBox &box : page.boxes)
            paintBox(painter, box, lineWidth, unit);
        // Rules and boxes leave a dashed pen behind.
        painter.setPen(Qt::black);
        for (const ReceiptText &text : page.texts) {
            // Point sizes follow the writer's resolution by themselves; only the rectangles need
            // scaling.
            painter.setFont(text.font);
            painter.drawText(QRectF(text.rect.topLeft() * unit, text.rect.size() * unit), text.flags, text.text);
        }
    }
    // Ending the painter completes the PDF, so `bytes` is checked afterwards.
    painter.end();
    buffer.close();
    if (bytes.isEmpty())
        return {{}, QStringLiteral("Erro ao gerar PDF: arquivo vazio")};
    return {bytes, {}};
}
