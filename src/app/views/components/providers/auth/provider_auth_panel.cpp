#include "provider_auth_panel.h"

ProviderAuthPanel::ProviderAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent)
    : QWidget(parent), m_provider(provider), m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("providerAuthPanel_") + provider.provider.name());
}

void ProviderAuthPanel::done(const Json &value) const
{
    if (m_onDone)
        m_onDone(value);
}

ProviderAuthPanel *ProviderAuthPanel::authPanel(const Provider &provider, OnDone onDone, QWidget *parent)
{
    // Each marketplace's panel comes in as it is built; until then, and for the storefront, empty.
    return new ProviderAuthPanel(provider, std::move(onDone), parent);
}
