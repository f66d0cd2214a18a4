#pragma once

#include <QByteArray>
#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <functional>
#include <utility>

class QNetworkAccessManager;

// Pictures from the network for the whole program (dispute evidences, later the catalog): answers
// kept on disk in the app's private cache folder, and pictures decoded at the size they are shown,
// so a large photo costs no more memory than its thumbnail.
class NetworkImageCache : public QObject
{
    Q_OBJECT
public:
    using Header = std::pair<QByteArray, QByteArray>;
    // Bytes received and expected (-1 while unknown).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // The one instance, on the interface thread, caching under AppPaths::cacheFolder().
    static NetworkImageCache &shared();
    // An instance over its own folder (tests).
    explicit NetworkImageCache(const QString &folder, QObject *parent = nullptr);
    ~NetworkImageCache() override;

    // The picture at `url`, scaled to fit inside `fitIn` (device pixels; its own size when empty).
    // A null image when it cannot be had: an address that is not http or https (never requested),
    // a failed transfer, an error status or bytes that are not a picture.
    QCoro::Task<QImage> load(QUrl url, QSize fitIn = {}, QList<Header> headers = {}, Progress progress = {});

    static bool isLoadable(const QUrl &url);
    QString folder() const { return m_folder; }
    void clearMemory() { m_memory.clear(); }

private:
    QNetworkAccessManager *m_network = nullptr;
    QString m_folder;
    // Decoded pictures by address and size; cost in KiB.
    QCache<QString, QImage> m_memory;
};
