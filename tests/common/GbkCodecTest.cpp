#include <QString>
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include "common/GbkCodec.h"

#include <cstdio>

namespace {

using textfile::decodeGbk;
using textfile::encodeGbk;
using textfile::rawByteChar;

bool isLeadByte(int b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isTrailByte(int b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

// One row per byte 80H-FFH: alone, before CR LF, at the end of a text, and
// before every byte 00H-FFH.
class EveryHighByte : public ::testing::TestWithParam<int> {};

TEST_P(EveryHighByte, DecodesAndEncodesBackToTheSameBytes)
{
    const int b = GetParam();
    const auto roundTrip = [](const QByteArray& in) {
        EXPECT_EQ(encodeGbk(decodeGbk(in)), in) << in.toHex(' ').constData();
    };

    // Alone, or before a line end, the byte never has its trail.
    for (const QByteArray& in : {bytes({b}), bytes({b, '\r', '\n'}), QByteArray("; x") + char(b)}) {
        roundTrip(in);
        const QString text = decodeGbk(in);
        EXPECT_TRUE(text.contains(rawByteChar(uchar(b)))) << in.toHex(' ').constData();
    }

    for (int next = 0; next <= 0xFF; ++next) {
        const QByteArray in = bytes({b, next, 'Z'});
        roundTrip(in);
        const QString text = decodeGbk(in);
        ASSERT_FALSE(text.isEmpty());
        if (isLeadByte(b) && isTrailByte(next)) {
            // One GBK character, then the Z.
            EXPECT_EQ(text.size(), 2) << in.toHex(' ').constData();
            EXPECT_FALSE(textfile::isRawByteChar(text[0])) << in.toHex(' ').constData();
        } else {
            EXPECT_EQ(text[0], rawByteChar(uchar(b))) << in.toHex(' ').constData();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, EveryHighByte, ::testing::Range(0x80, 0x100),
                         [](const ::testing::TestParamInfo<int>& info) {
                             char name[8];
                             std::snprintf(name, sizeof name, "x%02X", info.param);
                             return std::string(name);
                         });

TEST(GbkCodec, EveryTwoByteStringRoundTrips)
{
    QByteArray all;
    for (int a = 0; a <= 0xFF; ++a) {
        for (int b = 0; b <= 0xFF; ++b) {
            all += char(a);
            all += char(b);
        }
    }
    EXPECT_EQ(encodeGbk(decodeGbk(all)), all);
}

TEST(GbkCodec, ChineseTextKeepsItsCharactersAndCodes)
{
    const QString text = QStringLiteral("汇编成功：；，。中文注释 ABC");
    const QByteArray b = encodeGbk(text);
    EXPECT_EQ(b.left(8), QByteArray("\xBB\xE3\xB1\xE0\xB3\xC9\xB9\xA6"));
    EXPECT_EQ(decodeGbk(b), text);
    QByteArray lossless;
    EXPECT_TRUE(textfile::encodeGbkLossless(text, lossless));
    EXPECT_EQ(lossless, b);
}

// GBK decodes none of the raw-byte characters, so text can never mistake
// one for a real character.
TEST(GbkCodec, NoGbkCharacterIsARawByteCharacter)
{
    QByteArray pairs;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F)
                pairs += bytes({lead, trail});
        }
    }
    const QString text = decodeGbk(pairs);
    EXPECT_EQ(text.size(), pairs.size() / 2);
    for (const QChar c : text)
        ASSERT_FALSE(textfile::isRawByteChar(c)) << std::hex << int(c.unicode());
}

TEST(GbkCodec, CharactersWithoutACodeAreFoundAndNeverWrittenAsBytesOfOthers)
{
    const QString typed = QStringLiteral("A\u1EA1B\u20AC"); // ạ and € have no GBK code
    EXPECT_EQ(textfile::firstCharWithoutCode(typed), 1);
    QByteArray out;
    EXPECT_FALSE(textfile::encodeGbkLossless(typed, out));
    EXPECT_EQ(out, QByteArray("A?B?"));
    EXPECT_EQ(textfile::gbkLength(QChar(u'中')), 2);
    EXPECT_EQ(textfile::gbkLength(QChar(u'A')), 1);
    EXPECT_EQ(textfile::gbkLength(rawByteChar(0xE0)), 1);
    EXPECT_EQ(textfile::gbkLength(QChar(0x1EA1)), 0);
}

// A character without a code, looked up first, must not spoil the lookups
// that follow it.
TEST(GbkCodec, CharactersLookedUpAfterOneWithoutACodeKeepTheirCodes)
{
    EXPECT_EQ(textfile::gbkLength(QChar(0x1EAF)), 0); // ắ
    const QString later = QStringLiteral("鑫淼犇ǖ");
    for (const QChar c : later)
        EXPECT_EQ(textfile::gbkLength(c), 2) << int(c.unicode());
    EXPECT_EQ(decodeGbk(encodeGbk(later)), later);
}

struct UpperRow {
    const char* name;
    const char16_t* text;
    const char16_t* upper;
};

void PrintTo(const UpperRow& r, std::ostream* os)
{
    *os << r.name;
}

// Upper case changes a letter only where the capital has a code of the same
// length: ASCII, Greek, Cyrillic and full-width letters; è, ü and é keep
// their case, since GBK has no capitals for them.
class UpperKeepingBytes : public ::testing::TestWithParam<UpperRow> {};

TEST_P(UpperKeepingBytes, ChangesOnlyLettersWhoseCapitalKeepsTheBytes)
{
    const QString in = QString::fromUtf16(GetParam().text);
    const QString up = textfile::upperKeepingBytes(in);
    EXPECT_EQ(up, QString::fromUtf16(GetParam().upper));
    EXPECT_EQ(encodeGbk(up).size(), encodeGbk(in).size());
    QByteArray b;
    EXPECT_TRUE(textfile::encodeGbkLossless(up, b));
}

INSTANTIATE_TEST_SUITE_P(Rows, UpperKeepingBytes,
                         ::testing::Values(UpperRow{"Ascii", u"jmp l1 ; go", u"JMP L1 ; GO"},
                                           UpperRow{"LatinWithoutGbkCapital", u"jmp lè ü é", u"JMP Lè ü é"},
                                           UpperRow{"Greek", u"αβγ", u"ΑΒΓ"},
                                           UpperRow{"Cyrillic", u"абв", u"АБВ"},
                                           UpperRow{"FullWidth", u"ａｂｃ", u"ＡＢＣ"},
                                           UpperRow{"Chinese", u"中文", u"中文"},
                                           UpperRow{"RawBytes", u"a\uEFE0b\uEF80", u"A\uEFE0B\uEF80"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
