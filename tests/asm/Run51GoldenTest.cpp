// Whole MCS-51 runs compared byte for byte with hand-made .bin, .lst, .lt
// and .err files.

#include "asm/Assemble51.h"
#include "RunTestSupport.h"

#include <utility>
#include <vector>
#include "support/Rows.h"

using namespace asmcore;
using namespace runtest;

namespace {

using rows::PrintTo;

// The expected output of one MCS-51 run. code places hex bytes at addresses over binSize zero
// bytes, and the .lst must be the banner, then lt, then lstTail. canonical is the rewritten
// source, upper-cased and tab-separated with a CR LF after END.
struct Golden {
    const char* name;
    const char* source;   // as the user wrote it (LF here, written with CR LF)
    const char* canonical; // the source after the run rewrote it; nullptr: not checked
    std::vector<std::pair<int, const char*>> code; // bytes at addresses
    int binSize;
    const char* lt;
    const char* lstTail;   // what follows the listing lines in the .lst
    const char* err;
};

// The whole .err text of a run that found no errors.
const char* const Success = "    汇编成功，没有发现错误！\r\n";

// In LabelsAndOrg the nop after END is dropped from the rewritten source and the listing. SJMP
// START at 0004H encodes FA (-6), since 0006H - 6 = 0000H. DuplicatesAndErrors gives each repeated
// A two error lines, lists A twice as a duplicate and keeps its first address 0000H.
// DataContinuation wraps DB bytes four to a listing line, writes DW high byte first, and stores 00
// for 100H. Images end at the last nonzero byte, and one byte is kept when all are zero
// (AllZeroImage).
const Golden goldens[] = {
    {"LabelsAndOrg",
     "; demo\n"
     "start: mov a,#12h\n"
     "loop:  djnz r7,loop\n"
     "       sjmp start\n"
     "       org 100h\n"
     "table: db 1,2\n"
     "       ljmp loop\n"
     "       end\n"
     "       nop\n",
     "\t;DEMO\r\nSTART:\tMOV\tA,#12H\r\nLOOP:\tDJNZ\tR7,LOOP\r\n\tSJMP\tSTART\r\n\tORG\t100H\r\n"
     "TABLE:\tDB\t1,2\r\n\tLJMP\tLOOP\r\n\tEND\r\n\r\n",
     {{0x0000, "74 12 DF FE 80 FA"}, {0x0100, "01 02 02 00 02"}},
     0x105,
     "        \t\t 1\t\t;DEMO\r\n"
     "  0000  7412\t   \t 2\tSTART:\tMOV\tA,#12H\r\n"
     "  0002  DFFE\t   \t 3\tLOOP:\tDJNZ\tR7,LOOP\r\n"
     "  0004  80FA\t   \t 4\t\tSJMP\tSTART\r\n"
     "        \t       \t 5\t\tORG\t100H\r\n"
     "  0100  0102\t   \t 6\tTABLE:\tDB\t1,2\r\n"
     "  0102  020002\t \t 7\t\tLJMP\tLOOP\r\n"
     "        \t\t       \t 8\t\tEND\r\n",
     "\r\n\r\n  程序中使用的标号如下：\r\n\r\n"
     "  START\t0000\r\n  LOOP\t0002\r\n  TABLE\t0100\r\n",
     Success},

    {"DuplicatesAndErrors",
     "a: inc a\n"
     "a: inc a\n"
     "a: inc a\n"
     "b: mov a,#300\n"
     "   foo r1\n"
     "   end\n",
     nullptr,
     {{0x0000, "04 04 04"}},
     3,
     "  0000  04\t     \t 1\tA:\tINC\tA\r\n"
     "  0001  04\t     \t 2\tA:\tINC\tA\r\n"
     "  0002  04\t     \t 3\tA:\tINC\tA\r\n"
     "  0003  0000\t   \t 4\tB:\tMOV\tA,#300\r\n"
     "  0005  000000\t \t 5\t\tFOO\tR1\r\n"
     "        \t\t       \t 6\t\tEND\r\n",
     "\r\n\r\n  程序中使用的标号如下：\r\n\r\n  A\t0000\r\n  B\t0003\r\n"
     "\r\n\r\n  程序中重复定义的标号如下：\r\n\r\n  A\r\n  A\r\n",
     "    汇编过程发现 8处错误。\r\n\r\n"
     " 1\t第 1行\t标号重复定义\r\n 2\t第 1行\t标号重复定义\r\n"
     " 3\t第 2行\t标号重复定义\r\n 4\t第 2行\t标号重复定义\r\n"
     " 5\t第 3行\t标号重复定义\r\n 6\t第 3行\t标号重复定义\r\n"
     " 7\t第 4行\t操作数越界\r\n 8\t第 5行\t操作码错误\r\n\r\n"},

    {"DataContinuation",
     "     org 100h\n"
     "     db 1,2,3,4,5,6,7,8,9\n"
     "     dw 1234h,0abcdh\n"
     "     db 0ffh,100h,7\n"
     "     end\n",
     nullptr,
     {{0x0100, "01 02 03 04 05 06 07 08 09 12 34 AB CD FF 00 07"}},
     0x110,
     "        \t       \t 1\t\tORG\t100H\r\n"
     "  0100  01020304\t 2\t\tDB\t1,2,3,4,5,6,7,8,9\r\n"
     "  0104  05060708\r\n"
     "  0108  09      \r\n"
     "  0109  1234ABCD\t 3\t\tDW\t1234H,0ABCDH\r\n"
     "  010D  FF0007\t \t 4\t\tDB\t0FFH,100H,7\r\n"
     "        \t\t       \t 5\t\tEND\r\n",
     "",
     "    汇编过程发现 1处错误。\r\n\r\n 1\t第 4行\t操作数越界\r\n\r\n"},

    {"EquForms",
     "x: equ 30h\n"
     "y: 等值 12g\n"
     "count equ 10h\n"
     "port 等值 p1\n"
     "     mov dptr,#x\n"
     "     mov a,#count\n"
     "     mov port,#0ffh\n"
     "     ljmp y\n"
     "     end\n",
     nullptr,
     {{0x0000, "90 00 30 74 10 75 90 FF 02"}},
     9,
     "        \t       \t 1\tX:\tEQU\t30H\r\n"
     "        \t       \t 2\tY:\t等值\t12G\r\n"
     "        \t       \t 3\t\tCOUNT\tEQU\t10H\r\n"
     "        \t       \t 4\t\tPORT\t等值\tP1\r\n"
     "  0000  900030\t \t 5\t\tMOV\tDPTR,#X\r\n"
     "  0003  7410\t   \t 6\t\tMOV\tA,#COUNT\r\n"
     "  0005  7590FF\t \t 7\t\tMOV\tPORT,#0FFH\r\n"
     "  0008  020000\t \t 8\t\tLJMP\tY\r\n"
     "        \t\t       \t 9\t\tEND\r\n",
     "\r\n\r\n  程序中使用的标号如下：\r\n\r\n  X\t0030\r\n  Y\t0000\r\n",
     "    汇编过程发现 1处错误。\r\n\r\n 1\t第 2行\t操作数非法\r\n\r\n"},

    {"ChineseMnemonics",
     "开始: 传送 a,#1\n"
     "      ；循环\n"
     "      加 累加器,工作寄存器0\n"
     "      短转移 开始\n"
     "      结束\n",
     "开始:\t传送\tA,#1\r\n\t;循环\r\n\t加\t累加器,工作寄存器0\r\n\t短转移\t开始\r\n\t结束\r\n\r\n",
     {{0x0000, "74 01 28 80 FB"}},
     5,
     "  0000  7401\t   \t 1\t开始:\t传送\tA,#1\r\n"
     "        \t\t 2\t\t;循环\r\n"
     "  0002  28\t     \t 3\t\t加\t累加器,工作寄存器0\r\n"
     "  0003  80FB\t   \t 4\t\t短转移\t开始\r\n"
     "        \t\t       \t 5\t\t结束\r\n",
     "\r\n\r\n  程序中使用的标号如下：\r\n\r\n  开始\t0000\r\n",
     Success},

    {"AllZeroImage",
     "     nop\n"
     "     db 0,0\n",
     "\tNOP\r\n\tDB\t0,0\r\n\tEND\r\n\r\n",
     {},
     1,
     "  0000  00\t     \t 1\t\tNOP\r\n"
     "  0001  0000\t   \t 2\t\tDB\t0,0\r\n"
     "        \t\t       \t 3\t\tEND\r\n",
     "",
     Success},

    // Code past FFFFH: each line that holds some reports 地址越界 and the run
    // goes on; a label there stays undefined, an EQU label keeps its value.
    {"CodePastTheTop",
     "       org 0fffeh\n"
     "top:   db 1,2,3,4\n"
     "after: nop\n"
     "       ljmp after\n"
     "x:     equ 20h\n"
     "       end\n",
     nullptr,
     {{0xFFFE, "01 02"}},
     0x10000,
     "        \t       \t 1\t\tORG\t0FFFEH\r\n"
     "  FFFE  0102\t   \t 2\tTOP:\tDB\t1,2,3,4\r\n"
     "        \t\t       \t 3\tAFTER:\tNOP\r\n"
     "        \t       \t 4\t\tLJMP\tAFTER\r\n"
     "        \t       \t 5\tX:\tEQU\t20H\r\n"
     "        \t\t       \t 6\t\tEND\r\n",
     "\r\n\r\n  程序中使用的标号如下：\r\n\r\n  TOP\tFFFE\r\n  X\t0020\r\n",
     "    汇编过程发现 4处错误。\r\n\r\n"
     " 1\t第 2行\t地址越界\r\n 2\t第 3行\t地址越界\r\n 3\t第 4行\t地址越界\r\n"
     " 4\t第 4行\t标号未定义\r\n\r\n"},
};

class Run51Golden : public ::testing::TestWithParam<Golden> {};

// Each fixture is written as GBK with CR LF line ends. The run must complete, and then the image,
// .lt, .lst and .err are compared; the rewritten source is compared only when canonical is set.
TEST_P(Run51Golden, FourFilesByteForByte)
{
    const Golden& g = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("prog.asm"));
    writeFile(source, gbk(g.source).replace("\n", "\r\n"));

    AsmState st;
    st.SourcePath = source;
    st.OutputPath = dir.filePath(QStringLiteral("prog.bin"));
    const RunOutcome out = assemble51(st, nullptr);
    ASSERT_EQ(out.end, RunOutcome::End::Completed) << out.message.toStdString();

    // Later entries in code overwrite earlier ones where they overlap, and bytes not named stay
    // 00.
    QByteArray bin(g.binSize, '\0');
    for (const auto& [address, bytes] : g.code) {
        const QByteArray b = hexBytes(bytes);
        bin.replace(address, b.size(), b);
    }
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("prog.bin"))).toHex(' '), bin.toHex(' '));
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("prog.lt"))), gbk(g.lt)));
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("prog.lst"))),
              gbk(banner()) + gbk(g.lt) + gbk(g.lstTail)));
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("prog.err"))), gbk(g.err)));
    if (g.canonical)
        EXPECT_TRUE(sameBytes(readFile(source), gbk(g.canonical)));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Run51Golden, ::testing::ValuesIn(goldens),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
