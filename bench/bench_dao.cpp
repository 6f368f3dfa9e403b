// Speed of the data-access layer against the bare SQLite C API on the same Portf-shaped file:
// inserting a million rows in one transaction, reading one portfolio through its index, and
// scanning the whole table.
#include "baresqlite.h"
#include "benchtiming.h"
#include "platform/dao/dao.h"
#include "platform/dao/engine.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int RowCount = 1000000;
constexpr int Portfolios = 1000;
constexpr int CurrencyFields = 12;
const char *const CurrencyNames[CurrencyFields] = {
    "Equities",     "Fixed Income",     "Cash Equivalents",     "Cash",
    "Equities Adj", "Fixed Income Adj", "Cash Equivalents Adj", "Cash Adj",
    "Equities Tax", "Fixed Income Tax", "Cash Equivalents Tax", "Cash Tax"};
const char *const Types[] = {"B", "D", "W", "F", "T"};

// The values of row i, the same for both sides; texts exist as QString and as UTF-8.
struct Pools
{
    std::vector<QString> ids;
    std::vector<std::string> idsUtf8;
    std::vector<QString> memos;
    std::vector<std::string> memosUtf8;
    QString types[5];
    Pools()
    {
        for (int p = 0; p < Portfolios; ++p) {
            ids.push_back(QString::number(p, 36).toUpper().rightJustified(3, u'0'));
            idsUtf8.push_back(ids.back().toStdString());
        }
        for (int m = 0; m < 97; ++m) {
            memos.push_back(m % 3 ? QStringLiteral("Memo text number %1").arg(m) : QString());
            memosUtf8.push_back(memos.back().toStdString());
        }
        for (int t = 0; t < 5; ++t)
            types[t] = QString::fromLatin1(Types[t]);
    }
    static int portfolio(int i) { return int(qint64(i) * 7919 % Portfolios); } // interleaved
    static int day(int i) { return 36526 + i / Portfolios; }
    static int type(int i) { return i % 5; }
    static qint64 amount(int i, int f) { return qint64(i) * 10007 + f * 1234567 - 5000000; }
    static int memo(int i) { return i % 97; }
};

const Pools &pools()
{
    static const Pools p;
    return p;
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_dao-XXXXXX"));
    return dir;
}

QString layerFile()
{
    return workDir().filePath(QStringLiteral("layer.mdb"));
}
QString bareFile()
{
    return workDir().filePath(QStringLiteral("bare.mdb"));
}

void createPortf(const QString &path)
{
    QFile::remove(path);
    dao::Database db = dao::Database::create(path);
    QList<dao::FieldDef> f{dao::FieldDef::text(QStringLiteral("PF ID"), 3),
                           dao::FieldDef::of(QStringLiteral("Tran Date"), dao::FieldType::Date),
                           dao::FieldDef::text(QStringLiteral("Tran Type"), 1)};
    for (const char *name : CurrencyNames)
        f << dao::FieldDef::of(QString::fromLatin1(name), dao::FieldType::Currency);
    f << dao::FieldDef::memo(QStringLiteral("Memo"), true);
    db.createTable(QStringLiteral("Portf"), f);
    db.createIndex(QStringLiteral("Portf"), {QStringLiteral("PFIndeX"),
                                             {QStringLiteral("PF ID"), QStringLiteral("Tran Date"),
                                              QStringLiteral("Tran Type")}});
}

// Checksum of what each benchmark read (or, for the inserts, of the rows read back from the
// file) and its row count; the bare and layer side of a step must agree.
struct Read
{
    qint64 rows = 0;
    quint64 sum = 0;
    bool operator==(const Read &) const = default;
};

std::map<std::string, Read> &checksums()
{
    static std::map<std::string, Read> c;
    return c;
}

// Ends the iteration `timing` measures.
double finish(benchmark::State &state, const char *name, qint64 rows,
              BenchTiming::Iteration &timing, quint64 sum = 0)
{
    const double seconds = timing.stop();
    state.SetIterationTime(seconds);
    state.SetItemsProcessed(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows) / seconds);
    checksums()[name] = {rows, sum};
    return seconds;
}

// A text's contents as a number, the same for the same characters on both sides.
quint64 textSum(QStringView text)
{
    return quint64(qHash(text)) + quint64(text.size());
}

