// The MCS-51 round trip: disassemble, reassemble with our assembler, get
// the input back over its length. Every opcode with every value of its
// 2-byte form and samples of the 3-byte forms, seeded generated programs,
// the documented forms that come back different, the documented images
// and the shapes of real images, and generated programs over every opcode
// with branches into their own operand bytes and data in the vectors.

#include "DisasmTestSupport.h"
#include "Programs.h"
#include "RoundTrip.h"

#include "isa/OpcodeTable51.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using dtest::Cpu;

struct Sweep {
    std::string name;
    std::vector<QByteArray> instances;
    friend void PrintTo(const Sweep& s, std::ostream* os) { *os << s.name; }
};

QByteArray ins(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b += char(v);
    return b;
}

// Forms whose direct operand E0H comes back as an accumulator form.
bool accumulatorRewritten(int op)
{
    return op == 0x05 || op == 0x15 || op == 0x42 || op == 0x52 || op == 0x62 || op == 0x43
        || op == 0x53 || op == 0x63 || op == 0x75 || op == 0x85 || (op >= 0x86 && op <= 0x8F)
        || (op >= 0xA6 && op <= 0xAF) || op == 0xF5;
}

std::string hexName(int op)
{
    static const char* d = "0123456789ABCDEF";
    return std::string("op") + d[op >> 4] + d[op & 15];
}

// A branch into its own operand bytes names a label no line defines.
bool intoItself(const QByteArray& b)
{
    const auto t = dtest::targetOf(Cpu::Mcs51, b, 0x1000);
    return t && *t > 0x1000 && *t < 0x1000 + b.size();
}

void addChunks(std::vector<Sweep>& out, const std::string& name, std::vector<QByteArray> all)
{
    all.erase(std::remove_if(all.begin(), all.end(), intoItself), all.end());
    constexpr std::size_t kChunk = 120;
    for (std::size_t i = 0; i < all.size(); i += kChunk)
        out.push_back({name + "_" + std::to_string(i / kChunk),
                       std::vector<QByteArray>(all.begin() + i,
                                               all.begin() + std::min(all.size(), i + kChunk))});
}

std::vector<Sweep> sweeps()
{
    std::vector<Sweep> out;
    std::mt19937 rng(51);
    auto any = [&] { return int(rng() & 0xFF); };
    std::vector<QByteArray> oneByte;
    for (int op = 0; op < 256; ++op) {
        const isa::Op51& e = isa::opcode51(std::uint8_t(op));
        if (!e.defined())
            continue; // A5H reassembles as NOP
        std::vector<QByteArray> all;
        const bool skipE0 = accumulatorRewritten(op);
        if (e.length == 1) {
            oneByte.push_back(ins({op}));
            continue;
        }
        if (e.length == 2) {
            for (int v = 0; v < 256; ++v)
                if (!(skipE0 && v == 0xE0))
                    all.push_back(ins({op, v}));
        } else if (op == 0x02 || op == 0x12) {
            for (int i = 0; i < 64; ++i) {
                const int t = 0x400 + int(rng() % 0x1000);
                all.push_back(ins({op, t >> 8, t & 0xFF}));
            }
        } else {
            // Every value of byte 2 with a random byte 3, and the other way.
            for (int v = 0; v < 256; ++v) {
                if (skipE0 && v == 0xE0)
                    continue;
                int w = any();
                if ((skipE0 && op == 0x85 && w == 0xE0) || intoItself(ins({op, v, w})))
                    w = 0x31;
                all.push_back(ins({op, v, w}));
            }
            for (int v = 0; v < 256; ++v) {
                if (skipE0 && op == 0x85 && v == 0xE0)
                    continue;
                all.push_back(ins({op, 0x30, v}));
            }
        }
        addChunks(out, hexName(op), all);
    }
    addChunks(out, "oneByte", oneByte);
    return out;
}

class OpcodeRoundTrip51 : public ::testing::TestWithParam<Sweep> {};

