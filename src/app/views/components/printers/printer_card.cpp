#include "printer_card.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPrinterCardHeight = 220;

QLabel *printerPicture(QWidget *parent, AppIcons::Shape shape, const QColor &colour)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(QStringLiteral("printerPicture"));
    picture->setPixmap(AppIcons::pixmap(shape, colour, 56));
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumHeight(72);
    return picture;
}

// System queue names join words with "_": let them wrap there.
QString breakable(QString text)
{
    text.replace(QLatin1Char('_'), QStringLiteral("_\u200B"));
    return text;
}

// The selector names PrinterCard so that the border and background stay on the card; without it
// the labels and buttons inside would take them too. The colours are resolved when this runs and
// stay fixed in the sheet.
QString printerCardStyle()
{
    return QStringLiteral("PrinterCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
        .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()));
}
} // namespace

PrinterCard::PrinterCard(ImpressoraPtr printer, QWidget *parent) : QFrame(parent), m_printer(std::move(printer))
{
    setObjectName(QStringLiteral("printerCard"));
    setFixedHeight(kPrinterCardHeight);
    setStyleSheet(printerCardStyle());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(printerPicture(this, AppIcons::printer, AppColors::textMuted()));

    m_description = new QLabel(breakable(m_printer->description()), this);
    m_description->setObjectName(QStringLiteral("printerDescription"));
    m_description->setWordWrap(true);
    // A long queue name must not widen its column past the others.
    m_description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_description->setToolTip(m_printer->description());
    AppStyles::subtitle().applyTo(m_description);
    column->addWidget(m_description, 1);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("printerState"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setVisible(false);
    column->addWidget(m_state, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    auto *edit = new QPushButton(QStringLiteral("Editar"), this);
    edit->setObjectName(QStringLiteral("printerEdit"));
    edit->setProperty("variant", QStringLiteral("outlined"));
    edit->setCursor(Qt::PointingHandCursor);
    edit->setAccessibleName(QStringLiteral("Editar ") + m_printer->printer.name);
    auto *remove = new QPushButton(QStringLiteral("Remover"), this);
    remove->setObjectName(QStringLiteral("printerRemove"));
    remove->setProperty("variant", QStringLiteral("outlined"));
    remove->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(AppColors::css(AppColors::danger())));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setAccessibleName(QStringLiteral("Remover ") + m_printer->printer.name);
    buttons->addWidget(edit, 1);
    buttons->addWidget(remove, 1);
    column->addLayout(buttons);
    connect(edit, &QPushButton::clicked, this, [this] { emit editRequested(m_printer); });
    connect(remove, &QPushButton::clicked, this, [this] { emit removeRequested(m_printer); });
}

// Leaves m_printer unset, which turns on the click and key handling below and turns off
// fitDescription(). Strong focus is needed for the card to receive key presses at all.
PrinterCard::PrinterCard(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("addPrinterCard"));
    setFixedHeight(kPrinterCardHeight);
    setStyleSheet(printerCardStyle());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Adicionar nova impressora"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addStretch(1);
    column->addWidget(printerPicture(this, AppIcons::plus, AppColors::primary()));
    m_description = new QLabel(QStringLiteral("Adicionar nova impressora"), this);
    m_description->setObjectName(QStringLiteral("printerDescription"));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    AppStyles::subtitle().withColor(AppColors::primary()).applyTo(m_description);
    column->addWidget(m_description);
    column->addStretch(1);
}

void PrinterCard::setLiveState(const QString &word)
{
    if (!m_state)
        return;
    m_state->setVisible(!word.isEmpty());
    if (word == m_state->text())
        return;
    QColor colour = AppColors::danger();
    if (word == QLatin1String("pronta"))
        colour = AppColors::success();
    else if (word == QLatin1String("imprimindo"))
        colour = AppColors::primary();
    else if (word == QLatin1String("não responde"))
        colour = AppColors::warning();
    m_state->setText(word);
    m_state->setAccessibleName(QStringLiteral("Estado: ") + word);
    // A chip tinted with its own colour, legible on either theme.
    m_state->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 2px 10px; "
                                          "font-size: 12px; font-weight: 600; }")
                               .arg(AppColors::css(colour), AppColors::css(AppColors::withAlpha(colour, 0.14))));
}

QString PrinterCard::liveState() const { return m_state && m_state->isVisible() ? m_state->text() : QString(); }

// Takes out the zero width spaces that breakable() put in, so that "a_b" comes back as "a_b" and
// compares equal to the plain name.
QString PrinterCard::descriptionText() const { return m_description->text().remove(QChar(0x200B)); }

void PrinterCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Emitting on release, and just inside the card, lets the user cancel by dragging off it
    // before letting go.
    if (!m_printer && rect().contains(event->position().toPoint()))
        emit addRequested();
}

void PrinterCard::keyPressEvent(QKeyEvent *event)
{
    // Returning without the base call leaves the key event accepted, so a parent does not act on
    // the same key press. On a printer card these keys fall through to the base class.
    if (!m_printer && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit addRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

void PrinterCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitDescription();
}

// Up to three lines; a long name shrinks the text down to 12 points before it is cut.
void PrinterCard::fitDescription()
{
    if (!m_printer)
        return;
    const int width = std::max(40, m_description->width());
    QFont font = m_description->font();
    const QString text = breakable(m_printer->description());
    // pixelSize() is -1 for a font that was set in points; the search then starts from 16.
    const int start = AppStyles::subtitle().font.pixelSize() > 0 ? AppStyles::subtitle().font.pixelSize() : 16;
    // Sizes are in pixels and go down one at a time, starting again from the full size so that a
    // card that has grown gets its larger text back. With a line spacing of 20, text that needs 80
    // fails the limit of 60 and the next size is tried. The last test holds at 12, which ends the
    // search there even if the text is still too tall.
    for (int size = start; size >= 12; --size) {
        font.setPixelSize(size);
        const QRect need = QFontMetrics(font).boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text);
        if (need.height() <= QFontMetrics(font).lineSpacing() * 3 || size - 1 < 12)
            break;
    }
    m_description->setFont(font);
    // Caps the label at three lines of the chosen font plus 2 pixels of slack; what a very long
    // name needs beyond that is cut, and the tooltip still holds it whole.
    m_description->setMaximumHeight(QFontMetrics(font).lineSpacing() * 3 + 2);
}
