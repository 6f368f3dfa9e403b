// Program entry: creates the application object, runs the start-up and the event loop.
#include "platform/heap.h"
#include "platform/ui/services.h"
#include "shell/dazmain.h"
#include "shell/initandrun.h"
#include "shell/windowplace.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Heap::keepSlack();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnolt"));
    QApplication::setApplicationName(QStringLiteral("Varnolt"));
    Ui::installServices();
    WindowPlace::keepButtonsClear();
    std::unique_ptr<DAZMain> mainWindow = InitAndRun::Main();
    if (InitAndRun::programEnded())
        return 0;
    return app.exec();
}
