/*
 * Lets the user pick one optional colour code from a row of round swatches, from a default swatch
 * that means none, or by typing it. Swatch clicks and typing meet in choose(), which stores the
 * text, has refresh() redraw the marks and the preview, and then tells the owner through the
 * callback. m_colour holds the text as given, valid or not; toColor() decides when it is used
 * whether it is a colour, and the app's accent stands in when it is not.
 */
#include "brand_color_field.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/focus_ring.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
constexpr int kSwatch = 32;
constexpr int kSwatchBox = 40; // room for the halo of the chosen one and the focus ring
constexpr int kPreview = 36;
constexpr int kCodeWidth = 180;

// A round colour button; checked when it marks the current colour. The field decides that, so a
// click only reports (it never flips the mark by itself).
class ColorSwatch : public QAbstractButton
{
public:
    // No colour: the "Usar a cor padrão" swatch.
    ColorSwatch(std::optional<QColor> colour, QWidget *parent) : QAbstractButton(parent), m_colour(colour)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the button when the pointer enters or leaves; the hover veil in
        // paintEvent() relies on it.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(kSwatchBox, kSwatchBox);
    }

protected:
    // Qt calls this on a click before it emits clicked(), and the base version would toggle the
    // button. Left empty, a click on the swatch already chosen keeps it checked, and refresh()
    // alone moves the mark.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        const qreal radius = kSwatch / 2.0;
        const QColor fill = m_colour.value_or(AppColors::primary());
        // The halo and the focus ring share the margin around the circle, so the halo gives way
        // while the button has focus.
        if (isChecked() && !hasFocus()) {
            // A halo in the swatch's own colour, apart from the circle.
            p.setPen(QPen(AppColors::withAlpha(fill, 0.55), 2));
            p.setBrush(Qt::NoBrush);
            // The 2-wide pen reaches 16 + 2.5 + 1 = 19.5 from the centre, just inside the 20 that
            // kSwatchBox leaves.
            p.drawEllipse(centre, radius + 2.5, radius + 2.5);
        }
        // Once checked, the default swatch is also drawn as a full disc, which gives the check
        // mark a solid ground.
        if (m_colour || isChecked()) {
            // An edge that keeps dark swatches apart from a dark card.
            p.setPen(QPen(AppColors::withAlpha(AppColors::input(), AppColors::isDark() ? 0.35 : 0.12), 1));
            p.setBrush(fill);
            p.drawEllipse(centre, radius - 0.5, radius - 0.5);
        } else {
            // The default look: a ring holding a dot of the app's own accent.
            p.setPen(QPen(AppColors::outline(), 1.5));
            p.setBrush(AppColors::surface());
            p.drawEllipse(centre, radius - 1, radius - 1);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(centre, radius / 2.2, radius / 2.2);
        }
        if (underMouse() && !isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 36));
            p.drawEllipse(centre, radius, radius);
        }
        if (isChecked()) {
            const int icon = 20;
            p.drawPixmap(QRectF(centre.x() - icon / 2.0, centre.y() - icon / 2.0, icon, icon).toRect(),
                         AppIcons::pixmap(AppIcons::check, CustomButton::foregroundFor(fill), icon));
        }
        if (hasFocus())
            FocusRing::paint(p, QRectF(rect()), kSwatchBox / 2.0);
    }

private:
    std::optional<QColor> m_colour;
};
} // namespace

