// Small helpers for tests of the database layer: the error a call throws, a database held open
// by a second process.
#include "support/daohelpers.h"

#include "platform/dao/dao.h"
#include "platform/filecopy.h"

#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>

namespace DaoHelpers {

int errorOf(const std::function<void()> &call)
{
    return errorAndTextOf(call).first;
}

// Only a dao::DaoError is turned into a result; another exception passes through to the test.
// errorOf() is this call without the text.
std::pair<int, QString> errorAndTextOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const dao::DaoError &e) {
        return {e.number(), e.text()};
    }
    return {0, QString()};
}

std::optional<int> DatabaseHolder::runIfHolder(int argc, char **argv)
{
    // The argument count is tested first, so argv[1] and argv[2] are read only when they exist.
    const bool writing = argc == 3 && qstrcmp(argv[1], "--hold-writing") == 0;
    if (argc != 3 || (!writing && qstrcmp(argv[1], "--hold") != 0))
        return std::nullopt;
    dao::Database db = dao::Database::open(QString::fromLocal8Bit(argv[2]));
    // Atomic because this thread sets it while the writer thread reads it.
    std::atomic<bool> done = false;
    std::thread writer;
    if (writing) {
        const QString table = QStringLiteral("Churn");
        if (!db.hasTable(table)) {
            db.createTable(table, {dao::FieldDef::text(QStringLiteral("Id"), 20),
                                   dao::FieldDef::memo(QStringLiteral("Text"), true)});
            db.createIndex(table,
                           {QStringLiteral("ChurnIndex"), {QStringLiteral("Id")}, false, false});
        }
        writer = std::thread([&db, &done, table] {
            for (int i = 0; !done; ++i) {
                dao::Transaction t(db);
                // The multiplier scatters the keys over the index: i = 1 gives 7919 and i = 13
                // gives 102947 % 100003 = 2944.
                db.execute(
                    QStringLiteral("INSERT INTO Churn (Id, Text) VALUES (?, ?)"),
                    {QString::number(i * 7919 % 100003), QString(300, QChar(u'a' + i % 26))});
                // Every third round also deletes the row of round i / 2, so round 6 removes Id
                // 23757, the one round 3 added. Freed space is thus reused while the table grows.
                if (i % 3 == 0)
                    db.execute(QStringLiteral("DELETE FROM Churn WHERE Id = ?"),
                               {QString::number((i / 2) * 7919 % 100003)});
                t.commit();
            }
        });
    }
    // Printed only after the open succeeded. std::endl flushes the pipe; without that start()
    // would wait for its timeout.
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {}
    // The writer uses db and done by reference, so it must be stopped and joined before they go
    // out of scope. It finishes the transaction it is in first.
    done = true;
    if (writer.joinable())
        writer.join();
    return 0;
}

QByteArray DatabaseHolder::start(const QString &path, bool writing)
{
    m_process.start(QCoreApplication::applicationFilePath(),
                    {writing ? QStringLiteral("--hold-writing") : QStringLiteral("--hold"), path});
    if (!m_process.waitForReadyRead(30000))
        return {};
    return m_process.readLine().trimmed();
}

bool DatabaseHolder::release()
{
    // The holder's read loop sees the end of its stdin and leaves.
    m_process.closeWriteChannel();
    return m_process.waitForFinished(30000);
}

std::optional<int> ChildProcess::runIfChild(int argc, char **argv, const QHash<QString, Job> &jobs)
{
    if (argc < 3 || qstrcmp(argv[1], "--child") != 0)
        return std::nullopt;
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto job = jobs.constFind(QString::fromLocal8Bit(argv[2]));
    return job == jobs.constEnd() ? 2 : (*job)(arguments);
}

void ChildProcess::tell(const QByteArray &line)
{
    std::cout << line.constData() << std::endl;
}

void ChildProcess::waitForRelease()
{
    std::string line;
    while (std::getline(std::cin, line)) {}
}

void ChildProcess::killAt(const QString &step, int count)
{
    // The counter is shared, so copies of the hook count together. It goes up only when the name
    // matches: with count 2 the first match passes and the second kills.
    auto reached = std::make_shared<int>(0);
    FileCopy::Test::setStepHook([step, count, reached](const char *name) {
        if (step == QLatin1String(name) && ++*reached == count)
            ::raise(SIGKILL);
    });
}

QByteArray ChildProcess::start(const QString &job, const QStringList &arguments)
{
    m_process.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--child"), job} + arguments);
    if (!m_process.waitForStarted(30000))
        return {};
    // A line that came in while waiting for the start raises no new signal, so the buffer is
    // looked at before waiting.
    if (!m_process.canReadLine() && !m_process.waitForReadyRead(60000))
        return {};
    return m_process.readLine().trimmed();
}

bool ChildProcess::endedByKill()
{
    // waitForFinished() also gives false for a process that has already ended, hence the look at
    // the state first.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(60000))
        return false;
    return m_process.exitStatus() == QProcess::CrashExit;
}

bool ChildProcess::kill()
{
    m_process.kill();
    return m_process.waitForFinished(30000);
}

bool ChildProcess::release()
{
    m_process.closeWriteChannel();
    return m_process.waitForFinished(30000);
}

} // namespace DaoHelpers
