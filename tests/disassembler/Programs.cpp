#include "Programs.h"

#include "isa/OpcodeTable48.h"
#include "isa/OpcodeTable51.h"

#include <algorithm>
#include <random>
#include <set>

namespace dtest {

namespace {

using Rng = std::mt19937;

int pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool chance(Rng& rng, int percent) { return pick(rng, 0, 99) < percent; }

std::uint8_t byteAt(const QByteArray& b, int i) { return std::uint8_t(b[i]); }

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b += char(v);
    return b;
}

QByteArray call(Cpu cpu, std::int32_t target)
{
    if (cpu == Cpu::Mcs51)
        return bytes({0x12, target >> 8, target & 0xFF});
    return bytes({0x14 | (((target >> 8) & 7) << 5), target & 0xFF});
}

QByteArray jump(Cpu cpu, std::int32_t target)
{
    if (cpu == Cpu::Mcs51)
        return bytes({0x02, target >> 8, target & 0xFF});
    return bytes({0x04 | (((target >> 8) & 7) << 5), target & 0xFF});
}

void put(QByteArray& image, std::int32_t at, const QByteArray& b)
{
    if (image.size() < at + b.size())
        image.resize(at + b.size(), '\0');
    image.replace(at, b.size(), b);
}

// Gives every routine and its slots their addresses from `a` on, moving a
// start past the low bytes `avoid` refuses (an MCS-48 routine of the upper
// bank starts at 800H at the earliest); returns the end.
template <typename R, typename Avoid>
std::int32_t placeRoutines(std::vector<R>& rs, std::int32_t a, Avoid avoid)
{
    for (R& r : rs) {
        if constexpr (requires { r.upper; }) {
            if (r.upper && a < 0x800)
                a = 0x800;
        }
        while (avoid(a & 0xFF))
            ++a;
        r.start = a;
        for (auto& s : r.parts) {
            s.at = a;
            a += s.bytes.size();
        }
        if constexpr (requires { r.tableBytes; })
            a += r.tableBytes;
        else
            a += r.dataBytes;
    }
    return a;
}

constexpr bool anyStart(std::int32_t)
{
    return false;
}

// A random byte that `unsafe` does not refuse, and n of them.
int safeByte(Rng& rng, bool (*unsafe)(int))
{
    for (;;)
        if (const int v = pick(rng, 0, 255); !unsafe(v))
            return v;
}

QByteArray safeBytes(Rng& rng, int n, bool (*unsafe)(int))
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char(safeByte(rng, unsafe));
    return b;
}

// Where each slot of the routine starts.
template <typename R>
std::vector<std::int32_t> slotStarts(const R& r)
{
    std::vector<std::int32_t> own;
    for (const auto& s : r.parts)
        own.push_back(s.at);
    return own;
}

} // namespace

std::optional<std::int32_t> targetOf(Cpu cpu, const QByteArray& b, std::int32_t at, bool upperBank)
{
    const std::uint8_t op = byteAt(b, 0);
    if (cpu == Cpu::Mcs51) {
        const isa::Op51& e = isa::opcode51(op);
        for (int k = 0; k < e.count; ++k) {
            switch (e.operand[k]) {
            case isa::Operand51::Rel: return at + e.length + std::int8_t(byteAt(b, e.at[k]));
            case isa::Operand51::Addr11:
                return ((at + 2) & ~0x7FF) | ((op >> 5) << 8) | byteAt(b, 1);
            case isa::Operand51::Addr16: return byteAt(b, 1) << 8 | byteAt(b, 2);
            default: break;
            }
        }
        return std::nullopt;
    }
    switch (isa::opcode48(op).field) {
    case isa::Field48::Page: return ((at + 2) & ~0xFF) | byteAt(b, 1);
    case isa::Field48::Addr11: return (upperBank ? 0x800 : 0) | ((op & 0xE0) << 3) | byteAt(b, 1);
    default: return std::nullopt;
    }
}

