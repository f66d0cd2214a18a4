#pragma once

#include "controllers/cancellation_prompt.h"

#include <QPointer>
#include <memory>

class CancellationController;
class QWidget;

// The cancellation questions asked with the real dialogs, over the window's navigator. The App
// root installs one at start and removes it when it goes.
class DialogCancellationPrompt : public CancellationPrompt
{
public:
    // Dialogs open over `context`'s window; the running navigator when none is given.
    explicit DialogCancellationPrompt(QWidget *context = nullptr, std::optional<QString> ifoodBaseUrl = std::nullopt);
    ~DialogCancellationPrompt() override;

    QCoro::Task<std::optional<IfoodCancelReason>> ifoodReason(Order order) override;
    QCoro::Task<std::optional<QString>> reasonText() override;
    QCoro::Task<std::optional<Order>> storefrontCancellation(Order order) override;

private:
    QWidget *context() const;

    QPointer<QWidget> m_context;
    std::unique_ptr<CancellationController> m_controller;
};
