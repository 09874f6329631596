// Whole MCS-51 output files, byte for byte, and the runs that fail.

#include "disassembler/Disassembler51.h"
#include "DisasmTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/Rows.h"

namespace {

using rows::PrintTo;

using dtest::hexBytes;
using dtest::kSep;
using dtest::lines;

std::optional<QByteArray> output51(const QByteArray& image)
{
    dasm::DisasmState st;
    dtest::place(st, image);
    return dasm::disassemblyOutput51(st);
}

TEST(Output51, ExampleWithLineEnds)
{
    const QByteArray want =
        "ORG 0000H\r"
        "L0: LJMP L7\r"
        ";============================\r\n"
        "L1: RETI\r"
        ";============================\r\n"
        "DB 12H, 34H, 56H\r"
        ";============================\r\n"
        "L7: DJNZ R0,L7\r"
        "RET\r"
        "END\r\r\n";
    EXPECT_TRUE(dtest::sameText(output51(hexBytes("02 00 07 32 12 34 56 D8 FE 22")), want));
}

// Image bytes with RETI at every vector, zeros between them, LJMP 0030H at
// 0000H and RET at 0030H, followed by `tail`; and the lines it gives up to
// that RET.
QByteArray vectorImage(const QByteArray& tail)
{
    QByteArray image = hexBytes("02 00 30") + QByteArray(0x2D, '\0') + hexBytes("22") + tail;
    for (int v : {0x03, 0x0B, 0x13, 0x1B, 0x23, 0x2B})
        image[v] = '\x32';
    return image;
}

QByteArray vectorLines(std::initializer_list<const char*> tail,
                       std::initializer_list<const char*> equs = {},
                       std::initializer_list<const char*> at30 = {"L7: RET"})
{
    std::vector<const char*> all = {"ORG 0000H"};
    all.insert(all.end(), equs);
    all.push_back("L0: LJMP L7");
    const char* gaps[] = {"DB 00H, 00H, 00H, 00H, 00H, 00H, 00H", "DB 00H, 00H, 00H, 00H"};
    static const char* retis[] = {"L1: RETI", "L2: RETI", "L3: RETI",
                                  "L4: RETI", "L5: RETI", "L6: RETI"};
    for (int v = 0; v < 6; ++v) {
        all.insert(all.end(), {kSep, retis[v], kSep, v < 5 ? gaps[0] : gaps[1]});
    }
    all.push_back(kSep);
    all.insert(all.end(), at30);
    all.insert(all.end(), tail);
    QByteArray out;
    for (const char* l : all)
        out += QByteArray(l) + (QByteArray(l) == kSep ? "\r\n" : "\r");
    return out + "END\r\r\n";
}

constexpr const char* kSevenZeros = "DB 00H, 00H, 00H, 00H, 00H, 00H, 00H";

struct Row {
    std::string name;
    QByteArray image;
    QByteArray want;
};

std::vector<Row> rows()
{
    std::vector<Row> r;
    r.push_back({"SingleRet", hexBytes("22"), lines({"ORG 0000H", "L0: RET"})});
    r.push_back({"SjmpToItself", hexBytes("80 FE"), lines({"ORG 0000H", "L0: SJMP L0"})});
    r.push_back({"EightDataBytes", vectorImage(hexBytes("01 02 03 04 05 06 07 08")),
                 vectorLines({kSep, "DB 01H, 02H, 03H, 04H, 05H, 06H, 07H, 08H"})});
    r.push_back({"NineDataBytes", vectorImage(hexBytes("01 02 03 04 05 06 07 08 FF")),
                 vectorLines({kSep, "DB 01H, 02H, 03H, 04H, 05H, 06H, 07H, 08H", "DB FFH"})});
    r.push_back({"SixteenDataBytes",
                 vectorImage(hexBytes("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF")),
                 vectorLines({kSep, "DB 00H, 11H, 22H, 33H, 44H, 55H, 66H, 77H",
                              "DB 88H, 99H, AAH, BBH, CCH, DDH, EEH, FFH"})});
    // The image ends where vector 1 starts: its empty flow joins block 0.
    r.push_back({"LoneSeparatorBeforeEnd", hexBytes("02 00 00"),
                 lines({"ORG 0000H", "L0: LJMP L0", kSep})});
    // SJMP ends the flow in both passes; byte 0002H and 0007H are data.
    r.push_back({"SjmpEndsBothPasses", hexBytes("80 01 02 12 00 08 22 00 22"),
                 lines({"ORG 0000H", "L0: SJMP L1", kSep, "DB 02H", kSep, "L1: LCALL L7", "RET",
                        kSep, "DB 00H", kSep, "L7: RET"})});
    r.push_back({"VectorInsideTheFirstFlow", hexBytes("75 81 30 80 FE"),
                 lines({"ORG 0000H", "L0: MOV SP,#30H", "L1: SJMP L1"})});
    // A flow that runs into a block decoded earlier ends there; the file
    // is still in address order.
    r.push_back({"FlowRunsIntoEarlierBlock", hexBytes("80 02 22 E4 22"),
                 lines({"ORG 0000H", "L0: SJMP L7", kSep, "DB 22H", kSep, "L1: CLR A", kSep,
                        "L7: RET"})});
    // Mend: a flow taken at the image's end leaves the byte before it data.
    // L1 lies past the end: an EQU defines it.
    r.push_back({"LastByteListedAsData", hexBytes("80 01 FF"),
                 lines({"ORG 0000H", "L1: EQU 0003H", "L0: SJMP L1", kSep, "DB FFH", kSep, kSep})});
    // Mend: the RET at 0004H was decoded first, then covered by the vector's
    // MOV A,#22H; its block follows block 0 behind its own ORG.
    r.push_back({"DroppedBlockKept", hexBytes("80 02 00 74 22"),
                 lines({"ORG 0000H", "L0: SJMP L7", kSep, "DB 00H", kSep, "L1: MOV A,#22H",
                        "ORG 0004H", kSep, "L7: RET"})});
    // A vector's flow that branches below 0000H is abandoned: its bytes are
    // data, and the run goes on.
    r.push_back({"VectorFlowBelowZeroIsData",
                 hexBytes("80 FE 00 00 00 00 00 00 00 00 00 80 F0 22 22 22"),
                 lines({"ORG 0000H", "L0: SJMP L0", kSep, "DB 00H, 00H, 00H, 00H, 00H, 00H, 00H, 00H",
                        "DB 00H, 80H, F0H, 22H, 22H, 22H"})});
    // The abandoned flow at 002BH had numbered 0031H label 7; the number
    // goes to 0032H, found later from 0003H.
    r.push_back({"AbandonedFlowFreesItsLabel", dtest::abandonedAt2B(),
                 lines({"ORG 0000H", "L0: SJMP L0", kSep, "DB 00H", kSep, "L1: LCALL L7", "RETI", kSep,
                        "DB 00H, 00H, 00H, 00H", kSep, "L2: RETI", kSep, kSevenZeros, kSep,
                        "L3: RETI", kSep, kSevenZeros, kSep, "L4: RETI", kSep, kSevenZeros, kSep,
                        "L5: RETI", kSep, "DB 00H, 00H, 00H, 00H, 00H, 00H, 00H, 12H",
                        "DB 00H, 31H, 80H, 80H, 22H, 22H", kSep, "L7: RET"})});
    // A label inside an instruction gets an EQU: the SJMP back onto the
    // JB's bit byte.
    r.push_back({"LabelInsideAnInstruction", hexBytes("20 01 10 80 FC"),
                 lines({"ORG 0000H", "L3: EQU 0013H", "L7: EQU 0001H", "L0: JB 01H, L3",
                        "L1: SJMP L7"})});
    // The label pass reads 0036H, the last byte of the LJMP, as JC with
    // 0037H as its offset byte, so it never decodes the LCALL 0050H there;
    // the text pass does, and names 0050H with a number of its own.
    r.push_back({"TargetThePassDidNotNumber",
                 dtest::at(0x30, "70 05 70 02 02 00 40 12 00 50 22 00 00 00 00 00 22",
                           vectorImage(QByteArray(0x1F, '\0') + hexBytes("22"))),
                 vectorLines({kSep, "L8: LCALL L13", "RET", kSep, "DB 00H, 00H, 00H, 00H, 00H", kSep,
                              "L10: RET", kSep, "DB 00H, 00H, 00H, 00H, 00H, 00H, 00H, 00H",
                              "DB 00H, 00H, 00H, 00H, 00H, 00H, 00H, 22H"},
                             {"L9: EQU 0036H", "L13: EQU 0050H"},
                             {"L7: JNZ L8", "JNZ L9", "LJMP L10"})});
    return r;
}

// A flow of n NOPs, the first behind the label.
std::vector<std::string> nops(const std::string& label, int n)
{
    std::vector<std::string> out(std::size_t(n), "NOP");
    out[0] = label + ": NOP";
    return out;
}

// The vectors' flows are guesses that still hold when a label one of them
// queued lies where the vectors wait.
std::vector<Row> vectorRows()
{
    const auto zeros = [](int n) { return dtest::dataLines(QByteArray(n, '\0')); };
    std::vector<Row> r;
    // 000BH's LJMP queues 0040H where the vectors wait; its RETI is walked
    // with that vector's flow.
    dtest::Text layout;
    layout << "ORG 0000H" << "L0: LJMP L7" << kSep << nops("L1", 8) << kSep << "L2: LJMP L8" << kSep
           << zeros(5) << kSep << nops("L3", 8) << kSep << nops("L4", 8) << kSep << nops("L5", 8)
           << kSep << nops("L6", 5) << kSep << "L7: SJMP L7" << kSep << zeros(14) << kSep
           << "L8: RETI";
    r.push_back({"InterruptLayout", dtest::interruptLayout51(), dtest::lines(layout)});
    // The routine at 0040H branches below 0000H: the flow of 000BH that
    // queued it is abandoned whole, and so is the flow of 0003H, which runs
    // into it. Their bytes are data and 0040H gets no label.
    dtest::Text abandoned;
    abandoned << "ORG 0000H" << "L0: LJMP L7" << kSep
              << dtest::dataLines(dtest::hexBytes("00 00 00 00 00 00 00 00 02 00 40 00 00 00 00 00"))
              << kSep << nops("L3", 8) << kSep << nops("L4", 8) << kSep << nops("L5", 8) << kSep
              << nops("L6", 5) << kSep << "L7: SJMP L7" << kSep
              << dtest::dataLines(QByteArray(14, '\0') + dtest::hexBytes("80 80"));
    r.push_back({"VectorFlowAbandonedWithTheLabelItQueued", dtest::interruptLayout51("80 80"),
                 dtest::lines(abandoned)});
    return r;
}

class Output51 : public ::testing::TestWithParam<Row> {};

TEST_P(Output51, FileByteForByte)
{
    EXPECT_TRUE(dtest::sameText(output51(GetParam().image), GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(Images, Output51, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Vectors, Output51, ::testing::ValuesIn(vectorRows()),
                         [](const auto& info) { return info.param.name; });

} // namespace