QByteArray harness(Cpu cpu, const std::vector<QByteArray>& instances, bool upperBank)
{
    const bool is51 = cpu == Cpu::Mcs51;
    const std::int32_t limit = is51 ? 0x10000 : upperBank ? 0x1000 : 0x800;
    // The call table sits in a page that no target of these instances uses
    // (a JMP's targets all lie in the page its opcode names).
    std::set<std::int32_t> targetPages;
    for (const QByteArray& b : instances) {
        const std::uint8_t op = byteAt(b, 0);
        const bool paged = is51 ? (op & 0x0F) == 0x01 : isa::opcode48(op).field == isa::Field48::Addr11;
        if (paged)
            targetPages.insert(op >> 5);
    }
    std::int32_t tablePage = 0;
    while (tablePage < 6 && (targetPages.count(tablePage) || targetPages.count(tablePage + 1)))
        ++tablePage;
    QByteArray table;
    if (!is51 && upperBank)
        table += char(0xF5); // SEL MB1: the calls reach the upper bank
    const std::int32_t entry = is51 ? 3 : 2;
    const std::int32_t tableAt = tablePage == 0 ? 0 : tablePage * 0x100;
    const std::int32_t tableEnd =
        tableAt + table.size() + (is51 ? 3 : 2) * std::int32_t(instances.size()) + 1;

    // First fit: each instance takes the lowest place where it overlaps
    // nothing, covers no target with an operand byte, and its own target is
    // an instruction start outside the table.
    std::set<std::int32_t> used, operands, targets;
    std::vector<std::int32_t> places;
    std::int32_t from = upperBank ? 0x800 : tableAt == 0 ? tableEnd : entry;
    while (targetPages.count((from >> 8) & 7)) // keep operand bytes off the targets
        from = (from & ~0xFF) + 0x100;
    std::int32_t end = tableEnd;
    for (const QByteArray& b : instances) {
        const std::int32_t len = std::int32_t(b.size());
        std::int32_t x = from;
        for (;; ++x) {
            if (x + len > limit)
                return {};
            if (x < tableEnd && x + len > tableAt)
                continue;
            bool ok = true;
            for (std::int32_t i = 0; i < len; ++i)
                ok = ok && !used.count(x + i) && (i == 0 || !targets.count(x + i));
            if (!ok)
                continue;
            if (const auto t = targetOf(cpu, b, x, upperBank)) {
                ok = *t >= 0 && *t < limit && !(*t >= tableAt && *t < tableEnd)
                  && !operands.count(*t) && !(*t > x && *t < x + len);
                if (ok && !upperBank)
                    ok = *t == 0 || *t >= entry; // not inside the jump to the table
            }
            if (ok)
                break;
        }
        places.push_back(x);
        for (std::int32_t i = 0; i < len; ++i) {
            used.insert(x + i);
            if (i > 0)
                operands.insert(x + i);
        }
        if (const auto t = targetOf(cpu, b, x, upperBank)) {
            targets.insert(*t);
            end = std::max(end, *t + 1);
        }
        end = std::max(end, x + len);
    }

    QByteArray image(end, '\0');
    if (tableAt != 0)
        put(image, 0, jump(cpu, tableAt));
    for (std::size_t i = 0; i < instances.size(); ++i)
        table += call(cpu, places[i]);
    table += char(is51 ? 0x22 : 0xB3); // RET; JMPP @A
    put(image, tableAt, table);
    for (std::size_t i = 0; i < instances.size(); ++i)
        put(image, places[i], instances[i]);
    return image;
}

// ---------------------------------------------------------------------------
// MCS-51 programs

