/*
 * Checks which status changes an order offers, who may make them, and when a scheduled order
 * counts as waiting for preparation. The data functions hold tables of plain text, and the
 * matching test functions turn that text into enums, orders and users through the helpers in the
 * unnamed namespace. Results are turned back into text before they are compared, so both the
 * content and the order of a list count. The signed-in user and the application clock are shared
 * by the whole process, which is why cleanup puts both back after each run.
 */
#include "test_registry.h"
#include "core/timing.h"
#include "models/order.h"
#include "models/user.h"
#include "repositories/global_state.h"

#include <QTest>

namespace {
using S = OrderStatusEnum;

// "confirmed,cancelled" -> statuses; "-" is an empty list.
QList<OrderStatusEnum> workflowStatusList(const QString &text)
{
    // The result keeps the order of the text, not that of the enum, because the expected button
    // order is written in the tables. "confirmed,cancelled" gives two entries in that order.
    QList<OrderStatusEnum> list;
    // The dash has to be caught before the split, since the loop below would look it up as a
    // status name and abort.
    if (text == QLatin1String("-"))
        return list;
    for (const QString &name : text.split(QLatin1Char(','))) {
        bool found = false;
        for (const auto &status : OrderStatusEnum::values()) {
            if (status.name() == name) {
                list.append(status);
                found = true;
            }
        }
        // A misspelt name in a table stops the whole program here. Merely skipping it would
        // shorten the expected list and make the test compare against the wrong thing.
        if (!found)
            qFatal("unknown status %s", qPrintable(name));
    }
    return list;
}

// The inverse of workflowStatusList, with "-" for an empty list. Comparing the two texts lets a
// failed QCOMPARE print the status names.
QString workflowStatusText(const QList<OrderStatusEnum> &list)
{
    if (list.isEmpty())
        return QStringLiteral("-");
    QStringList names;
    for (const auto &s : list)
        names.append(s.name());
    return names.join(QLatin1Char(','));
}

// Builds the smallest order the workflow checks need. Without a marketplace the order gets no
// connection at all, and without an address deliveryAddress is left untouched, so that the absence
// of either can be tested. canChangeStatus is not set here; permission sets it where a row asks
// for it.
Order workflowOrder(std::optional<ProviderEnum> marketplace, OrderStatusEnum status, bool withAddress)
{
    Order order;
    order.id = 7;
    order.status = status;
    if (marketplace) {
        Provider connection;
        connection.id = 3;
        connection.provider = *marketplace;
        order.provider = connection;
    }
    if (withAddress) {
        DeliveryAddress address;
        address.streetName = QStringLiteral("Rua das Flores");
        order.deliveryAddress = address;
    }
    return order;
}

User workflowUser(RoleEnum role, QStringList permissions)
{
    User user;
    user.id = 1;
    user.role = role;
    user.permissions = std::move(permissions);
    return user;
}
} // namespace

