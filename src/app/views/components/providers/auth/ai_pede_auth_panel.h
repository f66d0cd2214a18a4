#pragma once

#include "provider_auth_panel.h"

// AiPede links through the store's print key: {token}.
class AiPedeAuthPanel : public ProviderAuthPanel
{
    Q_OBJECT
public:
    AiPedeAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent = nullptr);

private:
    CustomTextField *m_key = nullptr;
};
