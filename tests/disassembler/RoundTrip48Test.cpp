// The MCS-48 round trip: disassemble, reassemble with our MCS-48
// assembler, get the input back over its length. Every valid opcode with
// every value of its operand byte (JMP and CALL in both memory banks),
// seeded generated programs, a few hand-written programs, the documented
// images and the shapes of real images, and generated programs over every
// opcode with tables behind returns and data in the vectors.

#include "DisasmTestSupport.h"
#include "Programs.h"
#include "RoundTrip.h"

#include "asm/Assemble48.h"
#include "isa/OpcodeTable48.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dtest::Cpu;

struct Sweep {
    std::string name;
    std::vector<QByteArray> instances;
    bool upperBank = false;
    friend void PrintTo(const Sweep& s, std::ostream* os) { *os << s.name; }
};

std::string hexName(int op)
{
    static const char* d = "0123456789ABCDEF";
    return std::string("op") + d[op >> 4] + d[op & 15];
}

void addChunks(std::vector<Sweep>& out, const std::string& name, const std::vector<QByteArray>& all,
               bool upperBank)
{
    constexpr std::size_t kChunk = 120;
    for (std::size_t i = 0; i < all.size(); i += kChunk)
        out.push_back({name + "_" + std::to_string(i / kChunk),
                       std::vector<QByteArray>(all.begin() + i,
                                               all.begin() + std::min(all.size(), i + kChunk)),
                       upperBank});
}

std::vector<Sweep> sweeps()
{
    std::vector<Sweep> out;
    std::vector<QByteArray> oneByte;
    for (int op = 0; op < 256; ++op) {
        const isa::Op48& e = isa::opcode48(std::uint8_t(op));
        if (!e.defined() || op == 0x08) // 08H prints INS A,BUS, which the assembler refuses
            continue;
        if (e.length == 1) {
            oneByte.push_back(QByteArray(1, char(op)));
            continue;
        }
        const bool jmpOrCall = e.field == isa::Field48::Addr11;
        for (const bool upper : {false, true}) {
            if (upper && !jmpOrCall)
                continue;
            std::vector<QByteArray> all;
            for (int v = 0; v < 256; ++v) {
                // JMP or CALL 001H lands inside the lower bank's jump to the call table.
                if (!upper && (op == 0x04 || op == 0x14) && v == 1)
                    continue;
                all.push_back(QByteArray(1, char(op)) + char(v));
            }
            addChunks(out, hexName(op) + (upper ? "_upperBank" : ""), all, upper);
        }
    }
    addChunks(out, "oneByte", oneByte, false);
    return out;
}

class OpcodeRoundTrip48 : public ::testing::TestWithParam<Sweep> {};

TEST_P(OpcodeRoundTrip48, ComesBackUnchanged)
{
    const QByteArray image = dtest::harness(Cpu::Mcs48, GetParam().instances, GetParam().upperBank);
    ASSERT_FALSE(image.isEmpty()) << "no room for the instances";
    EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs48, image));
}

INSTANTIATE_TEST_SUITE_P(AllOpcodes, OpcodeRoundTrip48, ::testing::ValuesIn(sweeps()),
                         [](const auto& info) { return info.param.name; });

// 300 programs, ten seeds a case; every third uses the upper bank too.
class ProgramRoundTrip48 : public ::testing::TestWithParam<unsigned> {};

TEST_P(ProgramRoundTrip48, ComesBackUnchanged)
{
    for (unsigned seed = GetParam(); seed < GetParam() + 10; ++seed)
        EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs48, dtest::program48(seed, seed % 3 == 0)))
            << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProgramRoundTrip48, ::testing::Range(1u, 301u, 10u),
                         [](const auto& info) {
                             return "seeds" + std::to_string(info.param) + "to" +
                                    std::to_string(info.param + 9);
                         });

// Programs as one would write them, assembled by our MCS-48 assembler.
struct Handwritten {
    const char* name;
    const char* source;
};

