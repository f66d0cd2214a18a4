/*
 * Turns the store's opening state into one sentence and a matching colour and icon. Two static
 * functions read the same three facts in the same order: open now, a known next opening, then
 * whether hours exist at all. The constructor asks each of them once and builds the widget from
 * the answers, so the banner is a snapshot and later changes to the settings need a new one.
 */
#include "delivery_status_banner.h"

#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QHBoxLayout>
#include <QLabel>

QString DeliveryStatusBanner::textFor(const StoreSettings &settings)
{
    if (settings.isOpen)
        return QStringLiteral("A loja está aceitando pedidos agora.");
    if (settings.nextOpeningAt) {
        // The store's own clock, as the backend wrote it.
        const QDateTime &at = *settings.nextOpeningAt;
        // Qt counts weekdays from 1 for Monday to 7 for Sunday, so the list has to start on
        // Monday: a Wednesday is 3 and reads index 2. The date must be valid for the index to make
        // sense.
        const QString day = StoreHour::days().at(at.date().dayOfWeek() - 1).second;
        return QStringLiteral("Fechada. Abre em ") + day + QStringLiteral(" às ") + at.time().toString(QStringLiteral("HH:mm"))
               + QStringLiteral(".");
    }
    if (!settings.hours.isEmpty())
        return QStringLiteral("A loja está fechada.");
    return QStringLiteral("Sem horário cadastrado, o cardápio nunca abre. Preencha abaixo.");
}

// Its tests have to stay in step with textFor, or the colour and icon would contradict the
// sentence. Both closed sentences, with and without a next opening, share one tone.
DeliveryStatusBanner::Tone DeliveryStatusBanner::toneFor(const StoreSettings &settings)
{
    if (settings.isOpen)
        return Tone::open;
    if (settings.nextOpeningAt || !settings.hours.isEmpty())
        return Tone::closed;
    return Tone::missing;
}

DeliveryStatusBanner::DeliveryStatusBanner(const StoreSettings &settings, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("deliveryStatusBanner"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector below names the object, which keeps the border off the labels inside.
    setAttribute(Qt::WA_StyledBackground);
    const Tone tone = toneFor(settings);
    const QColor color = tone == Tone::open ? AppColors::success() : tone == Tone::closed ? AppColors::textMuted() : AppColors::warning();
    setStyleSheet(QStringLiteral("QWidget#deliveryStatusBanner { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::withAlpha(color, 0.10)), AppColors::css(AppColors::withAlpha(color, 0.35))));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    auto *icon = new QLabel(this);
    const AppIcons::Shape shape = tone == Tone::open ? AppIcons::checkCircle : tone == Tone::closed ? AppIcons::clock : AppIcons::alert;
    icon->setPixmap(AppIcons::pixmap(shape, color, 20, devicePixelRatioF()));
    icon->setFixedSize(20, 20);
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text = new QLabel(textFor(settings), this);
    m_text->setObjectName(QStringLiteral("deliveryStatusText"));
    m_text->setWordWrap(true);
    AppStyles::itemLabel().withColor(tone == Tone::open ? AppColors::success() : AppColors::input()).applyTo(m_text);
    row->addWidget(m_text, 1);
    AppAccessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(m_text->text());
}

QString DeliveryStatusBanner::text() const { return m_text->text(); }
