// Unscrambling: the bus mappings, whole images, the checks on the boxes and
// the file run.

#include "tools/Unscramble.h"

#include "support/QtPrint.h"
#include "ToolFiles.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include "support/Rows.h"

using namespace imagetools;

namespace {

using rows::PrintTo;

// Identity assignment, memory address line i on bus line i; the tests edit copies of it, and
// straightData does the same for the eight data lines.
AddressLines straightAddress()
{
    AddressLines a{};
    std::iota(a.begin(), a.end(), 0);
    return a;
}

DataLines straightData()
{
    DataLines d{};
    std::iota(d.begin(), d.end(), 0);
    return d;
}

// Builds bytes from ints, so values above 7FH need no escapes.
QByteArray raw(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v));
    return b;
}

// --- Worked examples -----------------------------------------------------------

struct ExampleRow {
    // Each pair puts one memory line on a bus line over the straight assignment; an empty list
    // leaves that mapping unset, and with no mapping at all the bytes are copied.
    const char* name;
    std::vector<std::pair<int, int>> address;   // (memory line, bus line), others straight
    std::vector<std::pair<int, int>> data;
    QByteArray input;
    QByteArray output;
};

class Examples : public ::testing::TestWithParam<ExampleRow> {};

TEST_P(Examples, Row)
{
    const ExampleRow& r = GetParam();
    LineAssignment lines;
    if (!r.address.empty()) {
        lines.address = straightAddress();
        for (auto [memory, bus] : r.address)
            (*lines.address)[size_t(memory)] = bus;
    }
    if (!r.data.empty()) {
        lines.data = straightData();
        for (auto [memory, bus] : r.data)
            (*lines.data)[size_t(memory)] = bus;
    }
    // Compared as hex, so a failure shows the bytes.
    EXPECT_EQ(unscramble(r.input, lines).toHex(' '), r.output.toHex(' '));
}

