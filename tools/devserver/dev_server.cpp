/*
 * Takes each HTTP request from Qt, turns it into the simulator's own HttpRequest, and writes the
 * answer to the socket by hand. On the way a request is logged, offered to the one-shot failures
 * and then to the standing faults, and only then dispatched to the router that all the APIs
 * registered with. WebSocket upgrades leave this path and end in the hub, which also carries order
 * changes from the state to the clients. Control calls skip both the log and the faults. A reset
 * puts all shared state back to the seeded store.
 */
#include "dev_server.h"

#include "delivery_much_simulator.h"
#include "demo_menu.h"
#include "demo_seed.h"
#include "fault_switches.h"
#include "ifood_simulator.h"
#include "phoenix_hub.h"

#include <QHttpServerRequest>
#include <QLoggingCategory>
#include <QWebSocket>

Q_LOGGING_CATEGORY(lcHttp, "ridodor.devserver.http")

namespace {

// The upper-case names are what routes and failure rules are compared with.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// The trailing slash is part of the prefix, so "/__control" alone counts as an ordinary path.
bool isControl(const QString &path)
{
    return path.startsWith(QLatin1String("/__control/"));
}

} // namespace

DevServer::DevServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
    // These are children of the server, which deletes them; DevContext only holds plain pointers.
    // The hub has to exist before FaultSwitches, which receives it.
    m_context.ifood = new IfoodSimulator(m_context, this);
    m_context.deliveryMuch = new DeliveryMuchSimulator(m_context, this);
    m_context.hub = new PhoenixHub(this);
    m_context.faults = new FaultSwitches(m_context.hub, this);
    // Set before the first seeding, because DemoSeed takes this callback out and puts the same one
    // back.
    m_context.state.onOrderChanged = [this](int storeId, const Json &order) { broadcastOrder(storeId, order); };

    // The router tries routes in the order they were added, so where two patterns fit the same
    // path and method, the earlier line here wins.
    m_accounts.addRoutes(m_router);
    m_reset.addRoutes(m_router);
    m_team.addRoutes(m_router);
    m_providers.addRoutes(m_router);
    m_orders.addRoutes(m_router);
    m_storefront.addRoutes(m_router);
    m_reports.addRoutes(m_router);
    m_catalog.addRoutes(m_router);
    m_counter.addRoutes(m_router);
    m_context.ifood->addRoutes(m_router);
    m_context.deliveryMuch->addRoutes(m_router);
    m_entregas.addRoutes(m_router);
    m_sentry.addRoutes(m_router);
    m_control.addRoutes(m_router);

    // Empties the queue on each signal, so connections that piled up are all accepted.
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (hasPendingWebSocketConnections())
            m_context.hub->accept(nextPendingWebSocketConnection());
    });
}

DevServer::~DevServer() = default;

// The bound port is used instead of the requested one, since asking for port 0 lets the system
// choose. The address is set before the reset, so it is known while seeding. The store is seeded
// even when listening fails.
quint16 DevServer::start(quint16 port)
{
    const quint16 bound = listen(QHostAddress::LocalHost, port);
    if (bound)
        m_context.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(bound);
    reset();
    return bound;
}

void DevServer::reset()
{
    // Calls held open by a simulated hang end here. A QPointer turns null when its socket is
    // deleted, hence the check.
    for (const auto &socket : m_hanging)
        if (socket)
            socket->abort();
    m_hanging.clear();
    m_context.failures.clear();
    m_context.faults->clear();
    m_context.log.clear();
    m_context.reports = Json::array();
    // The seed empties the state, so the menu has to come after it.
    DemoSeed::apply(m_context, m_orders);
    DemoMenu::apply(m_context, m_largeMenu);
    m_reports.reset();
}

void DevServer::broadcastOrder(int storeId, const Json &order)
{
    // Every member of the store watches its own channel, so each gets the update.
    for (int userId : m_context.state.userIdsOfStore(storeId))
        m_context.hub->broadcast("realtime:orders-" + std::to_string(userId), "order_update", order);
}

