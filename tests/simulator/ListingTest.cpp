// Loading a code image with its listing, the listing markers and lookups,
// the dump lines, reset and the small routines of the machine model.

#include "SimTestSupport.h"

#include "common/Module1.h"
#include "common/TextFile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace simtest;

namespace {

// Indices matter to the tests below. 0 is a comment, 1 is ORG, 2 and 3 are code at 0000 and 0002,
// and 4 is a DB at 0005. 5 is its continuation at 0009 with no source column. 6 and 7 both carry
// address 0010, 8 is END, and 9 is a NOP at 0020 placed after END.
QStringList sampleListing()
{
    return {
        QStringLiteral("        \t;示例程序"),
        QStringLiteral("        \tORG 0000H"),
        QStringLiteral("  0000  7405        3\tMOV A,#05H"),
        QStringLiteral("  0002  020010      4\tLJMP START"),
        QStringLiteral("  0005  01020304    5\tDB 1,2,3,4,5,6"),
        QStringLiteral("  0009  0506"),
        QStringLiteral("  0010  80FE        6\tSTART: SJMP START"),
        QStringLiteral("  0010  00          7\tNOP"),
        QStringLiteral("        \t          8\tEND"),
        QStringLiteral("  0020  00          9\tNOP"),
    };
}

// True only when the file opens and every byte is written; a short write counts as failure. The
// QFile closes when it goes out of scope.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using Loading = MachineTest;

// A listing whose lines end with LF alone is read line by line all the same.
TEST_F(Loading, ListingWithLfLineEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("x.bin"));
    ASSERT_TRUE(writeFile(bin, QByteArray("\x74\x01", 2)));
    // The listing sits beside the image with the same base name and the suffix .lt. LoadTarget
    // finds it by that name, so nothing else points at it.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("x.lt")),
                          "  0000  7401        1\tMOV A,#1\n        \t          2\tEND\n"));
    ASSERT_TRUE(m.LoadTarget(bin));
    EXPECT_EQ(m.ListingCount, 2);
    EXPECT_EQ(m.listingLine(0), QStringLiteral("  0000  7401        1\tMOV A,#1"));
    EXPECT_EQ(m.listingLine(1), QStringLiteral("        \t          2\tEND"));
}

