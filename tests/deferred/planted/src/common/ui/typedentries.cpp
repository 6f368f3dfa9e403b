// The allowed call where the check allows it passes; the same call with a write added to its own
// arguments, or in another function of the file, is refused.
#include "common/ui/typedentries.h"

bool TypedEntries::mayClose(QWidget *window)
{
    QTimer::singleShot(0, window, [window] {
        window->raise();
        window->activateWindow();
    });
    QTimer::singleShot(0, window, [window] {
        window->raise();
        window->activateWindow();
        save(window);
    });
    return true;
}

void TypedEntries::keep(QWidget *window)
{
    QTimer::singleShot(0, window, [window] {
        window->raise();
        window->activateWindow();
    });
}
