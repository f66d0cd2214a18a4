/*
 * Produces the pictures of the coupon and schedule lists and of the dialogs opened from them. Each
 * shot's builder calls scLoad, which resets the controllers, gives a loopback HTTP server its
 * canned JSON and starts both list calls against it; only then is the section built and framed by
 * scPage. Where a shot has a second function, that one gets the finished widget, opens a dialog
 * with a click and fills its fields. The server is a single object shared by all shots, so its
 * bodies and hang flag must be set before a picture's calls start.
 */
#include "gallery_store_coupons.h"

#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialog.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/store_settings/availabilities_section.h"
#include "views/components/store_settings/availability_form.h"
#include "views/components/store_settings/availability_row.h"
#include "views/components/store_settings/coupon_form.h"
#include "views/components/store_settings/coupon_row.h"
#include "views/components/store_settings/coupons_section.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {
const QSize kScWindow(1100, 820);

// The values here have to match the "type" strings in kScCoupons and the argument given to scType,
// which looks its option up by value.
const char *const kScTypes = R"([{"value":"fixed","label":"Valor fixo"},{"value":"percent","label":"Porcentagem"},
  {"value":"free_delivery","label":"Frete grátis"}])";

// The dialog shots open rows by position (0, 1 and 2), so reordering this list changes what they
// show. Between them the entries cover the three types, active and inactive, with and without a
// usage limit, and with and without a report. Money is in cents: min_order_cents 4000 is 40.00.
const char *const kScCoupons = R"([
  {"id":1,"code":"BEMVINDO10","type":"percent","percent":10,"max_discount_cents":1500,"min_order_cents":4000,
   "first_order_only":true,"once_per_customer":true,"uses":38,"max_uses":200,"ends_at":"2026-12-31",
   "active":true,"report":{"usos":38,"desconto_cents":41230,"receita_cents":298760,"novos":31,"voltaram":12}},
  {"id":2,"code":"FRETEGRATIS","type":"free_delivery","min_order_cents":6000,"uses":112,"active":true,
   "report":{"usos":112,"desconto_cents":89600,"receita_cents":1021300,"novos":9,"voltaram":1}},
  {"id":3,"code":"MARTA5","type":"fixed","value_cents":500,"min_order_cents":3000,"max_uses":100,"uses":4,
   "once_per_customer":true,"active":true,"report":{"usos":4,"desconto_cents":2000,"receita_cents":18790,"novos":0,"voltaram":0}},
  {"id":4,"code":"VERAO20","type":"percent","percent":20,"active":false,"ends_at":"2026-03-20"},
  {"id":5,"code":"NOVOCLIENTE","type":"fixed","value_cents":1000,"first_order_only":true,"active":true}])";

// Position matters here too: the remove and filled shots use the first entry, and the season shot
// opens the fourth, the only one with dates and no hours. The used_by counts cover items and
// categories together, items alone, categories alone and neither.
const char *const kScSchedules = R"([
  {"id":1,"name":"Almoço executivo","hours":[
    {"day_of_week":"monday","start_time":"11:00","end_time":"15:00"},
    {"day_of_week":"tuesday","start_time":"11:00","end_time":"15:00"},
    {"day_of_week":"wednesday","start_time":"11:00","end_time":"15:00"},
    {"day_of_week":"thursday","start_time":"11:00","end_time":"15:00"},
    {"day_of_week":"friday","start_time":"11:00","end_time":"15:00"}],"used_by":{"items":6,"categories":1}},
  {"id":2,"name":"Feijoada de quarta","hours":[{"day_of_week":"wednesday","start_time":"11:30","end_time":"15:30"}],
   "used_by":{"items":1,"categories":0}},
  {"id":3,"name":"Café da manhã","hours":[
    {"day_of_week":"saturday","start_time":"07:00","end_time":"10:30"},
    {"day_of_week":"sunday","start_time":"07:00","end_time":"10:30"}],"used_by":{"items":0,"categories":2}},
  {"id":4,"name":"Festival de inverno","start_date":"2026-06-01","end_date":"2026-07-31","hours":[],
   "used_by":{"items":0,"categories":0}}])";

