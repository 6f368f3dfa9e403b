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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace MonthlyDb {

using BenchDb::workDir;

inline QString dbPath(int portfolios, int years)
{
    return workDir().filePath(QStringLiteral("bench%1x%2.mdb").arg(portfolios).arg(years));
}

// The path of a generated book of another kind, named by `kind`.
inline QString dbPath(int portfolios, int years, const QString &kind)
{
    return workDir().filePath(
        QStringLiteral("bench%1x%2-%3.mdb").arg(portfolios).arg(years).arg(kind));
}

// Writes a generated book at `path`: `portfolios` portfolios (pfId's IDs, named "Portfolio <ID>"),
// each with the records `records(p, add)` adds by `add(date, type, cents, taxCents)`: the amount
// seven tenths in Equities and the rest in Cash, the tax in Cash Tax. Amounts are whole cents, so
// that the report's figures add up to the records' sums exactly.
template <typename Records> void writeBook(const QString &path, int portfolios, Records records)
{
    dao::Database db = BenchDb::create(path);
    dao::Transaction t(db);
    auto cents = [](qint64 c) { return dao::Value(Currency::fromRaw(c * 100)); };
    for (int p = 0; p < portfolios; ++p) {
        const QString id = pfId(p);
        db.execute(
            QStringLiteral("INSERT INTO NameInfo (NmeID, NameType, Name) VALUES (?, 'P', ?)"),
            {dao::Value(id), dao::Value(QStringLiteral("Portfolio ") + id)});
        const auto add = [&](int date, const char *type, qint64 amount, qint64 tax) {
            db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], "
                                      "Equities, Cash, [Cash Tax]) VALUES (?, ?, ?, ?, ?, ?)"),
                       {dao::Value(id), dao::Value::fromDay(date), dao::Value(type),
                        cents(amount * 7 / 10), cents(amount - amount * 7 / 10), cents(tax)});
        };
        records(p, add);
    }
    t.commit();
    db.close();
}

// The first day of the month that ends on `end`.
inline int monthStart(int end)
{
    return end - DayNum::day(end) + 1;
}

// The ordinary value of portfolio `p` after month `k` (0 the first month end), from `value` at the
// month before: a small gain or loss and 50 more.
inline double nextValue(double value, int p, int k)
{
    return value * (1.0 + ((k * 7 + p) % 23 - 9) / 1000.0) + 50;
}

// A month-end Balance of `cents` with its unrealized tax.
template <typename Add> void addBalance(const Add &add, int end, qint64 cents)
{
    add(end, "B", cents, cents / 20);
}

// The monthly Fee and Tax of every generated book.
template <typename Add> void addFeeAndTax(const Add &add, int first, int k)
{
    add(first + 19, "F", 1250, 0);
    add(first + 24, "T", (20 + k % 7) * 100, 0);
}

// `portfolios` portfolios, each with a month-end Balance from 31 Dec 2010 on for `years` years
// and, every month, a Deposit, a Withdrawal, a Fee and a Tax.
inline void generate(int portfolios, int years)
{
    writeBook(dbPath(portfolios, years), portfolios, [&](int p, const auto &add) {
        double value = 10000 + 37 * p;
        for (int k = 0; k <= 12 * years; ++k) {
            const int end = monthEnd(k);
            if (k > 0) {
                const int first = monthStart(end);
                add(first + 4, "D", (200 + p % 50) * 100, 0);
                add(first + 11, "W", (150 + p % 30) * 100, 0);
                addFeeAndTax(add, first, k);
                value = nextValue(value, p, k);
            }
            addBalance(add, end, qint64(value * 100));
        }
    });
}

// The two books of the comparison of huge last-day flows (bench_lastdayflows), alike in their
// portfolios, years and records: month-end Balances, in odd months a Deposit, in even months a
// Withdrawal, a Fee and a Tax every month.
//  - Ordinary: Balances from 10,000 that follow the flows, a Deposit of 200 - 249 on the 5th of
//    odd months, a Withdrawal of as much on the 12th of even months.
//  - HugeLastDay: Balances of 1.00 to 100.00, a Deposit of 1e8 to 3e11 on the month's last day
//    (the Balance's own) and the same taken out on the 1st of the next month. Each odd month is a
//    loss of nearly all that was put in, each even month a gain from almost nothing, and every
//    period of more than one month holds flows that nearly cancel a day apart.
enum class Flows { Ordinary, HugeLastDay };

