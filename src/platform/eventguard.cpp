// Event handlers that never end the program.
#include "platform/eventguard.h"

#include "platform/dao/dao.h"
#include "platform/messages.h"

namespace EventGuard {

QString errorText(int number, const QString &text)
{
    return QStringLiteral("Error %1.  ").arg(number) + text;
}

QString messageOf(const std::exception &error)
{
    if (const auto *dao = dynamic_cast<const dao::DaoError *>(&error))
        return errorText(dao->number(), dao->text());
    return QString::fromUtf8(error.what());
}

void show(const QString &message)
{
    Messages::show(message, Messages::OkOnly, Messages::Exclamation);
}

bool run(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        show(messageOf(error));
        return false;
    }
}

} // namespace EventGuard
