// Program entry: creates the application object and shows the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnolt"));
    QApplication::setApplicationName(QStringLiteral("Varnolt"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Varnolt"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
