// Hex conversion from the tools dialog: the fault table with a recorded
// converter, and the real scripts with srec_cat behind them.

#include "disassembler/zhform.h"

#include "platform/Process.h"
#include "platform/Settings.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "support/ScriptedDialogs.h"
#include "tools/HexConvert.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <vector>

using ostrelin::test::scripted;
using platform::Answer;
using platform::Buttons;

namespace {

// Taken from the build-time macro. This folder holds the real scripts that each fixture copies
// into its scratch folder.
const QString ConverterDir = QStringLiteral(OSTRELIN_CONVERTER_DIR);

// An unreadable or absent file gives the literal "<missing>". The rows' outputAfter uses that
// value to mean "no file".
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT inside a void helper only leaves put. The calling test carries on after the
    // failure is recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Every box as "text | title | icon | buttons".
QStringList boxes()
{
    QStringList l;
    for (const auto& m : scripted().messages)
        l << QStringLiteral("%1 | %2 | %3 | %4").arg(m.text, m.title).arg(int(m.icon)).arg(int(m.buttons));
    return l;
}

QString box(const QString& text, Buttons buttons)
{
    // Every box the tests expect has this same title and the Exclamation icon, so only the text
    // and buttons vary from row to row.
    return QStringLiteral("%1 | 信息 | %2 | %3").arg(text).arg(int(platform::Icon::Exclamation)).arg(int(buttons));
}

// A user folder and a scratch folder holding the two scripts, named by the
// ScratchDir setting; the dialog in a conversion mode.
class HexConvertFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears settings and dialog state left by an earlier test before the main form is built.
        ostrelin::test::resetProgramState();
        main = std::make_unique<MDIForm1>();
        // The QTemporaryDir members already exist by now, so an invalid one fails the test before
        // any path is used.
        ASSERT_TRUE(userDir.isValid() && scratchRoot.isValid());
        user = userDir.path() + QLatin1Char('/');
        scratch = scratchRoot.path() + QStringLiteral("/ls51/");
        // The scratch folder is ls51/ inside its own temporary root, so rows can delete it
        // outright without touching the user folder.
        ASSERT_TRUE(QDir().mkpath(scratch));
        // Copies both scripts, so a clean scratch listing equals Scripts.
        for (const char* s : {hexconvert::HexScript, hexconvert::BinScript})
            ASSERT_TRUE(QFile::copy(ConverterDir + QLatin1Char('/') + QLatin1String(s),
                                    scratch + QLatin1String(s)));
        platform::overrideSetting(QString::fromLatin1(platform::keys::ScratchDir), scratch);
        // A command smuggled into an argument would land here.
        savedCwd = QDir::currentPath();
        QDir::setCurrent(userDir.path());
    }
    void TearDown() override
    {
        // Restores the working directory first. The recorder is cleared next because it points at
        // a Converter that lived in the test body and is already gone. The main form is then
        // destroyed before program state is reset.
        QDir::setCurrent(savedCwd);
        platform::setProcessRecorder(nullptr);
        main.reset();
        ostrelin::test::resetProgramState();
    }

    // {U} the user folder, {S} the scratch folder, both with their "/".
    QString expand(const char* s) const
    {
        // Replaces both markers in the row text. For example, "{S}ls.hex" becomes the scratch path
        // followed by "ls.hex", since user and scratch already end in "/".
        return QString::fromUtf8(s).replace(QLatin1String("{U}"), user).replace(QLatin1String("{S}"), scratch);
    }
    QStringList scratchNames() const
    {
        // Hidden and system entries are listed too, so no leftover can hide.
        QStringList l = QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
        // Sorting makes the result comparable with Scripts. Uppercase 'H' orders before lowercase
        // 'b', so "Hexbin.sh" comes first.
        l.sort();
        return l;
    }
    // Opens the mode from the menu, chooses the options and paths, presses Start.
    void start(bool toHex, const QString& input, const QString& output, const QString& startText = {},
               int format = 0, int fill = 0)
    {
        // bth opens the bin-to-hex mode and htb the hex-to-bin mode, both through the same dialog
        // class.
        main->trigger(QString::fromLatin1(toHex ? "bth" : "htb"));
        zhform* d = wm().ifLoaded<zhform>();
        ASSERT_NE(d, nullptr);
        // Bin-to-hex only takes a start address. Hex-to-bin takes a format index and a fill index
        // instead.
        if (toHex) {
            d->Text3->setText(startText);
        } else {
            d->Option1[size_t(format)]->click();
            d->Option2[size_t(fill)]->click();
        }
        d->Text1->setText(input);
        d->Text2->setText(output);
        // Enabled on purpose because QAbstractButton::click does nothing on a disabled button.
        d->Command3->setEnabled(true);
        d->Command3->click();
        // The dialog stays as it was, ready to run again.
        ASSERT_EQ(wm().ifLoaded<zhform>(), d);
        EXPECT_EQ(d->Text1->text(), input);
        EXPECT_EQ(d->Text2->text(), output);
        EXPECT_TRUE(d->Command3->isEnabled());
    }

    std::unique_ptr<MDIForm1> main;
    QTemporaryDir userDir;
    QTemporaryDir scratchRoot;
    QString user;
    QString scratch;
    QString savedCwd;
};

