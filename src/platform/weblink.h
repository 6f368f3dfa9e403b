// Opens web addresses in the desktop's own browser; tests record them instead.
#pragma once

#include <QString>
#include <QStringList>

namespace WebLink {

// A web address this program hands to the desktop browser: https only.
bool isWebAddress(const QString &address);
// Opens the address in the desktop's browser; false when it is no https address or the desktop
// could not open it.
bool open(const QString &address);

// Test mode: nothing is opened, the addresses are recorded.
namespace Test {
void begin();
void end();
QStringList opened();
} // namespace Test

} // namespace WebLink
