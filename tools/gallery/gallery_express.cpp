/*
 * Builds the pictures of the stores dialog and of the express-delivery card with its token dialog,
 * fed by a small HTTP server on loopback. previewServer() starts that server on first use and puts
 * its address into two environment variables, so it has to be called before a dialog sends its
 * first request. The steps then drive the real widgets as a user would: open, let the event loop
 * run, type, click. The server and its hang flag are shared by the whole run, so a step that
 * counts on a given value of the flag sets it first.
 */
#include "gallery_express.h"

#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "models/user.h"
#include "repositories/global_state.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/providers/config_entregas_expressas_dialog.h"
#include "views/components/providers/delivery_much_companies.h"
#include "views/components/providers/delivery_much_company_item.h"
#include "views/components/providers/entregas_expressas_item.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QVBoxLayout>

namespace {
const QSize kExpressWindow(1280, 800);

// One made-up store, held as pointers to string literals. The uuid is also the end of the request
// path for the store and for its logo, and both are matched by suffix, so no uuid may end with
// another one. The cnpj may be null; the rest is expected to be set.
struct PreviewStore {
    const char *uuid;
    const char *name;
    bool online;
    int delivery;
    int pickup;
    const char *cnpj;
    const char *initials;
    QColor colour;
};

const QList<PreviewStore> &previewStores()
{
    static const QList<PreviewStore> stores{
        {"dm-centro", "Cantina da Marta - Centro", true, 45, 20, "12.345.678/0001-90", "CM", QColor(0xC4, 0x44, 0x1F)},
        {"dm-savassi", "Cantina da Marta - Savassi", false, 50, 25, "12.345.678/0002-71", "CS", QColor(0x1E, 0x6F, 0xD9)},
        {"dm-pampulha", "Cantina da Marta - Pampulha (Quiosque da Lagoa)", true, 35, 15, nullptr, "CP", QColor(0x17, 0xA3, 0x4A)},
    };
    return stores;
}

// A store's logo as a restaurant would upload it: its initials on its colour.
QByteArray storeLogo(const PreviewStore &store)
{
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(store.colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::white);
    QFont font = AppStyles::font(64, QFont::Bold);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, QString::fromLatin1(store.initials));
    // Painting has to end before the image is saved, so that the painter has let go of it.
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore holds the whole PNG once save()
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Plays Delivery Much and Entregas Expressas on loopback, so the dialogs load as they would.
class ExpressPreviewServer : public QObject
{
public:
    ExpressPreviewServer()
    {
        // Port 0 lets the system pick a free port, so url() is only meaningful after this call.
        m_server.listen(QHostAddress::LocalHost, 0);
        // One signal can stand for several waiting connections, hence the loop. The socket itself
        // is the context of its readyRead handler, so the handler goes away with it.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // With port 50000 and the prefix "/dm/", the result ends in ":50000/dm/".
    QString url(const QString &prefix) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(prefix); }
    // Store changes and token checks that never answer: the spinners stay for the picture.
    bool hang = false;

private:
    // Collects bytes until the blank line that closes the request head, so a head arriving in two
    // pieces is answered when the second one comes. Only the request line and headers are looked
    // at. The "answered" property keeps a body that arrives later from causing a second reply on
    // the same socket.
    void answer(QTcpSocket *socket)
    {
        m_heads[socket] += socket->readAll();
        if (!m_heads[socket].contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        const QByteArray head = m_heads.take(socket);
        // "GET /dm/companies/dm-centro HTTP/1.1" splits into three parts. value() gives an empty
        // array for a part that is absent, so a malformed line falls through to the later
        // branches.
        const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray method = line.value(0);
        const QByteArray path = line.value(1);
        QByteArray body;
        QByteArray type = "application/json";
        int status = 200;
        if (method == "GET" && path.startsWith("/dm/companies/")) {
            // Stays 404 unless one of the uuids matches the end of the path.
            status = 404;
            for (const PreviewStore &s : previewStores()) {
                if (path.endsWith(s.uuid)) {
                    // The image address leads back to this server, so loading the logo makes a
                    // second request that lands in the /img/ branch.
                    Json json{{"uuid", s.uuid}, {"name", s.name}, {"is_online", s.online}, {"delivery_time", s.delivery},
                              {"pickup_time", s.pickup}, {"image", url(QStringLiteral("/img/") + QLatin1String(s.uuid)).toStdString()}};
                    // A missing cnpj is sent as JSON null and not left out; the third store covers
                    // that case.
                    json["cnpj"] = s.cnpj ? Json(s.cnpj) : Json();
                    body = QByteArray::fromStdString(json.dump());
                    status = 200;
                }
            }
        } else if (path.startsWith("/img/")) {
            type = "image/png";
            for (const PreviewStore &s : previewStores()) {
                if (path.endsWith(s.uuid))
                    body = storeLogo(s);
            }
        } else if (hang) {
            // Stands after the branches for stores and logos, so those still load while hang is
            // set. Any other request gets no bytes and its connection stays open, which leaves the
            // dialog waiting.
            return;
        } else if (path.startsWith("/entregas/")) {
            // The accepted token is the same one cardPage(true) stores in the user; any other gets
            // 401. The three places that spell it must change together.
            status = head.contains("Bearer entregas-demo-7f3a9c") ? 200 : 401;
            body = "{}";
        } else {
            status = 204;
        }
        // The length is taken from the finished body, and each connection serves one reply.
        // disconnectFromHost() lets pending data go out before it closes, so the body is not cut
        // short.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type + "\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Request heads still being collected, by socket; an entry is taken out once its head is
    // complete.
    QHash<QTcpSocket *, QByteArray> m_heads;
};

ExpressPreviewServer &previewServer()
{
    // The lambda runs once, on the first call, so the port and the two variables stay the same for
    // the rest of the run. The object is kept until the process ends.
    static auto *server = [] {
        auto *s = new ExpressPreviewServer();
        qputenv("RIDODOR_DELIVERYMUCH_URL", s->url(QStringLiteral("/dm/")).toUtf8());
        qputenv("RIDODOR_ENTREGAS_URL", s->url(QStringLiteral("/entregas/")).toUtf8());
        return s;
    }();
    return *server;
}

Provider previewConnection(bool withStores)
{
    Provider p;
    p.id = 12;
    p.provider = ProviderEnum::deliverymuch;
    p.status = ProviderStatusEnum::active;
    p.token = QStringLiteral("dm-demo");
    // Assigns authData as a whole, so the companies have to be added after it or they would be
    // overwritten.
    p.authData = Json{{"username", "cantina.marta"}};
    if (withStores) {
        Json ids = Json::array();
        for (const PreviewStore &s : previewStores())
            ids.push_back(s.uuid);
        p.authData["companies"] = ids;
    }
    return p;
}

// An empty optional is a user with no token. The active flag is separate from it, and cardPage()
// sets both to agree.
void previewUser(std::optional<QString> token, bool active)
{
    auto user = std::make_shared<User>();
    user->id = 1;
    user->name = QStringLiteral("Marta");
    user->email = QStringLiteral("marta@cantinadamarta.com.br");
    user->apiToken = QStringLiteral("gallery");
    user->authenticated = true;
    user->entregasExpressasToken = std::move(token);
    user->entregasExpressasActive = active;
    currentUser().setValue(user);
}

QWidget *connectionsBehind()
{
    auto *page = new QWidget();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    auto *title = new QLabel(QStringLiteral("Conexões"), page);
    AppStyles::title().applyTo(title);
    column->addWidget(title);
    column->addStretch(1);
    return page;
}

// The express-delivery card as the first cell of the grid (250 points and up).
QWidget *cardPage(bool active)
{
    // The user is replaced before the card is built, so the card starts from this token and flag
    // and not from those of an earlier shot.
    previewUser(active ? std::optional<QString>(QStringLiteral("entregas-demo-7f3a9c")) : std::nullopt, active);
    auto *page = new QWidget();
    // The name lets the style sheet address this one widget; a bare background rule would also
    // reach the widgets inside it.
    page->setObjectName(QStringLiteral("expressCardPage"));
    page->setStyleSheet(QStringLiteral("#expressCardPage { background: %1; }").arg(AppColors::css(AppColors::background())));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(24, 24, 24, 24);
    auto *card = new EntregasExpressasItem(page);
    card->setFixedWidth(280);
    row->addWidget(card, 0, Qt::AlignTop | Qt::AlignLeft);
    row->addStretch(1);
    return page;
}

// Touching previewServer() first guarantees that the addresses are set before the dialog opens,
// and clears a hang left by an earlier shot. With stores, 400 ms give the loopback replies and
// logos time to arrive; without them, 60 ms only let the dialog appear.
void openStores(QWidget *root, bool withStores)
{
    previewServer().hang = false;
    DeliveryMuchCompanies::open(previewConnection(withStores), root);
    QTest::qWait(withStores ? 400 : 60);
}

// Gives null when there is no dialog or it has no items yet, so callers have to check the result.
DeliveryMuchCompanyItem *firstStore(QWidget *root)
{
    auto *dialog = root->findChild<DeliveryMuchCompanies *>();
    return dialog && !dialog->items().isEmpty() ? dialog->items().first() : nullptr;
}

ConfigEntregasExpressasDialog *openExpress(QWidget *root)
{
    // The widget is passed as a parameter and not captured: a coroutine copies its parameters into
    // its frame, whereas captures would die with the temporary lambda at the end of this
    // statement.
    runDetached([](QWidget *context) -> QCoro::Task<> { co_await ConfigEntregasExpressasDialog::open(context); }(root),
                QStringLiteral("galeria"));
    // Lets the dialog come up before it is looked for; the result is null if it has not.
    QTest::qWait(40);
    return root->findChild<ConfigEntregasExpressasDialog *>();
}

void reveal(ConfigEntregasExpressasDialog *dialog)
{
    if (auto *eye = dialog->findChild<QAbstractButton *>(QStringLiteral("entregasTokenVisibility")))
        eye->click();
}
} // namespace

QList<Gallery::Shot> GalleryExpress::shots()
{
    QList<Gallery::Shot> list;
    using Shot = Gallery::Shot;
    list << Shot{QStringLiteral("stores-loading"), kExpressWindow, connectionsBehind, [](QWidget *root) { openStores(root, false); }};
    list << Shot{QStringLiteral("stores"), kExpressWindow, connectionsBehind, [](QWidget *root) { openStores(root, true); }};
    list << Shot{QStringLiteral("stores-wide"), QSize(1700, 950), connectionsBehind, [](QWidget *root) { openStores(root, true); }};
    // openStores() has already waited, so the first store's fields exist by the time the step
    // types a 0 and clicks save.
    list << Shot{QStringLiteral("stores-time-refused"), kExpressWindow, connectionsBehind, [](QWidget *root) {
                     openStores(root, true);
                     if (auto *store = firstStore(root)) {
                         store->deliveryField()->setText(QStringLiteral("0"));
                         store->saveButton()->click();
                     }
                 }};
    list << Shot{QStringLiteral("stores-saving"), kExpressWindow, connectionsBehind, [](QWidget *root) {
                     openStores(root, true);
                     // Has to follow openStores(), which sets the flag to false; set earlier, it
                     // would be lost and the save would be answered.
                     previewServer().hang = true;
                     if (auto *store = firstStore(root))
                         store->saveButton()->click();
                 }};
    list << Shot{QStringLiteral("express-card-active"), QSize(640, 260), [] { return cardPage(true); }, {}};
    list << Shot{QStringLiteral("express-card-inactive"), QSize(640, 260), [] { return cardPage(false); }, {}};
    list << Shot{QStringLiteral("express-dialog-empty"), kExpressWindow, [] { return cardPage(false); },
                 [](QWidget *root) { openExpress(root); }};
    list << Shot{QStringLiteral("express-dialog-untested"), kExpressWindow, [] { return cardPage(true); },
                 [](QWidget *root) { openExpress(root); }};
    list << Shot{QStringLiteral("express-dialog-short"), kExpressWindow, [] { return cardPage(false); }, [](QWidget *root) {
                     // Reveals the token after typing it, so the picture shows the four characters
                     // as text when the test button is clicked.
                     if (auto *dialog = openExpress(root)) {
                         dialog->tokenField()->setText(QStringLiteral("abcd"));
                         reveal(dialog);
                         dialog->testButton()->click();
                     }
                 }};
    list << Shot{QStringLiteral("express-dialog-testing"), kExpressWindow, [] { return cardPage(false); }, [](QWidget *root) {
                     // Set before the click, so the token check gets no reply and the picture
                     // catches the dialog while it waits.
                     previewServer().hang = true;
                     if (auto *dialog = openExpress(root)) {
                         dialog->tokenField()->setText(QStringLiteral("entregas-novo-91b2"));
                         dialog->testButton()->click();
                     }
                 }};
    list << Shot{QStringLiteral("express-dialog-valid"), kExpressWindow, [] { return cardPage(false); }, [](QWidget *root) {
                     // The shot before this one leaves the flag set, so it must be cleared here or
                     // the check would get no reply.
                     previewServer().hang = false;
                     if (auto *dialog = openExpress(root)) {
                         dialog->tokenField()->setText(QStringLiteral("entregas-demo-7f3a9c"));
                         reveal(dialog);
                         dialog->testButton()->click();
                         // Gives the reply time to come back and be shown before the step returns.
                         QTest::qWait(150);
                     }
                 }};
    return list;
}
