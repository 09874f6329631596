/*
 * Runs the MCS-48 disassembly as a label pass followed by a text pass, both walking flows with the
 * shared walk helpers (WorkList, Trials, LabelIndex, nextFlow). collect numbers the branch targets
 * in st and rolls back the labels of any trial it abandons. text then calls walk twice over one
 * decoded map: first trying, to learn which trials fail, then writing lines for the kept flows
 * into Blocks, before the remaining bytes are listed as data. The memory bank set by SEL MB0 and
 * SEL MB1 is carried from one flow to the next in walking order and restored when a trial is
 * abandoned.
 */
#include "disassembler/Disassembler48.h"

#include "disassembler/Decode48.h"
#include "disassembler/OperandNames51.h"
#include "disassembler/WalkParts.h"

#include <algorithm>
#include <array>
#include <iterator>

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

// There are two vectors; branchedTo has one more slot because vector labels count from 1, which
// leaves slot 0 unused.
constexpr int kVectorCount = int(std::size(kVectors48));

// RET and RETR do not end a flow here; the bytes after them are walked on trial instead.
bool returns(std::uint8_t opcode)
{
    return opcode == 0x83 || opcode == 0x93; // RET, RETR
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
    Trials trials;
    // A vector that code outside any trial branches to is code, not a guess.
    std::array<bool, kVectorCount + 1> branchedTo{};
    const auto trial = [&] {
        // A trial records the work-list depth, the label count and the bank, which the abandon
        // hands back so that the label count and the bank can be restored.
        trials.begin({work.depth(), 0, st.DisasmLabelCount, upperBank, 0});
    };
    const auto vector = [&](std::int32_t k) {
        // A vector's flow is always walked, on trial unless code outside any trial has branched to
        // it.
        if (!branchedTo[std::size_t(k)])
            trial();
        return true;
    };

    std::int32_t a = 0;
    for (;;) {
        while (a < st.ImageLength && !visited[std::size_t(a)]) {
            const std::uint8_t opcode = image[std::size_t(a)];
            const Decoding48& d = decoding48(opcode);
            // A branch at FFFFH would read its operand at 10000H, beyond the image.
            const bool pastTop = branches(d) && a + 1 >= kImageSize;
            std::int32_t target = 0;
            if (d.valid && branches(d) && !pastTop)
                target = target48(opcode, a, image[std::size_t(a) + 1], upperBank);
            // An in-page branch at FFFEH, for instance, targets the page of 10000H. Inside a
            // trial, such a target, an invalid opcode or a branch past the top undoes the trial's
            // marks, drops the labels numbered after the trial began and restores its bank.
            if (trials.open() && (!d.valid || pastTop || target >= kImageSize)) {
                const Trials::Trial t = trials.abandon(visited, work);
                index.dropAbove(st, t.labels);
                st.DisasmLabelCount = std::int16_t(t.labels);
                upperBank = t.carried != 0;
                break;
            }
            trials.mark(visited, a, 1);
            if (!d.valid) // the text pass reports it when it gets there
                return;
            if (branches(d)) {
                // Outside a trial, a branch past the top fails the whole pass.
                if (pastTop)
                    fail();
                trials.mark(visited, a + 1, 1);
                const std::int32_t k = index.find(target);
                // Only a branch taken outside every trial confirms a vector as code.
                if (!trials.open() && k >= 1 && k <= kVectorCount)
                    branchedTo[std::size_t(k)] = true;
                registerTarget(st, index, work, target);
            }
            // The bank changes only after this instruction, so it affects later JMP and CALL
            // targets, including those of flows walked afterwards.
            upperBank = applyBank(d, upperBank);
            a += d.length;
            if (d.endsFlow)
                break;
            if (returns(opcode))
                trial();
        }
        // nextFlow sets a to the start of the next flow and returns false when none remains; for a
        // vector's flow it asks vector first.
        if (!nextFlow(st, work, trials,
                      [&](std::int32_t t) { return visited[std::size_t(t)] != 0; }, vector, a))
            return;
    }
}

