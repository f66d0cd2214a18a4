#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QUrl>

// A plain download (no base address, no extra headers) with progress, for installers and patches.
class FileDownload : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Streams `url` into `targetPath`; throws TransportError or CustomException on failure and
    // leaves no partial file behind.
    QCoro::Task<> toFile(QUrl url, QString targetPath);
    // The same, then the Ed25519 signature at url + ".sig" must check against the update key of
    // the build settings; a file that fails, or whose signature is missing, is deleted.
    QCoro::Task<> signedToFile(QUrl url, QString targetPath);
    // Small bodies (signatures, manifests) in memory.
    static QCoro::Task<QByteArray> bytes(QUrl url);

    // Last segment of the address, made safe as a file name.
    static QString fileNameFor(const QUrl &url, const QString &fallback);

signals:
    // Only when the total size is known.
    void progress(double fraction);
};