inline QString dbPath(int portfolios, int years, Flows flows)
{
    return dbPath(portfolios, years,
                  flows == Flows::Ordinary ? QStringLiteral("alternating")
                                           : QStringLiteral("lastday"));
}

// The huge Deposit of portfolio `p` in month `k`, in cents: 1e8 to 3e11 spread evenly over their
// logarithm by portfolio and month, with cents of its own.
inline qint64 hugeDeposit(int p, int k)
{
    const double spread = double((p * 131 + k * 17) % 1000) / 999.0;
    return qRound64(1e10 * std::pow(3000.0, spread)) / 100 * 100 + (p * 7 + k * 13) % 100;
}

inline void generate(int portfolios, int years, Flows flows)
{
    writeBook(dbPath(portfolios, years, flows), portfolios, [&](int p, const auto &add) {
        double value = 10000 + 37 * p;
        qint64 deposit = 0;
        for (int k = 0; k <= 12 * years; ++k) {
            const int end = monthEnd(k);
            if (k > 0) {
                const int first = monthStart(end);
                const bool in = k % 2 == 1;
                if (flows == Flows::Ordinary) {
                    const qint64 amount = (200 + (p + k) % 50) * 100;
                    add(in ? first + 4 : first + 11, in ? "D" : "W", amount, 0);
                    value = nextValue(value, p, k) + (in ? amount : -amount) / 100.0;
                } else {
                    if (in)
                        deposit = hugeDeposit(p, k);
                    add(in ? end : first, in ? "D" : "W", deposit, 0);
                }
                addFeeAndTax(add, first, k);
            }
            addBalance(add, end,
                       flows == Flows::Ordinary ? qint64(value * 100)
                                                : 100 + (k * 4111 + p * 53) % 9901);
        }
    });
}

// The two books of the comparison of long losses (bench_lastdayflows), alike in their portfolios,
// records and dates: one period of `years` from 31 Dec 2010, a beginning Balance of 1e7 to 1.3e8,
// one to three Deposits of 1e3 to 1e6 within the last tenth of the span (before its last day).
//  - LongLoss: an ending Balance of 1 % to 90 % of the last Deposit: a loss near -100 % a year
//    whose terms cancel past a double's digits, decided by the equation in 113-bit arithmetic.
//  - Twin: an ending Balance of 0.8 to 2.5 times all that was put in: ordinary gains and losses.
//  - LongLossWithdrawal, TwinWithdrawal: the same with one Withdrawal of 100.00 in the middle of
//    the span, far from the root: the equation's terms no longer all of one sign.
//  - ...LastDays: three Withdrawals of 100.00 15, 45 and 75 days before the end, after the last
//    Deposit but where one falls in those days; ...LastYears: 1, 2 and 3 years before the end,
//    between the Deposits or after them.
//  - ...EarlierWithdrawal: three Withdrawals of 100.00 15, 10 and 5 days before the end, and one of
//    twice the last Deposit 10 days before that Deposit: a Withdrawal earlier than a Deposit whose
//    slope's term outweighs the Deposit's.
//  - LongLossGateEdge: LongLoss's records with an ending Balance at 0.9 of the one at which the
//    doubles' bound fails at half the log of the excess's root (the gate at which the equation in
//    exact amounts decides at once): just inside it. Its twin is Twin's book.
enum class LongBook {
    LongLoss,
    Twin,
    LongLossWithdrawal,
    TwinWithdrawal,
    LongLossLastDays,
    TwinLastDays,
    LongLossLastYears,
    TwinLastYears,
    LongLossEarlierWithdrawal,
    TwinEarlierWithdrawal,
    LongLossGateEdge
};