// A backend on loopback for the pictures: the two lists, answered at once; `hang` keeps every
// call waiting, for the loading state.
class ScBackend
{
public:
    // Created on first use and never deleted, so the port stays the same for the whole run and no
    // destructor touches sockets at exit after the application object has gone.
    static ScBackend &shared()
    {
        static ScBackend *backend = new ScBackend();
        return *backend;
    }
    // Call this before starting the requests it should serve: the body is chosen when a request's
    // headers are complete, not when its connection opens.
    void answer(QByteArray coupons, QByteArray schedules, bool hang)
    {
        m_coupons = std::move(coupons);
        m_schedules = std::move(schedules);
        // The flag is read once per request, so turning it off does not answer the sockets already
        // parked in m_hung. The loop below closes those, and std::exchange empties the member
        // first, so nothing set off by abort() sees the old list.
        m_hang = hang;
        // Calls left hanging by a loading picture hold the client's few connections to this host;
        // let them go, or the next picture's calls queue behind them.
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_hung, {}))
            if (socket)
                socket->abort();
    }
    // The port is known only after listen(). The constructor recognises the coupons call by the
    // path /api/catalog/coupons, so changing the /api/ prefix here without changing it there would
    // answer coupons with the schedules body.
    QByteArray url() const { return QStringLiteral("http://127.0.0.1:%1/api/").arg(m_server.serverPort()).toUtf8(); }

private:
    ScBackend()
    {
        // Port 0 lets the system choose a free port, so runs side by side do not collide.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // A request may arrive in several pieces. The buffer collects them across
                // readyRead signals, and the lambda's copy of the pointer keeps it alive as long
                // as the socket's connection exists.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // The blank line marks the end of the headers. Until it arrives the slot just
                    // waits for more data.
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    // A parked socket is neither answered nor closed, so the client's call stays
                    // pending until the next answer() aborts it.
                    if (m_hang) {
                        m_hung << socket;
                        return;
                    }
                    // The leading space ties the match to the start of the path in the request
                    // line. A request for anything else gets the schedules.
                    const QByteArray body = buffer->contains(" /api/catalog/coupons") ? m_coupons : m_schedules;
                    // Content-Length counts bytes, and body.size() gives bytes: "Frete grátis" has
                    // 12 characters but takes 13 bytes in UTF-8.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the pending bytes are written; abort() here could cut the
                    // answer short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QTcpServer m_server;
    QByteArray m_coupons;
    QByteArray m_schedules;
    bool m_hang = false;
    // A socket can be deleted while it is parked. The QPointer then reads null and answer() skips
    // it.
    QList<QPointer<QTcpSocket>> m_hung;
};

// The controller as the page leaves it: both lists loaded (or still loading).
void scLoad(bool withRows, bool hang)
{
    // Has to come before instance() is fetched below, so that the pointer used for the calls is
    // taken after the reset.
    ControllersManager::resetAll();
    // Starting with a QByteArray makes each + join text, which two plain C strings could not do.
    // Without rows the list is [] but the types are still sent, so the empty page also has them.
    const QByteArray coupons = QByteArray("{\"coupons\":") + (withRows ? kScCoupons : "[]") + ",\"available_types\":" + kScTypes + "}";
    const QByteArray schedules = QByteArray("{\"availabilities\":") + (withRows ? kScSchedules : "[]") + "}";
    ScBackend::shared().answer(coupons, schedules, hang);
    // The three variables are changed only while the calls are started, then put back for whatever
    // else runs in this process.
    const QByteArray backend = qgetenv("RIDODOR_BACKEND_URL");
    const QByteArray timeout = qgetenv("RIDODOR_HTTP_TIMEOUT_MS");
    const QByteArray deadline = qgetenv("RIDODOR_HTTP_DEADLINE_MS");
    qputenv("RIDODOR_BACKEND_URL", ScBackend::shared().url());
    // 86400000 ms is 24 hours, so a hanging call stays pending instead of turning into a timeout
    // error while its picture is taken.
    qputenv("RIDODOR_HTTP_TIMEOUT_MS", "86400000");
    qputenv("RIDODOR_HTTP_DEADLINE_MS", "86400000");
    auto controller = CatalogController::instance();
    runDetached(controller->doGetCoupons(), QStringLiteral("galeria"));
    runDetached(controller->doGetAvailabilities(), QStringLiteral("galeria"));
    // Put back before the wait, which works only as long as both calls read the variables while
    // they are being started and not after their first suspension.
    qputenv("RIDODOR_BACKEND_URL", backend);
    qputenv("RIDODOR_HTTP_TIMEOUT_MS", timeout);
    qputenv("RIDODOR_HTTP_DEADLINE_MS", deadline);
    // qWaitFor keeps the event loop running, which the server in this same process needs in order
    // to answer. The result is ignored: after 5 seconds the picture goes ahead with whatever has
    // loaded. A hanging load skips the wait, since it would use up all 5 seconds.
    if (!hang)
        (void)QTest::qWaitFor([controller] { return !controller->loadingCoupons() && !controller->loadingAvailabilities(); }, 5000);
}