BrandColorField::BrandColorField(std::optional<QString> colour,
                                 std::function<void(const std::optional<QString> &)> onChanged, QWidget *parent)
    : QWidget(parent), m_colour(std::move(colour)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("brandColorField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *label = new QLabel(QStringLiteral("Cor do cardápio"), this);
    label->setObjectName(QStringLiteral("fieldLabel"));
    label->setFont(AppStyles::font(12, QFont::Medium));
    label->setProperty("muted", true);
    label->setContentsMargins(2, 0, 2, 0);
    column->addWidget(label);

    auto *swatchRow = new QHBoxLayout();
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(2);
    // refresh() pairs swatch i with code i, so m_swatches has to be filled in the order of
    // swatchCodes().
    for (const QString &code : swatchCodes()) {
        auto *swatch = new ColorSwatch(toColor(code), this);
        swatch->setObjectName(QStringLiteral("colorSwatch"));
        swatch->setToolTip(code);
        swatch->setAccessibleName(code);
        connect(swatch, &QAbstractButton::clicked, this, [this, code] {
            // m_code is created further down, but a click can only arrive after the constructor
            // has run. QLineEdit does not emit textEdited for text set by program, so choose() is
            // called here as well.
            m_code->setText(code);
            choose(code);
        });
        swatchRow->addWidget(swatch);
        m_swatches << swatch;
    }
    swatchRow->addSpacing(6);
    m_default = new ColorSwatch(std::nullopt, this);
    m_default->setObjectName(QStringLiteral("colorSwatchDefault"));
    m_default->setToolTip(QStringLiteral("Usar a cor padrão"));
    m_default->setAccessibleName(QStringLiteral("Usar a cor padrão"));
    connect(m_default, &QAbstractButton::clicked, this, [this] {
        m_code->setText(QString());
        choose(std::nullopt);
    });
    swatchRow->addWidget(m_default);
    swatchRow->addStretch(1);
    column->addLayout(swatchRow);

    auto *codeRow = new QHBoxLayout();
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->setSpacing(12);
    m_preview = new QFrame(this);
    m_preview->setObjectName(QStringLiteral("colorPreview"));
    m_preview->setFixedSize(kPreview, kPreview);
    m_preview->setAccessibleName(QStringLiteral("Prévia da cor"));
    // Centred on the 48-point field, whatever message grows under it.
    auto *previewHolder = new QWidget(this);
    previewHolder->setFixedSize(kPreview, 48);
    auto *holderLayout = new QVBoxLayout(previewHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_preview->setParent(previewHolder);
    holderLayout->addWidget(m_preview, 0, Qt::AlignCenter);
    codeRow->addWidget(previewHolder, 0, Qt::AlignTop);
    m_code = new CustomTextField(QStringLiteral("#FC5B32"), this);
    m_code->setObjectName(QStringLiteral("colorCode"));
    m_code->setAccessibleLabel(QStringLiteral("Código da cor"));
    m_code->setValidator(codeCheck);
    m_code->setFixedWidth(kCodeWidth);
    m_code->setText(m_colour.value_or(QString()));
    connect(m_code->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString trimmed = text.trimmed();
        // Blank text means the default colour. Other text is passed on at each edit, even while
        // incomplete, such as "#FC5".
        choose(trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
    });
    codeRow->addWidget(m_code, 0, Qt::AlignTop);
    codeRow->addStretch(1);
    column->addLayout(codeRow);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Sets the first marks and preview without calling the callback. It uses the swatches and
    // m_preview, so it has to come after they are created.
    refresh();
}

const QStringList &BrandColorField::swatchCodes()
{
    static const QStringList codes{
        QStringLiteral("#FC5B32"), QStringLiteral("#E11D48"), QStringLiteral("#C2410C"), QStringLiteral("#B45309"),
        QStringLiteral("#15803D"), QStringLiteral("#0F766E"), QStringLiteral("#0369A1"), QStringLiteral("#4338CA"),
        QStringLiteral("#7E22CE"), QStringLiteral("#1F2937"),
    };
    return codes;
}

std::optional<QColor> BrandColorField::toColor(const QString &code)
{
    static const QRegularExpression valid(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!valid.match(code).hasMatch())
        return std::nullopt;
    // The pattern has already ensured six hexadecimal digits, so the conversion cannot fail.
    // "#FC5B32" becomes 0xFC5B32, and the shifts give red 252, green 91 and blue 50.
    const uint rgb = code.mid(1).toUInt(nullptr, 16);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::optional<QString> BrandColorField::codeCheck(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Trimmed like the typed text in the constructor, so spaces around a code do no harm; "#FFF"
    // gets the message, as the short form is not accepted.
    if (trimmed.isEmpty() || toColor(trimmed))
        return std::nullopt;
    return QStringLiteral("Use o formato #RRGGBB");
}

QColor BrandColorField::previewColor() const
{
    const auto colour = m_colour ? toColor(*m_colour) : std::nullopt;
    return colour.value_or(AppColors::primary());
}

void BrandColorField::choose(const std::optional<QString> &code)
{
    // Stored and redrawn before the callback, so an owner that calls colour() from it sees the new
    // value. Choosing the same colour again still reports.
    m_colour = code;
    refresh();
    if (m_onChanged)
        m_onChanged(code);
}

void BrandColorField::refresh()
{
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatches.at(i)->setChecked(m_colour == swatchCodes().at(i));
    // Also checked for text that is not a valid code, in step with the preview, which shows the
    // accent then.
    m_default->setChecked(!(m_colour && toColor(*m_colour)));
    m_preview->setStyleSheet(QStringLiteral("QFrame#colorPreview { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                 .arg(AppColors::css(previewColor()), AppColors::css(AppColors::border())));
    // setChecked() repaints only when the state changes; this repaints the other swatches too.
    for (QAbstractButton *swatch : m_swatches)
        swatch->update();
    m_default->update();
}
