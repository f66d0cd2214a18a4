/*
 * Builds a complete PNG in memory: pixels are coloured from a hash of the name, compressed, and
 * wrapped in the three chunks a minimal file needs. Nothing random or time-based enters.
 */
#include "evidence_picture.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <array>

namespace {
// The CRC-32 that PNG requires, with a table built on the first call. The register starts with all
// bits set and is inverted at the end.
quint32 evidenceCrc(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<quint8>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray evidenceBe32(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

QByteArray evidenceChunk(const QByteArray &type, const QByteArray &data)
{
    // The length counts only the data, while the checksum covers type and data.
    return evidenceBe32(static_cast<quint32>(data.size())) + type + data + evidenceBe32(evidenceCrc(type + data));
}
} // namespace

QByteArray EvidencePicture::png(const QByteArray &name, int width, int height)
{
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Sha1);
    QByteArray raw;
    // Each row has one filter byte and three bytes per pixel: 96 by 64 gives 289 * 64 = 18496
    // bytes.
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // no filter
        for (int x = 0; x < width; ++x) {
            // A diagonal band over the base colour, so the picture is not a flat square.
            const bool band = ((x + y) / 8) % 2 == 0;
            // Only red changes between bands: x + y from 0 to 7 is shifted, 8 to 15 is not.
            raw.append(static_cast<char>(hash[0] ^ (band ? 0x30 : 0)));
            raw.append(static_cast<char>(hash[1]));
            raw.append(static_cast<char>(hash[2]));
        }
    }
    // qCompress prefixes the zlib stream with the uncompressed length; PNG wants the bare stream.
    const QByteArray zlib = qCompress(raw).mid(4);
    QByteArray header = evidenceBe32(width) + evidenceBe32(height);
    header.append(char(8)); // bit depth
    header.append(char(2)); // truecolour
    header.append(char(0));
    header.append(char(0));
    header.append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + evidenceChunk("IHDR", header) + evidenceChunk("IDAT", zlib) + evidenceChunk("IEND", {});
}