// The section as the settings page shows it: in a card about 700 wide, on the page's background.
QWidget *scPage(QWidget *section)
{
    auto *page = new QWidget();
    // The style rules select by object name, so they do not spread to the widgets inside the
    // section. The scroll area's body carries the same name on purpose, to get the same
    // background.
    page->setObjectName(QStringLiteral("scPage"));
    page->setStyleSheet(QStringLiteral("#scPage { background: %1; } #scCard { background: %2; border: 1px solid %3; "
                                       "border-radius: 16px; }")
                            .arg(AppColors::css(AppColors::background()), AppColors::css(AppColors::surface()),
                                 AppColors::css(AppColors::border())));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget();
    body->setObjectName(QStringLiteral("scPage"));
    scroll->setWidget(body);
    auto *column = new QHBoxLayout(body);
    column->setContentsMargins(32, 28, 32, 28);
    auto *card = new QFrame(body);
    card->setObjectName(QStringLiteral("scCard"));
    // The side margins take 64 px, leaving 1036 of the 1100 px window and at most 736 of the 800
    // px one, so the 700 px limit applies in both.
    card->setMaximumWidth(700);
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(24, 20, 24, 24);
    // Makes the section a descendant of the page, which gives it an owner and lets findChild reach
    // it from the root.
    section->setParent(card);
    inside->addWidget(section);
    inside->addStretch(1);
    // Without the top alignment a short card would be stretched to the full height of the
    // viewport.
    column->addWidget(card, 1, Qt::AlignTop);
    column->addStretch(0);
    return page;
}

// The load comes first, so the section is built with the answers already in or, with hang, while
// both calls are still pending.
QWidget *scCoupons(bool withRows, bool hang = false)
{
    scLoad(withRows, hang);
    return scPage(new CouponsSection());
}

QWidget *scSchedules(bool withRows, bool hang = false)
{
    scLoad(withRows, hang);
    return scPage(new AvailabilitiesSection());
}

// The dialog may appear only after events have run, so this polls for up to 2 seconds. It returns
// null if no such form turns up under root, and callers that go on to use the form must check for
// that.
template<typename Form>
Form *scWaitForm(QWidget *root)
{
    (void)QTest::qWaitFor([root] { return root->findChild<Form *>() != nullptr; }, 2000);
    return root->findChild<Form *>();
}