// --- Fault table -------------------------------------------------------------------

// A converter that leaves a result or not, writes a chosen error output
// and ends with a chosen code.
struct Converter : platform::ProcessRecorder {
    // Set by the test before the run: the exit code to return, whether a result file is written,
    // the error output, and the user's input path to look for.
    int code = 0;
    bool leavesResult = true;
    QByteArray errors;
    QString userInput;

    // Filled in by run: how many runs happened, and the program and arguments of the last one.
    int runs = 0;
    QString program;
    QStringList args;
    QByteArray scratchInput;     // what the scratch input held at the run
    bool userInputThere = false; // the user's file stayed in place

    // The detached start always reports failure. The paths under test are expected to use run or
    // runWithErrors.
    bool start(const QString&, const QStringList&) override { return false; }
    int run(const QString& p, const QStringList& a) override
    {
        ++runs;
        program = p;
        args = a;
        // a[2] is the scratch input, as the expected argument lists show. It is read at run time,
        // so the test can check that the user's file was copied there before the converter ran.
        scratchInput = a.size() > 2 ? bytesOf(a[2]) : QByteArray();
        userInputThere = QFile::exists(userInput);
        // a[3] is the scratch output. Writing "RESULT" there is what the dialog then delivers to
        // the user's output path.
        if (leavesResult && a.size() > 3)
            put(a[3], "RESULT");
        return code;
    }
    platform::RunResult runWithErrors(const QString& p, const QStringList& a) override
    {
        // Pairs the same recorded run with the chosen error output.
        return {run(p, a), errors};
    }
};

enum class Setup {
    Plain,
    StaleFiles,       // ls.hex and ls.bin left by an earlier run
    StaleDirectory,   // an ls.bin that cannot be deleted
    NoScript,
    NoFolder,
    OutputLinksToScratch,  // {U}link.bin -> {S}ls.bin, which does not exist
    InputHardLinkOfScript, // {U}hard.hex is Hexbin.sh
    OutputFolderIsFile,    // {U}notadir is a file
};

struct Box {
    const char* text;
    Buttons buttons;
};

struct FaultRow {
    const char* name;
    bool toHex;
    Setup setup;
    const char* input;       // created with "INPUT" unless it exists or is "{U}nothing.hex"
    const char* output;
    const char* oldOutput;   // an output there before, or nullptr
    int code;
    bool leavesResult;
    std::vector<Answer> answers;
    // Whether the converter is expected to be called exactly once (true) or not at all.
    bool runs;
    std::vector<Box> boxes;
    const char* inputAfter;  // nullptr: not checked
    const char* outputAfter; // "<missing>" when there is none
    // The sorted scratch listing expected after the dialog finishes.
    QStringList scratchAfter;
    const char* errors = ""; // the converter's error output
};

// gtest prints the row by its name instead of dumping its bytes.
void PrintTo(const FaultRow& r, std::ostream* os)
{
    *os << r.name;
}

// Already in the sorted order scratchNames returns, so it stands for "only the two scripts left".
const QStringList Scripts{"Hexbin.sh", "binHex.sh"};
const char* const Question = "文件已存在！\r\n覆盖吗？";
const char* const Done = "转换完成！";

