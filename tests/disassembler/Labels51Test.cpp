// The MCS-51 label pass: numbering in order of discovery, the vectors, the
// tracked DPTR and the jump-table guesses, and the failures.

#include "disassembler/Disassembler51.h"
#include "DisasmTestSupport.h"

#include <gtest/gtest.h>
#include <vector>
#include "support/Rows.h"

namespace {

using rows::PrintTo;

using dtest::hexBytes;

struct Row {
    std::string name;
    QByteArray image;
    bool ok;
    std::vector<std::int32_t> found; // addresses of labels 7 and up
};

std::vector<std::int32_t> range(std::int32_t from, std::int32_t to)
{
    std::vector<std::int32_t> v;
    for (std::int32_t a = from; a <= to; ++a)
        v.push_back(a);
    return v;
}

QByteArray zeros(int n) { return QByteArray(n, '\0'); }

std::vector<Row> rows()
{
    std::vector<Row> r;
    r.push_back({"EmptyImage", {}, true, {}});
    // LJMP 0030H; JC to 0034H; SJMP to itself ends its flow; RET.
    r.push_back({"FiftyThreeBytes", hexBytes("02 00 30") + zeros(0x2D) + hexBytes("40 02 80 FE 22"),
                 true, {0x30, 0x34, 0x32}});
    // Before any MOV DPTR the table is guessed at 0000H-001EH; five of those
    // addresses have labels already.
    std::vector<std::int32_t> guesses;
    for (std::int32_t a = 0; a <= 0x1E; ++a)
        if (a != 0 && a != 0x03 && a != 0x0B && a != 0x13 && a != 0x1B)
            guesses.push_back(a);
    r.push_back({"JumpTableBeforeMovDptr", hexBytes("73"), true, guesses});
    // MOV DPTR in the first flow, INC DPTR and JMP @A+DPTR in the next.
    std::vector<std::int32_t> table = {0x30};
    const auto t = range(0x41, 0x5F);
    table.insert(table.end(), t.begin(), t.end());
    r.push_back({"DptrKeptAcrossFlows",
                 hexBytes("90 00 40 02 00 30") + zeros(0x2A) + hexBytes("A3 73"), true, table});
    r.push_back({"LjmpUpperHalf", hexBytes("02 80 00"), true, {0x8000}});
    r.push_back({"CallToZeroRegistersNothing", hexBytes("12 00 00 22"), true, {}});
    r.push_back({"SjmpToItself", hexBytes("80 FE"), true, {}});
    // SJMP ends the pass's flow: 02 12 00 behind it is no LJMP 1200H; the
    // LCALL at 0003H is reached from its vector.
    r.push_back({"SjmpEndsTheFlow", hexBytes("80 01 02 12 00 08 22 00 22"), true, {0x08}});
    // Only the offset byte of a 3-byte branch is marked: the SJMP back onto
    // the JB's bit byte starts a flow there, which reads 01 10 as AJMP 0010H.
    r.push_back({"UnmarkedOperandByteStartsAFlow", hexBytes("20 01 10 80 FC"), true,
                 {0x01, 0x10}});
    r.push_back({"BranchBelowZeroFails", hexBytes("80 80"), false, {-126}});
    // The flows of 000BH and 0003H run into an SJMP below 0000H: abandoned.
    r.push_back({"VectorFlowBelowZeroAbandoned",
                 hexBytes("80 FE 00 00 00 00 00 00 00 00 00 80 F0 22 22 22"), true, {}});
    // The flow at 002BH numbered 0031H before its SJMP below 0000H; the
    // number goes to 0032H, found from 0003H.
    r.push_back({"AbandonedFlowFreesItsLabel", dtest::abandonedAt2B(), true, {0x32}});
    // The reset flow jumps to 0003H: code, not a guess, so its branch
    // below 0000H fails.
    r.push_back({"VectorJumpedToFails", hexBytes("02 00 03 80 80"), false, {-123}});
    // The flow of 000BH queues 0040H where the vectors wait: walked with it.
    r.push_back({"InterruptLayout", dtest::interruptLayout51(), true, {0x30, 0x40}});
    // 0040H branches below 0000H: the flows of 000BH and 0003H, which both
    // reach it, are abandoned with the label they numbered.
    r.push_back({"VectorFlowDropsTheLabelItQueued", dtest::interruptLayout51("80 80"), true,
                 {0x30}});
    r.push_back({"GuessAboveFFFFHFails", hexBytes("90 FF F0 73"), false, range(0xFFF0, 0x1000E)});
    return r;
}

class Labels51 : public ::testing::TestWithParam<Row> {};

TEST_P(Labels51, NumbersTargetsInOrderOfDiscovery)
{
    const Row& r = GetParam();
    dasm::DisasmState st;
    dtest::place(st, r.image);
    EXPECT_EQ(dasm::CollectLabels51(st), r.ok);
    EXPECT_EQ(dtest::labelAddresses(st, 1, 6),
              (std::vector<std::int32_t>{0x03, 0x0B, 0x13, 0x1B, 0x23, 0x2B}));
    EXPECT_EQ(st.DisasmLabelCount, 6 + int(r.found.size()));
    EXPECT_EQ(dtest::labelAddresses(st, 7, r.found.size()), r.found);
    EXPECT_EQ(st.DisasmLabels[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Images, Labels51, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

// 250 calls to new targets wait beside the six vectors; the 251st is the
// 257th pending label.
TEST(Labels51Limits, WorkListHolds256)
{
    for (const int calls : {250, 251}) {
        QByteArray image;
        for (int i = 0; i < calls; ++i)
            image += QByteArray("\x12\x80", 2) + char(i);
        dasm::DisasmState st;
        dtest::place(st, image);
        EXPECT_EQ(dasm::CollectLabels51(st), calls == 250) << calls << " calls";
    }
}

TEST(Labels51Limits, OperandByteAboveFFFFHFails)
{
    dasm::DisasmState st;
    dtest::place(st, hexBytes("02 FF FE") + zeros(0xFFFE - 3) + hexBytes("02"));
    ASSERT_EQ(st.ImageLength, 0xFFFF);
    EXPECT_FALSE(dasm::CollectLabels51(st));
    EXPECT_EQ(st.DisasmLabels[7], 0xFFFE);
}

// Entries above the count keep what an earlier run left; they are not read.
TEST(Labels51Limits, RunRewritesOnlyWhatItNeeds)
{
    dasm::DisasmState st;
    dtest::place(st, hexBytes("02 80 00 12 90 00"));
    ASSERT_TRUE(dasm::CollectLabels51(st));
    EXPECT_EQ(st.DisasmLabelCount, 8);
    dtest::place(st, hexBytes("22"));
    ASSERT_TRUE(dasm::CollectLabels51(st));
    EXPECT_EQ(st.DisasmLabelCount, 6);
    EXPECT_EQ(st.DisasmLabels[8], 0x9000);
}

} // namespace
