// Amounts at and just past the ends of their range (922,337,203,685,477.5807 and
// -922,337,203,685,477.5808) through every report kind, every import and every undo: no command
// ends on an exception, a value that cannot be computed reads "N/A", an import that cannot hold a
// row refuses before anything changes, and an undo takes back exactly what its import stored.
#include "../transfer/transferfixture.h"
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "import/convert.h"
#include "import/run.h"
#include "import/transferrun.h"
#include "platform/messages.h"
#include "report/reportfixture.h"
#include "report/state.h"
#include "reports/extcolumns.h"
#include "reports/extendnolnk.h"
#include "reports/filelist.h"
#include "reports/multyrhd.h"
#include "reports/vncumnonlink.h"
#include "reports/vngainloss.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/filehelpers.h"
#include "support/importlayouts.h"
#include "support/requestfixture.h"
#include "support/testenv.h"
#include "transfer/staging.h"
#include "transfer/state.h"
#include "transfer/undo.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <vector>

using TransferFixture::portfRows;

namespace {

const QString Largest = QStringLiteral("922337203685477.5807");
const QString Smallest = QStringLiteral("-922337203685477.5808");

// A book of records "ID,yyyy-MM-dd,type,amount[,tax]" for portfolios AAA and BBB; an amount
// "a;b" is a record of two asset amounts.
using Book = QStringList;

void fill(DbFixture &db, const Book &book)
{
    db.addPortfolio(QStringLiteral("AAA"), QStringLiteral("Alpha"));
    db.addPortfolio(QStringLiteral("BBB"), QStringLiteral("Beta"));
    for (const QString &r : book) {
        const QStringList f = r.split(u',');
        if (f[3].contains(u';'))
            db.addAmounts(f[0], f[1], f[2], f[3].split(u';'));
        else
            db.addTran(f[0], f[1], f[2], f[3], f.value(4));
    }
}

enum class Kind {
    Single,
    Composite,
    Cumulative,
    CumulativeComposite,
    GainLoss,
    MultiYear,
    Extended,
    ExtendedComposite,
    FileList,
    CompositeOnly,     // the composite's lines alone; not among the kinds the tables go through
    Monthly,           // a rate-of-return report of monthly periods; neither
    Rolling,           // the rolling-period average over six-month windows; neither
    ExtendedAllColumns // the extended composite's eight columns; neither
};

// A request over AAA and BBB from 31 December 2023 to `end`, with every state as at start-up.
RequestFixture::RorRequest requestOver(const QString &end)
{
    RequestFixture::resetRunState();
    VNCumNonLink::resetCumState();
    DateFmt = QStringLiteral("MM/DD/YYYY");
    DateFmtYY = QStringLiteral("MM/DD/YY");
    RequestFixture::RorRequest r;
    r.ids = {QStringLiteral("AAA"), QStringLiteral("BBB")};
    r.beg = DbFixture::day(QStringLiteral("2023-12-31"));
    r.end = DbFixture::day(end);
    r.selPfKey = QStringLiteral("AllPF");
    return r;
}

// The options of a report run: after tax, the gain and loss report's periods (0 one period,
// 1 months), a Detail report, its width, fees.
struct Shape
{
    bool tax = false;
    int gainLossFreq = 0;
    bool detail = false;
    int width = 80;
    bool fee = false;
};

// The lines of a report of `kind` over AAA and BBB for 2024 in the `shape` asked for.
QStringList runReport(Kind kind, const Shape &shape)
{
    const bool tax = shape.tax;
    const int gainLossFreq = shape.gainLossFreq;
    RequestFixture::RorRequest r = requestOver(QStringLiteral("2024-12-31"));
    r.tax = tax;
    r.width = shape.width;
    r.fee = shape.fee;
    r.rollMonths = kind == Kind::Rolling ? 6 : 0;
    r.detail = shape.detail ? QStringLiteral("D") : QStringLiteral("S");
    r.comp = kind == Kind::Composite || kind == Kind::CumulativeComposite ||
             kind == Kind::MultiYear || kind == Kind::ExtendedComposite ||
             kind == Kind::CompositeOnly || kind == Kind::ExtendedAllColumns;
    r.compOnly = kind == Kind::CompositeOnly;
    r.dispersion = r.comp;
    r.perFreq =
        kind == Kind::Cumulative || kind == Kind::CumulativeComposite || kind == Kind::Monthly ? 1
                                                                                               : 0;
    std::function<void()> write = VNROI::RunDazReport;
    switch (kind) {
    case Kind::Single:
    case Kind::Composite:
    case Kind::CompositeOnly:
    case Kind::Monthly:
    case Kind::Rolling:
        break;
    case Kind::Cumulative:
    case Kind::CumulativeComposite:
        RequestFixture::setRorRequest(r);
        CumBeg = true;
        CumEnd = false;
        return ReportFixture::linesOf(
            ReportFixture::reportFileOf([] { VNCumNonLink::RunCumReport(); }));
    case Kind::GainLoss:
        RequestFixture::setRorRequest(r);
        FuncMode = Mode::PfGainLoss;
        RequestFixture::setPeriodFrequency(gainLossFreq);
        write = VNGainLoss::Main;
        return ReportFixture::linesOf(ReportFixture::reportFileOf(write));
    case Kind::MultiYear:
        RequestFixture::setRorRequest(r);
        EntryCtl.ChkMult = true;
        return ReportFixture::linesOf(ReportFixture::reportFileOf(MultYrHD::Main));
    case Kind::Extended:
    case Kind::ExtendedComposite:
    case Kind::ExtendedAllColumns: {
        r.beg = r.end;
        RequestFixture::setRorRequest(r);
        EntryCtl.ChkExtended = true;
        // The month, the quarter and the year to date, and one year back; with all columns also
        // three, five and ten years back and since inception (eight columns, at 80 characters as
        // wide as their number fields).
        const bool all = kind == Kind::ExtendedAllColumns;
        ExtendNoLnk::GetExtDts({false, true, true, true, true, all, all, all, all}, RptEndDte);
        return ReportFixture::linesOf(ReportFixture::reportFileOf(ExtendNoLnk::YTDReturn));
    }
    case Kind::FileList:
        RequestFixture::setRorRequest(r);
        FuncMode = Mode::TranList;
        EntryCtl.origin = RequestOrigin::ReportEntry;
        TypeFilter = QStringLiteral("ALL");
        PrintOpt = ToPrinter = ToFile = QStringLiteral("N");
        return ReportFixture::linesOf(ReportFixture::reportFileOf(FILELIST::ListRpt));
    }
    RequestFixture::setRorRequest(r);
    return ReportFixture::linesOf(ReportFixture::reportFileOf(write));
}

// The same, after tax with `tax`; 132 columns with `wide` (after tax always).
QStringList runReport(Kind kind, bool tax = false, int gainLossFreq = 0, bool detail = false,
                      bool wide = false)
{
    return runReport(kind, Shape{tax, gainLossFreq, detail, tax || wide ? 132 : 80, false});
}

QString kindName(Kind kind)
{
    static const char *const names[] = {"rate of return",
                                        "composite",
                                        "cumulative",
                                        "cumulative composite",
                                        "gain and loss",
                                        "multi-year composite",
                                        "extended",
                                        "extended composite",
                                        "transaction list",
                                        "composite only",
                                        "monthly rate of return",
                                        "rolling average",
                                        "extended composite, all columns"};
    return QString::fromLatin1(names[int(kind)]);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Deposits "amount,memo" of AAA on 15 March 2024, in the user-defined layout or the transfer
// format's 7 columns.
QByteArray userLines(const QStringList &deposits)
{
    QByteArray out;
    for (const QString &d : deposits)
        out += "AAA,D,031524," + d.section(u',', 0, 0).toLatin1() + ",," +
               d.section(u',', 1).toLatin1() + "\r\n";
    return out;
}

QByteArray transferLines(const QStringList &deposits)
{
    QByteArray out = "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n";
    for (const QString &d : deposits)
        out += "AAA,Alpha,03/15/2024,Deposit," + d.section(u',', 0, 0).toLatin1() + ",0," +
               d.section(u',', 1).toLatin1() + ",\r\n";
    return out;
}

// The amounts of the Deposits AAA holds, as stored.
QStringList storedDeposits()
{
    QStringList out;
    for (const QString &row : portfRows()) {
        const QStringList cells = row.split(u'|');
        if (cells.value(2) == u"D")
            out << cells.value(6);
    }
    return out;
}

// The list's total line that starts with `label`, or an empty string.
QString totalLine(const QString &path, const QString &label)
{
    for (const QByteArray &line : FileHelpers::bytesOf(path).split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(label))
            return text;
    }
    return QString();
}

// A flow of the period: days after its start and the money put in (negative: taken out).
struct Flow
{
    int day;
    long double amount;
};

// The period's return from the money-weighted equation, solved here independently of the program:
// beg * G^n + sum of amount * G^(n - day) = end for the daily growth factor G, by bisection in long
// double (the left side rises with G for the books below), and G^n - 1 returned.
long double trueReturn(long double beg, const std::vector<Flow> &flows, long double end, int n)
{
    const auto value = [&](long double g) {
        long double v = beg * std::pow(g, (long double)n);
        for (const Flow &f : flows)
            v += f.amount * std::pow(g, (long double)(n - f.day));
        return v - end;
    };
    long double low = 0.5L;
    long double high = 2.0L;
    for (int k = 0; k < 200; ++k) {
        const long double mid = (low + high) / 2;
        (value(mid) < 0 ? low : high) = mid;
    }
    return std::pow(low, (long double)n) - 1;
}

// A return as a report cell writes it with `decimals` decimals: rounded half away from zero, no
// leading zero ("-.14", "3.9").
QString returnText(long double r, int decimals)
{
    const long double scale = std::pow(10.0L, decimals);
    const long double rounded = std::round(r * 100 * scale) / scale;
    QString text = QString::number(double(rounded), 'f', decimals);
    if (text.startsWith(u"0."))
        text.remove(0, 1);
    else if (text.startsWith(u"-0."))
        text.remove(1, 1);
    return text;
}

// The report's lines in the log, for a test that fails on them.
void logReport(const QStringList &lines)
{
    for (const QString &line : lines)
        qWarning().noquote() << line;
}

// Whether some cell of the report reads "N/A".
bool readsNotAvailable(const QStringList &lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const QString &l) { return l.contains(u"N/A"_qs); });
}

