// Ported output must assemble as MCS-51: a corpus, the MCS-48 run's
// fixtures, and seeded generated programs whose expected code image is
// built from hand-written MCS-51 bytes. Each output is assembled on a copy,
// since the assembly run rewrites its source in the canonical layout.

#include "tools/PortingRun.h"

#include "asm/Assemble51.h"

#include "../asm/Fixtures48.h"
#include "../asm/RunTestSupport.h"
#include "PortTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include "support/Rows.h"

using namespace porting;
using runtest::gbk;
using runtest::readFile;
using runtest::sameBytes;
using runtest::writeFile;

namespace {

using rows::PrintTo;

// Holds what one port-and-assemble pass produced. The defaults mark a pass that stopped before
// assembly: `port` stays Failed until set, and `errors` stays -1, so it cannot be mistaken for an
// assembly with zero errors.
struct Result {
    PortRun::Outcome port = PortRun::Outcome::Failed;
    QString report;             // the whole report text
    QByteArray output;          // the ported file
    asmcore::RunOutcome assembly;
    std::int16_t errors = -1;
    QString errorText;
    QByteArray image;
};

// Ports source (bytes as in the file) and assembles a copy of the output.
Result portAndAssemble(const QByteArray& source)
{
    // The temporary directory and every file in it are removed when this returns, so all results
    // are read into `r` first. If the port does not succeed, only `port` is filled in and the
    // assembly fields keep their defaults.
    Result r;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("prog48.asm"));
    const QString out = dir.filePath(QStringLiteral("prog51.asm"));
    const QString copy = dir.filePath(QStringLiteral("copy.asm"));
    writeFile(in, source);
    PortRun run(in, out);
    r.port = run.portAndWriteOutput();
    if (r.port != PortRun::Outcome::Ported)
        return r;
    r.report = run.state().PortReportText;
    // The output is read before assembly, and only the copy is handed to the assembler, so
    // `output` keeps the port's own bytes.
    r.output = readFile(out);
    QFile::copy(out, copy);
    asmcore::AsmState st;
    st.SourcePath = copy;
    st.OutputPath = dir.filePath(QStringLiteral("copy.bin"));
    r.assembly = asmcore::assemble51(st, nullptr);
    r.errors = st.ErrorCount;
    r.errorText = st.ErrorText;
    r.image = readFile(st.OutputPath);
    return r;
}

// Turns a UTF-8 literal into the GBK bytes the tools read and switches LF to CRLF, matching the
// files the port writes.
QByteArray crlfBytes(const char* utf8)
{
    return gbk(utf8).replace("\n", "\r\n");
}

// The report text expected when the port flags no statement.
const QString CleanReport = QStringLiteral("    转换成功，没有发现问题！");

// The whole report of n entries.
QString reportOf(int n, const QString& entries)
{
    // For n > 0 the report is a count header, a blank line and then the entries, all CRLF. For n
    // == 0 the entries are ignored and the clean report is returned.
    return n == 0 ? CleanReport : QStringLiteral("    转换过程发现 %1处不能转换。\r\n\r\n").arg(n) + entries;
}

// The code file holds the image up to its last non-zero byte.
QByteArray codeFile(QByteArray image)
{
    // Trailing zero bytes are dropped but one byte is always kept. For example, 01 00 00 becomes
    // 01, 00 00 becomes 00, and an empty image also becomes a single 00.
    while (image.size() > 1 && image.back() == '\0')
        image.chop(1);
    return image.isEmpty() ? QByteArray(1, '\0') : image;
}

