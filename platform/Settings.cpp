/*
 * Resolves a key in three layers, first hit wins: test overrides, then the per-user native store,
 * then registered defaults.
 */
#include "platform/Settings.h"

#include <QHash>
#include <QSettings>

namespace platform {
namespace {

// Function-local statics are built on first call, so callers running during other files' static
// initialisation still find a constructed hash.
QHash<QString, QVariant>& overrides()
{
    static QHash<QString, QVariant> h;
    return h;
}

QHash<QString, QVariant>& defaults()
{
    static QHash<QString, QVariant> h;
    return h;
}

} // namespace

QVariant setting(const QString& key)
{
    auto& o = overrides();
    if (auto it = o.constFind(key); it != o.constEnd())
        return *it;
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrelin"),
                    QStringLiteral("Ostrelin"));
    const QVariant v = store.value(key);
    if (v.isValid())
        return v;
    // With no default registered this is an invalid QVariant, which settingText turns into an
    // empty string.
    return defaults().value(key);
}

QString settingText(const QString& key)
{
    return setting(key).toString();
}

void overrideSetting(const QString& key, const QVariant& value)
{
    overrides().insert(key, value);
}

void clearSettingOverrides()
{
    overrides().clear();
}

void registerSettingDefault(const QString& key, const QVariant& value)
{
    defaults().insert(key, value);
}

} // namespace platform
