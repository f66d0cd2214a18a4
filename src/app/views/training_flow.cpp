/*
 * Moves to another page only once the training session reports its new state.
 */
#include "training_flow.h"

#include "controllers/training_session.h"
#include "page_routes.h"

namespace TrainingFlow {

QCoro::Task<> start()
{
    const bool entered = co_await TrainingSession::instance().enter();
    if (entered)
        PageRoutes::replaceAllWith(PageRoutes::home());
}

QCoro::Task<> end()
{
    auto &session = TrainingSession::instance();
    if (!session.isActive())
        co_return;
    co_await session.leave();
    // Asked again after the wait: while training is still active, the page stays.
    if (!session.isActive())
        PageRoutes::replaceAllWith(PageRoutes::splash());
}

} // namespace TrainingFlow