// A0A1Swapped: the bytes at 1 and 2 trade places. D0D7Swapped: 03H keeps D1 and moves D0 to D7,
// giving 82H. A0A2SwappedShortImage: address 1 goes to 4, past the three-byte image, so it is
// dropped and position 1 stays 00H. A0A1OnOneBusLine: addresses 1, 2 and 3 all land on 1, where
// the last write, 44H, stays, while 2 and 3 stay 00H.
INSTANTIATE_TEST_SUITE_P(
    Rows, Examples,
    ::testing::Values(
        ExampleRow{"BothCleared", {}, {}, raw({0x11, 0x22, 0x33, 0x44}),
                   raw({0x11, 0x22, 0x33, 0x44})},
        ExampleRow{"A0A1Swapped", {{0, 1}, {1, 0}}, {}, raw({0x11, 0x22, 0x33, 0x44}),
                   raw({0x11, 0x33, 0x22, 0x44})},
        ExampleRow{"D0D7Swapped", {}, {{0, 7}, {7, 0}}, raw({0x01, 0x80, 0x81, 0x03}),
                   raw({0x80, 0x01, 0x81, 0x82})},
        ExampleRow{"A0A2SwappedShortImage", {{0, 2}, {2, 0}}, {}, raw({0x11, 0x22, 0x33}),
                   raw({0x11, 0x00, 0x33})},
        ExampleRow{"A0A1OnOneBusLine", {{1, 0}}, {}, raw({0x11, 0x22, 0x33, 0x44}),
                   raw({0x11, 0x44, 0x00, 0x00})}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Address mapping stops early and lets later lines override ---------------

struct EarlyStopRow {
    int n;
    int bus;
};

void PrintTo(const EarlyStopRow& r, std::ostream* os)
{
    *os << "line " << r.n << " to " << r.bus;
}

class EarlyStop : public ::testing::TestWithParam<EarlyStopRow> {};

TEST_P(EarlyStop, A0AndA1OnBusLine0)
{
    AddressLines lines = straightAddress();
    lines[1] = 0;
    EXPECT_EQ(busAddress(GetParam().n, lines), GetParam().bus);
}

// n = 1 stops after A0; n = 2 and 3 take A1, which overrides A0.
INSTANTIATE_TEST_SUITE_P(Rows, EarlyStop,
                         ::testing::Values(EarlyStopRow{0, 0}, EarlyStopRow{1, 1},
                                           EarlyStopRow{2, 1}, EarlyStopRow{3, 1}),
                         [](const auto& info) { return "n" + std::to_string(info.param.n); });

TEST(BusAddress, EarlyStopKeepsAnOverriddenHighLine)
{
    // A15 -> bus 0, A0 -> bus 15: address 1 takes only A0.
    AddressLines lines = straightAddress();
    lines[0] = 15;
    lines[15] = 0;
    EXPECT_EQ(busAddress(1, lines), 0x8000);
    EXPECT_EQ(busAddress(0x8000, lines), 0x0001);
    EXPECT_EQ(busAddress(0xFFFF, lines), 0xFFFF);
}

// Bit i of the memory byte moves to bit data[i]; reversed, 0FH becomes F0H.
TEST(BusByte, BitsMoveToTheirBusLines)
{
    const DataLines reversed{7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(busByte(0x01, reversed), 0x80);
    EXPECT_EQ(busByte(0x0F, reversed), 0xF0);
    EXPECT_EQ(busByte(0xA5, straightData()), 0xA5);
}

// --- Seeded property: inverse permutations give the image back -------------

template <size_t N>
std::array<int, N> inverse(const std::array<int, N>& p)
{
    // Builds inv with inv[p[i]] = i; p must hold each index exactly once.
    std::array<int, N> inv{};
    for (size_t i = 0; i < N; ++i)
        inv[size_t(p[i])] = int(i);
    return inv;
}

TEST(UnscrambleProperty, InversePermutationsRestoreTheImage)
{
    // For each seed, random permutations of both mappings scramble a random full image, and the
    // inverse permutations must restore it exactly. The scrambled image must also differ from the
    // original, so the shuffle did change something.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 rng(seed);
        LineAssignment forward{straightAddress(), straightData()};
        std::shuffle(forward.address->begin(), forward.address->end(), rng);
        std::shuffle(forward.data->begin(), forward.data->end(), rng);
        QByteArray image(65536, Qt::Uninitialized);
        for (char& c : image)
            c = char(rng());

        const QByteArray scrambled = unscramble(image, forward);
        const LineAssignment back{inverse(*forward.address), inverse(*forward.data)};
        EXPECT_TRUE(unscramble(scrambled, back) == image) << "seed " << seed;
        EXPECT_FALSE(scrambled == image) << "seed " << seed;
    }
}

TEST(UnscrambleProperty, PermutationFillsEveryPositionOfAFullImage)
{
    std::mt19937 rng(7);
    LineAssignment lines{straightAddress(), std::nullopt};
    // A permutation of all 16 address lines maps 64 KB one to one, so every output position is
    // written and no 00H gap is left in the all-5AH image.
    std::shuffle(lines.address->begin(), lines.address->end(), rng);
    const QByteArray image(65536, char(0x5A));
    EXPECT_EQ(unscramble(image, lines).count(char(0x5A)), 65536);
}

TEST(UnscrambleProperty, WholeImagesMatchTheMappingsByteByByte)
{
    // Random assignments, some with repeated bus lines, against the two
    // mappings applied one byte after another.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        AddressLines address = straightAddress();
        std::shuffle(address.begin(), address.end(), rng);
        // Even seeds put one address line on a random bus line, which may repeat another.
        if (seed % 2 == 0)
            address[rng() % 16] = int(rng() % 16);
        DataLines data = straightData();
        std::shuffle(data.begin(), data.end(), rng);
        // Seed 1 uses a full 64 KB image; the other seeds use random shorter lengths.
        const qsizetype length = seed == 1 ? 65536 : qsizetype(rng() % 65536);
        QByteArray image(length, Qt::Uninitialized);
        for (char& c : image)
            c = char(rng());

        // The expected image is built directly: positions nothing maps to stay 00H, targets at or
        // past the length are dropped, and a later source byte overwrites an earlier one at the
        // same target.
        QByteArray expected(length, '\0');
        for (qsizetype n = 0; n < length; ++n) {
            const qsizetype target = busAddress(std::int32_t(n), address);
            if (target < length)
                expected[target] = char(busByte(static_cast<unsigned char>(image[n]), data));
        }
        EXPECT_TRUE(unscramble(image, {address, data}) == expected) << "seed " << seed;
    }
}

// --- Line-number texts and the checks before a run -------------------------

struct NumberRow {
    const char* name;
    const char* text;
    // The largest accepted number; an empty value means the text is refused.
    int highest;
    std::optional<int> value;
};

class LineNumbers : public ::testing::TestWithParam<NumberRow> {};

TEST_P(LineNumbers, Row)
{
    EXPECT_EQ(lineNumber(QString::fromUtf8(GetParam().text), GetParam().highest), GetParam().value);
}

// Accepted: decimal digits with leading zeros and surrounding blanks, up to highest. Refused:
// empty text, a sign, letters, a fraction, values above highest, overflow and full-width digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, LineNumbers,
    ::testing::Values(NumberRow{"Zero", "0", 15, 0}, NumberRow{"Highest", "15", 15, 15},
                      NumberRow{"LeadingZero", "07", 7, 7}, NumberRow{"Blanks", " 3 ", 7, 3},
                      NumberRow{"AboveHighest", "8", 7, std::nullopt},
                      NumberRow{"Empty", "", 15, std::nullopt},
                      NumberRow{"Negative", "-1", 15, std::nullopt},
                      NumberRow{"Letter", "1a", 15, std::nullopt},
                      NumberRow{"Decimal", "1.0", 15, std::nullopt},
                      NumberRow{"Huge", "99999999999999999999", 15, std::nullopt},
                      NumberRow{"FullWidthDigit", "３", 15, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

using Files = ToolFiles;

struct CheckRow {
    const char* name;
    // edit changes a valid baseline, and check is what checkBoxes must return afterwards.
    std::function<void(UnscrambleBoxes&)> edit;
    UnscrambleCheck check;
};

class Checks : public Files, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(Checks, Row)
{
    // Baseline: straight lines in both ticked groups, a two-byte input and an output name. big.bin
    // is one byte over 64 KB and full.bin is exactly 64 KB.
    UnscrambleBoxes boxes;
    for (size_t i = 0; i < 16; ++i)
        boxes.address[i] = QString::number(i);
    for (size_t i = 0; i < 8; ++i)
        boxes.data[i] = QString::number(i);
    boxes.addressTicked = boxes.dataTicked = true;
    boxes.input = file("in.bin", "\x11\x22");
    boxes.output = path("out.bin");
    file("big.bin", QByteArray(65537, 'x'));
    file("full.bin", QByteArray(65536, 'x'));
    GetParam().edit(boxes);
    // The row may name files made above by their plain names.
    for (QString* p : {&boxes.input, &boxes.output}) {
        // '@' followed by a name becomes a path in the folder; '@' alone names the folder itself.
        if (p->startsWith(QLatin1Char('@')))
            *p = path(p->mid(1));
    }
    LineAssignment lines;
    EXPECT_EQ(checkBoxes(boxes, lines), GetParam().check);
}

// As the rows show, address lines are checked before data lines, and joined data lines are refused
// even when unticked and before the input is looked at. Repeated address lines are accepted, while
// two data lines on one bus line are not. A 64 KB input passes and one byte more is TooLong.
INSTANTIATE_TEST_SUITE_P(
    Rows, Checks,
    ::testing::Values(
        CheckRow{"AllStraight", [](auto&) {}, UnscrambleCheck::Ok},
        CheckRow{"AddressOutOfRange", [](auto& b) { b.address[3] = "16"; },
                 UnscrambleCheck::BadAddressLine},
        CheckRow{"AddressNotANumber", [](auto& b) { b.address[0] = "x"; },
                 UnscrambleCheck::BadAddressLine},
        CheckRow{"AddressBadButUnticked",
                 [](auto& b) {
                     b.address[0] = "x";
                     b.addressTicked = false;
                 },
                 UnscrambleCheck::Ok},
        CheckRow{"RepeatedAddressAccepted", [](auto& b) { b.address[1] = "0"; },
                 UnscrambleCheck::Ok},
        CheckRow{"DataOutOfRange", [](auto& b) { b.data[2] = "8"; }, UnscrambleCheck::BadDataLine},
        CheckRow{"AddressCheckedBeforeData",
                 [](auto& b) {
                     b.address[15] = "";
                     b.data[0] = "9";
                 },
                 UnscrambleCheck::BadAddressLine},
        CheckRow{"DataJoined", [](auto& b) { b.data[6] = "7"; },
                 UnscrambleCheck::DataLinesJoined},
        CheckRow{"DataJoinedWithLeadingZero", [](auto& b) { b.data[6] = "07"; },
                 UnscrambleCheck::DataLinesJoined},
        CheckRow{"DataJoinedWhileUnticked",
                 [](auto& b) {
                     b.data[0] = "1";
                     b.dataTicked = false;
                 },
                 UnscrambleCheck::DataLinesJoined},
        CheckRow{"DataJoinedBeforeMissingInput",
                 [](auto& b) {
                     b.data[0] = "1";
                     b.input.clear();
                 },
                 UnscrambleCheck::DataLinesJoined},
        CheckRow{"NoInput", [](auto& b) { b.input.clear(); }, UnscrambleCheck::NoInput},
        CheckRow{"InputMissing", [](auto& b) { b.input = "@none.bin"; }, UnscrambleCheck::NoInput},
        CheckRow{"InputIsAFolder", [](auto& b) { b.input = "@"; }, UnscrambleCheck::NoInput},
        CheckRow{"NoOutput", [](auto& b) { b.output.clear(); }, UnscrambleCheck::NoOutput},
        CheckRow{"InputOver64KB", [](auto& b) { b.input = "@big.bin"; }, UnscrambleCheck::TooLong},
        CheckRow{"InputOf64KB", [](auto& b) { b.input = "@full.bin"; }, UnscrambleCheck::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, ChecksParseTheTickedOptionsOnly)
{
    UnscrambleBoxes boxes;
    for (size_t i = 0; i < 16; ++i)
        boxes.address[i] = QString::number(15 - i);
    for (size_t i = 0; i < 8; ++i)
        boxes.data[i] = QString::number(i);
    boxes.addressTicked = true;
    boxes.input = file("in.bin", "x");
    boxes.output = path("out.bin");
    LineAssignment lines;
    ASSERT_EQ(checkBoxes(boxes, lines), UnscrambleCheck::Ok);
    ASSERT_TRUE(lines.address.has_value());
    EXPECT_EQ((*lines.address)[0], 15);
    EXPECT_FALSE(lines.data.has_value());
}

TEST(CheckTexts, EachRefusalHasItsText)
{
    EXPECT_EQ(checkText(UnscrambleCheck::BadAddressLine), "地址线编号必须是0到15之间的整数！");
    EXPECT_EQ(checkText(UnscrambleCheck::BadDataLine), "数据线编号必须是0到7之间的整数！");
    EXPECT_EQ(checkText(UnscrambleCheck::DataLinesJoined), "存储器的两个数据线是不可能并接在一起的！");
    EXPECT_EQ(checkText(UnscrambleCheck::NoInput), "待还原的文件不存在！");
    EXPECT_EQ(checkText(UnscrambleCheck::NoOutput), "请选择还原后的文件存放地址！");
    EXPECT_EQ(checkText(UnscrambleCheck::TooLong), "待还原的文件超过64KB，不能还原！");
}

// --- File runs ---------------------------------------------------------------

TEST_F(Files, OutputEqualToInputReplacesIt)
{
    // Input and output may be the same file: with reversed data lines, 01H 80H becomes 80H 01H,
    // written over the input.
    const QString in = file("rom.bin", raw({0x01, 0x80}));
    const DataLines reversed{7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(unscrambleFile(in, in, {std::nullopt, reversed}).outcome, UnscrambleOutcome::Done);
    EXPECT_EQ(bytes(in).toHex(), "8001");
}

TEST_F(Files, EmptyInputGivesEmptyOutput)
{
    // An empty input still succeeds and cuts an older output down to nothing.
    const QString out = file("out.bin", "older");
    EXPECT_EQ(unscrambleFile(file("in.bin", {}), out, {}).outcome, UnscrambleOutcome::Done);
    EXPECT_EQ(bytes(out), QByteArray());
}

TEST_F(Files, LongerOlderOutputIsReplacedWhole)
{
    // With no mapping the bytes are copied, and the older, longer output is cut to the new length.
    const QString out = file("out.bin", QByteArray(100, 'o'));
    EXPECT_EQ(unscrambleFile(file("in.bin", "abc"), out, {}).outcome, UnscrambleOutcome::Done);
    EXPECT_EQ(bytes(out), "abc");
}

TEST_F(Files, UnreadableInputAndUnwritableOutputNameTheirFile)
{
    // The failure text names the file that could not be read or written, and a failed read creates
    // no output.
    const UnscrambleResult missing = unscrambleFile(path("none.bin"), path("out.bin"), {});
    EXPECT_EQ(missing.outcome, UnscrambleOutcome::Failed);
    EXPECT_EQ(failureText(missing.failure), "无法读取文件：" + path("none.bin"));
    EXPECT_FALSE(QFile::exists(path("out.bin")));

    const QString out = path("no-folder/out.bin");
    const UnscrambleResult unwritable = unscrambleFile(file("in.bin", "x"), out, {});
    EXPECT_EQ(unwritable.outcome, UnscrambleOutcome::Failed);
    EXPECT_EQ(failureText(unwritable.failure), "无法写入文件：" + out);
}

} // namespace
