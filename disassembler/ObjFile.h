#pragma once
// The .obj hex-text form of a code image: two upper-case hex digits per
// byte, nothing else. Conversions work on whole files and replace the
// output atomically.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace objfile {

// Each byte as two upper-case hex digits, high nibble first.
QByteArray encode(QByteArrayView bytes);

enum class DecodeError { None, BadCharacter, OddDigits };

// Hex digits of either case in pairs; CR, LF, TAB and blanks are skipped.
// On an error out holds nothing of use.
DecodeError decode(QByteArrayView text, QByteArray& out);

enum class Direction { BinToObj, ObjToBin };

enum class Outcome { Done, SameFile, CannotRead, CannotWrite, BadCharacter, OddDigits };

// Converts input into output. Nothing is opened when both name one file
// (filepath::sameFile: links and other spellings included); the input is
// read whole before the output is written, and the output is replaced only
// by a complete result.
Outcome convert(Direction direction, const QString& input, const QString& output);

// The box text that reports an outcome.
QString message(Outcome outcome);

} // namespace objfile
