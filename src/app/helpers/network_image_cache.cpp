/*
 * Loads pictures in a coroutine: the memory cache is asked first, then the network manager with
 * its disk cache, and the bytes are decoded on a pool thread before the image is stored in memory.
 * The decoder works only on its arguments, so the caches need no lock. Two simultaneous loads of
 * the same picture each make a request, because the memory entry appears only after decoding.
 */
#include "network_image_cache.h"

#include "core/app_paths.h"
#include "core/build_settings.h"
#include "core/log.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrentRun>
#include <memory>

namespace {
constexpr qint64 kImageDiskBytes = 100LL * 1024 * 1024;
// 49152 KiB, in the same unit as the costs given to m_memory.
constexpr int kImageMemoryKiB = 48 * 1024;

QImage decodeImageAt(const QByteArray &bytes, QSize fitIn)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A 4000x3000 photo fitted in 400x400 is read at 400x300. Smaller pictures are not enlarged,
    // and an unknown size skips this step.
    const QSize natural = reader.size();
    if (fitIn.isValid() && !fitIn.isEmpty() && natural.isValid()
        && (natural.width() > fitIn.width() || natural.height() > fitIn.height()))
        reader.setScaledSize(natural.scaled(fitIn, Qt::KeepAspectRatio));
    // Rotation is applied after the scaled read, so a turned picture can still exceed a box that
    // is not square; the check below catches that too.
    QImage image = reader.read();
    // Formats without a scaled read (some PNGs) come whole: scale them here, still off screen.
    if (!image.isNull() && fitIn.isValid() && !fitIn.isEmpty()
        && (image.width() > fitIn.width() || image.height() > fitIn.height()))
        image = image.scaled(fitIn, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The coroutine may resume from the reply's own finished signal, where deleting the reply directly
// is not allowed.
struct ImageReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
} // namespace

NetworkImageCache &NetworkImageCache::shared()
{
    // Never deleted, so its network objects are not torn down by static destructors after the
    // application object has gone.
    static auto *instance = new NetworkImageCache(AppPaths::cacheFolder() + QStringLiteral("/images"));
    return *instance;
}

NetworkImageCache::NetworkImageCache(const QString &folder, QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_folder(folder)
{
    m_memory.setMaxCost(kImageMemoryKiB);
    m_network->setTransferTimeout(BuildSettings::httpTimeoutMs());
    try {
        AppPaths::makePrivateFolder(folder);
        auto *disk = new QNetworkDiskCache(m_network);
        disk->setCacheDirectory(folder);
        disk->setMaximumCacheSize(kImageDiskBytes);
        m_network->setCache(disk);
    } catch (const std::exception &error) {
        // Without the folder pictures still load, only not across restarts.
        qCWarning(lcHttp) << "picture cache off:" << error.what();
    }
}

NetworkImageCache::~NetworkImageCache() = default;

bool NetworkImageCache::isLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QCoro::Task<QImage> NetworkImageCache::load(QUrl url, QSize fitIn, QList<Header> headers, Progress progress)
{
    if (!isLoadable(url))
        co_return QImage();
    // The requested size is in the key, so a thumbnail and a larger view are separate entries; an
    // unset size gives "@-1x-1".
    const QString key = url.toString(QUrl::FullyEncoded) + QLatin1Char('@') + QString::number(fitIn.width())
                        + QLatin1Char('x') + QString::number(fitIn.height());
    if (const QImage *kept = m_memory.object(key))
        co_return *kept;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // A redirect could carry the request's authorization elsewhere: pictures are not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Guards the insertion after decoding: if the instance has gone by then, the image is still
    // returned but not kept.
    QPointer<NetworkImageCache> self = this;
    std::unique_ptr<QNetworkReply, ImageReplyDeleter> reply(m_network->get(request));
    if (progress) {
        // A total of 0 is reported as unknown too, so a callback never divides by zero.
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                         [progress](qint64 received, qint64 total) { progress(received, total > 0 ? total : -1); });
    }
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An unfollowed redirect may carry no network error, so the range check is what rejects a 302;
    // a missing status reads as 0 and fails as well.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        qCInfo(lcHttp) << "picture not loaded:" << url.toString(QUrl::RemoveQuery) << status << reply->errorString();
        co_return QImage();
    }
    const QByteArray bytes = reply->readAll();
    QImage image = co_await QtConcurrent::run(decodeImageAt, bytes, fitIn);
    // The cache owns its copy and may delete it at once if it costs more than the limit, so the
    // caller gets a separate image. 80000 bytes cost 78, and tiny pictures still cost 1.
    if (!image.isNull() && self)
        self->m_memory.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    co_return image;
}
