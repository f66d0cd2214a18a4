/*
 * Downloads files over the shared network manager, either into memory or streamed to disk.
 * signedToFile builds on both: toFile writes the payload into a fresh folder, bytes fetches its
 * signature, and the path is handed out only after the check passes. Failures travel as
 * exceptions, and each step removes what it created before rethrowing.
 */
#include "file_download.h"

#include "core/app_paths.h"
#include "core/build_settings.h"
#include "core/errors.h"
#include "core/signature_verifier.h"
#include "network_access.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Transport comes first: a reply with no status line has no status attribute, which would read as
// 0 and be reported as a server answer.
void failFor(QNetworkReply &reply)
{
    if (failedInTransport(reply))
        throw transportErrorOf(reply);
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        throw defaultException(QStringLiteral("O servidor respondeu %1.").arg(status));
}

QNetworkRequest downloadRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // Qt's transfer time-out counts from the last byte received, so a large installer on a slow
    // line keeps going while a stalled one ends in the download error.
    request.setTransferTimeout(BuildSettings::httpTimeoutMs());
    return request;
}

const QString kDownloadFailed = QStringLiteral("Não foi possível gravar o arquivo baixado.");
const QString kDownloadFolderPrefix = QStringLiteral("download");
} // namespace

// While this is empty, signedToFile takes the key from the build settings.
QString &FileDownload::updateKeyForTesting()
{
    static QString key;
    return key;
}

void FileDownload::setUpdateKeyForTesting(const QString &publicKeyHex) { updateKeyForTesting() = publicKeyHex; }

// The name arrives percent-decoded, so "app%20v2.exe" becomes "app v2.exe" and then "app_v2.exe".
// An empty name or one with a leading dot, ".." included, gives the fallback, which is returned
// unchanged.
QString FileDownload::fileNameFor(const QUrl &url, const QString &fallback)
{
    QString name = url.fileName();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._+-]"));
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return fallback;
    return name;
}

QCoro::Task<QByteArray> FileDownload::bytes(QUrl url)
{
    ReplyPtr reply(sharedNetworkAccess().get(downloadRequest(url)));
    co_await reply.get();
    failFor(*reply);
    co_return reply->readAll();
}

// The file is created before the request goes out, so a refused target costs no network traffic.
QCoro::Task<> FileDownload::toFile(QUrl url, QString targetPath)
{
    QPointer<FileDownload> self(this);
    // O_EXCL with O_NOFOLLOW: a file or a link planted at the target is refused, never written
    // through.
    const int fd = ::open(QFile::encodeName(targetPath).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw LocalError(kDownloadFailed, targetPath + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    auto file = std::make_shared<QFile>();
    // AutoCloseHandle passes the descriptor to the QFile only when open succeeds; otherwise it
    // must be closed here and the new empty file unlinked.
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(QFile::encodeName(targetPath).constData());
        throw LocalError(kDownloadFailed, targetPath);
    }

    ReplyPtr reply(sharedNetworkAccess().get(downloadRequest(url)));
    QNetworkReply *raw = reply.get();
    // The handler runs from the event loop and can't throw into this coroutine, so it records a
    // failed write for the check after the wait.
    auto writeFailed = std::make_shared<bool>(false);
    connect(raw, &QNetworkReply::readyRead, raw, [raw, file, writeFailed] {
        if (file->write(raw->readAll()) < 0)
            *writeFailed = true;
    });
    // An unknown size arrives as -1 and is skipped; 50 of 200 bytes emits 0.25.
    connect(raw, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total > 0)
            emit progress(double(received) / double(total));
    });
    co_await raw;
    try {
        // The handler streams an error page's body too, so a 404 must also reach the catch that
        // removes the file.
        failFor(*raw);
        // Takes the bytes left since the last readyRead. QFile buffers writes, so flush is what
        // brings out a full disk before success is reported.
        if (file->write(raw->readAll()) < 0 || *writeFailed || !file->flush())
            throw LocalError(kDownloadFailed, file->errorString());
        file->close();
    } catch (...) {
        file->close();
        QFile::remove(targetPath);
        throw;
    }
    Q_UNUSED(self);
}

QCoro::Task<QString> FileDownload::signedToFile(QUrl url, QString fileName)
{
    const QString folder = AppPaths::makeFreshPrivateFolder(kDownloadFolderPrefix);
    const QString path = folder + QLatin1Char('/') + fileName;
    // This object may be destroyed during the awaits; the path is then still returned and only the
    // stored signature is skipped.
    QPointer<FileDownload> self(this);
    try {
        co_await toFile(url, path);
        QUrl signatureUrl = url;
        // Extending the path, not the whole address, keeps a query in place: "/app.exe?x=1"
        // becomes "/app.exe.sig?x=1".
        signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
        const QByteArray signature = co_await bytes(signatureUrl);
        const QString key = updateKeyForTesting().isEmpty() ? BuildSettings::updatePublicKey() : updateKeyForTesting();
        // Nothing downloaded runs unless it carries our signature.
        if (!SignatureVerifier::verifyFile(path, signature, key))
            throw LocalError(QStringLiteral("O arquivo baixado não tem uma assinatura válida."));
        if (self)
            self->m_signature = signature;
    } catch (...) {
        // toFile removes its own partial file but not the folder, and a failed signature leaves a
        // complete file, so both are cleared here.
        AppPaths::removeWithFreshFolder(path);
        throw;
    }
    co_return path;
}