// One walk of the text pass over `decoded` (all clear). Trying, it walks
// the vectors' flows and the bytes after each return on trial and notes in
// `choices` the ones abandoned; writing, it skips those (a flow ends after
// its return) and writes the lines into `blocks`.
template <bool Writing>
void walk(const DisasmState& st, const LabelIndex& labels, Choices& choices,
          std::vector<std::uint8_t>& decoded, Blocks* blocks, LabelUse* use)
{
    const auto& image = st.CodeImage;
    const std::int32_t length = st.ImageLength;
    WorkList work;
    // Only the vectors are queued; the flow from 000H starts with a = 0.
    for (std::int32_t k = 1; k <= kVectorCount; ++k)
        work.pushVector(k);
    bool upperBank = false;
    Trials trials;
    // Whether to go on where a trial begins.
    const auto trial = [&] {
        // Trials are numbered in the order they are met; the writing walk calls next at the same
        // points as the trying walk, so an id names the same trial in both.
        const int id = choices.next();
        // Writing opens no trial: a trial that was abandoned while trying is skipped, and a kept
        // one is walked as ordinary code.
        if constexpr (Writing)
            return !choices.abandoned(id);
        trials.begin({work.depth(), 0, 0, upperBank, id});
        return true;
    };

    std::int32_t a = 0;
    for (;;) {
        while (a < length && !decoded[std::size_t(a)]) {
            const std::uint8_t opcode = image[std::size_t(a)];
            const Decoding48& d = decoding48(opcode);
            // a < length <= FFFFH, so an operand byte is in the image.
            const std::uint8_t operand = image[std::size_t(a) + 1];
            const bool branch = d.valid && branches(d);
            // Computed for every opcode, but used only when branch holds.
            const std::int32_t target = target48(opcode, a, operand, upperBank);
            const std::int32_t label = branch ? labels.find(target) : -1;
            // Besides an invalid opcode, a branch to a target that the label pass did not number
            // abandons the trial.
            if (trials.open() && (!d.valid || (branch && label < 0))) {
                const Trials::Trial t = trials.abandon(decoded, work);
                choices.abandon(t.id);
                upperBank = t.carried != 0;
                break;
            }
            trials.mark(decoded, a, 1);
            // Outside a trial an invalid opcode fails the text pass, unlike the label pass.
            if (!d.valid)
                fail();
            // A two-byte instruction also marks its operand byte, so that byte is not listed as
            // data.
            if (d.length == 2)
                trials.mark(decoded, a + 1, 1);
            if constexpr (Writing) {
                std::string& out = blocks->text();
                const std::int32_t own = labels.find(a);
                if (own >= 0) {
                    use->defined(own);
                    appendLabel(out, own);
                    out += ": ";
                }
                out += d.text;
                if (d.form == Operand48Form::Immediate) {
                    appendHex(out, operand);
                    out += 'H';
                } else if (label >= 0) {
                    use->used(label);
                    appendLabel(out, label);
                } else if (branch) {
                    appendLabel(out, use->extra(target));
                }
                out += '\r';
                blocks->noteLine();
            }
            // Pushing the label queues the target's flow for this walk.
            if (label >= 0)
                work.push(label);
            upperBank = applyBank(d, upperBank);
            a += d.length;
            // After a return, the trying walk goes on with the following bytes on trial, while the
            // writing walk stops there if that trial was abandoned.
            if (d.endsFlow || (returns(opcode) && !trial()))
                break;
        }
        if constexpr (Writing)
            blocks->setEnd(a);

        if (!nextFlow(st, work, trials,
                      [&](std::int32_t t) { return decoded[std::size_t(t)] != 0; },
                      [&](std::int32_t) { return trial(); }, a))
            return;
        if constexpr (Writing)
            blocks->continueOrOpen(a);
    }
}

std::string text(DisasmState& st)
{
    // collect numbers the labels in st first, so LabelIndex can look them up for both walks.
    collect(st);
    const LabelIndex labels(st);
    std::vector<std::uint8_t> decoded(kImageSize, 0);
    Choices choices;
    walk<false>(st, labels, choices, decoded, nullptr, nullptr);

    // The writing walk starts from a clear map and rewound choices, so it meets the trials in the
    // same order.
    std::fill(decoded.begin(), decoded.end(), std::uint8_t(0));
    choices.rewind();
    Blocks blocks("ORG 000H\r", std::size_t(st.ImageLength) * 12);
    LabelUse use(st);
    walk<true>(st, labels, choices, decoded, &blocks, &use);
    // Every byte that no walk decoded is listed as data.
    listData(blocks, st, [&](std::int32_t b) { return decoded[std::size_t(b)] != 0; }, {});
    return blocks.file(3, use.definitions());
}

} // namespace

bool CollectLabels48(DisasmState& st)
{
    // False when collect calls fail.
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
