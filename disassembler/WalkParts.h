#pragma once
// Pieces that both disassemblers' passes are built from: the failure that
// ends a run, the index of labels by address, the work list, the flows
// walked on trial, the blocks of output text and their join, the label
// definitions and the data lines.

#include "disassembler/DisasmState.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dasm::walk {

// Ends a pass or a run; the caller turns it into its failure message.
struct Failure {};

[[noreturn]] inline void fail() { throw Failure{}; }

void appendDecimal(std::string& out, std::int32_t n);
// "L" + k.
void appendLabel(std::string& out, std::int32_t k);
// "ORG " + the address in at least `digits` upper-case hex digits + "H" CR.
void appendOrg(std::string& out, std::int32_t address, int digits);

// Label numbers by address, the lowest number of an address kept.
class LabelIndex {
public:
    LabelIndex();
    // Index of labels 0..DisasmLabelCount of st.
    explicit LabelIndex(const DisasmState& st);
    // The label of the address, or -1.
    // "Lk: " when the address has label k.
    void appendPrefix(std::string& out, std::int32_t address) const
    {
        const std::int32_t k = find(address);
        if (k >= 0) {
            appendLabel(out, k);
            out += ": ";
        }
    }
    std::int32_t find(std::int32_t address) const
    {
        if (address >= 0 && address < kImageSize)
            return byAddress_[address];
        const auto it = outside_.find(address);
        return it == outside_.end() ? -1 : it->second;
    }
    void add(std::int32_t address, std::int32_t label);
    // Forgets labels above `count` of st (their entries stay as they are).
    void dropAbove(const DisasmState& st, std::int32_t count);

private:
    std::vector<std::int32_t> byAddress_;
    std::unordered_map<std::int32_t, std::int32_t> outside_;
};

// Pending label numbers, last in first out; a 257th entry fails. The
// vectors go on first and stay at the bottom: an entry pushed later, even
// after some vectors were taken off, lies above the ones still waiting.
class WorkList {
public:
    static constexpr int Capacity = 256;
    // A vector, before any other entry.
    void pushVector(std::int32_t label)
    {
        push(label);
        vectors_ = count_;
    }
    void push(std::int32_t label)
    {
        if (count_ == Capacity)
            fail();
        items_[count_++] = label;
    }
    bool empty() const { return count_ == 0; }
    // Whether the top entry is a vector that has waited there from the start.
    bool vectorOnTop() const { return count_ > 0 && count_ <= vectors_; }
    std::int32_t pop()
    {
        const std::int32_t label = items_[std::size_t(--count_)];
        vectors_ = std::min(vectors_, count_);
        return label;
    }
    int depth() const { return count_; }
    // Drops the entries above the depth.
    void truncate(int depth)
    {
        count_ = depth;
        vectors_ = std::min(vectors_, count_);
    }

private:
    std::array<std::int32_t, Capacity> items_{};
    int count_ = 0;
    int vectors_ = 0; // the bottom entries that are vectors
};

// A label pass's start: label 0 is 0000H without an entry, the vectors
// become labels 1.. in order and wait on the work list, the last on top.
template <std::size_t N>
void startLabels(DisasmState& st, LabelIndex& index, WorkList& work,
                 const std::int32_t (&vectors)[N])
{
    index.add(0, 0);
    st.DisasmLabelCount = 0;
    for (std::int32_t v : vectors) {
        const std::int32_t k = ++st.DisasmLabelCount;
        st.DisasmLabels[k] = v;
        index.add(v, k);
        work.pushVector(k);
    }
}

// A label pass's target registration: an address without a label gets the
// next number and is queued. Fails past label 32,767.
void registerTarget(DisasmState& st, LabelIndex& index, WorkList& work, std::int32_t target);

// Flows begun on a guess, an interrupt vector or (MCS-48) the bytes after
// RET or RETR, are walked on trial: such a flow may be text or a table, and
// what would end the whole run there (an invalid opcode, a target outside
// 0000H-FFFFH or one the label pass did not number, an operand byte past
// FFFFH) abandons the trial instead. A trial holds its flow and every flow
// queued after it began; it ends well once the work list is back at the
// depth it began at. Trials nest: a fault abandons the innermost one.
class Trials {
public:
    struct Trial {
        int depth = 0;             // of the work list when it began
        std::size_t marks = 0;     // journal length when it began
        std::int32_t labels = 0;   // label count when it began
        std::int32_t carried = 0;  // DPTR or the memory bank when it began
        int id = 0;                // its place in Choices
    };

