/*
 * Maps a memory dump back into bus order. busAddress and busByte convert one address or one byte,
 * and unscramble builds a whole image through lookup tables. checkBoxes parses and validates the
 * dialog's line boxes; only when it returns Ok is the LineAssignment filled, and then
 * unscrambleFile reads, converts and writes. unscrambleFile still checks the length it actually
 * read.
 */
#include "tools/Unscramble.h"

#include <QFileInfo>
#include <vector>

namespace imagetools {

std::int32_t busAddress(std::int32_t memoryAddress, const AddressLines& lines)
{
    // Starts from zero, so a bus line that no memory line reaches stays 0. Each step sets or
    // clears bit k from memory bit i, so a repeated bus line takes the value of the last line
    // processed.
    std::uint32_t bus = 0;
    const auto n = std::uint32_t(memoryAddress);
    for (int i = 0; i < 16; ++i) {
        const int k = lines[size_t(i)];
        if (k >= 0 && k < 16) {
            const std::uint32_t mask = 1u << k;
            bus = (n >> i & 1u) ? bus | mask : bus & ~mask;
        }
        if ((n >> (i + 1)) == 0)
            break;
    }
    return std::int32_t(bus);
}

int busByte(int value, const DataLines& lines)
{
    int bus = 0;
    for (int i = 0; i < 8; ++i) {
        const int k = lines[size_t(i)];
        // Only ever sets bits, so two memory lines on one bus line OR together, and a line outside
        // 0-7 drops its bit.
        if ((value >> i & 1) && k >= 0 && k < 8)
            bus |= 1 << k;
    }
    return bus;
}

namespace {

// True when every line names its own bus line 0-15.
bool distinct(const AddressLines& lines)
{
    unsigned seen = 0;
    for (int k : lines) {
        // A line outside 0-15 or a bus line already seen sends busAddresses down the per-address
        // path.
        if (k < 0 || k > 15 || (seen >> k & 1u))
            return false;
        seen |= 1u << k;
    }
    return true;
}

// The bus address of every memory address below length. With distinct
// lines no line overrides another and the early stop changes nothing, so
// each address byte maps through its own table.
std::vector<std::int32_t> busAddresses(qsizetype length, const AddressLines& lines)
{
    std::vector<std::int32_t> bus(static_cast<size_t>(length));
    if (!distinct(lines)) {
        for (qsizetype n = 0; n < length; ++n)
            bus[size_t(n)] = busAddress(std::int32_t(n), lines);
        return bus;
    }
    std::array<std::int32_t, 256> low{}, high{};
    for (int v = 0; v < 256; ++v) {
        for (int i = 0; i < 8; ++i) {
            if (v >> i & 1) {
                low[size_t(v)] |= 1 << lines[size_t(i)];
                high[size_t(v)] |= 1 << lines[size_t(i + 8)];
            }
        }
    }
    for (qsizetype n = 0; n < length; ++n)
        bus[size_t(n)] = low[size_t(n & 0xFF)] | high[size_t(n >> 8 & 0xFF)];
    return bus;
}

} // namespace

QByteArray unscramble(QByteArrayView memory, const LineAssignment& lines)
{
    // Input bytes past 65,536 are ignored.
    const qsizetype length = qMin<qsizetype>(memory.size(), UnscrambleLimit);
    // The assignment is fixed for the run: tables instead of bit loops.
    std::array<unsigned char, 256> data;
    for (int v = 0; v < 256; ++v)
        data[size_t(v)] = static_cast<unsigned char>(lines.data ? busByte(v, *lines.data) : v);

    QByteArray image(length, '\0');
    auto* out = reinterpret_cast<unsigned char*>(image.data());
    const auto* in = reinterpret_cast<const unsigned char*>(memory.data());
    if (!lines.address) {
        // Without address lines every byte stays at its own address; only its bits are mapped.
        for (qsizetype n = 0; n < length; ++n)
            out[n] = data[in[n]];
        return image;
    }
    const std::vector<std::int32_t> bus = busAddresses(length, *lines.address);
    for (qsizetype n = 0; n < length; ++n) {
        const qsizetype target = bus[size_t(n)];
        // Bus addresses are 0-65535 and never negative. With a short image some land past the end
        // and are dropped, and a later n overwrites an earlier one with the same target.
        if (target < length)
            out[target] = data[in[n]];
    }
    return image;
}

std::optional<int> lineNumber(const QString& text, int highest)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only digits pass, so signs, inner spaces and letters all fail and no negative number gets
    // through.
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    // toInt reports failure when a long digit run overflows int.
    if (!ok || v > highest)
        return std::nullopt;
    return v;
}

