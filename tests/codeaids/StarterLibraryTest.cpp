// The starter library written at build time: it holds the text sources,
// every routine assembles with our MCS-51 assembler, and each routine does
// what its notes promise when run in our simulator.

#include "LibraryFixture.h"
#include "asm/Assemble51.h"
#include "common/TextFile.h"
#include "simulator/EmulatorCore.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <random>
#include "support/Rows.h"

using codeaids::SubroutineRecord;

namespace {

using rows::PrintTo;

// Reads <table>.txt from the starter directory; a missing file gives an empty list, and the
// parser's own success flag is not checked.
QList<SubroutineRecord> sourceRecords(const char* table)
{
    QFile f(QStringLiteral(OSTRELIN_STARTER_DIR "/%1.txt").arg(QLatin1String(table)));
    QList<SubroutineRecord> records;
    if (f.open(QIODevice::ReadOnly))
        codeaids::parseLibrarySource(QString::fromUtf8(f.readAll()), records);
    return records;
}

// The entry label: the last word of the routine's name.
QString entryOf(const SubroutineRecord& r)
{
    // Takes the text after the last space; a name without a space is returned whole.
    return r.ml.section(QLatin1Char(' '), -1);
}

TEST(StarterLibrary, BuiltFileHoldsTheSourcesWithoutPassword)
{
    for (const char* table : {"ddys", "fdys"}) {
        const QList<SubroutineRecord> expected = sourceRecords(table);
        EXPECT_GE(expected.size(), 4) << table;
        const codeaids::LibraryRead r = codeaids::readSubroutineTable(
            QStringLiteral(OSTRELIN_STARTER_MDB), QString::fromLatin1(table), QStringLiteral("qbt5173"));
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        // Records must match the text sources field for field and in the same order.
        EXPECT_EQ(r.records, expected) << table;
        for (const SubroutineRecord& rec : r.records) {
            for (const QString* notes : {&rec.rk, &rec.ck, &rec.qv, &rec.dz})
                EXPECT_FALSE(notes->isEmpty()) << rec.ml.toStdString();
            // Besides having every note filled in, rk must hold at least one Han character.
            EXPECT_TRUE(rec.rk.contains(QRegularExpression(QStringLiteral("\\p{Han}"))))
                << rec.ml.toStdString();
        }
    }
    const std::optional<jet::Header> h = jet::readHeader(librarytest::readAll(QStringLiteral(OSTRELIN_STARTER_MDB)));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->version, jet::Version::Jet4);
    EXPECT_TRUE(h->password.isEmpty());
}

// --- assembling ----------------------------------------------------------

struct Assembled {
    // Bytes of routine.bin, empty if the assembler wrote none.
    QByteArray image;
    // Contents of routine.err, read whatever the outcome.
    QString errors;
    // True only when the run completed with no errors counted.
    bool ok = false;
};

// The routine after a call to its entry and a halt loop at 0003H.
Assembled assemble(const QString& body, const QString& entry)
{
    // The directory and its files vanish when the function returns, after the image and errors
    // have been copied into a.
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("routine.asm"));
    QString text = body;
    // With an entry, an ORG 0 prologue adds a three-byte LCALL at 0000H to 0002H and a
    // jump-to-self at 0003H, so the routine's RET lands on 0003H; with no entry, the body is
    // assembled on its own.
    if (!entry.isEmpty())
        text = QStringLiteral("\tORG\t0\r\n\tLCALL\t%1\r\nHALT9:\tSJMP\tHALT9\r\n").arg(entry) + body;
    Assembled a;
    // If the source cannot be written, ok stays false and the image stays empty.
    if (!textfile::writeText(src, text))
        return a;
    asmcore::AsmState st;
    st.SourcePath = src;
    st.OutputPath = dir.filePath(QStringLiteral("routine.bin"));
    const asmcore::RunOutcome out = asmcore::assemble51(st, nullptr);
    textfile::readText(dir.filePath(QStringLiteral("routine.err")), a.errors);
    QFile bin(st.OutputPath);
    if (bin.open(QIODevice::ReadOnly))
        a.image = bin.readAll();
    // The image can be present even when ok is false, since a run may write output and still count
    // errors.
    a.ok = out.end == asmcore::RunOutcome::End::Completed && st.ErrorCount == 0;
    return a;
}

