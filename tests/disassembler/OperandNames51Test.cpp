// The MCS-51 operand names for every byte value, against the names written
// out here by hand.

#include "disassembler/OperandNames51.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// Direct addresses that have a register name; every other address, including all of 00H-7FH, is
// expected as two hex digits plus H, e.g. 30H gives "30H".
const std::map<int, std::string> kRegisters = {
    {0x80, "P0"},   {0x81, "SP"},   {0x82, "DPL"},  {0x83, "DPH"},  {0x87, "PCON"},
    {0x88, "TCON"}, {0x89, "TMOD"}, {0x8A, "TL0"},  {0x8B, "TL1"},  {0x8C, "TH0"},
    {0x8D, "TH1"},  {0x90, "P1"},   {0x98, "SCON"}, {0x99, "SBUF"}, {0xA0, "P2"},
    {0xA8, "IE"},   {0xB0, "P3"},   {0xB8, "IP"},   {0xD0, "PSW"},  {0xE0, "A"},
    {0xF0, "B"},
};

// Bit addresses with a name: the bits of P0-P3, ACC and B take the register.bit form, and the
// control bits take their own names. Addresses absent here, such as ADH, AEH, BDH-BFH and D1H,
// expect the plain hex form.
const std::map<int, std::string> kBits = {
    {0x80, "P0.0"},  {0x81, "P0.1"},  {0x82, "P0.2"},  {0x83, "P0.3"},  {0x84, "P0.4"},
    {0x85, "P0.5"},  {0x86, "P0.6"},  {0x87, "P0.7"},  {0x88, "IT0"},   {0x89, "IE0"},
    {0x8A, "IT1"},   {0x8B, "IE1"},   {0x8C, "TR0"},   {0x8D, "TF0"},   {0x8E, "TR1"},
    {0x8F, "TF1"},   {0x90, "P1.0"},  {0x91, "P1.1"},  {0x92, "P1.2"},  {0x93, "P1.3"},
    {0x94, "P1.4"},  {0x95, "P1.5"},  {0x96, "P1.6"},  {0x97, "P1.7"},  {0x98, "RI"},
    {0x99, "TI"},    {0x9A, "RB8"},   {0x9B, "TB8"},   {0x9C, "REN"},   {0x9D, "SM2"},
    {0x9E, "SM1"},   {0x9F, "SM0"},   {0xA0, "P2.0"},  {0xA1, "P2.1"},  {0xA2, "P2.2"},
    {0xA3, "P2.3"},  {0xA4, "P2.4"},  {0xA5, "P2.5"},  {0xA6, "P2.6"},  {0xA7, "P2.7"},
    {0xA8, "EX0"},   {0xA9, "ET0"},   {0xAA, "EX1"},   {0xAB, "ET1"},   {0xAC, "ES"},
    {0xAF, "EA"},    {0xB0, "P3.0"},  {0xB1, "P3.1"},  {0xB2, "P3.2"},  {0xB3, "P3.3"},
    {0xB4, "P3.4"},  {0xB5, "P3.5"},  {0xB6, "P3.6"},  {0xB7, "P3.7"},  {0xB8, "PX0"},
    {0xB9, "PT0"},   {0xBA, "PX1"},   {0xBB, "PT1"},   {0xBC, "PS"},    {0xD0, "P"},
    {0xD2, "OV"},    {0xD3, "RS0"},   {0xD4, "RS1"},   {0xD5, "F0"},    {0xD6, "AC"},
    {0xD7, "CY"},    {0xE0, "ACC.0"}, {0xE1, "ACC.1"}, {0xE2, "ACC.2"}, {0xE3, "ACC.3"},
    {0xE4, "ACC.4"}, {0xE5, "ACC.5"}, {0xE6, "ACC.6"}, {0xE7, "ACC.7"}, {0xF0, "B.0"},
    {0xF1, "B.1"},   {0xF2, "B.2"},   {0xF3, "B.3"},   {0xF4, "B.4"},   {0xF5, "B.5"},
    {0xF6, "B.6"},   {0xF7, "B.7"},
};

// The high nibble picks the first digit and the low nibble the second, e.g. 0x9F gives "9F"; only
// values 0-255 are meant.
std::string twoDigits(int v)
{
    static const char* d = "0123456789ABCDEF";
    return {d[v >> 4], d[v & 15]};
}

TEST(OperandNames51, HexIsTwoUpperCaseDigits)
{
    // Every byte value is checked against twoDigits; the two fixed cases pin a leading zero and a
    // letter digit independently of that helper.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(dasm::hex(std::uint8_t(v)), twoDigits(v));
    EXPECT_EQ(dasm::hex(0x0A), "0A");
    EXPECT_EQ(dasm::hex(0x9F), "9F");
}

TEST(OperandNames51, EveryDirectAddress)
{
    for (int v = 0; v < 256; ++v) {
        const auto it = kRegisters.find(v);
        const std::string want = it != kRegisters.end() ? it->second : twoDigits(v) + "H";
        // A failure names the address in hex so the mismatching entry is easy to find.
        EXPECT_EQ(dasm::jcq51(std::uint8_t(v)), want) << "address " << twoDigits(v);
    }
}

TEST(OperandNames51, EveryBitAddress)
{
    for (int v = 0; v < 256; ++v) {
        const auto it = kBits.find(v);
        const std::string want = it != kBits.end() ? it->second : twoDigits(v) + "H";
        // Same pattern as the register check, with the bit-name table.
        EXPECT_EQ(dasm::bit51(std::uint8_t(v)), want) << "bit " << twoDigits(v);
    }
}

} // namespace
