// Calculator and system-information programs started with QProcess.
#include "platform/tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace Tools {
namespace {

QString searchPathForTest;

// Entries turn null by themselves when their process object is deleted, and they stay in the list
// until endCalculators() empties it, so readers must test each one.
QList<QPointer<QProcess>> &calculators()
{
    static QList<QPointer<QProcess>> started;
    return started;
}

QStringList searchFolders()
{
    const QString path =
        searchPathForTest.isEmpty() ? qEnvironmentVariable("PATH") : searchPathForTest;
    // Empty parts are dropped: "/usr/bin::/bin" gives two folders, not three.
    return path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

} // namespace

const QStringList &calculatorPrograms()
{
    static const QStringList programs = {
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
        QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
        QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
    return programs;
}

const QStringList &sysInfoPrograms()
{
    static const QStringList programs = {
        QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
        QStringLiteral("gnome-system-monitor"), QStringLiteral("xfce4-taskmanager")};
    return programs;
}

QString findProgram(const QStringList &programs)
{
    const QStringList folders = searchFolders();
    // findExecutable() given an empty folder list would search the system's PATH on its own, so
    // the search has to stop here.
    if (folders.isEmpty())
        return {};
    // The order of the programs outranks that of the folders: a gnome-calculator in the last
    // folder wins over a kcalc in the first.
    for (const QString &program : programs) {
        const QString found = QStandardPaths::findExecutable(program, folders);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool startCalculator(const QString &path)
{
    // The process object must outlive this call, because destroying a QProcess kills its running
    // program.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(path);
    process->setArguments({});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    // Blocks the caller for up to five seconds; a start that fails or takes longer counts as not
    // started.
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    // deleteLater() waits for the event loop, so an ended calculator can still have a non-null
    // entry for a while.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    calculators().append(process);
    return true;
}

bool startDetached(const QString &path)
{
    QProcess process;
    process.setProgram(path);
    process.setArguments({});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A detached program survives the destruction of the local QProcess.
    return process.startDetached();
}

int runningCalculators()
{
    int count = 0;
    // The state is tested as well as the pointer, since an ended process may still await its
    // deletion.
    for (const QPointer<QProcess> &process : std::as_const(calculators()))
        if (process && process->state() != QProcess::NotRunning)
            ++count;
    return count;
}

void endCalculators()
{
    QList<QPointer<QProcess>> started;
    // The shared list is emptied before any waiting, so a call made meanwhile finds nothing to end
    // twice.
    started.swap(calculators());
    for (const QPointer<QProcess> &process : std::as_const(started)) {
        if (!process)
            continue;
        if (process->state() != QProcess::NotRunning) {
            // Asks first and forces after two seconds. Calculators are ended one after another,
            // each taking up to three seconds: two that hang can hold the caller for six.
            process->terminate();
            if (!process->waitForFinished(2000)) {
                process->kill();
                process->waitForFinished(1000);
            }
        }
        delete process.data();
    }
}

void setSearchPathForTest(const QString &path)
{
    searchPathForTest = path;
}

} // namespace Tools