::testing::AssertionResult sameImage(const QByteArray& actual, const QByteArray& image)
{
    // Compares against the trimmed expectation. On a mismatch it reports both sizes and the first
    // differing offset as hex with an H suffix, plus up to six bytes from each side. When one
    // image is a prefix of the other, the offset is the shorter size.
    const QByteArray expected = codeFile(image);
    if (actual == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
           << QByteArray::number(at, 16).toUpper().toStdString() << "H: got "
           << actual.mid(at, 6).toHex(' ').toStdString() << ", expected "
           << expected.mid(at, 6).toHex(' ').toStdString();
}

// --- A corpus of MCS-48 programs ------------------------------------------------

// What the port of each program reports: statements that still assemble
// but no longer do the same.
const std::map<QString, const char*> corpusReports = {
    {QStringLiteral("blink"),
     "    转换过程发现 3处不能转换。\r\n\r\n"
     " 1\t第 4行\t8048定时器中断入口0007H，MCS51定时器0中断入口为000BH\r\n"
     " 2\t第 16行\tSEL RB1改为SETB RS0，寄存器区1(08H-0FH)与复位后的堆栈重叠，请设置SP\r\n"
     " 3\t第 23行\tRETR改为RETI，寄存器区和标志不会恢复\r\n"},
    {QStringLiteral("keys"),
     "    转换过程发现 1处不能转换。\r\n\r\n"
     " 1\t第 36行\tRETR改为RETI，寄存器区和标志不会恢复\r\n"},
};

// Parameterised over the corpus file paths returned by corpus().
class PortCorpus : public ::testing::TestWithParam<QString> {};

TEST_P(PortCorpus, PortsAndAssemblesWithoutErrors)
{
    QByteArray source;
    ASSERT_TRUE(textfile::readBytes(GetParam(), source));
    const Result r = portAndAssemble(source);
    ASSERT_EQ(r.port, PortRun::Outcome::Ported);
    const auto expected = corpusReports.find(QFileInfo(GetParam()).baseName());
    // Corpus files with no entry in corpusReports must port with the clean report.
    EXPECT_EQ(r.report, expected == corpusReports.end() ? CleanReport : QString::fromUtf8(expected->second));
    ASSERT_EQ(r.assembly.end, asmcore::RunOutcome::End::Completed)
        << r.assembly.message.toStdString();
    EXPECT_EQ(r.errors, 0) << r.errorText.toStdString() << runtest::visible(r.output);
    EXPECT_FALSE(r.image.isEmpty());
}

QStringList corpus()
{
    // Only `*.a48` files in the corpus directory are used, sorted by name, so the rows keep a
    // stable order.
    const QDir d(QStringLiteral(OSTRELIN_TEST_DATA "/corpus48"));
    QStringList files;
    for (const QString& f : d.entryList({QStringLiteral("*.a48")}, QDir::Files, QDir::Name))
        files.append(d.filePath(f));
    return files;
}

INSTANTIATE_TEST_SUITE_P(Files, PortCorpus, ::testing::ValuesIn(corpus()), [](const auto& info) {
    // Each row is named after its file's base name, passed through porttest::rowName.
    return porttest::rowName(QFileInfo(info.param).baseName().toUtf8().constData());
});

// --- The fixtures of the MCS-48 assembly run ---------------------------------

const char* const Success48 = fixtures48::Success;

TEST(PortMcs48Fixtures, SuccessFixtureAssemblesAsMcs51)
{
    QByteArray source = crlfBytes(Success48);
    // Drops the valueless EQU line, since that line alone stops the MCS-51 run (see the next
    // test). The remaining program must then assemble cleanly.
    source.replace("y:     equ\r\n", "");
    const Result r = portAndAssemble(source);
    ASSERT_EQ(r.port, PortRun::Outcome::Ported);
    EXPECT_EQ(r.report, CleanReport);
    ASSERT_EQ(r.assembly.end, asmcore::RunOutcome::End::Completed);
    EXPECT_EQ(r.errors, 0) << r.errorText.toStdString();
    // MOV A,#0FFH; DJNZ R2,$; AJMP 0; at 100H: 1..5, ACALL 100H, JB ACC.3,+0; NOP.
    QByteArray image(0x100, '\0');
    // The first six bytes go at address 0 and the rest of the first 100H stays zero. The bytes
    // appended next therefore start at 100H, matching the fixture's second origin.
    image.replace(0, 6, runtest::hexBytes("74 FF DA FE 01 00"));
    image += runtest::hexBytes("01 02 03 04 05 31 00 20 E3 00 00");
    EXPECT_TRUE(sameImage(r.image, image));
}

// An EQU without a value is MCS-48 only: it passes the port unchanged and
// stops the MCS-51 run.
TEST(PortMcs48Fixtures, EquWithoutValueStopsTheMcs51Run)
{
    // The unmodified fixture: the port does not flag the EQU. The MCS-51 run aborts instead of
    // merely counting an error.
    const Result r = portAndAssemble(crlfBytes(Success48));
    ASSERT_EQ(r.port, PortRun::Outcome::Ported);
    EXPECT_EQ(r.report, CleanReport);
    EXPECT_TRUE(r.output.contains("y:     equ\r\n"));
    EXPECT_EQ(r.assembly.end, asmcore::RunOutcome::End::Aborted);
    EXPECT_EQ(r.assembly.message, QStringLiteral("汇编失败，EQU语句缺操作数！"));
}

// Checks the files as written to disk: the ported source, and the report, which writeReport puts
// beside it with an .err extension. In the expected output, statements the port cannot convert
// appear as TAB-semicolon comment lines, while the rest pass through unchanged.
TEST(PortMcs48Fixtures, ErrorFixtureOutputAndReport)
{
    const QByteArray source = crlfBytes(fixtures48::Errors);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("e.asm")), source);
    PortRun run(dir.filePath(QStringLiteral("e.asm")), dir.filePath(QStringLiteral("e51.asm")));
    ASSERT_EQ(run.portAndWriteOutput(), PortRun::Outcome::Ported);
    ASSERT_TRUE(run.writeReport());
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("e51.asm"))),
                          crlfBytes(";由MCS48源程序转换得MCS51程序\n;Tessaly\n;Corvane\n;Ildmar\n"
                                    "a: nop\n"
                                    "a: inc a\n"
                                    "\t;   ins a,bus\n"
                                    "   mov a,#100h\n"
                                    "   jz nowhere\n"
                                    "\t;   clr x\n"
                                    "   db 300,5\n"
                                    "\t;   mov a,pc\n"
                                    "   end\n"
                                    "\n")));
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("e51.err"))),
                          crlfBytes("    转换过程发现 3处不能转换。\n\n"
                                    " 1\t第 3行\t操作码错误 \n"
                                    " 2\t第 6行\t操作数错误\n"
                                    " 3\t第 8行\t对程序指针PC的操作\n"
                                    "\n")));
}

