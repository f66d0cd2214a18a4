/*
 * Fills the base select with the connectable marketplaces, storing the name as the option's value
 * and showing the label and an icon. provider() and setProvider() translate between that name and
 * the enum. The constructor sets the starting value before it connects the change signal, so the
 * callback hears of later changes but not of the initial one.
 */
#include "provider_select.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_validator.h"
#include "helpers/marketplace_logo.h"

#include <QComboBox>
#include <QPainter>

namespace {
constexpr int kProviderOptionBox = 40;
constexpr QSize kProviderOptionMark{35, 35};

// The mark centred in its box; the error icon when the picture is missing.
QIcon providerOptionIcon(ProviderEnum provider)
{
    const qreal ratio = 2.0;
    QPixmap mark = MarketplaceLogo::pixmap(provider, kProviderOptionMark, ratio);
    if (mark.isNull())
        mark = AppIcons::pixmap(AppIcons::alert, AppColors::danger(), 24, ratio);
    // The pixmap is 80 by 80 device pixels, but once its ratio is set the painter works in
    // coordinates from 0 to 40. A mark 35 wide therefore starts at (40 - 35) / 2 = 2.5.
    QPixmap box(QSize(kProviderOptionBox, kProviderOptionBox) * ratio);
    box.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    box.fill(Qt::transparent);
    QPainter p(&box);
    const QSizeF size = mark.deviceIndependentSize();
    p.drawPixmap(QPointF((kProviderOptionBox - size.width()) / 2, (kProviderOptionBox - size.height()) / 2), mark);
    return QIcon(box);
}
} // namespace

ProviderSelect::ProviderSelect(std::optional<ProviderEnum> value, OnChanged onChanged, Options options, QWidget *parent)
    : CustomSelect(parent), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("providerSelect"));
    setHint(options.hint);
    QList<QVariant> values;
    for (const ProviderEnum &p : ProviderEnum::conectaveis())
        values << p.name();
    setOptions(values, [](const QVariant &v) { return ProviderEnum::fromName(v.toString()).label(); });
    const QList<ProviderEnum> connectable = ProviderEnum::conectaveis();
    // Icons are assigned by index, which relies on the combo box holding the options in this same
    // order with no item in front.
    for (int i = 0; i < connectable.size(); ++i)
        comboBox()->setItemIcon(i, providerOptionIcon(connectable[i]));
    comboBox()->setIconSize(QSize(kProviderOptionBox, kProviderOptionBox - 5));
    setClearable(options.clearable);
    if (!options.clearable)
        setValidator([](const QVariant &v) { return AppValidator::required(v); });
    if (options.compact) {
        comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    setProvider(value);
    // clearable is captured by value, because options is a constructor parameter that is gone when
    // the signal fires.
    connect(this, &CustomSelect::valueChanged, this, [this, clearable = options.clearable](const QVariant &) {
        const auto chosen = provider();
        if (m_onChanged && (chosen || clearable))
            m_onChanged(chosen);
    });
}

std::optional<ProviderEnum> ProviderSelect::provider() const
{
    const QVariant v = value();
    if (!v.isValid())
        return std::nullopt;
    return ProviderEnum::fromName(v.toString());
}

void ProviderSelect::setProvider(std::optional<ProviderEnum> provider)
{
    // An invalid QVariant stands for no choice; it is what provider() tests for.
    setValue(provider ? QVariant(provider->name()) : QVariant());
}