    bool open() const { return !open_.empty(); }
    void begin(Trial t)
    {
        t.marks = journal_.size();
        open_.push_back(t);
    }
    // Sets bits of a reached map, keeping the old value while a trial is
    // open so that it can be put back.
    void mark(std::vector<std::uint8_t>& map, std::int32_t a, std::uint8_t bits)
    {
        const std::uint8_t old = map[std::size_t(a)];
        if ((old | bits) == old)
            return;
        if (open())
            journal_.push_back({a, old});
        map[std::size_t(a)] = std::uint8_t(old | bits);
    }
    // Before an entry is taken off a list of `depth` entries: every trial
    // begun at that depth or deeper has had all its flows walked.
    void settle(int depth)
    {
        while (open() && open_.back().depth >= depth)
            open_.pop_back();
        if (!open())
            journal_.clear();
    }
    // The innermost trial, abandoned: its marks are undone and the entries
    // it queued dropped; the caller puts back what else it changed.
    Trial abandon(std::vector<std::uint8_t>& map, WorkList& work)
    {
        const Trial t = open_.back();
        open_.pop_back();
        while (journal_.size() > t.marks) {
            map[std::size_t(journal_.back().first)] = journal_.back().second;
            journal_.pop_back();
        }
        work.truncate(t.depth);
        return t;
    }

private:
    std::vector<Trial> open_;
    std::vector<std::pair<std::int32_t, std::uint8_t>> journal_;
};

// The trials a text pass abandoned, by the order in which they began. The
// text pass walks twice: the first walk tries every trial and notes the
// abandoned ones, the second skips them and writes the text; without the
// abandoned trials both walks take the same steps, so they count alike.
class Choices {
public:
    void rewind() { next_ = 0; }
    int next() { return next_++; }
    // Trials begun after it were inside it and are counted anew.
    void abandon(int id)
    {
        abandoned_.resize(std::size_t(id) + 1);
        abandoned_[std::size_t(id)] = true;
        next_ = id + 1;
    }
    bool abandoned(int id) const
    {
        return std::size_t(id) < abandoned_.size() && abandoned_[std::size_t(id)];
    }

private:
    std::vector<bool> abandoned_;
    int next_ = 0;
};

// Output text gathered per block, each block a run of lines in address
// order. Block 0 starts at 0000H; a flow that starts where a block ends
// continues that block, any other flow opens a new one (a 257th fails).
class Blocks {
public:
    static constexpr int Capacity = 256;

    // sizeHint: about how much text the run makes.
    Blocks(std::string_view firstLine, std::size_t sizeHint);

    // Where the current block's lines go.
    std::string& text() { return buffer_; }
    // The current block holds an instruction or data line.
    void noteLine() { blocks_[current_].hasLine = true; }
    void setEnd(std::int32_t end) { blocks_[current_].end = end; }

    // The lowest block that ends at the address becomes current; when none
    // does, a new block starting there does.
    void continueOrOpen(std::int32_t address);
    // The lowest block that ends at the address becomes current; when none
    // does, the current block stays.
    void continueIfEnds(std::int32_t address);

    // From the highest block down, every block is appended to each lower
    // block that ends where it starts, so block 0 holds its chain in address
    // order. A block that joined no other block would be lost; when it holds
    // a line it follows block 0's text, in ascending start address, each
    // behind an ORG line of its start with at least orgDigits hex digits.
    // The first line, then `definitions`, then block 0's text and the kept
    // blocks, "END" CR and the final CR LF: the whole output file.
    std::string file(int orgDigits, std::string_view definitions = {});

private:
    // All blocks write into one buffer; a block's text is the list of its
    // stretches there, so nothing is copied until the file is put together.
    struct Block {
        std::vector<std::pair<std::size_t, std::size_t>> stretches;
        std::int32_t start = 0;
        std::int32_t end = 0;
        bool hasLine = false;
    };
    int endingAt(std::int32_t address) const;
    void makeCurrent(int b);

