// Both disassemblers from input file to output file: the image cleared
// before each load, an output that replaces its input, and the runs that
// fail at a limit, leaving an earlier output as it was.

#include "disassembler/Disassembler48.h"
#include "disassembler/Disassembler51.h"
#include "DisasmTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dtest::hexBytes;
using dtest::kSep;
using dtest::lines;
using DisassembleFile = bool (*)(dasm::DisasmState&, const QString&, const QString&);

class Folder {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

struct Cpu {
    const char* name;
    DisassembleFile run;
    QByteArray longer;      // a file ...
    QByteArray shorter;     // ... then one whose instruction runs past its end
    QByteArray shorterText; // the second one's output, as in a fresh dialog
    QByteArray single;
    QByteArray singleText;
};

void PrintTo(const Cpu& c, std::ostream* os)
{
    *os << c.name;
}

const Cpu kCpus[] = {
    {"Mcs51", dasm::disassembleFile51, hexBytes("12 34 56 22"), hexBytes("12"),
     lines({"ORG 0000H", "L0: LCALL L0", kSep}), hexBytes("22"), lines({"ORG 0000H", "L0: RET"})},
    {"Mcs48", dasm::disassembleFile48, hexBytes("23 3F 04"), hexBytes("23"),
     lines({"ORG 000H", "L0: MOV A,#00H"}), hexBytes("04 00"), lines({"ORG 000H", "L0: JMP L0"})},
};

class RunFiles : public Folder, public ::testing::TestWithParam<Cpu> {};

// Mend: bytes past a short file's end are 00H, not an earlier file's.
TEST_P(RunFiles, ShorterFileAfterLongerOneSeesZeros)
{
    const Cpu& c = GetParam();
    ASSERT_TRUE(dtest::writeFile(path("long.bin"), c.longer));
    ASSERT_TRUE(dtest::writeFile(path("short.bin"), c.shorter));
    dasm::DisasmState st;
    ASSERT_TRUE(c.run(st, path("long.bin"), path("long.asm")));
    ASSERT_TRUE(c.run(st, path("short.bin"), path("short.asm")));
    EXPECT_TRUE(dtest::sameText(dtest::readFile(path("short.asm")), c.shorterText));
}

TEST_P(RunFiles, OutputEqualToInputReplacesIt)
{
    ASSERT_TRUE(dtest::writeFile(path("p.bin"), GetParam().single));
    dasm::DisasmState st;
    ASSERT_TRUE(GetParam().run(st, path("p.bin"), path("p.bin")));
    EXPECT_EQ(dtest::readFile(path("p.bin")), GetParam().singleText);
}

TEST_P(RunFiles, MissingInputOrUnwritableOutputFails)
{
    ASSERT_TRUE(dtest::writeFile(path("in.bin"), GetParam().single));
    dasm::DisasmState st;
    EXPECT_FALSE(GetParam().run(st, path("none.bin"), path("out.asm")));
    EXPECT_FALSE(GetParam().run(st, path("in.bin"), path("no/such/dir/out.asm")));
    EXPECT_FALSE(QFile::exists(path("out.asm")));
}

INSTANTIATE_TEST_SUITE_P(BothCpus, RunFiles, ::testing::ValuesIn(kCpus),
                         [](const auto& info) { return std::string(info.param.name); });

// n copies of an instruction.
QByteArray times(int n, const char* hex)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += hexBytes(hex);
    return b;
}

// MCS-48: JMP 010H, then `pieces` JMPs three bytes apart, each to the next:
// every piece is a block of its own, beside block 0, the last JMP's target
// past the image's end and the two vectors': pieces + 4 blocks.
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

// LJMP FFFEH, and an LJMP there whose last byte would be 10000H.
QByteArray ljmpAtTop()
{
    QByteArray image = dtest::at(0, "02 FF FE", QByteArray(0xFFFF, '\0'));
    image[0xFFFE] = '\x02';
    return image;
}

struct Limit {
    std::string name;
    DisassembleFile run;
    QByteArray input;
    bool ok;
};

void PrintTo(const Limit& l, std::ostream* os)
{
    *os << l.name;
}

std::vector<Limit> limits()
{
    const auto r51 = dasm::disassembleFile51;
    const auto r48 = dasm::disassembleFile48;
    return {
        {"Mcs51EmptyFile", r51, {}, false},
        {"Mcs51BranchBelowZero", r51, hexBytes("80 80"), false},
        {"Mcs51FileOf65536Bytes", r51, QByteArray(0x10000, '\0'), false},
        {"Mcs51FileOf65535Bytes", r51, QByteArray(0xFFFF, '\x22'), true},
        // Each LCALL 0000H queues label 0 beside the six vectors.
        {"Mcs51WorkListOverflow", r51, times(251, "12 00 00") + hexBytes("22"), false},
        {"Mcs51WorkListFull", r51, times(250, "12 00 00") + hexBytes("22"), true},
        {"Mcs51LjmpAtFFFEH", r51, ljmpAtTop(), false},
        // A vector's own flow below 0000H is abandoned; once the reset
        // flow jumps there, it is code and fails.
        {"Mcs51VectorFlowBelowZero", r51, hexBytes("80 FE 00 80 80"), true},
        {"Mcs51JumpToVectorFlowBelowZero", r51, hexBytes("02 00 03 80 80"), false},
        {"Mcs48EmptyFile", r48, {}, true},
        {"Mcs48InvalidOpcodeOnAPath", r48, hexBytes("00 01"), false},
        {"Mcs48InvalidOpcodeAfterRet", r48, hexBytes("83 01"), true},
        {"Mcs48InvalidOpcodeAtVector", r48, hexBytes("04 00 00 01"), true},
        {"Mcs48JumpToVectorWithInvalidOpcode", r48, hexBytes("04 03 00 01"), false},
        {"Mcs48FileOf65536Bytes", r48, QByteArray(0x10000, '\0'), false},
        {"Mcs48FileOf65535Bytes", r48, QByteArray(0xFFFF, '\0'), true},
        // Each CALL 000H queues label 0 beside the two vectors.
        {"Mcs48WorkListOverflow", r48, times(255, "14 00"), false},
        {"Mcs48WorkListFull", r48, times(254, "14 00"), true},
        {"Mcs48BlockOverflow", r48, separateBlocks(253), false},
        {"Mcs48BlocksFull", r48, separateBlocks(252), true},
        {"Mcs48JnzAtFFFEH", r48, dtest::at(0xFFFE, "96", QByteArray(0xFFFF, '\0')), false},
    };
}

class Limits : public Folder, public ::testing::TestWithParam<Limit> {};

TEST_P(Limits, FailureLeavesTheOutputAlone)
{
    ASSERT_TRUE(dtest::writeFile(path("in.bin"), GetParam().input));
    ASSERT_TRUE(dtest::writeFile(path("out.asm"), "earlier text"));
    dasm::DisasmState st;
    EXPECT_EQ(GetParam().run(st, path("in.bin"), path("out.asm")), GetParam().ok);
    EXPECT_EQ(dtest::readFile(path("out.asm")) == "earlier text", !GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Limits, ::testing::ValuesIn(limits()),
                         [](const auto& info) { return info.param.name; });

} // namespace
