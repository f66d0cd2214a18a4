/*
 * Supplies fixed sample data for previewing a dispute: an order, a dispute about it, and a local
 * HTTP server that draws the evidence pictures on request. The order and the dispute are tied only
 * by literal ids, the order id as well as the product and option ids, so both sides have to change
 * together. The server must be started before its picture addresses are requested; those can then
 * be passed to dispute as evidence, and the event loop answers the downloads.
 */
#include "dispute_preview.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTcpSocket>

namespace {
// A plate seen from above with something on it; each number its own colours.
QByteArray previewPhoto(int n)
{
    static const QColor foods[] = {QColor(0xB5651D), QColor(0xD9A441), QColor(0x8E2C1A), QColor(0x6B8E23)};
    QImage image(960, 720, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient table(0, 0, 960, 720);
    table.setColorAt(0, QColor(0x6D4C3D));
    table.setColorAt(1, QColor(0x4A3228));
    p.fillRect(image.rect(), table);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QPointF(492, 378), 300, 300);
    p.setBrush(QColor(0xF4F1EA));
    p.drawEllipse(QPointF(480, 360), 300, 300);
    p.setBrush(QColor(0xE6E1D6));
    p.drawEllipse(QPointF(480, 360), 220, 220);
    // Four colours repeat: 1 and 5 look the same. The server passes only a single digit, 0 to 9.
    const QColor food = foods[n % 4];
    p.setBrush(food);
    p.drawEllipse(QPointF(470, 350), 150, 120);
    p.setBrush(food.lighter(130));
    p.drawEllipse(QPointF(520, 320), 60, 40);
    p.setBrush(QColor(0x3E7D32));
    p.drawEllipse(QPointF(400, 400), 40, 22);
    return [&] {
        // The painter has to finish with the image before it is encoded.
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The format must agree with the image/jpeg header the server sends.
        image.save(&buffer, "JPG", 85);
        return bytes;
    }();
}

// The amount is in cents, so 5180 stands for 51.80. A null reason becomes JSON null, as a string
// cannot be built from a null pointer.
Json previewItem(const char *id, int quantity, int centavos, const char *reason)
{
    return {{"id", id}, {"uniqueId", nullptr}, {"externalCode", nullptr}, {"index", 0}, {"quantity", quantity},
            {"amount", {{"value", centavos}, {"currency", "BRL"}}}, {"reason", reason ? Json(reason) : Json(nullptr)}};
}
} // namespace

