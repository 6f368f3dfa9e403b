// Shared test set-up: isolated settings and folders, a pinned locale, a fixed clock, scripted UI.
#pragma once

#include <QDateTime>
#include <QStringList>

namespace TestEnv {

// The moment Clock::now() gives after isolate().
inline const QDateTime FixedNow(QDate(2026, 6, 15), QTime(10, 30));

// Puts the home folder, settings, the per-user folder and the standard folders into a temporary
// place, points the asset folder at the build's data folder, pins the locale to en_US, fixes the
// clock at FixedNow and puts the message and dialog services into scripted mode: a box or dialog
// a test did not queue an answer for fails the running test at once. Desktop tools (the
// calculator) are looked for in an empty folder.
void isolate();

// An empty settings store for the next steps.
void freshSettings();

// Writes an executable file `name` holding `contents` into `folder`: a stand-in for a desktop tool
// found on the search path (Tools::setSearchPathForTest). False when it cannot be written.
bool writeProgram(const QString &folder, const QString &name, const QByteArray &contents);

// Fails the running test for every scripted answer left unused (and any problem not yet
// reported), clears what the services recorded, and puts scripted mode and the handler that fails
// the test back in place for the next test. Call it from cleanup().
void checkUiScripts();

// While it lives, the problems of the message and dialog services (a box nobody expected, an
// answer that does not fit) are collected here instead of failing the test: for tests of the
// scripting itself.
class UiProblemCollector
{
public:
    UiProblemCollector();
    ~UiProblemCollector();
    UiProblemCollector(const UiProblemCollector &) = delete;
    UiProblemCollector &operator=(const UiProblemCollector &) = delete;
    const QStringList &problems() const { return m_problems; }

private:
    QStringList m_problems;
};

} // namespace TestEnv
