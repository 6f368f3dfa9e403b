// Speed of the monthly rate-of-return report over 1,000 portfolios of ten years, against a bare
// SQLite read of the same rows.
#include "benchdb.h"
#include "common/regional.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "platform/folders.h"
#include "report/output.h"
#include "report/state.h"
#include "shell/state.h"
#include "support/requestfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>

namespace {

constexpr int Portfolios = 1000;
constexpr int Months = 120;
const int FirstMonthEnd = DayNum::fromYmd(2010, 12, 31);
const int LastMonthEnd = DayNum::fromYmd(2020, 12, 31);

using BenchDb::dbPath;
using BenchDb::pfId;
using BenchDb::workDir;

int monthEnd(int k)
{
    return DayNum::fromYmd(2010, 12 + k + 1, 0);
}

// 1,000 portfolios, each with 121 month-end Balances and, every month, a Deposit, a Withdrawal, a
// Fee and a Tax.
void generate()
{
    dao::Database db = BenchDb::create();
    dao::Transaction t(db);
    auto add = [&](const QString &id, int date, const char *type, double amount, double tax) {
        db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], Equities, "
                                  "Cash, [Cash Tax]) VALUES (?, ?, ?, ?, ?, ?)"),
                   {dao::Value(id), dao::Value::fromDay(date), dao::Value(type),
                    dao::Value(Currency::fromDouble(amount * 0.7)),
                    dao::Value(Currency::fromDouble(amount * 0.3)),
                    dao::Value(Currency::fromDouble(tax))});
    };
    for (int p = 0; p < Portfolios; ++p) {
        const QString id = pfId(p);
        db.execute(QStringLiteral("INSERT INTO NameInfo (NmeID, NameType, Name) VALUES (?, 'P', ?)"),
                   {dao::Value(id), dao::Value(QStringLiteral("Portfolio ") + id)});
        double value = 10000 + 37 * p;
        for (int k = 0; k <= Months; ++k) {
            const int end = monthEnd(k);
            if (k > 0) {
                const int first = end - DayNum::day(end) + 1;
                add(id, first + 4, "D", 200 + p % 50, 0);
                add(id, first + 11, "W", 150 + p % 30, 0);
                add(id, first + 19, "F", 12.5, 0);
                add(id, first + 24, "T", 20 + k % 7, 0);
                value = value * (1.0 + ((k * 7 + p) % 23 - 9) / 1000.0) + 50;
            }
            add(id, end, "B", value, value * 0.05);
        }
    }
    t.commit();
    db.close();
}

void openDatabase()
{
    CurDbPath = dbPath();
    MODULE1::OpenDB();
}

void closeDatabase()
{
    MODULE1::CloseDB();
}

void setRequest()
{
    RequestFixture::resetRunState();
    RequestFixture::RorRequest r;
    for (int p = 0; p < Portfolios; ++p)
        r.ids.append(pfId(p));
    r.beg = FirstMonthEnd;
    r.end = LastMonthEnd;
    r.perFreq = 1;
    r.tax = true;
    r.selPfKey = QStringLiteral("AllPF");
    RequestFixture::setRorRequest(r);
}

void BM_RorRunMonthly(benchmark::State &state)
{
    openDatabase();
    const QString rpt = workDir().filePath(QStringLiteral("{RPT}.TMP"));
    qint64 lines = 0;
    for (auto _ : state) {
        setRequest();
        ReportOutput::openReportFile(rpt);
        VNROI::RunDazReport();
        ReportOutput::endOutput();
        lines = RecCnt;
    }
    state.counters["portfolios"] = CalcPfCnt;
    state.counters["lines"] = double(lines);
    closeDatabase();
}

// The database's text comparison: letter case and trailing blanks do not count.
int compareText(void *, int n1, const void *a, int n2, const void *b)
{
    auto trimmed = [](const void *p, int n) {
        const char *s = static_cast<const char *>(p);
        while (n > 0 && s[n - 1] == ' ')
            --n;
        return QString::fromUtf8(s, n);
    };
    return trimmed(a, n1).compare(trimmed(b, n2), Qt::CaseInsensitive);
}

// Every row of every portfolio, read the way the run needs them: one query per portfolio by its
// ID, in date and type order, each column taken out of the row.
void BM_BareSqliteRead(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_create_collation_v2(db, "VNTEXT", SQLITE_UTF8, nullptr, compareText, nullptr);
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "SELECT * FROM Portf WHERE \"PF ID\" = ? ORDER BY \"Tran Date\", \"Tran Type\"";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    qint64 rows = 0;
    double sum = 0;
    for (auto _ : state) {
        rows = 0;
        for (int p = 0; p < Portfolios; ++p) {
            const QByteArray id = pfId(p).toUtf8();
            sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                ++rows;
                sum += sqlite3_column_int(stmt, 1);
                sum += double(std::strlen(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2))));
                for (int c = 3; c <= 14; ++c)
                    sum += double(sqlite3_column_int64(stmt, c));
            }
            sqlite3_reset(stmt);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = double(rows);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

BENCHMARK(BM_BareSqliteRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RorRunMonthly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchDb::runBenchmarks(argc, argv, generate);
}