// A 300-byte image is loaded first so that the following 3-byte load can show that bytes 3 to 299
// are cleared rather than left over.
TEST_F(Loading, ReadsImageAndGbkListing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    ASSERT_TRUE(writeFile(big, QByteArray(300, '\x55')));
    ASSERT_TRUE(textfile::writeLines(dir.filePath(QStringLiteral("big.lt")), {QStringLiteral("  0000  55")}));
    ASSERT_TRUE(m.LoadTarget(big));

    const QString bin = dir.filePath(QStringLiteral("x.bin"));
    ASSERT_TRUE(writeFile(bin, QByteArray("\x01\x02\x03", 3)));
    ASSERT_TRUE(textfile::writeLines(dir.filePath(QStringLiteral("x.lt")), sampleListing()));
    // This overload takes the image path from the global Module1::CurrentFile. The global is
    // cleared at the end so later tests do not inherit it.
    Module1::CurrentFile = bin;
    QString error;
    // The listing was written by textfile::writeLines. The Chinese comment at index 0 must come
    // back unchanged through LoadTarget.
    ASSERT_TRUE(m.LoadTarget(&error)) << error.toStdString();
    EXPECT_EQ(m.ProgramEnd, 3);
    EXPECT_EQ(m.CodeMemory[2], 3);
    EXPECT_EQ(m.CodeMemory[3], 0) << "nothing of the longer image remains";
    EXPECT_EQ(m.CodeMemory[299], 0);
    EXPECT_EQ(m.ListingCount, 10);
    EXPECT_EQ(m.listingLine(0), QStringLiteral("        \t;示例程序"));
    // Indices outside 0..ListingCount-1, including negatives and values past the cut, give an
    // empty string rather than failing.
    EXPECT_EQ(m.listingLine(10), QString());
    EXPECT_EQ(m.listingLine(20000), QString());
    EXPECT_EQ(m.listingLine(-1), QString());
    // There are 65536 / 16 = 4096 dump lines. Each line is the 6 characters "0000H:" followed by
    // 16 groups of " XX", so 6 + 48 = 54 characters.
    ASSERT_EQ(m.CodeDumpLines.size(), 4096);
    EXPECT_EQ(m.CodeDumpLines[0], QStringLiteral("0000H: 01 02 03 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(m.CodeDumpLines[0].size(), 54);
    EXPECT_TRUE(m.CodeDumpLines[4095].startsWith(QStringLiteral("FFF0H: 00")));
    Module1::CurrentFile.clear();
}

TEST_F(Loading, ImageSizesAtTheLimits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(textfile::writeLines(dir.filePath(QStringLiteral("p.lt")), {QStringLiteral("  0000  00")}));
    const QString bin = dir.filePath(QStringLiteral("p.bin"));
    // Each case loads an image of `size` bytes and expects ProgramEnd to be that size capped at
    // 65536. The 70000-byte case shows that a longer file is cut, keeping its first 64 KB.
    const struct {
        int size;
        int programEnd;
    } cases[] = {{0, 0}, {65536, 65536}, {70000, 65536}};
    for (const auto& c : cases) {
        QByteArray image(c.size, '\0');
        for (int i = 0; i < c.size; ++i)
            image[i] = static_cast<char>(i * 7 + 1);
        ASSERT_TRUE(writeFile(bin, image));
        ASSERT_TRUE(m.LoadTarget(bin));
        EXPECT_EQ(m.ProgramEnd, c.programEnd);
        if (c.size >= 65536) {
            EXPECT_EQ(m.CodeMemory[65535], static_cast<std::uint8_t>(65535 * 7 + 1));
            EXPECT_TRUE(m.CodeDumpLines[4095].endsWith(sim::EmulatorCore::hex(static_cast<std::uint8_t>(65535 * 7 + 1))));
        }
    }
}

TEST_F(Loading, MissingListingChangesNothing)
{
    // loadImage sets the image and listing directly without files. This gives a known state to
    // compare against after the failed load.
    m.loadImage(QByteArray("\x12\x34", 2), sampleListing());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("lonely.bin"));
    ASSERT_TRUE(writeFile(bin, QByteArray(10, '\x01')));
    QString error;
    QString failed;
    // The image exists but lonely.lt does not. The load must fail, fill in the error text and name
    // the listing path in `failed`, while the earlier 2-byte image and 10-line listing stay in
    // place.
    EXPECT_FALSE(m.LoadTarget(bin, &error, &failed));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(failed, dir.filePath(QStringLiteral("lonely.lt")));
    EXPECT_EQ(m.ProgramEnd, 2);
    EXPECT_EQ(m.CodeMemory[0], 0x12);
    EXPECT_EQ(m.ListingCount, 10);
    const QString absent = dir.filePath(QStringLiteral("absent.bin"));
    // When the image itself is missing, `failed` names the image instead. A null error pointer is
    // accepted.
    EXPECT_FALSE(m.LoadTarget(absent, nullptr, &failed));
    EXPECT_EQ(failed, absent);
}

TEST_F(Loading, ListingIsCutAtTwentyThousandAndOneLines)
{
    QStringList lines;
    for (int i = 0; i < 20100; ++i)
        lines.append(listingCodeLine(i, QStringLiteral("00 NOP")));
    // 20100 lines are offered and only indices 0..20000 are kept. codelineAt(20000) returning
    // 20000 shows that line i carries address i, so address 20050 (0x4E52) falls past the cut.
    m.loadImage(QByteArray(1, '\0'), lines);
    EXPECT_EQ(m.ListingCount, 20001);
    EXPECT_EQ(m.codelineAt(20000), 20000);
    EXPECT_EQ(m.codelineAt(20050), 20001) << "no line: the first empty one";
    EXPECT_EQ(m.codeline(QStringLiteral("4E52")), 20001);
}

TEST_F(Loading, ScrollMaximum)
{
    // The expected maximum is the line count minus 14, floored at 0. For example, 100 lines give
    // 100 - 14 = 86, while 10, 13 and 14 lines all give 0.
    for (const auto& [count, max] : {std::pair{10, 0}, std::pair{13, 0}, std::pair{14, 0}, std::pair{100, 86}}) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines.append(QStringLiteral("  0000  00"));
        m.loadImage(QByteArray(), lines);
        EXPECT_EQ(m.listingScrollMax(), max) << count;
    }
}

