/*
 * Puts a DeliveryMuchCompanyItem into a real AppWindow, has it talk to a fake HTTP server, and
 * compares what the card shows, what its company record holds and what was sent. The window and
 * the server live for the whole run, so init() clears the server and the notices before a case,
 * and card() then puts a fresh card on screen. Times and the open state travel as PATCH requests,
 * and the record is expected to change only after a successful answer.
 */
#include "test_registry.h"
#include "core/timing.h"
#include "models/deliverymuch/delivery_much_company.h"
#include "run_task.h"
#include "stores_fixtures.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/providers/delivery_much_company_item.h"
#include "views/components/spinner.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace StoresFixtures;

namespace {
// The defaults give an open store with no picture. The text "null" stands for a missing image or
// cnpj here, and the picture and cnpj cases rely on the card treating it that way. The uuid has to
// agree with the list handed to dmConnection() in card() and with the request paths the cases
// register.
DeliveryMuchCompany itemStore(bool online = true, const QString &image = QStringLiteral("null"),
                              const QString &cnpj = QStringLiteral("12.345.678/0001-90"))
{
    DeliveryMuchCompany c;
    c.uuid = QStringLiteral("loja-a");
    c.name = QStringLiteral("Cantina da Marta - Centro");
    c.isOnline = online;
    // 30 and 15 are the values the refusal cases compare with afterwards to show that the record
    // was not touched.
    c.deliveryTime = 30;
    c.pickupTime = 15;
    c.cnpj = cnpj;
    c.image = image;
    return c;
}
} // namespace