namespace {

// Operand bytes of a non-branch MCS-51 instruction, a direct address never
// E0H (it would come back as an accumulator form).
QByteArray plain51(Rng& rng)
{
    for (;;) {
        const int op = pick(rng, 0, 255);
        const isa::Op51& e = isa::opcode51(std::uint8_t(op));
        if (!e.defined() || op == 0x22 || op == 0x32 || op == 0x73)
            continue;
        bool branch = false;
        for (int k = 0; k < e.count; ++k)
            branch = branch || e.operand[k] == isa::Operand51::Rel
                  || e.operand[k] == isa::Operand51::Addr11 || e.operand[k] == isa::Operand51::Addr16;
        if (branch)
            continue;
        QByteArray b = bytes({op});
        for (int i = 1; i < e.length; ++i)
            b += char(pick(rng, 0, 255));
        for (int k = 0; k < e.count; ++k)
            if (e.operand[k] == isa::Operand51::Direct && byteAt(b, e.at[k]) == 0xE0)
                b[e.at[k]] = char(0x30);
        return b;
    }
}

// A conditional branch (its offset filled in later).
QByteArray conditional51(Rng& rng)
{
    static const int ops[] = {0x40, 0x50, 0x60, 0x70, 0x10, 0x20, 0x30, 0xB4, 0xB5, 0xB6,
                              0xB9, 0xBC, 0xBF, 0xD5, 0xD8, 0xDB, 0xDF};
    const int op = ops[pick(rng, 0, int(std::size(ops)) - 1)];
    QByteArray b = bytes({op});
    for (int i = 1; i < isa::opcode51(std::uint8_t(op)).length; ++i)
        b += char(pick(rng, 0, 0xDF)); // below E0H: no accumulator as direct
    return b;
}

struct Slot {
    QByteArray bytes;
    enum Kind { Plain, Internal, Call, Ending, Self } kind = Plain;
    std::int32_t at = 0;
    int callee = -1; // a call that must reach this routine
};

struct Routine {
    std::vector<Slot> parts;
    std::int32_t start = 0;
    std::int32_t tableBytes = 0;
    bool handler = false;
};

std::int32_t relOffsetAt(const QByteArray& b)
{
    const isa::Op51& e = isa::opcode51(byteAt(b, 0));
    for (int k = 0; k < e.count; ++k)
        if (e.operand[k] == isa::Operand51::Rel)
            return e.at[k];
    return -1;
}

// Points the branch at `at` to target t if the form reaches it.
bool aim51(QByteArray& b, std::int32_t at, std::int32_t t)
{
    const std::uint8_t op = byteAt(b, 0);
    const int rel = relOffsetAt(b);
    if (rel >= 0) {
        const std::int32_t d = t - (at + b.size());
        if (d < -128 || d > 127)
            return false;
        b[rel] = char(d & 0xFF);
        return true;
    }
    if (op == 0x02 || op == 0x12) {
        b[1] = char(t >> 8);
        b[2] = char(t & 0xFF);
        return true;
    }
    // AJMP, ACALL
    if (((at + 2) & ~0x7FF) != (t & ~0x7FF))
        return false;
    b[0] = char((op & 0x1F) | (((t >> 8) & 7) << 5));
    b[1] = char(t & 0xFF);
    return true;
}

std::int32_t pickOf(Rng& rng, const std::vector<std::int32_t>& v)
{
    return v[std::size_t(pick(rng, 0, int(v.size()) - 1))];
}

// Lays the routines out from `from`, then aims every branch at an
// instruction start it can reach. Returns the end address.
std::int32_t layOut51(Rng& rng, std::vector<Routine>& rs, std::int32_t from,
                      bool backwardOnly = false)
{
    const std::int32_t a = placeRoutines(rs, from, anyStart);
    std::vector<std::int32_t> starts;
    for (const Routine& r : rs)
        starts.push_back(r.start);
    for (Routine& r : rs) {
        const std::vector<std::int32_t> own = slotStarts(r);
        for (Slot& s : r.parts) {
            if (s.kind == Slot::Plain)
                continue;
            if (s.callee >= 0) {
                aim51(s.bytes, s.at, rs[std::size_t(s.callee)].start);
                continue;
            }
            const std::vector<std::int32_t>& pool = s.kind == Slot::Internal ? own : starts;
            std::vector<std::int32_t> reach;
            for (std::int32_t t : pool) {
                QByteArray probe = s.bytes;
                if (aim51(probe, s.at, t) && !(backwardOnly && t > s.at))
                    reach.push_back(t);
            }
            if (s.kind == Slot::Ending)
                for (std::int32_t t : own) {
                    QByteArray probe = s.bytes;
                    if (aim51(probe, s.at, t))
                        reach.push_back(t);
                }
            if (!reach.empty()) {
                aim51(s.bytes, s.at, pickOf(rng, reach));
            } else if (s.kind == Slot::Ending) {
                s.bytes = bytes({0x80, 0xFE}); // SJMP to itself
            } else {
                s.bytes = s.bytes.size() == 2 ? bytes({0x74, pick(rng, 0, 255)})
                                              : bytes({0x75, 0x30, pick(rng, 0, 255)});
            }
        }
    }
    return a;
}

Routine routine51(Rng& rng, int size, bool handler)
{
    Routine r;
    r.handler = handler;
    int n = 0;
    while (n < size) {
        Slot s;
        const int roll = pick(rng, 0, 99);
        if (roll < 60) {
            s.bytes = plain51(rng);
        } else if (roll < 85) {
            s.bytes = conditional51(rng);
            s.kind = Slot::Internal;
        } else {
            s.bytes = chance(rng, 50) ? bytes({0x11, 0}) : bytes({0x12, 0, 0});
            s.kind = Slot::Call;
        }
        n += s.bytes.size();
        r.parts.push_back(s);
    }
    Slot end;
    end.kind = Slot::Ending;
    const int roll = pick(rng, 0, 99);
    if (handler)
        end.bytes = bytes({0x32}), end.kind = Slot::Plain;
    else if (roll < 50)
        end.bytes = bytes({0x22}), end.kind = Slot::Plain;
    else if (roll < 65)
        end.bytes = bytes({0x80, 0});
    else if (roll < 80)
        end.bytes = bytes({0x01, 0});
    else
        end.bytes = bytes({0x02, 0, 0});
    r.parts.push_back(end);
    if (chance(rng, 25))
        r.tableBytes = pick(rng, 16, 48);
    return r;
}

QByteArray randomBytes(Rng& rng, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char(pick(rng, 0, 255));
    return b;
}

QByteArray emit51(Rng& rng, const std::vector<Routine>& rs, std::int32_t end)
{
    QByteArray image(end, '\0');
    for (const Routine& r : rs) {
        std::int32_t a = r.start;
        for (const Slot& s : r.parts) {
            put(image, s.at, s.bytes);
            a = s.at + s.bytes.size();
        }
        put(image, a, randomBytes(rng, r.tableBytes));
    }
    return image;
}

} // namespace

QByteArray program51(unsigned seed)
{
    Rng rng(seed);
    std::vector<Routine> rs;
    const int count = pick(rng, 6, 30);
    for (int i = 0; i < count; ++i)
        rs.push_back(routine51(rng, pick(rng, 20, 50), i > 0 && chance(rng, 20)));
    // Every routine is called from an earlier one, so all of them are code.
    for (int i = 1; i < count; ++i) {
        auto& parts = rs[std::size_t(pick(rng, 0, i - 1))].parts;
        Slot s{bytes({0x12, 0, 0}), Slot::Call};
        s.callee = i;
        parts.insert(parts.begin() + pick(rng, 0, int(parts.size()) - 1), s);
    }
    const std::int32_t end = layOut51(rng, rs, 0x30);
    QByteArray image = emit51(rng, rs, end);

    // Reset and vectors; the bytes between them are data.
    put(image, 0, jump(Cpu::Mcs51, rs[0].start));
    std::vector<std::int32_t> handlers;
    for (const Routine& r : rs)
        if (r.handler)
            handlers.push_back(r.start);
    for (std::int32_t v : {0x03, 0x0B, 0x13, 0x1B, 0x23, 0x2B}) {
        put(image, v, randomBytes(rng, v == 0x2B ? 5 : 8));
        if (!handlers.empty() && chance(rng, 60))
            put(image, v, jump(Cpu::Mcs51, pickOf(rng, handlers)));
        else
            put(image, v, bytes({0x32}));
    }
    return image;
}