inline bool isLongLoss(LongBook book)
{
    return book == LongBook::LongLoss || book == LongBook::LongLossWithdrawal ||
           book == LongBook::LongLossLastDays || book == LongBook::LongLossLastYears ||
           book == LongBook::LongLossEarlierWithdrawal || book == LongBook::LongLossGateEdge;
}
// The days of the book's Withdrawals of 100.00 over a span from `first` to `end`.
inline std::vector<int> withdrawalDays(LongBook book, int first, int end)
{
    switch (book) {
    case LongBook::LongLossWithdrawal:
    case LongBook::TwinWithdrawal:
        return {first + (end - first) / 2};
    case LongBook::LongLossLastDays:
    case LongBook::TwinLastDays:
        return {end - 75, end - 45, end - 15};
    case LongBook::LongLossLastYears:
    case LongBook::TwinLastYears:
        return {end - 1095, end - 730, end - 365};
    case LongBook::LongLossEarlierWithdrawal:
    case LongBook::TwinEarlierWithdrawal:
        return {end - 15, end - 10, end - 5};
    default:
        return {};
    }
}

inline QString dbPath(int portfolios, int years, LongBook book)
{
    const std::vector<int> withdrawals = withdrawalDays(book, 0, 10000);
    const bool earlier =
        book == LongBook::LongLossEarlierWithdrawal || book == LongBook::TwinEarlierWithdrawal;
    const QString suffix = book == LongBook::LongLossGateEdge ? QStringLiteral("-ge")
                           : earlier                          ? QStringLiteral("-we")
                           : withdrawals.empty()              ? QString()
                           : withdrawals.size() == 1          ? QStringLiteral("-w")
                           : withdrawals[0] > 9000            ? QStringLiteral("-wd")
                                                              : QStringLiteral("-wy");
    return workDir().filePath(
        QStringLiteral("bench%1x%2-%3.mdb")
            .arg(portfolios)
            .arg(years)
            .arg((isLongLoss(book) ? QStringLiteral("longloss") : QStringLiteral("twin")) +
                 suffix));
}

// The ending value at which the doubles' bound on a loss (beginning value `beg`, Deposits
// `deposits` on their days, over `days` under annual compounding, all in cents) fails at half the
// log of the excess's root: at or below it the equation in exact amounts decides at once. The same
// bound as the solver's (relative rounding (4|L|·n/c + K + 4)·eps of the amounts, discounted over
// the period, against 1e-9 of the beginning value), from the root of the excess
// end - beg·g^(n/c) - Σ deposit·g^((n - t)/c) by bisection over log g; by bisection over the ending
// value between 0.001 and 1 times the last Deposit.
inline double gateEdge(double beg, const std::vector<std::pair<int, double>> &deposits, int days)
{
    constexpr double c = 365.25;
    const double wn = days / c;
    const auto excessRoot = [&](double end) {
        double low = std::log(1e-4);
        double high = 0;
        for (int k = 0; k < 200; ++k) {
            const double mid = (low + high) / 2;
            double e = end - beg * std::exp(wn * mid);
            for (const auto &[t, a] : deposits)
                e -= a * std::exp((days - t) / c * mid);
            (e > 0 ? low : high) = mid;
        }
        return (low + high) / 2;
    };
    const auto atOnce = [&](double end) {
        double amounts = end;
        for (const auto &d : deposits)
            amounts += d.second;
        const double absLog = -excessRoot(end) / 2;
        const double rel = (4 * absLog * wn + double(deposits.size()) + 4) *
                           std::numeric_limits<double>::epsilon();
        return !(rel * amounts * std::exp(absLog * wn) < 1e-9 * beg);
    };
    double inside = 0.001 * deposits.back().second;
    double outside = deposits.back().second;
    if (!atOnce(inside) || atOnce(outside))
        return inside;
    for (int k = 0; k < 60; ++k) {
        const double mid = (inside + outside) / 2;
        (atOnce(mid) ? inside : outside) = mid;
    }
    return inside;
}

