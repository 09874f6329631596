#include "disassembler/Disassembler51.h"

#include "disassembler/Decode51.h"
#include "disassembler/OperandNames51.h"
#include "disassembler/WalkParts.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace dasm {

namespace {

using namespace walk;

constexpr std::int32_t kVectors51[] = {0x0003, 0x000B, 0x0013, 0x001B, 0x0023, 0x002B};
constexpr std::uint8_t kMovDptr = 0x90, kIncDptr = 0xA3, kJmpDptr = 0x73;
// JMP @A+DPTR: the table is guessed at DPTR .. DPTR + 30.
constexpr int kJumpTableGuesses = 31;
constexpr std::string_view kSeparator = ";============================\r\n";

constexpr int kVectorCount = int(std::size(kVectors51));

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
    Trials trials;
    // A vector that code outside any trial branches to is code, not a guess.
    std::array<bool, kVectorCount + 1> branchedTo{};
    const auto vector = [&](std::int32_t k) {
        if (!branchedTo[std::size_t(k)])
            trials.begin({work.depth(), 0, st.DisasmLabelCount, dptr, 0});
        return true;
    };

    std::int32_t a = 0;
    for (;;) {
        while (a < st.ImageLength && !visited[std::size_t(a)]) {
            const std::uint8_t opcode = image[std::size_t(a)];
            const Form51& f = form51(opcode);
            const bool reads = f.target != Target51::None || opcode == kMovDptr;
            const bool pastTop = reads && a + f.length - 1 >= kImageSize;
            std::int32_t target = 0;
            bool outside = pastTop;
            if (!pastTop && f.target != Target51::None) {
                target = target51(image, a);
                outside = target < 0 || target >= kImageSize;
            } else if (opcode == kJmpDptr) {
                outside = dptr + kJumpTableGuesses - 1 >= kImageSize;
            }
            if (outside && trials.open()) {
                const Trials::Trial t = trials.abandon(visited, work);
                index.dropAbove(st, t.labels);
                st.DisasmLabelCount = std::int16_t(t.labels);
                dptr = t.carried;
                break;
            }
            if (pastTop)
                fail();
            trials.mark(visited, a, 1);
            if (f.target != Target51::None) {
                trials.mark(visited, a + (f.target == Target51::Rel ? f.targetAt : 1), 1);
                const std::int32_t k = index.find(target);
                if (!trials.open() && k >= 1 && k <= kVectorCount)
                    branchedTo[std::size_t(k)] = true;
                registerTarget(st, index, work, target);
            } else if (opcode == kMovDptr) {
                dptr = image[std::size_t(a) + 1] * 0x100 + image[std::size_t(a) + 2];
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
        if (!nextFlow(st, work, trials,
                      [&](std::int32_t t) { return visited[std::size_t(t)] != 0; }, vector, a))
            return;
    }
}

// Marks of the text pass: every byte of a decoded instruction is code; a
// flow's end also marks the byte before it, which only matters when the
// flow was taken at the image's end, so that byte stays listed as data.
constexpr std::uint8_t kCode = 1, kFlowEnd = 2;

// One walk of the text pass over `reached` (all clear). Trying, it walks
// the vectors' flows on trial and notes in `choices` the ones abandoned;
// writing, it skips those and writes the lines into `blocks`.
template <bool Writing>
void walk(const DisasmState& st, const LabelIndex& labels, Choices& choices,
          std::vector<std::uint8_t>& reached, Blocks* blocks, LabelUse* use)
{
    const auto& image = st.CodeImage;
    const std::int32_t length = st.ImageLength;
    WorkList work;
    for (std::int32_t k = 1; k <= kVectorCount; ++k)
        work.pushVector(k);
    Trials trials;
    const auto vector = [&](std::int32_t) {
        const int id = choices.next();
        if constexpr (Writing)
            return !choices.abandoned(id);
        trials.begin({work.depth(), 0, 0, 0, id});
        return true;
    };

    std::int32_t a = 0;
    for (;;) {
        bool abandoned = false;
        while (a < length && !reached[std::size_t(a)]) {
            const Form51& f = form51(image[std::size_t(a)]);
            const bool pastTop = a + f.length - 1 >= kImageSize;
            const bool branch = f.target != Target51::None && !pastTop;
            const std::int32_t target = branch ? target51(image, a) : 0;
            const std::int32_t label = branch ? labels.find(target) : -1;
            if (trials.open() && (pastTop || (branch && label < 0))) {
                choices.abandon(trials.abandon(reached, work).id);
                abandoned = true;
                break;
            }
            if (pastTop)
                fail();
            for (int i = 0; i < f.length; ++i)
                trials.mark(reached, a + i, kCode);
            if constexpr (Writing) {
                std::string& out = blocks->text();
                const std::int32_t own = labels.find(a);
                if (own >= 0) {
                    use->defined(own);
                    appendLabel(out, own);
                    out += ": ";
                }
                if (label >= 0)
                    use->used(label);
                appendText51(out, image, a, label >= 0 || !branch ? label : use->extra(target));
                out += '\r';
                blocks->noteLine();
            }
            if (label >= 0)
                work.push(label);
            a += f.length;
            if (f.endsFlow)
                break;
        }
        if (!abandoned) {
            if (a == 0) // an empty image: no byte before its first flow's end
                fail();
            trials.mark(reached, a - 1, kFlowEnd);
            if constexpr (Writing)
                blocks->setEnd(a);
        }

        if (!nextFlow(st, work, trials,
                      [&](std::int32_t t) { return reached[std::size_t(t)] != 0; }, vector, a))
            return;
        if constexpr (Writing) {
            blocks->continueOrOpen(a);
            blocks->text() += kSeparator;
        }
    }
}

std::string text(DisasmState& st)
{
    collect(st);
    const LabelIndex labels(st);
    std::vector<std::uint8_t> reached(kImageSize, 0);
    Choices choices;
    walk<false>(st, labels, choices, reached, nullptr, nullptr);

    std::fill(reached.begin(), reached.end(), std::uint8_t(0));
    choices.rewind();
    Blocks blocks("ORG 0000H\r", std::size_t(st.ImageLength) * 12);
    LabelUse use(st);
    walk<true>(st, labels, choices, reached, &blocks, &use);
    listData(blocks, st, [&](std::int32_t b) { return (reached[std::size_t(b)] & kCode) != 0; },
             kSeparator);
    return blocks.file(4, use.definitions());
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