// --- Generated programs ---------------------------------------------------------------

enum class Jump { None, Rel, Abs11 };

// One statement per convertible rule case, with its MCS-51 bytes from the
// opcode map. "%L" is the jump target; a Rel template's last byte is the
// relative offset from its end, an Abs11 template is AJMP/ACALL with the
// page bits added to its first byte. "%N" makes a unique name.
struct Template {
    // MCS-48 statement text, which may contain the %L and %N placeholders.
    const char* source;
    // Space-separated hex bytes. An empty string, as for EQU, means the statement emits no code.
    const char* bytes;
    Jump jump = Jump::None;
    // When set, every use of this template adds one report entry citing its line.
    const char* note = nullptr; // the report entry's reason, if any
};

const char* const RetrNote = "RETR改为RETI，寄存器区和标志不会恢复";
const char* const PswNote = "8048与MCS51的PSW各位含义不同(8048低3位为堆栈指针)，请检查";
const char* const Bank1Note = "SEL RB1改为SETB RS0，寄存器区1(08H-0FH)与复位后的堆栈重叠，请设置SP";

// Every entry must be drawn at least once across the 30 seeds, or the final check of the generated
// test fails. An entry whose bytes are wrong shows up as an image mismatch.
const Template templates[] = {
    {"NOP", "00"},
    {"RET", "22"},
    {"RETR", "32", Jump::None, RetrNote},
    {"DB 12H,34H", "12 34"},
    {"DW 1234H", "12 34"},
    {"Q%N: EQU 30H", ""},
    {"INC A", "04"},
    {"INC R3", "0B"},
    {"INC @R1", "07"},
    {"DEC A", "14"},
    {"DEC R5", "1D"},
    {"DEC @R0", "16"},
    {"ADD A,#12H", "24 12"},
    {"ADD A,R2", "2A"},
    {"ADD A,@R0", "26"},
    {"ADDC A,#34H", "34 34"},
    {"ADDC A,R7", "3F"},
    {"ADDC A,@R1", "37"},
    {"XCH A,R4", "CC"},
    {"XCH A,@R1", "C7"},
    {"XCHD A,@R0", "D6"},
    {"XRL A,#55H", "64 55"},
    {"XRL A,R1", "69"},
    {"XRL A,@R0", "66"},
    {"MOVX A,@R0", "E2"},
    {"MOVX @R1,A", "F3"},
    {"RR A", "03"},
    {"RRC A", "13"},
    {"RL A", "23"},
    {"RLC A", "33"},
    {"SWAP A", "C4"},
    {"DA A", "D4"},
    {"ORL A,#0FH", "44 0F"},
    {"ORL A,R3", "4B"},
    {"ORL A,@R0", "46"},
    {"ORL P1,#0FH", "43 90 0F"},
    {"ORL P2,#80H", "43 A0 80"},
    {"ORL BUS,#0FH", "43 80 0F"},
    {"ANL A,#0F0H", "54 F0"},
    {"ANL A,R6", "5E"},
    {"ANL A,@R1", "57"},
    {"ANL P1,#0FEH", "53 90 FE"},
    {"ANL P2,#7FH", "53 A0 7F"},
    {"ANL BUS,#01H", "53 80 01"},
    {"MOV A,T", "E5 8A"},
    {"MOV A,#12H", "74 12"},
    {"MOV A,R5", "ED"},
    {"MOV A,@R1", "E7"},
    {"MOV A,PSW", "E5 D0", Jump::None, PswNote},
    {"MOV @R0,A", "F6"},
    {"MOV @R1,#12H", "77 12"},
    {"MOV R3,A", "FB"},
    {"MOV R2,#34H", "7A 34"},
    {"MOV PSW,A", "F5 D0", Jump::None, PswNote},
    {"MOV T,A", "F5 8A"},
    {"IN A,BUS", "E5 80"},
    {"IN A,P1", "E5 90"},
    {"IN A,P2", "E5 A0"},
    {"OUTL BUS,A", "F5 80"},
    {"OUTL P1,A", "F5 90"},
    {"OUTL P2,A", "F5 A0"},
    {"CPL A", "F4"},
    {"CPL C", "B3"},
    {"CPL F0", "B2 D5"},
    {"CLR A", "E4"},
    {"CLR C", "C3"},
    {"CLR F0", "C2 D5"},
    {"CLR AH", "54 0F"},
    {"SEL RB0", "C2 D3"},
    {"SEL RB1", "D2 D3", Jump::None, Bank1Note},
    {"EN I", "D2 AF D2 A8"},
    {"EN TCNTI", "D2 AF D2 A9"},
    {"DIS I", "C2 A8"},
    {"DIS TCNTI", "C2 A9"},
    {"STRT T", "75 89 02 D2 8C"},
    {"STRT CNT", "75 89 06 D2 8C"},
    {"STOP TCNT", "C2 8C"},
    {"STOP T", "C2 8C"},
    {"JNZ %L", "70 00", Jump::Rel},
    {"JZ %L", "60 00", Jump::Rel},
    {"JNC %L", "50 00", Jump::Rel},
    {"JC %L", "40 00", Jump::Rel},
    {"DJNZ R3,%L", "DB 00", Jump::Rel},
    {"DJNZ @R0,%L", "16 B6 00 00", Jump::Rel},
    {"DJNZ @R1,%L", "17 B7 00 00", Jump::Rel},
    {"JMP %L", "01 00", Jump::Abs11},
    {"CALL %L", "11 00", Jump::Abs11},
    {"JB0 %L", "20 E0 00", Jump::Rel},
    {"JB1 %L", "20 E1 00", Jump::Rel},
    {"JB2 %L", "20 E2 00", Jump::Rel},
    {"JB3 %L", "20 E3 00", Jump::Rel},
    {"JB4 %L", "20 E4 00", Jump::Rel},
    {"JB5 %L", "20 E5 00", Jump::Rel},
    {"JB6 %L", "20 E6 00", Jump::Rel},
    {"JB7 %L", "20 E7 00", Jump::Rel},
    {"JTF %L", "20 8D 00", Jump::Rel},
    {"JNTF %L", "30 8D 00", Jump::Rel},
    {"JT0 %L", "20 B4 00", Jump::Rel},
    {"JNT0 %L", "30 B4 00", Jump::Rel},
    {"JT1 %L", "20 B5 00", Jump::Rel},
    {"JNT1 %L", "30 B5 00", Jump::Rel},
    {"JF0 %L", "20 D5 00", Jump::Rel},
    {"JNF0 %L", "30 D5 00", Jump::Rel},
    {"JNI %L", "30 B2 00", Jump::Rel},
};

