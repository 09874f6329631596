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
    int ie, ip, tcon, scon;
    bool highInService, lowInService;
    int vector; // -1: nothing accepted
    int tconAfter, sconAfter;
    bool highAfter, lowAfter;
};

enum class Point { CheckInterrupts, TakeInterrupt };

class Acceptance : public MachineTest, public ::testing::WithParamInterface<std::tuple<AcceptRow, Point>> {};

TEST_P(Acceptance, OneSourceAtMost)
{
    const auto [r, point] = GetParam();
    ram(reg::IE) = static_cast<std::uint8_t>(r.ie);
    ram(reg::IP) = static_cast<std::uint8_t>(r.ip);
    ram(reg::TCON) = static_cast<std::uint8_t>(r.tcon);
    ram(reg::SCON) = static_cast<std::uint8_t>(r.scon);
    m.HighInService = r.highInService;
    m.LowInService = r.lowInService;
    m.UpdateDerivedFields();
    m.PC = 0x0123;
    const Fault f = point == Point::CheckInterrupts ? m.CheckInterrupts() : m.TakeInterrupt();
    ASSERT_EQ(f, Fault::None);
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
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Point::CheckInterrupts ? "_Check" : "_Take");
    });

TEST_F(MachineTest, TakeInterruptFollowsTheDerivedOrder)
{
    ram(reg::IE) = 0x91; // EA, ES, EX0
    ram(reg::TCON) = 0x02;
    ram(reg::SCON) = 0x01;
    ram(reg::IP) = 0x10;
    m.InterruptOrder = {};
    EXPECT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0) << "no order derived yet: nothing is tested";
    m.UpdateDerivedFields();
    ASSERT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0x0023) << "the serial port is first when PS is set";
}

TEST_F(MachineTest, AcceptanceWithStackAt7FWritesP0)
{
    ram(reg::IE) = 0x81;
    ram(reg::TCON) = 0x02;
    sp() = 0x7F;
    m.PC = 0x0456;
    ASSERT_EQ(m.CheckInterrupts(), Fault::None);
    EXPECT_EQ(ram(reg::P0), 0x56);
    EXPECT_EQ(sp(), 0x04) << "the high byte lands in SP itself";
}

TEST_F(MachineTest, FailedAcceptanceLeavesPcAndFlag)
{
    for (const int start : {0xFF, 0xFE}) {
        SetUp();
        ram(reg::IE) = 0x81;
        ram(reg::TCON) = 0x02;
        sp() = static_cast<std::uint8_t>(start);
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

struct EnableRow {
    const char* name;
    std::vector<int> code;
    std::pair<int, int> before;
};

class EnablingInstruction : public MachineTest, public ::testing::WithParamInterface<EnableRow> {};

TEST_P(EnablingInstruction, TakesThePendingInterruptAtItsEnd)
{
    const EnableRow& r = GetParam();
    ram(reg::TCON) = 0x02; // IE0
    ram(r.before.first) = static_cast<std::uint8_t>(r.before.second);
    m.PC = 0x0100;
    for (std::size_t i = 0; i < r.code.size(); ++i)
        m.CodeMemory[0x100 + i] = static_cast<std::uint8_t>(r.code[i]);
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x0003);
    const int next = 0x100 + static_cast<int>(r.code.size());
    EXPECT_EQ(ram(0x08), next & 0xFF);
    EXPECT_EQ(ram(0x09), next >> 8);
    EXPECT_EQ(ram(reg::TCON), 0x00);
}

INSTANTIATE_TEST_SUITE_P(Rows, EnablingInstruction, ::testing::Values(
    EnableRow{"MovIe", {0x75, 0xA8, 0x81}, {0x30, 0}},
    EnableRow{"IncIe", {0x05, 0xA8}, {0xA8, 0x80}},
    EnableRow{"OrlIe", {0x43, 0xA8, 0x81}, {0x30, 0}},
    EnableRow{"SetbEa", {0xD2, 0xAF}, {0xA8, 0x01}},
    EnableRow{"Nop", {0x00}, {0xA8, 0x81}},
    EnableRow{"UndefinedA5", {0xA5}, {0xA8, 0x81}}
), [](const auto& info) { return std::string(info.param.name); });

TEST_F(MachineTest, EqualPriorityWaitsForReti)
{
    // Both timers pending at low priority: timer 0 first, timer 1 only after
    // timer 0's routine has returned.
    ram(reg::IE) = 0x8A;
    ram(reg::TCON) = 0xA0;
    m.UpdateDerivedFields();
    code(0x0100, {0x00});
    m.CodeMemory[0x000B] = 0x32; // RETI
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x000B);
    ASSERT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0x000B) << "no second acceptance in the same window step";
    ASSERT_EQ(step(), Fault::None); // RETI, then timer 1 at once
    EXPECT_EQ(m.PC, 0x001B);
    EXPECT_EQ(ram(0x08), 0x01);
    EXPECT_EQ(ram(0x09), 0x01);
    EXPECT_EQ(sp(), 0x09);
    EXPECT_TRUE(m.LowInService);
}

