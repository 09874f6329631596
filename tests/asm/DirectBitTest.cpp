// Direct-address and bit operands.

#include "AsmTestSupport.h"
#include "isa/BitTable51.h"
#include "isa/SfrTable51.h"

#include <set>

using namespace asmcore;
using namespace isa;
using asmtest::errorLines;

namespace {

QString q(const char16_t* s)
{
    return QString::fromUtf16(s);
}

struct OperandRow {
    const char16_t* text;
    const char* hex;
    const char16_t* error; // nullptr: none
};

void expectRow(AsmState& st, const OperandRow& r, const QString& result)
{
    EXPECT_EQ(result, QLatin1String(r.hex)) << q(r.text).toStdString();
    EXPECT_EQ(st.ErrorText, r.error ? errorLines(2, {r.error}) : QString()) << q(r.text).toStdString();
}

} // namespace

// jqmjcq accepts register names in either form of the table, and numbers in hex with an H suffix
// or in decimal. Empty text gives 00 with no error. Values from 256 up give 00 with one message,
// while unknown names, lower-case p1 and DPTR give 00 with another.
TEST(Jqmjcq, RegisterNamesAndNumbers)
{
    const OperandRow rows[] = {
        {u"A", "E0", nullptr},        {u"P1", "90", nullptr},     {u"端口1", "90", nullptr},
        {u"SBUF", "99", nullptr},     {u"串行数据缓冲器", "99", nullptr},
        {u"RLDL", "CA", nullptr},     {u"RLDH", "CB", nullptr},   {u"SP", "81", nullptr},
        {u"30H", "30", nullptr},      {u"255", "FF", nullptr},    {u"0", "00", nullptr},
        {u"", "00", nullptr},         {u"5", "05", nullptr},
        {u"100H", "00", u"操作数越界"}, {u"256", "00", u"操作数越界"},
        {u"RCAP2L", "00", u"操作数非法"}, {u"RCAP2H", "00", u"操作数非法"},
        {u"DPTR", "00", u"操作数非法"},  {u"p1", "00", u"操作数非法"},
        {u"累加器", "00", u"操作数非法"}, // reaches the table only as "A"
    };
    for (const OperandRow& r : rows) {
        AsmState st;
        st.LineNumber = 2;
        expectRow(st, r, st.jqmjcq(q(r.text)));
    }
}

TEST(Jqmjcq, EveryRegisterOfTheTableByBothNames)
{
    std::set<std::u16string_view> names;
    for (const Sfr51& r : SfrTable51) {
        // Every table entry must be found by its name, and also by its chinese name when that is
        // non-empty, each giving the entry's address.
        EXPECT_EQ(sfr51Address(QStringView(r.name.data(), qsizetype(r.name.size()))), r.address);
        names.insert(r.name);
        if (!r.chinese.empty()) {
            EXPECT_EQ(sfr51Address(QStringView(r.chinese.data(), qsizetype(r.chinese.size()))),
                      r.address);
            names.insert(r.chinese);
        }
    }
    // 51 distinct names across both forms means no two entries share a name.
    EXPECT_EQ(names.size(), 51u);
}

TEST(Jqmbit, NamesFormsAndNumbers)
{
    const OperandRow rows[] = {
        {u"P1.0", "90", nullptr},   {u"TCON.4", "8C", nullptr}, {u"TR0", "8C", nullptr},
        {u"RXD", "B0", nullptr},    {u"P3.0", "B0", nullptr},   {u"EA", "AF", nullptr},
        {u"IE.7", "AF", nullptr},   {u"F0", "D5", nullptr},     {u"FO", "D5", nullptr},
        {u"CY", "D7", nullptr},     {u"PSW.1", "D1", nullptr},  {u"TE2", "CF", nullptr},
        {u"CP/PL2", "C8", nullptr}, {u"C/T2", "C9", nullptr},   {u"ACC.7", "E7", nullptr},
        {u"B.0", "F0", nullptr},    {u"20H.0", "00", nullptr},  {u"2FH.7", "7F", nullptr},
        {u"21H.3", "0B", nullptr},  {u"D0H.7", "D7", nullptr},  {u"C0H.1", "C1", nullptr},
        {u"F8H.7", "FF", nullptr},  {u"20H", "20", nullptr},    {u"7FH", "7F", nullptr},
        {u"100H", "00", u"操作数越界"}, {u"IE.6", "00", u"操作数非法"},
        {u"TF2", "00", u"操作数非法"},  {u"A.0", "00", u"操作数非法"},
        {u"IP.6", "00", u"操作数非法"}, {u"020H.0", "00", u"操作数非法"},
        {u"30H.0", "00", u"操作数非法"}, {u"20H.8", "00", u"操作数非法"},
        {u"RCAP2L", "00", u"操作数非法"},
    };
    for (const OperandRow& r : rows) {
        AsmState st;
        st.LineNumber = 2;
        expectRow(st, r, st.jqmbit(q(r.text)));
    }
}

