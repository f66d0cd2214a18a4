// The coupon dialog opened from the list: what each kind of discount sends, what the fields let
// through, what they refuse before anything is sent, and a refusal from the backend.
#include "test_registry.h"
#include "app_window.h"
#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/timing.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "store_coupons_fixtures.h"
#include "test_env.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/store_settings/coupon_form.h"
#include "views/components/store_settings/coupon_row.h"
#include "views/components/store_settings/coupons_section.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>

using namespace StoreCouponsFixtures;

namespace {
using CouponFill = std::function<void(CouponForm *)>;

// Finds the wire name among the select's options and moves the combo box to the same index, so
// both must keep one order. A name that is not listed gives -1, which leaves a QComboBox with
// nothing chosen.
void couponType(CouponForm *form, const char *type)
{
    const int index = form->typeField()->options().indexOf(QVariant(QString::fromLatin1(type)));
    form->typeField()->comboBox()->setCurrentIndex(index);
}

// Typed key by key; QTest only knows ASCII keys, so other letters go as text of an unknown key.
void couponTypeInto(CustomTextField *field, const QString &text)
{
    // The field takes focus before the first key, as it would for a person typing; keys then add
    // to what the field already holds.
    field->lineEdit()->setFocus();
    for (const QChar ch : text) {
        // In "verão" the letters v, e, r and o go as plain key clicks, while ã has code 227 and
        // takes the other branch, carrying its text in the event.
        if (ch.unicode() < 128)
            QTest::keyClick(field->lineEdit(), ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
} // namespace

// A test data column travels in a QVariant, so the function type has to be declared to the
// meta-type system before the class uses it. The macro must stand at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(CouponFill)

class TestStoreCouponsForm : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;
    CouponsSection *m_section = nullptr;

    // Opens the dialog and returns its form: a click on the given row edits that coupon, and
    // without a row the create button starts a new one. The result is null when a wait of 3
    // seconds runs out, so callers check it before use.
    CouponForm *openForm(CouponRow *row = nullptr)
    {
        // A closed dialog's form goes a moment later: never mistake it for the new one.
        QWidget *window = m_window->root.get();
        // The dialog can be gone from topDialog() while its form is still a child of the window. A
        // test that opens two dialogs in a row would otherwise get the old form back at once from
        // the second wait.
        if (!QTest::qWaitFor([window] { return window->findChild<CouponForm *>() == nullptr; }, 3000))
            return nullptr;
        // The point is given because mouseClick aims at the centre of the widget by default; this
        // one is near the row's top left corner.
        if (row)
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        else
            m_section->createButton()->click();
        QWidget *root = m_window->root.get();
        if (!QTest::qWaitFor([root] { return root->findChild<CouponForm *>() != nullptr; }, 3000))
            return nullptr;
        return root->findChild<CouponForm *>();
    }

    // Looks through the whole record while the event loop keeps turning, for up to 5 seconds. An
    // earlier call with the same method and path would satisfy it at once, which is why init()
    // ends by emptying the record.
    bool waitForCall(const QByteArray &method, const QString &path)
    {
        return QTest::qWaitFor([&] {
            for (const auto &r : m_server.requests())
                if (r.method == method && r.path == path)
                    return true;
            return false;
        }, 5000);
    }

    // Matches on the method alone, newest first, so callers wait for the exact path beforehand.
    // With no match it returns an empty request.
    FakeHttpServer::Request lastCall(const QByteArray &method)
    {
        // The index is signed: with an empty record it starts at -1 and the loop does not run.
        for (qsizetype i = m_server.requests().size() - 1; i >= 0; --i)
            if (m_server.requests().at(i).method == method)
                return m_server.requests().at(i);
        return {};
    }

private slots:
    // The server starts first because the address handed to the application comes from it, and the
    // variable has to be in place before init() makes the first request.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }

    // The coupons are fetched before the section is built, so its three rows can be checked
    // straight away. The last step drops the GET made here, and calls() then lists just what the
    // test itself caused.
    void init()
    {
        Timing::setScale(1.0);
        m_server.reset();
        m_server.onJson("GET", "/api/catalog/coupons", 200, kCoupons);
        m_window = std::make_unique<AppWindow>(QSize(1100, 800));
        TestTasks::run(CatalogController::instance()->doGetCoupons());
        m_section = new CouponsSection();
        m_window->navigator->push(m_section);
        // A widget gets keyboard focus only in an active window, and the typing helper asks for
        // focus.
        QVERIFY(m_window->activate());
        QCOMPARE(m_section->rows().size(), 3);
        m_server.clear();
    }

    // The window goes first, so its widgets no longer exist when the controllers behind them are
    // reset. The overlay and the controllers are shared between tests and would carry their state
    // over.
    void cleanup()
    {
        m_window.reset();
        LoadingOverlay::hide();
        ControllersManager::resetAll();
    }

    // Each kind of discount sends its own members and none of the others, in the wire's order.
    void savedBody_data()
    {
        QTest::addColumn<CouponFill>("fill");
        // Members that do not belong to the chosen kind are still expected in the body, as null.
        // The whole text is compared, so a missing member fails just as a wrong value does.
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("fixed, every field") << CouponFill([](CouponForm *f) {
            couponTypeInto(f->codeField(), QStringLiteral("PRIMEIRA10"));
            // Digits typed into a money field fill up from the cents: 1500 is R$ 15,00 and is sent
            // as value_cents 1500.
            couponTypeInto(f->valueField(), QStringLiteral("1500"));
            couponTypeInto(f->minOrderField(), QStringLiteral("6000"));
            // Dates are entered day first and sent year first: 01/12/2026 becomes 2026-12-01. If
            // day and month were swapped, the result would still be a real date, 12 January, and
            // the comparison would catch it.
            f->startField()->setText(QStringLiteral("01/12/2026"));
            f->endField()->setText(QStringLiteral("31/12/2026"));
            couponTypeInto(f->limitField(), QStringLiteral("100"));
            // A new coupon starts with one use per customer on and first order off, as the other
            // rows show, so one click on each sends false and true.
            f->oncePerCustomerSwitch()->click();
            f->firstOrderSwitch()->click();
        }) << QByteArray(R"({"code":"PRIMEIRA10","type":"fixed","value_cents":1500,"percent":null,"max_discount_cents":null,)"
                         R"("min_order_cents":6000,"starts_at":"2026-12-01","ends_at":"2026-12-31","max_uses":100,)"
                         R"("once_per_customer":false,"first_order_only":true,"active":true})");
        // The value typed before the switch stays in its hidden field and is not sent.
        QTest::newRow("fixed switched to percent") << CouponFill([](CouponForm *f) {
            couponTypeInto(f->codeField(), QStringLiteral("DEZ"));
            couponTypeInto(f->valueField(), QStringLiteral("1500"));
            couponType(f, "percent");
            // isVisibleTo() asks whether the field would show along with the form, so the answer
            // does not depend on the dialog being on screen yet.
            QVERIFY(!f->valueField()->isVisibleTo(f));
            QVERIFY(f->percentField()->isVisibleTo(f) && f->maxDiscountField()->isVisibleTo(f));
            couponTypeInto(f->percentField(), QStringLiteral("10%"));
            couponTypeInto(f->maxDiscountField(), QStringLiteral("2000"));
            f->activeSwitch()->click();
        }) << QByteArray(R"({"code":"DEZ","type":"percent","value_cents":null,"percent":10,"max_discount_cents":2000,)"
                         R"("min_order_cents":null,"starts_at":null,"ends_at":null,"max_uses":null,)"
                         R"("once_per_customer":true,"first_order_only":false,"active":false})");
        QTest::newRow("free delivery") << CouponFill([](CouponForm *f) {
            couponTypeInto(f->codeField(), QStringLiteral("FRETE"));
            // Goes through percent on the way, so the 20 typed for a kind that was then left has
            // to come out as null.
            couponType(f, "percent");
            couponTypeInto(f->percentField(), QStringLiteral("20"));
            couponType(f, "free_delivery");
            QVERIFY(!f->valueField()->isVisibleTo(f));
            QVERIFY(!f->percentField()->isVisibleTo(f));
            // The minimum order is not tied to the kind of discount: it goes with a fixed coupon
            // above and with free delivery here.
            couponTypeInto(f->minOrderField(), QStringLiteral("5000"));
        }) << QByteArray(R"({"code":"FRETE","type":"free_delivery","value_cents":null,"percent":null,)"
                         R"("max_discount_cents":null,"min_order_cents":5000,"starts_at":null,"ends_at":null,)"
                         R"("max_uses":null,"once_per_customer":true,"first_order_only":false,"active":true})");
        // Money typed with a thousands separator reads as people mean it.
        QTest::newRow("pasted amount") << CouponFill([](CouponForm *f) {
            couponTypeInto(f->codeField(), QStringLiteral("GRANDE"));
            // Set in one go instead of key by key. The point groups thousands and the comma starts
            // the cents, so 1.234,50 is sent as 123450.
            f->valueField()->setText(QStringLiteral("1.234,50"));
        }) << QByteArray(R"({"code":"GRANDE","type":"fixed","value_cents":123450,"percent":null,"max_discount_cents":null,)"
                         R"("min_order_cents":null,"starts_at":null,"ends_at":null,"max_uses":null,)"
                         R"("once_per_customer":true,"first_order_only":false,"active":true})");
    }
    // Follows a save to its end: the POST and its body, the reload of the list, then the closed
    // dialog.
    void savedBody()
    {
        QFETCH(CouponFill, fill);
        QFETCH(QByteArray, body);
        m_server.onJson("POST", "/api/catalog/coupons", 201, R"({"id":20,"code":"NOVO"})");
        CouponForm *form = openForm();
        QVERIFY(form);
        QCOMPARE(topDialog(m_window->root.get())->accessibleName(), QStringLiteral("Novo cupom"));
        fill(form);
        // A QVERIFY that fails inside the fill returns from the lambda and not from this function.
        // Without this check the test would go on to save a half-filled form.
        if (QTest::currentTestFailed())
            return;
        form->saveButton()->click();
        QVERIFY(waitForCall("POST", QStringLiteral("/api/catalog/coupons")));
        // The expected text is parsed and written out again to get one compact form. ordered_json
        // keeps the members as they were written, so their order is still compared; plain json
        // would sort them.
        QCOMPARE(QByteArray::fromStdString(bodyOf(lastCall("POST"))), QByteArray::fromStdString(nlohmann::ordered_json::parse(body.toStdString()).dump()));
        // Saved: the list comes back and the dialog goes.
        QVERIFY(waitForCall("GET", QStringLiteral("/api/catalog/coupons")));
        // The GET is recorded when it reaches the server, which can be before the dialog has
        // closed, so closing gets a wait of its own.
        QVERIFY(QTest::qWaitFor([&] { return !topDialog(m_window->root.get()); }, 3000));
    }

    // What each field keeps of what is typed into it.
    void typedCharacters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("code: space") << "couponCode" << "PRIMEIRA 10" << "PRIMEIRA10";
        // Accented letters are dropped, not turned into plain ones, while the point, underscore
        // and hyphen stay.
        QTest::newRow("code: accents") << "couponCode" << "verão.de_café-1" << "vero.de_caf-1";
        // 45 letters go in and 40 stay; with the same letter throughout, this row checks the
        // length alone.
        QTest::newRow("code: forty at most") << "couponCode" << QString(45, QLatin1Char('A')) << QString(40, QLatin1Char('A'));
        QTest::newRow("percent: sign") << "couponPercent" << "10%" << "10";
        // The third digit is not taken, so 100 stays at 10 and 99 is the most the field can hold.
        QTest::newRow("percent: two digits") << "couponPercent" << "100" << "10";
        QTest::newRow("percent: letters") << "couponPercent" << "a9b" << "9";
        QTest::newRow("limit: six digits") << "couponLimit" << "12345678" << "123456";
    }
    void typedCharacters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        CouponForm *form = openForm();
        QVERIFY(form);
        // The percent field is hidden for a new coupon, which starts as fixed, and a hidden field
        // cannot take focus.
        couponType(form, "percent");
        auto *input = form->findChild<CustomTextField *>(field);
        QVERIFY(input);
        couponTypeInto(input, typed);
        QCOMPARE(input->text(), kept);
        // Pasted text is filtered the same way.
        input->setText(typed);
        QCOMPARE(input->text(), kept);
    }