class StarterRoutine : public ::testing::TestWithParam<SubroutineRecord> {};

TEST_P(StarterRoutine, AssemblesWithoutError)
{
    const Assembled a = assemble(GetParam().cx, QString());
    EXPECT_TRUE(a.ok) << a.errors.toStdString();
    EXPECT_FALSE(a.image.isEmpty());
}

QList<SubroutineRecord> allRoutines()
{
    return sourceRecords("ddys") + sourceRecords("fdys");
}

// Each instance is named by its entry label, so labels must be unique and usable as gtest names.
INSTANTIATE_TEST_SUITE_P(Library, StarterRoutine, ::testing::ValuesIn(allRoutines()),
                         [](const auto& info) { return entryOf(info.param).toStdString(); });

// --- running ---------------------------------------------------------------

class Machine {
public:
    // The last routine whose entry matches is the one kept; with no match, ok stays false and an
    // empty image is loaded.
    explicit Machine(const QString& entry)
    {
        for (const SubroutineRecord& r : allRoutines()) {
            if (entryOf(r) == entry)
                m_asm = assemble(r.cx, entry);
        }
        m.loadImage(m_asm.image, {});
    }
    bool ready() const { return m_asm.ok; }
    QString errors() const { return m_asm.errors; }

    // Calls the routine with the given internal-RAM bytes set.
    bool call(const std::vector<std::pair<int, int>>& ram)
    {
        // All of internal RAM, the special-function addresses included, is zeroed so every call
        // starts alike; SP gets its reset value 07H, putting the stack just above bank 0.
        m.InternalRam.fill(0);
        m.InternalRam[sim::reg::SP] = 0x07;
        m.PC = 0;
        for (const auto& [address, value] : ram)
            m.InternalRam[size_t(address)] = std::uint8_t(value);
        // Succeeds when PC reaches 0003H, the halt after the LCALL returns; fails on a fault or
        // after 100,000 instructions, such as a loop that never returns.
        for (int steps = 0; steps < 100000; ++steps) {
            if (m.PC == 3)
                return true;
            if (m.Exec51() != sim::Fault::None)
                return false;
        }
        return false;
    }
    int r(int n) const { return m.InternalRam[size_t(n)]; }
    // Big-endian pair: word(4) has R4 as its high byte and R5 as its low byte.
    int word(int high) const { return r(high) << 8 | r(high + 1); }
    // CY is bit 7 of PSW.
    bool cy() const { return (m.InternalRam[sim::reg::PSW] & 0x80) != 0; }
    int a() const { return m.InternalRam[sim::reg::ACC]; }

    sim::EmulatorCore m;

private:
    Assembled m_asm;
};

std::vector<int> words()
{
    // Fifteen edge values around byte and sign boundaries, then 40 more from a fixed seed, so
    // every run tests the same words.
    std::vector<int> v = {0, 1, 2, 9, 10, 0x7F, 0x80, 0xFF, 0x100, 0x1234, 0x5678, 0x7FFF,
                          0x8000, 0xFFFE, 0xFFFF};
    std::mt19937 rng(51);
    for (int i = 0; i < 40; ++i)
        v.push_back(int(rng() & 0xFFFF));
    return v;
}

