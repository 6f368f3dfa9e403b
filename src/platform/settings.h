// The per-user settings store: string values under application "Varnolt", section "Settings".
#pragma once

#include <QString>

namespace Settings {

inline const QString AppName = QStringLiteral("Varnolt");
inline const QString Section = QStringLiteral("Settings");

// The stored value of key, or defaultValue when the key has never been saved.
QString getSetting(const QString &key, const QString &defaultValue = QString());
// Stores value under key; false when the store could not be written.
bool saveSetting(const QString &key, const QString &value);

// Tests keep the store in this file instead of the user's; an empty path goes back to the user's.
void setStoreFileForTest(const QString &path);

} // namespace Settings