QByteArray benchmarkImage51(unsigned seed)
{
    Rng rng(seed);
    std::vector<Routine> rs;
    std::int32_t size = 0x30;
    for (int i = 0; size < 0xF000; ++i) {
        Routine r;
        r.parts.push_back(Slot{bytes({0x12, 0, 0}), Slot::Plain});
        const int body = pick(rng, 14, 44);
        int n = 0;
        while (n < body) {
            Slot s;
            if (n > 4 && chance(rng, 12)) {
                s.bytes = chance(rng, 50) ? bytes({0xD8 + pick(rng, 0, 7), 0})
                                          : bytes({0xB4, pick(rng, 0, 255), 0});
                s.kind = Slot::Internal;
            } else {
                s.bytes = plain51(rng);
            }
            n += s.bytes.size();
            r.parts.push_back(s);
        }
        r.parts.push_back(Slot{bytes({0x22}), Slot::Plain});
        r.tableBytes = (i % 8 == 7) ? pick(rng, 16, 48) : 0;
        for (const Slot& s : r.parts)
            size += s.bytes.size();
        size += r.tableBytes;
        rs.push_back(r);
    }
    const std::int32_t end = layOut51(rng, rs, 0x30, true);
    // Each routine calls the next.
    for (std::size_t i = 0; i + 1 < rs.size(); ++i)
        aim51(rs[i].parts[0].bytes, rs[i].start, rs[i + 1].start);
    rs.back().parts[0].bytes = bytes({0x75, 0x30, 0x00});
    QByteArray image = emit51(rng, rs, end);
    put(image, 0, jump(Cpu::Mcs51, rs[0].start));
    for (std::int32_t v : {0x03, 0x0B, 0x13, 0x1B, 0x23, 0x2B})
        put(image, v, bytes({0x32}));
    image += randomBytes(rng, 0xFFFF - image.size());
    return image;
}

// ---------------------------------------------------------------------------
// MCS-48 programs

