/*
 * Draws a rounded track with three icon buttons and keeps the checked one in step with the global
 * theme mode. A click does not apply the mode here: it starts ThemeRepository::set as a detached
 * task, and the switch follows through sync() when themeMode() reports a change. The buttons are
 * found by index, so kModes and m_buttons must stand in the same order.
 */
#include "theme_mode_switch.h"

#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/focus_ring.h"
#include "repositories/global_state.h"
#include "repositories/theme_repository.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kSegmentWidth = 38;
constexpr int kSegmentHeight = 30;
constexpr int kInset = 3;

// Same order as the options table in the constructor: button() finds a mode's index here and uses
// it on m_buttons. A mode added or moved in one place must follow in the other, and the loop bound
// of 3 in button() with it.
const ThemeMode kModes[] = {ThemeMode::system, ThemeMode::light, ThemeMode::dark};

// One segment: icon only, the raised look when selected.
class Segment : public QAbstractButton
{
public:
    Segment(AppIcons::Shape shape, QWidget *parent) : QAbstractButton(parent), m_shape(shape)
    {
        setCheckable(true);
        // Checking one segment unchecks its siblings, and a click on the checked one leaves it
        // checked.
        setAutoExclusive(true);
        // Qt repaints on enter and leave; paint reads underMouse().
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kSegmentWidth, kSegmentHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the 1 px outline on pixel rows and keeps it inside the
        // widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            p.setPen(QPen(AppColors::withAlpha(AppColors::border(), 0.8), 1));
            p.setBrush(AppColors::surface());
            p.drawRoundedRect(box, 7, 7);
        } else if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withAlpha(AppColors::input(), 0.06));
            p.drawRoundedRect(box, 7, 7);
        }
        if (hasFocus())
            FocusRing::paint(p, box, 7);
        const QColor color = isChecked() ? AppColors::primary() : AppColors::textMuted();
        p.drawPixmap(QPointF((width() - 18) / 2.0, (height() - 18) / 2.0),
                     AppIcons::pixmap(m_shape, color, 18, devicePixelRatioF()));
    }

private:
    AppIcons::Shape m_shape;
};
} // namespace

ThemeModeSwitch::ThemeModeSwitch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("themeModeSwitch"));
    setAccessibleName(QStringLiteral("Tema"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, kInset, kInset, kInset);
    row->setSpacing(2);
    const struct {
        ThemeMode mode;
        AppIcons::Shape icon;
        const char *tip;
    } options[] = {
        {ThemeMode::system, AppIcons::themeAuto, "Automático"},
        {ThemeMode::light, AppIcons::sun, "Claro"},
        {ThemeMode::dark, AppIcons::moon, "Escuro"},
    };
    for (const auto &option : options) {
        auto *segment = new Segment(option.icon, this);
        segment->setObjectName(QStringLiteral("themeMode_") + themeModeName(option.mode));
        segment->setToolTip(QString::fromUtf8(option.tip));
        segment->setAccessibleName(QString::fromUtf8(option.tip));
        const ThemeMode mode = option.mode;
        connect(segment, &QAbstractButton::clicked, this, [mode] {
            // A click on the mode already in force starts no write.
            if (themeMode().value() != mode)
                runDetached(ThemeRepository::set(mode), QStringLiteral("trocar tema"));
        });
        row->addWidget(segment);
        m_buttons.append(segment);
    }
    connect(&themeMode(), &NotifierBase::changed, this, &ThemeModeSwitch::sync);
    // The signal reports later changes; the mode in force now has to be read once.
    sync();
}

QAbstractButton *ThemeModeSwitch::button(ThemeMode mode) const
{
    for (int i = 0; i < 3; ++i) {
        if (kModes[i] == mode)
            return m_buttons.value(i);
    }
    return nullptr;
}

void ThemeModeSwitch::sync()
{
    // setChecked emits toggled, not clicked, so following the global mode does not start a write.
    if (auto *b = button(themeMode().value()))
        b->setChecked(true);
    update();
}

void ThemeModeSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::surfaceVariant());
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}
