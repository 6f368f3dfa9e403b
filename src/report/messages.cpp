// Message display of report production.
#include "report/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace ReportMessage {
namespace {
// Held in a function-local static, so the handler exists from its first use and setHandler() and
// show() reach the same object. It starts empty, the state show() tests for.
Handler &handler()
{
    static Handler h;
    return h;
}

void showDefault(const QString &text, Icon icon)
{
    // Widgets need a QApplication. With a plain QCoreApplication, or no application object, the
    // cast gives null and no box is built.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("Varnolt: %s", qPrintable(text));
        return;
    }
    QMessageBox box(icon == Icon::Information   ? QMessageBox::Information
                    : icon == Icon::Exclamation ? QMessageBox::Warning
                                                : QMessageBox::Critical,
                    QStringLiteral("Varnolt"), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
} // namespace

void setHandler(Handler h)
{
    handler() = std::move(h);
}

void show(const QString &text, Icon icon)
{
    if (handler())
        handler()(text, icon);
    else
        showDefault(text, icon);
}

} // namespace ReportMessage
