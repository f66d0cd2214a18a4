#pragma once

#include "provider_auth_panel.h"

// Mais Delivery in two steps: first the store asks its franchisee to link it to us (our partner
// number), then it gives its restaurant id: {id_restaurante}.
class MaisDeliveryAuthPanel : public ProviderAuthPanel
{
    Q_OBJECT
public:
    enum class Step { partner, restaurant };

    MaisDeliveryAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent = nullptr);

    Step step() const { return m_step; }
    void setStep(Step step);

private:
    Step m_step = Step::partner;
    QWidget *m_partnerStep = nullptr;
    QWidget *m_restaurantStep = nullptr;
    CustomTextField *m_restaurantId = nullptr;
};
