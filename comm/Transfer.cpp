/*
 * Pure helpers for a serial send, with no port or window state. parseHeader turns eight hex
 * characters into the 4-byte header, and loadImage reads a file into a zeroed 64 KiB image,
 * reporting its length or why it failed. wireBytes builds the full send stream from block and
 * headerBytes, with the block count coming from blockCount. parseBaud, parityLetter and
 * settingsText produce the port's settings string.
 */
#include "comm/Transfer.h"

#include "common/HexDigit.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace comm {

HeaderParse parseHeader(const QString& text)
{
    HeaderParse r;
    // Anything but exactly eight characters is a Length error, even if every character is a valid
    // digit.
    if (text.size() != 2 * HeaderSize) {
        r.error = HeaderError::Length;
        return r;
    }
    for (int i = 0; i < HeaderSize; ++i) {
        const int high = hexdigit::value(text.at(2 * i), true);
        // The low digit is read only when the high one was valid. On any fault the bytes are
        // reset, so an error never carries a partial header.
        const int low = high < 0 ? -1 : hexdigit::value(text.at(2 * i + 1), true);
        if (high < 0 || low < 0) {
            r.error = HeaderError::Character;
            r.bytes = {};
            return r;
        }
        r.bytes[size_t(i)] = std::uint8_t(high * 16 + low);
    }
    return r;
}

QString headerMessage(HeaderError error)
{
    switch (error) {
    case HeaderError::Length: return QStringLiteral("文件头需为8位十六进制代码");
    case HeaderError::Character: return QStringLiteral("文件头有非法字符");
    case HeaderError::None: break;
    }
    return QString();
}

std::int32_t blockCount(qint64 length)
{
    // Rounds up: 256 bytes give 1 block, 257 give 2 and 0 give 0.
    return std::int32_t((length + BlockSize - 1) / BlockSize);
}

QString lengthText(qint64 length)
{
    // Field width 4 is a minimum: 255 gives "00FFH" and 65536 gives "10000H".
    return QStringLiteral("%1H").arg(length, 4, 16, QLatin1Char('0')).toUpper();
}

LoadResult loadImage(const QString& path, QByteArray& image)
{
    // Filled before any check, so every return, including the failures, leaves a zeroed ImageSize
    // image.
    image.fill(0, ImageSize);
    LoadResult r;
    QFile f(path);
    if (!QFileInfo::exists(path)) {
        // A missing file is created empty, as binary access does.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            r.status = LoadResult::Status::Unreadable;
            return r;
        }
        f.close();
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = LoadResult::Status::Unreadable;
        return r;
    }
    // One byte more than fits tells an oversized file even when its size
    // is not known in advance.
    const QByteArray data = f.read(ImageSize + 1);
    // Also fails when the read returned nothing for a file whose reported size is nonzero.
    if (f.error() != QFileDevice::NoError || (data.isEmpty() && f.size() > 0)) {
        r.status = LoadResult::Status::Unreadable;
        return r;
    }
    if (data.size() > ImageSize) {
        r.status = LoadResult::Status::TooLong;
        return r;
    }
    std::copy(data.cbegin(), data.cend(), image.begin());
    r.length = data.size();
    return r;
}

QString loadMessage(const LoadResult& result, const QString& path)
{
    switch (result.status) {
    case LoadResult::Status::TooLong: return QStringLiteral("文件长度超过65536字节，无法发送！");
    case LoadResult::Status::Unreadable: return QStringLiteral("无法读取文件：") + path;
    case LoadResult::Status::Loaded: break;
    }
    return QString();
}

QByteArray block(const QByteArray& image, std::int32_t q)
{
    // Always 256 bytes. The copy count is clamped to 0 to 256, so bytes past the image end, or a q
    // past it, come out as zeros.
    QByteArray b(BlockSize, '\0');
    const qint64 start = qint64(q) * BlockSize;
    const qint64 n = std::clamp<qint64>(image.size() - start, 0, BlockSize);
    if (n > 0)
        std::copy_n(image.cbegin() + start, n, b.begin());
    return b;
}

QByteArray headerBytes(const HeaderBytes& header)
{
    return QByteArray(reinterpret_cast<const char*>(header.data()), HeaderSize);
}

QByteArray wireBytes(const QByteArray& image, std::int32_t blocks, bool withHeader,
                     const HeaderBytes& header)
{
    QByteArray out;
    out.reserve(qsizetype(blocks) * (BlockSize + HeaderSize));
    for (std::int32_t q = 0; q < blocks; ++q) {
        if (withHeader)
            out += headerBytes(header);
        out += block(image, q);
    }
    return out;
}

std::optional<std::int32_t> parseBaud(const QString& text)
{
    // At most nine digits keeps the running value below 1,000,000,000, inside int32, before the
    // range check. Signs and blanks fail the digit test.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    std::int32_t v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (v < MinBaud || v > MaxBaud)
        return std::nullopt;
    return v;
}

QString baudMessage()
{
    return QStringLiteral("波特率需为110到256000之间的整数！");
}

QChar parityLetter(int index)
{
    switch (index) {
    case 1: return u'o';
    case 2: return u'e';
    default: return u'n';
    }
}

QString settingsText(std::int32_t baud, QChar parity)
{
    // Eight data bits and one stop bit: 9600 with 'n' gives "9600,n,8,1".
    return QStringLiteral("%1,%2,8,1").arg(baud).arg(parity);
}

} // namespace comm
