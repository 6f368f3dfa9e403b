// Event handlers that never end the program.
//
// An exception that escapes a Qt event handler would end the program. The application object
// (Ui::GuardedApplication) catches what escapes the delivery of any event and shows it; a handler
// of a user action that runs its work through run() stops cleanly at its own level instead: an
// error that escapes the work is shown through the message service, with its number, and the
// program goes on.
#pragma once

#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace EventGuard {

// "Error 3021.  No current record.": how a numbered database or file error is shown.
QString errorText(int number, const QString &text);
// The text an escaped error is shown with: errorText() of a dao::DaoError, the error's own text
// for any other.
QString messageOf(const std::exception &error);

// Shows the message of an escaped error: OK button, exclamation.
void show(const QString &message);

// Runs work. An error that escapes it is shown (show()) and false comes back.
bool run(const std::function<void()> &work);

// A slot that runs work through run(), for connect(); work takes as many of the signal's
// arguments as it declares, as a slot would:
//     connect(CmdOK, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdOK_Click(); }));
//     connect(Opt, &QRadioButton::toggled, this, EventGuard::guarded([this](bool on) { ... }));
template <typename Work> auto guarded(Work work)
{
    return [work]<typename... Args>(Args && ...args) requires std::invocable<const Work &, Args...>
    {
        run([&] { work(std::forward<Args>(args)...); });
    };
}

} // namespace EventGuard