// Whether a line of the report holds `text` as a cell of its own (blanks or the line's ends
// around it).
bool holdsCell(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines)
        if (line.split(u' ', Qt::SkipEmptyParts).contains(text))
            return true;
    return false;
}

// The cells of the line `below` lines under the first that holds `anchor` as a cell of its own,
// blanks between cells.
QStringList cellsOfLine(const QStringList &lines, const QString &anchor, int below)
{
    for (qsizetype k = 0; k + below < lines.size(); ++k) {
        if (lines[k].split(u' ', Qt::SkipEmptyParts).contains(anchor))
            return lines[k + below].split(u' ', Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestAmountLimits : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetAllState();
        TestEnv::isolate();
        DecSep = u'.';
        ThouSep = u',';
        DateFmt = QStringLiteral("MM/DD/YYYY");
    }
    void cleanup()
    {
        resetAllState();
        TestEnv::checkUiScripts();
    }

    void reports_data();
    void reports();
    void importsAndUndos_data();
    void importsAndUndos();
    void rowPastTheRangeRefused();
    void periodReturns_data();
    void periodReturns();
    void storedSumsPastTheRange_data();
    void storedSumsPastTheRange();
    void cellsBesideASumPastTheRange();
    void rangeRule_data();
    void rangeRule();
    void dispersionAfterAPassPastTheRange();
    void linesWithinTheReportWidth_data();
    void linesWithinTheReportWidth();
    void valuesApartFromTheirNeighbours_data();
    void valuesApartFromTheirNeighbours();
};

void TestAmountLimits::reports_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Book>("book");
    QTest::addColumn<bool>("notAvailable"); // some cell reads "N/A"

    const QString half = QStringLiteral("500000000000000");
    // Each portfolio in range; together 10^15, past the largest amount.
    const Book halves{"AAA,2023-12-31,B," + half, "AAA,2024-12-31,B," + half,
                      "BBB,2023-12-31,B," + half, "BBB,2024-12-31,B," + half};
    // Values that add up to exactly the largest amount, held a whole year: every sum stays in
    // range (922,337,203,685,477.5707 + 0.0100).
    const QString nearly = QStringLiteral("922337203685477.5707");
    const Book largest{"AAA,2023-12-31,B," + nearly, "AAA,2024-12-31,B," + nearly,
                       "BBB,2023-12-31,B,0.01", "BBB,2024-12-31,B,0.01"};
    // Two Deposits of 600,000,000,000,000 into one portfolio: 1.2 x 10^15 deposited.
    const Book deposits{"AAA,2023-12-31,B,1",
                        "AAA,2024-03-15,D,600000000000000",
                        "AAA,2024-06-15,D,600000000000000",
                        "AAA,2024-12-31,B,900000000000000",
                        "BBB,2023-12-31,B,100",
                        "BBB,2024-12-31,B,110"};
    // A Withdrawal of the smallest amount: its negative is one past the largest.
    const Book smallest{"AAA,2023-12-31,B,100", "AAA,2024-06-28,W," + Smallest,
                        "AAA,2024-12-31,B,100", "BBB,2023-12-31,B,100", "BBB,2024-12-31,B,110"};

    for (int k = 0; k <= int(Kind::FileList); ++k) {
        const Kind kind = Kind(k);
        // A composite, and the gain and loss report's grand total, add the portfolios' values.
        const bool composite = kind == Kind::Composite || kind == Kind::CumulativeComposite ||
                               kind == Kind::GainLoss || kind == Kind::MultiYear ||
                               kind == Kind::ExtendedComposite;
        const QByteArray name = kindName(kind).toLatin1();
        // The extended report's columns that start before a portfolio's first Balance read
        // "N/A" whatever the amounts: there the rows check that the run ends.
        const bool extended = kind == Kind::Extended || kind == Kind::ExtendedComposite;
        QTest::addRow("%s, two halves of 10^15", name.constData())
            << kind << halves << (composite || extended);
        QTest::addRow("%s, adding up to the largest", name.constData())
            << kind << largest << extended;
        // The net deposits leave the range wherever they are added up: every kind but the
        // multi-year report (whose returns come from the flows one by one) and the list of
        // one date's Balances.
        QTest::addRow("%s, deposits past the largest", name.constData())
            << kind << deposits << (kind != Kind::MultiYear);
        // The multi-year report gives a year past the range no line: the composite is BBB's.
        QTest::addRow("%s, the smallest amount withdrawn", name.constData())
            << kind << smallest << (kind != Kind::MultiYear);
    }
}