namespace {

// The numbers of the boxes; false when a ticked option's box holds none.
// Boxes of an option that is not ticked stand on their own lines.
template <size_t N>
bool parseLines(const std::array<QString, N>& texts, bool ticked, std::array<int, N>& lines)
{
    for (size_t i = 0; i < N; ++i) {
        const std::optional<int> k = lineNumber(texts[i], int(N) - 1);
        if (ticked && !k)
            return false;
        // A box of an unticked option that holds no valid number stands for its own line i.
        lines[i] = k.value_or(int(i));
    }
    return true;
}

} // namespace

UnscrambleCheck checkBoxes(const UnscrambleBoxes& boxes, LineAssignment& lines)
{
    AddressLines address{};
    if (!parseLines(boxes.address, boxes.addressTicked, address))
        return UnscrambleCheck::BadAddressLine;
    DataLines data{};
    if (!parseLines(boxes.data, boxes.dataTicked, data))
        return UnscrambleCheck::BadDataLine;
    // Two memory data lines on one bus line, ticked or not; a box that
    // holds no number is compared as text.
    for (size_t j = 0; j < data.size(); ++j) {
        for (size_t i = j + 1; i < data.size(); ++i) {
            // Runs whether data is ticked or not. Example: "3" and " 3" both parse to 3 and join;
            // "x" and "x" match as text; "3" and "x" do not. Only data lines are compared here.
            const std::optional<int> a = lineNumber(boxes.data[j], 7);
            const std::optional<int> b = lineNumber(boxes.data[i], 7);
            if (a && b ? *a == *b : boxes.data[j] == boxes.data[i])
                return UnscrambleCheck::DataLinesJoined;
        }
    }
    // The path checks come after every line check.
    if (boxes.input.isEmpty() || !QFileInfo(boxes.input).isFile())
        return UnscrambleCheck::NoInput;
    if (boxes.output.isEmpty())
        return UnscrambleCheck::NoOutput;
    if (QFileInfo(boxes.input).size() > UnscrambleLimit)
        return UnscrambleCheck::TooLong;
    // lines is written only here, so any refusal leaves it as it was.
    lines.address = boxes.addressTicked ? std::optional(address) : std::nullopt;
    lines.data = boxes.dataTicked ? std::optional(data) : std::nullopt;
    return UnscrambleCheck::Ok;
}

QString checkText(UnscrambleCheck check)
{
    switch (check) {
    // Ok has no refusal text and gives an empty string.
    case UnscrambleCheck::Ok: break;
    case UnscrambleCheck::BadAddressLine: return QStringLiteral("地址线编号必须是0到15之间的整数！");
    case UnscrambleCheck::BadDataLine: return QStringLiteral("数据线编号必须是0到7之间的整数！");
    case UnscrambleCheck::DataLinesJoined:
        return QStringLiteral("存储器的两个数据线是不可能并接在一起的！");
    case UnscrambleCheck::NoInput: return QStringLiteral("待还原的文件不存在！");
    case UnscrambleCheck::NoOutput: return QStringLiteral("请选择还原后的文件存放地址！");
    case UnscrambleCheck::TooLong: return QStringLiteral("待还原的文件超过64KB，不能还原！");
    }
    return {};
}

UnscrambleResult unscrambleFile(const QString& input, const QString& output,
                                const LineAssignment& lines)
{
    QByteArray memory;
    if (!readWhole(input, memory))
        return {UnscrambleOutcome::Failed, FileFailure::read(input)};
    // Checked again on the bytes actually read, since the file may have grown after checkBoxes
    // read its size.
    if (memory.size() > UnscrambleLimit)
        return {UnscrambleOutcome::TooLong, {}};
    // The whole input is in memory before output is written, which is why output may name input.
    const QByteArray image = unscramble(memory, lines);
    if (!writeWhole(output, image))
        return {UnscrambleOutcome::Failed, FileFailure::write(output)};
    return {UnscrambleOutcome::Done, {}};
}

QString unscrambleDoneText()
{
    return QStringLiteral("转换完成！");
}

} // namespace imagetools
