// A fresh transaction database for tests.
#include "support/dbfixture.h"

#include "app/state.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/daynum.h"

#include <QDate>
#include <QFile>
#include <QTest>

// m_dir is declared before m_path, so the folder exists when the path is built from it.
DbFixture::DbFixture(const QString &fileName) : m_path(m_dir.filePath(fileName))
{
    MODULE2::NewDB();
    // The database is closed before its file is moved, then opened again under the new path, so
    // that no handle refers to the old name.
    MODULE1::CloseDB();
    if (!QFile::rename(CurDbPath, m_path))
        QTest::qFail("DbFixture: cannot move the new database", __FILE__, __LINE__);
    CurDbPath = m_path;
    MODULE1::OpenDB();
    // A failed open shows in OpCancelled, which is turned into a test failure here.
    if (OpCancelled)
        QTest::qFail("DbFixture: the new database does not open", __FILE__, __LINE__);
}

DbFixture::~DbFixture()
{
    // Closing comes before the state reset, and the temporary folder goes last, when m_dir is
    // destroyed after this body.
    MODULE1::CloseDB();
    resetDbState();
}

void DbFixture::addPortfolio(const QString &id, const QString &name, const QString &account)
{
    MODULE2::AddNameRec(id);
    if (name.isEmpty() && account.isEmpty())
        return;
    // Both columns are written even when one argument was given: with only an account, the name
    // becomes the ID.
    TranDb.execute(QStringLiteral("UPDATE [NameInfo] SET [Name] = ?, [Account] = ? "
                                  "WHERE [NmeID] = ?"),
                   {name.isEmpty() ? id : name, account, id});
}

void DbFixture::addTran(const QString &id, const QString &date, const QString &type,
                        const QString &amount, const QString &tax, const QString &memo)
{
    const auto money = [](const QString &text) {
        return text.isEmpty() ? dao::Value() : dao::Value(Currency::fromDecimalString(text));
    };
    // The memo is tested with isNull(), not isEmpty(), so "" is passed on as an empty text and
    // only a missing memo becomes Null. The asset columns not listed here are left out.
    TranDb.execute(QStringLiteral("INSERT INTO [Portf] ([PF ID], [Tran Date], [Tran Type], "
                                  "[Cash], [Cash Tax], [Memo]) VALUES (?, ?, ?, ?, ?, ?)"),
                   {id, dao::Value::fromDay(day(date)), type, money(amount), money(tax),
                    memo.isNull() ? dao::Value() : dao::Value(memo)});
}

void DbFixture::addAmounts(const QString &id, const QString &date, const QString &type,
                           const QStringList &assets, const QStringList &taxes)
{
    const auto money = [](const QString &text) {
        return text.isEmpty() ? dao::Value() : dao::Value(Currency::fromDecimalString(text));
    };
    // value() gives an empty string past the end of a list, which money() turns into Null: {"1",
    // "", "", "5"} sets Equities and Cash only, and without taxes all four tax columns are Null.
    TranDb.execute(
        QStringLiteral("INSERT INTO [Portf] ([PF ID], [Tran Date], [Tran Type], [Equities], "
                       "[Fixed Income], [Cash Equivalents], [Cash], [Equities Tax], "
                       "[Fixed Income Tax], [Cash Equivalents Tax], [Cash Tax]) VALUES "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, dao::Value::fromDay(day(date)), type, money(assets.value(0)), money(assets.value(1)),
         money(assets.value(2)), money(assets.value(3)), money(taxes.value(0)),
         money(taxes.value(1)), money(taxes.value(2)), money(taxes.value(3))});
}

void DbFixture::addDeposits(const QString &id, int count)
{
    // One transaction around the loop spares a commit for each row.
    dao::Transaction transaction(TranDb);
    for (int i = 0; i < count; ++i)
        addTran(id, QStringLiteral("2020-01-01"), QStringLiteral("D"), QString::number(i),
                QString(), QString(40, QLatin1Char('m')));
    transaction.commit();
}

int DbFixture::day(const QString &isoDate)
{
    // The fixed ISO format keeps the result independent of the regional formats a test sets.
    return DayNum::fromDate(QDate::fromString(isoDate, Qt::ISODate));
}
