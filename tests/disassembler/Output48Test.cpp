// Whole MCS-48 output files, byte for byte, and the runs that fail.

#include "disassembler/Disassembler48.h"
#include "DisasmTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dtest::hexBytes;
using dtest::lines;

std::optional<QByteArray> output48(const QByteArray& image)
{
    dasm::DisasmState st;
    dtest::place(st, image);
    return dasm::disassemblyOutput48(st);
}

QByteArray at(std::int32_t address, const char* bytes, QByteArray image = {})
{
    const QByteArray b = hexBytes(bytes);
    if (image.size() < address + b.size())
        image.resize(address + b.size(), '\0');
    image.replace(address, b.size(), b);
    return image;
}

// Lines plus the ending, with the data lines of `zeros` 00H bytes spliced
// in where "ZEROS" stands.
QByteArray linesWithZeros(std::vector<std::string> ls, int zeros)
{
    QByteArray out;
    for (const std::string& l : ls) {
        if (l != "ZEROS") {
            out += QByteArray::fromStdString(l) + "\r";
            continue;
        }
        for (int i = 0; i < zeros; i += 8) {
            QByteArray line = "DB ";
            for (int k = i; k < zeros && k < i + 8; ++k)
                line += k > i ? ", 00H" : "00H";
            out += line + "\r";
        }
    }
    return out + "END\r\r\n";
}

struct Row {
    std::string name;
    QByteArray image;
    QByteArray want;
};

std::vector<Row> rows()
{
    std::vector<Row> r;
    r.push_back({"JmpToZero", hexBytes("04 00"), lines({"ORG 000H", "L0: JMP L0"})});
    r.push_back({"EmptyFile", {}, "ORG 000H\rEND\r\r\n"});
    // The invalid 01H lies on no path: it is data. The vector at 003H reads
    // its operand past the image's end.
    r.push_back({"DataAfterJmppAtA", hexBytes("B3 01 02 03"),
                 lines({"ORG 000H", "L0: JMPP @A", "DB 01H, 02H", "L1: ADD A,#00H"})});
    r.push_back({"NineUnreachedBytes",
                 at(0x10, "B3 01 02 03 04 05 06 07 08 09",
                    at(0x07, "04 10", at(0x03, "04 10", at(0, "04 10")))),
                 lines({"ORG 000H", "L0: JMP L3", "DB 00H", "L1: JMP L3", "DB 00H, 00H",
                        "L2: JMP L3", "DB 00H, 00H, 00H, 00H, 00H, 00H, 00H", "L3: JMPP @A",
                        "DB 01H, 02H, 03H, 04H, 05H, 06H, 07H, 08H", "DB 09H"})});
    r.push_back({"RetGoesOn", hexBytes("83 23 3F 04 00"),
                 lines({"ORG 000H", "L0: RET", "MOV A,#3FH", "L1: JMP L0"})});
    r.push_back({"SelMb1CarriedIntoLaterFlow", hexBytes("F5 04 10 E5 04 40 00 04 30"),
                 lines({"ORG 000H", "L0: SEL MB1", "JMP L3", "L1: SEL MB0", "JMP L5", "DB 00H",
                        "L2: JMP L4"})});
    r.push_back({"InPageAtPageEnd",
                 at(0xFE, "16 10", at(0x07, "04 FE", at(0x03, "04 FE", at(0, "04 FE")))),
                 linesWithZeros({"ORG 000H", "L0: JMP L3", "DB 00H", "L1: JMP L3", "DB 00H, 00H",
                                 "L2: JMP L3", "ZEROS", "L3: JTF L4"},
                                0xFE - 9)});
    // Mend: the block at 004H was run into one byte past its start by the
    // vector's MOV R3,#23H; it follows behind its own ORG.
    r.push_back({"DroppedBlockKept", hexBytes("04 04 AA BB 23 3F 83"),
                 lines({"ORG 000H", "L0: JMP L3", "DB AAH", "L1: MOV R3,#23H", "ORG 004H",
                        "L3: MOV A,#3FH", "RET"})});
    return r;
}