// Holds the generated source and its expected code image. `used` records which templates were
// drawn, while `notes` and `entries` build the expected report.
struct Program {
    QByteArray source;
    QByteArray image;
    std::set<size_t> used; // template indexes
    int notes = 0;         // report entries
    QString entries;
};

// A seeded program under 2 KB: statements in random layouts and case, with
// comment, blank and TAB-only lines between them; each jump's target lies
// within 20 statements.
Program generate(quint32 seed)
{
    QRandomGenerator rng(seed);
    // `t` indexes templates. `target` is the index of the jump's target statement, or -1 when the
    // statement does not jump. `address` is where its bytes start.
    struct Statement {
        size_t t;
        int target = -1;
        bool labelled = false;
        int address = 0;
    };
    std::vector<Statement> program;
    int size = 0;
    // Stops once at least 1900 bytes are placed. No template exceeds 5 bytes, so the image stays
    // under 1905 bytes, within the 2 KB page that AJMP/ACALL reach from address 0.
    while (size < 1900) {
        const size_t t = rng.bounded(quint32(std::size(templates)));
        program.push_back({t});
        size += int(runtest::hexBytes(templates[t].bytes).size());
    }
    const int n = int(program.size());
    // An EQU line defines its own name, not an address.
    auto isEqu = [&](int i) {
        return std::string_view(templates[program[size_t(i)].t].source).find("EQU") != std::string_view::npos;
    };
    for (int i = 0; i < n; ++i) {
        if (templates[program[i].t].jump == Jump::None)
            continue;
        int j;
        do
            j = std::clamp(i - 20 + int(rng.bounded(41)), 0, n - 1);
        while (isEqu(j));
        program[i].target = j;
        program[j].labelled = true;
    }
    // Addresses follow the byte counts from ORG 0, so they match where the assembler places each
    // statement.
    int pc = 0;
    for (Statement& s : program) {
        s.address = pc;
        pc += int(runtest::hexBytes(templates[s.t].bytes).size());
    }

    Program p;
    int lineNumber = 0; // of the lines that are not blank
    auto line = [&](const QByteArray& l) {
        p.source += l + "\r\n";
        // Only lines that are empty once spaces are removed go uncounted. TAB-only and comment
        // lines are counted. The expected report entries use this numbering.
        if (!QByteArray(l).replace(' ', "").isEmpty())
            ++lineNumber;
    };
    line(rng.bounded(2) ? "\tORG 0" : "        org 0000h");
    int unique = 0;
    for (int i = 0; i < n; ++i) {
        const Statement& s = program[i];
        const Template& t = templates[s.t];
        p.used.insert(s.t);
        // Three of the eight outcomes put a filler line before the statement: a GBK comment, an
        // empty line or a TAB-only line.
        switch (rng.bounded(8)) {
        case 0: line(";\xd7\xa2\xca\xcd"); break; // a comment in GBK
        case 1: line(""); break;
        case 2: line("\t"); break;
        default: break;
        }
        QByteArray text(t.source);
        // `unique` advances for every statement, so each EQU gets a distinct Q name. Only the EQU
        // template contains %N.
        text.replace("%N", QByteArray::number(++unique));
        if (s.target >= 0)
            text.replace("%L", "L" + QByteArray::number(s.target));
        // Lowercasing also lowers the `L` in the operand, so the test relies on label names
        // matching regardless of case.
        if (rng.bounded(3) == 0)
            text = text.toLower();
        QByteArray label;
        if (s.labelled)
            label = (rng.bounded(2) ? "L" : "l") + QByteArray::number(i) + (rng.bounded(2) ? ":\t" : ": ");
        // Only the EQU template contains a colon. Its line keeps its own name and takes no L
        // label.
        const bool ownLabel = text.contains(':');
        QByteArray l = ownLabel ? text : label + (label.isEmpty() ? (rng.bounded(2) ? "\t" : "    ") : "") + text;
        if (rng.bounded(3) == 0)
            l += rng.bounded(2) ? "\t;note" : " ;\xd7\xa2";
        line(l);
        // `lineNumber` has just counted this statement's line, so the entry cites it.
        if (t.note)
            p.entries += QStringLiteral(" %1\t第 %2行\t%3\r\n")
                             .arg(++p.notes)
                             .arg(lineNumber)
                             .arg(QString::fromUtf8(t.note));

        QByteArray bytes = runtest::hexBytes(t.bytes);
        if (t.jump != Jump::None) {
            const int target = program[size_t(s.target)].address;
            const int end = s.address + int(bytes.size());
            if (t.jump == Jump::Rel)
                bytes[bytes.size() - 1] = char(target - end);
            else {
                // Bits 8–10 of the target go into bits 5–7 of the opcode. For example, ACALL to
                // 345H gives 11H | 60H = 71H followed by 45H.
                bytes[0] = char(quint8(bytes[0]) | ((target >> 3) & 0xE0));
                bytes[1] = char(target & 0xFF);
            }
        }
        p.image += bytes;
    }
    line(rng.bounded(2) ? "\tEND" : "\tend");
    // A line after END that is not valid MCS-48. The expected report and image assume nothing
    // after END is ported or assembled.
    line("\tNOT PORTED AFTER THE END");
    return p;
}

