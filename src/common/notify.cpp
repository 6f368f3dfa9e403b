// Message boxes of the helper module.
#include "common/notify.h"

#include <QApplication>
#include <QMessageBox>

namespace Common {

namespace {
MessageSink &sink()
{
    static MessageSink s;
    return s;
}
} // namespace

void setMessageSink(MessageSink s)
{
    sink() = std::move(s);
}

void showMessage(const QString &text, MsgIcon icon)
{
    if (sink()) {
        sink()(text, icon);
        return;
    }
    QMessageBox box(icon == MsgIcon::Information ? QMessageBox::Information : QMessageBox::Warning,
                    QStringLiteral("Varnolt"), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace Common
