/*
 * Runs the development server as a child process and gives tests blocking calls to talk to it over
 * HTTP and WebSocket. start() must succeed first, because it learns the port that url(), and
 * through it each request, depends on. The HTTP helpers build on one another down to request(),
 * which waits in a local event loop. PhoenixTestClient collects incoming frames in a buffer while
 * the event loop runs, and waitFor() searches and consumes that buffer.
 */
#include "devserver_process.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

QByteArray jsonBytes(const Json &value)
{
    return QByteArray::fromStdString(value.dump());
}

// Header names are compared without regard to case, as HTTP requires. The first match wins, and a
// missing header gives an empty value.
QByteArray DevServerProcess::Response::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Waits after the kill, because destroying a QProcess that is still running warns and blocks. The
// pointer is null when start() was never called.
DevServerProcess::~DevServerProcess()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

bool DevServerProcess::start(const QStringList &extraArguments)
{
    m_process = std::make_unique<QProcess>();
    // The two streams must stay apart: standard output carries the address line read below, and
    // standard error the console text that loggedResetCode() searches.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setReadChannel(QProcess::StandardOutput);
    // Port 0 lets the system pick a free port, so several servers can run side by side; the real
    // number comes from the server's first line.
    m_process->start(QStringLiteral(RIDODOR_DEVSERVER_BIN), QStringList{"--port", "0"} + extraArguments);
    if (!m_process->waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    // Waits for a complete line, since the address may arrive in pieces, and gives up after about
    // 10 s.
    while (!m_process->canReadLine() && clock.elapsed() < 10000)
        m_process->waitForReadyRead(200);
    const QByteArray line = m_process->readLine().trimmed();
    const QByteArray prefix = "listening on http://127.0.0.1:";
    if (!line.startsWith(prefix))
        return false;
    // toUShort gives 0 for text that is not a valid port, so a malformed line fails the start
    // instead of yielding a bad URL.
    m_port = line.mid(prefix.size()).toUShort();
    return m_port != 0;
}

QUrl DevServerProcess::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

// Turns Qt's asynchronous request into a blocking one. The local loop ends on whichever comes
// first, the reply or the timer, and other events are still handled meanwhile. On timeout the
// caller gets a Response with nothing filled in.
DevServerProcess::Response DevServerProcess::request(const QByteArray &method, const QString &path,
                                                     const QByteArray &body,
                                                     const QList<QPair<QByteArray, QByteArray>> &headers,
                                                     int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url(path));
    for (const auto &[key, value] : headers)
        request.setRawHeader(key, value);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    Response response;
    // Tells the two ways out of the loop apart: an unfinished reply means that the timer fired.
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return response;
    }
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    // Parses without exceptions. A body that is not JSON, such as an empty one, gives a discarded
    // value, which is turned into null; the raw bytes stay in body.
    response.json = Json::parse(response.body.toStdString(), nullptr, false);
    if (response.json.is_discarded())
        response.json = Json();
    reply->deleteLater();
    return response;
}

DevServerProcess::Response DevServerProcess::json(const QByteArray &method, const QString &path,
                                                  const Json &body, const QString &bearer)
{
    QList<QPair<QByteArray, QByteArray>> headers{{"content-type", "application/json"},
                                                 {"accept", "application/json"}};
    if (!bearer.isEmpty())
        headers.append({"authorization", "Bearer " + bearer.toUtf8()});
    // A null Json means no body at all, as get() uses it, while an empty object is sent as {}.
    return request(method, path, body.is_null() ? QByteArray() : jsonBytes(body), headers);
}

DevServerProcess::Response DevServerProcess::get(const QString &path, const QString &bearer)
{
    return json("GET", path, Json(), bearer);
}

QString DevServerProcess::ownerToken()
{
    const Response r = json("POST", "/api/login",
                            {{"email", "marta@cantinadamarta.com.br"}, {"password", "ridodor123"}});
    // Expects the login to work: get throws when the token is not a string.
    return QString::fromStdString(r.json["data"]["api_token"].get<std::string>());
}

