/*
 * Draws a filled button showing a label with an optional icon, or a child widget in their place.
 * setOnPressed() governs both the click and the enabled state, which in turn decides colours,
 * cursor and hover tint. sizeHint() and paintEvent() add up the same text and icon widths, so a
 * button given its hinted size shows its whole label. The label colour is derived from the
 * background set, not stored.
 */
#include "custom_button.h"

#include "helpers/app_colors.h"
#include "helpers/focus_ring.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr int kButtonIconSize = 20;
constexpr int kButtonIconGap = 8;
constexpr int kButtonPadding = 20;

// Fractional advances rounded up: the integer metrics are a pixel short and would elide the label.
int textAdvance(const QFont &font, const QString &text)
{
    // An advance of 59.2 becomes 61: rounded up to 60, plus one spare pixel.
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each channel is made
// linear before weighting, since sRGB values are not proportional to light; pure green gives
// 0.7152.
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

CustomButton::CustomButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("customButton"));
    setText(text);
    setFont(AppStyles::button().font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // Nothing to run yet; setOnPressed() enables the button.
    setEnabled(false);
    // Connected once and reading m_action at click time, so replacing the action needs no
    // reconnecting and cannot run two.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

void CustomButton::setOnPressed(std::function<void()> action)
{
    m_action = std::move(action);
    setEnabled(static_cast<bool>(m_action));
}

void CustomButton::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

void CustomButton::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

void CustomButton::setButtonHeight(int height)
{
    m_height = height;
    updateGeometry();
}

void CustomButton::setButtonWidth(int width)
{
    m_width = width;
    // A fixed policy keeps layouts from stretching the button past the width that sizeHint() now
    // reports.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void CustomButton::setIconShape(AppIcons::Shape shape, IconPosition position)
{
    m_iconShape = shape;
    m_iconPosition = position;
    updateGeometry();
    update();
}

void CustomButton::setContent(QWidget *content)
{
    // The button owns its content and destroys the former one here. Passing null therefore brings
    // back the painted label and icon, as paintEvent() and sizeHint() check this pointer.
    delete m_content;
    m_content = content;
    if (!content)
        return;
    // The layout is made for the first content and reused for later ones.
    if (!layout()) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(kButtonPadding, 0, kButtonPadding, 0);
        row->setAlignment(Qt::AlignCenter);
    }
    layout()->addWidget(content);
    // Clicks and hover fall through to the button, which would otherwise not react over its own
    // content.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateGeometry();
}

QColor CustomButton::backgroundColor() const
{
    if (!isEnabled())
        return AppColors::disabledGrey();
    return m_background.isValid() ? m_background : AppColors::primary();
}

QColor CustomButton::foregroundFor(const QColor &background)
{
    if (!background.isValid())
        return AppColors::onPrimary();
    // Must come before the luminance test: Qt::transparent has black channels and would get a
    // white label, whatever surface shows through.
    if (background.alpha() == 0)
        return AppColors::input();
    // Mid grey (128, 128, 128) comes to about 0.22 and gets white; pure green, at 0.72, gets the
    // dark text.
    return luminance(background) > 0.5 ? AppColors::darkText() : QColor(Qt::white);
}

QColor CustomButton::foregroundColor() const
{
    if (!isEnabled())
        return AppColors::textMuted();
    // Takes the stored colour rather than backgroundColor(), so that an unset one stays invalid
    // and reaches the onPrimary case.
    return foregroundFor(m_background);
}

QSize CustomButton::sizeHint() const
{
    int w = 0;
    if (m_content)
        w = m_content->sizeHint().width() + 2 * kButtonPadding;
    else {
        // A 61 pixel label takes 101 with its padding, and 129 with an icon and its gap. An icon
        // alone needs no gap.
        w = textAdvance(font(), text()) + 2 * kButtonPadding;
        if (m_iconShape)
            w += kButtonIconSize + (text().isEmpty() ? 0 : kButtonIconGap);
    }
    return QSize(m_width.value_or(w), m_height);
}

void CustomButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}

void CustomButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one pixel border falls on whole pixels and stays inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height is the most a corner can take; a larger radius ends as a pill shape.
    const qreal radius = std::min<qreal>(m_radius, box.height() / 2);
    const QColor background = backgroundColor();
    const QColor foreground = foregroundColor();

    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, background);
    if (isEnabled() && (isDown() || underMouse())) {
        // Hover and press tint with the label colour, so every background reacts the same way.
        p.fillPath(shape, AppColors::withAlpha(foreground, isDown() ? 0.16 : 0.08));
    }
    if (m_border.isValid() && isEnabled()) {
        p.setPen(QPen(m_border, 1.0));
        p.drawPath(shape);
    }
    if (hasFocus() && isEnabled())
        FocusRing::paint(p, box, radius);
    // The child widget paints itself above the background drawn so far.
    if (m_content)
        return;

    p.setFont(font());
    p.setPen(foreground);
    const int textWidth = textAdvance(font(), text());
    const int iconWidth = m_iconShape ? kButtonIconSize + (text().isEmpty() ? 0 : kButtonIconGap) : 0;
    // Squeezed below its hint, the button gives up padding first, down to 8 pixels a side, before
    // the label is shortened.
    const int total = std::min(textWidth + iconWidth, width() - 2 * 8);
    int x = (width() - total) / 2;
    if (m_iconShape && m_iconPosition == IconPosition::start) {
        p.drawPixmap(x, (height() - kButtonIconSize) / 2, AppIcons::pixmap(*m_iconShape, foreground, kButtonIconSize));
        x += iconWidth;
    }
    const int available = total - iconWidth;
    // With a 61 pixel label and a start icon, a 100 pixel button has 84 to use; less 28 for the
    // icon, 56 remain and the label is elided.
    const QString shown = available >= textWidth ? text() : fontMetrics().elidedText(text(), Qt::ElideRight, available);
    p.drawText(QRect(x, 0, available, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    if (m_iconShape && m_iconPosition == IconPosition::end)
        p.drawPixmap(x + available + kButtonIconGap, (height() - kButtonIconSize) / 2,
                     AppIcons::pixmap(*m_iconShape, foreground, kButtonIconSize));
}