class HexConvertFaults : public HexConvertFixture, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(HexConvertFaults, ReportAndKeepTheUsersFiles)
{
    const FaultRow& r = GetParam();
    const QString input = expand(r.input);
    const QString output = expand(r.output);
    switch (r.setup) {
    case Setup::Plain: break;
    case Setup::StaleFiles:
        // Leftovers from an earlier run that the dialog has to replace before running.
        put(scratch + "ls.hex", "STALE");
        put(scratch + "ls.bin", "STALE");
        break;
    // A non-empty folder named ls.bin cannot be removed like a file.
    case Setup::StaleDirectory: ASSERT_TRUE(QDir().mkpath(scratch + "ls.bin/inner")); break;
    case Setup::NoScript: ASSERT_TRUE(QFile::remove(scratch + "Hexbin.sh")); break;
    case Setup::NoFolder: ASSERT_TRUE(QDir(scratch).removeRecursively()); break;
    case Setup::OutputLinksToScratch:
        ASSERT_TRUE(QFile::link(scratch + "ls.bin", user + "link.bin"));
        break;
    case Setup::InputHardLinkOfScript:
        // std::filesystem::create_hard_link throws on failure. The link shares the script's data,
        // so the final check on Hexbin.sh also catches a write made through hard.hex.
        std::filesystem::create_hard_link(QFile::encodeName(scratch + "Hexbin.sh").toStdString(),
                                          QFile::encodeName(user + "hard.hex").toStdString());
        break;
    case Setup::OutputFolderIsFile: put(user + "notadir", "FILE"); break;
    }
    // An empty input and nothing.hex are left absent for the rows about no input and a missing
    // input. Inputs that already exist, like the hard link or a scratch file, keep their content.
    if (!input.isEmpty() && !QFile::exists(input) && !input.endsWith("nothing.hex"))
        put(input, "INPUT");
    if (r.oldOutput)
        put(output, r.oldOutput);
    // Read before the run, so a write through a link to the script shows up afterwards.
    const QByteArray scriptBefore = bytesOf(scratch + "Hexbin.sh");

    Converter converter;
    converter.code = r.code;
    converter.leavesResult = r.leavesResult;
    // Expanded so the error output names scratch paths. Rows such as ExitOneSaysWhy then expect
    // the user's path in their place.
    converter.errors = expand(r.errors).toUtf8();
    converter.userInput = input;
    platform::setProcessRecorder(&converter);
    // Answers are taken in order by the question boxes. Rows without a question queue none.
    scripted().answers.assign(r.answers.begin(), r.answers.end());

    // Every row passes "100h", format 1 and fill 1. In hex-to-bin these show up as the arguments
    // "m" and "1", and in bin-to-hex "100h" is passed on unchanged.
    start(r.toHex, input, output, QStringLiteral("100h"), 1, 1);

    QStringList expected;
    for (const Box& b : r.boxes)
        expected << box(expand(b.text), b.buttons);
    EXPECT_EQ(boxes(), expected);

    EXPECT_EQ(converter.runs, r.runs ? 1 : 0);
    if (r.runs) {
        EXPECT_EQ(converter.program, QStringLiteral("/bin/sh"));
        const QStringList args =
            r.toHex ? QStringList{scratch + "binHex.sh", scratch, scratch + "ls.bin", scratch + "ls.hex", "100h"}
                    : QStringList{scratch + "Hexbin.sh", scratch, scratch + "ls.hex", scratch + "ls.bin", "m", "1"};
        EXPECT_EQ(converter.args, args);
        // The scratch input held the user's bytes at the moment of the run, while the user's file
        // stayed where it was.
        EXPECT_EQ(converter.scratchInput, QByteArray("INPUT"));
        EXPECT_TRUE(converter.userInputThere);
    }
    if (r.inputAfter)
        EXPECT_EQ(bytesOf(input), QByteArray(r.inputAfter));
    EXPECT_EQ(bytesOf(output), QByteArray(r.outputAfter));
    EXPECT_EQ(scratchNames(), r.scratchAfter);
    // Skipped where the row itself deleted the script or its folder.
    if (r.setup != Setup::NoScript && r.setup != Setup::NoFolder)
        EXPECT_EQ(bytesOf(scratch + "Hexbin.sh"), scriptBefore);
}

using A = Answer;
constexpr bool ToHex = true;
constexpr bool ToBin = false;
constexpr bool Runs = true;
constexpr bool NotRun = false;

