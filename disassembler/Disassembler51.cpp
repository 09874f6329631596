#include "disassembler/Disassembler51.h"

#include "disassembler/Decode51.h"
#include "disassembler/OperandNames51.h"
#include "disassembler/WalkParts.h"

namespace dasm {

namespace {

using namespace walk;

constexpr std::int32_t kVectors51[] = {0x0003, 0x000B, 0x0013, 0x001B, 0x0023, 0x002B};
constexpr std::uint8_t kMovDptr = 0x90, kIncDptr = 0xA3, kJmpDptr = 0x73;
// JMP @A+DPTR: the table is guessed at DPTR .. DPTR + 30.
constexpr int kJumpTableGuesses = 31;
constexpr std::string_view kSeparator = ";============================\r\n";

void collect(DisasmState& st)
{
    const auto& image = st.CodeImage;
    LabelIndex index;
    WorkList work;
    startLabels(st, index, work, kVectors51);

    // The pass marks each opcode and the one operand byte a branch names,
    // so a later flow may still start on any other operand byte.
    std::vector<std::uint8_t> visited(kImageSize, 0);
    std::int32_t dptr = 0; // kept across flows, never wrapped
    std::int32_t a = 0;
    for (;;) {
        while (a < st.ImageLength && !visited[a]) {
            visited[a] = 1;
            const std::uint8_t opcode = image[a];
            const Form51& f = form51(opcode);
            const bool reads = f.target != Target51::None || opcode == kMovDptr;
            if (reads && a + f.length - 1 >= kImageSize)
                fail();
            if (f.target != Target51::None) {
                visited[a + (f.target == Target51::Rel ? f.targetAt : 1)] = 1;
                registerTarget(st, index, work, target51(image, a));
            } else if (opcode == kMovDptr) {
                dptr = image[a + 1] * 0x100 + image[a + 2];
            } else if (opcode == kIncDptr) {
                ++dptr;
            } else if (opcode == kJmpDptr) {
                for (int i = 0; i < kJumpTableGuesses; ++i)
                    registerTarget(st, index, work, dptr + i);
            }
            a += f.length;
            if (f.endsFlow)
                break;
        }
        if (!nextFlow(st, work, [&](std::int32_t t) { return visited[t] != 0; }, a))
            return;
    }
}

// Marks of the text pass: every byte of a decoded instruction is code; a
// flow's end also marks the byte before it, which only matters when the
// flow was taken at the image's end, so that byte stays listed as data.
constexpr std::uint8_t kCode = 1, kFlowEnd = 2;

std::string text(DisasmState& st)
{
    collect(st);
    const auto& image = st.CodeImage;
    const std::int32_t length = st.ImageLength;
    const LabelIndex labels(st);
    std::vector<std::uint8_t> reached(kImageSize, 0);
    WorkList work;
    for (std::int32_t k = 1; k <= 6; ++k)
        work.push(k);
    Blocks blocks("ORG 0000H\r", std::size_t(length) * 12);

    std::int32_t a = 0;
    for (;;) {
        while (a < length && !reached[a]) {
            const Form51& f = form51(image[a]);
            if (a + f.length - 1 >= kImageSize)
                fail();
            for (int i = 0; i < f.length; ++i)
                reached[a + i] |= kCode;
            std::string& out = blocks.text();
            labels.appendPrefix(out, a);
            std::int32_t label = -1;
            if (f.target != Target51::None) {
                label = labels.find(target51(image, a));
                if (label >= 0)
                    work.push(label);
            }
            appendText51(out, image, a, label);
            out += '\r';
            blocks.noteLine();
            a += f.length;
            if (f.endsFlow)
                break;
        }
        if (a == 0) // an empty image: no byte before its first flow's end
            fail();
        reached[a - 1] |= kFlowEnd;
        blocks.setEnd(a);

        if (!nextFlow(st, work, [&](std::int32_t t) { return reached[t] != 0; }, a))
            break;
        blocks.continueOrOpen(a);
        blocks.text() += kSeparator;
    }

    listData(blocks, st, [&](std::int32_t b) { return (reached[b] & kCode) != 0; }, kSeparator);

    return blocks.file(4);
}

} // namespace

bool CollectLabels51(DisasmState& st)
{
    return succeeds([&] { collect(st); });
}

std::optional<QByteArray> disassemblyOutput51(DisasmState& st)
{
    return outputOf(text, st);
}

bool disassembleFile51(DisasmState& st, const QString& input, const QString& output)
{
    return disassembleFile(text, st, input, output);
}

} // namespace dasm