// ---------------------------------------------------------------------------------------------

Read readBack(const QString &path);

// The checksum of what the inserts write: every row's values as both sides give them.
Read expectedInsert()
{
    const Pools &p = pools();
    Read r{RowCount, 0};
    for (int i = 0; i < RowCount; ++i) {
        r.sum += textSum(p.ids[size_t(Pools::portfolio(i))]) + quint64(Pools::day(i)) +
                 textSum(p.types[Pools::type(i)]) + textSum(p.memos[size_t(Pools::memo(i))]);
        for (int f = 0; f < CurrencyFields; ++f)
            r.sum += quint64(Pools::amount(i, f));
    }
    return r;
}

// The layer's insert and the bare one: each gives its seconds and keeps the rows it read back.
double insertLayer()
{
    const Pools &p = pools();
    createPortf(layerFile());
    BenchTiming::Iteration timing("insert layer");
    dao::Database db = dao::Database::open(layerFile());
    dao::Recordset rs = db.openTable(QStringLiteral("Portf"));
    dao::Transaction t(db);
    for (int i = 0; i < RowCount; ++i) {
        rs.addNew();
        rs.setField(0, p.ids[size_t(Pools::portfolio(i))]);
        rs.setField(1, dao::Value::fromDay(Pools::day(i)));
        rs.setField(2, p.types[Pools::type(i)]);
        for (int f = 0; f < CurrencyFields; ++f)
            rs.setField(3 + f, Currency::fromRaw(Pools::amount(i, f)));
        rs.setField(15, p.memos[size_t(Pools::memo(i))]);
        rs.update();
    }
    t.commit();
    rs.close();
    db.close();
    const double seconds = timing.stop();
    checksums()["insert layer"] = readBack(layerFile());
    return seconds;
}

double insertBare(benchmark::State &state)
{
    const Pools &p = pools();
    createPortf(bareFile());
    BenchTiming::Iteration timing("insert bare");
    sqlite3 *db = BareSqlite::open(bareFile());
    sqlite3_stmt *ins = nullptr;
    std::string sql = "INSERT INTO Portf VALUES (?";
    for (int f = 1; f < 16; ++f)
        sql += ",?";
    sql += ")";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &ins, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < RowCount; ++i) {
        const std::string &id = p.idsUtf8[size_t(Pools::portfolio(i))];
        sqlite3_bind_text(ins, 1, id.data(), int(id.size()), SQLITE_STATIC);
        sqlite3_bind_int64(ins, 2, Pools::day(i));
        sqlite3_bind_text(ins, 3, Types[Pools::type(i)], 1, SQLITE_STATIC);
        for (int f = 0; f < CurrencyFields; ++f)
            sqlite3_bind_int64(ins, 4 + f, Pools::amount(i, f));
        const std::string &memo = p.memosUtf8[size_t(Pools::memo(i))];
        sqlite3_bind_text(ins, 16, memo.data(), int(memo.size()), SQLITE_STATIC);
        if (sqlite3_step(ins) != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(ins);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(ins);
    sqlite3_close(db);
    const double seconds = timing.stop();
    checksums()["insert bare"] = readBack(bareFile());
    return seconds;
}

// The two inserts in turn, iteration by iteration, so that a change in the machine's load falls
// on both alike.
void BM_Insert(benchmark::State &state)
{
    for (auto _ : state) {
        const double seconds = insertBare(state) + insertLayer();
        state.SetIterationTime(seconds);
        state.SetItemsProcessed(2 * qint64(RowCount));
    }
}

// Both sides read every field of a row into what a caller of this program works with: texts as
// QString, the date as its day number, amounts as Currency. Both return the same checksum of a
// row's contents, compared at the end, so that neither side can skip work the other does.
quint64 readLayerRow(const dao::Recordset &rs)
{
    quint64 sum = textSum(rs.fieldText(0)) + quint64(rs.fieldDay(1)) + textSum(rs.fieldText(2));
    for (int f = 3; f < 15; ++f)
        sum += quint64(rs.fieldCurrency(f).raw());
    return sum + textSum(rs.fieldText(15));
}

// The same through field() and Value's conversions, as callers that read single records do; for
// comparison only.
quint64 readLayerRowValue(const dao::Recordset &rs)
{
    quint64 sum = textSum(rs.field(0).toString()) + quint64(rs.field(1).toDay()) +
                  textSum(rs.field(2).toString());
    for (int f = 3; f < 15; ++f)
        sum += quint64(rs.field(f).toCurrency().raw());
    return sum + textSum(rs.field(15).toString());
}

QString bareText(sqlite3_stmt *s, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, column)),
                             sqlite3_column_bytes(s, column));
}