// Each row reads: name, mode, setup, input, output, old output, exit code, result left, answers,
// runs, boxes, then input, output and scratch after. The failure rows keep "OLD" and "INPUT". A No
// to the question still shows the done box but leaves the old file. Rows refused before running
// keep their leftover in scratch: ls.hex in InputIsScratchHex and ls.bin in
// StaleFileCannotBeDeleted. OutputFolderUnwritable runs the converter but cannot write the result.
INSTANTIATE_TEST_SUITE_P(
    Rows, HexConvertFaults,
    ::testing::Values(
        FaultRow{"StartFails", ToBin, Setup::Plain, "{U}in.hex", "{U}out.bin", "OLD", -1, false, {},
                 Runs, {{"转换失败：转换程序无法运行。", Buttons::Ok}}, "INPUT", "OLD", Scripts},
        FaultRow{"ExitOneWithAResultLeft", ToBin, Setup::Plain, "{U}in.hex", "{U}out.bin", "OLD", 1, true,
                 {}, Runs, {{"转换失败：转换程序的退出码为 1。", Buttons::Ok}}, "INPUT", "OLD", Scripts},
        FaultRow{"ExitZeroWithoutResult", ToBin, Setup::Plain, "{U}in.hex", "{U}out.bin", "OLD", 0, false,
                 {}, Runs, {{"转换失败：转换程序没有生成结果文件。", Buttons::Ok}}, "INPUT", "OLD", Scripts},
        // The converter's first line that is not a warning, naming the user's file.
        FaultRow{"ExitOneSaysWhy", ToBin, Setup::Plain, "{U}in.hex", "{U}out.bin", "OLD", 1, false, {},
                 Runs,
                 {{"转换失败：转换程序的退出码为 1。\r\nsrec_cat: {U}in.hex: 4: file contains no data",
                   Buttons::Ok}},
                 "INPUT", "OLD", Scripts,
                 "srec_cat: {S}ls.hex: 1: warning: ignoring garbage lines\n"
                 "srec_cat: {S}ls.hex: 4: file contains no data\nsecond error\n"},
        FaultRow{"ExitZeroWithoutResultSaysWhy", ToBin, Setup::Plain, "{U}in.hex", "{U}out.bin", "OLD", 0,
                 false, {}, Runs,
                 {{"转换失败：转换程序没有生成结果文件。\r\nmv: cannot move", Buttons::Ok}}, "INPUT", "OLD",
                 Scripts, "\r\n  mv: cannot move\r\n"},
        // Warnings beside a good result are no failure.
        FaultRow{"WarningsWithAResult", ToBin, Setup::Plain, "{U}in.hex", "{U}out.bin", nullptr, 0, true,
                 {}, Runs, {{Done, Buttons::Ok}}, "INPUT", "RESULT", Scripts,
                 "srec_cat: {S}ls.hex: 1: warning: ignoring garbage lines\n"},
        FaultRow{"NewOutput", ToBin, Setup::Plain, "{U}in.hex", "{U}out.bin", nullptr, 0, true, {}, Runs,
                 {{Done, Buttons::Ok}}, "INPUT", "RESULT", Scripts},
        FaultRow{"StaleScratchFiles", ToBin, Setup::StaleFiles, "{U}in.hex", "{U}out.bin", nullptr, 0, true,
                 {}, Runs, {{Done, Buttons::Ok}}, "INPUT", "RESULT", Scripts},
        FaultRow{"OutputExistsYes", ToBin, Setup::Plain, "{U}in.hex", "{U}out.bin", "OLD", 0, true, {A::Yes},
                 Runs, {{Question, Buttons::YesNo}, {Done, Buttons::Ok}}, "INPUT", "RESULT", Scripts},
        FaultRow{"OutputExistsNo", ToBin, Setup::Plain, "{U}in.hex", "{U}out.bin", "OLD", 0, true, {A::No},
                 Runs, {{Question, Buttons::YesNo}, {Done, Buttons::Ok}}, "INPUT", "OLD", Scripts},
        FaultRow{"OutputIsInputYes", ToBin, Setup::Plain, "{U}in.hex", "{U}in.hex", nullptr, 0, true, {A::Yes},
                 Runs, {{Question, Buttons::YesNo}, {Done, Buttons::Ok}}, nullptr, "RESULT", Scripts},
        FaultRow{"OutputIsInputNo", ToBin, Setup::Plain, "{U}in.hex", "{U}in.hex", nullptr, 0, true, {A::No},
                 Runs, {{Question, Buttons::YesNo}, {Done, Buttons::Ok}}, nullptr, "INPUT", Scripts},
        FaultRow{"InputIsScratchHex", ToBin, Setup::Plain, "{S}ls.hex", "{U}out.bin", "OLD", 0, true, {},
                 NotRun, {{"不能使用转换程序的临时文件：{S}ls.hex", Buttons::YesNo}}, "INPUT", "OLD",
                 {"Hexbin.sh", "binHex.sh", "ls.hex"}},
        FaultRow{"OutputIsScratchBin", ToBin, Setup::Plain, "{U}in.hex", "{S}ls.bin", nullptr, 0, true, {},
                 NotRun, {{"不能使用转换程序的临时文件：{S}ls.bin", Buttons::YesNo}}, "INPUT", "<missing>",
                 Scripts},
        FaultRow{"OutputLinksToScratchBin", ToBin, Setup::OutputLinksToScratch, "{U}in.hex", "{U}link.bin",
                 nullptr, 0, true, {}, NotRun,
                 {{"不能使用转换程序的临时文件：{U}link.bin", Buttons::YesNo}}, "INPUT", "<missing>",
                 Scripts},
        FaultRow{"InputIsTheScript", ToBin, Setup::InputHardLinkOfScript, "{U}hard.hex", "{U}out.bin", "OLD",
                 0, true, {}, NotRun, {{"不能使用转换程序的临时文件：{U}hard.hex", Buttons::YesNo}},
                 nullptr, "OLD", Scripts},
        FaultRow{"BinOutputIsScratchHex", ToHex, Setup::Plain, "{U}in.bin", "{S}ls.hex", nullptr, 0, true,
                 {}, NotRun, {{"不能使用转换程序的临时文件：{S}ls.hex", Buttons::YesNo}}, "INPUT",
                 "<missing>", Scripts},
        FaultRow{"OutputFolderUnwritable", ToBin, Setup::OutputFolderIsFile, "{U}in.hex",
                 "{U}notadir/out.bin", nullptr, 0, true, {}, Runs,
                 {{"无法写入文件：{U}notadir/out.bin", Buttons::Ok}}, "INPUT", "<missing>", Scripts},
        FaultRow{"MissingScript", ToBin, Setup::NoScript, "{U}in.hex", "{U}out.bin", "OLD", 0, true, {},
                 NotRun, {{"找不到转换程序：{S}Hexbin.sh", Buttons::Ok}}, "INPUT", "OLD", {"binHex.sh"}},
        FaultRow{"MissingScratchFolder", ToBin, Setup::NoFolder, "{U}in.hex", "{U}out.bin", "OLD", 0, true,
                 {}, NotRun, {{"找不到转换程序：{S}", Buttons::Ok}}, "INPUT", "OLD", {}},
        FaultRow{"StaleFileCannotBeDeleted", ToBin, Setup::StaleDirectory, "{U}in.hex", "{U}out.bin", "OLD",
                 0, true, {}, NotRun, {{"无法删除文件：{S}ls.bin", Buttons::Ok}}, "INPUT", "OLD",
                 {"Hexbin.sh", "binHex.sh", "ls.bin"}},
        FaultRow{"BinToHex", ToHex, Setup::Plain, "{U}in.bin", "{U}out.hex", nullptr, 0, true, {}, Runs,
                 {{Done, Buttons::Ok}}, "INPUT", "RESULT", Scripts},
        FaultRow{"BinToHexExitOne", ToHex, Setup::StaleFiles, "{U}in.bin", "{U}out.hex", "OLD", 1, false,
                 {}, Runs, {{"转换失败：转换程序的退出码为 1。", Buttons::Ok}}, "INPUT", "OLD", Scripts},
        FaultRow{"BinToHexExitOneSaysWhy", ToHex, Setup::Plain, "{U}in.bin", "{U}out.hex", "OLD", 1, false,
                 {}, Runs, {{"转换失败：转换程序的退出码为 1。\r\n找不到文件：{U}in.bin", Buttons::Ok}},
                 "INPUT", "OLD", Scripts, "找不到文件：{S}ls.bin\n"},
        FaultRow{"NoInputChosen", ToBin, Setup::Plain, "", "{U}out.bin", "OLD", 0, true, {}, NotRun,
                 {{"请选择待转换的文件！", Buttons::YesNo}}, nullptr, "OLD", Scripts},
        FaultRow{"InputMissing", ToBin, Setup::Plain, "{U}nothing.hex", "{U}out.bin", "OLD", 0, true, {},
                 NotRun, {{"待转换的文件不存在！", Buttons::YesNo}}, "<missing>", "OLD", Scripts},
        FaultRow{"NoOutputChosen", ToHex, Setup::Plain, "{U}in.bin", "", nullptr, 0, true, {}, NotRun,
                 {{"请选择转换后的文件存放地址！", Buttons::YesNo}}, "INPUT", "<missing>", Scripts}),
    [](const auto& info) { return std::string(info.param.name); });

