// Interrupt acceptance with priorities and the two in-service levels, the
// fields derived from IP and TMOD, and the timers counting on the tick.

#include "SimTestSupport.h"
#include "support/Rows.h"

using namespace simtest;

namespace {

using rows::PrintTo;

// --- acceptance, one call ------------------------------------------------

struct AcceptRow {
    const char* name;
    // Written straight into IE, IP, TCON and SCON before the call; as 8051 SFR bytes, IE 0x8A is
    // EA with ET1 and ET0, and TCON 0xA0 is TF1 with TF0.
    int ie, ip, tcon, scon;
    bool highInService, lowInService;
    int vector; // -1: nothing accepted
    // Expected SFR bytes after the call: an accepted external or timer request loses its flag
    // (Int0 takes TCON 0x02 to 0x00, timer 0 takes 0xA0 to 0x80), while the serial rows keep RI or
    // TI in SCON.
    int tconAfter, sconAfter;
    // Expected in-service levels after the call; an accepted source sets the level of its own
    // priority and leaves the other level as it was.
    bool highAfter, lowAfter;
};

// Every row runs once through each entry point, so both must accept the same source, clear the
// same flags and push the same return address.
enum class Point { CheckInterrupts, TakeInterrupt };

class Acceptance : public MachineTest, public ::testing::WithParamInterface<std::tuple<AcceptRow, Point>> {};

TEST_P(Acceptance, OneSourceAtMost)
{
    const auto [r, point] = GetParam();
    ram(reg::IE) = static_cast<std::uint8_t>(r.ie);
    ram(reg::IP) = static_cast<std::uint8_t>(r.ip);
    ram(reg::TCON) = static_cast<std::uint8_t>(r.tcon);
    ram(reg::SCON) = static_cast<std::uint8_t>(r.scon);
    // The in-service levels are set directly, so the rows can check that a level already running
    // blocks requests of equal or lower priority.
    m.HighInService = r.highInService;
    m.LowInService = r.lowInService;
    // Turns IP into InterruptOrder; TakeInterrupt accepts nothing while that order is empty, as
    // the derived-order test shows, so without this the TakeInterrupt half of each row would test
    // nothing.
    m.UpdateDerivedFields();
    // 0123H splits into two distinct bytes, so the pushes can be checked one by one: with SP at
    // its start value 07H, the low byte 23H goes to 08H and the high byte 01H to 09H, leaving SP
    // at 09H.
    m.PC = 0x0123;
    const Fault f = point == Point::CheckInterrupts ? m.CheckInterrupts() : m.TakeInterrupt();
    ASSERT_EQ(f, Fault::None);
    // No acceptance: PC and SP must both be untouched, so nothing was pushed.
    if (r.vector < 0) {
        EXPECT_EQ(m.PC, 0x0123);
        EXPECT_EQ(sp(), 0x07);
    } else {
        EXPECT_EQ(m.PC, r.vector);
        EXPECT_EQ(sp(), 0x09);
        EXPECT_EQ(ram(0x08), 0x23);
        EXPECT_EQ(ram(0x09), 0x01);
    }
    EXPECT_EQ(ram(reg::TCON), r.tconAfter);
    EXPECT_EQ(ram(reg::SCON), r.sconAfter);
    EXPECT_EQ(m.HighInService, r.highAfter);
    EXPECT_EQ(m.LowInService, r.lowAfter);
}

// Combine crosses the thirteen rows with both entry points, giving twenty-six tests. In
// PriorityTimer1First, IP 0x08 raises timer 1, so it beats timer 0 even though timer 0 comes first
// by default: vector 001BH, TCON loses only TF1 and the high level is set.
INSTANTIATE_TEST_SUITE_P(Rows, Acceptance,
    ::testing::Combine(::testing::Values(
        AcceptRow{"EaClear", 0x1F, 0x00, 0xAA, 0x03, false, false, -1, 0xAA, 0x03, false, false},
        AcceptRow{"Int0", 0x81, 0x00, 0x02, 0x00, false, false, 0x0003, 0x00, 0x00, false, true},
        AcceptRow{"Int0EdgeModeCleared", 0x81, 0x00, 0x03, 0x00, false, false, 0x0003, 0x01, 0x00, false, true},
        AcceptRow{"Int1", 0x84, 0x00, 0x08, 0x00, false, false, 0x0013, 0x00, 0x00, false, true},
        AcceptRow{"DisabledSourceWaits", 0x82, 0x00, 0x02, 0x00, false, false, -1, 0x02, 0x00, false, false},
        AcceptRow{"Timer0BeforeTimer1", 0x8A, 0x00, 0xA0, 0x00, false, false, 0x000B, 0x80, 0x00, false, true},
        AcceptRow{"PriorityTimer1First", 0x8A, 0x08, 0xA0, 0x00, false, false, 0x001B, 0x20, 0x00, true, false},
        AcceptRow{"SerialKeepsRi", 0x90, 0x00, 0x00, 0x01, false, false, 0x0023, 0x00, 0x01, false, true},
        AcceptRow{"SerialByTi", 0x90, 0x10, 0x00, 0x02, false, false, 0x0023, 0x00, 0x02, true, false},
        AcceptRow{"LowWaitsForLowInService", 0x8A, 0x00, 0xA0, 0x00, false, true, -1, 0xA0, 0x00, false, true},
        AcceptRow{"HighNestsOverLow", 0x8A, 0x08, 0xA0, 0x00, false, true, 0x001B, 0x20, 0x00, true, true},
        AcceptRow{"HighWaitsForHighInService", 0x8A, 0x08, 0xA0, 0x00, true, false, -1, 0xA0, 0x00, true, false},
        AcceptRow{"LowWaitsForHighInService", 0x8A, 0x00, 0xA0, 0x00, true, false, -1, 0xA0, 0x00, true, false}),
        ::testing::Values(Point::CheckInterrupts, Point::TakeInterrupt)),
    [](const auto& info) {
        // Test names join the row name and the entry point, such as Int0_Check and Int0_Take.
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Point::CheckInterrupts ? "_Check" : "_Take");
    });