quint64 readBareRow(sqlite3_stmt *s)
{
    quint64 sum = textSum(bareText(s, 0)) + quint64(int(sqlite3_column_int64(s, 1))) +
                  textSum(bareText(s, 2));
    for (int f = 3; f < 15; ++f)
        sum += quint64(Currency::fromRaw(sqlite3_column_int64(s, f)).raw());
    return sum + textSum(bareText(s, 15));
}

// The bare API at its cheapest, for comparison only: texts stay UTF-8 in SQLite's row, which a
// caller here cannot keep (their checksum is of the UTF-8 bytes, so it is not compared).
quint64 rawTextSum(sqlite3_stmt *s, int column)
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
    return text ? quint64(qHash(QByteArrayView(text, sqlite3_column_bytes(s, column)))) : 1;
}

quint64 readBareRowRaw(sqlite3_stmt *s)
{
    quint64 sum = rawTextSum(s, 0) + quint64(sqlite3_column_int64(s, 1)) + rawTextSum(s, 2);
    for (int f = 3; f < 15; ++f)
        sum += quint64(sqlite3_column_int64(s, f));
    return sum + rawTextSum(s, 15);
}

// The rows of the file at `path`, read back after an insert (not timed).
Read readBack(const QString &path)
{
    sqlite3 *db = BareSqlite::open(path);
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Portf ORDER BY rowid", -1, &q, nullptr);
    Read r;
    while (sqlite3_step(q) == SQLITE_ROW) {
        r.sum += readBareRow(q);
        ++r.rows;
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return r;
}

// Portfolios read by the seek benchmarks: every tenth, so the reads spread over the file.
constexpr int SeekEvery = 10;

double seekLayer(benchmark::State &state)
{
    const Pools &p = pools();
    {
        BenchTiming::Iteration timing("seek layer");
        dao::Database db = dao::Database::open(layerFile());
        dao::Recordset rs = db.openTable(QStringLiteral("Portf"));
        rs.setIndex(QStringLiteral("PFIndeX"));
        qint64 rows = 0;
        quint64 sum = 0;
        for (int pf = 0; pf < Portfolios; pf += SeekEvery) {
            const QString &id = p.ids[size_t(pf)];
            if (!rs.seek({id}))
                continue;
            while (!rs.eof() && rs.fieldText(0) == id) {
                sum += readLayerRow(rs);
                ++rows;
                rs.moveNext();
            }
        }
        benchmark::DoNotOptimize(sum);
        rs.close();
        db.close();
        return finish(state, "seek layer", rows, timing, sum);
    }
}

double seekBare(benchmark::State &state)
{
    const Pools &p = pools();
    {
        BenchTiming::Iteration timing("seek bare");
        sqlite3 *db = BareSqlite::open(layerFile());
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT * FROM Portf WHERE \"PF ID\" = ?1 ORDER BY \"PF ID\", "
                           "\"Tran Date\", \"Tran Type\", rowid",
                           -1, &q, nullptr);
        qint64 rows = 0;
        quint64 sum = 0;
        for (int pf = 0; pf < Portfolios; pf += SeekEvery) {
            const std::string &id = p.idsUtf8[size_t(pf)];
            sqlite3_bind_text(q, 1, id.data(), int(id.size()), SQLITE_STATIC);
            while (sqlite3_step(q) == SQLITE_ROW) {
                sum += readBareRow(q);
                ++rows;
            }
            sqlite3_reset(q);
        }
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(q);
        sqlite3_close(db);
        return finish(state, "seek bare", rows, timing, sum);
    }
}