void TestAmountLimits::reports()
{
    QFETCH(Kind, kind);
    QFETCH(Book, book);
    QFETCH(bool, notAvailable);
    DbFixture db;
    fill(db, book);
    // Ends on no exception, whatever the amounts; a box the test did not expect fails it.
    const QStringList lines = runReport(kind);
    QVERIFY(!lines.isEmpty());
    const bool na = readsNotAvailable(lines);
    if (na != notAvailable)
        logReport(lines);
    QCOMPARE(na, notAvailable);
}

void TestAmountLimits::importsAndUndos_data()
{
    QTest::addColumn<bool>("transfer"); // the transfer format, else a user-defined definition
    QTest::addColumn<QStringList>("deposits"); // "amount,memo"
    QTest::addColumn<QStringList>("stored");   // as the import stores them (exact decimal text)
    QTest::addColumn<QString>("depositTotal"); // the list's Total Deposits line

    // 2^53 ten-thousandths is 900,719,925,474.0992: from there on a double no longer holds every
    // amount, and the amounts below came back from one as their neighbours.
    const QStringList large{"900719925474.0993,a", "900719925474.0995,b", "123456789012345.6789,c",
                            Largest + ",d"};
    const QStringList largeStored{"900719925474.0993", "900719925474.0995", "123456789012345.6789",
                                  Largest};
    const QStringList twice{"600000000000000,a", "600000000000000,b"};
    const QStringList twiceStored{"600000000000000.0000", "600000000000000.0000"};
    for (const bool transfer : {false, true}) {
        const char *format = transfer ? "transfer format" : "user-defined";
        QTest::addRow("%s, amounts a double cannot hold", format)
            << transfer << large << largeStored << "Total Deposits N/A";
        QTest::addRow("%s, two Deposits past the largest together", format)
            << transfer << twice << twiceStored << "Total Deposits N/A";
    }
}

void TestAmountLimits::importsAndUndos()
{
    QFETCH(bool, transfer);
    QFETCH(QStringList, deposits);
    QFETCH(QStringList, stored);
    QFETCH(QString, depositTotal);
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"), QStringLiteral("Alpha"));
    db.addTran(QStringLiteral("AAA"), QStringLiteral("2024-03-15"), QStringLiteral("B"),
               QStringLiteral("1"));
    const QStringList prior = portfRows();
    const QString path = db.folder() + (transfer ? "/flows.csv" : "/bank.csv");
    writeFile(path, transfer ? transferLines(deposits) : userLines(deposits));

    if (transfer) {
        FuncMode = Mode::ImpJQTran;
        QCOMPARE(TransferRun::runTransactions(path, false), TransferRun::Outcome::Completed);
    } else {
        FuncMode = Mode::ImpUserTranID;
        const ImportStaging::Store staging;
        QVERIFY(staging.made());
        const ImportRun::PassResult staged = ImportRun::readFile(path, ImportLayouts::bankCsv(), 0,
                                                                 QString(), ImportRun::Pass::Stage);
        QCOMPARE(staged.valid(), deposits.size());
        ImportStaging::PostPfs();
        ImportStaging::CloseImpDB();
    }
    QCOMPARE(storedDeposits(), stored);

    // The undo takes every one of them back and writes its list, the total it cannot add up
    // reading "N/A".
    Messages::Test::answer(Messages::Ok,
                           QString::number(deposits.size()) +
                               QStringLiteral(" Deposit, Withdrawal, Fee and/or Tax records were "
                                              "deleted"));
    if (transfer) {
        FuncMode = Mode::UndoJQTran;
        QCOMPARE(TransferRun::runTransactions(path, true), TransferRun::Outcome::Completed);
    } else {
        FuncMode = Mode::UndoUserTranID;
        const ImportUndo::UndoRun undoing(path);
        ImportRun::readFile(path, ImportLayouts::bankCsv(), 0, QString(), ImportRun::Pass::Undo);
        QVERIFY(ImportUndo::finishUndo());
        ImportUndo::UndoDelRecList(0, int(DelRecs.size()));
        ImportUndo::UndoDelRecList(-1, int(NoDelRecs.size()));
    }
    QCOMPARE(portfRows(), prior);
    QCOMPARE(totalLine(ImportUndo::delListPath(), QStringLiteral("Total Deposits")).simplified(),
             depositTotal);
}

// Rows that cannot be held: a Deposit of the smallest amount (a Deposit is kept positive, and
// the smallest has no positive in range) is an invalid record with its reason; a transfer Balance
// whose asset classes add up past the largest amount refuses the whole import with a message naming
// the amounts and the limit, and nothing is written.
void TestAmountLimits::rowPastTheRangeRefused()
{
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"), QStringLiteral("Alpha"));
    const QStringList prior = portfRows();

    const QString user = db.folder() + "/bank.csv";
    writeFile(user, userLines({Smallest + ",low", "5,fine"}));
    FuncMode = Mode::ImpUserTranID;
    const ImportStaging::Store staging;
    QVERIFY(staging.made());
    const ImportRun::PassResult staged =
        ImportRun::readFile(user, ImportLayouts::bankCsv(), 0, QString(), ImportRun::Pass::Stage);
    ImportStaging::CloseImpDB();
    QCOMPARE(staged.invalid, 1);
    // A Deposit is stored positive, which the smallest amount cannot be.
    QCOMPARE(staged.leadingInvalid.value(0).reason,
             "amount \"" + Smallest + "\" is stored positive, beyond the largest amount, " +
                 Currency::max().toDecimalString());

    const QString nine = db.folder() + "/pro.csv";
    writeFile(nine, "Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n"
                    "AAA,Alpha,03/15/2024,Balance,Equity,600000000000000,0,,N,\r\n"
                    "AAA,Alpha,03/15/2024,Balance,Cash,600000000000000,0,,N,\r\n");
    FuncMode = Mode::ImpJQTran;
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("(600000000000000.0000 + 600000000000000.0000) add up "
                                          "to more than ") +
                               Largest +
                               QStringLiteral(", the largest amount Varnolt can hold.  Nothing "
                                              "was imported."));
    QCOMPARE(TransferRun::runTransactions(nine, false), TransferRun::Outcome::Cancelled);
    QCOMPARE(Messages::Test::shown().last().icon, Messages::Exclamation);
    QCOMPARE(portfRows(), prior);
}

