// Opens web addresses in the desktop's own browser; tests record them instead.
#pragma once

#include <QString>
#include <QStringList>

class QUrl;

namespace WebLink {

// A web address this program hands to the desktop browser: https only.
bool isWebAddress(const QString &address);
// Opens the address in the desktop's browser; false when it is no https address or the desktop
// could not open it.
bool open(const QString &address);

// Hands a checked address to the desktop. The user-interface library supplies it at start-up
// (platform/ui/services.h); without one open() logs the address and returns false.
using Opener = bool (*)(const QUrl &url);
void setOpener(Opener opener);

// Test mode: nothing is opened, the addresses are recorded.
namespace Test {
void begin();
void end();
QStringList opened();
} // namespace Test

} // namespace WebLink
