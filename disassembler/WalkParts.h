#pragma once
// Pieces that both disassemblers' passes are built from: the failure that
// ends a run, the index of labels by address, the work list, the blocks
// of output text and their join, and the data lines.

#include "disassembler/DisasmState.h"

#include <QByteArray>
#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

private:
    std::vector<std::int32_t> byAddress_;
    std::unordered_map<std::int32_t, std::int32_t> outside_;
};

// Pending label numbers, last in first out; a 257th entry fails.
class WorkList {
public:
    static constexpr int Capacity = 256;
    void push(std::int32_t label)
    {
        if (count_ == Capacity)
            fail();
        items_[count_++] = label;
    }
    bool empty() const { return count_ == 0; }
    std::int32_t pop() { return items_[--count_]; }

private:
    std::array<std::int32_t, Capacity> items_{};
    int count_ = 0;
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
        work.push(k);
    }
}

// A label pass's target registration: an address without a label gets the
// next number and is queued. Fails past label 32,767.
void registerTarget(DisasmState& st, LabelIndex& index, WorkList& work, std::int32_t target);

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
    // Then "END" CR and the final CR LF: the whole output file.
    std::string file(int orgDigits);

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

    std::string buffer_;
    std::size_t stretchStart_ = 0; // of the current block's open stretch
    std::vector<Block> blocks_;
    int current_ = 0;
};

// Takes label numbers off the work list until one's address is not yet
// `seen`, and sets a to it; false when the list runs empty. An address
// outside 0000H-FFFFH fails.
template <class Seen>
bool nextFlow(const DisasmState& st, WorkList& work, Seen seen, std::int32_t& a)
{
    while (!work.empty()) {
        const std::int32_t t = st.DisasmLabels[work.pop()];
        if (t < 0 || t >= kImageSize)
            fail();
        if (!seen(t)) {
            a = t;
            return true;
        }
    }
    return false;
}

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