// Books whose values are each in range while the money put in over the period (the beginning
// value and its flows) passes the range of amounts, or whose beginning value is the largest
// amount: every report kind prints the period's true return for AAA (BBB: 100 to 110). A book
// with no return (a negative beginning value) reads "N/A" there.
void TestAmountLimits::periodReturns_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Book>("book");
    QTest::addColumn<double>("truth"); // AAA's return over 2024; NaN: none

    const long double t = 1e14L; // 100,000,000,000,000
    const long double largest = 922337203685477.5807L;
    // Days of 2024 after 31 December 2023: 15 March 75, 15 June 167, 28 June 180; the year 366.
    struct Case
    {
        const char *name;
        Book aaa;
        long double truth;
    };
    const Case cases[] = {
        {"a Deposit that takes the money put in past the range",
         {"AAA,2023-12-31,B,700000000000000", "AAA,2024-03-15,D,700000000000000",
          "AAA,2024-12-31,B,900000000000000"},
         trueReturn(7 * t, {{75, 7 * t}}, 9 * t, 366)},
        {"past the range in between, back within by a Withdrawal",
         {"AAA,2023-12-31,B,700000000000000", "AAA,2024-03-15,D,700000000000000",
          "AAA,2024-06-15,W,700000000000000", "AAA,2024-12-31,B,720000000000000"},
         trueReturn(7 * t, {{75, 7 * t}, {167, -7 * t}}, 7.2L * t, 366)},
        {"the largest amount as the beginning value",
         {"AAA,2023-12-31,B," + Largest, "AAA,2024-06-28,W,100000000000000",
          "AAA,2024-12-31,B,850000000000000"},
         trueReturn(largest, {{180, -t}}, 8.5L * t, 366)},
        {"the smallest amount as the beginning value",
         {"AAA,2023-12-31,B," + Smallest, "AAA,2024-06-28,D,100000000000000",
          "AAA,2024-12-31,B,-800000000000000"},
         std::numeric_limits<long double>::quiet_NaN()},
    };
    for (const Kind kind : {Kind::Single, Kind::Composite, Kind::Cumulative,
                            Kind::CumulativeComposite, Kind::MultiYear, Kind::Extended}) {
        for (const Case &c : cases) {
            Book book = c.aaa;
            book << "BBB,2023-12-31,B,100"
                 << "BBB,2024-12-31,B,110";
            // The multi-year table leaves a portfolio without a return out.
            if (kind == Kind::MultiYear && std::isnan(c.truth))
                continue;
            QTest::addRow("%s, %s", kindName(kind).toLatin1().constData(), c.name)
                << kind << book << double(c.truth);
        }
    }
}

void TestAmountLimits::periodReturns()
{
    QFETCH(Kind, kind);
    QFETCH(Book, book);
    QFETCH(double, truth);
    DbFixture db;
    fill(db, book);
    const QStringList lines = runReport(kind);
    // The multi-year table writes one decimal, the other reports two.
    const QString expected = std::isnan(truth) ? QStringLiteral("N/A")
                                               : returnText(truth, kind == Kind::MultiYear ? 1 : 2);
    if (!holdsCell(lines, expected)) {
        logReport(lines);
        QFAIL(qPrintable(QStringLiteral("no cell reads ") + expected));
    }
}

// Records stored with sums past the range of amounts (a Balance whose assets less taxes leave it,
// four asset or four tax amounts adding up past it, a Deposit whose amounts do), and their
// mirrors below the smallest amount: every report kind runs to its end, before and after tax,
// and shows "N/A" where such a sum is one of its values. A report that shows none of them
// (before tax, the after-tax value) prints its numbers.
void TestAmountLimits::storedSumsPastTheRange_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<int>("book");
    QTest::addColumn<bool>("notAvailable");

    const char *const books[] = {"assets less taxes past the largest",
                                 "assets less taxes below the smallest",
                                 "four asset amounts past the largest",
                                 "four asset amounts below the smallest",
                                 "four taxes past the largest",
                                 "four taxes below the smallest",
                                 "a Deposit's four amounts past the largest",
                                 "a Deposit's four amounts below the smallest"};
    for (int k = 0; k <= int(Kind::FileList); ++k) {
        const Kind kind = Kind(k);
        const bool extended = kind == Kind::Extended || kind == Kind::ExtendedComposite;
        for (const bool tax : {false, true}) {
            for (int b = 0; b < 8; ++b) {
                // The after-tax value (books 0 and 1) and the taxes (4, 5) count only after tax;
                // the list shows taxes, never an after-tax value. The extended report's columns
                // before the first Balance read "N/A" whatever the amounts.
                bool na = true;
                if (b == 0 || b == 1)
                    na = tax && kind != Kind::FileList;
                if (b == 4 || b == 5)
                    na = tax || kind == Kind::FileList;
                // Book 1's ending value is negative: no return, whatever the tax (the multi-year
                // table leaves the portfolio out); its change of 1.3 x 10^15 is past the range.
                if (b == 1 && kind != Kind::FileList && kind != Kind::MultiYear)
                    na = true;
                // The multi-year table gives AAA's year past the range no line and counts it in
                // no total: the composite is BBB's alone.
                if (kind == Kind::MultiYear)
                    na = false;
                QTest::addRow("%s, %s, %s", kindName(kind).toLatin1().constData(),
                              tax ? "after tax" : "before tax", books[b])
                    << kind << tax << b << (na || extended);
            }
        }
    }
}

void TestAmountLimits::storedSumsPastTheRange()
{
    QFETCH(Kind, kind);
    QFETCH(bool, tax);
    QFETCH(int, book);
    QFETCH(bool, notAvailable);
    DbFixture db;
    fill(db, {"BBB,2023-12-31,B,100", "BBB,2024-12-31,B,110"});
    const QString third = QStringLiteral("300000000000000");
    const QString minusThird = QStringLiteral("-300000000000000");
    const QStringList four{third, third, third, third};
    const QStringList minusFour{minusThird, minusThird, minusThird, minusThird};
    switch (book) {
    case 0: // 800 - (-200) and 900 - (-100), x 10^12: 10^15 after tax
        db.addAmounts("AAA", "2023-12-31", "B", {"800000000000000"}, {"-200000000000000"});
        db.addAmounts("AAA", "2024-12-31", "B", {"900000000000000"}, {"-100000000000000"});
        break;
    case 1: // -500 - 500, x 10^12: -10^15 after tax at the end
        db.addAmounts("AAA", "2023-12-31", "B", {"800000000000000"});
        db.addAmounts("AAA", "2024-12-31", "B", {"-500000000000000"}, {"500000000000000"});
        break;
    case 2:
    case 3:
        db.addAmounts("AAA", "2023-12-31", "B", book == 2 ? four : minusFour);
        db.addAmounts("AAA", "2024-12-31", "B", {"100"});
        break;
    case 4:
    case 5:
        db.addAmounts("AAA", "2023-12-31", "B", {"100"}, book == 4 ? four : minusFour);
        db.addAmounts("AAA", "2024-12-31", "B", {"110"}, book == 4 ? four : minusFour);
        break;
    default:
        db.addAmounts("AAA", "2023-12-31", "B", {"100"});
        db.addAmounts("AAA", "2024-03-15", "D", book == 6 ? four : minusFour);
        db.addAmounts("AAA", "2024-12-31", "B", {"100"});
        break;
    }
    // Ends on no exception and no message box, whatever the amounts.
    const QStringList lines = runReport(kind, tax);
    QVERIFY(!lines.isEmpty());
    const bool na = readsNotAvailable(lines);
    if (na != notAvailable)
        logReport(lines);
    QCOMPARE(na, notAvailable);
    // Before tax the Balances of book 0 are in range: AAA's return is theirs, 900 / 800 - 1.
    if (book == 0 && !tax && kind == Kind::Single)
        QVERIFY(holdsCell(lines, QStringLiteral("12.50")));
}

