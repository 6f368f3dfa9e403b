// Small helpers for tests of the database layer: the error a call throws, a database held open
// by a second process.
#include "support/daohelpers.h"

#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <iostream>
#include <string>

namespace DaoHelpers {

int errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const dao::DaoError &e) {
        return e.number();
    }
    return 0;
}

std::optional<int> DatabaseHolder::runIfHolder(int argc, char **argv)
{
    if (argc != 3 || qstrcmp(argv[1], "--hold") != 0)
        return std::nullopt;
    dao::Database db = dao::Database::open(QString::fromLocal8Bit(argv[2]));
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

QByteArray DatabaseHolder::start(const QString &path)
{
    m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path});
    if (!m_process.waitForReadyRead(30000))
        return {};
    return m_process.readLine().trimmed();
}

bool DatabaseHolder::release()
{
    m_process.closeWriteChannel();
    return m_process.waitForFinished(30000);
}

} // namespace DaoHelpers