TEST_P(OpcodeRoundTrip51, ComesBackUnchanged)
{
    const QByteArray image = dtest::harness(Cpu::Mcs51, GetParam().instances);
    ASSERT_FALSE(image.isEmpty()) << "no room for the instances";
    EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs51, image));
}

INSTANTIATE_TEST_SUITE_P(AllOpcodes, OpcodeRoundTrip51, ::testing::ValuesIn(sweeps()),
                         [](const auto& info) { return info.param.name; });

// The forms that come back as other bytes, each at 0030H behind an LJMP.
struct Rewrite {
    const char* name;
    QByteArray in;
    QByteArray out;
    friend void PrintTo(const Rewrite& r, std::ostream* os) { *os << r.name; }
};

std::vector<Rewrite> rewrites()
{
    std::vector<Rewrite> r = {
        {"A5IsNop", ins({0xA5}), ins({0x00})},
        {"IncDirectA", ins({0x05, 0xE0}), ins({0x04})},
        {"DecDirectA", ins({0x15, 0xE0}), ins({0x14})},
        {"OrlAA", ins({0x42, 0xE0}), ins({0x45, 0xE0})},
        {"AnlAA", ins({0x52, 0xE0}), ins({0x55, 0xE0})},
        {"XrlAA", ins({0x62, 0xE0}), ins({0x65, 0xE0})},
        {"OrlAImm", ins({0x43, 0xE0, 0x12}), ins({0x44, 0x12})},
        {"AnlAImm", ins({0x53, 0xE0, 0x12}), ins({0x54, 0x12})},
        {"XrlAImm", ins({0x63, 0xE0, 0x12}), ins({0x64, 0x12})},
        {"MovAImm", ins({0x75, 0xE0, 0x12}), ins({0x74, 0x12})},
        {"MovDirectFromA", ins({0x85, 0xE0, 0x30}), ins({0xF5, 0x30})},
        {"MovAFromDirect", ins({0x85, 0x30, 0xE0}), ins({0xE5, 0x30})},
        {"MovAA", ins({0xF5, 0xE0}), ins({0xE5, 0xE0})},
    };
    for (int k = 0; k < 10; ++k) {
        r.push_back({"MovAFromReg", ins({0x86 + k, 0xE0}), ins({0xE6 + k})});
        r.push_back({"MovRegFromA", ins({0xA6 + k, 0xE0}), ins({0xF6 + k})});
    }
    return r;
}

class Rewrites51 : public ::testing::TestWithParam<Rewrite> {};

TEST_P(Rewrites51, ComesBackAsDocumented)
{
    const Rewrite& r = GetParam();
    auto image = [](const QByteArray& body) {
        QByteArray b(0x30, '\0');
        b[0] = '\x02';
        b[2] = '\x30';
        for (int v : {0x03, 0x0B, 0x13, 0x1B, 0x23, 0x2B})
            b[v] = '\x32';
        return b + body + ins({0x22});
    };
    QString why;
    EXPECT_EQ(dtest::reassembled(Cpu::Mcs51, image(r.in), &why).toHex(' '),
              image(r.out).toHex(' '))
        << why.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documented, Rewrites51, ::testing::ValuesIn(rewrites()),
                         [](const auto& info) {
                             return std::string(info.param.name) + "_" +
                                    info.param.in.toHex().toStdString();
                         });

// 300 programs, ten seeds a case.
class ProgramRoundTrip51 : public ::testing::TestWithParam<unsigned> {};

TEST_P(ProgramRoundTrip51, ComesBackUnchanged)
{
    for (unsigned seed = GetParam(); seed < GetParam() + 10; ++seed)
        EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs51, dtest::program51(seed))) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProgramRoundTrip51, ::testing::Range(1u, 301u, 10u),
                         [](const auto& info) {
                             return "seeds" + std::to_string(info.param) + "to" +
                                    std::to_string(info.param + 9);
                         });

