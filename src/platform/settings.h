// The per-user settings store: string values under application "Varnolt", section "Settings".
#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace Settings {

inline const QString AppName = QStringLiteral("Varnolt");
inline const QString Section = QStringLiteral("Settings");

// The stored value of key, or defaultValue when the key has never been saved.
QString getSetting(const QString &key, const QString &defaultValue = QString());
// Stores value under key; false when the store could not be written.
bool saveSetting(const QString &key, const QString &value);
// Stores each (key, value) pair, writing the store once; a value already stored as it is costs
// no write. False when the store could not be written.
bool saveSettings(const QList<std::pair<QString, QString>> &values);

// The value of key in section "Settings" of another application's store ("" when missing). Read
// only: this program never writes another application's settings.
QString getOtherSetting(const QString &application, const QString &key);

// Tests keep the store in this file instead of the user's; an empty path goes back to the user's.
// Another application's store is then a file of that name followed by "-" and its name.
void setStoreFileForTest(const QString &path);

namespace Test {
// Writes another application's setting into its test store (tests only).
void saveOtherSetting(const QString &application, const QString &key, const QString &value);
} // namespace Test

} // namespace Settings