    std::string firstLine_;
    std::string buffer_;
    std::size_t stretchStart_ = 0; // of the current block's open stretch
    std::vector<Block> blocks_;
    int current_ = 0;
};

// Takes label numbers off the work list until one's address is not yet
// `seen`, and sets a to it; false when the list runs empty. Before each
// entry is taken, the trials that it lies below end well. An address
// outside 0000H-FFFFH fails. For a vector entry, vector(k) tells whether
// to walk it (and begins its trial); when it does not, the next entry is
// taken. A label that a flow queued is walked as part of that flow, in its
// trial if it has one, wherever on the list it lay.
template <class Seen, class Vector>
bool nextFlow(const DisasmState& st, WorkList& work, Trials& trials, Seen seen, Vector vector,
              std::int32_t& a)
{
    for (;;) {
        trials.settle(work.depth());
        if (work.empty())
            return false;
        const bool isVector = work.vectorOnTop();
        const std::int32_t k = work.pop();
        const std::int32_t t = st.DisasmLabels[std::size_t(k)];
        if (t < 0 || t >= kImageSize)
            fail();
        if (seen(t) || (isVector && !vector(k)))
            continue;
        a = t;
        return true;
    }
}

// The labels that a text pass names in operands and the ones its lines
// define; the others get an EQU line so that the text assembles.
class LabelUse {
public:
    explicit LabelUse(const DisasmState& st);
    void used(std::int32_t k) { state_[std::size_t(k)] |= kUsed; }
    void defined(std::int32_t k) { state_[std::size_t(k)] |= kDefined; }
    // A number for a target that the label pass did not number (a branch
    // it did not decode, or read with the other memory bank): the next one
    // after its labels, and used. Its flow is not followed. An address
    // outside 0000H-FFFFH, or number 32,768, fails.
    std::int32_t extra(std::int32_t address);
    // "Lk: EQU xxxxH" CR for every label used and not defined, by number.
    std::string definitions() const;

private:
    static constexpr std::uint8_t kUsed = 1, kDefined = 2;
    const DisasmState& st_;
    std::vector<std::uint8_t> state_;
    std::vector<std::int32_t> extras_; // addresses of the numbers after the pass's
    std::unordered_map<std::int32_t, std::int32_t> extraOf_;
};

// "DB 12H, 34H" lines of up to eight bytes, each ended by CR, for the
// bytes of the image from..to-1.
void appendDataLines(std::string& out, const std::vector<std::uint8_t>& image, std::int32_t from,
                     std::int32_t to);

// Lists every run of bytes below the image length that is not `code`:
// each run goes to the block that ends where it starts (else the current
// one), behind `separator`, and that block then ends after it.
template <class Code>
void listData(Blocks& blocks, const DisasmState& st, Code code, std::string_view separator)
{
    std::int32_t a = 0;
    for (;;) {
        while (a != st.ImageLength && code(a))
            ++a;
        if (a == st.ImageLength)
            return;
        blocks.continueIfEnds(a);
        std::string& out = blocks.text();
        out += separator;
        const std::int32_t from = a;
        while (a < st.ImageLength && !code(a))
            ++a;
        appendDataLines(out, st.CodeImage, from, a);
        blocks.noteLine();
        blocks.setEnd(a);
    }
}

// Runs a pass, turning its failure into false.
template <class Pass>
bool succeeds(Pass pass)
{
    try {
        pass();
        return true;
    } catch (const Failure&) {
        return false;
    }
}

using TextPass = std::string (*)(DisasmState&);
// The output of a text pass, or nothing when it failed.
std::optional<QByteArray> outputOf(TextPass pass, DisasmState& st);
// Load, text pass, one atomic write; false on any failure.
bool disassembleFile(TextPass pass, DisasmState& st, const QString& input, const QString& output);

// The file is written once: replaced atomically, or left as it was.
bool writeOutput(const QString& path, const std::string& text);

} // namespace dasm::walk
