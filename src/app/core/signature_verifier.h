#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Ed25519 detached signatures: what a downloaded installer or patch must carry before it runs.
namespace SignatureVerifier {
// A public key given as 64 hex digits; none when malformed.
std::optional<QByteArray> parsePublicKey(const QString &hex);
// A signature file: 64 raw bytes, or the same as hex or base64 text.
std::optional<QByteArray> parseSignature(const QByteArray &content);
// True only when `signature` signs `data` under the key.
bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);
// Reads the file and checks it; false on any failure.
bool verifyFile(const QString &path, const QByteArray &signatureFile, const QString &publicKeyHex);
} // namespace SignatureVerifier