const Handwritten kPrograms[] = {
    {"TimerInterrupt",
     "        ORG 0\n"
     "        JMP START\n"
     "        ORG 3\n"
     "        JMP EXTINT\n"
     "        ORG 7\n"
     "        JMP TIMINT\n"
     "START:  MOV A,#0F0H\n"
     "        MOV T,A\n"
     "        STRT T\n"
     "        EN TCNTI\n"
     "        EN I\n"
     "        MOV R2,#0\n"
     "LOOP:   MOV A,R2\n"
     "        OUTL P1,A\n"
     "        JTF TICK\n"
     "        JMP LOOP\n"
     "TICK:   INC R2\n"
     "        JMP LOOP\n"
     "TIMINT: SEL RB1\n"
     "        MOV R7,A\n"
     "        MOV A,#0F0H\n"
     "        MOV T,A\n"
     "        DJNZ R6,TDONE\n"
     "        MOV R6,#100\n"
     "        CPL F0\n"
     "TDONE:  MOV A,R7\n"
     "        SEL RB0\n"
     "        RETR\n"
     "EXTINT: DIS I\n"
     "        ORL P2,#80H\n"
     "        RETR\n"
     "        END\n"},
    {"MovpTableLookup",
     "        ORG 0\n"
     "        JMP MAIN\n"
     "        ORG 10H\n"
     "MAIN:   MOV R0,#20H\n"
     "        MOV R1,#0\n"
     "NEXT:   MOV A,R1\n"
     "        CALL LOOKUP\n"
     "        MOV @R0,A\n"
     "        INC R0\n"
     "        INC R1\n"
     "        MOV A,R1\n"
     "        XRL A,#8\n"
     "        JNZ NEXT\n"
     "        JMP DONE\n"
     "LOOKUP: ANL A,#7\n"
     "        ADD A,#40H\n"
     "        MOVP A,@A\n"
     "        RET\n"
     "DONE:   JMP DONE\n"
     "        ORG 40H\n"
     "TABLE:  DB 3FH,06H,5BH,4FH,66H,6DH,7DH,07H\n"
     "        END\n"},
    {"BankSwitching",
     "        ORG 0\n"
     "        JMP START\n"
     "        ORG 7\n"
     "        JMP TINT\n"
     "        ORG 10H\n"
     "START:  SEL MB1\n"
     "        CALL FAR1\n"
     "        SEL MB0\n"
     "        CALL NEAR1\n"
     "        JMP START\n"
     "NEAR1:  MOV A,#1\n"
     "        OUTL P1,A\n"
     "        RET\n"
     "TINT:   MOV A,#0C0H\n"
     "        MOV T,A\n"
     "        RETR\n"
     "IDLE:   JMP IDLE\n"
     "        ORG 800H\n"
     "FAR1:   SEL MB1\n"
     "        CALL FAR2\n"
     "        SEL MB0\n"
     "        RET\n"
     "FAR2:   MOV A,#2\n"
     "        OUTL P2,A\n"
     "        RET\n"
     "        END\n"},
    // A message read with MOVP behind the RET of the routine that reads it:
    // "ERROR 3", whose 33H is no opcode.
    {"MessageAfterReturn",
     "        ORG 0\n"
     "        JMP START\n"
     "        ORG 3\n"
     "        RETR\n"
     "        ORG 7\n"
     "        RETR\n"
     "        ORG 10H\n"
     "START:  MOV R2,#0\n"
     "NEXT:   MOV A,R2\n"
     "        CALL GETCH\n"
     "        JZ DONE\n"
     "        OUTL P1,A\n"
     "        INC R2\n"
     "        JMP NEXT\n"
     "DONE:   JMP DONE\n"
     "GETCH:  ADD A,#21H\n"
     "        MOVP A,@A\n"
     "        RET\n"
     "MSG:    DB 45H,52H,52H,4FH,52H,20H,33H,00H\n"
     "        END\n"},
};