using ListingLookup = MachineTest;

TEST_F(ListingLookup, HexBinReadsColumnsThreeToSix)
{
    // hex_bin reads characters at indices 2 to 5. In "  1f2G" these are '1', 'f', '2' and 'G';
    // only digits and A to F count, so the result is 0x1020. A line shorter than that, a comment
    // line, or an index out of range gives 0.
    m.loadImage(QByteArray(),
                {QStringLiteral("  8000  00"), QStringLiteral("  FFF0  00"), QStringLiteral("        \t;x"),
                 QStringLiteral(" "), QStringLiteral("  1f2G")});
    EXPECT_EQ(m.hex_bin(0), 0x8000);
    EXPECT_EQ(m.hex_bin(1), 0xFFF0);
    EXPECT_EQ(m.hex_bin(2), 0);
    EXPECT_EQ(m.hex_bin(3), 0);
    EXPECT_EQ(m.hex_bin(4), 0x1020) << "lower-case and other letters count 0";
    EXPECT_EQ(m.hex_bin(9999), 0);
}

TEST_F(ListingLookup, CodelineFindsTheFirstLineOrStopsAtEnd)
{
    m.loadImage(QByteArray(), sampleListing());
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"0000", 2}, {"0002", 3}, {"0009", 5}, // a DB continuation line
        {"0010", 6},                           // the first of two lines
        {"0003", 8},                           // inside an instruction: the END line
        {"0020", 8},                           // below END: never reached
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.codeline(QString::fromLatin1(c.text)), c.line) << c.text;
        // The text lookup and the numeric lookup must give the same line for every row.
        EXPECT_EQ(m.codelineAt(QString::fromLatin1(c.text).toInt(nullptr, 16)), c.line) << c.text;
    }
    // Addresses outside 0..FFFF behave like an unmatched address and return the END line.
    EXPECT_EQ(m.codelineAt(0x10000), 8);
    EXPECT_EQ(m.codelineAt(-5), 8);
}

TEST_F(ListingLookup, IndexAgreesWithTheScanEverywhere)
{
    QStringList lines = sampleListing();
    lines.removeAt(8); // no END line: nothing bounds the scan but the listing
    lines.append(QStringLiteral("  ABCD  00      x\tSEND"));
    lines.append(QStringLiteral("  FFFF  00"));
    lines.append(QStringLiteral("  abcd  00"));
    for (int variant = 0; variant < 2; ++variant) {
        m.loadImage(QByteArray(), lines);
        // Each of the 65536 four-digit upper-case texts must give the same line through codelineAt
        // as through the text scan. The second pass repeats this with a lower-case "end" line
        // appended, so both lookups must treat it alike.
        for (int a = 0; a < 65536; ++a) {
            const QString text = QStringLiteral("%1").arg(a, 4, 16, QLatin1Char('0')).toUpper();
            ASSERT_EQ(m.codelineAt(a), m.codeline(text)) << text.toStdString();
        }
        lines.append(QStringLiteral("        \tend"));
    }
    EXPECT_EQ(m.codelineAt(0xFFFF), m.codeline(QStringLiteral("ABCD"))) << "SEND ends the search too";
}

TEST_F(ListingLookup, MarkersTouchOnlyLongEnoughLines)
{
    m.loadImage(QByteArray(), {QStringLiteral("  0000  00"), QStringLiteral(" "), QString()});
    // Column 1 is index 0 of the line. '>' at column 1 and '*' at column 2 turn "  0000  00" into
    // ">*0000  00". Writing ' ' later removes only the first marker.
    m.setMarker(0, 1, u'>');
    m.setMarker(0, 2, u'*');
    EXPECT_EQ(m.ListingBuffer[0], QStringLiteral(">*0000  00"));
    m.setMarker(0, 1, u' ');
    EXPECT_EQ(m.ListingBuffer[0], QStringLiteral(" *0000  00"));
    // The one-character and empty lines stay as they are even at column 1. Indices 3 and -1 lie
    // outside the listing and must neither change nor add lines, so the count stays 3.
    m.setMarker(1, 1, u'>');
    m.setMarker(2, 2, u'*');
    m.setMarker(3, 1, u'>');
    m.setMarker(-1, 1, u'>');
    EXPECT_EQ(m.ListingBuffer[1], QStringLiteral(" "));
    EXPECT_EQ(m.ListingBuffer[2], QString());
    EXPECT_EQ(m.ListingCount, 3);
}

