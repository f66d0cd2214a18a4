#include "file_download.h"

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
#include <memory>

namespace {

void failFor(QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw TransportError(reply.errorString());
    if (status.toInt() != 200)
        throw defaultException(QStringLiteral("O servidor respondeu %1.").arg(status.toInt()));
}
} // namespace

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
    QNetworkRequest request(url);
    request.setTransferTimeout(BuildSettings::httpTimeoutMs());
    std::unique_ptr<QNetworkReply> reply(sharedNetworkAccess().get(request));
    co_await reply.get();
    failFor(*reply);
    co_return reply->readAll();
}

QCoro::Task<> FileDownload::toFile(QUrl url, QString targetPath)
{
    QPointer<FileDownload> self(this);
    auto file = std::make_shared<QFile>(targetPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("não foi possível gravar %1").arg(targetPath).toStdString());

    QNetworkRequest request(url);
    // No transfer time-out here: a large installer on a slow line is not a stalled request.
    std::unique_ptr<QNetworkReply> reply(sharedNetworkAccess().get(request));
    QNetworkReply *raw = reply.get();
    bool writeFailed = false;
    connect(raw, &QNetworkReply::readyRead, raw, [raw, file, &writeFailed] {
        if (file->write(raw->readAll()) < 0)
            writeFailed = true;
    });
    connect(raw, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total > 0)
            emit progress(double(received) / double(total));
    });
    co_await raw;
    try {
        failFor(*raw);
        file->write(raw->readAll());
        if (writeFailed || !file->flush())
            throw std::runtime_error("falha ao gravar o arquivo baixado");
        file->close();
    } catch (...) {
        file->close();
        file->remove();
        throw;
    }
    Q_UNUSED(self);
}

QCoro::Task<> FileDownload::signedToFile(QUrl url, QString targetPath)
{
    co_await toFile(url, targetPath);
    QUrl signatureUrl = url;
    signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
    QByteArray signature;
    try {
        signature = co_await bytes(signatureUrl);
    } catch (...) {
        QFile::remove(targetPath);
        throw;
    }
    // Nothing downloaded runs unless it carries our signature.
    if (!SignatureVerifier::verifyFile(targetPath, signature, BuildSettings::updatePublicKey())) {
        QFile::remove(targetPath);
        throw std::runtime_error("o arquivo baixado não tem uma assinatura válida");
    }
}
