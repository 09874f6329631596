#include "disassembler/Disassembler48.h"

#include "disassembler/Decode48.h"
#include "disassembler/OperandNames51.h"
#include "disassembler/WalkParts.h"

namespace dasm {

namespace {

using namespace walk;

constexpr std::int32_t kVectors48[] = {0x003, 0x007};

bool branches(const Decoding48& d)
{
    return d.form == Operand48Form::InPage || d.form == Operand48Form::Long;
}

bool applyBank(const Decoding48& d, bool upper)
{
    switch (d.bank) {
    case BankEffect48::Clear: return false;
    case BankEffect48::Set: return true;
    case BankEffect48::None: break;
    }
    return upper;
}

void collect(DisasmState& st)
{
    const auto& image = st.CodeImage;
    LabelIndex index;
    WorkList work;
    startLabels(st, index, work, kVectors48);

    // Marks each opcode and the operand byte of a branch; data bytes stay
    // clear, so a later flow may start on one.
    std::vector<std::uint8_t> visited(kImageSize, 0);
    bool upperBank = false; // carried from flow to flow
    std::int32_t a = 0;
    for (;;) {
        while (a < st.ImageLength && !visited[a]) {
            visited[a] = 1;
            const std::uint8_t opcode = image[a];
            const Decoding48& d = decoding48(opcode);
            if (!d.valid) // the text pass reports it when it gets there
                return;
            if (branches(d)) {
                if (a + 1 >= kImageSize)
                    fail();
                visited[a + 1] = 1;
                registerTarget(st, index, work, target48(opcode, a, image[a + 1], upperBank));
            }
            upperBank = applyBank(d, upperBank);
            a += d.length;
            if (d.endsFlow)
                break;
        }
        if (!nextFlow(st, work, [&](std::int32_t t) { return visited[t] != 0; }, a))
            return;
    }
}

std::string text(DisasmState& st)
{
    collect(st);
    const auto& image = st.CodeImage;
    const std::int32_t length = st.ImageLength;
    const LabelIndex labels(st);
    // Every decoded byte, opcode and operand.
    std::vector<std::uint8_t> decoded(kImageSize, 0);
    WorkList work;
    work.push(1);
    work.push(2);
    bool upperBank = false;
    Blocks blocks("ORG 000H\r", std::size_t(length) * 12);

    std::int32_t a = 0;
    for (;;) {
        while (a < length && !decoded[a]) {
            decoded[a] = 1;
            const std::uint8_t opcode = image[a];
            const Decoding48& d = decoding48(opcode);
            if (!d.valid)
                fail();
            std::string& out = blocks.text();
            labels.appendPrefix(out, a);
            out += d.text;
            if (d.length == 2) {
                // a < length <= FFFFH, so the operand byte is in the image.
                const std::uint8_t operand = image[a + 1];
                decoded[a + 1] = 1;
                if (d.form == Operand48Form::Immediate) {
                    appendHex(out, operand);
                    out += 'H';
                } else {
                    const std::int32_t label = labels.find(target48(opcode, a, operand, upperBank));
                    if (label >= 0) {
                        appendLabel(out, label);
                        work.push(label);
                    }
                }
            }
            upperBank = applyBank(d, upperBank);
            out += '\r';
            blocks.noteLine();
            a += d.length;
            if (d.endsFlow)
                break;
        }
        blocks.setEnd(a);

        if (!nextFlow(st, work, [&](std::int32_t t) { return decoded[t] != 0; }, a))
            break;
        blocks.continueOrOpen(a);
    }

    listData(blocks, st, [&](std::int32_t b) { return decoded[b] != 0; }, {});

    return blocks.file(3);
}

} // namespace

bool CollectLabels48(DisasmState& st)
{
    return succeeds([&] { collect(st); });
}

std::optional<QByteArray> disassemblyOutput48(DisasmState& st)
{
    return outputOf(text, st);
}

bool disassembleFile48(DisasmState& st, const QString& input, const QString& output)
{
    return disassembleFile(text, st, input, output);
}

} // namespace dasm
