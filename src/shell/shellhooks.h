// The shared helpers' help and tool routines that the site map, the about box and the main
// window's Help menu call, reached through hooks that start-up connects.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ShellHooks {

// Common::ShowHelp(topic): the help file at the topic, "" for its start.
std::function<void(const QString &topic)> &showHelp();
// Common::RunSysInfo(): the system-information program.
std::function<void()> &runSysInfo();
// Common::PrintSiteMap(form, printRoutine): the print set-up, then the printed outline.
std::function<void(QWidget *form, const std::function<void()> &printRoutine)> &printSiteMap();

// Each runs its hook when one is connected.
void ShowHelp(const QString &topic);
void RunSysInfo();
void PrintSiteMap(QWidget *form, const std::function<void()> &printRoutine);

} // namespace ShellHooks
