#pragma once

#include "provider_auth_panel.h"

// Anota AI links with the store's id and integration key: {merchant_id, merchant_token}. A help
// dialog shows where the panel of Anota AI keeps them.
class AnotaAIAuthPanel : public ProviderAuthPanel
{
    Q_OBJECT
public:
    AnotaAIAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent = nullptr);

    // "Onde encontrar".
    void showHelp();

private:
    CustomTextField *m_merchantId = nullptr;
    CustomTextField *m_merchantToken = nullptr;
};
