// Real MCS-51 code: small C programs compiled with sdcc at test time,
// disassembled and assembled back by our assembler into the same bytes.

#include "DisasmTestSupport.h"
#include "RoundTrip.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// One C program for the round-trip test; the name labels the gtest case and is all that PrintTo
// prints.
struct CProgram {
    const char* name;
    const char* source;
};

// The sources give the compiler different work: interrupt handlers on several vectors, a switch
// with a default, __code constant tables read by index, and printf going through a user-written
// putchar. Each compiled image must come back byte for byte.
const CProgram kPrograms[] = {
    {"Interrupts",
     "#include <8051.h>\n"
     "volatile unsigned char ticks, edges;\n"
     "void timer0(void) __interrupt(1) { TH0 = 0xFC; TL0 = 0x18; ticks++; }\n"
     "void int0(void) __interrupt(0) { edges++; P2 = ~P2; }\n"
     "void serial(void) __interrupt(4) { if (RI) { RI = 0; P0 = SBUF; } }\n"
     "void main(void)\n"
     "{\n"
     "    TMOD = 0x01; TH0 = 0xFC; TL0 = 0x18;\n"
     "    ET0 = 1; EX0 = 1; IT0 = 1; ES = 1; EA = 1; TR0 = 1;\n"
     "    for (;;) {\n"
     "        P1 = ticks;\n"
     "        if (edges > 10) { EA = 0; edges = 0; EA = 1; }\n"
     "    }\n"
     "}\n"},
    {"Switch",
     "#include <8051.h>\n"
     "unsigned char f(unsigned char x)\n"
     "{\n"
     "    switch (x) {\n"
     "    case 0: return 10;\n"
     "    case 1: return 22;\n"
     "    case 2: return 37;\n"
     "    case 3: return 41;\n"
     "    case 4: return 55;\n"
     "    case 5: return 63;\n"
     "    case 6: return 70;\n"
     "    default: return 0;\n"
     "    }\n"
     "}\n"
     "void main(void)\n"
     "{\n"
     "    unsigned char i;\n"
     "    for (i = 0;; i++)\n"
     "        P1 = f(i & 7);\n"
     "}\n"},
    {"Table",
     "#include <8051.h>\n"
     "__code const unsigned char digits[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,\n"
     "                                      0x7F, 0x6F};\n"
     "__code const unsigned int steps[] = {1000, 2000, 4000, 8000};\n"
     "void delay(unsigned int n) { while (n--) ; }\n"
     "void main(void)\n"
     "{\n"
     "    unsigned char i = 0;\n"
     "    for (;;) {\n"
     "        P1 = digits[i % 10];\n"
     "        delay(steps[i & 3]);\n"
     "        i++;\n"
     "    }\n"
     "}\n"},
    {"Printf",
     "#include <8051.h>\n"
     "#include <stdio.h>\n"
     "int putchar(int c)\n"
     "{\n"
     "    while (!TI) ;\n"
     "    TI = 0;\n"
     "    SBUF = c;\n"
     "    return c;\n"
     "}\n"
     "void main(void)\n"
     "{\n"
     "    unsigned char n;\n"
     "    SCON = 0x50; TMOD = 0x20; TH1 = 0xFD; TR1 = 1; TI = 1;\n"
     "    for (n = 0;; n++)\n"
     "        printf(\"count %d\\n\", n);\n"
     "}\n"},
};

// Prints only the name, so gtest reports a failing row by its program name instead of dumping the
// whole C source.
void PrintTo(const CProgram& p, std::ostream* os)
{
    *os << p.name;
}

// Runs a tool in the folder; false with its output when it fails.
::testing::AssertionResult run(const QString& folder, const QString& program,
                               const QStringList& args)
{
    // The process runs with folder as its working directory, so relative names such as p.c, p.ihx
    // and p.bin resolve inside the test's temporary directory.
    QProcess p;
    p.setWorkingDirectory(folder);
    // Merging stdout and stderr lets readAll below return all of the tool's diagnostics for the
    // failure message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // waitForStarted returns false when the program cannot be launched at all, for example when it
    // is not installed; the message then names the package to install.
    if (!p.waitForStarted())
        return ::testing::AssertionFailure() << program.toStdString()
                                             << " does not start (Debian package sdcc)";
    // Waits at most 60000 ms, one minute, for the tool to finish.
    p.waitForFinished(60000);
    // A crash and a nonzero exit code both count as failure, and the merged output is attached so
    // the compiler's own error appears in the test log.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return ::testing::AssertionFailure() << program.toStdString() << ": "
                                             << p.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

class SdccRoundTrip : public ::testing::TestWithParam<CProgram> {};

TEST_P(SdccRoundTrip, ComesBackUnchanged)
{
    // Each parameter gets its own directory, removed when dir goes out of scope, so files from one
    // program never reach the next.
    QTemporaryDir dir;
    ASSERT_TRUE(dtest::writeFile(dir.filePath(QStringLiteral("p.c")), GetParam().source));
    // With -mmcs51, sdcc writes p.ihx into the folder, and makebin below turns that into the flat
    // image p.bin that the disassembler reads.
    ASSERT_TRUE(run(dir.path(), QStringLiteral("sdcc"), {QStringLiteral("-mmcs51"), QStringLiteral("p.c")}));
    ASSERT_TRUE(run(dir.path(), QStringLiteral("makebin"),
                    {QStringLiteral("-p"), QStringLiteral("p.ihx"), QStringLiteral("p.bin")}));
    const QByteArray image = dtest::readFile(dir.filePath(QStringLiteral("p.bin")));
    // Rejects an image of 16 bytes or fewer, which would leave almost nothing to disassemble and
    // would make the round trip prove little.
    ASSERT_GT(image.size(), 16);
    // The image goes through the MCS-51 disassembler and back through the assembler; roundTrips
    // fails if any byte differs.
    EXPECT_TRUE(dtest::roundTrips(dtest::Cpu::Mcs51, image));
}

INSTANTIATE_TEST_SUITE_P(CPrograms, SdccRoundTrip, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
