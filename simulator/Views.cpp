/*
 * Turns the emulator's memory and listing into the fixed text blocks of the simulator window, each
 * line ended by CR LF. The register, PSW, SFR, internal RAM and bit-area views each read the Ram
 * array directly and format fixed addresses. dumpText and listingText show a window of kBoxLines
 * lines starting at line top. Lines out of range stay empty but keep their CR LF, so each block
 * always has the same line count. The listing view copies the line before marking it, so
 * ListingBuffer itself never changes here.
 */
#include "simulator/Views.h"

#include "simulator/HexDigits.h"

namespace sim::views {

namespace {

const QLatin1String kEol("\r\n");

// " 00H:" and the eight bits of the byte, bit 7 first.
void appendBitGroup(QString& s, std::uint8_t label, std::uint8_t value)
{
    s += QLatin1Char(' ');
    sim::appendHex(s, label);
    s += QLatin1String("H:");
    for (int b = 7; b >= 0; --b) {
        s += QLatin1Char(' ');
        s += QLatin1Char(((value >> b) & 1) ? '1' : '0');
    }
}

} // namespace

// Only the low 16 bits are shown: 0x1234 gives "1234" and 0x12345 gives "2345".
QString pcText(std::int32_t pc)
{
    QString s;
    s.reserve(4);
    sim::appendHex(s, static_cast<std::uint8_t>((pc >> 8) & 0xFF));
    sim::appendHex(s, static_cast<std::uint8_t>(pc & 0xFF));
    return s;
}

QString regsText(const Ram& ram)
{
    // PSW bits 3-4 (RS1, RS0) select the bank, whose R0 sits at bank*8. For example, PSW 0x18
    // gives bank 3 with R0 at 0x18.
    const int bank = (ram[reg::PSW] >> 3) & 3;
    QString s;
    s.reserve(100);
    s += QStringLiteral("  区 ");
    s += QLatin1Char(char('0' + bank));
    s += kEol;
    s += kEol;
    for (int n = 0; n < 8; ++n) {
        s += QLatin1String(" R");
        s += QLatin1Char(char('0' + n));
        s += QLatin1String(":   ");
        sim::appendHex(s, ram[bank * 8 + n]);
        s += kEol;
    }
    return s;
}

QString pswText(const Ram& ram)
{
    // The labels run from bit 7 down to bit 0, matching the shift by 7-i below. For example, i = 0
    // reads Cy.
    static const char* const labels[8] = {" Cy:  ", " AC:  ", " F0:  ", " RS1: ",
                                          " RS0: ", " OV:  ", " -:   ", " P:   "};
    const std::uint8_t psw = ram[reg::PSW];
    QString s;
    s.reserve(80);
    for (int i = 0; i < 8; ++i) {
        s += QLatin1String(labels[i]);
        s += QLatin1Char(' ');
        s += QLatin1Char(((psw >> (7 - i)) & 1) ? '1' : '0');
        s += kEol;
    }
    return s;
}

QString sfrText(const Ram& ram)
{
    struct Pair {
        const char* left;
        std::uint8_t leftAddress;
        const char* right;
        std::uint8_t rightAddress;
    };
    static const Pair pairs[9] = {
        {"SP:   ", reg::SP, "B:    ", reg::B},       {"PSW:  ", reg::PSW, "IE:   ", reg::IE},
        {"P0:   ", reg::P0, "TL0:  ", reg::TL0},     {"P1:   ", reg::P1, "TH0:  ", reg::TH0},
        {"P2:   ", reg::P2, "TL1:  ", reg::TL1},     {"P3:   ", reg::P3, "TH1:  ", reg::TH1},
        {"TMOD: ", reg::TMOD, "IP:   ", reg::IP},    {"TCON: ", reg::TCON, "SCON: ", reg::SCON},
        {"SBUF: ", reg::SBUF, "PCON: ", reg::PCON},
    };
    QString s;
    s.reserve(240);
    s += QLatin1String("DPTR: ");
    // DPH comes first, so DPTR reads as a four-digit value, high byte first.
    sim::appendHex(s, ram[reg::DPH]);
    sim::appendHex(s, ram[reg::DPL]);
    s += QLatin1String("    A:    ");
    sim::appendHex(s, ram[reg::ACC]);
    s += kEol;
    for (const Pair& p : pairs) {
        s += QLatin1String(p.left);
        sim::appendHex(s, ram[p.leftAddress]);
        s += QLatin1String("      ");
        s += QLatin1String(p.right);
        sim::appendHex(s, ram[p.rightAddress]);
        s += kEol;
    }
    return s;
}

QString iramText(const Ram& ram)
{
    QString s;
    s.reserve(8 * 54);
    // Direct RAM 0x00-0x7F, printed as 8 lines of 16 bytes each labelled by its first address.
    for (int j = 0; j < 0x80; j += 0x10) {
        sim::appendHex(s, static_cast<std::uint8_t>(j));
        s += QLatin1String("H:");
        for (int i = 0; i < 16; ++i) {
            s += QLatin1Char(' ');
            sim::appendHex(s, ram[j + i]);
        }
        s += kEol;
    }
    return s;
}

QString bitAreaText(const Ram& ram)
{
    // Eight blanks between the last bit of a group and the next label.
    static const QLatin1String gap("       ");
    QString s;
    s.reserve(15 * 52);
    // Each byte of 0x20-0x2F holds 8 bit addresses and is labelled by its first one. For example,
    // k = 3 shows bytes 0x26 and 0x27 as 30H and 38H.
    for (int k = 0; k < 8; ++k) {
        appendBitGroup(s, static_cast<std::uint8_t>(0x10 * k), ram[0x20 + 2 * k]);
        s += gap;
        appendBitGroup(s, static_cast<std::uint8_t>(0x10 * k + 8), ram[0x21 + 2 * k]);
        s += kEol;
    }
    // The SFRs at 0x80-0xB8 are bit-addressable, and their first bit address equals the byte
    // address, so the label and the index agree.
    for (int a = 0x80; a < 0xC0; a += 0x10) {
        appendBitGroup(s, static_cast<std::uint8_t>(a), ram[a]);
        s += gap;
        appendBitGroup(s, static_cast<std::uint8_t>(a + 8), ram[a + 8]);
        s += kEol;
    }
    // PSW, ACC and B each get a line of their own, for 8+4+3 = 15 lines in all.
    for (int a : {0xD0, 0xE0, 0xF0}) {
        appendBitGroup(s, static_cast<std::uint8_t>(a), ram[a]);
        s += kEol;
    }
    return s;
}

QString dumpText(const EmulatorCore& m, int top)
{
    QString s;
    s.reserve(kBoxLines * 56);
    for (int i = top; i < top + kBoxLines; ++i) {
        if (i >= 0 && i < EmulatorCore::kDumpLines) {
            // The code view reuses the lines built at load time. The external RAM view rebuilds
            // each line on every call, so it shows current values.
            if (m.CodeViewShown)
                s += m.CodeDumpLines.value(i);
            else
                s += EmulatorCore::dumpLine(m.ExternalRam.data(), i);
        }
        s += kEol;
    }
    return s;
}

QString listingText(const EmulatorCore& m, int top, bool markCurrent)
{
    QString s;
    for (int i = top; i < top + kBoxLines; ++i) {
        // The '>' replaces the first character only on lines of at least 2 characters. Other
        // lines, the empty lines past the end included, are shown unmarked.
        if (markCurrent && i == m.CurrentLine) {
            QString line = m.listingLine(i);
            if (line.size() >= 2)
                line[0] = u'>';
            s += line;
        } else {
            s += m.listingLine(i);
        }
        s += kEol;
    }
    return s;
}

} // namespace sim::views