    // A field that cannot be read stops the save before anything is sent, with its reason under it.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<CouponFill>("fill");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // Gives a row a valid code, so that the refusal comes from the field under test and not
        // from an empty code.
        const auto code = [](CouponForm *f) { couponTypeInto(f->codeField(), QStringLiteral("OK10")); };
        QTest::newRow("no code") << CouponFill([](CouponForm *f) { couponTypeInto(f->valueField(), QStringLiteral("500")); })
                                 << "couponCode" << "Informe o código";
        // A new coupon starts as fixed, so with nothing but a code the missing value is what stops
        // the save.
        QTest::newRow("no value") << CouponFill(code) << "couponValue" << "Informe o preço";
        QTest::newRow("percent 0") << CouponFill([code](CouponForm *f) {
            code(f);
            couponType(f, "percent");
            couponTypeInto(f->percentField(), QStringLiteral("0"));
            // The cap is filled here and in the next row, so the percent is the one thing left to
            // refuse.
            couponTypeInto(f->maxDiscountField(), QStringLiteral("1000"));
        }) << "couponPercent" << "de 1 a 99";
        QTest::newRow("percent empty") << CouponFill([code](CouponForm *f) {
            code(f);
            couponType(f, "percent");
            couponTypeInto(f->maxDiscountField(), QStringLiteral("1000"));
        }) << "couponPercent" << "de 1 a 99";
        // The cap is required with a percent, and its absence gives the same message as a missing
        // value, since both are money fields.
        QTest::newRow("percent without cap") << CouponFill([code](CouponForm *f) {
            code(f);
            couponType(f, "percent");
            couponTypeInto(f->percentField(), QStringLiteral("15"));
        }) << "couponMaxDiscount" << "Informe o preço";
        // One day too early. The message names the start date but belongs under the end field.
        QTest::newRow("ends before it starts") << CouponFill([code](CouponForm *f) {
            code(f);
            couponTypeInto(f->valueField(), QStringLiteral("500"));
            f->startField()->setText(QStringLiteral("10/12/2026"));
            f->endField()->setText(QStringLiteral("09/12/2026"));
        }) << "couponEnd" << "Não pode ser anterior a 10/12/2026";
        // A date without its year must be refused, not taken for an empty field, which would be
        // sent as null.
        QTest::newRow("half a date") << CouponFill([code](CouponForm *f) {
            code(f);
            couponTypeInto(f->valueField(), QStringLiteral("500"));
            f->startField()->setText(QStringLiteral("10/12"));
        }) << "couponStart" << "⚠ Data inválida";
    }
    void refusedBeforeSending()
    {
        QFETCH(CouponFill, fill);
        QFETCH(QString, field);
        QFETCH(QString, message);
        CouponForm *form = openForm();
        QVERIFY(form);
        fill(form);
        form->saveButton()->click();
        // Nothing announces a request that is not made, so one sent by mistake gets 100 ms to turn
        // up in the record.
        QTest::qWait(100);
        QCOMPARE(calls(m_server), QStringList{});
        // Looked up as FormField because the rows point at text, money and date fields alike.
        auto *input = form->findChild<FormField *>(field);
        QVERIFY(input);
        QCOMPARE(input->errorText(), message);
        QVERIFY(topDialog(m_window->root.get()));
    }

    // The backend refuses (a code in use): its message shows, the dialog stays with what was typed,
    // and a second try goes through.
    void backendRefusalKeepsWhatWasTyped()
    {
        // Two answers for one route are used in turn: the first POST gets the 422 and the second
        // the 201.
        m_server.on("POST", "/api/catalog/coupons", {422, R"({"message":"Já existe um cupom com este código."})"});
        m_server.on("POST", "/api/catalog/coupons", {201, R"({"id":21,"code":"OUTRO"})"});
        CouponForm *form = openForm();
        QVERIFY(form);
        couponTypeInto(form->codeField(), QStringLiteral("MARTA5"));
        couponTypeInto(form->valueField(), QStringLiteral("700"));
        form->saveButton()->click();
        QVERIFY(QTest::qWaitFor([&] {
            return hasToast(m_window->root.get(), ToastCard::Kind::error, QStringLiteral("Já existe um cupom com este código."));
        }, 5000));
        // The toast may come before the save has wound down. After this pause a dialog that closes
        // by mistake would be noticed, and isSaving() must be false again.
        QTest::qWait(50);
        QVERIFY(topDialog(m_window->root.get()));
        QCOMPARE(form->codeField()->text(), QStringLiteral("MARTA5"));
        QCOMPARE(form->valueField()->cents(), qint64(700));
        QVERIFY(!form->isSaving());
        // A single call so far: a refused save does not reload the list.
        QCOMPARE(calls(m_server), QStringList{"POST /api/catalog/coupons"});

        // Typing adds to the text in the field, so without clearing it the old and new codes would
        // run together.
        form->codeField()->lineEdit()->clear();
        couponTypeInto(form->codeField(), QStringLiteral("OUTRO"));
        form->saveButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !topDialog(m_window->root.get()); }, 5000));
        QCOMPARE(calls(m_server), (QStringList{"POST /api/catalog/coupons", "POST /api/catalog/coupons", "GET /api/catalog/coupons"}));
    }

    // Editing starts from the coupon as it is (dates as written, no zone shift) and sends it to
    // its own address.
    void editingStartsFromTheCoupon()
    {
        m_server.onJson("PUT", "/api/catalog/coupons/7", 200, R"({"id":7})");
        // The first row is coupon 7, so the save has to be a PUT to that id.
        CouponForm *form = openForm(m_section->rows().at(0));
        QVERIFY(form);
        QCOMPARE(topDialog(m_window->root.get())->accessibleName(), QStringLiteral("Editar cupom"));
        QCOMPARE(form->codeField()->text(), QStringLiteral("BEMVINDO15"));
        // The select shows the label, Porcentagem, while the body below carries the wire name,
        // percent.
        QCOMPARE(form->typeField()->comboBox()->currentText(), QStringLiteral("Porcentagem"));
        QVERIFY(!form->valueField()->isVisibleTo(form));
        QCOMPARE(form->percentField()->text(), QStringLiteral("15"));
        QCOMPARE(form->maxDiscountField()->cents(), qint64(2000));
        QCOMPARE(form->minOrderField()->cents(), qint64(4000));
        QCOMPARE(form->endField()->text(), QStringLiteral("31/12/2026"));
        QCOMPARE(form->startField()->text(), QString());
        QCOMPARE(form->limitField()->text(), QStringLiteral("100"));
        QVERIFY(form->oncePerCustomerSwitch()->isChecked() && form->firstOrderSwitch()->isChecked());
        QVERIFY(form->usedNote()->isVisibleTo(form));
        QCOMPARE(form->usedNote()->text(), QStringLiteral("Já usado 3 vezes."));

        // Saved without touching a field, so the body has to repeat the coupon: the empty start
        // date goes back as null and the end date keeps its day.
        form->saveButton()->click();
        QVERIFY(waitForCall("PUT", QStringLiteral("/api/catalog/coupons/7")));
        QCOMPARE(QString::fromStdString(bodyOf(lastCall("PUT"))),
                 QStringLiteral(R"({"code":"BEMVINDO15","type":"percent","value_cents":null,"percent":15,)"
                                R"("max_discount_cents":2000,"min_order_cents":4000,"starts_at":null,"ends_at":"2026-12-31",)"
                                R"("max_uses":100,"once_per_customer":true,"first_order_only":true,"active":true})"));
        QVERIFY(QTest::qWaitFor([&] { return !topDialog(m_window->root.get()); }, 5000));
    }

    // The second coupon has one use and is off; the third has no uses and no amount. Together they
    // cover the singular note, the hidden note and a form with neither value nor percent.
    void usedOnceAndNeverUsed()
    {
        CouponForm *form = openForm(m_section->rows().at(1));
        QVERIFY(form);
        QCOMPARE(form->usedNote()->text(), QStringLiteral("Já usado 1 vez."));
        QVERIFY(!form->activeSwitch()->isChecked());
        form->cancelButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !topDialog(m_window->root.get()); }, 3000));
        form = openForm(m_section->rows().at(2));
        QVERIFY(form);
        QVERIFY(!form->usedNote()->isVisibleTo(form));
        QVERIFY(!form->valueField()->isVisibleTo(form) && !form->percentField()->isVisibleTo(form));
    }

    // "Cancelar" sends nothing and leaves the coupon as it was.
    void cancelSendsNothing()
    {
        CouponForm *form = openForm(m_section->rows().at(0));
        QVERIFY(form);
        // The code is changed on purpose: without an edit, the check of the row's label at the end
        // would prove nothing about cancelling.
        couponTypeInto(form->codeField(), QStringLiteral("XYZ"));
        form->cancelButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !topDialog(m_window->root.get()); }, 3000));
        QCOMPARE(calls(m_server), QStringList{});
        QCOMPARE(m_section->rows().at(0)->codeLabel()->text(), QStringLiteral("BEMVINDO15"));
    }

    // A type the backend does not list shows no choice but is kept, with the value field.
    void unlistedTypeIsKept()
    {
        StoreCoupon coupon;
        coupon.id = 30;
        coupon.code = QStringLiteral("LEVE2");
        coupon.type = QStringLiteral("bogo");
        coupon.valueCents = 900;
        coupon.active = true;
        // The form stands alone here, with no window and a save callback that just answers false;
        // payload() is asked directly, so nothing has to be sent.
        CouponForm form([](Json, std::optional<qint64>) -> QCoro::Task<bool> { co_return false; },
                        CatalogController::instance()->couponTypes(), coupon);
        // With no matching option the select has no value to offer, so the type in the payload has
        // to come from the coupon itself.
        QVERIFY(!form.typeField()->value().isValid());
        QVERIFY(form.valueField()->isVisibleTo(&form));
        const auto payload = form.payload();
        QVERIFY(payload);
        QCOMPARE(QString::fromStdString((*payload)["type"].get<std::string>()), QStringLiteral("bogo"));
        QCOMPARE((*payload)["value_cents"].get<qint64>(), qint64(900));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it.
RIDODOR_TEST_MAIN(TestStoreCouponsForm)
#include "test_store_coupons_form.moc"