TEST_F(MachineTest, TakeInterruptFollowsTheDerivedOrder)
{
    ram(reg::IE) = 0x91; // EA, ES, EX0
    ram(reg::TCON) = 0x02;
    ram(reg::SCON) = 0x01;
    ram(reg::IP) = 0x10;
    // Emptying the derived order makes TakeInterrupt see no sources, even though INT0 and the
    // serial port are both requested and enabled.
    m.InterruptOrder = {};
    EXPECT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0) << "no order derived yet: nothing is tested";
    // With IP 0x10 the derived order puts the serial port ahead of INT0, so vector 0023H wins over
    // 0003H.
    m.UpdateDerivedFields();
    ASSERT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0x0023) << "the serial port is first when PS is set";
}

TEST_F(MachineTest, AcceptanceWithStackAt7FWritesP0)
{
    ram(reg::IE) = 0x81;
    ram(reg::TCON) = 0x02;
    // With SP at 7FH both pushes land above internal RAM: the low byte of 0456H, 56H, goes to 80H,
    // which is P0, and the high byte 04H goes to 81H, which is SP itself, so SP reads 04H
    // afterwards.
    sp() = 0x7F;
    m.PC = 0x0456;
    ASSERT_EQ(m.CheckInterrupts(), Fault::None);
    EXPECT_EQ(ram(reg::P0), 0x56);
    EXPECT_EQ(sp(), 0x04) << "the high byte lands in SP itself";
}

TEST_F(MachineTest, FailedAcceptanceLeavesPcAndFlag)
{
    // From FFH the first push already has nowhere to go; from FEH the low byte fits at FFH and
    // only the high byte fails. Either way PC, IE0 and the low level stay as they were, and SP
    // ends at FFH.
    for (const int start : {0xFF, 0xFE}) {
        // Resets the fixture so the second start value begins from the same machine state as the
        // first.
        SetUp();
        ram(reg::IE) = 0x81;
        ram(reg::TCON) = 0x02;
        sp() = static_cast<std::uint8_t>(start);
        // Cleared first, so the check after the call tells whether the low byte of the return
        // address was stored there.
        ram(0xFF) = 0x00;
        m.PC = 0x0456;
        EXPECT_EQ(m.CheckInterrupts(), Fault::StackOverflow);
        EXPECT_EQ(m.PC, 0x0456);
        EXPECT_EQ(ram(reg::TCON), 0x02);
        EXPECT_FALSE(m.LowInService);
        EXPECT_EQ(sp(), 0xFF);
        EXPECT_EQ(ram(0xFF), start == 0xFE ? 0x56 : 0x00);
    }
}

// --- acceptance at the end of instructions ---------------------------------

// IE0 is pending at the start of each row; the row's instruction leaves EA
// and EX0 set. A row that writes IE or IP holds the acceptance until one
// more instruction (a NOP at `after`) has run; any other row is followed by
// the acceptance at once.
struct HoldRow {
    const char* name;
    // Instruction bytes, copied into code memory starting at `at`.
    std::vector<int> code;
    std::vector<std::pair<int, int>> before; // address, value
    // True when the instruction writes IE or IP, whether by byte, bit, indirect access or stack.
    bool held;
    // Code address of the instruction; LcallPushesIntoIe moves it to 8100H so that the pushed high
    // byte is 81H.
    int at = 0x0100;
    int after = -1; // PC after the instruction; -1: the address behind it
};

class AcceptanceAfter : public MachineTest, public ::testing::WithParamInterface<HoldRow> {};