// The cells beside a sum past the range keep their own values: the members' shares of a
// multi-year or cumulative composite whose total leaves the range are their shares of the exact
// total (600 and 400 of 1,000, x 10^12: 60.0 and 40.0), and the gain and loss report's period
// after one whose sums left the range shows its own beginning Balance (200.00).
void TestAmountLimits::cellsBesideASumPastTheRange()
{
    {
        DbFixture db;
        // Month ends as well, where the cumulative report's later passes show the shares.
        fill(db, {"AAA,2023-12-31,B,500000000000000", "AAA,2024-01-31,B,600000000000000",
                  "AAA,2024-02-29,B,600000000000000", "AAA,2024-12-31,B,600000000000000",
                  "BBB,2023-12-31,B,400000000000000", "BBB,2024-01-31,B,400000000000000",
                  "BBB,2024-02-29,B,400000000000000", "BBB,2024-12-31,B,400000000000000"});
        for (const Kind kind : {Kind::MultiYear, Kind::CumulativeComposite}) {
            const QStringList lines = runReport(kind);
            const bool shares = holdsCell(lines, QStringLiteral("60.0")) &&
                                holdsCell(lines, QStringLiteral("40.0"));
            const bool total = holdsCell(lines, QStringLiteral("N/A"));
            if (!shares || !total)
                logReport(lines);
            QVERIFY2(shares, qPrintable(kindName(kind)));
            QVERIFY2(total, qPrintable(kindName(kind)));
        }
    }
    {
        DbFixture db;
        fill(db, {"AAA,2023-12-31,B,100", "AAA,2024-01-31,B,200", "AAA,2024-02-29,B,300",
                  "BBB,2023-12-31,B,100", "BBB,2024-12-31,B,110"});
        const QString third = QStringLiteral("300000000000000");
        db.addAmounts("AAA", "2024-01-15", "D", {third, third, third, third});
        const QStringList lines = runReport(Kind::GainLoss, false, 1);
        if (!holdsCell(lines, QStringLiteral("200.00"))) {
            logReport(lines);
            QFAIL("February's beginning Balance is not shown");
        }
    }
}

