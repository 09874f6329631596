/*
 * Holds the shared building blocks of the label and text passes. Any failure is thrown as Failure
 * through fail() and caught by succeeds, so a failed pass gives no output and no file write. Label
 * numbers live in DisasmState; LabelIndex mirrors them by address, registerTarget numbers new
 * targets and queues them, and LabelUse later turns used-but-undefined labels into EQU lines. Text
 * is appended to Blocks' single buffer as stretches and copied only in file(), where blocks whose
 * start meets another block's end are chained together.
 */
#include "disassembler/WalkParts.h"

#include "common/TextFile.h"
#include "disassembler/OperandNames51.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>

namespace dasm::walk {

void appendDecimal(std::string& out, std::int32_t n)
{
    // Twelve characters hold any int32 in decimal (ten digits plus a sign), so to_chars cannot run
    // out of room.
    char buf[12];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

void appendLabel(std::string& out, std::int32_t k)
{
    out += 'L';
    appendDecimal(out, k);
}

void appendOrg(std::string& out, std::int32_t address, int digits)
{
    out += "ORG ";
    // Starts at the top nibble of 16 bits and skips leading zero nibbles, but never below `digits`
    // digits. With digits 2 and address 0012H, shifts 12 and 8 are skipped and "12" is printed;
    // with digits 4 all four nibbles always print.
    int shift = 12;
    while (shift >= 4 * digits && (address >> shift) == 0)
        shift -= 4;
    for (; shift >= 0; shift -= 4)
        out += "0123456789ABCDEF"[(address >> shift) & 15];
    out += "H\r";
}

// One slot per image address, where -1 means no label.
LabelIndex::LabelIndex() : byAddress_(kImageSize, -1) {}

LabelIndex::LabelIndex(const DisasmState& st) : LabelIndex()
{
    // The bound is inclusive, because label numbers run from 0 to DisasmLabelCount.
    for (std::int32_t k = 0; k <= st.DisasmLabelCount; ++k)
        add(st.DisasmLabels[k], k);
}

void LabelIndex::add(std::int32_t address, std::int32_t label)
{
    if (address >= 0 && address < kImageSize) {
        // Only the first label added for an address is kept. The constructor adds labels in
        // ascending order, so that is the lowest one; try_emplace keeps the first label outside
        // the image the same way.
        if (byAddress_[address] < 0)
            byAddress_[address] = label;
    } else {
        outside_.try_emplace(address, label);
    }
}

void LabelIndex::dropAbove(const DisasmState& st, std::int32_t count)
{
    // Walks down from the last label. An entry is cleared only while it still names that label, so
    // an address first labelled by a lower number keeps that label.
    for (std::int32_t k = st.DisasmLabelCount; k > count; --k) {
        const std::int32_t address = st.DisasmLabels[std::size_t(k)];
        if (address >= 0 && address < kImageSize) {
            if (byAddress_[std::size_t(address)] == k)
                byAddress_[std::size_t(address)] = -1;
        } else {
            const auto it = outside_.find(address);
            if (it != outside_.end() && it->second == k)
                outside_.erase(it);
        }
    }
}

void registerTarget(DisasmState& st, LabelIndex& index, WorkList& work, std::int32_t target)
{
    // An address that already has a label is neither renumbered nor queued again.
    if (index.find(target) >= 0)
        return;
    // Fails before the increment, so the count never passes kMaxLabel.
    if (st.DisasmLabelCount == kMaxLabel)
        fail();
    const std::int32_t k = ++st.DisasmLabelCount;
    st.DisasmLabels[k] = target;
    index.add(target, k);
    work.push(k);
}

Blocks::Blocks(std::string_view firstLine, std::size_t sizeHint) : firstLine_(firstLine)
{
    buffer_.reserve(sizeHint);
    blocks_.reserve(Capacity);
    // Block 0 exists from the start, begins and ends at 0000H, and is current.
    blocks_.push_back(Block{{}, 0, 0, false});
}

int Blocks::endingAt(std::int32_t address) const
{
    // Scans upward from block 0, so the lowest block ending at the address wins.
    for (int b = 0; b < int(blocks_.size()); ++b)
        if (blocks_[b].end == address)
            return b;
    return -1;
}

void Blocks::makeCurrent(int b)
{
    // Records the old block's open stretch only if text was written since it began. The new
    // block's stretch then starts at the buffer's end.
    if (buffer_.size() > stretchStart_)
        blocks_[current_].stretches.emplace_back(stretchStart_, buffer_.size());
    stretchStart_ = buffer_.size();
    current_ = b;
}

void Blocks::continueOrOpen(std::int32_t address)
{
    const int b = endingAt(address);
    if (b >= 0) {
        makeCurrent(b);
        return;
    }
    if (int(blocks_.size()) == Capacity)
        fail();
    blocks_.push_back(Block{{}, address, address, false});
    makeCurrent(int(blocks_.size()) - 1);
}

void Blocks::continueIfEnds(std::int32_t address)
{
    const int b = endingAt(address);
    if (b >= 0)
        makeCurrent(b);
}

std::string Blocks::file(int orgDigits, std::string_view definitions)
{
    // Closes the last stretch so that every line written belongs to some block.
    makeCurrent(current_); // closes the open stretch

    // Each block's text as the list of blocks whose own texts make it up,
    // so joining copies numbers, not text.
    const int n = int(blocks_.size());
    std::vector<std::vector<int>> chain(n);
    std::vector<std::int32_t> end(n);
    std::vector<bool> joinedOther(n, false);
    for (int b = 0; b < n; ++b) {
        chain[b] = {b};
        end[b] = blocks_[b].end;
    }
    // Only a block joined to several others repeats its text; a pathological
    // image must not make that grow without bound.
    constexpr std::size_t kMaxPieces = 1 << 16;
    // Higher blocks are joined first, so a block's chain already contains what was joined to it.
    // Example: blocks 0 (0000H-0010H), 1 (0020H-0030H) and 2 (0010H-0020H). Block 2 joins 0,
    // giving chain {0,2} ending at 0020H; block 1 then joins 0, giving {0,2,1}.
    for (int b = n - 1; b >= 1; --b) {
        for (int c = 0; c < b; ++c) {
            if (end[c] != blocks_[b].start)
                continue;
            // Caps the pieces of one chain, which is where repeated text could grow.
            if (chain[c].size() + chain[b].size() > kMaxPieces)
                fail();
            chain[c].insert(chain[c].end(), chain[b].begin(), chain[b].end());
            end[c] = end[b];
            joinedOther[b] = true;
        }
    }

    std::vector<int> dropped;
    // Block 0 is always written. A block that joined a lower block appears through that block's
    // chain; of the remaining blocks, only those whose chain holds a line are kept.
    for (int b = 1; b < n; ++b) {
        if (joinedOther[b])
            continue;
        if (std::any_of(chain[b].begin(), chain[b].end(), [&](int p) { return blocks_[p].hasLine; }))
            dropped.push_back(b);
    }
    // Blocks with equal start addresses keep their block-number order.
    std::stable_sort(dropped.begin(), dropped.end(),
                     [&](int x, int y) { return blocks_[x].start < blocks_[y].start; });

    std::string out;
    // Reserves enough for the pieces plus about 16 characters for each ORG line.
    out.reserve(firstLine_.size() + definitions.size() + buffer_.size() + 16 * dropped.size() + 16);
    out += firstLine_;
    out += definitions;
    const auto append = [&](int b) {
        for (int p : chain[b])
            for (const auto& [from, to] : blocks_[p].stretches)
                out.append(buffer_, from, to - from);
    };
    append(0);
    for (int b : dropped) {
        appendOrg(out, blocks_[b].start, orgDigits);
        append(b);
    }
    out += "END\r\r\n";
    return out;
}

void appendDataLines(std::string& out, const std::vector<std::uint8_t>& image, std::int32_t from,
                     std::int32_t to)
{
    int items = 0;
    for (std::int32_t a = from; a < to; ++a) {
        // Ten bytes give one line of eight items ending in CR, then a line of two items ending in
        // CR.
        out += items == 0 ? "DB " : ", ";
        appendHex(out, image[a]);
        out += 'H';
        if (++items == 8) {
            out += '\r';
            items = 0;
        }
    }
    if (items)
        out += '\r';
}

// One state byte for each possible label number, 0 to kMaxLabel.
LabelUse::LabelUse(const DisasmState& st) : st_(st), state_(std::size_t(kMaxLabel) + 1, 0) {}

std::int32_t LabelUse::extra(std::int32_t address)
{
    if (address < 0 || address >= kImageSize)
        fail();
    // Numbers new addresses after the pass's labels in order of first request. With
    // DisasmLabelCount 40, the first new address gets 41 and the next gets 42; a repeated address
    // gets its earlier number.
    auto [it, added] = extraOf_.try_emplace(address, st_.DisasmLabelCount + 1 + std::int32_t(extras_.size()));
    if (added) {
        if (it->second > kMaxLabel)
            fail();
        extras_.push_back(address);
    }
    used(it->second);
    return it->second;
}

std::string LabelUse::definitions() const
{
    std::string out;
    const std::int32_t last = st_.DisasmLabelCount + std::int32_t(extras_.size());
    for (std::int32_t k = 0; k <= last; ++k) {
        // Only a state of exactly kUsed passes; a label that is both used and defined holds 3.
        if (state_[std::size_t(k)] != kUsed)
            continue;
        // Every label a line names lies in 0000H-FFFFH: a target outside
        // has ended the run or its trial.
        const std::int32_t address = k <= st_.DisasmLabelCount
                                         ? st_.DisasmLabels[std::size_t(k)]
                                         : extras_[std::size_t(k - st_.DisasmLabelCount - 1)];
        appendLabel(out, k);
        out += ": EQU ";
        // Always four digits: address 1A2BH gives "L7: EQU 1A2BH" for label 7.
        appendHex(out, std::uint8_t(address >> 8));
        appendHex(out, std::uint8_t(address));
        out += "H\r";
    }
    return out;
}

bool writeOutput(const QString& path, const std::string& text)
{
    // fromRawData wraps the string without copying; text outlives the call.
    return textfile::writeBytes(path, QByteArray::fromRawData(text.data(), qsizetype(text.size())));
}

std::optional<QByteArray> outputOf(TextPass pass, DisasmState& st)
{
    std::string all;
    // On failure nothing is returned. The text is copied into a QByteArray only on success.
    if (!succeeds([&] { all = pass(st); }))
        return std::nullopt;
    return QByteArray(all.data(), qsizetype(all.size()));
}

bool disassembleFile(TextPass pass, DisasmState& st, const QString& input, const QString& output)
{
    // A load failure returns before the pass runs, so nothing is written.
    if (!loadImage(st, input))
        return false;
    std::string all;
    // The && makes the write happen only after the pass has succeeded.
    return succeeds([&] { all = pass(st); }) && writeOutput(output, all);
}

} // namespace dasm::walk