TEST_P(AcceptanceAfter, WaitsOneInstructionAfterAWriteToIeOrIp)
{
    const HoldRow& r = GetParam();
    // IE0 is the only request; IT0 is left clear.
    ram(reg::TCON) = 0x02; // IE0
    for (const auto& [address, value] : r.before)
        ram(address) = static_cast<std::uint8_t>(value);
    for (std::size_t i = 0; i < r.code.size(); ++i)
        m.CodeMemory[static_cast<std::size_t>(r.at) + i] = static_cast<std::uint8_t>(r.code[i]);
    // The NOP sits right behind the instruction unless the row jumps elsewhere, as LCALL and RET
    // do.
    const int after = r.after >= 0 ? r.after : r.at + static_cast<int>(r.code.size());
    m.CodeMemory[static_cast<std::size_t>(after)] = 0x00; // NOP
    m.PC = r.at;
    // One step runs the instruction and then its acceptance point, so a row that is not held is
    // already at vector 0003H here.
    ASSERT_EQ(step(), Fault::None);
    int returnAddress = after;
    if (r.held) {
        EXPECT_EQ(m.PC, after) << "accepted right after the write";
        // Derived fields are refreshed first, so TakeInterrupt cannot fail for want of an order
        // and its refusal can only come from the hold.
        m.UpdateDerivedFields();
        ASSERT_EQ(m.TakeInterrupt(), Fault::None);
        EXPECT_EQ(m.PC, after) << "accepted at the window's point";
        // This step runs the NOP and then accepts, so the pushed return address is the one behind
        // the NOP.
        ASSERT_EQ(step(), Fault::None);
        returnAddress = after + 1;
    }
    EXPECT_EQ(m.PC, 0x0003);
    // The return address is pushed low byte first, so the low byte sits one below SP and the high
    // byte at SP.
    EXPECT_EQ(ram(sp() - 1), returnAddress & 0xFF);
    EXPECT_EQ(ram(sp()), returnAddress >> 8);
    // Acceptance clears IE0 whether or not it was held.
    EXPECT_FALSE(m.bit(bitaddr::IE0));
}

// The rows cover each way an instruction can store into IE or IP. SameValueAgain shows the write
// counts even when nothing changes. LcallPushesIntoIe starts with SP at A6H: the return address
// 8103H is pushed as 03H into A7H and 81H into A8H, so IE becomes 81H. The unheld rows read IE,
// write only a neighbouring address (A9H, B9H), write nothing (JBC with its bit clear) or write
// another bit such as TF0.
INSTANTIATE_TEST_SUITE_P(Rows, AcceptanceAfter, ::testing::Values(
    // Byte writes of IE, one row per way of writing a direct address.
    HoldRow{"MovIeImmediate", {0x75, 0xA8, 0x81}, {}, true},
    HoldRow{"MovIeA", {0xF5, 0xA8}, {{reg::ACC, 0x81}}, true},
    HoldRow{"MovIeR1", {0x89, 0xA8}, {{0x01, 0x81}}, true},
    HoldRow{"MovIeDirect", {0x85, 0x30, 0xA8}, {{0x30, 0x81}}, true},
    HoldRow{"MovIeAtR1", {0x87, 0xA8}, {{0x01, 0x30}, {0x30, 0x81}}, true},
    HoldRow{"IncIe", {0x05, 0xA8}, {{reg::IE, 0x80}}, true},
    HoldRow{"DecIe", {0x15, 0xA8}, {{reg::IE, 0x82}}, true},
    HoldRow{"OrlIeA", {0x42, 0xA8}, {{reg::ACC, 0x81}}, true},
    HoldRow{"OrlIeImmediate", {0x43, 0xA8, 0x81}, {}, true},
    HoldRow{"AnlIeA", {0x52, 0xA8}, {{reg::IE, 0x83}, {reg::ACC, 0x81}}, true},
    HoldRow{"AnlIeImmediate", {0x53, 0xA8, 0x81}, {{reg::IE, 0x83}}, true},
    HoldRow{"XrlIeA", {0x62, 0xA8}, {{reg::ACC, 0x81}}, true},
    HoldRow{"XrlIeImmediate", {0x63, 0xA8, 0x81}, {}, true},
    HoldRow{"XchAIe", {0xC5, 0xA8}, {{reg::ACC, 0x81}}, true},
    HoldRow{"DjnzIe", {0xD5, 0xA8, 0x00}, {{reg::IE, 0x82}}, true},
    HoldRow{"PopIe", {0xD0, 0xA8}, {{reg::SP, 0x30}, {0x30, 0x81}}, true},
    HoldRow{"SameValueAgain", {0x75, 0xA8, 0x81}, {{reg::IE, 0x81}}, true},
    // Indirect writes: @R0 from 80H up is the register itself.
    HoldRow{"MovAtR0A", {0xF6}, {{0x00, 0xA8}, {reg::ACC, 0x81}}, true},
    HoldRow{"MovAtR0Immediate", {0x76, 0x81}, {{0x00, 0xA8}}, true},
    HoldRow{"MovAtR0Direct", {0xA6, 0x30}, {{0x00, 0xA8}, {0x30, 0x81}}, true},
    HoldRow{"IncAtR0", {0x06}, {{0x00, 0xA8}, {reg::IE, 0x80}}, true},
    HoldRow{"DecAtR0", {0x16}, {{0x00, 0xA8}, {reg::IE, 0x82}}, true},
    HoldRow{"XchAAtR0", {0xC6}, {{0x00, 0xA8}, {reg::ACC, 0x81}}, true},
    HoldRow{"XchdAAtR0", {0xD6}, {{0x00, 0xA8}, {reg::IE, 0x80}, {reg::ACC, 0x01}}, true},
    // The stack reaches IE as well.
    HoldRow{"PushIntoIe", {0xC0, 0x30}, {{reg::SP, 0xA7}, {0x30, 0x81}}, true},
    HoldRow{"LcallPushesIntoIe", {0x12, 0x82, 0x00}, {{reg::SP, 0xA6}}, true, 0x8100, 0x8200},
    // Bit writes of IE.
    HoldRow{"SetbEa", {0xD2, 0xAF}, {{reg::IE, 0x01}}, true},
    HoldRow{"ClrEx1", {0xC2, 0xAA}, {{reg::IE, 0x85}}, true},
    HoldRow{"CplEx1", {0xB2, 0xAA}, {{reg::IE, 0x85}}, true},
    HoldRow{"MovEx1C", {0x92, 0xAA}, {{reg::IE, 0x85}}, true},
    HoldRow{"JbcEx1Set", {0x10, 0xAA, 0x00}, {{reg::IE, 0x85}}, true},
    // Writes of IP, with the interrupt already enabled.
    HoldRow{"MovIpImmediate", {0x75, 0xB8, 0x01}, {{reg::IE, 0x81}}, true},
    HoldRow{"IncIp", {0x05, 0xB8}, {{reg::IE, 0x81}}, true},
    HoldRow{"SetbPx0", {0xD2, 0xB8}, {{reg::IE, 0x81}}, true},
    HoldRow{"ClrPs", {0xC2, 0xBC}, {{reg::IE, 0x81}}, true},
    HoldRow{"MovAtR1AIntoIp", {0xF7}, {{reg::IE, 0x81}, {0x01, 0xB8}}, true},
    // Anything else is followed by the acceptance at once.
    HoldRow{"Nop", {0x00}, {{reg::IE, 0x81}}, false},
    HoldRow{"UndefinedA5", {0xA5}, {{reg::IE, 0x81}}, false},
    HoldRow{"MovAIe", {0xE5, 0xA8}, {{reg::IE, 0x81}}, false},
    HoldRow{"PushIe", {0xC0, 0xA8}, {{reg::IE, 0x81}}, false},
    HoldRow{"MovCEa", {0xA2, 0xAF}, {{reg::IE, 0x81}}, false},
    HoldRow{"JbcEx1Clear", {0x10, 0xAA, 0x00}, {{reg::IE, 0x81}}, false},
    HoldRow{"MovA9", {0x75, 0xA9, 0x00}, {{reg::IE, 0x81}}, false},
    HoldRow{"MovB9", {0x75, 0xB9, 0x00}, {{reg::IE, 0x81}}, false},
    HoldRow{"SetbTf0", {0xD2, 0x8D}, {{reg::IE, 0x81}}, false},
    HoldRow{"Ret", {0x22}, {{reg::IE, 0x81}, {reg::SP, 0x31}, {0x30, 0x00}, {0x31, 0x02}}, false, 0x0100, 0x0200}
), rows::byName);

