/*
 * Runs the store list and the express-delivery card against a separate development server process,
 * so that a change made in the window can be read back from the service. init() resets the
 * server's data and logs in over its API, which gives the cases a current user with the demo
 * providers and token. The cases then work through the dialogs as a user would, and cleanup()
 * closes what they leave open.
 */
#include "test_registry.h"
#include "app_window.h"
#include "devserver_process.h"
#include "helpers/app_dialog.h"
#include "repositories/global_state.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/providers/config_entregas_expressas_dialog.h"
#include "views/components/providers/delivery_much_companies.h"
#include "views/components/providers/delivery_much_company_item.h"
#include "views/components/providers/entregas_expressas_item.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The demo store's Delivery Much stores and its express-delivery link, end to end against
// ridodor-devserver.
class TestStoresDevserver : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    DevServerProcess m_server;
    // Destroyed before the server process, as it is declared after it.
    std::unique_ptr<AppWindow> m_window;

    // Gives the first Delivery Much provider that is active, or null if the account has none,
    // which the caller must check before using it.
    std::shared_ptr<Provider> deliveryMuch() const
    {
        for (const auto &p : currentUser().value()->providers) {
            if (p->provider == ProviderEnum::deliverymuch && p->status == ProviderStatusEnum::active)
                return p;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        AppWindow::prepareOffline();
        // One process plays all three services, told apart by the path prefix. The addresses are
        // set before the window is built, so nothing in it can start with another address.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toString().toUtf8());
        qputenv("RIDODOR_DELIVERYMUCH_URL", m_server.url(QStringLiteral("/deliverymuch/")).toString().toUtf8());
        qputenv("RIDODOR_ENTREGAS_URL", m_server.url(QStringLiteral("/entregas/")).toString().toUtf8());
        m_window = std::make_unique<AppWindow>(QSize(1400, 900));
    }
    void init()
    {
        m_server.reset();
        // The login skips the login page and builds the user straight from the answer, so these
        // cases do not depend on that page.
        const auto login = m_server.json("POST", "/api/login", {{"email", "marta@cantinadamarta.com.br"}, {"password", "ridodor123"}});
        QCOMPARE(login.status, 200);
        auto user = std::make_shared<User>(User::fromJson(login.json["data"]));
        user->authenticated = true;
        currentUser().setValue(user);
    }
    void cleanup()
    {
        // Dialogs can lie on top of each other, so they are closed one at a time from the top
        // until none is left, with a short pause for each to finish closing.
        while (AppDialogs::closeTopmost(m_window->root.get()))
            QTest::qWait(5);
    }

    void storesWithTheirPicturesAndSwitch()
    {
        const auto dm = deliveryMuch();
        QVERIFY(dm);
        DeliveryMuchCompanies::open(*dm, m_window->root.get());
        QTRY_VERIFY(m_window->root->findChild<DeliveryMuchCompanies *>());
        auto *dialog = m_window->root->findChild<DeliveryMuchCompanies *>();
        // The dialog exists before its stores have arrived, so the count is waited for and not
        // read once. Only then is it valid to index items().
        QTRY_COMPARE(dialog->items().size(), 2);
        QCOMPARE(dialog->items()[0]->company().name, QStringLiteral("Cantina da Marta - Centro"));
        QCOMPARE(dialog->items()[1]->company().name, QStringLiteral("Cantina da Marta - Savassi"));
        for (auto *item : dialog->items()) {
            auto *picture = item->findChild<QWidget *>(QStringLiteral("storePicture"));
            QTRY_COMPARE(picture->property("pictureState").toString(), QStringLiteral("image"));
        }

        // Open the Savassi store and change its times, then read them back from Delivery Much.
        auto *savassi = dialog->items()[1];
        QVERIFY(!savassi->onlineSwitch()->isChecked());
        QTest::mouseClick(savassi->onlineSwitch(), Qt::LeftButton, {}, QPoint(10, savassi->onlineSwitch()->height() / 2));
        QTRY_VERIFY(savassi->company().isOnline);
        // The record and the end of the save are two separate waits. The times are saved only once
        // the switch request is over, so the two changes do not overlap.
        QTRY_VERIFY(!savassi->isSaving());
        savassi->deliveryField()->setText(QStringLiteral("35"));
        savassi->pickupField()->setText(QStringLiteral("12"));
        savassi->saveButton()->click();
        QTRY_COMPARE(savassi->company().deliveryTime, 35);
        // This is a request of its own with the provider's token, so the values come from the
        // server's data and not from the card's record.
        const auto stored = m_server.get(QStringLiteral("/deliverymuch/companies/dm-savassi-02"), *dm->token).json;
        QVERIFY(stored["is_online"] == Json(true));
        QVERIFY(stored["delivery_time"] == Json(35));
        QVERIFY(stored["pickup_time"] == Json(12));
    }

    void expressDeliveryTokenCheckAndSave()
    {
        auto *card = new EntregasExpressasItem();
        // The card takes its state from the current user, so it must be created after init() has
        // logged in.
        m_window->navigator->replaceAll(card);
        QCOMPARE(card->statusText(), QStringLiteral("Ativa"));
        card->editButton()->click();
        QTRY_VERIFY(m_window->root->findChild<ConfigEntregasExpressasDialog *>());
        auto *dialog = m_window->root->findChild<ConfigEntregasExpressasDialog *>();
        QCOMPARE(dialog->tokenField()->text(), QStringLiteral("entregas-demo-7f3a9c"));

        // A token the service does not know stays on "Testar".
        dialog->tokenField()->setText(QStringLiteral("entregas-outro-1234"));
        dialog->testButton()->click();
        QTRY_VERIFY(!dialog->isValidating());
        QVERIFY(!dialog->isValid());

        // The empty field unlinks the service at once.
        dialog->tokenField()->setText(QString());
        dialog->saveButton()->click();
        QTRY_VERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());
        // The closed dialog must really be gone, not just closed: the search below looks for the
        // type and could otherwise return the old one.
        QTRY_VERIFY(!m_window->root->findChild<ConfigEntregasExpressasDialog *>());
        QTRY_COMPARE(card->statusText(), QStringLiteral("Inativa"));

        // The demo token passes the check, and saving it links the service again.
        card->editButton()->click();
        QTRY_VERIFY(m_window->root->findChild<ConfigEntregasExpressasDialog *>());
        // The earlier pointer belongs to the deleted dialog, so it has to be fetched again.
        dialog = m_window->root->findChild<ConfigEntregasExpressasDialog *>();
        // The keys are added to what the field holds. It starts empty because the service was
        // unlinked above, and the final comparison with the user's token depends on that.
        QTest::keyClicks(dialog->tokenField()->lineEdit(), QStringLiteral("entregas-demo-7f3a9c"));
        dialog->testButton()->click();
        QTRY_VERIFY(dialog->isValid());
        dialog->saveButton()->click();
        QTRY_VERIFY(AppDialog::openOn(m_window->root.get()).isEmpty());
        QTRY_COMPARE(card->statusText(), QStringLiteral("Ativa"));
        QCOMPARE(currentUser().value()->entregasExpressasToken, QStringLiteral("entregas-demo-7f3a9c"));
    }
};

RIDODOR_TEST_MAIN(TestStoresDevserver)
#include "test_stores_devserver.moc"
