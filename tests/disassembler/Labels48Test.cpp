// The MCS-48 label pass: numbering in order of discovery, the memory bank,
// in-page targets, RET going on, and the end at an invalid opcode.

#include "disassembler/Disassembler48.h"
#include "DisasmTestSupport.h"

#include <gtest/gtest.h>
#include <vector>
#include "support/Rows.h"

namespace {

using rows::PrintTo;

using dtest::at;
using dtest::hexBytes;

struct Row {
    std::string name;
    QByteArray image;
    bool ok;
    std::vector<std::int32_t> found; // addresses of labels 3 and up
};

std::vector<Row> rows()
{
    std::vector<Row> r;
    r.push_back({"EmptyImage", {}, true, {}});
    // JMP 010H, then the flows 010H, 007H and 003H in this order: each
    // jumps on, numbering its target.
    r.push_back({"JmpThenVectorsInOrder",
                 at(0x10, "04 40", at(0x07, "04 30", at(0x03, "04 20", at(0, "04 10")))), true,
                 {0x10, 0x40, 0x30, 0x20}});
    r.push_back({"SelMb1MovesJmp", hexBytes("F5 04 10"), true, {0x810}});
    // The bank set in the first flow holds in the flow at 007H; SEL MB0 in
    // the flow at 003H clears it again.
    r.push_back({"BankCarriedAcrossFlows", hexBytes("F5 04 10 E5 04 40 00 04 30"), true,
                 {0x810, 0x830, 0x040}});
    r.push_back({"CallFlowGoesOn", hexBytes("34 20 04 50"), true, {0x120, 0x050}});
    r.push_back({"JbAtPageEndTargetsNextPage", at(0xFE, "12 34", hexBytes("04 FE")), true,
                 {0x0FE, 0x134}});
    r.push_back({"RetGoesOn", hexBytes("83 04 05"), true, {0x005}});
    r.push_back({"JmppAtAEnds", hexBytes("B3 04 05"), true, {}});
    r.push_back({"JmppInPageEnds", hexBytes("D6 10 04 20"), true, {0x010}});
    r.push_back({"JmpToZeroRegistersNothing", hexBytes("04 00"), true, {}});
    // An invalid opcode ends the whole pass: the vectors are not walked.
    r.push_back({"InvalidOpcodeEndsThePass", hexBytes("01 00 00 04 40 00 00 04 50"), true, {}});
    // The bytes after the RET number 020H, then meet the invalid 01H: the
    // label is dropped, and the pass goes on with the vectors; 007H's JMP
    // takes number 3, 003H runs into the 01H again.
    r.push_back({"InvalidOpcodeAfterRetDropsItsLabel", hexBytes("83 12 20 01 00 00 00 04 30"), true,
                 {0x030}});
    // The flow of 007H, ADD A,#23H and JMP 023H, queues 023H where the
    // vectors wait; 003H holds the invalid 01H.
    r.push_back({"MovSled", dtest::movSled48(false), true, {0x023}});
    r.push_back({"MovSledJmpAt007", dtest::movSled48(true), true, {0x023, 0x030}});
    // The invalid 01H at 030H abandons the flow of 007H that queued it.
    r.push_back({"VectorFlowDropsTheLabelItQueued", dtest::vectorQueuesInvalid48(), true, {0x010}});
    QByteArray sled(0xFFFF, '\0');
    sled.replace(0xFFFE, 1, hexBytes("96"));
    r.push_back({"InPageTargetAtTheTopFails", sled, false, {0x10000}});
    return r;
}

class Labels48 : public ::testing::TestWithParam<Row> {};

TEST_P(Labels48, NumbersTargetsInOrderOfDiscovery)
{
    const Row& r = GetParam();
    dasm::DisasmState st;
    dtest::place(st, r.image);
    EXPECT_EQ(dasm::CollectLabels48(st), r.ok);
    EXPECT_EQ(dtest::labelAddresses(st, 1, 2), (std::vector<std::int32_t>{0x003, 0x007}));
    EXPECT_EQ(st.DisasmLabelCount, 2 + int(r.found.size()));
    EXPECT_EQ(dtest::labelAddresses(st, 3, r.found.size()), r.found);
}

INSTANTIATE_TEST_SUITE_P(Images, Labels48, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

// 254 calls to new targets wait beside the two vectors; the 255th is the
// 257th pending label.
TEST(Labels48Limits, WorkListHolds256)
{
    for (const int calls : {254, 255}) {
        QByteArray image;
        for (int i = 0; i < calls; ++i)
            image += QByteArray("\x34", 1) + char(i);
        dasm::DisasmState st;
        dtest::place(st, image);
        EXPECT_EQ(dasm::CollectLabels48(st), calls == 254) << calls << " calls";
    }
}

} // namespace