TEST_F(MachineTest, EqualPriorityWaitsForReti)
{
    // Both timers pending at low priority: timer 0 first, timer 1 only after
    // timer 0's routine has returned.
    ram(reg::IE) = 0x8A;
    // TF0 and TF1 are both requested, and both are at low priority since IP stays zero.
    ram(reg::TCON) = 0xA0;
    m.UpdateDerivedFields();
    code(0x0100, {0x00});
    m.CodeMemory[0x000B] = 0x32; // RETI
    // The NOP at 0100H runs and timer 0, first in the default order, is accepted, pushing 0101H.
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x000B);
    // Timer 1 is still requested, but the low level is in service, so the window accepts nothing.
    ASSERT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0x000B) << "no second acceptance in the same window step";
    // This step runs only the RETI: PC returns to 0101H and the low level ends, yet timer 1 is not
    // taken straight after it.
    ASSERT_EQ(step(), Fault::None); // RETI, then one instruction, then timer 1
    EXPECT_EQ(m.PC, 0x0101);
    EXPECT_FALSE(m.LowInService);
    // Now the instruction at 0101H runs and timer 1 is accepted, pushing 0102H as 02H at 08H and
    // 01H at 09H.
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x001B);
    EXPECT_EQ(ram(0x08), 0x02);
    EXPECT_EQ(ram(0x09), 0x01);
    EXPECT_EQ(sp(), 0x09);
    EXPECT_TRUE(m.LowInService);
}

TEST_F(MachineTest, HighPriorityNestsOnceOverLow)
{
    ram(reg::IE) = 0x8A;
    ram(reg::TCON) = 0x20; // TF0
    // Only timer 0 is requested, so the first step enters its routine at low priority.
    code(0x0100, {0x00});
    ASSERT_EQ(step(), Fault::None);
    ASSERT_EQ(m.PC, 0x000B);
    // IP 0x08 raises timer 1; TF0 is set again so that a low request is waiting too.
    ram(reg::IP) = 0x08;
    ram(reg::TCON) = 0xA0; // TF1 at high priority, TF0 again at low
    m.UpdateDerivedFields();
    // Timer 1 at high priority nests over the low routine, so both levels are now in service.
    ASSERT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0x001B);
    EXPECT_TRUE(m.HighInService);
    EXPECT_TRUE(m.LowInService);
    // RETI ends the high level only; the low one still blocks timer 0.
    m.CodeMemory[0x001B] = 0x32;
    // RETI pops the address pushed by the nested acceptance, 000BH, and ends only the high level;
    // TF0 stays set in TCON (0x20) because the low level still blocks it.
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x000B);
    EXPECT_FALSE(m.HighInService);
    EXPECT_TRUE(m.LowInService);
    EXPECT_EQ(ram(reg::TCON), 0x20);
}

