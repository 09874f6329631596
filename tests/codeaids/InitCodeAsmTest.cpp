// Generated initialisation code assembles with the project's own MCS-51
// assembler into the bytes worked out by hand.

#include "asm/Assemble51.h"
#include "codeaids/InitCode.h"
#include "common/TextFile.h"
#include "support/QtPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include "support/Rows.h"

using namespace initcode;

namespace {

using rows::PrintTo;

// Turns a UTF-8 literal into the QString the generators take; the crystal, value and rate texts
// all go through it.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// Timer code from the recomputation of both timers, as the panel builds it.
QString timerCode(const char* crystal, TimerInput t0, TimerInput t1)
{
    // Builds the input of emitTimerInit the way the panel does: each timer is run through
    // recomputeTimer with the shared crystal text, and its mode nibble and reload texts are copied
    // in, timer 0 before timer 1.
    TimerCodeInput in;
    // Works on its own copy of t, so the crystal set here never reaches the caller. The flag is
    // set when the function is None, and the nibble always comes from the result. th and tl are
    // filled only when a load was computed and otherwise keep their default values; loadTexts
    // gives TL at index 1 and TH at index 2.
    const auto one = [&](TimerInput t, bool& none, int& nibble, QString& th, QString& tl) {
        t.crystal = u8(crystal);
        const TimerResult r = recomputeTimer(t);
        none = t.function == TimerFunction::None;
        nibble = r.nibble;
        if (r.load) {
            const auto texts = loadTexts(*r.load);
            tl = texts[1];
            th = texts[2];
        }
    };
    one(t0, in.timer0None, in.tmodT0, in.th0, in.tl0);
    one(t1, in.timer1None, in.tmodT1, in.th1, in.tl1);
    return emitTimerInit(in);
}

// The instruction lines of mode 2: its rate lines are notes.
QString baudInstructions(const char* crystal, const char* mode, const char* rate)
{
    // Takes the last text written to box 4, the code box, or an empty string when nothing was
    // written there. Only lines that start with MOV, CLR or SETB are kept. For mode 2 this drops
    // the two rate notes and keeps the SCON and PCON lines of both blocks, as the
    // Baud2Instructions row shows.
    const QString code = calcBaudInit(u8(crystal), u8(mode), u8(rate)).last(4).value_or(QString());
    QStringList lines;
    for (const QString& line : code.split(QLatin1String("\r\n"))) {
        if (line.startsWith(QStringLiteral("MOV")) || line.startsWith(QStringLiteral("CLR")) ||
            line.startsWith(QStringLiteral("SETB")))
            lines << line;
    }
    // Every kept line ends in CRLF, so the END the test appends starts a line of its own.
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

QString interruptCode(std::initializer_list<int> chosen)
{
    // Button states for interruptLines: only the listed indices are set, and every other button is
    // off.
    std::array<bool, 20> s{};
    for (int i : chosen)
        s[size_t(i)] = true;
    const InterruptLines l = interruptLines(s);
    // IP line first, then IE line, each ending in CRLF so the next line and the appended END stay
    // separate.
    return l.ip + QLatin1String("\r\n") + l.ie + QLatin1String("\r\n");
}

// Timer left unused: no function, no hardware gate, and empty value and crystal.
const TimerInput None{TimerFunction::None, false, {}, {}};

// code is called only inside the test, so each row is generated when it runs. bytes is the
// expected code image as upper-case hex pairs separated by single spaces, and it is compared as
// text.
struct AsmRow {
    const char* name;
    std::function<QString()> code;
    const char* bytes;
};

// SCON 98H, PCON 87H, TMOD 89H, TH1 8DH, TL1 8BH, TH0 8CH, TL0 8AH, IP B8H,
// IE A8H; CLR ET1 is C2 AB, SETB TR1 is D2 8E.
const AsmRow asmRows[] = {
    {"Baud1WithSmod", [] { return baudInstructions("12", "1", "9600"); },
     "75 98 50 75 87 80 75 89 20 75 8D F9 75 8B F9 C2 AB D2 8E"},
    {"Baud3WithoutSmod", [] { return baudInstructions("6", "3", "600"); },
     "75 98 D0 75 87 00 75 89 20 75 8D E6 75 8B E6 C2 AB D2 8E"},
    {"Baud3WithSmod", [] { return baudInstructions("11.0592", "3", "19200"); },
     "75 98 D0 75 87 80 75 89 20 75 8D FD 75 8B FD C2 AB D2 8E"},
    // TH1 = 00H: 256 counts, 112.5 baud for 110.
    {"Baud1FullCount", [] { return baudInstructions("11.0592", "1", "110"); },
     "75 98 50 75 87 00 75 89 20 75 8D 00 75 8B 00 C2 AB D2 8E"},
    {"Baud2Instructions", [] { return baudInstructions("6", "2", ""); },
     "75 98 80 75 87 80 75 98 80 75 87 00"},
    {"Timer0Mode1", [] { return timerCode("12", {TimerFunction::Timer, false, u8("50000"), {}}, None); },
     "75 89 01 75 8C 3C 75 8A B0"},
    {"Timer0Mode1Counter1Mode2",
     [] {
         return timerCode("12", {TimerFunction::Timer, false, u8("50000"), {}},
                          {TimerFunction::Counter, false, u8("100"), {}});
     },
     "75 89 61 75 8C 3C 75 8A B0 75 8D 9C 75 8B 9C"},
    {"Timer0Mode0Hardware", [] { return timerCode("6", {TimerFunction::Timer, true, u8("1000"), {}}, None); },
     "75 89 08 75 8C F0 75 8A 0C"},
    {"InterruptAllEnabledEx0High", [] { return interruptCode({0, 2, 4, 6, 8, 19, 16, 14, 12, 10}); },
     "75 B8 01 75 A8 9F"},
    {"InterruptSerialHighAndEnabled", [] { return interruptCode({1, 2, 4, 6, 9, 18, 17, 15, 13, 10}); },
     "75 B8 10 75 A8 90"},
};

class GeneratedCode : public ::testing::TestWithParam<AsmRow> {};

TEST_P(GeneratedCode, AssemblesToTheHandWrittenBytes)
{
    const AsmRow& r = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("init.asm"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The source is written GBK-encoded and closed by END, followed by CRLF.
        f.write(textfile::encodeGbk(r.code() + QStringLiteral("END\r\n")));
    }
    asmcore::AsmState st;
    st.SourcePath = source;
    st.OutputPath = dir.filePath(QStringLiteral("init.bin"));
    const asmcore::RunOutcome out = asmcore::assemble51(st, nullptr);
    ASSERT_EQ(out.end, asmcore::RunOutcome::End::Completed) << out.message.toStdString();
    EXPECT_EQ(st.ErrorCount, 0) << st.ErrorText.toStdString();
    // Parses the expected bytes once the spaces are removed; their count sets how much of the
    // assembled code image is compared.
    const QByteArray image = QByteArray::fromHex(QByteArray(r.bytes).replace(' ', ""));
    const QByteArray assembled(reinterpret_cast<const char*>(st.CodeImage.data()), image.size());
    // Compares as spaced upper-case hex, so a failure prints in the same form as the row.
    EXPECT_EQ(assembled.toHex(' ').toUpper(), QByteArray(r.bytes));
    // The .bin ends at the last non-zero byte.
    QByteArray expectedBin = image;
    // Trailing zero bytes are dropped from the expected image before it is compared with the .bin
    // file.
    while (expectedBin.endsWith('\0'))
        expectedBin.chop(1);
    QFile bin(st.OutputPath);
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    EXPECT_EQ(bin.readAll().toHex(' ').toUpper(), expectedBin.toHex(' ').toUpper());
}

// Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Rows, GeneratedCode, ::testing::ValuesIn(asmRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