// One range rule for every report kind: a period or column whose own values (beginning value,
// ending value, a single flow, the net flow, the after-tax value) leave the range of amounts reads
// "N/A" in each of its cells, and a composite is never computed without a member that left it.
// Each row names a line by a cell it holds, the cells that line must show and cells no line may
// show (the number the report printed when the rule was broken), and why.
void TestAmountLimits::rangeRule_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<Book>("book");
    QTest::addColumn<QString>("anchor");    // a cell of the line looked at, or of the line above it
    QTest::addColumn<int>("below");         // 1: the line looked at is the one under the anchor's
    QTest::addColumn<QStringList>("cells"); // the line's cells, in order, to its end
    QTest::addColumn<QStringList>("absent"); // cells no line of the report holds

    const QString nine = QStringLiteral("900000000000000");
    const QString six = QStringLiteral("600000000000000");
    const QStringList na4{"N/A", "N/A", "N/A", "N/A"};
    // The extended report's columns here: Last Month, Last Quarter, Year to Date, 1 Year. Both
    // portfolios hold a Balance on every column start and on the Ending Date; BBB grows 100 to
    // 110 in the year, flat otherwise.
    const Book columns{"AAA,2023-12-31,B,100", "AAA,2024-09-30,B,100", "AAA,2024-11-30,B,100",
                       "BBB,2023-12-31,B,100", "BBB,2024-09-30,B,110", "BBB,2024-11-30,B,110",
                       "BBB,2024-12-31,B,110"};

    // A member's Withdrawal of the smallest amount (its negative is one past the largest), in
    // every column: the member has no values, so the composite has none either; it printed the
    // Modified Dietz return of BBB and what was left of AAA.
    QTest::newRow("extended composite, a member's flow past the range")
        << Kind::ExtendedComposite << false << false << false
        << (Book(columns) << "AAA,2024-12-15,W," + Smallest << "AAA,2024-12-31,B,100")
        << "Composite" << 1 << na4 << QStringList();
    // Two Deposits of 600,000,000,000,000 in every column: the net flow passes the largest
    // amount, each Deposit and every Balance in range. The column printed a loss (-100.00).
    QTest::newRow("extended, a net flow past the range")
        << Kind::Extended << false << false << false
        << (Book(columns) << "AAA,2024-12-10,D," + six << "AAA,2024-12-20,D," + six
                          << "AAA,2024-12-31,B," + nine)
        << "Alpha" << 1 << (QStringList{"12/31/2023"} + na4) << QStringList{"-100.00"};
    // An after-tax value past the range (900 less -200, x 10^12) with the report after tax: the
    // whole cell has no values, before tax as well (the before-tax row printed -10.00 ...).
    QTest::newRow("extended after tax, an after-tax value past the range")
        << Kind::Extended << true << false << false
        << (Book(columns) << "AAA,2024-12-31,B," + nine + ",-200000000000000") << "Alpha" << 1
        << (QStringList{"12/31/2023"} + na4) << QStringList();
    // Each member puts 600,000,000,000,000 in during December and ends with 400 x 10^12: each
    // member's values and net flow are in range, the composite's net flow of 1.2 x 10^15 is not,
    // in every column. The composite printed Modified Dietz returns of its flows (-64.58 for the
    // last month ...).
    QTest::newRow("extended composite, the members' net flows past the range together")
        << Kind::ExtendedComposite << false << false << false
        << Book{"AAA,2023-12-31,B,100",
                "AAA,2024-09-30,B,100",
                "AAA,2024-11-30,B,100",
                "AAA,2024-12-10,D," + six,
                "AAA,2024-12-31,B,400000000000000",
                "BBB,2023-12-31,B,100",
                "BBB,2024-09-30,B,100",
                "BBB,2024-11-30,B,100",
                "BBB,2024-12-20,D," + six,
                "BBB,2024-12-31,B,400000000000000"}
        << "Composite" << 1 << na4 << QStringList();

    // A cumulative Detail report of January: Deposits of 2,000 and 3,000 and a Withdrawal of the
    // smallest amount. The Withdrawal keeps its line with "N/A"; the net-flow total is "N/A", not
    // the other flows' 5,000.00.
    const Book january{"AAA,2023-12-31,B,100", "AAA,2024-01-10,D,2000", "AAA,2024-01-15,D,3000",
                       "AAA,2024-01-20,W," + Smallest, "AAA,2024-01-31,B,5100"};
    QTest::newRow("cumulative Detail, a flow past the range keeps its line")
        << Kind::Cumulative << false << true << false << january << "01/20/24" << 0
        << QStringList{"01/20/24", "N/A"} << QStringList{"5,000.00"};
    QTest::newRow("rate of return Detail, a flow past the range keeps its line")
        << Kind::Single << false << true << false << january << "01/20/24" << 0
        << QStringList{"01/20/24", "N/A"} << QStringList{"5,000.00"};
    // 132 columns after tax, a Summary: the row's cells from its ending value on are the ending
    // value, the unrealized tax, the Taxes total and four returns, every one "N/A" (the Taxes
    // cell was blank).
    const QStringList na7{"N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"};
    QTest::newRow("rate of return, 132 after tax, the Taxes cell of a row past the range")
        << Kind::Single << true << false << true << january << "01/31/24" << 0
        << (QStringList{"01/31/24"} + na7) << QStringList();
    QTest::newRow("cumulative, 132 after tax, the Taxes cell of a row past the range")
        << Kind::Cumulative << true << false << true << january << "01/31/24" << 0
        << (QStringList{"01/31/24"} + na7) << QStringList();

    // A composite-only Detail report: BBB joins on 28 June with a Balance of 1.2 x 10^15 (two
    // asset amounts), past the range. The composite has no values; BBB's beginning value keeps its
    // line among the composite's flows, reading "N/A" (it printed the range's end,
    // 922337203685477.58).
    QTest::newRow("composite only Detail, a joining member's value past the range")
        << Kind::CompositeOnly << false << true << false
        << Book{"AAA,2023-12-31,B,100", "AAA,2024-12-31,B,110",
                "BBB,2024-06-28,B," + six + ";" + six, "BBB,2024-12-31,B,100"}
        << "06/28/24" << 0 << QStringList{"06/28/24", "N/A"}
        << QStringList{"922,337,203,685,477.58"};

    // Every line of a row follows that row's own rule, also one written before the row's values
    // are all known. AAA puts 500,000,000,000,000 in twice in March (a net flow past the range,
    // each Deposit in range) and holds 300 x 10^12 on 31 March, 301 x 10^12 on 30 April. A
    // Detail report prints a period's beginning line before its flows: April's (a period with
    // values, four lines under March's last Deposit) read "N/A" from March's net flow, and the
    // year's beginning line (a period without values) printed its amount. The beginning amount,
    // wider than its column, stands apart from its date.
    const QString five = QStringLiteral("500000000000000");
    const Book march{"AAA,2023-12-31,B,100000000000000", "AAA,2024-01-31,B,100000000000000",
                     "AAA,2024-02-29,B,100000000000000", "AAA,2024-03-10,D," + five,
                     "AAA,2024-03-20,D," + five,         "AAA,2024-03-31,B,300000000000000",
                     "AAA,2024-04-30,B,301000000000000"};
    QTest::newRow("monthly Detail, the beginning line after a month past the range")
        << Kind::Monthly << false << true << false << march << "03/20/24" << 4
        << QStringList{"03/31/24", "300,000,000,000,000.00"} << QStringList();
    QTest::newRow("Detail, the beginning line of a period past the range")
        << Kind::Single << false << true << false
        << (Book(march) << "AAA,2024-12-31,B,301000000000000") << "12/31/23" << 0
        << QStringList{"12/31/23", "N/A"} << QStringList{"12/31/23100000000000000.00"};
    QTest::newRow("gain and loss, the beginning line of a period past the range")
        << Kind::GainLoss << false << false << false
        << (Book(march) << "AAA,2024-12-31,B,301000000000000") << "12/31/23" << 0
        << QStringList{"12/31/23", "N/A"} << QStringList();
    // The cumulative Detail report's spans from 31 December through January, February and March
    // (the Balance of 30 April left out): the span through March has no values, and its
    // beginning line, two lines below the end of February's span through March, read the
    // 100 x 10^12 of the spans before it.
    QTest::newRow("cumulative Detail, the beginning line of a span past the range")
        << Kind::Cumulative << false << true << false << march.first(march.size() - 1) << "03/31/24"
        << 2 << QStringList{"12/31/23", "N/A"} << QStringList();
    // AAA and BBB each put 480,000,000,000,000 in during August and end the year at 500 and
    // 550 x 10^12: each member has values, their net flows add up past the range. Each member's
    // share is of the composite's ending value whatever the order the members are read in (the
    // first read printed 47.6, the second none); the composite reads "N/A".
    const QString flow = QStringLiteral("480000000000000");
    const Book august{
        "AAA,2023-12-31,B,100", "AAA,2024-08-15,D," + flow, "AAA,2024-12-31,B,500000000000000",
        "BBB,2023-12-31,B,100", "BBB,2024-08-16,D," + flow, "BBB,2024-12-31,B,550000000000000"};
    QTest::newRow("composite, the first member's share beside a composite past the range")
        << Kind::Composite << false << false << false << august << "Alpha" << 1
        << QStringList{"500,000,000,000,000.00", "47.6", "11.43", "11.41"} << QStringList();
    QTest::newRow("composite, the second member's share beside a composite past the range")
        << Kind::Composite << false << false << false << august << "Beta" << 1
        << QStringList{"550,000,000,000,000.00", "52.4", "43.86", "43.75"} << QStringList();
    // The multi-year composite of the same Deposits, the members ending the year at 5 and 6
    // x 10^12: its Balances added up are in range, its members' net flows added up are not, so
    // it has no return (it printed -98.9), as every other report kind reads.
    QTest::newRow("multi-year, the members' net flows past the range together")
        << Kind::MultiYear << false << false << false
        << Book{"AAA,2023-12-31,B,100",           "AAA,2024-08-15,D," + flow,
                "AAA,2024-12-31,B,5000000000000", "BBB,2023-12-31,B,100",
                "BBB,2024-08-16,D," + flow,       "BBB,2024-12-31,B,6000000000000"}
        << "Composite" << 1 << QStringList{"2024", "N/A", "2", "N/A"} << QStringList();

    // Multi-year after tax: AAA's after-tax value on 31 December 2023 (800 less -200, x 10^12) is
    // past the range, every other value in range. The after-tax pass starts from it: AAA has no
    // line for 2024 and is not counted, the composite is BBB's alone, before and after tax (10.0 %,
    // 110.00, one member). AAA's line printed 12.5 and -10.0.
    QTest::newRow("multi-year after tax, an after-tax beginning value past the range")
        << Kind::MultiYear << true << false << false
        << Book{"AAA,2023-12-31,B,800000000000000,-200000000000000", "AAA,2024-12-31,B," + nine,
                "BBB,2023-12-31,B,100", "BBB,2024-12-31,B,110"}
        << "Composite" << 1 << QStringList{"2024", "10.0", "110.00", "10.0", "110.00", "1"}
        << QStringList{"12.5", "-10.0"};
    // Multi-year: AAA's 2024 holds a Withdrawal of the smallest amount, BBB grows 100 to 110.
    // AAA has no line for 2024 and is not counted: the composite is BBB's alone (10.0 %, one
    // member, all the assets).
    QTest::newRow("multi-year, a year with a flow past the range has no line")
        << Kind::MultiYear << false << false << false
        << Book{"AAA,2023-12-31,B,100", "AAA,2024-06-28,W," + Smallest, "AAA,2024-12-31,B,100",
                "BBB,2023-12-31,B,100", "BBB,2024-12-31,B,110"}
        << "Composite" << 1 << QStringList{"2024", "10.0", "1", "110.00"} << QStringList{"N/A"};
}