TEST_F(MachineTest, HighPriorityNestsOnceOverLow)
{
    ram(reg::IE) = 0x8A;
    ram(reg::TCON) = 0x20; // TF0
    code(0x0100, {0x00});
    ASSERT_EQ(step(), Fault::None);
    ASSERT_EQ(m.PC, 0x000B);
    ram(reg::IP) = 0x08;
    ram(reg::TCON) = 0xA0; // TF1 at high priority, TF0 again at low
    m.UpdateDerivedFields();
    ASSERT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0x001B);
    EXPECT_TRUE(m.HighInService);
    EXPECT_TRUE(m.LowInService);
    // RETI ends the high level only; the low one still blocks timer 0.
    m.CodeMemory[0x001B] = 0x32;
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x000B);
    EXPECT_FALSE(m.HighInService);
    EXPECT_TRUE(m.LowInService);
    EXPECT_EQ(ram(reg::TCON), 0x20);
}

TEST_F(MachineTest, SerialRoutineIsNotReenteredWhileRiIsSet)
{
    ram(reg::IE) = 0x90;
    ram(reg::SCON) = 0x01;
    code(0x0100, {0x00});
    for (int i = 0; i < 3; ++i)
        m.CodeMemory[0x23 + static_cast<std::size_t>(i)] = 0x00;
    m.CodeMemory[0x26] = 0xC2; // CLR RI
    m.CodeMemory[0x27] = 0x98;
    m.CodeMemory[0x28] = 0x32; // RETI
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x0023);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x0028);
    EXPECT_EQ(sp(), 0x09);
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x0101);
    EXPECT_EQ(sp(), 0x07);
    EXPECT_FALSE(m.LowInService);
}

TEST_F(MachineTest, ResetEndsEveryLevel)
{
    m.HighInService = m.LowInService = true;
    m.Reset51();
    EXPECT_FALSE(m.HighInService);
    EXPECT_FALSE(m.LowInService);
}

// --- derived fields ------------------------------------------------------------

TEST_F(MachineTest, InterruptOrderPutsHighPriorityFirst)
{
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
    const Case cases[] = {
        {0x21, 0xFD, 0x77, 1, 2, true, true, false, false, 253},
        {0x10, 0xF0, 0x60, 0, 1, true, true, false, false, 61536},
        {0x0D, 0x12, 0xE5, 1, 0, false, true, true, false, 0x12 * 32 + 5},
        {0xC2, 0x01, 0x02, 2, 0, true, false, false, true, 0x01 * 32 + 2},
        {0x30, 0x99, 0x99, 0, 3, true, true, false, false, 0x01 * 32 + 2}, // mode 3 keeps the base
    };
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
    std::array<int, 4> before; // TL0, TH0, TL1, TH1
    int ticks;
    std::array<int, 4> after;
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
    for (int i = 0; i < r.ticks; ++i)
        m.Timer1_Timer();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(ram(regs[k]), r.after[static_cast<std::size_t>(k)]) << "register " << k;
    EXPECT_EQ(ram(reg::TCON), r.tconAfter);
}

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
    m.Timer1_Timer();
    EXPECT_EQ(m.PC, 0x0200) << "the tick accepts nothing itself";
    ASSERT_EQ(m.TakeInterrupt(), Fault::None);
    EXPECT_EQ(m.PC, 0x000B);
}

} // namespace