// One store card: the "Aberto" switch, the two time fields and "Salvar", and the store's picture.
class TestStoresCompanyItem : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    // Declared after the server, so it is destroyed first: the window and its cards are gone
    // before the server they talk to.
    std::unique_ptr<AppWindow> m_window;

    // Replaces whatever is on screen with a new card and returns it for the running case only. The
    // last constructor argument is false for a working card; placeholderDoesNothing passes true.
    DeliveryMuchCompanyItem *card(DeliveryMuchCompany company = itemStore())
    {
        auto *item = new DeliveryMuchCompanyItem(dmConnection(Json::array({"loja-a"})), std::move(company), false);
        m_window->navigator->replaceAll(item);
        return item;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        AppWindow::prepareOffline();
        pointAt(m_server);
        m_window = std::make_unique<AppWindow>();
        signIn();
        // Notices live their real 6 s here, so a case can read the one it caused.
        Timing::setScale(1);
    }
    void init()
    {
        m_server.reset();
        // No notice of an earlier case is still on screen.
        for (auto *toast : m_window->root->findChildren<ToastCard *>())
            emit toast->closeRequested();
        // Closing a notice may take a few turns of the event loop, so wait for the last one to go.
        // openSwitch compares the full list of titles, and a leftover would fail it.
        QTRY_VERIFY(m_window->root->findChildren<ToastCard *>().isEmpty());
    }

    void invalidTimesBlockSalvar_data()
    {
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<bool>("deliveryRefused");
        QTest::addColumn<bool>("pickupRefused");
        QTest::newRow("zero") << "0" << "15" << true << false;
        QTest::newRow("letter") << "a" << "15" << true << false;
        QTest::newRow("empty") << "" << "15" << true << false;
        QTest::newRow("pickup zero") << "30" << "0" << false << true;
        // "00" is refused like "0", so the rule is about the number and not about the exact text.
        QTest::newRow("both") << "x" << "00" << true << true;
    }
    void invalidTimesBlockSalvar()
    {
        QFETCH(QString, delivery);
        QFETCH(QString, pickup);
        QFETCH(bool, deliveryRefused);
        QFETCH(bool, pickupRefused);
        auto *item = card();
        // setText() puts in text that typing would not let through, such as "a" (see
        // timeFieldsTakeDigitsOnly), so the check behind Salvar is tried on its own.
        item->deliveryField()->setText(delivery);
        item->pickupField()->setText(pickup);
        item->saveButton()->click();
        // Nothing is expected to happen, so there is no state to wait for. The pause gives a
        // request sent by mistake time to reach the server before the list is checked.
        QTest::qWait(30);
        const QString message = QStringLiteral("Informe um tempo válido em minutos");
        // The fields are judged separately: in the row "zero" the delivery field carries the
        // message while the pickup field's error stays empty.
        QCOMPARE(item->deliveryField()->errorText(), deliveryRefused ? message : QString());
        QCOMPARE(item->pickupField()->errorText(), pickupRefused ? message : QString());
        QVERIFY(m_server.requests().isEmpty());
        QCOMPARE(item->company().deliveryTime, 30);
    }

    void timeFieldsTakeDigitsOnly()
    {
        auto *item = card();
        QLineEdit *edit = item->deliveryField()->lineEdit();
        edit->clear();
        // Real key presses go through the line edit's input filter: of "4", "a", "5" and a blank,
        // only the digits stay, giving "45".
        QTest::keyClicks(edit, QStringLiteral("4a5 "));
        QCOMPARE(item->deliveryField()->text(), QStringLiteral("45"));
    }

    void savedTimesReachTheStore()
    {
        auto *item = card();
        // The answer must not come back at once, because the checks below look at the card while
        // isSaving() is still true.
        m_server.on("PATCH", "/dm/companies/loja-a", {204, {}, "application/json", false, -1, 150});
        item->deliveryField()->setText(QStringLiteral("40"));
        item->pickupField()->setText(QStringLiteral("12"));
        item->saveButton()->click();
        // While it is out: a spinner in the button and in place of the switch.
        QTRY_VERIFY(item->isSaving());
        QVERIFY(item->saveButton()->findChild<Spinner *>());
        QVERIFY(!item->onlineSwitch()->isVisible());
        QTRY_VERIFY(!item->isSaving());
        QVERIFY(!item->saveButton()->findChild<Spinner *>());
        QVERIFY(item->onlineSwitch()->isVisible());

        QCOMPARE(m_server.requests().size(), 1);
        const auto &r = m_server.requests().first();
        QCOMPARE(r.method, QByteArray("PATCH"));
        QCOMPARE(r.header("authorization"), QByteArray("Bearer dm-token"));
        const Json body = Json::parse(r.body.toStdString());
        // Comparing whole objects also refuses an extra key in the body. The order of the keys
        // does not matter.
        QVERIFY(body == (Json{{"pickup_time", 12}, {"delivery_time", 40}}));
        // Needed besides the comparison above, since a JSON 12.0 compares equal to 12 but is not
        // an integer.
        QVERIFY(body["pickup_time"].is_number_integer());
        QCOMPARE(item->company().deliveryTime, 40);
        QCOMPARE(item->company().pickupTime, 12);
        QTRY_VERIFY(toastTitles(m_window->root.get()).contains(QStringLiteral("Loja alterada com sucesso!")));
    }

    void refusedTimesLeaveTheRecord()
    {
        auto *item = card();
        m_server.onJson("PATCH", "/dm/companies/loja-a", 422, R"({"message":"Tempo inválido"})");
        item->deliveryField()->setText(QStringLiteral("40"));
        // Running the task to its end gives its result directly, so isSaving() can be checked
        // without waiting. The field still says 40 while the record keeps 30, and the notice is
        // the card's own text, not the server's message.
        QVERIFY(!TestTasks::run(item->saveTimes()));
        QCOMPARE(item->company().deliveryTime, 30);
        QVERIFY(!item->isSaving());
        QTRY_VERIFY(toastTitles(m_window->root.get()).contains(QStringLiteral("Falha ao tentar alterar a loja, tente novamente")));
    }

    void openSwitch_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        // The path names the state asked for, the opposite of the current one: an open store is
        // sent to /offline, a closed one to /online.
        QTest::newRow("close an open store") << true << 204 << "/dm/companies/loja-a/offline";
        QTest::newRow("open a closed store") << false << 204 << "/dm/companies/loja-a/online";
        QTest::newRow("refused") << true << 500 << "/dm/companies/loja-a/offline";
    }
    void openSwitch()
    {
        QFETCH(bool, online);
        QFETCH(int, status);
        QFETCH(QString, path);
        auto *item = card(itemStore(online));
        const QString expected = status == 204 ? QStringLiteral("Loja alterada com sucesso!")
                                               : QStringLiteral("Falha ao tentar alterar a loja, tente novamente");
        m_server.on("PATCH", path, {status, status == 204 ? QByteArray() : QByteArray(R"({"message":"erro"})")});
        QCOMPARE(item->onlineSwitch()->isChecked(), online);
        // The click lands 10 pixels from the left edge, where mouseClick() would otherwise take
        // the centre of the widget.
        QTest::mouseClick(item->onlineSwitch(), Qt::LeftButton, {}, QPoint(10, item->onlineSwitch()->height() / 2));
        // Wait for the request first. Right after the click isSaving() could still be false, and
        // waiting only for that would prove nothing.
        QTRY_COMPARE(m_server.requests().size(), 1);
        QTRY_VERIFY(!item->isSaving());
        const auto &r = m_server.requests().first();
        QCOMPARE(r.method, QByteArray("PATCH"));
        QCOMPARE(r.path, path);
        QVERIFY(r.body.isEmpty());
        const bool ok = status == 204;
        // For an open store, 204 turns the record to false, while 500 leaves it true.
        QCOMPARE(item->company().isOnline, ok ? !online : online);
        // The switch shows what the store is, not what was asked.
        QCOMPARE(item->onlineSwitch()->isChecked(), item->company().isOnline);
        // The whole list is compared, so a second notice fails the case as much as a wrong one.
        QTRY_COMPARE(toastTitles(m_window->root.get()), QStringList{expected});
    }

    void picture_data()
    {
        QTest::addColumn<QString>("image"); // a path on the fake server, or as Delivery Much sends it
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("state");
        QTest::newRow("loads") << "/img/centro.png" << 200 << "image";
        QTest::newRow("fails: the Delivery Much mark") << "/img/sumiu.png" << 404 << "mark";
        // A 200 with an image content type is not enough: the body is plain text that cannot be
        // decoded, so the card falls back to the mark.
        QTest::newRow("not a picture") << "/img/texto.png" << 200 << "mark";
        QTest::newRow("no picture") << "null" << 0 << "mark";
        QTest::newRow("not an address to fetch") << "file:///etc/passwd" << 0 << "mark";
    }
    void picture()
    {
        QFETCH(QString, image);
        QFETCH(int, status);
        QFETCH(QString, state);
        QString address = image;
        // Only values starting with "/" are served by the fake server and turned into full
        // addresses. "null" and the file: address reach the card unchanged.
        if (image.startsWith(QLatin1Char('/'))) {
            address = m_server.url(image);
            // The 404 row gets a valid PNG as its body too, so the status alone has to lead to the
            // mark.
            const QByteArray body = image.contains(QLatin1String("texto")) ? QByteArray("isto não é imagem") : pngBytes(Qt::darkGreen);
            m_server.on("GET", image, {status, body, "image/png"});
        }
        auto *item = card(itemStore(true, address));
        auto *picture = item->findChild<QWidget *>(QStringLiteral("storePicture"));
        QVERIFY(picture);
        QTRY_COMPARE(picture->property("pictureState").toString(), state);
        QCOMPARE(picture->size(), QSize(50, 50));
        QCOMPARE(m_server.requests().size(), image.startsWith(QLatin1Char('/')) ? 1 : 0);
    }

    void cnpjOnlyWhenPresent_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("shown");
        QTest::newRow("present") << "12.345.678/0001-90" << true;
        QTest::newRow("absent") << "null" << false;
        QTest::newRow("empty") << "" << false;
    }
    void cnpjOnlyWhenPresent()
    {
        QFETCH(QString, cnpj);
        QFETCH(bool, shown);
        auto *item = card(itemStore(true, QStringLiteral("null"), cnpj));
        auto *label = item->findChild<QLabel *>(QStringLiteral("companyCnpj"));
        // Without a number the label must not exist at all; a hidden or empty one would still be
        // found by its object name.
        QCOMPARE(label != nullptr, shown);
        if (label)
            QCOMPARE(label->text(), cnpj);
    }

    void placeholderDoesNothing()
    {
        auto *item = new DeliveryMuchCompanyItem(dmConnection(Json::array()), itemStore(), true);
        m_window->navigator->replaceAll(item);
        QVERIFY(!item->saveButton()->isEnabled());
        QVERIFY(!item->onlineSwitch()->isEnabled());
        // The controls are disabled, so the methods are called directly to show that they hold
        // back by themselves and not just because nobody can click.
        QVERIFY(!TestTasks::run(item->saveTimes()));
        TestTasks::run(item->changeStatus(false));
        QTest::qWait(20);
        QVERIFY(m_server.requests().isEmpty());
    }
};

// Q_OBJECT is used in a .cpp here, so the generated .moc has to be included after the class.
RIDODOR_TEST_MAIN(TestStoresCompanyItem)
#include "test_stores_company_item.moc"