class HandwrittenRoundTrip48 : public ::testing::TestWithParam<Handwritten> {};

TEST_P(HandwrittenRoundTrip48, ComesBackUnchanged)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("h.asm"));
    ASSERT_TRUE(dtest::writeFile(source, QByteArray(GetParam().source).replace("\n", "\r\n")));
    asmcore::AsmState as;
    as.SourcePath = source;
    as.OutputPath = dir.filePath(QStringLiteral("h.bin"));
    const auto out = asmcore::assemble48(as, nullptr);
    ASSERT_EQ(out.end, asmcore::RunOutcome::End::Completed);
    ASSERT_EQ(as.ErrorCount, 0) << as.ErrorText.toStdString();
    EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs48, dtest::readFile(as.OutputPath)));
}

INSTANTIATE_TEST_SUITE_P(Programs, HandwrittenRoundTrip48, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// Images of the documented cases and of the shapes real images showed,
// each assembling back to itself over its length.
struct Fixture {
    const char* name;
    QByteArray image;
    friend void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }
};

std::vector<Fixture> fixtures()
{
    using dtest::at;
    using dtest::hexBytes;
    return {
        {"JmpToZero", hexBytes("04 00")},
        {"DataAfterJmppAtA", hexBytes("B3 01 02 03")},
        {"RetGoesOn", hexBytes("83 23 3F 04 00")},
        {"BankCarriedIntoLaterFlow", hexBytes("F5 04 10 E5 04 40 00 04 30")},
        {"InPageAtPageEnd", at(0xFE, "16 10", at(0x07, "04 FE", at(0x03, "04 FE", hexBytes("04 FE"))))},
        {"KeptBlock", hexBytes("04 04 AA BB 23 3F 83")},
        {"TablesAfterReturns", hexBytes("14 05 04 02 00 23 41 83 23 42 83 33")},
        {"VectorFlowIntoInvalidOpcode", hexBytes("04 09 00 01 00 00 00 04 09 04 09")},
        // A message behind the last RET, as programs keep their texts.
        {"MessageAfterLastRet",
         at(0x20, "B8 30 F0 A3 90 83", at(0x10, "23 20 A8 14 20 04 15", hexBytes("04 10")))
             + QByteArray("ERROR 3", 8)},
        {"MovSled", dtest::movSled48(false)},
        {"MovSledJmpAt007", dtest::movSled48(true)},
        {"VectorFlowAbandonedWithTheLabelItQueued", dtest::vectorQueuesInvalid48()},
        {"VectorsJumpPastTheEnd",
         at(0x10, "04 40", at(0x07, "04 30", at(0x03, "04 20", hexBytes("04 10"))))},
        // Text where the vectors would be.
        {"TextInTheVectors", at(0x10, "04 10", hexBytes("04 10") + QByteArray("(C)1979 V2.3"))},
    };
}

class Fixtures48 : public ::testing::TestWithParam<Fixture> {};

TEST_P(Fixtures48, ComeBackUnchanged)
{
    EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs48, GetParam().image));
}

INSTANTIATE_TEST_SUITE_P(Images, Fixtures48, ::testing::ValuesIn(fixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every opcode but 08H, branches into their own operand bytes, tables
// behind returns and data in the vectors: 200 programs, ten seeds a case,
// every third over both banks.
class EveryOpcodeProgram48 : public ::testing::TestWithParam<unsigned> {};

TEST_P(EveryOpcodeProgram48, ComesBackUnchanged)
{
    for (unsigned seed = GetParam(); seed < GetParam() + 10; ++seed)
        EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs48, dtest::everyOpcodeProgram48(seed, seed % 3 == 0)))
            << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, EveryOpcodeProgram48, ::testing::Range(1u, 201u, 10u),
                         [](const auto& info) {
                             return "seeds" + std::to_string(info.param) + "to" +
                                    std::to_string(info.param + 9);
                         });

} // namespace