using Reset = MachineTest;

TEST_F(Reset, PutsTheMarkerOnTheFirstLineWithAnAddress)
{
    m.loadImage(QByteArray(), sampleListing());
    m.CurrentLine = 6;
    m.setMarker(6, 1, u'>');
    m.Reset51();
    EXPECT_EQ(m.CurrentLine, 2);
    EXPECT_TRUE(m.ListingBuffer[2].startsWith(QStringLiteral("> 0000")));
    EXPECT_TRUE(m.ListingBuffer[6].startsWith(QStringLiteral("  0010")));

    // No line with an address: the marker would go past the listing.
    m.loadImage(QByteArray(), {QStringLiteral("        \t;only"), QStringLiteral("        \tEND")});
    m.Reset51();
    EXPECT_EQ(m.CurrentLine, 2);
    EXPECT_EQ(m.ListingBuffer[0], QStringLiteral("        \t;only"));
}

TEST_F(Reset, SetsRegistersAndKeepsRam)
{
    // Internal RAM at 0x10 and 0x30, SBUF and 0xC8 are set so the test can show that the reset
    // leaves them alone. Every listed register is first set to 0x5A so a reset value of 0 or 0xFF
    // is visible.
    ram(0x30) = 0x11;
    ram(0x10) = 0x22; // R0 of bank 2
    ram(reg::SBUF) = 0x33;
    ram(0xC8) = 0x44; // no register
    for (const int r : {reg::IP, reg::IE, reg::PCON, reg::ACC, reg::B, reg::PSW, reg::TMOD, reg::TCON, reg::TL0,
                        reg::TL1, reg::TH0, reg::TH1, reg::SCON, reg::DPL, reg::DPH, reg::P0, reg::P1, reg::P2,
                        reg::P3})
        ram(r) = 0x5A;
    // IP, IE and PCON start at 0xFF so the result shows which bits survive the reset. IP keeps
    // 0xE0, IE keeps 0x60 and PCON keeps 0x7F.
    ram(reg::IP) = ram(reg::IE) = ram(reg::PCON) = 0xFF;
    ram(reg::SP) = 0x60;
    // External RAM is cleared, and exactly one XramCleared hook event is recorded. TL1Written and
    // TH1Written are expected to keep their values.
    m.ExternalRam[0x1234] = 0x77;
    m.TL1Written = 0x12;
    m.TH1Written = 0x34;
    m.PC = 0x4321;
    EXPECT_TRUE(m.Reset51());
    EXPECT_EQ(m.PC, 0);
    EXPECT_EQ(ram(0x30), 0x11);
    EXPECT_EQ(ram(0x10), 0x22);
    EXPECT_EQ(ram(reg::SBUF), 0x33);
    EXPECT_EQ(ram(0xC8), 0x44);
    EXPECT_EQ(ram(reg::IP), 0xE0);
    EXPECT_EQ(ram(reg::IE), 0x60);
    EXPECT_EQ(ram(reg::PCON), 0x7F);
    EXPECT_EQ(ram(reg::SP), 0x07);
    for (const int r : {reg::ACC, reg::B, reg::PSW, reg::TMOD, reg::TCON, reg::TL0, reg::TL1, reg::TH0, reg::TH1,
                        reg::SCON, reg::DPL, reg::DPH})
        EXPECT_EQ(ram(r), 0) << std::hex << r;
    for (const int r : {reg::P0, reg::P1, reg::P2, reg::P3})
        EXPECT_EQ(ram(r), 0xFF) << std::hex << r;
    EXPECT_EQ(m.ExternalRam[0x1234], 0);
    EXPECT_EQ(m.TL1Written, 0x12);
    EXPECT_EQ(m.TH1Written, 0x34);
    EXPECT_EQ(hooks.events, (std::vector<HookEvent>{{HookEvent::XramCleared, 0, 0}}));
}

using SmallRoutines = MachineTest;