// The two sides in turn within each round (bare, then layer), so that a change in the machine's
// load falls on both. 25 rounds (a side about 0.5 - 0.9 s): at load 25 single pairs ranged from
// 0.74 to 1.42 around a median of 1.12, so the limit of 1.3 needs the median of many pairs.
void BM_Seek(benchmark::State &state)
{
    for (auto _ : state) {
        const double seconds = seekBare(state) + seekLayer(state);
        state.SetIterationTime(seconds);
    }
}

// The layer's scan with the given row reader.
template <quint64 (*readRow)(const dao::Recordset &)>
double scanLayer(benchmark::State &state, const char *name)
{
    {
        BenchTiming::Iteration timing(name);
        dao::Database db = dao::Database::open(layerFile());
        dao::Recordset rs = db.openTable(QStringLiteral("Portf"));
        qint64 rows = 0;
        quint64 sum = 0;
        for (; !rs.eof(); rs.moveNext()) {
            sum += readRow(rs);
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        rs.close();
        db.close();
        return finish(state, name, rows, timing, sum);
    }
}

// The bare scan with the given row reader (a template argument, so that it is inlined as the
// layer's reads are).
template <quint64 (*readRow)(sqlite3_stmt *)>
double scanBare(benchmark::State &state, const char *name)
{
    {
        BenchTiming::Iteration timing(name);
        sqlite3 *db = BareSqlite::open(layerFile());
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM Portf ORDER BY rowid", -1, &q, nullptr);
        qint64 rows = 0;
        quint64 sum = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            sum += readRow(q);
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(q);
        sqlite3_close(db);
        return finish(state, name, rows, timing, sum);
    }
}

// The scans in turn within each round: bare, layer, and for comparison only the layer through
// Value and the bare side's raw reads. Nine rounds (a scan about 0.6 - 0.9 s): at load 25 single
// pairs ranged from 0.73 to 1.50 around a median of 1.15.
void BM_Scan(benchmark::State &state)
{
    for (auto _ : state) {
        const double seconds = scanBare<readBareRow>(state, "scan bare") +
                               scanLayer<readLayerRow>(state, "scan layer") +
                               scanLayer<readLayerRowValue>(state, "scan layer value") +
                               scanBare<readBareRowRaw>(state, "scan bare raw");
        state.SetIterationTime(seconds);
    }
}

// Each step runs its sides in turn within every round: the inserts, the seeks (bare, then layer),
// the scans. The inserts (several seconds each) keep the usual rounds.
BENCHMARK(BM_Insert)->Apply(BenchTiming::timed);
BENCHMARK(BM_Seek)->Apply(BenchTiming::timedRounds<25>);
BENCHMARK(BM_Scan)->Apply(BenchTiming::timedRounds<9>);

} // namespace

int main(int argc, char **argv)
{
    if (!BenchTiming::runBenchmarks(argc, argv))
        return 1;
    bool failed = false;
    const auto &c = checksums();
    BenchTiming::printTable();
    std::printf("\nlayer time / bare time (at most 1.40)\n");
    // Pairs' medians at load 23 - 26: insert 1.22, seek 1.12, scan 1.15; at load 14 - 18: 1.10,
    // 1.10, 1.17 (2026-12-16, the main line). 1.4 leaves room above the highest.
    for (const char *what : {"insert", "seek", "scan"}) {
        const std::string layer = std::string(what) + " layer";
        const std::string bare = std::string(what) + " bare";
        BenchTiming::printRatio(what, layer, bare, 1.4);
        if (c.count(layer) && c.count(bare) && !(c.at(layer) == c.at(bare))) {
            std::printf("  %-32s the two sides read different data\n", what);
            failed = true;
        }
    }
    if (c.count("insert bare") && !(c.at("insert bare") == expectedInsert())) {
        std::printf("  insert: the rows read back are not the rows inserted\n");
        failed = true;
    }
    // For comparison only.
    if (c.count("scan layer value") && !(c.at("scan layer value") == c.at("scan bare"))) {
        std::printf("  scan through Value reads different data\n");
        failed = true;
    }
    BenchTiming::printRatio("(scan through Value)", "scan layer value", "scan bare");
    BenchTiming::printRatio("(scan against raw UTF-8 reads)", "scan layer", "scan bare raw");
    return BenchTiming::exitStatus(!failed);
}
