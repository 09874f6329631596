// ADD, ADDC and SUBB over every (A, operand, carry) against widened
// arithmetic; DA A against decimal addition; the arithmetic rows with the
// ordering quirks that an oracle cannot see.

#include "SimTestSupport.h"

#include <bit>
#include "support/Rows.h"

using namespace simtest;

namespace {

using rows::PrintTo;

// Holds one outcome: the accumulator byte, then CY, AC, OV and P as 0 or 1. The oracles build the
// expected values and the test reads the observed ones back from the machine, so both can be
// compared field by field.
struct Flags {
    int acc, cy, ac, ov, p;
};

// Widens the operands to int so that every flag falls out of a plain comparison. For example,
// a=7FH, s=01H, c=0 gives sum 80H, so CY=0. The nibbles give 15+1>15, so AC=1. The signed sum
// 127+1=128 gives OV=1. Result 80H has one set bit, so P=1.
Flags oracleAdd(int a, int s, int c)
{
    const int sum = a + s + c;
    // Casting each byte to int8_t reads it as two's complement, so 80H counts as -128. The carry
    // is added unsigned.
    const int signedSum = static_cast<std::int8_t>(a) + static_cast<std::int8_t>(s) + c;
    const int r = sum & 0xFF;
    return {r, sum > 0xFF, (a & 15) + (s & 15) + c > 15, signedSum < -128 || signedSum > 127,
            std::popcount(static_cast<unsigned>(r)) & 1};
}

// Borrows show as negative values. For example, a=00H, s=01H, c=0 gives diff -1, so the result is
// FFH and CY=1. The nibbles give 0-1<0, so AC=1. The signed diff -1 is in range, so OV=0. FFH has
// eight set bits, so P=0.
Flags oracleSubb(int a, int s, int c)
{
    const int diff = a - s - c;
    const int signedDiff = static_cast<std::int8_t>(a) - static_cast<std::int8_t>(s) - c;
    const int r = diff & 0xFF;
    return {r, diff < 0, (a & 15) - (s & 15) - c < 0, signedDiff < -128 || signedDiff > 127,
            std::popcount(static_cast<unsigned>(r)) & 1};
}

// How the operand reaches the instruction: opcode offset from the #data form
// and where the operand byte is placed.
enum class Form { Immediate, Direct, Indirect, Register };

// One instruction under test. withCarry makes CY an input, and subtract selects the SUBB oracle.
struct AluCase {
    const char* name;
    int immediateOpcode; // 24H, 34H or 94H
    bool withCarry;
    bool subtract;
};

class AluExhaustive : public MachineTest, public ::testing::WithParamInterface<std::tuple<AluCase, Form>> {};

// Runs every A, operand and carry-in combination for one instruction and one operand form. It
// stops after five mismatches so that a broken instruction does not flood the log.
TEST_P(AluExhaustive, MatchesWidenedArithmetic)
{
    const auto [alu, form] = GetParam();
    // Offsets from the #data opcode select the form. For example, 24H+7=2BH is ADD A,R3. The
    // one-byte forms carry no operand byte.
    int opcode = alu.immediateOpcode;
    int length = 2;
    switch (form) {
    case Form::Immediate: break;
    case Form::Direct: opcode += 1; break;
    case Form::Indirect: opcode += 3; length = 1; break; // @R1
    case Form::Register: opcode += 7; length = 1; break; // R3
    }
    // With bank 1 selected, R1 sits at 09H. It points at 45H, which is where the @R1 form reads
    // its operand; the R3 form reads 0BH.
    ram(0x01 + 8) = 0x45; // R1 of bank 1
    int failures = 0;
    for (int a = 0; a < 256 && failures < 5; ++a) {
        for (int s = 0; s < 256 && failures < 5; ++s) {
            for (int c = 0; c < 2; ++c) {
                // Besides the bank bit and CY, 46H also sets bit 1. AC and OV start set so that
                // the instruction has to clear them whenever the result calls for it.
                psw() = static_cast<std::uint8_t>(0x08 | (c ? 0x80 : 0) | 0x46); // bank 1, AC and OV set
                acc() = static_cast<std::uint8_t>(a);
                switch (form) {
                case Form::Immediate: code(0x0200, {opcode, s}); break;
                case Form::Direct: code(0x0200, {opcode, 0x30}); ram(0x30) = static_cast<std::uint8_t>(s); break;
                case Form::Indirect: code(0x0200, {opcode}); ram(0x45) = static_cast<std::uint8_t>(s); break;
                case Form::Register: code(0x0200, {opcode}); ram(0x0B) = static_cast<std::uint8_t>(s); break;
                }
                ASSERT_EQ(step(), Fault::None);
                // ADD ignores CY, so its oracle sees a carry-in of 0 even when CY was set.
                const int cin = alu.withCarry ? c : 0;
                const Flags want = alu.subtract ? oracleSubb(a, s, cin) : oracleAdd(a, s, cin);
                const Flags got{acc(), m.bit(bitaddr::CY), m.bit(bitaddr::AC), m.bit(bitaddr::OV), m.bit(bitaddr::P)};
                // The PC check proves the instruction length. The 3AH mask requires F0, the bank
                // bits and bit 1 to stay as loaded: 0AH is bank 1 plus bit 1.
                const bool same = got.acc == want.acc && got.cy == want.cy && got.ac == want.ac
                    && got.ov == want.ov && got.p == want.p && m.PC == 0x0200 + length
                    && (psw() & 0x3A) == 0x0A;
                if (!same) {
                    ++failures;
                    ADD_FAILURE() << alu.name << " A=" << a << " s=" << s << " c=" << c << ": got A=" << got.acc
                                  << " CY=" << got.cy << " AC=" << got.ac << " OV=" << got.ov << " P=" << got.p
                                  << " PC=" << m.PC << ", want A=" << want.acc << " CY=" << want.cy
                                  << " AC=" << want.ac << " OV=" << want.ov << " P=" << want.p;
                }
            }
        }
    }
}

// Builds names such as "ADDCIndirect". The forms array follows the order of the Form enum and must
// stay in step with it.
std::string aluName(const ::testing::TestParamInfo<std::tuple<AluCase, Form>>& info)
{
    static const char* forms[] = {"Immediate", "Direct", "Indirect", "Register"};
    return std::string(std::get<0>(info.param).name) + forms[static_cast<int>(std::get<1>(info.param))];
}

// Combines three instructions with four forms, giving twelve test instances.
INSTANTIATE_TEST_SUITE_P(AllForms, AluExhaustive,
    ::testing::Combine(::testing::Values(AluCase{"ADD", 0x24, false, false}, AluCase{"ADDC", 0x34, true, false},
                                         AluCase{"SUBB", 0x94, true, true}),
                       ::testing::Values(Form::Immediate, Form::Direct, Form::Indirect, Form::Register)),
    aluName);

using DecimalAdjust = MachineTest;

// Covers 100×100×2 cases. Each one adds two packed-BCD bytes plus a carry with ADDC and then
// adjusts the sum with DA A.
TEST_F(DecimalAdjust, EveryBcdPairGivesTheDecimalSum)
{
    for (int x = 0; x < 100; ++x) {
        for (int y = 0; y < 100; ++y) {
            for (int c = 0; c < 2; ++c) {
                // Packs a decimal value into BCD, so 47 becomes 47H.
                const int bx = (x / 10) * 16 + x % 10;
                const int by = (y / 10) * 16 + y % 10;
                psw() = c ? 0x80 : 0;
                acc() = static_cast<std::uint8_t>(bx);
                code(0x0100, {0x34, by, 0xD4}); // ADDC A,#y ; DA A
                ASSERT_EQ(step(), Fault::None);
                ASSERT_EQ(step(), Fault::None);
                const int sum = x + y + c;
                // Only the last two decimal digits stay in A. For example, 99+99+1=199 gives A=99H
                // with CY set.
                const int want = ((sum % 100) / 10) * 16 + sum % 10;
                ASSERT_EQ(acc(), want) << x << "+" << y << "+" << c;
                ASSERT_EQ(cy(), sum >= 100) << x << "+" << y << "+" << c;
                ASSERT_EQ(m.bit(bitaddr::P), (std::popcount(static_cast<unsigned>(want)) & 1) != 0);
            }
        }
    }
}

// One DA A case with operands that are not BCD. psw supplies the CY and AC inputs.
struct DaRow {
    int acc, psw;      // before
    int wantAcc, wantCy;
};

// Lets gtest show a failing row's A and PSW inputs in hex.
void PrintTo(const DaRow& r, std::ostream* os)
{
    *os << "A " << std::hex << r.acc << " PSW " << r.psw;
}

class DecimalAdjustRows : public MachineTest, public ::testing::WithParamInterface<DaRow> {};

TEST_P(DecimalAdjustRows, AdjustsAsSpecified)
{
    const DaRow r = GetParam();
    acc() = static_cast<std::uint8_t>(r.acc);
    // OV is set before the step, so a DA that touched OV would show up as a clear bit.
    psw() = static_cast<std::uint8_t>(r.psw | 0x04); // OV must survive
    code(0x0100, {0xD4});
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(acc(), r.wantAcc);
    EXPECT_EQ(cy(), r.wantCy != 0);
    // DA may set CY but must leave AC exactly as it was loaded.
    EXPECT_EQ(m.bit(bitaddr::AC), (r.psw & 0x40) != 0) << "AC is not written";
    EXPECT_TRUE(m.bit(bitaddr::OV)) << "OV is not written";
}

// Traces of two rows: 9BH has low nibble B>9, so it gains 6 to become A1H, and its high nibble A>9
// then gains 60H to give 101H, leaving A=01H with CY. 23H with CY set gains 60H and gives 83H with
// CY kept. For 61H, AC set adds 6 and gives 67H.
INSTANTIATE_TEST_SUITE_P(NonBcd, DecimalAdjustRows,
    ::testing::Values(DaRow{0x0B, 0x00, 0x11, 0}, DaRow{0x61, 0x40, 0x67, 0}, DaRow{0x23, 0x80, 0x83, 1},
                      DaRow{0x9B, 0x00, 0x01, 1}, DaRow{0xBD, 0x00, 0x23, 1}, DaRow{0xA0, 0x00, 0x00, 1},
                      DaRow{0xFA, 0x00, 0x60, 1}, DaRow{0x9A, 0xC0, 0x00, 1}),
    rows::byPrint);

// Rows whose outcome depends on the order of the steps, not on the sums alone.
struct ArithRow {
    const char* name;
    // Code bytes to run, starting at 0300H.
    std::vector<int> code;
    // Pairs of (address, value) written before the step, covering SFRs such as E0H (A) and D0H
    // (PSW).
    std::vector<std::pair<int, int>> before;
    // Pairs of (address, value) expected after the step. Bytes not listed are not checked.
    std::vector<std::pair<int, int>> after;
    int pcAdvance;
};

class ArithmeticRows : public MachineTest, public ::testing::WithParamInterface<ArithRow> {};

// Executes one instruction from its row and checks the PC advance, the listed bytes and the
// absence of hook events.
TEST_P(ArithmeticRows, Execute)
{
    const ArithRow& r = GetParam();
    for (auto [a, v] : r.before)
        ram(a) = static_cast<std::uint8_t>(v);
    // If the code list is empty, the step runs a 00H byte at 0300H.
    m.CodeMemory[0x0300] = 0;
    for (std::size_t i = 0; i < r.code.size(); ++i)
        m.CodeMemory[0x0300 + i] = static_cast<std::uint8_t>(r.code[i]);
    m.PC = 0x0300;
    ASSERT_EQ(step(), Fault::None);
    EXPECT_EQ(m.PC, 0x0300 + r.pcAdvance);
    for (auto [a, v] : r.after)
        EXPECT_EQ(ram(a), v) << "byte " << std::hex << a;
    EXPECT_TRUE(hooks.events.empty()) << "arithmetic has no serial or dump effects";
}

// Row traces. 50H×A0H=3200H gives A=00H and B=32H; OV is set because the product exceeds FFH, and
// CY is cleared. FBH/12H is 251/18=13 remainder 17, giving A=0DH and B=11H, with only P left set
// because 0DH has three set bits. Division by zero leaves A and B unchanged and gives PSW 05H,
// which is OV plus P. 3CH-FFH-1 wraps back to 3CH with CY and AC set.
INSTANTIATE_TEST_SUITE_P(Quirks, ArithmeticRows, ::testing::Values(
    // The source PSW is read again after AC was written: 08H + 48H.
    ArithRow{"AddSourcePswSeesNewAc", {0x25, 0xD0}, {{0xE0, 0x08}, {0xD0, 0x08}}, {{0xE0, 0x50}, {0xD0, 0x48}}, 2},
    ArithRow{"IncPswThenParity", {0x05, 0xD0}, {{0xE0, 0x00}, {0xD0, 0x00}}, {{0xD0, 0x00}}, 2},
    ArithRow{"IncThroughR0ReachesAcc", {0x06}, {{0x00, 0xE0}, {0xE0, 0x00}}, {{0xE0, 0x01}, {0xD0, 0x01}}, 1},
    ArithRow{"DecR7Wraps", {0x1F}, {{0x07, 0x00}, {0xE0, 0x01}}, {{0x07, 0xFF}, {0xD0, 0x01}}, 1},
    ArithRow{"IncAccKeepsCarry", {0x04}, {{0xE0, 0xFF}, {0xD0, 0x80}}, {{0xE0, 0x00}, {0xD0, 0x80}}, 1},
    ArithRow{"DecSbufIsPlain", {0x15, 0x99}, {{0x99, 0x10}}, {{0x99, 0x0F}, {0x98, 0x00}}, 2},
    ArithRow{"IncTh1IsPlain", {0x05, 0x8D}, {{0x8D, 0x10}}, {{0x8D, 0x11}}, 2},
    ArithRow{"AddBank1Register", {0x2B}, {{0xD0, 0x08}, {0x0B, 0x05}, {0xE0, 0x01}}, {{0xE0, 0x06}}, 1},
    ArithRow{"IncDptrCarriesIntoDph", {0xA3}, {{0x82, 0xFF}, {0x83, 0x00}}, {{0x82, 0x00}, {0x83, 0x01}}, 1},
    ArithRow{"IncDptrWraps", {0xA3}, {{0x82, 0xFF}, {0x83, 0xFF}, {0xD0, 0x00}}, {{0x82, 0x00}, {0x83, 0x00}, {0xD0, 0x00}}, 1},
    ArithRow{"Mul50A0", {0xA4}, {{0xE0, 0x50}, {0xF0, 0xA0}, {0xD0, 0x80}}, {{0xE0, 0x00}, {0xF0, 0x32}, {0xD0, 0x04}}, 1},
    ArithRow{"Mul0F0F", {0xA4}, {{0xE0, 0x0F}, {0xF0, 0x0F}, {0xD0, 0x04}}, {{0xE0, 0xE1}, {0xF0, 0x00}, {0xD0, 0x00}}, 1},
    ArithRow{"DivFB12", {0x84}, {{0xE0, 0xFB}, {0xF0, 0x12}, {0xD0, 0x84}}, {{0xE0, 0x0D}, {0xF0, 0x11}, {0xD0, 0x01}}, 1},
    ArithRow{"DivByZero", {0x84}, {{0xE0, 0x07}, {0xF0, 0x00}, {0xD0, 0x80}}, {{0xE0, 0x07}, {0xF0, 0x00}, {0xD0, 0x05}}, 1},
    ArithRow{"SubbFfWithBorrow", {0x94, 0xFF}, {{0xE0, 0x3C}, {0xD0, 0x80}}, {{0xE0, 0x3C}, {0xD0, 0xC0}}, 2}
), [](const auto& info) { return std::string(info.param.name); });

} // namespace