// A negative row opens the dialog for a new coupon; otherwise row is a zero-based position in the
// list. A row past the end clicks nothing, so the wait runs its full 2 seconds and the result is
// normally null.
CouponForm *scOpenCoupon(QWidget *root, int row)
{
    auto *section = root->findChild<CouponsSection *>();
    if (!section)
        return nullptr;
    // The click is aimed near the row's top left corner; without a point QTest would click its
    // centre.
    if (row < 0)
        section->createButton()->click();
    else if (row < section->rows().size())
        QTest::mouseClick(section->rows().at(row), Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    return scWaitForm<CouponForm>(root);
}

// Follows the same row rules as scOpenCoupon. Position 3, used by the season shot, needs all four
// entries of kScSchedules to be listed.
AvailabilityForm *scOpenSchedule(QWidget *root, int row)
{
    auto *section = root->findChild<AvailabilitiesSection *>();
    if (!section)
        return nullptr;
    if (row < 0)
        section->createButton()->click();
    else if (row < section->rows().size())
        QTest::mouseClick(section->rows().at(row), Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    return scWaitForm<AvailabilityForm>(root);
}

// The option list and the combo box share their indexes. A type that is not offered gives -1,
// which clears the selection instead of failing.
void scType(CouponForm *form, const char *type)
{
    form->typeField()->comboBox()->setCurrentIndex(form->typeField()->options().indexOf(QVariant(QString::fromLatin1(type))));
}
} // namespace

// The builders run when a picture is taken, not while this list is put together, so making the
// list starts no server and no calls.
QList<Gallery::Shot> GalleryStoreCoupons::shots()
{
    using Shot = Gallery::Shot;
    QList<Shot> list;
    // The false for rows has no effect on this picture, because a hanging call never receives its
    // body.
    list << Shot{QStringLiteral("store-coupons-loading"), kScWindow, [] { return scCoupons(false, true); }, {}};
    list << Shot{QStringLiteral("store-coupons-empty"), kScWindow, [] { return scCoupons(false); }, {}};
    Shot coupons{QStringLiteral("store-coupons-list"), kScWindow, [] { return scCoupons(true); }, {}};
    coupons.large = true;
    list << coupons;
    list << Shot{QStringLiteral("store-coupons-narrow"), QSize(800, 820), [] { return scCoupons(true); }, {}};
    list << Shot{QStringLiteral("store-schedules-loading"), kScWindow, [] { return scSchedules(false, true); }, {}};
    list << Shot{QStringLiteral("store-schedules-empty"), kScWindow, [] { return scSchedules(false); }, {}};
    Shot schedules{QStringLiteral("store-schedules-list"), kScWindow, [] { return scSchedules(true); }, {}};
    schedules.large = true;
    list << schedules;
    list << Shot{QStringLiteral("store-schedules-remove"), kScWindow, [] { return scSchedules(true); }, [](QWidget *root) {
                     auto *section = root->findChild<AvailabilitiesSection *>();
                     // The rows come with the load's answer.
                     if (section && QTest::qWaitFor([section] { return !section->rows().isEmpty(); }, 2000))
                         section->rows().first()->removeButton()->click();
                 }};

    list << Shot{QStringLiteral("store-coupon-new"), kScWindow, [] { return scCoupons(true); },
                 [](QWidget *root) { scOpenCoupon(root, -1); }};
    list << Shot{QStringLiteral("store-coupon-fixed"), kScWindow, [] { return scCoupons(true); }, [](QWidget *root) {
                     // No type is chosen here, so the picture depends on a new form starting with
                     // the fixed value. Amounts are in cents (1000 is 10.00) and dates are typed
                     // day first.
                     if (CouponForm *f = scOpenCoupon(root, -1)) {
                         f->codeField()->setText(QStringLiteral("PRIMEIRA10"));
                         f->valueField()->setCents(1000);
                         f->minOrderField()->setCents(3000);
                         f->startField()->setText(QStringLiteral("01/12/2026"));
                         f->endField()->setText(QStringLiteral("31/12/2026"));
                         f->limitField()->setText(QStringLiteral("100"));
                         f->firstOrderSwitch()->setChecked(true);
                     }
                 }};
    Shot percent{QStringLiteral("store-coupon-percent"), kScWindow, [] { return scCoupons(true); },
                 [](QWidget *root) { scOpenCoupon(root, 0); }};
    percent.large = true;
    list << percent;
    list << Shot{QStringLiteral("store-coupon-free-delivery"), kScWindow, [] { return scCoupons(true); },
                 [](QWidget *root) { scOpenCoupon(root, 1); }};
    list << Shot{QStringLiteral("store-coupon-errors"), kScWindow, [] { return scCoupons(true); }, [](QWidget *root) {
                     if (CouponForm *f = scOpenCoupon(root, -1)) {
                         // The type is switched before the percentage is typed. Two inputs are
                         // wrong on purpose: 0 percent, and an end on 1 December, nine days before
                         // the start on 10 December. The click on save asks the form to check
                         // them.
                         scType(f, "percent");
                         f->percentField()->setText(QStringLiteral("0"));
                         f->startField()->setText(QStringLiteral("10/12/2026"));
                         f->endField()->setText(QStringLiteral("01/12/2026"));
                         f->saveButton()->click();
                     }
                 }};
    list << Shot{QStringLiteral("store-coupon-short-window"), QSize(1000, 560), [] { return scCoupons(true); },
                 [](QWidget *root) { scOpenCoupon(root, 2); }};

    list << Shot{QStringLiteral("store-schedule-new"), kScWindow, [] { return scSchedules(true); },
                 [](QWidget *root) { scOpenSchedule(root, -1); }};
    Shot filled{QStringLiteral("store-schedule-filled"), kScWindow, [] { return scSchedules(true); },
                [](QWidget *root) { scOpenSchedule(root, 0); }};
    filled.large = true;
    list << filled;
    list << Shot{QStringLiteral("store-schedule-season"), kScWindow, [] { return scSchedules(true); }, [](QWidget *root) {
                     if (AvailabilityForm *f = scOpenSchedule(root, 3)) {
                         // The day is opened before scrolling, because its hours can change the
                         // height of the content and move the end date field.
                         f->hoursEditor()->setDayOpen(QStringLiteral("friday"), true);
                         if (auto *scroll = f->bodyScroll())
                             scroll->ensureWidgetVisible(f->endField());
                     }
                 }};
    // The default window and a common laptop screen, a day switched on in a new schedule.
    for (const auto &[window, size] : {std::pair{"1280x720", QSize(1280, 720)}, std::pair{"1366x768", QSize(1366, 768)}})
        list << Shot{QStringLiteral("store-schedule-new-day-%1").arg(QLatin1String(window)), size, [] { return scSchedules(true); },
                     [](QWidget *root) {
                         if (AvailabilityForm *f = scOpenSchedule(root, -1))
                             f->hoursEditor()->setDayOpen(QStringLiteral("monday"), true);
                     }};
    list << Shot{QStringLiteral("store-schedule-errors"), kScWindow, [] { return scSchedules(true); }, [](QWidget *root) {
                     if (AvailabilityForm *f = scOpenSchedule(root, -1)) {
                         // Opening Monday first gives the form an hours row, so that there is an
                         // hoursStart field to find. "18:3" is an unfinished time, and the click
                         // on save submits it.
                         f->hoursEditor()->setDayOpen(QStringLiteral("monday"), true);
                         if (auto *start = f->findChild<CustomTextField *>(QStringLiteral("hoursStart")))
                             start->lineEdit()->setText(QStringLiteral("18:3"));
                         f->saveButton()->click();
                     }
                 }};
    return list;
}
