/*
 * Precomputes, for each of the 256 MCS-51 opcodes, a Form51 and a list of Pieces that spell its
 * text, so printing an instruction only replays the pieces against the image bytes that follow it.
 * makeEntry derives both from isa::OpcodeTable51, and kTable holds all 256, built during static
 * initialization. form51 and appendText51 read that table. target51 combines a Form51 with the
 * image bytes to compute a branch target.
 */
#include "disassembler/Decode51.h"

#include "disassembler/OperandNames51.h"
#include "disassembler/WalkParts.h"
#include "isa/OpcodeTable51.h"

#include <array>

namespace dasm {

namespace {

using isa::Mnemonic51;
using isa::Operand51;

// One piece of an instruction's text: fixed text, or a field read from the
// byte at offset `at`.
struct Piece {
    // A Text piece prints its string; every other kind prints the byte or bytes at offset at from
    // the opcode.
    enum Kind : std::uint8_t { Text, Imm, Imm16, Direct, Bit, NotBit, Label } kind;
    std::uint8_t at = 0;
    std::string text;
};

struct Entry {
    Form51 form;
    std::vector<Piece> pieces;
};

void addText(std::vector<Piece>& pieces, std::string_view s)
{
    // Consecutive fixed texts merge into one piece, so only fields split the list.
    if (!pieces.empty() && pieces.back().kind == Piece::Text)
        pieces.back().text += s;
    else
        pieces.push_back(Piece{Piece::Text, 0, std::string(s)});
}

void addField(std::vector<Piece>& pieces, Piece::Kind kind, int at)
{
    pieces.push_back(Piece{kind, std::uint8_t(at), {}});
}

bool endsFlow(Mnemonic51 m)
{
    return m == Mnemonic51::SJMP || m == Mnemonic51::AJMP || m == Mnemonic51::LJMP
        || m == Mnemonic51::RET || m == Mnemonic51::RETI || m == Mnemonic51::JMP;
}

Entry makeEntry(int code)
{
    Entry e;
    const isa::Op51& op = isa::opcode51(std::uint8_t(code));
    // The bytes after A5H are not read as its operands: its length stays 1, and it neither
    // branches nor ends a flow.
    if (!op.defined()) { // A5H
        addText(e.pieces, "NOP");
        return e;
    }
    e.form.length = op.length;
    e.form.endsFlow = endsFlow(op.mnemonic);
    addText(e.pieces, isa::mnemonic51Text(op.mnemonic));
    // INC A keeps the two blanks it has always been written with.
    addText(e.pieces, code == 0x04 ? "  " : op.count ? " " : "");
    for (int k = 0; k < op.count; ++k) {
        const Operand51 f = op.operand[k];
        if (k > 0) {
            // The label of a bit or compare branch stands after ", ";
            // DJNZ Rn,label keeps the plain comma.
            const bool spaced = f == Operand51::Rel && op.operand[k - 1] != Operand51::Rn;
            addText(e.pieces, spaced ? ", " : ",");
        }
        const int at = op.at[k];
        switch (f) {
        case Operand51::Imm8:
            addText(e.pieces, "#");
            addField(e.pieces, Piece::Imm, at);
            addText(e.pieces, "H");
            break;
        case Operand51::Imm16:
            // The bytes at at and at + 1 are printed in that order, high byte first, between "#"
            // and "H".
            addText(e.pieces, "#");
            addField(e.pieces, Piece::Imm16, at);
            addText(e.pieces, "H");
            break;
        case Operand51::Direct: addField(e.pieces, Piece::Direct, at); break;
        case Operand51::Bit: addField(e.pieces, Piece::Bit, at); break;
        case Operand51::NotBit: addField(e.pieces, Piece::NotBit, at); break;
        case Operand51::Rel:
            // targetAt records the byte the relative offset sits in, which is not byte 2 when
            // another operand byte comes before it.
            e.form.target = Target51::Rel;
            e.form.targetAt = std::uint8_t(at);
            addField(e.pieces, Piece::Label, at);
            break;
        case Operand51::Addr11:
            e.form.target = Target51::Page;
            e.form.targetAt = std::uint8_t(at);
            addField(e.pieces, Piece::Label, at);
            break;
        case Operand51::Addr16:
            e.form.target = Target51::Long;
            e.form.targetAt = std::uint8_t(at);
            addField(e.pieces, Piece::Label, at);
            break;
        // Operands fixed by the opcode, such as a register, are plain text.
        default: addText(e.pieces, isa::impliedOperandText(op, k)); break;
        }
    }
    return e;
}

const std::array<Entry, 256> kTable = [] {
    std::array<Entry, 256> r;
    for (int code = 0; code < 256; ++code)
        r[code] = makeEntry(code);
    return r;
}();

const std::array<Entry, 256>& table()
{
    return kTable;
}

} // namespace

const Form51& form51(std::uint8_t opcode)
{
    return table()[opcode].form;
}

std::int32_t target51(const std::vector<std::uint8_t>& image, std::int32_t a)
{
    const std::uint8_t opcode = image[a];
    const Form51& f = form51(opcode);
    const std::int32_t next = a + f.length;
    switch (f.target) {
    // Example: a two-byte SJMP at 0100H with offset byte FEH gives next 0102H plus -2, which is
    // 0100H, the instruction itself.
    case Target51::Rel: return next + static_cast<std::int8_t>(image[a + f.targetAt]);
    // The 2 KB block comes from next, not from a: for an opcode with bits 7-5 = 001 at 07FEH and
    // byte 2 = 34H, next is 0800H, and the target is 0800H + 100H + 34H = 0934H.
    case Target51::Page: return (next & ~0x7FF) + (opcode >> 5) * 0x100 + image[a + 1];
    // A Long target always reads bytes 2 and 3, whatever targetAt holds.
    case Target51::Long: return image[a + 1] * 0x100 + image[a + 2];
    case Target51::None: break;
    }
    // -1 means there is no target; the label pass counts a negative target as outside the image.
    return -1;
}

void appendText51(std::string& out, const std::vector<std::uint8_t>& image, std::int32_t a,
                  std::int32_t label)
{
    for (const Piece& p : table()[image[a]].pieces) {
        switch (p.kind) {
        case Piece::Text: out += p.text; break;
        case Piece::Imm: appendHex(out, image[a + p.at]); break;
        case Piece::Imm16:
            appendHex(out, image[a + p.at]);
            appendHex(out, image[a + p.at + 1]);
            break;
        case Piece::Direct: out += jcq51(image[a + p.at]); break;
        case Piece::Bit: out += bit51(image[a + p.at]); break;
        case Piece::NotBit:
            out += '/';
            out += bit51(image[a + p.at]);
            break;
        case Piece::Label:
            // Without a label, a branch's operand is left out, and the text ends after its
            // separator.
            if (label >= 0)
                walk::appendLabel(out, label);
            break;
        }
    }
}

} // namespace dasm
