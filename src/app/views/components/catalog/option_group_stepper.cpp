/*
 * Shows a labelled number between a minus and a plus button and keeps its text, the buttons'
 * enabled states and its error in step. Clicks and outside callers share setValue(), which stores
 * the value, refreshes, rechecks an error already shown and signals last. The range decides only
 * which buttons are enabled; whether a value is accepted is up to the rule that validate() runs.
 */
#include "option_group_stepper.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kStepperSquare = 32;
constexpr int kStepperIcon = 16;

// The kit has a plus but no minus: a bar of the plus's weight.
QIcon stepperMinusIcon(const QColor &color)
{
    QPixmap pm(kStepperIcon * 2, kStepperIcon * 2);
    // 32 real pixels stand for 16 logical ones, so the drawing below uses 16-unit coordinates: the
    // bar runs from 3.5 to 12.5 at height 8. The ratio must be set before the painter opens.
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, kStepperIcon / 2.0), QPointF(kStepperIcon - 3.5, kStepperIcon / 2.0));
    return QIcon(pm);
}

QToolButton *stepperButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setFixedSize(kStepperSquare, kStepperSquare);
    button->setIconSize(QSize(kStepperIcon, kStepperIcon));
    button->setCursor(Qt::PointingHandCursor);
    // The button shows just an icon, so its name has to reach screen readers and the tooltip
    // separately.
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                         "QToolButton:hover { border-color: %3; }"
                                         "QToolButton:focus { border: 2px solid %4; }"
                                         "QToolButton:disabled { background: transparent; border-color: %5; }")
                              .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()),
                                   AppColors::css(AppColors::outline()), AppColors::css(AppColors::secondary()),
                                   AppColors::css(AppColors::disabledGrey())));
    return button;
}
} // namespace

OptionGroupStepper::OptionGroupStepper(const QString &label, const QString &zeroText, QWidget *parent)
    : FormField(parent), m_zeroText(zeroText)
{
    setObjectName(QStringLiteral("groupStepper"));
    auto *control = new QWidget(this);
    auto *column = new QVBoxLayout(control);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(label, control);
    title->setObjectName(QStringLiteral("stepperLabel"));
    title->setFont(AppStyles::font(12, QFont::Medium));
    title->setProperty("muted", true);
    column->addWidget(title);
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    m_minus = stepperButton(control, QStringLiteral("Diminuir ") + label.toLower());
    m_minus->setObjectName(QStringLiteral("stepperMinus"));
    m_minus->setIcon(stepperMinusIcon(AppColors::input()));
    m_plus = stepperButton(control, QStringLiteral("Aumentar ") + label.toLower());
    m_plus->setObjectName(QStringLiteral("stepperPlus"));
    m_plus->setIcon(AppIcons::icon(AppIcons::plus, AppColors::input(), kStepperIcon));
    m_text = new QLabel(control);
    m_text->setObjectName(QStringLiteral("stepperValue"));
    m_text->setAlignment(Qt::AlignCenter);
    // Reserves room for the zero text, or for two digits when there is none, measured in the font
    // set on the next line. Going from 9 to 10 therefore does not push the plus button aside.
    m_text->setMinimumWidth(QFontMetrics(AppStyles::font(15, QFont::DemiBold)).horizontalAdvance(zeroText.isEmpty() ? QStringLiteral("99") : zeroText) + 8);
    m_text->setFont(AppStyles::font(15, QFont::DemiBold));
    row->addWidget(m_minus);
    row->addWidget(m_text);
    row->addWidget(m_plus);
    row->addStretch(1);
    column->addLayout(row);
    setControl(control);
    setAccessibleLabel(label);

    // No bounds check is needed on a click: a button at its end of the range is disabled and sends
    // none.
    connect(m_minus, &QToolButton::clicked, this, [this] { setValue(m_value - 1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { setValue(m_value + 1); });
    refresh();
}

void OptionGroupStepper::setValue(int value)
{
    // Stopping on an equal value means a listener that writes the same number back causes no
    // second signal.
    if (value == m_value)
        return;
    // The value is stored as given, without clamping to the range.
    m_value = value;
    refresh();
    // Only an error already on show is rechecked, so stepping can clear or change a message but
    // does not raise a first one.
    if (hasError())
        validate();
    emit valueChanged(m_value);
}

// Moves the bounds and leaves the value alone, with no signal. A value of 5 under a new range of 0
// to 3 stays 5, with plus disabled and minus enabled.
void OptionGroupStepper::setRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    refresh();
}

QString OptionGroupStepper::valueText() const
{
    return m_value == 0 && !m_zeroText.isEmpty() ? m_zeroText : QString::number(m_value);
}

bool OptionGroupStepper::validate()
{
    // Without a rule there is no error text, so the value passes.
    setErrorText(m_rule ? m_rule(m_value) : std::nullopt);
    // The buttons are what the keyboard reaches: they carry the reason too.
    m_minus->setAccessibleDescription(errorText());
    m_plus->setAccessibleDescription(errorText());
    return !hasError();
}

void OptionGroupStepper::refresh()
{
    m_text->setText(valueText());
    m_text->setAccessibleName(valueText());
    // Focus is noted before the buttons change, because Qt takes it away from a widget that gets
    // disabled.
    const bool minusWasFocused = m_minus->hasFocus();
    const bool plusWasFocused = m_plus->hasFocus();
    m_minus->setEnabled(m_value > m_lower);
    m_plus->setEnabled(m_value < m_upper);
    // A button that just reached its end hands the keyboard to the other one.
    if (minusWasFocused && !m_minus->isEnabled() && m_plus->isEnabled())
        m_plus->setFocus(Qt::OtherFocusReason);
    // When both bounds equal the value both buttons are off, and neither branch moves the focus.
    if (plusWasFocused && !m_plus->isEnabled() && m_minus->isEnabled())
        m_minus->setFocus(Qt::OtherFocusReason);
}