TEST(StarterRun, FixedPointWordArithmetic)
{
    Machine add(QStringLiteral("DADD")), sub(QStringLiteral("DSUB")), mul(QStringLiteral("DMUL")),
        div(QStringLiteral("DDIV")), neg(QStringLiteral("DNEG"));
    ASSERT_TRUE(add.ready() && sub.ready() && mul.ready() && div.ready() && neg.ready());
    // Puts a into R2 (high) and R3, and b into R6 (high) and R7.
    const auto in = [](int a, int b) {
        return std::vector<std::pair<int, int>>{{2, a >> 8}, {3, a & 0xFF}, {6, b >> 8}, {7, b & 0xFF}};
    };
    for (int a : words()) {
        ASSERT_TRUE(neg.call(in(0, a)));
        // DNEG works on R6R7 in place; a of 0 must stay 0.
        EXPECT_EQ(neg.word(6), (0x10000 - a) & 0xFFFF) << a;
        for (int b : words()) {
            SCOPED_TRACE(testing::Message() << std::hex << a << " " << b);
            ASSERT_TRUE(add.call(in(a, b)));
            // DADD leaves the sum in R4R5, with CY as the carry out of bit 15.
            EXPECT_EQ(add.word(4), (a + b) & 0xFFFF);
            EXPECT_EQ(add.cy(), a + b > 0xFFFF);
            ASSERT_TRUE(sub.call(in(a, b)));
            EXPECT_EQ(sub.word(4), (a - b) & 0xFFFF);
            // DSUB leaves the difference in R4R5, with CY as the borrow.
            EXPECT_EQ(sub.cy(), a < b);
            ASSERT_TRUE(mul.call(in(a, b)));
            // DMUL gives the 32-bit product in R4 to R7, high byte first, and leaves R2R3
            // unchanged.
            EXPECT_EQ(std::uint32_t(mul.word(4)) << 16 | std::uint32_t(mul.word(6)),
                      std::uint32_t(a) * std::uint32_t(b));
            EXPECT_EQ(mul.word(2), a);
            ASSERT_TRUE(div.call(in(a, b)));
            // DDIV sets CY only for a zero divisor; otherwise quotient in R2R3, remainder in R4R5,
            // divisor kept in R6R7; on zero R2R3 is left as it was.
            EXPECT_EQ(div.cy(), b == 0);
            if (b != 0) {
                EXPECT_EQ(div.word(2), a / b);
                EXPECT_EQ(div.word(4), a % b);
                EXPECT_EQ(div.word(6), b);
            } else {
                EXPECT_EQ(div.word(2), a);
            }
        }
    }
}

int bcd(int v)
{
    // Packs two decimal digits into one byte, 47 giving 47H; only meaningful for 0 to 99.
    return (v / 10) << 4 | (v % 10);
}

TEST(StarterRun, BcdConversions)
{
    Machine toBinary(QStringLiteral("BCDB")), toBcd(QStringLiteral("BINBCD"));
    ASSERT_TRUE(toBinary.ready() && toBcd.ready());
    for (int v = 0; v < 100; ++v) {
        ASSERT_TRUE(toBinary.call({{sim::reg::ACC, bcd(v)}}));
        EXPECT_EQ(toBinary.a(), v);
    }
    for (int w : words()) {
        // BINBCD takes R6R7 and returns the ten-thousands digit in R3 (at most 6) and packed digit
        // pairs in R4 and R5; 1234H = 4660 gives 00H, 46H, 60H.
        ASSERT_TRUE(toBcd.call({{6, w >> 8}, {7, w & 0xFF}}));
        EXPECT_EQ(toBcd.r(3), w / 10000) << w;
        EXPECT_EQ(toBcd.r(4), bcd(w / 100 % 100)) << w;
        EXPECT_EQ(toBcd.r(5), bcd(w % 100)) << w;
    }
}

TEST(StarterRun, MultiByteAddition)
{
    Machine m(QStringLiteral("MADD"));
    ASSERT_TRUE(m.ready());
    std::mt19937 rng(7);
    for (int n : {1, 2, 4, 8}) {
        // R0 points at the first operand and result at 30H, R1 at the second at 40H, and R7 holds
        // the byte count; the lowest address is the least significant byte.
        std::vector<std::pair<int, int>> ram = {{0, 0x30}, {1, 0x40}, {7, n}};
        std::vector<int> xs, ys;
        for (int i = 0; i < n; ++i) {
            xs.push_back(int(rng() & 0xFF));
            // The top byte of y is FFH so that a carry out of the top byte is likely.
            ys.push_back(i == n - 1 ? 0xFF : int(rng() & 0xFF));
            ram.push_back({0x30 + i, xs.back()});
            ram.push_back({0x40 + i, ys.back()});
        }
        ASSERT_TRUE(m.call(ram));
        // Byte by byte, so that the carry out of eight bytes is kept too.
        int carry = 0;
        for (int i = 0; i < n; ++i) {
            const int sum = xs[std::size_t(i)] + ys[std::size_t(i)] + carry;
            EXPECT_EQ(m.r(0x30 + i), sum & 0xFF) << n;
            carry = sum >> 8;
        }
        // CY must be the carry out of the top byte.
        EXPECT_EQ(m.cy(), carry != 0) << n;
    }
}

