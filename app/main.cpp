// Program entry: creates the application object, runs the start-up and the event loop.
#include "common/ui/windowplace.h"
#include "platform/heap.h"
#include "platform/ui/guardedapp.h"
#include "shell/dazmain.h"
#include "shell/initandrun.h"
#include "shell/installservices.h"

#include <QApplication>

// Start-up may itself end the program; main then returns 0 without entering the event loop,
// otherwise the loop's exit code is returned.
int main(int argc, char *argv[])
{
    Heap::keepSlack();
    Ui::GuardedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnolt"));
    QApplication::setApplicationName(QStringLiteral("Varnolt"));
    Ui::installServices();
    WindowPlace::keepButtonsClear();
    // Declared after app, so what it owns is destroyed while the application object still exists.
    std::unique_ptr<DAZMain> mainWindow = InitAndRun::Main();
    if (InitAndRun::programEnded())
        return 0;
    return app.exec();
}
