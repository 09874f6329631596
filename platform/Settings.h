#pragma once
// Read-only per-user settings. Every key has a built-in default, so the
// program behaves as specified when nothing is set.

#include <QString>
#include <QVariant>

namespace platform {

namespace keys {
inline constexpr const char* ScratchDir = "ScratchDir";   // default: c:\ls51\ or ~/ls51/
inline constexpr const char* Calculator = "Calculator";   // default: Calc.EXE, or the first installed calculator
} // namespace keys

QVariant setting(const QString& key);
QString settingText(const QString& key);

// Tests replace values without touching the user's store.
void overrideSetting(const QString& key, const QVariant& value);
void clearSettingOverrides();

// Later subsystems register their keys with defaults here.
void registerSettingDefault(const QString& key, const QVariant& value);

} // namespace platform