TEST_F(MachineTest, SerialRoutineIsNotReenteredWhileRiIsSet)
{
    ram(reg::IE) = 0x90;
    // RI alone is requested and acceptance leaves it set, so only the in-service level keeps the
    // routine from being entered again.
    ram(reg::SCON) = 0x01;
    code(0x0100, {0x00});
    for (int i = 0; i < 3; ++i)
        m.CodeMemory[0x23 + static_cast<std::size_t>(i)] = 0x00;
    m.CodeMemory[0x26] = 0xC2; // CLR RI
    m.CodeMemory[0x27] = 0x98;
    m.CodeMemory[0x28] = 0x32; // RETI
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x0023);
    // Three NOPs and the two-byte CLR RI reach the RETI at 0028H with no reentry, SP still holding
    // the one return address.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x0028);
    EXPECT_EQ(sp(), 0x09);
    // RETI returns to 0101H and brings SP back to 07H; with RI cleared there is nothing left to
    // accept.
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x0101);
    EXPECT_EQ(sp(), 0x07);
    EXPECT_FALSE(m.LowInService);
}

TEST_F(MachineTest, ResetEndsEveryLevelAndTheHold)
{
    m.HighInService = m.LowInService = true;
    m.AcceptanceHeld = true;
    // Reset51 must clear both in-service levels and any pending hold left by a write to IE or IP.
    m.Reset51();
    EXPECT_FALSE(m.HighInService);
    EXPECT_FALSE(m.LowInService);
    EXPECT_FALSE(m.AcceptanceHeld);
}

// --- one instruction after RETI and after writes to IE or IP ----------------------

// Code as (address, bytes) pieces.
using Pieces = std::vector<std::pair<int, std::vector<int>>>;

struct ProgramRow {
    const char* name;
    Pieces pieces;
    // The number of entries sets how many steps run.
    std::vector<int> pcs; // PC after each of the first steps from 0000H
    // Read at internal RAM 00H, that is R0 of register bank 0.
    int r0;               // R0 after them
};

class ProgramTrace : public MachineTest, public ::testing::WithParamInterface<ProgramRow> {};

TEST_P(ProgramTrace, FollowsTheChip)
{
    const ProgramRow& r = GetParam();
    for (const auto& [address, bytes] : r.pieces)
        for (std::size_t i = 0; i < bytes.size(); ++i)
            m.CodeMemory[static_cast<std::size_t>(address) + i] = static_cast<std::uint8_t>(bytes[i]);
    // Every program starts at 0000H.
    m.PC = 0;
    std::vector<int> pcs;
    for (std::size_t i = 0; i < r.pcs.size(); ++i) {
        ASSERT_EQ(step(), Fault::None);
        pcs.push_back(m.PC);
    }
    EXPECT_EQ(pcs, r.pcs);
    EXPECT_EQ(ram(0x00), r.r0);
}

// RoutineThatRequestsAgain: MOV IE,#82H ends at 0033H and holds acceptance, the NOP reaches 0034H,
// and the step running SETB TF0 then accepts timer 0, pushing 0036H. The routine runs INC R7, SETB
// TF0 and RETI back to 0036H, and one INC R0 runs before the next acceptance; twenty steps give R0
// = 4. In EnableWithARequestPending the held MOV IE lets INC R0 run, the routine returns to 0037H
// and SJMP $ spins, so R0 = 1.
INSTANTIATE_TEST_SUITE_P(Rows, ProgramTrace, ::testing::Values(
    // SJMP MAIN | ORG 0BH | INC R7 | SETB TF0 | RETI | ORG 30H | MAIN: MOV IE,#82H |
    // NOP | SETB TF0 | INC R0 | INC R0 | INC R0 | INC R0 | SJMP $
    // The routine sets its own request again; the main program still makes
    // one INC R0 per call.
    ProgramRow{"RoutineThatRequestsAgain",
               {{0x00, {0x80, 0x2E}},
                {0x0B, {0x0F, 0xD2, 0x8D, 0x32}},
                {0x30, {0x75, 0xA8, 0x82, 0x00, 0xD2, 0x8D, 0x08, 0x08, 0x08, 0x08, 0x80, 0xFE}}},
               {0x30, 0x33, 0x34, 0x0B, 0x0C, 0x0E, 0x36, 0x0B, 0x0C, 0x0E,
                0x37, 0x0B, 0x0C, 0x0E, 0x38, 0x0B, 0x0C, 0x0E, 0x39, 0x0B},
               4},
    // SJMP MAIN | ORG 0BH | INC R7 | RETI | ORG 30H | MAIN: SETB TF0 | NOP |
    // MOV IE,#82H | INC R0 | SJMP $
    ProgramRow{"EnableWithARequestPending",
               {{0x00, {0x80, 0x2E}},
                {0x0B, {0x0F, 0x32}},
                {0x30, {0xD2, 0x8D, 0x00, 0x75, 0xA8, 0x82, 0x08, 0x80, 0xFE}}},
               {0x30, 0x32, 0x33, 0x36, 0x0B, 0x0C, 0x37, 0x37, 0x37, 0x37,
                0x37, 0x37, 0x37, 0x37, 0x37, 0x37, 0x37, 0x37, 0x37, 0x37},
               1}
), rows::byName);