TEST(Jqmbit, SubstitutesTextEquatesOnceMore)
{
    AsmState st;
    st.TextEquates.define(QStringLiteral("FLAG"), QStringLiteral("P1.0"));
    EXPECT_EQ(st.jqmbit(QStringLiteral("FLAG")), QStringLiteral("90"));
    // The redefinition replaces FLAG's text, so FLAG now reaches P1.0 only through a second
    // substitution.
    st.TextEquates.define(QStringLiteral("FLAG"), QStringLiteral("LED"));
    st.TextEquates.define(QStringLiteral("LED"), QStringLiteral("P1.0"));
    // The splitter's pass gives "LED"; jqmbit's own pass reaches P1.0.
    st.SplitOneOperand(u"FLAG");
    EXPECT_EQ(st.OperandSlots[0], QStringLiteral("LED"));
    EXPECT_EQ(st.jqmbit(st.OperandSlots[0]), QStringLiteral("90"));
    EXPECT_EQ(st.ErrorCount, 0);
}

// jqmbit2 handles only byte.bit forms and numbers; decimal 15 gives 0F. A name such as TR0 gives
// 00 and one error.
TEST(Jqmbit2, FormsAndNumbersWithoutNames)
{
    AsmState st;
    EXPECT_EQ(st.jqmbit2(u"88H.5"), QStringLiteral("8D"));
    EXPECT_EQ(st.jqmbit2(u"15"), QStringLiteral("0F"));
    EXPECT_EQ(st.ErrorCount, 0);
    EXPECT_EQ(st.jqmbit2(u"TR0"), QStringLiteral("00")); // names are jqmbit's
    EXPECT_EQ(st.ErrorCount, 1);
}

TEST(BitTable51, AllTextsAreDistinctAndFollowTheirRule)
{
    const auto& names = bitNames51();
    std::set<QString> texts;
    for (const BitName51& b : names) {
        EXPECT_TRUE(texts.insert(b.text).second) << b.text.toStdString();
        EXPECT_EQ(bitName51Address(b.text), b.address);
        const qsizetype dot = b.text.indexOf(QLatin1Char('.'));
        // A REG.n text has the address of its register plus n. The register is looked up as A when
        // the text says ACC.
        if (dot > 0) { // REG.n: the register's address plus n
            const int reg = sfr51Address(b.text.left(dot) == QLatin1String("ACC")
                                             ? QStringLiteral("A") : b.text.left(dot));
            EXPECT_EQ(b.address, reg + b.text.mid(dot + 1).toInt()) << b.text.toStdString();
        }
    }
    // There are 146 named bit texts, each distinct and each mapped back to its own address.
    EXPECT_EQ(names.size(), 146u);
    // The numeric half by its rule: RAM bytes 20H-2FH and register bytes 80H..F8H.
    int forms = 0;
    // Tries all 2048 byte.bit texts. Only 16 RAM bytes and 16 register bytes (80H, 88H, and so on
    // up to F8H) are valid, 8 bits each, for 256 forms. None of them may also appear among the
    // named texts.
    for (int byte = 0; byte < 256; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            // The text uses two upper-case hex digits, so byte 2FH with bit 7 becomes 2FH.7.
            const QString text = QStringLiteral("%1H.%2").arg(byte, 2, 16, QLatin1Char('0')).arg(bit).toUpper();
            const int a = byteBitForm51Address(text);
            if (byte >= 0x20 && byte <= 0x2F) {
                EXPECT_EQ(a, (byte - 0x20) * 8 + bit);
            } else if (byte >= 0x80 && byte % 8 == 0) {
                EXPECT_EQ(a, byte + bit);
            } else {
                EXPECT_EQ(a, -1) << text.toStdString();
                continue;
            }
            ++forms;
            EXPECT_FALSE(texts.count(text));
        }
    }
    EXPECT_EQ(forms, 256);
}