namespace DisputePreview {

Provider ifoodConnection()
{
    Provider p;
    p.id = 31;
    p.provider = ProviderEnum::ifood;
    p.token = QStringLiteral("token-da-galeria");
    // Far enough ahead that the sample connection does not count as expired.
    p.tokenExpiration = QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
    return p;
}

Order order()
{
    Order o;
    o.id = 9001;
    o.displayId = QStringLiteral("4821");
    o.providerOrderId = QStringLiteral("e0b9a5c2-4821");
    o.provider = ifoodConnection();
    o.customer.name = QStringLiteral("Joana Prado");
    o.providerCreatedAt = QDateTime(QDate(2026, 12, 14), QTime(18, 12));
    ProductOrder burger;
    burger.product.name = QStringLiteral("X-Burguer da casa");
    burger.product.providerProductId = QStringLiteral("item-burger");
    burger.quantity = 2;
    burger.unitPrice = 25.9;
    OptionOrder bacon;
    bacon.option.name = QStringLiteral("Bacon extra");
    bacon.option.providerOptionId = QStringLiteral("garnish-bacon");
    bacon.unitPrice = 4.5;
    burger.options.append(bacon);
    ProductOrder fries;
    fries.product.name = QStringLiteral("Batata frita média");
    fries.product.providerProductId = QStringLiteral("item-fries");
    fries.unitPrice = 14;
    ProductOrder soda;
    soda.product.name = QStringLiteral("Guaraná lata");
    soda.product.providerProductId = QStringLiteral("item-soda");
    soda.unitPrice = 6;
    o.products = {burger, fries, soda};
    // Written out, not computed, so it must follow the prices above: two burgers at 25.90 with
    // bacon at 4.50 each make 60.80, and 14 and 6 bring it to 80.80. The delivery fee of 7.99 then
    // gives 88.79.
    o.subTotal = 80.8;
    o.deliveryFee = 7.99;
    o.total = 88.79;
    o.paymentMethodDescription = QStringLiteral("Pago online: Cartão de crédito");
    return o;
}

IfoodHandshakeDispute dispute(const QDateTime &now, qint64 expiresInMs, const QList<QUrl> &evidences)
{
    // Starts as an array, so that no evidence yields an empty list and not null.
    Json photos = Json::array();
    for (const QUrl &url : evidences)
        photos.push_back({{"url", url.toString().toStdString()}});
    // The burger item matches a product of order() and its 5180 is 2 x 25.90, while "item-unknown"
    // matches none and has no reason. Times are relative to now, so a negative expiresInMs gives a
    // dispute that has already expired; it was created 95 seconds earlier.
    const Json payload = {
        {"orderId", "e0b9a5c2-4821"},
        {"metadata",
         {{"disputeId", "5f0e7c1e-disp"},
          {"action", "PARTIAL_CANCELLATION"},
          {"message", "O hambúrguer chegou frio e a batata veio murcha."},
          {"alternatives",
           {{{"id", "alt-time"}, {"type", "ADDITIONAL_TIME"},
             {"metadata", {{"allowedsAdditionalTimeInMinutes", {10, 20, 30}},
                           {"allowedsAdditionalTimeReasons", {"HIGH_STORE_DEMAND", "LACK_OF_DRIVERS", "OPERATIONAL_ISSUES"}}}}},
            {{"id", "alt-refund"}, {"type", "REFUND"}, {"maxAmount", {{"value", "5180"}, {"currency", "BRL"}}}}}},
          {"expiresAt", now.addMSecs(expiresInMs).toUTC().toString(Qt::ISODateWithMs).toStdString()},
          {"createdAt", now.addSecs(-95).toUTC().toString(Qt::ISODateWithMs).toStdString()},
          {"metadata",
           {{"items", {previewItem("item-burger", 2, 5180, "Chegou frio"), previewItem("item-unknown", 1, 1400, nullptr)}},
            {"garnishItems", {[] {
                 Json g = previewItem("garnish-bacon", 1, 450, "Veio sem bacon");
                 // The extra differs from a plain item: it has no uniqueId and names a parent
                 // instead.
                 g.erase("uniqueId");
                 g["parentUniqueId"] = "parent-1";
                 return g;
             }()}},
            {"evidences", photos},
            {"acceptCancellationReasons", {"HIGH_STORE_DEMAND", "OPERATIONAL_ISSUES", "OTHER_REASONS"}}}}}}};
    return IfoodHandshakeDispute::fromJson(payload);
}

} // namespace DisputePreview

PreviewPictureServer::PreviewPictureServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // readyRead can fire again for the same request; the property keeps a second
                // response from being written.
                if (socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                const QByteArray head = socket->readAll();
                const int start = head.indexOf("/photo/");
                // Skips the 7 characters of "/photo/" and reads one: "/photo/3.png" gives 3. A
                // missing path or a character that is not a digit gives 0.
                const int n = start < 0 ? 0 : head.mid(start + 7, 1).toInt();
                const QByteArray body = previewPhoto(n);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nCache-Control: max-age=3600\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                // Pending data is still sent before the connection closes, so the picture is not
                // cut short.
                socket->disconnectFromHost();
            });
            // Frees each socket once it closes; otherwise they would pile up until the server is
            // destroyed.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

// Port 0 lets the system choose a free one, and only this machine can connect. False means that
// listening failed.
bool PreviewPictureServer::start() { return m_server.listen(QHostAddress::LocalHost, 0); }

QUrl PreviewPictureServer::photo(int n) const
{
    // The port is known only after start has succeeded; before that, serverPort gives 0.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/photo/%2.png").arg(m_server.serverPort()).arg(n));
}