// A request that stays set while its routine runs and returns. This
// simulator's pins never set IE0, so the test stands in for an INT0 pin held
// low (level-triggered, IT0 = 0) by setting IE0 again before every step; TI
// stays set by itself, since acceptance leaves it alone. The routine is a
// bare RETI and the main program INC R0 | SJMP back.
struct StuckRow {
    const char* name;
    // IE 0x81 enables INT0; IE 0x90 enables the serial port, whose TI is set through SCON 0x02.
    int ie, scon;
    // The vector where the RETI is placed and where each call is counted.
    int vector;
    // When true, IE0 is set again before every step, so INT0 is requested the whole time.
    bool int0HeldLow;
};

class StuckRequest : public MachineTest, public ::testing::WithParamInterface<StuckRow> {};

TEST_P(StuckRequest, MainProgramRunsOneInstructionPerCall)
{
    const StuckRow& r = GetParam();
    ram(reg::IE) = static_cast<std::uint8_t>(r.ie);
    ram(reg::SCON) = static_cast<std::uint8_t>(r.scon);
    // The routine is a bare RETI at the vector.
    code(r.vector, {0x32});
    code(0x0100, {0x08, 0x80, 0xFD}); // LOOP: INC R0 | SJMP LOOP
    std::vector<int> mainBetweenCalls;
    int mainSinceCall = 0;
    // Each call takes two steps: one that runs a main instruction and then accepts, and one that
    // runs the RETI.
    for (int i = 0; i < 60; ++i) {
        if (r.int0HeldLow)
            m.SetBit(bitaddr::IE0, true);
        // Sampled before the step, so the count records whether the step ran a main-program
        // instruction.
        const bool inMain = m.PC >= 0x0100;
        ASSERT_EQ(step(), Fault::None);
        if (inMain)
            ++mainSinceCall;
        // Reaching the vector marks an acceptance; the main instructions counted since the
        // previous one are stored and the count restarts.
        if (m.PC == r.vector) {
            mainBetweenCalls.push_back(mainSinceCall);
            mainSinceCall = 0;
        }
    }
    ASSERT_GE(mainBetweenCalls.size(), 20u);
    // Every gap is exactly one instruction: after RETI the main program always gets one
    // instruction before the still-set request is accepted again.
    EXPECT_EQ(mainBetweenCalls, std::vector<int>(mainBetweenCalls.size(), 1));
    // The main program alternates INC R0 and SJMP, one per call, so INC R0 runs on every other
    // call.
    EXPECT_GE(ram(0x00), 10) << "INC R0 runs every other call";
}

INSTANTIATE_TEST_SUITE_P(Rows, StuckRequest, ::testing::Values(
    StuckRow{"Int0HeldLow", 0x81, 0x00, 0x0003, true},
    StuckRow{"TiLeftSet", 0x90, 0x02, 0x0023, false}
), rows::byName);

TEST_F(MachineTest, SetbPt0LetsAPendingRequestNestOnlyAfterTheNextInstruction)
{
    // Timer 1's routine runs at low priority with TF0 pending, blocked by it.
    // SETB PT0 raises timer 0 over it: the NOP after it still runs first.
    ram(reg::IE) = 0x8A;
    // TF1 only, at low priority: the first step enters timer 1's routine.
    ram(reg::TCON) = 0x80; // TF1
    m.UpdateDerivedFields();
    // SETB TF0 makes a low request that the low level blocks; SETB PT0 then writes IP to raise it.
    code(0x001B, {0xD2, 0x8D, 0xD2, 0xB9, 0x00, 0x32}); // SETB TF0 | SETB PT0 | NOP | RETI
    code(0x0100, {0x00});
    ASSERT_EQ(step(), Fault::None);
    ASSERT_EQ(m.PC, 0x001B);
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x001D) << "timer 0 waits for timer 1's level";
    // SETB PT0 runs; timer 0 now outranks the low level, yet the write to IP holds acceptance.
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x001F);
    // Refreshing the order first shows that the refusal comes from the hold, not from a stale
    // order.
    m.UpdateDerivedFields();
    ASSERT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0x001F) << "held at the window's point too";
    // The NOP runs and timer 0 nests at high priority, pushing 0020H as 20H at 0AH and 00H at 0BH,
    // above timer 1's return address.
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x000B);
    EXPECT_EQ(ram(0x0A), 0x20);
    EXPECT_EQ(ram(0x0B), 0x00);
    EXPECT_TRUE(m.HighInService);
    EXPECT_TRUE(m.LowInService);
}

// --- derived fields ------------------------------------------------------------

TEST_F(MachineTest, InterruptOrderPutsHighPriorityFirst)
{
    // Orders are listed as the IE bit addresses A8H to ACH (EX0, ET0, EX1, ET1, ES). High-priority
    // sources come first, each group keeping the default order: IP 0x0A marks PT0 and PT1, so A9H
    // and ABH lead, followed by A8H, AAH and ACH. With IP 0x00 or 0xFF all sources share one level
    // and the default order stands.
    const std::pair<int, std::array<int, 5>> cases[] = {
        {0x00, {0xA8, 0xA9, 0xAA, 0xAB, 0xAC}},
        {0x10, {0xAC, 0xA8, 0xA9, 0xAA, 0xAB}},
        {0x0A, {0xA9, 0xAB, 0xA8, 0xAA, 0xAC}},
        {0xFF, {0xA8, 0xA9, 0xAA, 0xAB, 0xAC}},
    };
    for (const auto& [ip, order] : cases) {
        ram(reg::IP) = static_cast<std::uint8_t>(ip);
        m.UpdateDerivedFields();
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(m.InterruptOrder[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(k)]) << ip;
    }
}