TEST(PortGenerated, SeededProgramsAssembleToTheExpectedImage)
{
    std::set<size_t> used;
    for (quint32 seed = 1; seed <= 30; ++seed) {
        const Program p = generate(seed);
        used.insert(p.used.begin(), p.used.end());
        ASSERT_LT(p.image.size(), 2048);
        const Result r = portAndAssemble(p.source);
        ASSERT_EQ(r.port, PortRun::Outcome::Ported) << "seed " << seed;
        EXPECT_EQ(r.report, reportOf(p.notes, p.entries)) << "seed " << seed;
        ASSERT_EQ(r.assembly.end, asmcore::RunOutcome::End::Completed)
            << "seed " << seed << " " << r.assembly.message.toStdString();
        EXPECT_EQ(r.errors, 0) << "seed " << seed << "\n" << r.errorText.toStdString();
        EXPECT_TRUE(sameImage(r.image, p.image)) << "seed " << seed;
        // Stops at the first failing seed, so one fault does not repeat across the rest.
        if (HasFailure())
            break;
    }
    // Checks the union over all seeds, so every template was exercised at least once.
    EXPECT_EQ(used.size(), std::size(templates)) << "a template was never generated";
}

// --- Left out of the generated programs by design ---------------------------------

struct ExcludedRow {
    const char* name;
    const char* source;
    const char* report;     // the whole report text
    const char* firstError; // the first entry of the MCS-51 run's error report
};