namespace {

QByteArray plain48(Rng& rng)
{
    for (;;) {
        const int op = pick(rng, 0, 255);
        const isa::Op48& e = isa::opcode48(std::uint8_t(op));
        if (!e.defined() || op == 0x08 || op == 0xB3 || op == 0xE5 || op == 0xF5)
            continue;
        if (e.field == isa::Field48::Page || e.field == isa::Field48::Addr11)
            continue;
        QByteArray b = bytes({op});
        if (e.length == 2)
            b += char(pick(rng, 0, 255));
        return b;
    }
}

QByteArray conditional48(Rng& rng)
{
    for (;;) {
        const int op = pick(rng, 0, 255);
        const isa::Op48& e = isa::opcode48(std::uint8_t(op));
        if (e.field == isa::Field48::Page && op != 0xD6)
            return bytes({op, 0});
    }
}

struct Slot48 {
    QByteArray bytes;
    enum Kind { Plain, Internal, Call, CrossCall, Jump, Self } kind = Slot48::Plain;
    std::int32_t at = 0;
    int callee = -1; // a call that must reach this routine
};

struct Routine48 {
    std::vector<Slot48> parts;
    std::int32_t start = 0;
    bool upper = false;
    std::int32_t dataBytes = 0;
    bool fallsThrough = false; // ends with RET into the next routine
};

// SEL MB of the other bank, CALL, SEL MB of this bank again: kept together
// so that nothing lands between the bank switch and the call.
QByteArray crossCall(bool toUpper)
{
    return bytes({toUpper ? 0xF5 : 0xE5, 0x14, 0, toUpper ? 0xE5 : 0xF5});
}

Routine48 routine48(Rng& rng, int size, bool upper, bool withCross, bool last)
{
    Routine48 r;
    r.upper = upper;
    // The bank is set first, so both passes aim this routine's JMPs and
    // CALLs alike, whatever flow came before.
    r.parts.push_back(Slot48{bytes({upper ? 0xF5 : 0xE5})});
    int n = 0;
    while (n < size) {
        Slot48 s;
        const int roll = pick(rng, 0, 99);
        if (roll < 60) {
            s.bytes = plain48(rng);
        } else if (roll < 85) {
            s.bytes = conditional48(rng);
            s.kind = Slot48::Internal;
        } else if (withCross && roll < 90) {
            s.bytes = crossCall(!upper);
            s.kind = Slot48::CrossCall;
        } else {
            s.bytes = bytes({0x14, 0});
            s.kind = Slot48::Call;
        }
        n += s.bytes.size();
        r.parts.push_back(s);
    }
    if (upper) {
        // Back to bank 0 before the flow ends, for the flows after it.
        r.parts.push_back(Slot48{bytes({0xE5})});
        r.parts.push_back(Slot48{bytes({0xB3})});
    } else if (!last && chance(rng, 25)) {
        r.parts.push_back(Slot48{bytes({0x83})});
        r.fallsThrough = true;
    } else {
        r.parts.push_back(Slot48{bytes({0x04, 0}), Slot48::Jump});
    }
    if (!r.fallsThrough && chance(rng, 35))
        r.dataBytes = pick(rng, 2, 24);
    return r;
}

bool aim48(QByteArray& b, std::int32_t at, std::int32_t t, bool upper)
{
    const int op = b.size() == 4 ? 1 : 0; // the CALL inside a cross call
    const isa::Op48& e = isa::opcode48(byteAt(b, op));
    if (e.field == isa::Field48::Page) {
        if (((at + 2) & ~0xFF) != (t & ~0xFF))
            return false;
        b[1] = char(t & 0xFF);
        return true;
    }
    if ((t & 0x800) != (upper ? 0x800 : 0))
        return false;
    b[op] = char((byteAt(b, op) & 0x1F) | (((t >> 8) & 7) << 5));
    b[op + 1] = char(t & 0xFF);
    return true;
}

// Lays out routines from `from` (a new bank starts them at 800H) and aims
// every branch. Returns the image.
QByteArray emit48(Rng& rng, std::vector<Routine48>& rs, bool backwardOnly = false)
{
    const std::int32_t a = placeRoutines(rs, 0x10, anyStart);
    for (Routine48& r : rs) {
        const std::vector<std::int32_t> own = slotStarts(r);
        std::vector<std::int32_t> same, other;
        for (const Routine48& q : rs)
            (q.upper == r.upper ? same : other).push_back(q.start);
        for (Slot48& s : r.parts) {
            if (s.kind == Slot48::Plain)
                continue;
            const bool cross = s.kind == Slot48::CrossCall;
            if (s.callee >= 0) {
                aim48(s.bytes, s.at, rs[std::size_t(s.callee)].start, r.upper != cross);
                continue;
            }
            const std::vector<std::int32_t>& pool =
                s.kind == Slot48::Internal ? own : cross ? other : same;
            std::vector<std::int32_t> reach;
            for (std::int32_t t : pool) {
                QByteArray probe = s.bytes;
                if (aim48(probe, s.at, t, r.upper != cross) && !(backwardOnly && t > s.at))
                    reach.push_back(t);
            }
            if (!reach.empty())
                aim48(s.bytes, s.at, pickOf(rng, reach), r.upper != cross);
            else if (s.kind == Slot48::Jump)
                aim48(s.bytes, s.at, s.at, r.upper); // JMP to itself
            else
                s.bytes = bytes({0x23, pick(rng, 0, 255)}); // MOV A,#data
        }
    }
    QByteArray image(a, '\0');
    for (const Routine48& r : rs) {
        std::int32_t end = r.start;
        for (const Slot48& s : r.parts) {
            put(image, s.at, s.bytes);
            end = s.at + s.bytes.size();
        }
        put(image, end, randomBytes(rng, r.dataBytes));
    }
    // Reset and the two vectors jump to bank-0 routines; the bytes between
    // them are data.
    put(image, 0, randomBytes(rng, 0x10));
    std::vector<std::int32_t> lower;
    for (const Routine48& r : rs)
        if (!r.upper)
            lower.push_back(r.start);
    put(image, 0, jump(Cpu::Mcs48, lower[0]));
    put(image, 3, jump(Cpu::Mcs48, pickOf(rng, lower)));
    put(image, 7, jump(Cpu::Mcs48, pickOf(rng, lower)));
    return image;
}

// Every routine is called from an earlier one, so all of them are code.
void callEach48(Rng& rng, std::vector<Routine48>& rs)
{
    for (int i = 1; i < int(rs.size()); ++i) {
        const int j = pick(rng, 0, i - 1);
        Routine48& caller = rs[std::size_t(j)];
        const bool cross = caller.upper != rs[std::size_t(i)].upper;
        // Before the ending (SEL MB0 and JMPP @A in the upper bank).
        const int tail = caller.upper ? 2 : 1;
        const int at = pick(rng, 1, int(caller.parts.size()) - tail);
        Slot48 call{cross ? crossCall(!caller.upper) : bytes({0x14, 0}),
                    cross ? Slot48::CrossCall : Slot48::Call};
        call.callee = i;
        caller.parts.insert(caller.parts.begin() + at, call);
    }
}

std::vector<Routine48> routines48(Rng& rng, std::int32_t lowerSpan, std::int32_t upperSpan)
{
    std::vector<Routine48> rs;
    for (const bool upper : {false, true}) {
        const std::int32_t span = upper ? upperSpan : lowerSpan;
        std::int32_t n = 0;
        while (n < span) {
            const int size = pick(rng, 12, 40);
            const bool last = n + size + 8 >= span;
            rs.push_back(routine48(rng, size, upper, upperSpan > 0, last && !upper));
            for (const Slot48& s : rs.back().parts)
                n += s.bytes.size();
            n += rs.back().dataBytes;
        }
    }
    callEach48(rng, rs);
    return rs;
}

} // namespace

QByteArray program48(unsigned seed, bool upperBank)
{
    Rng rng(seed);
    std::vector<Routine48> rs =
        routines48(rng, pick(rng, 100, 700), upperBank ? pick(rng, 60, 300) : 0);
    return emit48(rng, rs);
}