TEST_F(MachineTest, TmodDecodesTimerFieldsAndCountBase)
{
    struct Case {
        int tmod, th1w, tl1w;
        int t0Mode, t1Mode;
        bool t0Gate, t1Gate, t0Counter, t1Counter;
        int base;
    };
    // Each TMOD nibble holds GATE, C/T and a two-bit mode, timer 1 in the high nibble. The base
    // follows timer 1's mode: mode 2 uses TH1Written alone (FDH = 253), mode 1 the pair (F060H =
    // 61536), and mode 0 TH1Written times 32 plus the low five bits of TL1Written (E5H gives 5). A
    // clear GATE bit gives an open gate in every case here.
    const Case cases[] = {
        {0x21, 0xFD, 0x77, 1, 2, true, true, false, false, 253},
        {0x10, 0xF0, 0x60, 0, 1, true, true, false, false, 61536},
        {0x0D, 0x12, 0xE5, 1, 0, false, true, true, false, 0x12 * 32 + 5},
        {0xC2, 0x01, 0x02, 2, 0, true, false, false, true, 0x01 * 32 + 2},
        {0x30, 0x99, 0x99, 0, 3, true, true, false, false, 0x01 * 32 + 2}, // mode 3 keeps the base
    };
    // The cases share one machine, so the mode 3 case still sees the base left by the case before
    // it, 0x01 * 32 + 2.
    for (const Case& c : cases) {
        ram(reg::TMOD) = static_cast<std::uint8_t>(c.tmod);
        m.TH1Written = c.th1w;
        m.TL1Written = c.tl1w;
        m.UpdateDerivedFields();
        EXPECT_EQ(m.T0Mode, c.t0Mode) << std::hex << c.tmod;
        EXPECT_EQ(m.T1Mode, c.t1Mode) << std::hex << c.tmod;
        EXPECT_EQ(m.T0GateOpen, c.t0Gate) << std::hex << c.tmod;
        EXPECT_EQ(m.T1GateOpen, c.t1Gate) << std::hex << c.tmod;
        EXPECT_EQ(m.T0IsCounter, c.t0Counter) << std::hex << c.tmod;
        EXPECT_EQ(m.T1IsCounter, c.t1Counter) << std::hex << c.tmod;
        EXPECT_EQ(m.T1CountBase, c.base) << std::hex << c.tmod;
    }
}

// --- timers ----------------------------------------------------------------------

struct TimerRow {
    const char* name;
    int tmod, tcon, p3;
    // Counter bytes in the order TL0, TH0, TL1, TH1.
    std::array<int, 4> before; // TL0, TH0, TL1, TH1
    int ticks;
    std::array<int, 4> after;
    // An overflow sets TF0 (0x10 becomes 0x30) or TF1 (0x40 becomes 0xC0).
    int tconAfter;
};

class Timers : public MachineTest, public ::testing::WithParamInterface<TimerRow> {};

TEST_P(Timers, CountOnTheTick)
{
    const TimerRow& r = GetParam();
    ram(reg::TMOD) = static_cast<std::uint8_t>(r.tmod);
    ram(reg::TCON) = static_cast<std::uint8_t>(r.tcon);
    ram(reg::P3) = static_cast<std::uint8_t>(r.p3);
    const std::uint8_t regs[4] = {reg::TL0, reg::TH0, reg::TL1, reg::TH1};
    for (int k = 0; k < 4; ++k)
        ram(regs[k]) = static_cast<std::uint8_t>(r.before[static_cast<std::size_t>(k)]);
    m.UpdateDerivedFields();
    // Each call to Timer1_Timer is one tick.
    for (int i = 0; i < r.ticks; ++i)
        m.Timer1_Timer();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(ram(regs[k]), r.after[static_cast<std::size_t>(k)]) << "register " << k;
    EXPECT_EQ(ram(reg::TCON), r.tconAfter);
}

