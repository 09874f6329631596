// Mnemonic aliases, operand splitting, text equates and register aliases.

#include "AsmTestSupport.h"
#include "asm/MnemonicAliasTable.h"
#include "asm/RegisterAliasTable.h"
#include "support/Rows.h"

using namespace asmcore;
using asmtest::errorLines;

namespace {

using rows::PrintTo;
// Turns a UTF-16 literal into a QString for the table rows below.
QString q(const char16_t* s)
{
    return QString::fromUtf16(s);
}
} // namespace

// Only a word that equals an alias exactly is translated. Case, inner blanks and a leading blank
// all prevent a match, so "cjnz", "加 1" and " 传送" come back as given, and an empty word stays
// empty. czmzhView must give the same text as czmzh for every row.
TEST(Czmzh, TranslatesAliasesAndPassesEverythingElse)
{
    struct Row { const char16_t* word; const char16_t* result; };
    const Row rows[] = {
        {u"传输", u"MOV"}, {u"传送", u"MOV"}, {u"相对转移", u"SJMP"}, {u"短转移", u"SJMP"},
        {u"取反", u"CPL"}, {u"取非", u"CPL"}, {u"CJNZ", u"CJNE"}, {u"DJNE", u"DJNZ"},
        {u"结束", u"END"}, {u"等值", u"EQU"}, {u"位为1转移并清零", u"JBC"}, {u"加1", u"INC"},
        {u"加", u"ADD"}, {u"减", u"SUBB"}, {u"半字节交换", u"XCHD"},
        // unchanged
        {u"CJNE", u"CJNE"}, {u"MOV", u"MOV"}, {u"加 1", u"加 1"}, {u"cjnz", u"cjnz"},
        {u"LOOP", u"LOOP"}, {u"", u""}, {u" 传送", u" 传送"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(czmzh(q(r.word)), q(r.result)) << QString::fromUtf16(r.word).toStdString();
        EXPECT_EQ(czmzhView(q(r.word)).toString(), q(r.result));
    }
}

TEST(Czmzh, TableHasNoRepeatedAliasAndNoAliasIsStandard)
{
    // For each alias, one nested pass counts entries with that alias and must find exactly one.
    // The other pass checks that the alias never equals any standard name, so a translated
    // mnemonic is never itself an alias.
    for (const MnemonicAlias& a : MnemonicAliasTable) {
        int same = 0;
        for (const MnemonicAlias& b : MnemonicAliasTable)
            same += a.alias == b.alias ? 1 : 0;
        EXPECT_EQ(same, 1);
        for (const MnemonicAlias& b : MnemonicAliasTable)
            EXPECT_NE(a.alias, b.standard);
    }
}

namespace {

// One splitter case. routine selects SplitMnemonic (0) or the 1-, 2- or 3-operand splitter. slot
// holds the three expected OperandSlots, and tooMany expects a single 操作数过多 line.
struct SplitRow {
    const char* name;
    int routine; // 1, 2, 3 operands; 0 SplitMnemonic
    const char16_t* text;
    const char16_t* slot[3];
    bool tooMany;
};

// Only the row name is printed, and it also names the test instance.
void PrintTo(const SplitRow& r, std::ostream* os)
{
    *os << r.name;
}

class Split : public testing::TestWithParam<SplitRow> {};

} // namespace

// The slots start as OLD1 to OLD3, so a row shows which slots a splitter owns. A slot past the
// routine's count keeps its OLD value, while an owned slot with no operand becomes empty.
TEST_P(Split, FillsItsSlotsAndLeavesTheOthers)
{
    const SplitRow& r = GetParam();
    AsmState st;
    st.LineNumber = 4;
    st.OperandSlots = {QStringLiteral("OLD1"), QStringLiteral("OLD2"), QStringLiteral("OLD3")};
    const QString text = q(r.text);
    switch (r.routine) {
    case 0: st.SplitMnemonic(text); break;
    case 1: st.SplitOneOperand(text); break;
    case 2: st.SplitTwoOperands(text); break;
    default: st.SplitThreeOperands(text); break;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(st.OperandSlots[i], q(r.slot[i])) << "slot " << i + 1;
    EXPECT_EQ(st.ErrorText, r.tooMany ? errorLines(4, {u"操作数过多"}) : QString());
}

// Commas, blanks and tabs all separate, and an empty item between commas is skipped. A semicolon,
// whether ASCII or full-width, ends the operands, and what follows it is never counted. Extra
// operands add one 操作数过多 line however many there are. ThreeFullWidthComma shows the full-width
// comma kept inside slot 1, so "L" moves to slot 2 and slot 3 is empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, Split,
    testing::Values(
        SplitRow{"TwoComma", 2, u"A,#10H", {u"A", u"#10H", u"OLD3"}, false},
        SplitRow{"TwoCommaBlank", 2, u"A, #10H", {u"A", u"#10H", u"OLD3"}, false},
        SplitRow{"TwoBlank", 2, u"A #10H", {u"A", u"#10H", u"OLD3"}, false},
        SplitRow{"TwoEmptyItem", 2, u"A,,#10H", {u"A", u"#10H", u"OLD3"}, false},
        SplitRow{"TwoTabs", 2, u"\tA\t,\t#10H\t", {u"A", u"#10H", u"OLD3"}, false},
        SplitRow{"TwoTooMany", 2, u"A,R0,R1", {u"A", u"R0", u"OLD3"}, true},
        SplitRow{"TwoTooManyOnce", 2, u"A,R0,R1,R2,R3", {u"A", u"R0", u"OLD3"}, true},
        SplitRow{"OneTooMany", 1, u"A,B", {u"A", u"OLD2", u"OLD3"}, true},
        SplitRow{"ThreeTooMany", 3, u"A,#1,L,X", {u"A", u"#1", u"L"}, true},
        SplitRow{"OneComment", 1, u"R7 ;loop counter", {u"R7", u"OLD2", u"OLD3"}, false},
        SplitRow{"OneCommentNoBlank", 1, u"R7;A,B", {u"R7", u"OLD2", u"OLD3"}, false},
        SplitRow{"TwoFullWidthStop", 2, u"A；R0,R1", {u"A", u"", u"OLD3"}, false},
        SplitRow{"ThreeFull", 3, u"A,#1,LOOP", {u"A", u"#1", u"LOOP"}, false},
        // The full-width comma separates only for two operands and SplitMnemonic.
        SplitRow{"OneFullWidthComma", 1, u"A，B", {u"A，B", u"OLD2", u"OLD3"}, false},
        SplitRow{"TwoFullWidthComma", 2, u"A，B", {u"A", u"B", u"OLD3"}, false},
        SplitRow{"ThreeFullWidthComma", 3, u"A，#1,L", {u"A，#1", u"L", u""}, false},
        // Slots are emptied before splitting: a missing operand is not inherited.
        SplitRow{"OneEmptyText", 1, u"", {u"", u"OLD2", u"OLD3"}, false},
        SplitRow{"TwoOneOperand", 2, u"A", {u"A", u"", u"OLD3"}, false},
        SplitRow{"ThreeCommentOnly", 3, u" ;nothing", {u"", u"", u""}, false},
        // Aliases are applied to each operand, not inside others.
        SplitRow{"TwoAliases", 2, u"累加器,工作寄存器3", {u"A", u"R3", u"OLD3"}, false},
        SplitRow{"TwoAcc", 2, u"ACC,ACC.3", {u"A", u"ACC.3", u"OLD3"}, false},
        SplitRow{"MnemonicEqu", 0, u"EQU 10H,20H", {u"EQU", u"10H", u"OLD3"}, false},
        SplitRow{"MnemonicChinese", 0, u"等值 10H", {u"EQU", u"10H", u"OLD3"}, false},
        SplitRow{"MnemonicOneWord", 0, u"EQU", {u"EQU", u"", u"OLD3"}, false},
        SplitRow{"MnemonicFullWidth", 0, u"EQU，累加器", {u"EQU", u"累加器", u"OLD3"}, false},
        SplitRow{"MnemonicStop", 0, u"EQU;10H", {u"EQU", u"", u"OLD3"}, false}),
    [](const testing::TestParamInfo<SplitRow>& info) { return std::string(info.param.name); });

// The second statement has one operand, so slot 2 must be empty, not the "#5" left by the first.
TEST(Split, TheMissingOperandOfTheNextStatementIsEmpty)
{
    AsmState st;
    st.SplitTwoOperands(u"R0,#5");
    st.SplitTwoOperands(u"A");
    EXPECT_EQ(st.OperandSlots[0], QStringLiteral("A"));
    EXPECT_EQ(st.OperandSlots[1], QString());
}

namespace {

// Builds a state whose TextEquates hold the given name/text pairs, defined in the order listed.
AsmState withEquates(std::initializer_list<std::pair<const char16_t*, const char16_t*>> equates)
{
    AsmState st;
    for (const auto& [name, text] : equates)
        st.TextEquates.define(q(name), q(text));
    return st;
}

} // namespace

// An operand equal to an equate name, bare or after one # or @, is replaced by the equate's text.
// Only one pass runs, so X gives Y and not 5. Matching is whole-word and case sensitive (COUNTER,
// count). "#@" and "/" prefixes block the match, and the result is not alias-mapped: ACCU gives
// 累加器.
TEST(ZHzfc, SubstitutesOnceAfterAnOptionalPrefix)
{
    const AsmState st = withEquates({{u"COUNT", u"10H"}, {u"PTR", u"R0"}, {u"X", u"Y"},
                                     {u"Y", u"5"}, {u"ACCU", u"累加器"}});
    struct Row { const char16_t* in; const char16_t* out; };
    const Row rows[] = {
        {u"#COUNT", u"#10H"}, {u"COUNT", u"10H"}, {u"@COUNT", u"@10H"}, {u"#COUNTER", u"#COUNTER"},
        {u"@PTR", u"@R0"}, {u"X", u"Y"}, {u"#@COUNT", u"#@COUNT"}, {u"count", u"count"},
        {u"/COUNT", u"/COUNT"}, {u"ACCU", u"累加器"}, {u"", u""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(st.ZHzfc(q(r.in)), q(r.out)) << q(r.in).toStdString();
}

// ZHjcq substitutes first and then maps register aliases, so REG becomes ACC and then A. Plain ACC
// maps but ACC.3 does not. After @ the alias 工作寄存器1 maps while 工作寄存器2 stays, and after # nothing
// maps.
TEST(ZHjcq, SubstitutesThenMapsRegisterAliases)
{
    const AsmState st = withEquates({{u"ACCU", u"累加器"}, {u"PTR", u"R0"}, {u"X", u"Y"},
                                     {u"Y", u"5"}, {u"REG", u"ACC"}});
    struct Row { const char16_t* in; const char16_t* out; };
    const Row rows[] = {
        {u"ACCU", u"A"},   // substitution first, then the alias
        {u"REG", u"A"},
        {u"@PTR", u"@R0"},
        {u"X", u"Y"},      // one substitution pass only
        {u"ACC", u"A"},
        {u"ACC.3", u"ACC.3"},
        {u"#累加器", u"#累加器"},
        {u"@工作寄存器1", u"@R1"},
        {u"@工作寄存器2", u"@工作寄存器2"},
        {u"工作寄存器3", u"R3"},
        {u"状态寄存器", u"PSW"},
        {u"数据指针", u"DPTR"},
        {u"@数据指针", u"@DPTR"},
        {u"定时器2低位装载寄存器", u"RLDL"},
        {u"B寄存器", u"B"},
        {u"P1", u"P1"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(st.ZHjcq(q(r.in)), q(r.out)) << q(r.in).toStdString();
}

// The splitters look up TextEquates at call time, so redefining COUNT between the two calls turns
// #10H into #20H.
TEST(ZHjcq, SplittersUseTheEquatesDefinedSoFar)
{
    AsmState st = withEquates({{u"COUNT", u"10H"}});
    st.SplitTwoOperands(u"A,#COUNT");
    EXPECT_EQ(st.OperandSlots[1], QStringLiteral("#10H"));
    st.TextEquates.define(QStringLiteral("COUNT"), QStringLiteral("20H"));
    st.SplitTwoOperands(u"A,#COUNT");
    EXPECT_EQ(st.OperandSlots[1], QStringLiteral("#20H"));
}

TEST(RegisterAliasTable, NamesAreDistinct)
{
    // Each name occurs once, and registerAlias, looked up by that name, must return the entry's
    // own replacement. So every table entry can be reached through the lookup.
    for (const RegisterAlias& a : RegisterAliasTable) {
        int same = 0;
        for (const RegisterAlias& b : RegisterAliasTable)
            same += a.name == b.name ? 1 : 0;
        EXPECT_EQ(same, 1);
        EXPECT_EQ(registerAlias(QStringView(a.name.data(), qsizetype(a.name.size()))), a.replacement);
    }
}
