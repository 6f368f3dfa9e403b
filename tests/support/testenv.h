// Shared test set-up: isolated settings and folders, a pinned locale, a fixed clock, scripted UI.
#pragma once

#include <QDateTime>

namespace TestEnv {

// The moment Clock::now() gives after isolate().
inline const QDateTime FixedNow(QDate(2026, 6, 15), QTime(10, 30));

// Puts settings, the per-user folder and the standard folders into a temporary place, points the
// asset folder at the build's data folder, pins the locale to en_US, fixes the clock at FixedNow
// and puts the message and dialog services into scripted mode: a box or dialog a test did not
// queue an answer for fails the running test at once.
void isolate();

// An empty settings store for the next steps.
void freshSettings();

// Fails the running test for every scripted answer left unused (and any problem not yet
// reported), and clears what the services recorded. Call it from cleanup().
void checkUiScripts();

} // namespace TestEnv
