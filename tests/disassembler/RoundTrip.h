#pragma once
// Disassemble, reassemble with our own assembler, compare: the round trip
// that both disassemblers are checked by.

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace dtest {

enum class Cpu { Mcs51, Mcs48 };

// Disassembles the image, assembles the text in a scratch folder and
// compares the result with the image over the image's length; a failure
// of either step is reported with the source and the assembler's errors.
::testing::AssertionResult roundTrips(Cpu cpu, const QByteArray& image);
// The bytes the text assembles back into (empty when a step failed).
QByteArray reassembled(Cpu cpu, const QByteArray& image, QString* why = nullptr);

} // namespace dtest
