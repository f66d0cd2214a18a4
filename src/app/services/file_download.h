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

    // Streams `url` into a new file at `targetPath`, created 0600 and refused when anything
    // (a file, a link) already stands there. Throws TransportError, CustomException or LocalError
    // on failure and leaves no partial file behind. A stalled transfer ends in the time-out.
    QCoro::Task<> toFile(QUrl url, QString targetPath);
    // Downloads into a fresh private folder inside the app's data folder; the Ed25519 signature
    // at url + ".sig" must check against the update key of the build settings, read from the very
    // file that was written. Gives the file's path; a file that fails is deleted with its folder.
    QCoro::Task<QString> signedToFile(QUrl url, QString fileName);
    // The signature that checked in the last signedToFile: kept beside a patch so the file can be
    // checked again each time it is loaded.
    QByteArray signature() const { return m_signature; }
    // Small bodies (signatures, manifests) in memory.
    static QCoro::Task<QByteArray> bytes(QUrl url);

    // Last segment of the address, made safe as a file name.
    static QString fileNameFor(const QUrl &url, const QString &fallback);
    // Tests sign with their own key; the product only ever uses the build setting.
    static void setUpdateKeyForTesting(const QString &publicKeyHex);

signals:
    // Only when the total size is known.
    void progress(double fraction);

private:
    static QString &updateKeyForTesting();
    QByteArray m_signature;
};