// Empties the queue of waiting iFood events so that a test starts without leftovers. It logs in
// with the demo token, takes the iFood connection's own token from the user and uses that for
// polling and acknowledging. Returns false when there is no such token or the acknowledgment is
// not answered with 202; having nothing to acknowledge is a success.
bool DevServerProcess::acknowledgeWaitingIfoodEvents()
{
    const Json user = json("POST", "/api/login", {{"token", "demo-handover-5c1e2a"}}).json["data"];
    QString ifood;
    for (const Json &p : user["providers"])
        if (p["provider"] == "ifood")
            ifood = QString::fromStdString(p["token"].get<std::string>());
    if (ifood.isEmpty())
        return false;
    const Response waiting = get(QStringLiteral("/ifood/events/v1.0/events:polling"), ifood);
    Json ack = Json::array();
    // An answer that is not an array, such as the null left by an empty body, counts as no events.
    for (const Json &e : waiting.json.is_array() ? waiting.json : Json::array())
        ack.push_back({{"id", e["id"]}});
    return ack.empty() || json("POST", "/ifood/events/v1.0/events/acknowledgment", ack, ifood).status == 202;
}

void DevServerProcess::reset()
{
    json("POST", "/__control/reset", Json::object());
}

PhoenixTestClient::PhoenixTestClient()
{
    // The lambda keeps a pointer to this client, so the object must stay at its address while the
    // socket lives. Text that is not JSON is dropped.
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
        Json frame = Json::parse(text.toStdString(), nullptr, false);
        if (!frame.is_discarded())
            m_frames.push_back(frame);
    });
}

bool PhoenixTestClient::open(const QUrl &url)
{
    m_socket.open(url);
    return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000);
}

void PhoenixTestClient::send(const std::string &topic, const std::string &event, const Json &payload)
{
    // Each frame gets a fresh number, by which its reply can be recognised.
    const std::string ref = std::to_string(++m_ref);
    Json frame{{"topic", topic}, {"event", event}, {"payload", payload}, {"ref", ref}};
    // The "phoenix" topic carries heartbeats and is never joined, so it gets no join_ref.
    if (topic != "phoenix")
        frame["join_ref"] = ref;
    m_socket.sendTextMessage(QString::fromStdString(frame.dump()));
}

// Looks through the frames already received before checking the time, so one that came earlier is
// found even with a timeout of 0. A match also discards everything before it: if the third of five
// frames matches, the first three go and two remain. Callers must therefore wait for frames in the
// order they arrive.
std::optional<Json> PhoenixTestClient::waitFor(const std::function<bool(const Json &)> &match, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        for (size_t i = 0; i < m_frames.size(); ++i) {
            if (match(m_frames[i])) {
                // Copied before the erase, which destroys the element.
                Json found = m_frames[i];
                m_frames.erase(m_frames.begin(), m_frames.begin() + i + 1);
                return found;
            }
        }
        if (clock.elapsed() > timeoutMs)
            return std::nullopt;
        // Runs the event loop for a moment; without it the socket could not deliver new frames to
        // the buffer.
        QTest::qWait(10);
    }
}

bool PhoenixTestClient::waitForDisconnect(int timeoutMs)
{
    return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                           timeoutMs);
}

// Finds the reset code that the server prints on standard error. Console text accumulates in
// m_console, and m_consoleRead marks where the last found code ended, so a second call returns a
// newer code and not the same one. With a marker of 50 bytes found at 100, the code is bytes 150
// to 155 and the next search starts at 156. Gives an empty string on timeout or when no process
// was started.
QString DevServerProcess::loggedResetCode(const QString &email, int timeoutMs)
{
    const QByteArray marker = "código de redefinição de senha para " + email.toLower().toUtf8() + ": ";
    QElapsedTimer clock;
    clock.start();
    while (m_process) {
        m_console += m_process->readAllStandardError();
        const qsizetype at = m_console.indexOf(marker, m_consoleRead);
        // The output can break off in the middle of the code, so all six characters must be there
        // before it is taken.
        if (at >= 0 && m_console.size() >= at + marker.size() + 6) {
            m_consoleRead = at + marker.size() + 6;
            return QString::fromLatin1(m_console.mid(at + marker.size(), 6));
        }
        if (clock.elapsed() > timeoutMs)
            break;
        // waitForReadyRead watches only the current read channel, so it is switched to standard
        // error for the wait and then back to the one start() selected.
        m_process->setReadChannel(QProcess::StandardError);
        m_process->waitForReadyRead(50);
        m_process->setReadChannel(QProcess::StandardOutput);
    }
    return {};
}