void TestAmountLimits::rangeRule()
{
    QFETCH(Kind, kind);
    QFETCH(bool, tax);
    QFETCH(bool, detail);
    QFETCH(bool, wide);
    QFETCH(Book, book);
    QFETCH(QString, anchor);
    QFETCH(int, below);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, absent);
    DbFixture db;
    fill(db, book);
    const QStringList lines = runReport(kind, tax, 0, detail, wide);
    const QStringList line = cellsOfLine(lines, anchor, below);
    // The line's cells from the first that reads as the first expected one.
    const QStringList shown = line.mid(std::max(line.indexOf(cells.value(0)), qsizetype(0)));
    bool printed = false;
    for (const QString &cell : absent)
        printed = printed || holdsCell(lines, cell);
    if (shown != cells || printed)
        logReport(lines);
    QCOMPARE(shown, cells);
    QVERIFY2(!printed, qPrintable(absent.join(u' ')));
}

// The cumulative composite's dispersion of a month whose asset weights stay in range weighs every
// member, also after a month whose weights left the range. In February AAA's Balance of
// 850 x 10^12 and a Deposit of 500 x 10^12 on the 15th (taken out again on the 20th) weigh more
// than the largest amount: that month's dispersion reads "N/A". March has no flows: AAA grows
// 850 to 855 and BBB 50 to 60 (x 10^12), weighed by their Balances on 29 February; the
// dispersion is worked out below from those numbers (about 4.45, where one computed without AAA
// would be BBB's distance from the composite alone, about 18.33).
void TestAmountLimits::dispersionAfterAPassPastTheRange()
{
    const QString balance = QStringLiteral("850000000000000");
    const QString half = QStringLiteral("500000000000000");
    const QString bbb = QStringLiteral("50000000000000");
    DbFixture db;
    fill(db,
         {"AAA,2023-12-31,B," + balance, "AAA,2024-01-31,B," + balance, "AAA,2024-02-15,D," + half,
          "AAA,2024-02-20,W," + half, "AAA,2024-02-29,B," + balance,
          "AAA,2024-03-31,B,855000000000000", "BBB,2023-12-31,B," + bbb, "BBB,2024-01-31,B," + bbb,
          "BBB,2024-02-29,B," + bbb, "BBB,2024-03-31,B,60000000000000"});
    // Month by month, each month's composite with its dispersion.
    RequestFixture::RorRequest r = requestOver(QStringLiteral("2024-03-31"));
    r.comp = true;
    r.dispersion = true;
    r.perFreq = 1;
    RequestFixture::setRorRequest(r);
    CumBeg = false;
    CumEnd = false;
    const QStringList whole =
        ReportFixture::linesOf(ReportFixture::reportFileOf([] { VNCumNonLink::RunCumReport(); }));
    // The cells of the dispersion line under the composite's line from `from` to `to`.
    const auto dispersion = [](const QStringList &lines, const QString &from, const QString &to) {
        for (qsizetype k = 0; k + 2 < lines.size(); ++k) {
            const QStringList cells = lines[k + 1].split(u' ', Qt::SkipEmptyParts);
            if (lines[k].contains(u"Composite"_qs) && cells.value(0) == from &&
                cells.contains(to) && lines[k + 2].contains(u"Dispersion"_qs))
                return lines[k + 2].split(u' ', Qt::SkipEmptyParts);
        }
        return QStringList();
    };
    const QStringList february = dispersion(whole, "01/31/24", "02/29/24");
    const QStringList march = dispersion(whole, "02/29/24", "03/31/24");
    // The members' returns in percent, the composite's (their gains over their capital) and the
    // square root of the shares' weighted squared distances from it.
    const long double wA = 850, wB = 50;
    const long double rA = 100 * (855.0L / 850 - 1), rB = 100 * (60.0L / 50 - 1);
    const long double rC = (wA * rA + wB * rB) / (wA + wB);
    const long double spread =
        std::sqrt((wA * (rA - rC) * (rA - rC) + wB * (rB - rC) * (rB - rC)) / (wA + wB));
    const QString expected = returnText(spread / 100, 2);
    if (february != QStringList{"Dispersion", "N/A", "N/A"} || march.value(1) != expected)
        logReport(whole);
    QCOMPARE(february, (QStringList{"Dispersion", "N/A", "N/A"}));
    QCOMPARE(march.value(1), expected);
}

// No line of any report kind is wider than the report: a portfolio of a 5 x 10^12 Balance gave a
// line of 85 characters in an 80-column report, its amounts having widened their cells. The
// amounts stay whole (their cells are read back). Only a line whose text alone is wider than the
// report (the gain and loss report's four such amounts at 80 columns) is longer, with no two
// blanks left in it.
void TestAmountLimits::linesWithinTheReportWidth_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("tax");
    for (int k = 0; k <= int(Kind::FileList); ++k) {
        const QByteArray name = kindName(Kind(k)).toLatin1();
        QTest::addRow("%s, 80 columns", name.constData()) << Kind(k) << false;
        QTest::addRow("%s, after tax, 132 columns", name.constData()) << Kind(k) << true;
    }
}

void TestAmountLimits::linesWithinTheReportWidth()
{
    QFETCH(Kind, kind);
    QFETCH(bool, tax);
    DbFixture db;
    fill(db, {"AAA,2023-12-31,B,5000000000000,1000", "AAA,2024-06-28,D,2500000000000",
              "AAA,2024-09-30,W,-1250000000000", "AAA,2024-12-31,B,6500000000000,2000",
              "BBB,2023-12-31,B,100", "BBB,2024-12-31,B,110"});
    const QStringList lines = runReport(kind, tax);
    QVERIFY(!lines.isEmpty());
    const int width = tax ? 132 : 80;
    for (const QString &line : lines) {
        const bool fits = line.size() <= width || !line.contains(QStringLiteral("  "));
        if (!fits)
            logReport(lines);
        QVERIFY2(fits, qPrintable(QStringLiteral("%1 characters: %2").arg(line.size()).arg(line)));
    }
    if (kind != Kind::Extended && kind != Kind::ExtendedComposite && kind != Kind::MultiYear)
        QVERIFY(holdsCell(lines, QStringLiteral("5,000,000,000,000.00")) ||
                holdsCell(lines, QStringLiteral("6,500,000,000,000.00")));
}

namespace {

// AAA's Balance at the end of month m of 2024 (0: 31 December 2023) in cents: 100.00 grown
// `growth` times a month, to the cent each month.
qint64 growingCents(int m, long double growth)
{
    qint64 cents = 10000;
    for (int k = 0; k < m; ++k)
        cents = qint64(std::llroundl(cents * growth));
    return cents;
}

// Month-end Balances of 2024 that make returns and amounts as wide as their cells: AAA grows
// `growth` times a month (its after-tax value keeps 99 % of it), BBB from 6,400,000,000,000.00 to
// 143.3166 times that (14,231.66 % over the year, amounts wider than their cells).
Book cellFillingBook(long double growth)
{
    Book book;
    const long double bbbStart = 640000000000000LL;
    const auto text = [](qint64 cents) {
        return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    };
    for (int m = 0; m <= 12; ++m) {
        const QString date = QDate(2024, 1, 1).addMonths(m).addDays(-1).toString(Qt::ISODate);
        const qint64 aaa = growingCents(m, growth);
        const qint64 bbb = m == 12
                               ? 91722624000000000LL
                               : qint64(std::llroundl(bbbStart * std::pow(143.3166L, m / 12.0L)));
        book << "AAA," + date + ",B," + text(aaa) + "," + text(aaa / 100)
             << "BBB," + date + ",B," + text(bbb);
    }
    return book;
}

// The blank-separated words of a line that hold a digit but do not read as one value: a date, a
// time, or a number (a sign or a ">"/"<" mark, at most seven digits before the separator or
// thousands groups, one or two decimals; a trend's Alpha and Beta, `trend`, up to six). Two values
// run together ("101614.2102097.8", "464.74101614.2", "12/31/23100,000.00", "1.5N/A") read as
// none of these.
QStringList gluedWords(const QString &line, bool trend)
{
    static const QRegularExpression date(QStringLiteral(R"(^\d\d/\d\d/\d\d(\d\d)?$)"));
    static const QRegularExpression time(QStringLiteral(R"(^\d\d?:\d\d(:\d\d)?$)"));
    static const QRegularExpression number(
        QStringLiteral(R"(^[-<>]?(\d{1,3}(,\d{3})+(\.\d\d)?|\d{0,7}(\.\d\d?)?)$)"));
    static const QRegularExpression trendNumber(QStringLiteral(R"(^-?\d{0,7}\.\d{1,6}$)"));
    static const QRegularExpression digit(QStringLiteral(R"(\d)"));
    QStringList glued;
    for (const QString &word : line.split(u' ', Qt::SkipEmptyParts)) {
        if (!word.contains(digit) || date.match(word).hasMatch() || time.match(word).hasMatch() ||
            number.match(word).hasMatch() || (trend && trendNumber.match(word).hasMatch()))
            continue;
        glued << word;
    }
    return glued;
}

} // namespace

