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

class Output48 : public ::testing::TestWithParam<Row> {};

TEST_P(Output48, FileByteForByte)
{
    EXPECT_TRUE(dtest::sameText(output48(GetParam().image), GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(Images, Output48, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

} // namespace
