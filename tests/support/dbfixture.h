// A fresh transaction database for tests: made in a temporary folder, current and open, with
// portfolios and transactions added in a line each.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// While it lives, its file is CurDbPath and open with every shared table recordset, as the
// opener leaves a database. Call TestEnv::isolate() first: the database is made as the new,
// unnamed database in the test's per-user folder and then moved here.
//
//     DbFixture db;
//     db.addPortfolio("A", "Growth Fund", "12-345");
//     db.addTran("A", "2024-01-31", "B", "1000.00");
//     db.addTran("A", "2024-02-15", "D", "250", "", "monthly deposit");
class DbFixture
{
public:
    explicit DbFixture(const QString &fileName = QStringLiteral("vn.mdb"));
    // Closes the database and resets the database state.
    ~DbFixture();
    DbFixture(const DbFixture &) = delete;
    DbFixture &operator=(const DbFixture &) = delete;

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // A portfolio row as AddNameRec writes it; name and account replace the defaults when given.
    void addPortfolio(const QString &id, const QString &name = QString(),
                      const QString &account = QString());
    // A transaction of a portfolio: date as "yyyy-MM-dd", type letter ("B", "D", "W", "F", "T"),
    // amount into Cash and tax into Cash Tax as decimal text ("" leaves Null), memo (Null when
    // not given). The ID is stored as given, so "A  " stores the blanks.
    void addTran(const QString &id, const QString &date, const QString &type,
                 const QString &amount = QString(), const QString &tax = QString(),
                 const QString &memo = QString());

    // A transaction with all four asset amounts and their four taxes (Equities, Fixed Income,
    // Cash Equivalents, Cash; decimal text, "" or missing leaves Null), as a file of another
    // program or an earlier version may hold them: amounts whose sum passes the range of amounts.
    void addAmounts(const QString &id, const QString &date, const QString &type,
                    const QStringList &assets, const QStringList &taxes = {});

    // `count` deposits of portfolio id on one day (amounts 0, 1, 2, ..., each with a memo of 40
    // characters), in one transaction: a database that fills many pages.
    void addDeposits(const QString &id, int count);

    // Day number of a "yyyy-MM-dd" date.
    static int day(const QString &isoDate);

private:
    QTemporaryDir m_dir;
    QString m_path;
};