class Output48 : public ::testing::TestWithParam<Row> {};

TEST_P(Output48, FileByteForByte)
{
    EXPECT_TRUE(dtest::sameText(output48(GetParam().image), GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(Images, Output48, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

class Files48 : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

// Mend: bytes past a short file's end are 00H, not an earlier file's.
TEST_F(Files48, ShorterFileAfterLongerOneSeesZeros)
{
    ASSERT_TRUE(dtest::writeFile(path("long.bin"), hexBytes("23 3F 04")));
    ASSERT_TRUE(dtest::writeFile(path("short.bin"), hexBytes("23")));
    dasm::DisasmState st;
    ASSERT_TRUE(dasm::disassembleFile48(st, path("long.bin"), path("long.asm")));
    ASSERT_TRUE(dasm::disassembleFile48(st, path("short.bin"), path("short.asm")));
    EXPECT_TRUE(dtest::sameText(dtest::readFile(path("short.asm")),
                                lines({"ORG 000H", "L0: MOV A,#00H"})));
}

TEST_F(Files48, OutputEqualToInputReplacesIt)
{
    ASSERT_TRUE(dtest::writeFile(path("p.bin"), hexBytes("04 00")));
    dasm::DisasmState st;
    ASSERT_TRUE(dasm::disassembleFile48(st, path("p.bin"), path("p.bin")));
    EXPECT_EQ(dtest::readFile(path("p.bin")), lines({"ORG 000H", "L0: JMP L0"}));
}

QByteArray callsToZero(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += hexBytes("14 00");
    return b;
}

// JMP 010H, then `pieces` JMPs three bytes apart, each to the next: every
// piece is a block of its own, beside block 0, the last JMP's target past
// the image's end and the two vectors': pieces + 4 blocks.
QByteArray separateBlocks(int pieces)
{
    QByteArray image = hexBytes("04 10");
    image.resize(0x10 + 3 * pieces, '\0');
    for (int i = 0; i < pieces; ++i) {
        const int next = 0x10 + 3 * (i + 1);
        image[0x10 + 3 * i] = char(0x04 | ((next >> 8) << 5));
        image[0x10 + 3 * i + 1] = char(next & 0xFF);
    }
    return image;
}

struct FailRow {
    std::string name;
    QByteArray input;
};

std::vector<FailRow> failRows()
{
    QByteArray jnzAtTop(0xFFFF, '\0');
    jnzAtTop[0xFFFE] = '\x96';
    return {
        {"InvalidOpcodeOnAPath", hexBytes("00 01")},
        {"FileOf65536Bytes", QByteArray(0x10000, '\0')},
        {"WorkListOverflow", callsToZero(255)},
        {"BlockOverflow", separateBlocks(253)},
        {"JnzAtFFFEH", jnzAtTop},
    };
}

class Failures48 : public Files48, public ::testing::WithParamInterface<FailRow> {};

TEST_P(Failures48, FailsAndLeavesTheOutputAlone)
{
    ASSERT_TRUE(dtest::writeFile(path("in.bin"), GetParam().input));
    ASSERT_TRUE(dtest::writeFile(path("out.asm"), "earlier text"));
    dasm::DisasmState st;
    EXPECT_FALSE(dasm::disassembleFile48(st, path("in.bin"), path("out.asm")));
    EXPECT_EQ(dtest::readFile(path("out.asm")), "earlier text");
}

INSTANTIATE_TEST_SUITE_P(Inputs, Failures48, ::testing::ValuesIn(failRows()),
                         [](const auto& info) { return info.param.name; });

TEST_F(Files48, JustBelowTheLimitsSucceeds)
{
    for (const QByteArray& input : {callsToZero(254), separateBlocks(252), QByteArray(0xFFFF, 0)}) {
        ASSERT_TRUE(dtest::writeFile(path("in.bin"), input));
        dasm::DisasmState st;
        EXPECT_TRUE(dasm::disassembleFile48(st, path("in.bin"), path("out.asm"))) << input.size();
    }
}

} // namespace
