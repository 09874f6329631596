#pragma once
// What a serial send is made of, apart from the port and the window: the
// header text, the file loaded into the send image, the blocks on the wire
// and the port's settings text.

#include <QByteArray>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace comm {

inline constexpr int ImageSize = 65536;
inline constexpr int BlockSize = 256;
inline constexpr int HeaderSize = 4;

using HeaderBytes = std::array<std::uint8_t, HeaderSize>;

// --- Block header -------------------------------------------------------

enum class HeaderError { None, Length, Character };

struct HeaderParse {
    HeaderError error = HeaderError::None;
    HeaderBytes bytes{};
};

// Eight hex digits read in pairs, left to right: "12345678" gives 12H 34H
// 56H 78H. The first fault found decides the error.
HeaderParse parseHeader(const QString& text);
// The box text for a header that does not parse.
QString headerMessage(HeaderError error);

// --- Send file -----------------------------------------------------------

// 256-byte blocks a file of this length needs (rounded up).
std::int32_t blockCount(qint64 length);
// The length as four upper-case hex digits and "H"; a full image is "10000H".
QString lengthText(qint64 length);

struct LoadResult {
    enum class Status { Loaded, TooLong, Unreadable };
    Status status = Status::Loaded;
    qint64 length = 0;
};

// Reads the file into image (resized to ImageSize and zeroed first, so a
// short last block is padded with zeros). A missing file is created empty.
// On failure the image stays all zero.
LoadResult loadImage(const QString& path, QByteArray& image);
// The box text for a failed load.
QString loadMessage(const LoadResult& result, const QString& path);

// Block q of the image: positions q*256 to q*256+255.
QByteArray block(const QByteArray& image, std::int32_t q);
QByteArray headerBytes(const HeaderBytes& header);
// Every byte a whole send puts on the line, in order: per block the header
// (when on), then its 256 data bytes. Nothing else.
QByteArray wireBytes(const QByteArray& image, std::int32_t blocks, bool withHeader,
                     const HeaderBytes& header);

// --- Port settings -------------------------------------------------------

inline constexpr std::int32_t MinBaud = 110;
inline constexpr std::int32_t MaxBaud = 256000;

// The rate of a typed or picked text: a whole number from 110 to 256000.
std::optional<std::int32_t> parseBaud(const QString& text);
QString baudMessage();

// "n", "o" or "e" for the parity options 0, 1, 2.
QChar parityLetter(int index);
// "19200,e,8,1".
QString settingsText(std::int32_t baud, QChar parity);

// A send stops when no byte has left the port for this long: a receiver
// may pause, but one that takes nothing at all would hold the window.
inline constexpr std::chrono::milliseconds SendStallLimit{10000};

} // namespace comm