QByteArray benchmarkImage48(unsigned seed)
{
    // Like the generated programs, but each routine starts by calling the
    // next and loops only backwards, so that the work lists stay short.
    Rng rng(seed);
    std::vector<Routine48> rs;
    for (const bool upper : {false, true}) {
        for (std::int32_t n = 0; n < 0x740;) {
            Routine48 r;
            r.upper = upper;
            r.parts.push_back(Slot48{bytes({upper ? 0xF5 : 0xE5})});
            r.parts.push_back(Slot48{bytes({0x14, 0}), Slot48::Call});
            const int body = pick(rng, 12, 40);
            for (int k = 0; k < body;) {
                Slot48 s{chance(rng, 15) ? conditional48(rng) : plain48(rng)};
                if (isa::opcode48(byteAt(s.bytes, 0)).field == isa::Field48::Page)
                    s.kind = Slot48::Internal;
                k += s.bytes.size();
                r.parts.push_back(s);
            }
            r.parts.push_back(Slot48{bytes({0x04, 0}), Slot48::Jump});
            r.dataBytes = rs.size() % 3 == 2 ? pick(rng, 4, 24) : 0;
            for (const Slot48& s : r.parts)
                n += s.bytes.size();
            n += r.dataBytes;
            rs.push_back(r);
        }
    }
    for (std::size_t i = 0; i < rs.size(); ++i) {
        Slot48& call = rs[i].parts[1];
        if (i + 1 == rs.size()) {
            call = Slot48{bytes({0x23, 0x55})}; // the last calls nothing
        } else {
            if (rs[i + 1].upper != rs[i].upper)
                call = Slot48{crossCall(true), Slot48::CrossCall};
            call.callee = int(i + 1);
        }
        rs[i].parts.back().callee = int(i); // JMP to its own start
    }
    // The last flow leaves the lower bank selected for the vectors' flows.
    rs.back().parts.back() = Slot48{bytes({0xE5})};
    rs.back().parts.push_back(Slot48{bytes({0xB3})});
    QByteArray image = emit48(rng, rs, true);
    image.resize(0x1000, '\0');
    return image;
}

// ---------------------------------------------------------------------------
// Programs with every opcode, branches into their own operand bytes, tables
// behind returns and data in the vectors

namespace {

// MCS-51 bytes that an instruction read out of step could turn into a form
// that comes back as other bytes: A5H ("NOP") and E0H (the accumulator as
// a direct address). These programs hold neither, so every byte comes back.
bool unsafe51(int v) { return v == 0xA5 || v == 0xE0; }

int safe51(Rng& rng)
{
    return safeByte(rng, unsafe51);
}

bool aimSafe51(QByteArray& b, std::int32_t at, std::int32_t t)
{
    QByteArray probe = b;
    if (!aim51(probe, at, t))
        return false;
    for (int i = 1; i < probe.size(); ++i)
        if (unsafe51(byteAt(probe, i)))
            return false;
    b = probe;
    return true;
}

bool branch51(const isa::Op51& e)
{
    for (int k = 0; k < e.count; ++k)
        if (e.operand[k] == isa::Operand51::Rel || e.operand[k] == isa::Operand51::Addr11
            || e.operand[k] == isa::Operand51::Addr16)
            return true;
    return false;
}

// MOV DPTR past any image here: JMP @A+DPTR's guesses then lie past the end.
QByteArray farDptr51(Rng& rng)
{
    int hi = 0;
    while (hi < 0x80 || hi > 0xEF || unsafe51(hi))
        hi = pick(rng, 0x80, 0xEF);
    return bytes({0x90, hi, safe51(rng)});
}

// The slot of opcode op with safe operand bytes; a branch is aimed later.
Slot slot51(Rng& rng, int op)
{
    const isa::Op51& e = isa::opcode51(std::uint8_t(op));
    if (op == 0x73) // JMP @A+DPTR behind its own MOV DPTR
        return Slot{farDptr51(rng) + bytes({0x73})};
    if (op == 0x90)
        return Slot{farDptr51(rng)};
    if (op == 0xE0) // two one-byte instructions before it: no form reads E0H as an operand
        return Slot{bytes({0x00, 0x00, 0xE0})};
    Slot s{bytes({op}) + safeBytes(rng, e.length - 1, unsafe51)};
    if (!branch51(e))
        return s;
    const bool ends = op == 0x80 || op == 0x02 || (op & 0x1F) == 0x01;
    const bool calls = op == 0x12 || (op & 0x1F) == 0x11;
    s.kind = chance(rng, 20) ? Slot::Self : ends ? Slot::Ending : calls ? Slot::Call : Slot::Internal;
    return s;
}

// Like routine51, over every opcode but A5H; endings include JMP @A+DPTR,
// and a table may follow any of them.
Routine wildRoutine51(Rng& rng, int size, bool handler)
{
    Routine r;
    r.handler = handler;
    for (int n = 0; n < size;) {
        int op = pick(rng, 0, 255);
        while (op == 0xA5)
            op = pick(rng, 0, 255);
        r.parts.push_back(slot51(rng, op));
        n += r.parts.back().bytes.size();
    }
    const int roll = pick(rng, 0, 99);
    if (handler)
        r.parts.push_back(Slot{bytes({0x32})});
    else if (roll < 40)
        r.parts.push_back(Slot{bytes({0x22})});
    else if (roll < 55)
        r.parts.push_back(Slot{farDptr51(rng) + bytes({0x73})});
    else
        r.parts.push_back(Slot{roll < 70 ? bytes({0x80, 0}) : roll < 85 ? bytes({0x01, 0})
                                                                        : bytes({0x02, 0, 0}),
                               Slot::Ending});
    if (chance(rng, 35))
        r.tableBytes = pick(rng, 4, 40);
    return r;
}

// The byte a branch into its own operand names: the offset of a relative
// branch (offset FFH, MOV R7,A when read as code), the address byte of the
// others. Both passes mark that byte, so neither decodes from it.
std::int32_t ownOperand51(const Slot& s)
{
    return relOffsetAt(s.bytes) >= 0 ? s.at + s.bytes.size() - 1 : s.at + 1;
}

std::int32_t layOutWild51(Rng& rng, std::vector<Routine>& rs, std::int32_t from)
{
    // Calls name the start: it avoids the bytes that would make them unsafe.
    const std::int32_t a = placeRoutines(rs, from, unsafe51);
    std::vector<std::int32_t> starts;
    for (const Routine& r : rs)
        starts.push_back(r.start);
    for (Routine& r : rs) {
        const std::vector<std::int32_t> own = slotStarts(r);
        for (Slot& s : r.parts) {
            if (s.kind == Slot::Plain)
                continue;
            if (s.callee >= 0) {
                aimSafe51(s.bytes, s.at, rs[std::size_t(s.callee)].start);
                continue;
            }
            if (s.kind == Slot::Self && aimSafe51(s.bytes, s.at, ownOperand51(s)))
                continue;
            std::vector<std::int32_t> reach;
            for (const auto* pool : std::initializer_list<const std::vector<std::int32_t>*>{&own, &starts})
                for (std::int32_t t : *pool) {
                    QByteArray probe = s.bytes;
                    if (aimSafe51(probe, s.at, t))
                        reach.push_back(t);
                }
            if (!reach.empty())
                aimSafe51(s.bytes, s.at, pickOf(rng, reach));
            else if (s.kind == Slot::Ending || byteAt(s.bytes, 0) == 0x02 || byteAt(s.bytes, 0) == 0x80
                     || (byteAt(s.bytes, 0) & 0x1F) == 0x01) // SJMP to itself, same length
                s.bytes = s.bytes.size() == 2 ? bytes({0x80, 0xFE}) : bytes({0x80, 0xFE, 0x00});
            else // same length, no branch
                s.bytes = s.bytes.size() == 2 ? bytes({0x74, safe51(rng)})
                                              : bytes({0x75, 0x30, safe51(rng)});
        }
    }
    return a;
}

} // namespace

