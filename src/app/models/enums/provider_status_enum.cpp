/*
 * Gives a connection status its identifier, badge text and colour for the light or dark theme, and
 * reads the status back from its identifier.
 */
#include "provider_status_enum.h"

#include <stdexcept>

QString ProviderStatusEnum::name() const
{
    switch (m_value) {
    case active: return QStringLiteral("active");
    case inactive: return QStringLiteral("inactive");
    case expired: return QStringLiteral("expired");
    case pending: return QStringLiteral("pending");
    }
    return {};
}

QString ProviderStatusEnum::label() const
{
    switch (m_value) {
    case active: return QStringLiteral("Ativa");
    case inactive: return QStringLiteral("Inativa");
    case expired: return QStringLiteral("Expirada");
    case pending: return QStringLiteral("Pendente");
    }
    return {};
}

// The numbers are 0xRRGGBB; QColor ignores the alpha byte of such a value and makes the colour
// opaque. For example 0x1B873F is red 27, green 135, blue 63.
QColor ProviderStatusEnum::color(bool dark) const
{
    switch (m_value) {
    case active: return QColor(dark ? 0x4ADE80 : 0x1B873F);
    case inactive: return QColor(dark ? 0x9A9899 : 0x6B6869);
    case expired: return QColor(dark ? 0xFF6B6B : 0xC62828);
    // Pending has the same colour in both themes, so the dark flag plays no part.
    case pending: return QColor(0xB26A00);
    }
    return {};
}

const QList<ProviderStatusEnum> &ProviderStatusEnum::values()
{
    static const QList<ProviderStatusEnum> all{active, inactive, expired, pending};
    return all;
}

// An unknown name throws and is not taken as pending, although pending is the default of the
// constructor.
ProviderStatusEnum ProviderStatusEnum::fromName(const QString &name)
{
    for (const auto &s : values()) {
        if (s.name() == name)
            return s;
    }
    throw std::invalid_argument("status de conexão desconhecido: " + name.toStdString());
}