// The byte-exact fixtures of the mends assemble back too: a kept block
// behind its ORG rewrites bytes already written with the same values.
TEST(FixtureRoundTrip51, KeptBlockAndExample)
{
    for (const char* hex : {"80 02 00 74 22", "02 00 07 32 12 34 56 D8 FE 22"})
        EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs51, QByteArray::fromHex(QByteArray(hex).replace(' ', ""))))
            << hex;
}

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
    QByteArray vectorsRetiAt30 = at(0, "02 00 30", QByteArray(0x30, '\0'));
    for (int v : {0x03, 0x0B, 0x13, 0x1B, 0x23, 0x2B})
        vectorsRetiAt30[v] = '\x32';
    return {
        {"SingleRet", hexBytes("22")},
        {"SjmpToItself", hexBytes("80 FE")},
        {"FiftyThreeBytes", at(0x30, "40 02 80 FE 22", hexBytes("02 00 30"))},
        {"LastByteAsData", hexBytes("80 01 FF")},
        {"SjmpEndsBothPasses", hexBytes("80 01 02 12 00 08 22 00 22")},
        {"FlowRunsIntoEarlierBlock", hexBytes("80 02 22 E4 22")},
        {"BranchIntoOperandByte", hexBytes("20 01 10 80 FC")},
        {"LjmpUpperHalf", hexBytes("02 80 00")},
        {"CallToFFFFH", hexBytes("12 FF FF")},
        {"JumpTableBeforeMovDptr", hexBytes("73")},
        {"DptrKeptAcrossFlows", at(0x30, "A3 73", hexBytes("90 00 40 02 00 30"))},
        {"VectorFlowBelowZero", hexBytes("80 FE 00 00 00 00 00 00 00 00 00 80 F0 22 22 22")},
        {"AbandonedFlowFreesItsLabel", dtest::abandonedAt2B()},
        {"TargetThePassDidNotNumber",
         at(0x50, "22", at(0x30, "70 05 70 02 02 00 40 12 00 50 22 00 00 00 00 00 22",
                           vectorsRetiAt30))},
        // Code from 001BH over two vectors, a table behind its AJMP: the
        // flow of 002BH reads the table into an SJMP below 0000H.
        {"CodeOverVectorsThenTable",
         at(0x40, "22",
            at(0x1B, "90 00 26 12 00 40 00 00 00 01 24 C0 F9 A4 B0 99 92 82 F8 80 90",
               at(0x13, "00 32", at(0x0B, "12 00 40 32", at(0x03, "00 32", hexBytes("02 00 1B"))))))},
        {"InterruptLayout", dtest::interruptLayout51()},
        {"VectorFlowAbandonedWithTheLabelItQueued", dtest::interruptLayout51("80 80")},
        // Text where the vectors would be.
        {"TextInTheVectors",
         at(0x30, "80 FE",
            hexBytes("02 00 30") + QByteArray("Copyright 1988 by a maker of boxes, rev 2.01"))},
    };
}

class Fixtures51 : public ::testing::TestWithParam<Fixture> {};

TEST_P(Fixtures51, ComeBackUnchanged)
{
    EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs51, GetParam().image));
}

INSTANTIATE_TEST_SUITE_P(Images, Fixtures51, ::testing::ValuesIn(fixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every opcode, branches into their own operand bytes, tables behind
// flows and data in the vectors: 200 programs, ten seeds a case.
class EveryOpcodeProgram51 : public ::testing::TestWithParam<unsigned> {};

TEST_P(EveryOpcodeProgram51, ComesBackUnchanged)
{
    for (unsigned seed = GetParam(); seed < GetParam() + 10; ++seed)
        EXPECT_TRUE(dtest::roundTrips(Cpu::Mcs51, dtest::everyOpcodeProgram51(seed)))
            << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, EveryOpcodeProgram51, ::testing::Range(1u, 201u, 10u),
                         [](const auto& info) {
                             return "seeds" + std::to_string(info.param) + "to" +
                                    std::to_string(info.param + 9);
                         });

} // namespace