class TestOrdersWorkflow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each data row, also when a QCOMPARE has returned early. The tests
    // can therefore pin the clock or sign somebody in without undoing it themselves.
    void cleanup()
    {
        AppClock::unpin();
        currentUser().setValue(nullptr);
    }

    // Every marketplace x status x address, in button order, for a user who may move orders.
    void statusesAvailable_data()
    {
        QTest::addColumn<QString>("marketplace");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("withoutAddress");
        QTest::addColumn<QString>("withAddress");

        // The two lists stand in the order pickup first, delivery second: `without` is expected
        // when the order has no address, `with` when it has one.
        struct Row { const char *status, *without, *with; };
        const auto add = [](const QString &marketplace, std::initializer_list<Row> rows) {
            // Ties each table to the enum: a status added to OrderStatusEnum makes the count
            // differ until the tables get a row for it. A mismatch returns from the lambda only,
            // so that marketplace adds no rows while the following tables are still built.
            QCOMPARE(int(rows.size()), OrderStatusEnum::values().size());
            for (const Row &r : rows) {
                // Rows are named like "ifood/created", which is also the name to pass on the
                // command line to run a single case.
                QTest::addRow("%s/%s", qPrintable(marketplace), r.status)
                    << marketplace << QString::fromLatin1(r.status) << QString::fromLatin1(r.without)
                    << QString::fromLatin1(r.with);
            }
        };
        // Here the address matters in one state only: from finishingPreparation an order goes to
        // readyPickup without an address and to dispatched with one. After that, cancelling is the
        // sole change left.
        add(QStringLiteral("ifood"), {
            {"created", "confirmed,cancelled", "confirmed,cancelled"},
            {"confirmed", "finishingPreparation,cancelled", "finishingPreparation,cancelled"},
            {"finishingPreparation", "readyPickup,cancelled", "dispatched,cancelled"},
            {"findingDeliveryman", "-", "-"},
            {"readyPickup", "cancelled", "cancelled"},
            {"dispatched", "cancelled", "cancelled"},
            {"concluded", "-", "-"},
            {"cancelled", "-", "-"},
        });
        // Cancelling is offered for a created order and no longer once it is confirmed. The
        // address splits the path at confirmed, where two next steps are offered at once.
        add(QStringLiteral("aipede"), {
            {"created", "confirmed,cancelled", "confirmed,cancelled"},
            {"confirmed", "finishingPreparation,readyPickup", "findingDeliveryman,dispatched"},
            {"finishingPreparation", "readyPickup", "readyPickup"},
            {"findingDeliveryman", "dispatched", "dispatched"},
            {"readyPickup", "concluded", "concluded"},
            {"dispatched", "concluded", "concluded"},
            {"concluded", "-", "-"},
            {"cancelled", "-", "-"},
        });
        // Nothing is offered after the step that follows confirmed, so readyPickup and dispatched
        // are dead ends here, unlike in the other tables that lead on to concluded.
        add(QStringLiteral("deliverymuch"), {
            {"created", "confirmed,cancelled", "confirmed,cancelled"},
            {"confirmed", "readyPickup", "dispatched"},
            {"finishingPreparation", "-", "-"},
            {"findingDeliveryman", "-", "-"},
            {"readyPickup", "-", "-"},
            {"dispatched", "-", "-"},
            {"concluded", "-", "-"},
            {"cancelled", "-", "-"},
        });
        // These three marketplaces share one table, so a change for one of them means taking it
        // out of this loop. Cancelling stays possible until the order is concluded.
        for (const char *relayed : {"anotaai", "uairango", "maisdelivery"}) {
            add(QString::fromLatin1(relayed), {
                {"created", "confirmed,cancelled", "confirmed,cancelled"},
                {"confirmed", "readyPickup,cancelled", "dispatched,cancelled"},
                {"finishingPreparation", "-", "-"},
                {"findingDeliveryman", "-", "-"},
                {"readyPickup", "concluded,cancelled", "concluded,cancelled"},
                {"dispatched", "concluded,cancelled", "concluded,cancelled"},
                {"concluded", "-", "-"},
                {"cancelled", "-", "-"},
            });
        }
        // An order without a connection is a storefront order.
        for (const char *storefront : {"storefront", "none"}) {
            // With an address, readyPickup still leads to dispatched rather than straight to
            // concluded, and cancelling ends once the order is dispatched.
            add(QString::fromLatin1(storefront), {
                {"created", "confirmed,cancelled", "confirmed,cancelled"},
                {"confirmed", "finishingPreparation,cancelled", "finishingPreparation,cancelled"},
                {"finishingPreparation", "readyPickup,cancelled", "dispatched,cancelled"},
                {"findingDeliveryman", "-", "-"},
                {"readyPickup", "concluded,cancelled", "dispatched,cancelled"},
                {"dispatched", "concluded", "concluded"},
                {"concluded", "-", "-"},
                {"cancelled", "-", "-"},
            });
        }
    }
    void statusesAvailable()
    {
        QFETCH(QString, marketplace);
        QFETCH(QString, status);
        QFETCH(QString, withoutAddress);
        QFETCH(QString, withAddress);
        // "none" is a label of this test and not a provider name, so it must become nullopt before
        // fromName sees it.
        const std::optional<ProviderEnum> provider =
            marketplace == QLatin1String("none") ? std::nullopt : std::optional(ProviderEnum::fromName(marketplace));
        // The column holds a single status, so the list parser serves here too and its first entry
        // is the current status.
        const OrderStatusEnum current = workflowStatusList(status).first();
        // Needs no permissions: the "owner" row of permission shows that this role is offered the
        // changes with an empty list.
        const User owner = workflowUser(RoleEnum::user, {});

        for (const bool address : {false, true}) {
            const Order order = workflowOrder(provider, current, address);
            const QList<OrderStatusEnum> expected = workflowStatusList(address ? withAddress : withoutAddress);
            QCOMPARE(workflowStatusText(order.statusesAvailable(&owner)), workflowStatusText(expected));

            // The card: the same buttons, never the cancel.
            QList<OrderStatusEnum> card = expected;
            // From "readyPickup,cancelled" the card keeps "readyPickup". From "cancelled" alone
            // nothing remains, which workflowStatusText writes as "-", the same text as for an
            // empty list.
            card.removeAll(S(S::cancelled));
            QCOMPARE(workflowStatusText(order.statusesNoCard(&owner)), workflowStatusText(card));
        }
    }

    // The marketplace's own list keeps the marketplace's order; only the final list puts cancel last.
    void rawListKeepsMarketplaceOrder()
    {
        const Order order = workflowOrder(ProviderEnum::anotaai, S::confirmed, true);
        QCOMPARE(workflowStatusText(ProviderEnum(ProviderEnum::anotaai).statusesAvailable(order)),
                 QStringLiteral("cancelled,dispatched"));
        const User owner = workflowUser(RoleEnum::user, {});
        QCOMPARE(workflowStatusText(order.statusesAvailable(&owner)), QStringLiteral("dispatched,cancelled"));
    }

    void permission_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("backend"); // canChangeStatus: absent, true, false
        QTest::addColumn<bool>("offered");

        // With "absent" the role and the permissions decide. The later rows set the backend's
        // answer against them, and it wins both ways: "true" offers the changes even with nobody
        // signed in, "false" withholds them even from the owner.
        QTest::newRow("owner") << "owner" << "absent" << true;
        QTest::newRow("admin") << "admin" << "absent" << true;
        QTest::newRow("cashier allowed") << "cashierAllowed" << "absent" << true;
        QTest::newRow("cashier without the right") << "cashier" << "absent" << false;
        QTest::newRow("nobody signed in") << "nobody" << "absent" << false;
        QTest::newRow("backend allows a cashier without the right") << "cashier" << "true" << true;
        QTest::newRow("backend allows with nobody signed in") << "nobody" << "true" << true;
        QTest::newRow("backend refuses the owner") << "owner" << "false" << false;
        QTest::newRow("backend refuses an allowed cashier") << "cashierAllowed" << "false" << false;
    }
    void permission()
    {
        QFETCH(QString, who);
        QFETCH(QString, backend);
        QFETCH(bool, offered);

        // "nobody" matches none of the branches below and leaves the pointer null, which is the
        // signed-out case.
        std::shared_ptr<User> user;
        if (who == QLatin1String("owner"))
            user = std::make_shared<User>(workflowUser(RoleEnum::user, {}));
        else if (who == QLatin1String("admin"))
            user = std::make_shared<User>(workflowUser(RoleEnum::admin, {}));
        else if (who == QLatin1String("cashierAllowed"))
            user = std::make_shared<User>(workflowUser(RoleEnum::cashier, {QStringLiteral("orders.view"),
                                                                           Permissao(Permissao::alterarStatus).apiName()}));
        else if (who == QLatin1String("cashier"))
            user = std::make_shared<User>(workflowUser(RoleEnum::cashier, {QStringLiteral("orders.view")}));
        // Has to come before the calls without an argument, which depend on this shared value.
        currentUser().setValue(user);

        Order order = workflowOrder(ProviderEnum::ifood, S::created, false);
        // The field has three states. For "absent" it must stay unset, because assigning false
        // would mean a refusal by the backend.
        if (backend != QLatin1String("absent"))
            order.canChangeStatus = backend == QLatin1String("true");

        const QString expected = offered ? QStringLiteral("confirmed,cancelled") : QStringLiteral("-");
        // The signed-in user decides when the caller names nobody.
        QCOMPARE(workflowStatusText(order.statusesAvailable()), expected);
        // Must agree with the call above. For "nobody" this passes null while the shared user is
        // null as well.
        QCOMPARE(workflowStatusText(order.statusesAvailable(user.get())), expected);
        QCOMPARE(workflowStatusText(order.statusesNoCard()), offered ? QStringLiteral("confirmed") : QStringLiteral("-"));
    }

    void aguardandoPreparo_data()
    {
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<int>("prepareInSecs"); // INT_MIN: no preparation time
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("waiting");

        // The waiting rows need a scheduled order, a status of created or confirmed, and a
        // preparation time still ahead. Each refusing row breaks one of these conditions.
        QTest::newRow("confirmed, 30 min ahead") << true << 1800 << "confirmed" << true;
        QTest::newRow("created, 30 min ahead") << true << 1800 << "created" << true;
        QTest::newRow("in preparation, 30 min ahead") << true << 1800 << "finishingPreparation" << false;
        QTest::newRow("ready, 30 min ahead") << true << 1800 << "readyPickup" << false;
        QTest::newRow("cancelled, 30 min ahead") << true << 1800 << "cancelled" << false;
        // This row and the next fix the boundary: one second ahead still waits, while a
        // preparation time equal to now does not.
        QTest::newRow("one second ahead") << true << 1 << "confirmed" << true;
        QTest::newRow("exactly now") << true << 0 << "confirmed" << false;
        QTest::newRow("passed") << true << -60 << "confirmed" << false;
        QTest::newRow("no preparation time") << true << INT_MIN << "confirmed" << false;
        QTest::newRow("not scheduled") << false << 1800 << "confirmed" << false;
    }
    void aguardandoPreparo()
    {
        QFETCH(bool, scheduled);
        QFETCH(int, prepareInSecs);
        QFETCH(QString, status);
        QFETCH(bool, waiting);

        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
        // Pinned before the order is checked, so the call without an argument can be held to the
        // exact second. With a running clock the "one second ahead" row could turn over during the
        // test.
        AppClock::pin(now);
        Order order = workflowOrder(ProviderEnum::storefront, workflowStatusList(status).first(), false);
        order.isScheduled = scheduled;
        // INT_MIN is a marker and must not reach addSecs, which would give a date far in the past
        // instead of an order with no preparation time.
        if (prepareInSecs != INT_MIN)
            order.prepareAt = now.addSecs(prepareInSecs);
        QCOMPARE(order.aguardandoPreparo(), waiting);
        QCOMPARE(order.aguardandoPreparo(now), waiting);
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestOrdersWorkflow)
#include "test_orders_workflow.moc"