// srec_cat reads no DMD16: refused before the input is moved or anything runs.
TEST_F(HexConvertFixture, Dmd16IsRefusedBeforeAnythingRuns)
{
    // Both user files exist, so the test can show neither is moved or overwritten.
    put(user + "in.hex", "INPUT");
    put(user + "out.bin", "OLD");
    Converter converter;
    platform::setProcessRecorder(&converter);

    // Format index 5 is DMD16.
    start(false, user + "in.hex", user + "out.bin", {}, 5, 0);

    EXPECT_EQ(boxes(), QStringList{box(QStringLiteral("转换程序不支持 DMD16 HEX 格式！"), Buttons::YesNo)});
    EXPECT_EQ(converter.runs, 0);
    EXPECT_EQ(bytesOf(user + "in.hex"), QByteArray("INPUT"));
    EXPECT_EQ(bytesOf(user + "out.bin"), QByteArray("OLD"));
    // Nothing was copied into scratch either.
    EXPECT_EQ(scratchNames(), Scripts);
}

struct LineRow {
    const char* name;
    const char* errors;
    const char* line;
};

void PrintTo(const LineRow& r, std::ostream* os)
{
    *os << r.name;
}

class FirstErrorLine : public ::testing::TestWithParam<LineRow> {};

TEST_P(FirstErrorLine, PicksTheLineThatSaysWhatWentWrong)
{
    // Arguments are the error output, the scratch name to look for, and the user's name to put in
    // its place.
    EXPECT_EQ(hexconvert::firstErrorLine(GetParam().errors, QStringLiteral("/s/ls.hex"),
                                         QStringLiteral("/u/prog.hex")),
              QString::fromUtf8(GetParam().line));
}