HttpRequest DevServer::convert(const QHttpServerRequest &request)
{
    // The path arrives decoded, unlike the query, so routes and failure patterns are compared with
    // plain characters.
    HttpRequest r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    // The query as the client encoded it: QUrl keeps escaped delimiters ("%2B", "%26") as they are.
    r.query = UrlEncodedForm::parse(request.url().query(QUrl::FullyEncoded).toUtf8());
    r.headers = request.headers();
    r.body = request.body();
    return r;
}

// Returns true on every path, which tells Qt that the request was taken, even when it gets no
// answer.
bool DevServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    HttpRequest r = convert(request);
    const bool upgrade = r.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
    const bool control = isControl(r.path);
    // Zero means "not logged" and is what control calls keep; the status is stored later only for
    // other values.
    int seq = 0;
    if (!control)
        seq = m_context.log.record(r);

    // One-shot failures go first, and a call they take never reaches the switches, so it does not
    // advance the count of iFood polls. Control calls are exempt, so a test can still lift a fault
    // that hits everything.
    std::optional<HttpReply> injected = control ? std::nullopt : m_context.failures.take(r.method, r.path);
    if (!control && !injected)
        injected = m_context.faults->take(r.method, r.path);
    // An injected failure refuses the upgrade with a plain HTTP reply.
    if (upgrade && !injected) {
        // Not answered here: the server hands the socket over to the WebSocket side.
        qCInfo(lcHttp).noquote() << "GET" << r.path << "(WebSocket)";
        m_context.log.setStatus(seq, 101);
        return true;
    }

    HttpReply reply;
    if (injected) {
        reply = *injected;
    } else {
        // A handler that throws still gets its client an answer. The text of an unexpected
        // exception goes to the log only; the client sees a generic 500.
        try {
            reply = m_router.dispatch(r);
        } catch (const UnsupportedMediaType &e) {
            reply = HttpReply::message(415, e.what());
        } catch (const std::exception &e) {
            qCWarning(lcHttp) << "erro interno em" << r.path << e.what();
            reply = HttpReply::message(500, "Erro interno do servidor de desenvolvimento.");
        }
    }
    // The socket stays open with nothing written, so the client runs into its own timeout. It is
    // kept until the next reset.
    if (reply.hang) {
        qCInfo(lcHttp).noquote() << r.method << r.path << "(sem resposta, falha programada)";
        m_hanging.emplace_back(socket);
        return true;
    }
    if (seq)
        m_context.log.setStatus(seq, reply.status);
    if (reply.status >= 400) {
        // Only our own messages are printed: never headers or bodies, which may carry secrets.
        const Json body = Json::parse(reply.body.toStdString(), nullptr, false);
        // Parsing runs without exceptions: a body that is not JSON gives a value that is no
        // object, and the message stays empty.
        const std::string message = body.is_object() ? body.value("message", std::string()) : std::string();
        qCInfo(lcHttp).noquote() << "recusado:" << r.method << r.path << reply.status
                                 << QString::fromStdString(message) << (injected ? "(falha programada)" : "");
    } else if (!control) {
        qCInfo(lcHttp).noquote() << r.method << r.path << reply.status;
    }
    // The connection stays open for further requests unless the client asked to close it.
    send(socket, reply, r.header("connection").compare("close", Qt::CaseInsensitive) == 0);
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    qCWarning(lcHttp).noquote() << "sem rota:" << request.url().path();
    send(socket, HttpReply::message(404, "Endereço não encontrado."), false);
}

void DevServer::send(QTcpSocket *socket, const HttpReply &reply, bool close)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                     + reasonPhrase(reply.status).toLatin1() + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    // HTTP allows no Content-Length on 1xx and 204 replies. Others state it even for an empty
    // body, because on an open connection the client needs it to know where the reply ends.
    if (reply.status != 204 && reply.status >= 200)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &[key, value] : reply.headers)
        out += key + ": " + value + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (reply.status != 204)
        out += reply.body;
    socket->write(out);
    // Qt sends the bytes still waiting before it closes, so the reply is not cut off.
    if (close)
        socket->disconnectFromHost();
}
