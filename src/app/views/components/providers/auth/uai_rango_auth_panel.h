#pragma once

#include "provider_auth_panel.h"

// UaiRango links through the store's establishment token: {token_estabelecimento}.
class UaiRangoAuthPanel : public ProviderAuthPanel
{
    Q_OBJECT
public:
    UaiRangoAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent = nullptr);

private:
    CustomTextField *m_token = nullptr;
};