QByteArray everyOpcodeProgram51(unsigned seed)
{
    Rng rng(seed);
    std::vector<Routine> rs;
    const int count = pick(rng, 6, 20);
    for (int i = 0; i < count; ++i)
        rs.push_back(wildRoutine51(rng, pick(rng, 20, 50), i > 0 && chance(rng, 20)));
    // The first flow sets DPTR before any JMP @A+DPTR can be met.
    rs[0].parts.insert(rs[0].parts.begin(), Slot{farDptr51(rng)});
    std::vector<int> ops;
    for (int op = 0; op < 256; ++op)
        if (op != 0xA5)
            ops.push_back(op);
    std::shuffle(ops.begin(), ops.end(), rng);
    for (int op : ops) {
        auto& parts = rs[std::size_t(pick(rng, 0, count - 1))].parts;
        parts.insert(parts.begin() + pick(rng, 1, int(parts.size()) - 1), slot51(rng, op));
    }
    for (int i = 1; i < count; ++i) {
        auto& parts = rs[std::size_t(pick(rng, 0, i - 1))].parts;
        Slot s{bytes({0x12, 0, 0}), Slot::Call};
        s.callee = i;
        parts.insert(parts.begin() + pick(rng, 1, int(parts.size()) - 1), s);
    }
    const std::int32_t end = layOutWild51(rng, rs, 0x30);
    QByteArray image(end, '\0');
    for (const Routine& r : rs) {
        for (const Slot& s : r.parts)
            put(image, s.at, s.bytes);
        const Slot& last = r.parts.back();
        put(image, last.at + last.bytes.size(), safeBytes(rng, r.tableBytes, unsafe51));
    }
    put(image, 0, jump(Cpu::Mcs51, rs[0].start));
    std::vector<std::int32_t> handlers;
    for (const Routine& r : rs)
        if (r.handler)
            handlers.push_back(r.start);
    // Half the vectors hold data, which their flows try as code.
    for (std::int32_t v : {0x03, 0x0B, 0x13, 0x1B, 0x23, 0x2B}) {
        put(image, v, safeBytes(rng, v == 0x2B ? 5 : 8, unsafe51));
        if (chance(rng, 50))
            continue;
        if (!handlers.empty() && chance(rng, 60))
            put(image, v, jump(Cpu::Mcs51, pickOf(rng, handlers)));
        else
            put(image, v, bytes({0x32}));
    }
    return image;
}

