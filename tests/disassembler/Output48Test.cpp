// Whole MCS-48 output files, byte for byte, and the runs that fail.

#include "disassembler/Disassembler48.h"
#include "DisasmTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/Rows.h"

namespace {

using rows::PrintTo;

using dtest::at;
using dtest::hexBytes;
using dtest::lines;

std::optional<QByteArray> output48(const QByteArray& image)
{
    dasm::DisasmState st;
    dtest::place(st, image);
    return dasm::disassemblyOutput48(st);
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
    // The targets lie past the end: EQUs define them.
    r.push_back({"SelMb1CarriedIntoLaterFlow", hexBytes("F5 04 10 E5 04 40 00 04 30"),
                 lines({"ORG 000H", "L3: EQU 0810H", "L4: EQU 0830H", "L5: EQU 0040H",
                        "L0: SEL MB1", "JMP L3", "L1: SEL MB0", "JMP L5", "DB 00H",
                        "L2: JMP L4"})});
    r.push_back({"InPageAtPageEnd",
                 at(0xFE, "16 10", at(0x07, "04 FE", at(0x03, "04 FE", at(0, "04 FE")))),
                 linesWithZeros({"ORG 000H", "L4: EQU 0110H", "L0: JMP L3", "DB 00H", "L1: JMP L3",
                                 "DB 00H, 00H", "L2: JMP L3", "ZEROS", "L3: JTF L4"},
                                0xFE - 9)});
    // Mend: the block at 004H was run into one byte past its start by the
    // vector's MOV R3,#23H; it follows behind its own ORG.
    r.push_back({"DroppedBlockKept", hexBytes("04 04 AA BB 23 3F 83"),
                 lines({"ORG 000H", "L0: JMP L3", "DB AAH", "L1: MOV R3,#23H", "ORG 004H",
                        "L3: MOV A,#3FH", "RET"})});
    // The bytes after a return are tried as code: after the RET at 007H
    // they are, after the one at 00AH they run into the invalid 33H and are
    // data.
    r.push_back({"TablesAfterReturns", hexBytes("14 05 04 02 00 23 41 83 23 42 83 33"),
                 lines({"ORG 000H", "L0: CALL L3", "L4: JMP L4", "DB 00H", "L3: MOV A,#41H", "L2: RET",
                        "MOV A,#42H", "RET", "DB 33H"})});
    // The flow at 003H runs into the invalid 01H: data.
    r.push_back({"VectorFlowIntoInvalidOpcodeIsData", hexBytes("04 09 00 01 00 00 00 04 09 04 09"),
                 lines({"ORG 000H", "L0: JMP L3", "DB 00H, 01H, 00H, 00H, 00H", "L2: JMP L3",
                        "L3: JMP L3"})});
    return r;
}

// MOV A,#from to MOV A,#FFH of the sled, then its JMP.
std::vector<std::string> sledLines(int from)
{
    std::vector<std::string> out;
    for (int i = from; i < 256; ++i)
        out.push_back("MOV A,#" + QByteArray::number(i, 16).toUpper().rightJustified(2, '0').toStdString()
                      + "H");
    out.push_back("JMP L0");
    return out;
}

// The vectors' flows are guesses that still hold when a label one of them
// queued lies where the vectors wait.
std::vector<Row> vectorRows()
{
    std::vector<Row> r;
    // The flow of 007H (ADD A,#23H, JMP 023H) queues 023H where the vectors
    // wait. Only the label pass walks it: the text pass decodes 007H as the
    // operand of MOV A,#03H.
    std::vector<std::string> movs = sledLines(0);
    movs[0] = "L0: " + movs[0];
    r.push_back({"MovSled", dtest::movSled48(false), dtest::lines(dtest::Text() << "ORG 000H" << movs)});
    // JMP 030H at 007H: the reset flow reads MOV A,#04H, XCHD A,@R0 and JMP
    // 023H, and 030H, the vector's target, is the MOV A,#18H of the sled
    // decoded from 023H on.
    QByteArray unreached;
    for (int i = 5; i <= 0x10; ++i)
        unreached += char(i) + QByteArray("\x23", 1);
    std::vector<std::string> rest = sledLines(0x12);
    rest[6] = "L4: " + rest[6];
    dtest::Text jumped;
    jumped << "ORG 000H" << "L0: MOV A,#00H" << "MOV A,#01H" << "MOV A,#02H" << "MOV A,#04H"
           << "XCHD A,@R0" << "JMP L3" << dtest::dataLines(unreached) << "L3: INC @R1" << rest;
    r.push_back({"MovSledJmpAt007", dtest::movSled48(true), dtest::lines(jumped)});
    // The flow of 007H queues 030H, whose invalid 01H abandons that flow
    // whole: its JMP is data, and 030H gets no label.
    dtest::Text abandoned;
    abandoned << "ORG 000H" << "L0: JMP L3" << "DB 00H" << "L1: JMP L3"
              << dtest::dataLines(hexBytes("00 00 04 30") + QByteArray(7, '\0')) << "L3: JMP L3"
              << dtest::dataLines(QByteArray(0x1E, '\0') + hexBytes("01"));
    r.push_back({"VectorFlowAbandonedWithTheLabelItQueued", dtest::vectorQueuesInvalid48(),
                 dtest::lines(abandoned)});
    // Each vector jumps on: 007H's JMP queues 030H, past the image's end,
    // where the vectors wait.
    r.push_back({"VectorsJumpPastTheEnd",
                 at(0x10, "04 40", at(0x07, "04 30", at(0x03, "04 20", at(0, "04 10")))),
                 lines({"ORG 000H", "L4: EQU 0040H", "L5: EQU 0030H", "L6: EQU 0020H", "L0: JMP L3",
                        "DB 00H", "L1: JMP L6", "DB 00H, 00H", "L2: JMP L5",
                        "DB 00H, 00H, 00H, 00H, 00H, 00H, 00H", "L3: JMP L4"})});
    return r;
}

class Output48 : public ::testing::TestWithParam<Row> {};

TEST_P(Output48, FileByteForByte)
{
    EXPECT_TRUE(dtest::sameText(output48(GetParam().image), GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(Images, Output48, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Vectors, Output48, ::testing::ValuesIn(vectorRows()),
                         [](const auto& info) { return info.param.name; });

} // namespace
