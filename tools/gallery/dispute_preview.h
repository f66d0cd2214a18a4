#pragma once

#include "models/ifood/ifood_handshake_dispute.h"
#include "models/order.h"
#include "models/provider.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A customer's dispute about a real-looking order, for the gallery and the accessibility walk.
namespace DisputePreview {
Order order();
Provider ifoodConnection();
// Expires `expiresInMs` after `now`; items, options, two alternatives and the given photos.
IfoodHandshakeDispute dispute(const QDateTime &now, qint64 expiresInMs, const QList<QUrl> &evidences);
} // namespace DisputePreview

// Serves drawn food photos on loopback (/photo/N.png), so pictures load as they would from iFood.
class PreviewPictureServer : public QObject
{
    Q_OBJECT
public:
    explicit PreviewPictureServer(QObject *parent = nullptr);
    bool start();
    QUrl photo(int n) const;

private:
    QTcpServer m_server;
};
