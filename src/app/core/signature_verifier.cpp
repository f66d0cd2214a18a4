/*
 * Checks a detached signature over a whole file with libsodium. verifyFile parses the key and
 * signature first, then reads the file and passes the bytes to verify; a failure at any step
 * becomes false.
 */
#include "signature_verifier.h"

#include <QFile>
#include <sodium.h>

namespace {
bool sodiumReady()
{
    // sodium_init returns 0 the first time and 1 when already initialised, so only a negative
    // result is failure. The static keeps that outcome for the process, with no retry.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool isHex(const QByteArray &text)
{
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}
} // namespace

namespace SignatureVerifier {

std::optional<QByteArray> parsePublicKey(const QString &hex)
{
    const QByteArray text = hex.trimmed().toLatin1();
    // The digits are checked first because fromHex skips characters that are not hex instead of
    // failing.
    if (text.size() != 2 * crypto_sign_PUBLICKEYBYTES || !isHex(text))
        return std::nullopt;
    return QByteArray::fromHex(text);
}

std::optional<QByteArray> parseSignature(const QByteArray &content)
{
    // Raw bytes are tested before trimming, because a binary signature may begin or end with a
    // byte that looks like white space.
    if (content.size() == crypto_sign_BYTES)
        return content;
    const QByteArray text = content.trimmed();
    if (text.size() == 2 * crypto_sign_BYTES && isHex(text))
        return QByteArray::fromHex(text);
    // Aborting on errors matters because the default decoding skips invalid characters. The
    // decoded length must also match: 64 bytes take 88 base64 characters with padding.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == crypto_sign_BYTES)
        return decoded.decoded;
    return std::nullopt;
}

bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // libsodium receives bare pointers for the signature and key, so a short array would be read
    // past its end without these checks.
    if (!sodiumReady() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

bool verifyFile(const QString &path, const QByteArray &signatureFile, const QString &publicKeyHex)
{
    const auto key = parsePublicKey(publicKeyHex);
    const auto signature = parseSignature(signatureFile);
    if (!key || !signature)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The whole file is held in memory while it is checked.
    return verify(file.readAll(), *signature, *key);
}

} // namespace SignatureVerifier