namespace {

// 08H prints INS A,BUS, which our MCS-48 assembler refuses.
bool unsafe48(int v) { return v == 0x08; }


bool aimSafe48(QByteArray& b, std::int32_t at, std::int32_t t, bool upper)
{
    QByteArray probe = b;
    if (!aim48(probe, at, t, upper) || unsafe48(byteAt(probe, probe.size() == 4 ? 2 : 1)))
        return false;
    b = probe;
    return true;
}

// The slot of opcode op; a branch is aimed later.
Slot48 slot48(Rng& rng, int op)
{
    const isa::Op48& e = isa::opcode48(std::uint8_t(op));
    Slot48 s{bytes({op}) + safeBytes(rng, e.length - 1, unsafe48)};
    if (e.field == isa::Field48::Page)
        s.kind = Slot48::Internal;
    else if (e.field == isa::Field48::Addr11)
        s.kind = (op & 0x10) ? Slot48::Call : Slot48::Jump;
    if (s.kind != Slot48::Plain && chance(rng, 20))
        s.kind = Slot48::Self;
    return s;
}

bool listed48(int op)
{
    // 08H, and the bank switches, which every routine sets itself.
    return isa::opcode48(std::uint8_t(op)).defined() && op != 0x08 && op != 0xE5 && op != 0xF5;
}

QByteArray emitWild48(Rng& rng, std::vector<Routine48>& rs)
{
    // Calls name the start: it avoids the bytes that would make them unsafe.
    const std::int32_t a = placeRoutines(rs, 0x10, unsafe48);
    for (Routine48& r : rs) {
        const std::vector<std::int32_t> own = slotStarts(r);
        std::vector<std::int32_t> same, other;
        for (const Routine48& q : rs)
            (q.upper == r.upper ? same : other).push_back(q.start);
        for (Slot48& s : r.parts) {
            if (s.kind == Slot48::Plain)
                continue;
            const bool cross = s.kind == Slot48::CrossCall;
            const bool upper = r.upper != cross;
            if (s.callee >= 0) {
                aimSafe48(s.bytes, s.at, rs[std::size_t(s.callee)].start, upper);
                continue;
            }
            // Into its own operand byte, which both passes mark.
            if (s.kind == Slot48::Self && aimSafe48(s.bytes, s.at, s.at + 1, upper))
                continue;
            const std::vector<std::int32_t>& pool =
                s.kind == Slot48::Internal ? own : cross ? other : same;
            std::vector<std::int32_t> reach;
            for (std::int32_t t : pool) {
                QByteArray probe = s.bytes;
                if (aimSafe48(probe, s.at, t, upper))
                    reach.push_back(t);
            }
            if (!reach.empty())
                aimSafe48(s.bytes, s.at, pickOf(rng, reach), upper);
            else
                s.bytes = bytes({0x23, safeByte(rng, unsafe48)}); // MOV A,#data
        }
    }
    QByteArray image(a, '\0');
    for (const Routine48& r : rs) {
        for (const Slot48& s : r.parts)
            put(image, s.at, s.bytes);
        const Slot48& last = r.parts.back();
        put(image, last.at + last.bytes.size(), safeBytes(rng, r.dataBytes, unsafe48));
    }
    std::vector<std::int32_t> lower;
    for (const Routine48& r : rs)
        if (!r.upper)
            lower.push_back(r.start);
    // Reset jumps to the first routine; each vector jumps to a routine or
    // holds data, which its flow tries as code.
    put(image, 0, safeBytes(rng, 0x10, unsafe48));
    put(image, 0, jump(Cpu::Mcs48, lower[0]));
    for (std::int32_t v : {0x03, 0x07})
        if (chance(rng, 50))
            put(image, v, jump(Cpu::Mcs48, pickOf(rng, lower)));
    return image;
}

} // namespace

QByteArray everyOpcodeProgram48(unsigned seed, bool upperBank)
{
    Rng rng(seed);
    std::vector<Routine48> rs =
        routines48(rng, pick(rng, 100, 500), upperBank ? pick(rng, 60, 300) : 0);
    // Lower routines that end with a return get a table behind it, which
    // the flow tries as code.
    for (Routine48& r : rs) {
        if (r.upper || !chance(rng, 50))
            continue;
        r.parts.back() = Slot48{bytes({chance(rng, 50) ? 0x83 : 0x93})};
        r.fallsThrough = false;
        r.dataBytes = pick(rng, 2, 24);
    }
    // Every opcode once, each in a lower routine after its SEL MB0 and
    // before its ending.
    std::vector<int> ops;
    for (int op = 0; op < 256; ++op)
        if (listed48(op))
            ops.push_back(op);
    std::shuffle(ops.begin(), ops.end(), rng);
    std::vector<std::size_t> lower;
    for (std::size_t i = 0; i < rs.size(); ++i)
        if (!rs[i].upper)
            lower.push_back(i);
    for (int op : ops) {
        auto& parts = rs[lower[std::size_t(pick(rng, 0, int(lower.size()) - 1))]].parts;
        parts.insert(parts.begin() + pick(rng, 1, int(parts.size()) - 1), slot48(rng, op));
    }
    return emitWild48(rng, rs);
}

} // namespace dtest