inline void generate(int portfolios, int years, LongBook book)
{
    writeBook(dbPath(portfolios, years, book), portfolios, [&](int p, const auto &add) {
        // The same draws for both books: a generator seeded by the portfolio, its raw outputs
        // scaled here (the standard distributions differ between libraries).
        std::mt19937_64 random(std::uint64_t(p) * 7919 + 17);
        const auto uniform = [&](double low, double high) {
            return low + (high - low) * double(random() >> 11) / double(std::uint64_t(1) << 53);
        };
        const int end = lastMonthEnd(years);
        const int tenth = (end - FirstMonthEnd) / 10;
        const qint64 beg = qRound64(uniform(1e7, 1.3e8) * 100);
        addBalance(add, FirstMonthEnd, beg);
        qint64 putIn = beg;
        for (const int day : withdrawalDays(book, FirstMonthEnd, end)) {
            add(day, "W", 10000, 0);
            putIn -= 10000;
        }
        const int deposits = 1 + int(random() % 3);
        std::vector<int> dates;
        for (int k = 0; k < deposits; ++k)
            dates.push_back(end - 1 - int(random() % std::uint64_t(tenth - 1)));
        std::sort(dates.begin(), dates.end());
        qint64 last = 0;
        std::vector<std::pair<int, double>> deposited;
        for (const int date : dates) {
            // 1e3 to 1e6 spread evenly over their logarithm, with cents of their own.
            last = qRound64(1e5 * std::pow(1000.0, uniform(0, 1)));
            add(date, "D", last, 0);
            putIn += last;
            deposited.push_back({date - FirstMonthEnd, double(last)});
        }
        if (book == LongBook::LongLossEarlierWithdrawal ||
            book == LongBook::TwinEarlierWithdrawal) {
            add(dates.back() - 10, "W", 2 * last, 0);
            putIn -= 2 * last;
        }
        const double share = uniform(0, 1);
        const qint64 ending =
            book == LongBook::LongLossGateEdge
                ? qRound64(0.9 * gateEdge(double(beg), deposited, end - FirstMonthEnd))
            : isLongLoss(book) ? qRound64(last * (0.01 + 0.89 * share))
                               : qRound64(double(putIn) * (0.8 + 1.7 * share));
        addBalance(add, end, ending);
    });
}

// The two books of the comparison of large monthly growth (bench_lastdayflows), alike in their
// portfolios, years, records and dates: month-end Balances of about 10,000, a Withdrawal on the
// 15th of every month, a Fee and a Tax.
//  - Growth::Large: each month grows by a factor of 1.5 to 1.65 or 2.4 to 3.0, spread by portfolio
//    and month, and the Withdrawal takes the gain out, so that the Balances stay of one size: gains
//    of thousands of percent a year, whose present values over the rate are strongly convex. (In
//    between, annual returns of 100,000 % to 999,999.9 % fill their cell's whole width and print
//    against the cell before them.)
//  - Growth::Ordinary: growth of 3 % to 6 % a month, taken out alike.
enum class Growth { Large, Ordinary };

inline QString dbPath(int portfolios, int years, Growth growth)
{
    return dbPath(portfolios, years,
                  growth == Growth::Large ? QStringLiteral("growth")
                                          : QStringLiteral("growth-twin"));
}

inline void generate(int portfolios, int years, Growth growth)
{
    writeBook(dbPath(portfolios, years, growth), portfolios, [&](int p, const auto &add) {
        double value = 10000 + 37 * p;
        for (int k = 0; k <= 12 * years; ++k) {
            const int end = monthEnd(k);
            const double next = (10000 + 37 * p) * (1.0 + ((k * 7 + p) % 23 - 9) / 1000.0);
            if (k > 0) {
                const int first = monthStart(end);
                const double spread = double((p * 131 + k * 17) % 1000) / 999.0;
                const double factor = growth == Growth::Ordinary ? 1.03 + 0.03 * spread
                                      : spread < 0.5             ? 1.5 + 0.3 * spread
                                                                 : 1.8 + 1.2 * spread;
                // Taken out on the 15th, what leaves `next` at the month's end where the value
                // grows by `factor` over the month.
                const double rest = double(end - first - 14) / double(end - monthEnd(k - 1));
                const double out = (value * factor - next) / std::pow(factor, rest);
                add(first + 14, "W", qRound64(out * 100), 0);
                addFeeAndTax(add, first, k);
            }
            value = next;
            addBalance(add, end, qint64(value * 100));
        }
    });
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
