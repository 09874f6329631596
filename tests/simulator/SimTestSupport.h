/*
 * Gives each test its own reset EmulatorCore with a RecordingHooks double installed and its log
 * emptied, plus shortcuts to place code, run one Exec51 and reach the common registers.
 * RecordingHooks appends one HookEvent per hook call in call order, and HookEvent's equality and
 * stream output let a test compare whole logs and print a readable diff. listingCodeLine builds a
 * listing line in the layout the loader expects, so tests can pair a code image with its listing.
 */
#pragma once
// A fresh machine per test, code placed at any address, and a hook double
// that records what the interpreter hands to the window.

#include "simulator/EmulatorCore.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace simtest {

using sim::Fault;
namespace reg = sim::reg;
namespace bitaddr = sim::bitaddr;

struct HookEvent {
    // kind has no default value; every push_back in RecordingHooks sets it explicitly.
    enum Kind { SbufWrite, SbufRead, XramWrite, XramReadIndirect, XramCleared } kind;
    int address = 0;
    int value = 0;
    // Only sbufWrite fills this; every other event keeps false.
    bool tiWhenCalled = false;
    bool operator==(const HookEvent& o) const
    {
        // tiWhenCalled is left out, so an expected event can be written without knowing the TI bit
        // at the time of the call.
        return kind == o.kind && address == o.address && value == o.value;
    }
};

inline std::ostream& operator<<(std::ostream& os, const HookEvent& e)
{
    // Indexed by kind, so the order here must match the enum order.
    static const char* names[] = {"sbufWrite", "sbufRead", "xramWrite", "xramReadIndirect", "xramCleared"};
    // Address and value print in lower-case hex, e.g. an XramWrite of 0x5A at 0x1234 prints
    // xramWrite(1234,5a).
    return os << names[e.kind] << '(' << std::hex << e.address << ',' << e.value << ')';
}

class RecordingHooks : public sim::EmulatorHooks {
public:
    // With a null machine, sbufWrite records TI as false.
    explicit RecordingHooks(const sim::EmulatorCore* m = nullptr) : machine(m) {}
    const sim::EmulatorCore* machine;
    std::vector<HookEvent> events;

    void sbufWrite(std::uint8_t value) override
    {
        // TI is sampled at the moment of the call, so a test can tell whether the write came
        // before or after the interpreter set TI; both serial-buffer events carry the fixed
        // address 0x99.
        events.push_back({HookEvent::SbufWrite, 0x99, value, machine && machine->bit(bitaddr::TI)});
    }
    void sbufRead() override { events.push_back({HookEvent::SbufRead, 0x99, 0}); }
    void xramWrite(std::uint16_t address, std::uint8_t value) override
    {
        events.push_back({HookEvent::XramWrite, address, value});
    }
    // These three hooks carry no data of their own here, so address and value stay 0 and only the
    // kind and order are checked.
    void xramReadIndirect() override { events.push_back({HookEvent::XramReadIndirect, 0, 0}); }
    void xramCleared() override { events.push_back({HookEvent::XramCleared, 0, 0}); }
};

class MachineTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so owned must stay above m and hooks, which both
    // take it in their initializers.
    std::unique_ptr<sim::EmulatorCore> owned = std::make_unique<sim::EmulatorCore>();
    sim::EmulatorCore& m = *owned;
    RecordingHooks hooks{owned.get()};

    void SetUp() override
    {
        // Hooks go in before Reset51 so the log reflects the same setup a window would see.
        m.setHooks(&hooks);
        m.Reset51();
        m.UpdateDerivedFields();
        // Drops whatever the reset or the derived-field update reported, so every test starts with
        // an empty log.
        hooks.events.clear();
    }

    // Places the bytes at the address and points PC at them.
    void code(int address, std::initializer_list<int> bytes)
    {
        // Bytes go to consecutive addresses, e.g. code(0x100, {0x74, 0x05}) fills 0x100 and 0x101
        // and leaves PC at 0x100.
        int a = address;
        for (int b : bytes)
            m.CodeMemory[static_cast<std::size_t>(a++)] = static_cast<std::uint8_t>(b);
        m.PC = address;
    }
    // One Exec51 call; the returned Fault tells whether that instruction completed.
    Fault step() { return m.Exec51(); }
    // Returns a reference, so tests write registers and RAM in place; SFRs are reached through
    // their reg:: address in the same array.
    std::uint8_t& ram(int address) { return m.InternalRam[static_cast<std::size_t>(address)]; }
    std::uint8_t& acc() { return ram(reg::ACC); }
    std::uint8_t& psw() { return ram(reg::PSW); }
    std::uint8_t& sp() { return ram(reg::SP); }
    bool cy() const { return m.bit(bitaddr::CY); }
};

// A listing line with an address, as the assembler writes it.
inline QString listingCodeLine(int address, const QString& rest)
{
    // toUpper runs before rest is inserted, so only the address is upper-cased, e.g.
    // listingCodeLine(10, "00") gives "  000A  00".
    return QStringLiteral("  %1  %2").arg(address, 4, 16, QLatin1Char('0')).toUpper().arg(rest);
}

} // namespace simtest