// Returns of 100,000 % to 999,999.9 % print eight characters, as wide as their cell, and the
// extended report's cells of 10,000 % to 99,999 % with two decimals too: with no blank before
// them they ran into the value on their left ("101614.2102097.8", "464.74101614.2"), a number no
// reader can take apart. Every report kind at both widths, before and after tax: every value
// stands apart from its neighbours, reads as the return it is, and no line is wider than the
// report where its text fits.
void TestAmountLimits::valuesApartFromTheirNeighbours_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<bool>("fee");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<double>("growth");     // AAA's each month
    QTest::addColumn<QStringList>("cells"); // cells the report holds, each a word of its own

    // AAA grows 1.8 times a month: 115,583.32 % over the year (annualized 113,923.3 %), 3,301.23 %
    // over its first half. The returns worked out from the Balances, as the report writes them.
    const long double hundredThousands = 1.8L;
    const long double yearA = growingCents(12, hundredThousands) / 10000.0L - 1;
    const long double halfA = growingCents(6, hundredThousands) / 10000.0L - 1;
    const long double yearB = 143.3166L - 1;
    const QString amount = QStringLiteral("917,226,240,000,000.00");
    const QStringList rateOfReturn{returnText(yearA, 1), returnText(yearB, 1), amount};
    // Net of fees where fees change the columns: not in the extended report (a caption only), the
    // transaction list, nor the rate-of-return kinds whose columns another row has.
    const auto rows = [](Kind kind, long double growth, const QStringList &cells, const char *what,
                         bool detail = false) {
        const QByteArray name = kindName(kind).toLatin1();
        const bool fees = kind != Kind::Extended && kind != Kind::ExtendedComposite &&
                          kind != Kind::ExtendedAllColumns && kind != Kind::FileList &&
                          kind != Kind::CompositeOnly && kind != Kind::Monthly;
        for (const int width : {80, 132})
            for (const bool tax : {false, true})
                for (const bool fee : {false, true})
                    if (fees || !fee)
                        QTest::addRow("%s%s, %d columns%s%s", name.constData(), what, width,
                                      tax ? ", after tax" : "", fee ? ", net of fees" : "")
                            << kind << width << tax << fee << detail << double(growth) << cells;
    };
    for (const Kind kind :
         {Kind::Single, Kind::Composite, Kind::Cumulative, Kind::CumulativeComposite,
          Kind::GainLoss, Kind::MultiYear, Kind::Extended, Kind::ExtendedComposite, Kind::FileList,
          Kind::CompositeOnly, Kind::Monthly, Kind::Rolling, Kind::ExtendedAllColumns}) {
        QStringList cells;
        switch (kind) {
        case Kind::Single:
        case Kind::Composite:
        case Kind::Cumulative:
        case Kind::CumulativeComposite:
            cells = rateOfReturn;
            break;
        case Kind::MultiYear: // seven characters: whole units
            cells = QStringList{returnText(yearA, 0), returnText(yearB, 1)};
            break;
        case Kind::Extended:
        case Kind::ExtendedComposite:
        case Kind::ExtendedAllColumns: // two decimals up to 99,900 %
            cells = QStringList{returnText(yearA, 1), returnText(yearB, 2)};
            break;
        case Kind::Rolling:
            cells = QStringList{returnText(halfA, 2)};
            break;
        case Kind::GainLoss:
        case Kind::FileList:
            cells = QStringList{amount};
            break;
        case Kind::CompositeOnly:
        case Kind::Monthly:
            break;
        }
        rows(kind, hundredThousands, cells, "");
        // A Detail report's totals lines hold its returns.
        if (kind == Kind::Single || kind == Kind::Composite || kind == Kind::Cumulative ||
            kind == Kind::CumulativeComposite || kind == Kind::GainLoss)
            rows(kind, hundredThousands, cells, ", Detail", true);
    }
    // AAA grows 2.155 times a month: 1,003,046.75 % over the year, whole units filling the
    // multi-year report's seven characters.
    const long double millions = 2.155L;
    rows(Kind::MultiYear, millions,
         {returnText(growingCents(12, millions) / 10000.0L - 1, 0), returnText(yearB, 1)},
         ", a million percent");
    // AAA grows 1.3 times a month: the rolling report's trend of about 2,230 % a year fills the
    // seven characters of its one-line fields.
    const long double thousands = 1.3L;
    rows(Kind::Rolling, thousands, {returnText(growingCents(6, thousands) / 10000.0L - 1, 2)},
         ", a thousand percent");
}

void TestAmountLimits::valuesApartFromTheirNeighbours()
{
    QFETCH(Kind, kind);
    QFETCH(int, width);
    QFETCH(bool, tax);
    QFETCH(bool, fee);
    QFETCH(bool, detail);
    QFETCH(double, growth);
    QFETCH(QStringList, cells);
    DbFixture db;
    fill(db, cellFillingBook(growth));
    const QStringList lines = runReport(kind, Shape{tax, 0, detail, width, fee});
    QVERIFY(!lines.isEmpty());
    // The kind's own width: the gain and loss report is 132 columns wide after tax.
    const int reportWidth = RptWidth;
    QStringList faults;
    bool trend = false; // in the rolling report's trend section
    for (const QString &line : lines) {
        trend = trend || line.contains(QStringLiteral("DAZ% Trend"));
        const QStringList glued = gluedWords(line, trend);
        if (!glued.isEmpty())
            faults << QStringLiteral("run together: ") + glued.join(u' ');
        if (line.size() > reportWidth && line.contains(QStringLiteral("  ")))
            faults << QStringLiteral("%1 characters: %2").arg(line.size()).arg(line);
    }
    for (const QString &cell : cells)
        if (!holdsCell(lines, cell))
            faults << QStringLiteral("no cell ") + cell;
    if (!faults.isEmpty())
        logReport(lines);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestAmountLimits)
#include "tst_amountlimits.moc"
