// One hand-written statement for each defined MCS-51 opcode, with the bytes
// the published opcode map gives it. Every statement is assembled at 0100H
// with the labels below; its size from the sizer must equal the bytes stored.

#include "AsmTestSupport.h"
#include "asm/Encoder51.h"
#include "asm/Sizer.h"

#include <QStringList>
#include <set>

using namespace asmcore;

namespace {

// NEAR is 0EH past a two-byte and 0DH past a three-byte instruction at 0100H;
// P0..P7 lie in the 2 KB block of 0100H, one for each AJMP/ACALL opcode.
const std::pair<const char*, std::int32_t> kLabels[] = {
    {"NEAR", 0x0110}, {"FAR", 0x1234}, {"P0", 0x0034}, {"P1P", 0x0134}, {"P2P", 0x0234},
    {"P3P", 0x0334},  {"P4", 0x0434},  {"P5", 0x0534}, {"P6", 0x0634},  {"P7", 0x0734},
};

// One corpus entry: the source line and its expected encoding as space-separated two-digit hex
// bytes, which are compared one byte at a time.
struct CoverRow {
    const char16_t* statement;
    const char* bytes;
};

// The rows run in opcode order from 00H to FFH and skip only A5H. Relative offsets follow from
// NEAR at 0110H: after a two-byte instruction at 0100H the next pc is 0102H, giving 0EH, and after
// a three-byte one it is 0103H, giving 0DH. For AJMP P1P, bits 10 to 8 of 0134H are 001, which
// makes the opcode 21H and the second byte 34H. MOV 30H,40H stores the source byte 40H before the
// destination 30H.
const CoverRow kCorpus[] = {
    {u"NOP", "00"},
    {u"AJMP P0", "01 34"},
    {u"LJMP FAR", "02 12 34"},
    {u"RR A", "03"},
    {u"INC A", "04"},
    {u"INC 30H", "05 30"},
    {u"INC @R0", "06"},
    {u"INC @R1", "07"},
    {u"INC R0", "08"},
    {u"INC R1", "09"},
    {u"INC R2", "0A"},
    {u"INC R3", "0B"},
    {u"INC R4", "0C"},
    {u"INC R5", "0D"},
    {u"INC R6", "0E"},
    {u"INC R7", "0F"},
    {u"JBC 20H.0,NEAR", "10 00 0D"},
    {u"ACALL P0", "11 34"},
    {u"LCALL FAR", "12 12 34"},
    {u"RRC A", "13"},
    {u"DEC A", "14"},
    {u"DEC 7FH", "15 7F"},
    {u"DEC @R0", "16"},
    {u"DEC @R1", "17"},
    {u"DEC R0", "18"},
    {u"DEC R1", "19"},
    {u"DEC R2", "1A"},
    {u"DEC R3", "1B"},
    {u"DEC R4", "1C"},
    {u"DEC R5", "1D"},
    {u"DEC R6", "1E"},
    {u"DEC R7", "1F"},
    {u"JB P1.0,NEAR", "20 90 0D"},
    {u"AJMP P1P", "21 34"},
    {u"RET", "22"},
    {u"RL A", "23"},
    {u"ADD A,#12H", "24 12"},
    {u"ADD A,30H", "25 30"},
    {u"ADD A,@R0", "26"},
    {u"ADD A,@R1", "27"},
    {u"ADD A,R0", "28"},
    {u"ADD A,R1", "29"},
    {u"ADD A,R2", "2A"},
    {u"ADD A,R3", "2B"},
    {u"ADD A,R4", "2C"},
    {u"ADD A,R5", "2D"},
    {u"ADD A,R6", "2E"},
    {u"ADD A,R7", "2F"},
    {u"JNB TR0,NEAR", "30 8C 0D"},
    {u"ACALL P1P", "31 34"},
    {u"RETI", "32"},
    {u"RLC A", "33"},
    {u"ADDC A,#12H", "34 12"},
    {u"ADDC A,B", "35 F0"},
    {u"ADDC A,@R0", "36"},
    {u"ADDC A,@R1", "37"},
    {u"ADDC A,R0", "38"},
    {u"ADDC A,R1", "39"},
    {u"ADDC A,R2", "3A"},
    {u"ADDC A,R3", "3B"},
    {u"ADDC A,R4", "3C"},
    {u"ADDC A,R5", "3D"},
    {u"ADDC A,R6", "3E"},
    {u"ADDC A,R7", "3F"},
    {u"JC NEAR", "40 0E"},
    {u"AJMP P2P", "41 34"},
    {u"ORL 30H,A", "42 30"},
    {u"ORL P1,#0FH", "43 90 0F"},
    {u"ORL A,#0FH", "44 0F"},
    {u"ORL A,PSW", "45 D0"},
    {u"ORL A,@R0", "46"},
    {u"ORL A,@R1", "47"},
    {u"ORL A,R0", "48"},
    {u"ORL A,R1", "49"},
    {u"ORL A,R2", "4A"},
    {u"ORL A,R3", "4B"},
    {u"ORL A,R4", "4C"},
    {u"ORL A,R5", "4D"},
    {u"ORL A,R6", "4E"},
    {u"ORL A,R7", "4F"},
    {u"JNC NEAR", "50 0E"},
    {u"ACALL P2P", "51 34"},
    {u"ANL 30H,A", "52 30"},
    {u"ANL 30H,#0F0H", "53 30 F0"},
    {u"ANL A,#0F0H", "54 F0"},
    {u"ANL A,SP", "55 81"},
    {u"ANL A,@R0", "56"},
    {u"ANL A,@R1", "57"},
    {u"ANL A,R0", "58"},
    {u"ANL A,R1", "59"},
    {u"ANL A,R2", "5A"},
    {u"ANL A,R3", "5B"},
    {u"ANL A,R4", "5C"},
    {u"ANL A,R5", "5D"},
    {u"ANL A,R6", "5E"},
    {u"ANL A,R7", "5F"},
    {u"JZ NEAR", "60 0E"},
    {u"AJMP P3P", "61 34"},
    {u"XRL 30H,A", "62 30"},
    {u"XRL 30H,#0FFH", "63 30 FF"},
    {u"XRL A,#55H", "64 55"},
    {u"XRL A,DPL", "65 82"},
    {u"XRL A,@R0", "66"},
    {u"XRL A,@R1", "67"},
    {u"XRL A,R0", "68"},
    {u"XRL A,R1", "69"},
    {u"XRL A,R2", "6A"},
    {u"XRL A,R3", "6B"},
    {u"XRL A,R4", "6C"},
    {u"XRL A,R5", "6D"},
    {u"XRL A,R6", "6E"},
    {u"XRL A,R7", "6F"},
    {u"JNZ NEAR", "70 0E"},
    {u"ACALL P3P", "71 34"},
    {u"ORL C,ACC.7", "72 E7"},
    {u"JMP @A+DPTR", "73"},
    {u"MOV A,#12H", "74 12"},
    {u"MOV 30H,#12H", "75 30 12"},
    {u"MOV @R0,#12H", "76 12"},
    {u"MOV @R1,#12H", "77 12"},
    {u"MOV R0,#12H", "78 12"},
    {u"MOV R1,#12H", "79 12"},
    {u"MOV R2,#12H", "7A 12"},
    {u"MOV R3,#12H", "7B 12"},
    {u"MOV R4,#12H", "7C 12"},
    {u"MOV R5,#12H", "7D 12"},
    {u"MOV R6,#12H", "7E 12"},
    {u"MOV R7,#12H", "7F 12"},
    {u"SJMP NEAR", "80 0E"},
    {u"AJMP P4", "81 34"},
    {u"ANL C,CY", "82 D7"},
    {u"MOVC A,@A+PC", "83"},
    {u"DIV AB", "84"},
    {u"MOV 30H,40H", "85 40 30"},
    {u"MOV 30H,@R0", "86 30"},
    {u"MOV 30H,@R1", "87 30"},
    {u"MOV 30H,R0", "88 30"},
    {u"MOV 30H,R1", "89 30"},
    {u"MOV 30H,R2", "8A 30"},
    {u"MOV 30H,R3", "8B 30"},
    {u"MOV 30H,R4", "8C 30"},
    {u"MOV 30H,R5", "8D 30"},
    {u"MOV 30H,R6", "8E 30"},
    {u"MOV 30H,R7", "8F 30"},
    {u"MOV DPTR,#1234H", "90 12 34"},
    {u"ACALL P4", "91 34"},
    {u"MOV P1.0,C", "92 90"},
    {u"MOVC A,@A+DPTR", "93"},
    {u"SUBB A,#12H", "94 12"},
    {u"SUBB A,30H", "95 30"},
    {u"SUBB A,@R0", "96"},
    {u"SUBB A,@R1", "97"},
    {u"SUBB A,R0", "98"},
    {u"SUBB A,R1", "99"},
    {u"SUBB A,R2", "9A"},
    {u"SUBB A,R3", "9B"},
    {u"SUBB A,R4", "9C"},
    {u"SUBB A,R5", "9D"},
    {u"SUBB A,R6", "9E"},
    {u"SUBB A,R7", "9F"},
    {u"ORL C,/P3.2", "A0 B2"},
    {u"AJMP P5", "A1 34"},
    {u"MOV C,20H.1", "A2 01"},
    {u"INC DPTR", "A3"},
    {u"MUL AB", "A4"},
    {u"MOV @R0,30H", "A6 30"},
    {u"MOV @R1,30H", "A7 30"},
    {u"MOV R0,30H", "A8 30"},
    {u"MOV R1,30H", "A9 30"},
    {u"MOV R2,30H", "AA 30"},
    {u"MOV R3,30H", "AB 30"},
    {u"MOV R4,30H", "AC 30"},
    {u"MOV R5,30H", "AD 30"},
    {u"MOV R6,30H", "AE 30"},
    {u"MOV R7,30H", "AF 30"},
    {u"ANL C,/EA", "B0 AF"},
    {u"ACALL P5", "B1 34"},
    {u"CPL P1.1", "B2 91"},
    {u"CPL C", "B3"},
    {u"CJNE A,#12H,NEAR", "B4 12 0D"},
    {u"CJNE A,30H,NEAR", "B5 30 0D"},
    {u"CJNE @R0,#12H,NEAR", "B6 12 0D"},
    {u"CJNE @R1,#12H,NEAR", "B7 12 0D"},
    {u"CJNE R0,#12H,NEAR", "B8 12 0D"},
    {u"CJNE R1,#12H,NEAR", "B9 12 0D"},
    {u"CJNE R2,#12H,NEAR", "BA 12 0D"},
    {u"CJNE R3,#12H,NEAR", "BB 12 0D"},
    {u"CJNE R4,#12H,NEAR", "BC 12 0D"},
    {u"CJNE R5,#12H,NEAR", "BD 12 0D"},
    {u"CJNE R6,#12H,NEAR", "BE 12 0D"},
    {u"CJNE R7,#12H,NEAR", "BF 12 0D"},
    {u"PUSH ACC", "C0 E0"},
    {u"AJMP P6", "C1 34"},
    {u"CLR TI", "C2 99"},
    {u"CLR C", "C3"},
    {u"SWAP A", "C4"},
    {u"XCH A,30H", "C5 30"},
    {u"XCH A,@R0", "C6"},
    {u"XCH A,@R1", "C7"},
    {u"XCH A,R0", "C8"},
    {u"XCH A,R1", "C9"},
    {u"XCH A,R2", "CA"},
    {u"XCH A,R3", "CB"},
    {u"XCH A,R4", "CC"},
    {u"XCH A,R5", "CD"},
    {u"XCH A,R6", "CE"},
    {u"XCH A,R7", "CF"},
    {u"POP PSW", "D0 D0"},
    {u"ACALL P6", "D1 34"},
    {u"SETB RS0", "D2 D3"},
    {u"SETB C", "D3"},
    {u"DA A", "D4"},
    {u"DJNZ 30H,NEAR", "D5 30 0D"},
    {u"XCHD A,@R0", "D6"},
    {u"XCHD A,@R1", "D7"},
    {u"DJNZ R0,NEAR", "D8 0E"},
    {u"DJNZ R1,NEAR", "D9 0E"},
    {u"DJNZ R2,NEAR", "DA 0E"},
    {u"DJNZ R3,NEAR", "DB 0E"},
    {u"DJNZ R4,NEAR", "DC 0E"},
    {u"DJNZ R5,NEAR", "DD 0E"},
    {u"DJNZ R6,NEAR", "DE 0E"},
    {u"DJNZ R7,NEAR", "DF 0E"},
    {u"MOVX A,@DPTR", "E0"},
    {u"AJMP P7", "E1 34"},
    {u"MOVX A,@R0", "E2"},
    {u"MOVX A,@R1", "E3"},
    {u"CLR A", "E4"},
    {u"MOV A,30H", "E5 30"},
    {u"MOV A,@R0", "E6"},
    {u"MOV A,@R1", "E7"},
    {u"MOV A,R0", "E8"},
    {u"MOV A,R1", "E9"},
    {u"MOV A,R2", "EA"},
    {u"MOV A,R3", "EB"},
    {u"MOV A,R4", "EC"},
    {u"MOV A,R5", "ED"},
    {u"MOV A,R6", "EE"},
    {u"MOV A,R7", "EF"},
    {u"MOVX @DPTR,A", "F0"},
    {u"ACALL P7", "F1 34"},
    {u"MOVX @R0,A", "F2"},
    {u"MOVX @R1,A", "F3"},
    {u"CPL A", "F4"},
    {u"MOV 30H,A", "F5 30"},
    {u"MOV @R0,A", "F6"},
    {u"MOV @R1,A", "F7"},
    {u"MOV R0,A", "F8"},
    {u"MOV R1,A", "F9"},
    {u"MOV R2,A", "FA"},
    {u"MOV R3,A", "FB"},
    {u"MOV R4,A", "FC"},
    {u"MOV R5,A", "FD"},
    {u"MOV R6,A", "FE"},
    {u"MOV R7,A", "FF"},
};

} // namespace