// These cases port but do not assemble cleanly. In the last row, 26 STRT T of 5 bytes each put FAR
// 130 bytes past the end of the 3-byte JB3, beyond a relative jump's +127.
const ExcludedRow excludedRows[] = {
    {"JumpWithoutOperand", "\tNOP\n\tJMP\n", "    转换成功，没有发现问题！", " 1\t第 6行\t"},
    {"ClearWithSurplusOperand", "\tCLR A,C\n",
     "    转换过程发现 1处不能转换。\r\n\r\n 1\t第 1行\t操作数过多\r\n", " 1\t第 5行\t"},
    {"RelativeJumpOutOfReach",
     "\tJB3 FAR\n"
     "\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n"
     "\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n"
     "\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n\tSTRT T\n"
     "\tSTRT T\n\tSTRT T\n"
     "FAR:\tNOP\n",
     "    转换成功，没有发现问题！", " 1\t第 5行\t转移范围越界"},
};

class PortExcluded : public ::testing::TestWithParam<ExcludedRow> {};

TEST_P(PortExcluded, PortsButDoesNotAssemble)
{
    const ExcludedRow& row = GetParam();
    const Result r = portAndAssemble(crlfBytes(row.source));
    ASSERT_EQ(r.port, PortRun::Outcome::Ported);
    EXPECT_EQ(r.report, QString::fromUtf8(row.report));
    // Unlike the valueless EQU, these cases let the run complete and only count errors.
    ASSERT_EQ(r.assembly.end, asmcore::RunOutcome::End::Completed);
    EXPECT_GE(r.errors, 1);
    EXPECT_TRUE(r.errorText.startsWith(QString::fromUtf8(row.firstError))) << r.errorText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, PortExcluded, ::testing::ValuesIn(excludedRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