// --- floating point --------------------------------------------------------

struct Float {
    // Bit 7 is the sign; bits 0 to 6 are a two's-complement exponent from -64 to 63.
    int se = 0;    // sign and 7-bit exponent
    // 16-bit fraction of one; its top bit is set when normalized.
    int m = 0;     // mantissa
};

// Value is m/65536 times 2 to the exponent, and 0 whenever m is 0; se 07H with m C800H gives
// 0.78125 × 128 = 100.
double value(const Float& f)
{
    if (f.m == 0)
        return 0;
    int e = f.se & 0x7F;
    if (e & 0x40)
        e -= 0x80;
    const double v = std::ldexp(f.m / 65536.0, e);
    return (f.se & 0x80) ? -v : v;
}

Float makeFloat(bool negative, int exponent, int mantissa)
{
    // The exponent is cut to seven bits, so -3 becomes 7DH.
    return {(negative ? 0x80 : 0) | (exponent & 0x7F), mantissa};
}

bool normalized(const Float& f)
{
    // Zero counts as normalized only with se also 0.
    return f.m == 0 ? f.se == 0 : (f.m & 0x8000) != 0;
}

std::vector<Float> floats()
{
    // Fixed cases include exponents 63 and -60 and the all-ones mantissa; the 40 random ones have
    // exponents from -20 to 20 and the top bit set, and none is zero, so ilogb below is always
    // defined.
    std::vector<Float> v = {makeFloat(false, 1, 0x8000), makeFloat(true, 1, 0x8000),
                            makeFloat(false, 2, 0xC000), makeFloat(false, 7, 0xC800),
                            makeFloat(true, 0, 0x8000),  makeFloat(false, -3, 0xFFFF),
                            makeFloat(false, 16, 0xFFFF), makeFloat(true, 63, 0x8001),
                            makeFloat(false, -60, 0x8000)};
    std::mt19937 rng(48);
    for (int i = 0; i < 40; ++i)
        v.push_back(makeFloat(rng() & 1, int(rng() % 41) - 20, 0x8000 | int(rng() & 0x7FFF)));
    return v;
}

std::vector<std::pair<int, int>> operands(const Float& x, const Float& y)
{
    // x goes to R2 (se) and R3R4, y to R5 and R6R7.
    return {{2, x.se}, {3, x.m >> 8}, {4, x.m & 0xFF}, {5, y.se}, {6, y.m >> 8}, {7, y.m & 0xFF}};
}

Float result(const Machine& m)
{
    // The result is read from x's place, R2 and R3R4.
    return {m.r(2), m.word(3)};
}

