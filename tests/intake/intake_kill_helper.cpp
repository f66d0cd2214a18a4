// A session that polls one Delivery Much order, has it acknowledged and journalled, and then
// hangs while the backend never answers: the test kills it with SIGKILL at that point.
#include "controllers/order_intake.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "repositories/event_journal.h"
#include "repositories/global_state.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Timing::setScale(0.001);
    auto dm = std::make_shared<Provider>();
    dm->id = 7;
    dm->provider = ProviderEnum::deliverymuch;
    dm->status = ProviderStatusEnum::active;
    dm->token = QStringLiteral("dm-token");
    dm->tokenExpiration = QDateTime::currentDateTimeUtc().addDays(1);
    dm->shouldPoll = true;
    auto user = std::make_shared<User>();
    user->id = 1;
    user->apiToken = QStringLiteral("api-token");
    user->authenticated = true;
    user->providers = {dm};
    currentUser().setValue(user);

    OrderIntake::instance().start({});
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&watch] {
        const auto *journal = OrderIntake::instance().journal();
        if (journal && !journal->pending().isEmpty()) {
            std::printf("journalled\n");
            std::fflush(stdout);
            watch.stop();
        }
    });
    watch.start(5);
    runDetached(OrderIntake::polling(), QStringLiteral("polling"));
    return app.exec();
}
