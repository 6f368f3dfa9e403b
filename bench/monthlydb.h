// The database of monthly records that the report benchmarks share: 1,000 portfolios of ten years
// (or any other size) with month-end Balances and monthly flows, and a bare SQLite read of it.
#pragma once

#include "benchdb.h"
#include "benchtiming.h"
#include "db/module1.h"
#include "db/state.h"
#include "monthlyrequest.h"
#include "monthlyrows.h"
#include "platform/dao/dao.h"
#include "platform/daynum.h"
#include "report/output.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace MonthlyDb {

using BenchDb::workDir;

inline QString dbPath(int portfolios, int years)
{
    return workDir().filePath(QStringLiteral("bench%1x%2.mdb").arg(portfolios).arg(years));
}

// `portfolios` portfolios, each with a month-end Balance from 31 Dec 2010 on for `years` years
// and, every month, a Deposit, a Withdrawal, a Fee and a Tax. Amounts are whole cents, so that
// the report's figures add up to the records' sums exactly.
inline void generate(int portfolios, int years)
{
    dao::Database db = BenchDb::create(dbPath(portfolios, years));
    dao::Transaction t(db);
    auto cents = [](qint64 c) { return dao::Value(Currency::fromRaw(c * 100)); };
    auto add = [&](const QString &id, int date, const char *type, qint64 amount, qint64 tax) {
        db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], Equities, "
                                  "Cash, [Cash Tax]) VALUES (?, ?, ?, ?, ?, ?)"),
                   {dao::Value(id), dao::Value::fromDay(date), dao::Value(type),
                    cents(amount * 7 / 10), cents(amount - amount * 7 / 10), cents(tax)});
    };
    for (int p = 0; p < portfolios; ++p) {
        const QString id = pfId(p);
        db.execute(
            QStringLiteral("INSERT INTO NameInfo (NmeID, NameType, Name) VALUES (?, 'P', ?)"),
            {dao::Value(id), dao::Value(QStringLiteral("Portfolio ") + id)});
        double value = 10000 + 37 * p;
        for (int k = 0; k <= 12 * years; ++k) {
            const int end = monthEnd(k);
            if (k > 0) {
                const int first = end - DayNum::day(end) + 1;
                add(id, first + 4, "D", (200 + p % 50) * 100, 0);
                add(id, first + 11, "W", (150 + p % 30) * 100, 0);
                add(id, first + 19, "F", 1250, 0);
                add(id, first + 24, "T", (20 + k % 7) * 100, 0);
                value = value * (1.0 + ((k * 7 + p) % 23 - 9) / 1000.0) + 50;
            }
            const qint64 c = qint64(value * 100);
            add(id, end, "B", c, c / 20);
        }
    }
    t.commit();
    db.close();
}

// One timed run of a report (`run`) into the file `path`, from opening the database of
// Portfolios x Years to closing it again; the elapsed seconds.
inline double timedReport(const char *name, const QString &path, void (*run)())
{
    BenchTiming::Iteration timing(name);
    CurDbPath = dbPath(Portfolios, Years);
    MODULE1::OpenDB();
    ReportOutput::openReportFile(path);
    run();
    ReportOutput::endOutput();
    MODULE1::CloseDB();
    return timing.stop();
}

// A printed amount ("1,234.56") in cents.
inline qint64 printedCents(QString amount)
{
    amount.remove(u',');
    return qRound64(amount.toDouble() * 100);
}

// The ending Balances printed in a report's lines: in the layout with two dates a line, the
// second Balance; in the layout with tax, a line of a date, a Balance and more figures.
inline Sums reportSums(const QStringList &lines)
{
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$"));
    Sums sums;
    for (const QString &line : lines) {
        const QStringList t = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (t.size() < 3 || !date.match(t[0]).hasMatch())
            continue;
        ++sums.count;
        if (t.size() >= 4 && date.match(t[2]).hasMatch()) {
            sums.balance += printedCents(t[3]);
        } else {
            sums.balance += printedCents(t[1]);
            sums.tax += printedCents(t[2]);
        }
    }
    return sums;
}

// The body of a program that times one report over the database of Portfolios x Years against
// the bare read, after its application object: the benchmarks, `check` of the report's last
// iteration, the table and the ratio `what` of `report` to "bare read" (held under `limit`).
// 1 when the benchmarks could not run, the check failed or the ratio is above the limit.
inline int runAgainstBareRead(int argc, char **argv, bool (*check)(), const char *what,
                              const char *report, double limit)
{
    if (BenchDb::runBenchmarks(argc, argv, [] { generate(Portfolios, Years); }) != 0)
        return 1;
    const bool ok = check();
    BenchTiming::printTable();
    std::printf("\n");
    BenchTiming::printRatio(what, report, "bare read", limit);
    return BenchTiming::exitStatus(ok);
}

} // namespace MonthlyDb