TEST(StarterRun, FloatAddition)
{
    Machine add(QStringLiteral("FADD"));
    ASSERT_TRUE(add.ready()) << add.errors().toStdString();
    // Exact cases, then the truncation bound: within two units of the last
    // place of the larger operand.
    const struct {
        Float x, y;
        double sum;
    } exact[] = {{makeFloat(false, 1, 0x8000), makeFloat(false, 1, 0x8000), 2.0},
                 {makeFloat(false, 2, 0xC000), makeFloat(true, 2, 0xC000), 0.0},
                 {makeFloat(false, 1, 0xC000), makeFloat(true, 0, 0x8000), 1.0},
                 {makeFloat(false, 7, 0xC800), makeFloat(false, -1, 0x8000), 100.25},
                 {Float{}, makeFloat(true, 3, 0xA000), -5.0},
                 {makeFloat(false, 3, 0xA000), Float{}, 5.0}};
    for (const auto& c : exact) {
        ASSERT_TRUE(add.call(operands(c.x, c.y)));
        EXPECT_EQ(value(result(add)), c.sum);
        EXPECT_TRUE(normalized(result(add)));
        EXPECT_FALSE(add.cy());
    }
    for (const Float& x : floats()) {
        for (const Float& y : floats()) {
            const double want = value(x) + value(y);
            SCOPED_TRACE(testing::Message() << value(x) << " + " << value(y));
            ASSERT_TRUE(add.call(operands(x, y)));
            // A value in [2^(e-1), 2^e) has exponent e in this format, so larger is the larger
            // operand's exponent, and 2^(larger-15) is two units of its last place 2^(larger-16).
            const int larger = std::max(std::ilogb(value(x)), std::ilogb(value(y))) + 1;
            // Magnitudes of 2^63 or more do not fit, since the mantissa is below one and the
            // exponent at most 63; CY must be set and the result is not checked.
            if (std::abs(want) >= std::ldexp(1.0, 63)) {
                EXPECT_TRUE(add.cy());
                continue;
            }
            EXPECT_FALSE(add.cy());
            EXPECT_TRUE(normalized(result(add)));
            EXPECT_LE(std::abs(value(result(add)) - want), std::ldexp(1.0, larger - 15));
        }
    }
}

TEST(StarterRun, FloatMultiplication)
{
    Machine mul(QStringLiteral("FMUL"));
    ASSERT_TRUE(mul.ready()) << mul.errors().toStdString();
    for (const Float& x : floats()) {
        for (const Float& y : floats()) {
            const double want = value(x) * value(y);
            SCOPED_TRACE(testing::Message() << value(x) << " * " << value(y));
            ASSERT_TRUE(mul.call(operands(x, y)));
            if (std::abs(want) >= std::ldexp(1.0, 63)) {
                EXPECT_TRUE(mul.cy());
                continue;
            }
            EXPECT_FALSE(mul.cy());
            const Float got = result(mul);
            EXPECT_TRUE(normalized(got));
            // Below 0.5 × 2^-64, the smallest normalized value, the product must flush to zero.
            if (std::abs(want) < std::ldexp(0.5, -64)) {
                EXPECT_EQ(got.m, 0);
                continue;
            }
            // Truncated to sixteen bits of mantissa, toward zero.
            const double unit = std::ldexp(1.0, std::ilogb(want) - 15);
            EXPECT_EQ(value(got), std::trunc(want / unit) * unit);
        }
    }
    // Zero times a nonzero value must give a true zero, with se 0 as well.
    ASSERT_TRUE(mul.call(operands(Float{}, makeFloat(false, 5, 0x9000))));
    EXPECT_EQ(result(mul).m, 0);
    EXPECT_EQ(result(mul).se, 0);
}

TEST(StarterRun, IntegerFloatConversions)
{
    Machine flt(QStringLiteral("FLT")), toInt(QStringLiteral("FINT"));
    ASSERT_TRUE(flt.ready() && toInt.ready());
    for (int w : words()) {
        // FLT takes a word in R3R4 and returns the float in R2 and R3R4; every 16-bit integer must
        // come out exact.
        ASSERT_TRUE(flt.call({{3, w >> 8}, {4, w & 0xFF}}));
        const Float f = result(flt);
        EXPECT_EQ(value(f), double(w));
        EXPECT_TRUE(normalized(f)) << w;
        // Converting back with FINT must restore the word without setting CY.
        ASSERT_TRUE(toInt.call({{2, f.se}, {3, f.m >> 8}, {4, f.m & 0xFF}}));
        EXPECT_FALSE(toInt.cy());
        EXPECT_EQ(toInt.word(3), w);
    }
    for (const Float& f : floats()) {
        ASSERT_TRUE(toInt.call({{2, f.se}, {3, f.m >> 8}, {4, f.m & 0xFF}}));
        const double v = value(f);
        // Negative values and values of 65536 or more set CY; others must round down, so 100.25
        // gives 100.
        const bool refused = v < 0 || v >= 65536.0;
        EXPECT_EQ(toInt.cy(), refused) << v;
        if (!refused)
            EXPECT_EQ(toInt.word(3), int(std::floor(v))) << v;
    }
}

} // namespace