// The rows expect the following: blank lines give nothing, and lines are trimmed. Lines containing
// "warning" in either case are passed over unless nothing else is there, in which case the first
// one is kept. An indented line continues the line before it, while a blank line ends a message.
// Only the first message is returned, with /s/ls.hex replaced by /u/prog.hex.
INSTANTIATE_TEST_SUITE_P(
    Rows, FirstErrorLine,
    ::testing::Values(LineRow{"Nothing", "", ""},
                      LineRow{"OnlyBlankLines", "\n \r\n\t\n", ""},
                      LineRow{"FirstOfTwo", "one\ntwo\n", "one"},
                      LineRow{"CrLfAndBlanksTrimmed", "\r\n  one  \r\ntwo", "one"},
                      LineRow{"WarningsSkipped", "a: warning: x\nb: Warning: y\nerror z\n", "error z"},
                      LineRow{"OnlyWarnings", "a: warning: x\nb: warning: y\n", "a: warning: x"},
                      LineRow{"WrappedLinesJoined",
                              "srec_cat: /s/ls.hex: 1:\n    warning: ignoring garbage lines\n"
                              "srec_cat: /s/ls.hex: 4:\n    file contains no data\n",
                              "srec_cat: /u/prog.hex: 4: file contains no data"},
                      LineRow{"BlankLineEndsAMessage", "one\n\n  two\n", "one"},
                      LineRow{"ScratchNameReplaced", "srec_cat: /s/ls.hex: 2: bad\n",
                              "srec_cat: /u/prog.hex: 2: bad"},
                      LineRow{"ChineseText", "起始地址应为 1 到 4 位十六进制数字：1 2\n",
                              "起始地址应为 1 到 4 位十六进制数字：1 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The real converter -------------------------------------------------------------

const char* const ExitOne = "转换失败：转换程序的退出码为 1。";

// One image with holes: 12 34 at 0002H, AA at 0008H.
const QByteArray Holes00 = QByteArray::fromHex("0000123400000000AA");
// Bytes 0-1 and 4-7 are holes taken by the fill, so FFH fill gives FF FF 12 34 FF FF FF FF AA.
const QByteArray HolesFF = QByteArray::fromHex("FFFF1234FFFFFFFFAA");

struct HexRow {
    const char* name;
    int format;          // option index: Intel, Motorola, Tektronics, XTI SDSMAC, Straight, DMD16
    int fill;            // 0 00H, 1 FFH
    const char* text;
    QByteArray expected; // empty: refused with exit code 1 and this reason
    const char* why;
};

void PrintTo(const HexRow& r, std::ostream* os)
{
    *os << r.name;
}

class RealHexToBin : public HexConvertFixture, public ::testing::WithParamInterface<HexRow> {};

TEST_P(RealHexToBin, ConvertsToExactBytesOrRefuses)
{
    const HexRow& r = GetParam();
    put(user + "in.hex", r.text);
    // The old output is only laid down for rows expected to fail, to show a refusal leaves it as
    // it was.
    if (r.expected.isEmpty())
        put(user + "out.bin", "OLD");

    start(false, user + "in.hex", user + "out.bin", {}, r.format, r.fill);

    const bool ok = !r.expected.isEmpty();
    // The expected failure box is the exit-one text, a CRLF, then the row's reason with {U}
    // expanded.
    const QString failure = QString::fromUtf8(ExitOne) + QStringLiteral("\r\n") + expand(r.why);
    EXPECT_EQ(boxes(), QStringList{box(ok ? QStringLiteral("转换完成！") : failure, Buttons::Ok)});
    EXPECT_EQ(bytesOf(user + "out.bin"), ok ? r.expected : QByteArray("OLD"));
    EXPECT_EQ(bytesOf(user + "in.hex"), QByteArray(r.text));
    EXPECT_EQ(scratchNames(), Scripts);
}

// Each text carries the same image. The Intel checksums follow the two's complement rule:
// 02+00+02+00+12+34 = 4AH gives B6H, and 01+00+08+00+AA = B3H gives 4DH.
const char* const Intel = ":020002001234B6\r\n:01000800AA4D\r\n:00000001FF\r\n";
// Motorola checksums are ones' complements. For example, 05+00+02+12+34 = 4DH gives B2H.
const char* const Motorola = "S10500021234B2\r\nS1040008AA49\r\nS9030000FC\r\n";
const char* const Tektronix = "/0002020412340A\r\n/00080109AA14\r\n/00000000\r\n";
const char* const TektronixExtended =
    "\r\n%1261D8000000021234\r\n%1062B800000008AA\r\n%0E81E800000000\r\n";
const char* const TiTagged = "90002B123490008*AA7FC15F\r\n:\r\n";
const char* const Straight = "00 00 12 34\r\n00 00\t00 00 AA\r\n";

// BadChecksum's first record ends in B7H, one above the correct B6H. AboveFFFF's type 04 record
// sets the upper address word to 0001, which puts AAH at 10010H, past 16 bits. StraightOddDigits
// has five digits, and WrongFormat reads the Intel text as Motorola.
INSTANTIATE_TEST_SUITE_P(
    Rows, RealHexToBin,
    ::testing::Values(
        HexRow{"Intel00", 0, 0, Intel, Holes00, nullptr},
        HexRow{"IntelFF", 0, 1, Intel, HolesFF, nullptr},
        HexRow{"Motorola00", 1, 0, Motorola, Holes00, nullptr},
        HexRow{"MotorolaFF", 1, 1, Motorola, HolesFF, nullptr},
        HexRow{"Tektronix00", 2, 0, Tektronix, Holes00, nullptr},
        HexRow{"TektronixFF", 2, 1, Tektronix, HolesFF, nullptr},
        HexRow{"TektronixExtended00", 2, 0, TektronixExtended, Holes00, nullptr},
        HexRow{"TektronixExtendedFF", 2, 1, TektronixExtended, HolesFF, nullptr},
        HexRow{"TiTagged00", 3, 0, TiTagged, Holes00, nullptr},
        HexRow{"TiTaggedFF", 3, 1, TiTagged, HolesFF, nullptr},
        HexRow{"Straight00", 4, 0, Straight, Holes00, nullptr},
        HexRow{"StraightFF", 4, 1, Straight, Holes00, nullptr},
        HexRow{"BadChecksum", 0, 0, ":020002001234B7\r\n:00000001FF\r\n", {},
               "srec_cat: {U}in.hex: 1: checksum mismatch (01 != 00)"},
        HexRow{"WrongFormat", 1, 0, Intel, {}, "srec_cat: {U}in.hex: 4: file contains no data"},
        HexRow{"AboveFFFF", 0, 0, ":020000040001F9\r\n:01001000AA45\r\n:00000001FF\r\n", {},
               "数据的地址超出 0000H-FFFFH"},
        HexRow{"StraightOddDigits", 4, 0, "00 12 3\r\n", {}, "十六进制数字的个数为奇数"},
        HexRow{"StraightOtherCharacter", 4, 0, "00 12 3G\r\n", {},
               "文件中有十六进制数字以外的字符"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BinRow {
    const char* name;
    const char* start;
    const char* expected; // nullptr: refused, saying why
    const char* why = nullptr;
};

void PrintTo(const BinRow& r, std::ostream* os)
{
    *os << r.name;
}

// The same 20 bytes placed at 0100H: 16 bytes, then 4 at 0110H. First checksum: 10+01+00+00 plus
// 30H..3FH (378H) gives 389H, whose low byte 89H yields 77H.
const char* const At100 =
    ":10010000303132333435363738393A3B3C3D3E3F77\r\n:0401100040414243E5\r\n:00000001FF\r\n";

class RealBinToHex : public HexConvertFixture, public ::testing::WithParamInterface<BinRow> {};

TEST_P(RealBinToHex, WritesExactTextOrRefusesTheStart)
{
    const BinRow& r = GetParam();
    QByteArray image;
    // Twenty bytes, 30H through 43H.
    for (char c = 0x30; c < 0x44; ++c)
        image += c;
    put(user + "in.bin", image);

    start(true, user + "in.bin", user + "out.hex", QString::fromUtf8(r.start));

    const QString failure = QString::fromUtf8(ExitOne) + QStringLiteral("\r\n") + QString::fromUtf8(r.why);
    EXPECT_EQ(boxes(), QStringList{box(r.expected ? QStringLiteral("转换完成！") : failure, Buttons::Ok)});
    EXPECT_EQ(bytesOf(user + "out.hex"), r.expected ? QByteArray(r.expected) : QByteArray("<missing>"));
    EXPECT_EQ(bytesOf(user + "in.bin"), image);
    EXPECT_EQ(scratchNames(), Scripts);
    // Neither folder may gain a file named x, whatever start text a row passed.
    EXPECT_FALSE(QFile::exists(user + "x"));
    EXPECT_FALSE(QFile::exists(scratch + "x"));
}

// The input is 20 (14H) bytes long. FFECH + 14H = 10000H puts the last byte at FFFFH, which is
// accepted. FFF0H + 14H runs past FFFFH and is refused. Five digits, a lone H, blanks and shell
// characters are all refused as start text.
INSTANTIATE_TEST_SUITE_P(
    Rows, RealBinToHex,
    ::testing::Values(
        BinRow{"Zero", "0",
               ":10000000303132333435363738393A3B3C3D3E3F78\r\n:0400100040414243E6\r\n:00000001FF\r\n"},
        BinRow{"Hex100", "100", At100},
        BinRow{"Hex100WithH", "100h", At100},
        BinRow{"LastByteAtFFFF", "FFECH",
               ":10FFEC00303132333435363738393A3B3C3D3E3F8D\r\n:04FFFC0040414243FB\r\n:00000001FF\r\n"},
        BinRow{"Blank", "1 2", nullptr, "起始地址应为 1 到 4 位十六进制数字：1 2"},
        BinRow{"Semicolon", "0;touch x", nullptr, "起始地址应为 1 到 4 位十六进制数字：0;touch x"},
        BinRow{"Substitution", "$(touch x)", nullptr, "起始地址应为 1 到 4 位十六进制数字：$(touch x)"},
        BinRow{"FiveDigits", "10000", nullptr, "起始地址应为 1 到 4 位十六进制数字：10000"},
        BinRow{"PastFFFF", "FFF0", nullptr, "起始地址 FFF0 加上文件长度 20 字节超出 FFFFH"},
        BinRow{"OnlyH", "H", nullptr, "起始地址应为 1 到 4 位十六进制数字：H"}),
    [](const auto& info) { return std::string(info.param.name); });

// A letter the dialog never passes reaches the script, which names it.
TEST_F(HexConvertFixture, UnknownFormatLetterIsNamed)
{
    put(user + "in.hex", Intel);
    hexconvert::Job job;
    job.input = user + "in.hex";
    job.output = user + "out.bin";
    job.scratchDir = scratch;
    job.format = QStringLiteral("q");
    job.fill = QStringLiteral("0");
    // Calls convert directly with a callback that always returns true, bypassing the dialog, which
    // never passes the letter q.
    const hexconvert::Outcome outcome = hexconvert::convert(job, [] { return true; });
    // This refusal comes back with exit code 2, unlike the exit code 1 expected in the rows above.
    EXPECT_EQ(hexconvert::message(outcome),
              QStringLiteral("转换失败：转换程序的退出码为 2。\r\n不支持的 hex 文件格式：q"));
    EXPECT_FALSE(hexconvert::isCheck(outcome));
    EXPECT_FALSE(QFile::exists(user + "out.bin"));
    EXPECT_EQ(bytesOf(user + "in.hex"), QByteArray(Intel));
    EXPECT_EQ(scratchNames(), Scripts);
}

} // namespace