TEST_F(SmallRoutines, BitAddressing)
{
    const struct {
        // Bit addresses 00 to 7F map to byte 0x20 + address/8 with mask 1 << (address%8). For
        // example, 0x23 gives byte 0x24 and mask 0x08. From 0x80 up, the byte is address & 0xF8,
        // so 0xD7 gives 0xD0 with mask 0x80.
        int bitAddress, byte, mask;
    } cases[] = {{0x00, 0x20, 0x01}, {0x07, 0x20, 0x80}, {0x7F, 0x2F, 0x80}, {0x80, 0x80, 0x01},
                 {0xD7, 0xD0, 0x80}, {0xFF, 0xF8, 0x80}, {0x23, 0x24, 0x08}};
    for (const auto& c : cases) {
        // All 256 bytes are zeroed on each case, so the single expected byte shows that no other
        // byte was touched.
        for (int b = 0; b < 256; ++b)
            ram(b) = 0;
        EXPECT_TRUE(m.SetBit(static_cast<std::uint8_t>(c.bitAddress), true));
        EXPECT_EQ(ram(c.byte), c.mask) << std::hex << c.bitAddress;
        EXPECT_TRUE(m.bit(static_cast<std::uint8_t>(c.bitAddress)));
        // Clearing the bit in a byte that starts at 0xFF must change only that bit, leaving 0xFF ^
        // mask.
        ram(c.byte) = static_cast<std::uint8_t>(0xFF);
        m.SetBit(static_cast<std::uint8_t>(c.bitAddress), false);
        EXPECT_EQ(ram(c.byte), 0xFF ^ c.mask);
        EXPECT_EQ(m.bitbin(static_cast<std::uint8_t>(c.bitAddress)), QStringLiteral("0"));
    }
}

TEST_F(SmallRoutines, RegisterBankAndTexts)
{
    // The bank is PSW bits 3 and 4. PSW 0x18 gives bank 3, so R3 lives at 3*8 + 3 = 0x1B. R_Area
    // also stores the bank in CurrentBank.
    psw() = 0x18;
    EXPECT_EQ(m.R_Area(3), 0x1B);
    EXPECT_EQ(m.CurrentBank, 3);
    psw() = 0x08;
    EXPECT_EQ(m.R_Area(0), 0x08);
    EXPECT_EQ(m.CurrentBank, 1);

    EXPECT_EQ(sim::EmulatorCore::hex(0x0A), QStringLiteral("0A"));
    EXPECT_EQ(sim::EmulatorCore::hex(0xA0), QStringLiteral("A0"));
    // bitad writes the bits most significant first, each preceded by a space. bit_p is true for an
    // odd count of ones: 0x01 has one, 0x03 has two.
    EXPECT_EQ(sim::EmulatorCore::bitad(0x05), QStringLiteral(" 0 0 0 0 0 1 0 1"));
    EXPECT_TRUE(sim::EmulatorCore::bit_p(0x01));
    EXPECT_FALSE(sim::EmulatorCore::bit_p(0x03));
    EXPECT_EQ(sim::EmulatorCore::hex2_bin(QStringLiteral("1F")), 31);
    // A lower-case digit counts as 0, so "1f" gives 1*16 + 0 = 16.
    EXPECT_EQ(sim::EmulatorCore::hex2_bin(QStringLiteral("1f")), 16);
    EXPECT_EQ(sim::EmulatorCore::hex2_bin(QStringLiteral("FF")), 255);
    EXPECT_EQ(sim::EmulatorCore::Phexbin(QStringLiteral("37")), 0x37);
}

TEST_F(SmallRoutines, DumpLinePatch)
{
    std::array<std::uint8_t, 65536> mem{};
    QStringList dump = sim::EmulatorCore::buildDump(mem.data());
    sim::EmulatorCore::patchDumpLine(dump[0x12], 0x0123, 0x5A);
    EXPECT_EQ(dump[0x12].mid(16, 2), QStringLiteral("5A")); // characters 17 and 18
    EXPECT_EQ(dump[0x12], QStringLiteral("0120H: 00 00 00 5A 00 00 00 00 00 00 00 00 00 00 00 00"));
    sim::EmulatorCore::patchDumpLine(dump[4095], 0xFFFF, 0xC3);
    EXPECT_TRUE(dump[4095].endsWith(QStringLiteral(" C3")));
    EXPECT_EQ(dump[4095].size(), 54);
}

} // namespace