// Mode 0 counts the low five bits of TL and carries into TH: 1CH plus four ticks reaches 20H, so
// TL0 reads 00H and TH0 01H, and Mode0KeepsTlHighBits shows the upper three TL bits left as they
// were (FFH becomes E0H). Mode 2 reloads TL from TH on overflow. In mode 3 TL0 runs under TR0 and
// sets TF0, while TH0 runs under TR1, ignores the INT1 gate and sets TF1. GATE with P3 bit 2 low
// (FBH) stops timer 0.
INSTANTIATE_TEST_SUITE_P(Rows, Timers, ::testing::Values(
    TimerRow{"Mode1Overflows", 0x01, 0x10, 0xFF, {0xFF, 0xFF, 0, 0}, 1, {0x00, 0x00, 0, 0}, 0x30},
    TimerRow{"Mode1Carries", 0x01, 0x10, 0xFF, {0xFF, 0x12, 0, 0}, 1, {0x00, 0x13, 0, 0}, 0x10},
    TimerRow{"StoppedHolds", 0x01, 0x00, 0xFF, {0x10, 0x00, 0, 0}, 5, {0x10, 0x00, 0, 0}, 0x00},
    TimerRow{"GateClosedByInt0Pin", 0x09, 0x10, 0xFB, {0x10, 0x00, 0, 0}, 5, {0x10, 0x00, 0, 0}, 0x10},
    TimerRow{"GateOpenedByInt0Pin", 0x09, 0x10, 0xFF, {0x10, 0x00, 0, 0}, 5, {0x15, 0x00, 0, 0}, 0x10},
    TimerRow{"Mode2Reloads", 0x02, 0x10, 0xFF, {0xFF, 0x9C, 0, 0}, 1, {0x9C, 0x9C, 0, 0}, 0x30},
    TimerRow{"Mode0FirstTick", 0x00, 0x10, 0xFF, {0x00, 0x00, 0, 0}, 1, {0x01, 0x00, 0, 0}, 0x10},
    TimerRow{"Mode0ThirtySecondTick", 0x00, 0x10, 0xFF, {0x00, 0x00, 0, 0}, 32, {0x00, 0x01, 0, 0}, 0x10},
    TimerRow{"Mode0FromTl1C", 0x00, 0x10, 0xFF, {0x1C, 0x00, 0, 0}, 4, {0x00, 0x01, 0, 0}, 0x10},
    TimerRow{"Mode0KeepsTlHighBits", 0x00, 0x10, 0xFF, {0xFF, 0x00, 0, 0}, 1, {0xE0, 0x01, 0, 0}, 0x10},
    TimerRow{"Mode0Overflows", 0x00, 0x10, 0xFF, {0x1F, 0xFF, 0, 0}, 1, {0x00, 0x00, 0, 0}, 0x30},
    TimerRow{"Mode3Tr0CountsTl0Only", 0x03, 0x10, 0xFF, {0xFF, 0x05, 0, 0}, 1, {0x00, 0x05, 0, 0}, 0x30},
    TimerRow{"Mode3Tr1CountsTh0", 0x33, 0x40, 0xFF, {0x05, 0xFF, 0, 0}, 1, {0x05, 0x00, 0, 0}, 0xC0},
    TimerRow{"Mode3BothRun", 0x33, 0x50, 0xFF, {0x01, 0x02, 0, 0}, 3, {0x04, 0x05, 0, 0}, 0x50},
    TimerRow{"Mode3Th0IgnoresInt1Gate", 0xB3, 0x40, 0xF7, {0x00, 0x00, 0, 0}, 2, {0x00, 0x02, 0, 0}, 0x40},
    TimerRow{"Timer1Mode3Holds", 0x30, 0x40, 0xFF, {0, 0, 0x10, 0x20}, 3, {0, 0, 0x10, 0x20}, 0x40},
    TimerRow{"Timer1Mode2Reloads", 0x20, 0x40, 0xFF, {0, 0, 0xFF, 0xFD}, 1, {0, 0, 0xFD, 0xFD}, 0xC0},
    TimerRow{"Timer1GateClosedByInt1Pin", 0x90, 0x40, 0xF7, {0, 0, 0x10, 0x00}, 2, {0, 0, 0x10, 0x00}, 0x40},
    TimerRow{"Timer1RunsBesideTimer0Mode3", 0x13, 0x50, 0xFF, {0x00, 0x00, 0xFF, 0x00}, 1, {0x01, 0x01, 0x00, 0x01},
             0x50},
    TimerRow{"CountersIgnoreTheTick", 0x55, 0x50, 0xFF, {0x00, 0x00, 0x00, 0x00}, 3, {0x00, 0x00, 0x00, 0x00}, 0x50}
), [](const auto& info) { return std::string(info.param.name); });

TEST_F(MachineTest, CounterCountsOnePerPinPress)
{
    ram(reg::TMOD) = 0x55; // both counters, mode 1
    ram(reg::TCON) = 0x50;
    m.UpdateDerivedFields();
    // In counter mode each CountTimer call adds one to the low byte, independent of any tick.
    m.CountTimer0();
    m.CountTimer1();
    m.CountTimer1();
    EXPECT_EQ(ram(reg::TL0), 1);
    EXPECT_EQ(ram(reg::TL1), 2);
}

TEST_F(MachineTest, TimersAdvanceOnlyOnTheTick)
{
    ram(reg::TMOD) = 0x11;
    ram(reg::TCON) = 0x50;
    m.UpdateDerivedFields();
    // Three steps with both timers running in mode 1; the counters must still read zero.
    code(0x0100, {0x00, 0x00, 0x00});
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(ram(reg::TL0), 0);
    EXPECT_EQ(ram(reg::TL1), 0);
}

TEST_F(MachineTest, TickOverflowIsTakenAtTheNextAcceptancePoint)
{
    ram(reg::TMOD) = 0x01;
    ram(reg::TCON) = 0x10;
    ram(reg::TL0) = 0xFF;
    ram(reg::TH0) = 0xFF;
    ram(reg::IE) = 0x82;
    m.UpdateDerivedFields();
    m.PC = 0x0200;
    // TH0:TL0 at FFFFH overflows on this tick and sets TF0.
    m.Timer1_Timer();
    EXPECT_EQ(m.PC, 0x0200) << "the tick accepts nothing itself";
    // IE 0x82 sets EA and ET0, so this acceptance point takes timer 0 at 000BH.
    ASSERT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0x000B);
}

} // namespace
