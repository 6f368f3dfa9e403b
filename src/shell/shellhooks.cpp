// Hooks to the shared helpers' help and tool routines.
#include "shell/shellhooks.h"

namespace ShellHooks {

// Keeps three replaceable callbacks and calls them on request. Each accessor returns a reference
// to its own static function object, so start-up connects a hook by assigning to the result; until
// then the matching wrapper does nothing.
std::function<void(const QString &)> &showHelp()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

std::function<void()> &runSysInfo()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(QWidget *, const std::function<void()> &)> &printSiteMap()
{
    static std::function<void(QWidget *, const std::function<void()> &)> hook;
    return hook;
}

void ShowHelp(const QString &topic)
{
    if (showHelp())
        showHelp()(topic);
}

void RunSysInfo()
{
    if (runSysInfo())
        runSysInfo()();
}

void PrintSiteMap(QWidget *form, const std::function<void()> &printRoutine)
{
    if (printSiteMap())
        printSiteMap()(form, printRoutine);
}

} // namespace ShellHooks