TEST(OpcodeCoverage, EveryDefinedOpcodeEncodesAndIsSizedAlike)
{
    // The labels are entered once, before the loop, and every statement resolves them with its pc
    // at 0100H.
    constexpr std::int32_t kPc = 0x0100;
    AsmState st;
    for (const auto& [name, value] : kLabels)
        st.Labels.append(QString::fromLatin1(name), value);

    // Collects the first stored byte of every statement, so that the size check at the end shows
    // no two rows share an opcode.
    std::set<int> opcodes;
    for (const CoverRow& row : kCorpus) {
        const QString line = QString::fromUtf16(row.statement);
        SCOPED_TRACE(line.toStdString());
        const QStringList expected = QString::fromLatin1(row.bytes).split(QLatin1Char(' '));

        // The text is split at the first blank. A row without one, such as NOP or RET, gets an
        // empty operand string, and operands keep their commas, as in A,#12H.
        const qsizetype gap = line.indexOf(QLatin1Char(' '));
        QString mnemonic = gap < 0 ? line : line.left(gap);
        QString operands = gap < 0 ? QString() : line.mid(gap + 1);
        // These copies keep the mnemonic and operand text as written. jqm may leave the mnemonic
        // changed, and the later sizing calls need both forms.
        const QString written = mnemonic;
        const QString operandsBefore = operands;

        // Each statement as the first of its run.
        st.clearCode();
        // Four bytes at 0100H are filled with A5H, a value no row produces. This reveals both a
        // missing byte and a write past the longest, three-byte instruction.
        std::fill(st.CodeImage.begin() + kPc, st.CodeImage.begin() + kPc + 4, std::uint8_t(0xA5));
        std::int32_t pc = kPc;
        // jqm encodes the statement into CodeImage starting at pc. It returns the bytes as hex
        // text followed by a tab; for example, LJMP FAR gives 021234 and a tab.
        const QString text = jqm(st, pc, mnemonic, operands);

        EXPECT_EQ(text, expected.join(QString()) + QLatin1Char('\t'));
        for (qsizetype k = 0; k < expected.size(); ++k)
            EXPECT_EQ(st.CodeImage[std::size_t(kPc + k)], expected[k].toInt(nullptr, 16)) << k;
        // The byte right after the expected length must still hold the fill value. For a
        // three-byte row that byte is at 0103H.
        EXPECT_EQ(st.CodeImage[std::size_t(kPc + expected.size())], 0xA5) << "wrote past the end";
        EXPECT_NE(st.CodeImage[kPc], 0xA5);
        // Pass 1 sizes the word as written, pass 2 as the encoder left it.
        EXPECT_EQ(nextpc(st, kPc, written, operandsBefore) - kPc, expected.size());
        EXPECT_EQ(nextpc(st, kPc, mnemonic, operandsBefore) - kPc, expected.size());
        opcodes.insert(st.CodeImage[kPc]);
    }
    // After all rows, ErrorText is still empty, so every label resolved and every operand was
    // accepted.
    EXPECT_EQ(st.ErrorText, QString());
    // 255 distinct first bytes, with A5H absent, means the corpus yields every opcode value except
    // A5H exactly once.
    EXPECT_EQ(opcodes.size(), 255u);
    EXPECT_FALSE(opcodes.count(0xA5));
}
