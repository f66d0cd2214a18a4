#include "dialog_cancellation_prompt.h"

#include "controllers/cancellation_controller.h"
#include "helpers/navigator.h"
#include "models/ifood/ifood_cancel_reason.h"
#include "models/order.h"
#include "views/components/dialogs/reason_choice_dialog.h"
#include "views/components/dialogs/reason_text_dialog.h"
#include "views/components/dialogs/storefront_cancel_dialog.h"

DialogCancellationPrompt::DialogCancellationPrompt(QWidget *context, std::optional<QString> ifoodBaseUrl)
    : m_context(context), m_controller(std::make_unique<CancellationController>(std::move(ifoodBaseUrl)))
{
}

// Defined here, where CancellationController is a complete type; the header only forward-declares
// it, and a unique_ptr cannot delete an incomplete type.
DialogCancellationPrompt::~DialogCancellationPrompt() = default;

QWidget *DialogCancellationPrompt::context() const
{
    return m_context ? m_context.data() : static_cast<QWidget *>(Navigator::instance());
}

QCoro::Task<std::optional<IfoodCancelReason>> DialogCancellationPrompt::ifoodReason(Order order)
{
    const Order copy = std::move(order);
    QPointer<CancellationController> controller = m_controller.get();
    // Named, not a temporary of the awaited call: g++ 12 destroys such temporaries twice.
    ReasonChoiceDialog::ReasonsLoader loader = [controller, copy]() -> QCoro::Task<QList<IfoodCancelReason>> {
        if (!controller)
            co_return QList<IfoodCancelReason>{};
        co_return co_await controller->doGetCancelReasons(copy);
    };
    co_return co_await ReasonChoiceDialog::askIfoodReason(context(), std::move(loader));
}

QCoro::Task<std::optional<QString>> DialogCancellationPrompt::reasonText()
{
    co_return co_await ReasonTextDialog::ask(context());
}

QCoro::Task<std::optional<Order>> DialogCancellationPrompt::storefrontCancellation(Order order)
{
    const StorefrontCancelDialog::Answer answer = co_await StorefrontCancelDialog::ask(context(), order.displayId);
    if (!answer.confirmed)
        co_return std::nullopt;
    order.cancellationReason = answer.reason;
    co_return order;
}
