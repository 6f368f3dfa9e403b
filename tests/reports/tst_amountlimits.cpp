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

#include <QFile>
#include <QTest>

using TransferFixture::portfRows;

namespace {

const QString Largest = QStringLiteral("922337203685477.5807");
const QString Smallest = QStringLiteral("-922337203685477.5808");

// A book of records "ID,yyyy-MM-dd,type,amount" for portfolios AAA and BBB.
using Book = QStringList;

void fill(DbFixture &db, const Book &book)
{
    db.addPortfolio(QStringLiteral("AAA"), QStringLiteral("Alpha"));
    db.addPortfolio(QStringLiteral("BBB"), QStringLiteral("Beta"));
    for (const QString &r : book) {
        const QStringList f = r.split(u',');
        db.addTran(f[0], f[1], f[2], f[3]);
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
    FileList
};

// The lines of a report of `kind` over AAA and BBB for 2024.
QStringList runReport(Kind kind)
{
    RequestFixture::resetRunState();
    VNCumNonLink::resetCumState();
    DateFmt = QStringLiteral("MM/DD/YYYY");
    DateFmtYY = QStringLiteral("MM/DD/YY");
    RequestFixture::RorRequest r;
    r.ids = {QStringLiteral("AAA"), QStringLiteral("BBB")};
    r.beg = DbFixture::day(QStringLiteral("2023-12-31"));
    r.end = DbFixture::day(QStringLiteral("2024-12-31"));
    r.selPfKey = QStringLiteral("AllPF");
    r.comp = kind == Kind::Composite || kind == Kind::CumulativeComposite ||
             kind == Kind::MultiYear || kind == Kind::ExtendedComposite;
    r.dispersion = r.comp;
    r.perFreq = kind == Kind::Cumulative || kind == Kind::CumulativeComposite ? 1 : 0;
    std::function<void()> write = VNROI::RunDazReport;
    switch (kind) {
    case Kind::Single:
    case Kind::Composite:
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
        PerFreq = 0;
        PerName.clear();
        PerLtr = QStringLiteral("S");
        write = VNGainLoss::Main;
        return ReportFixture::linesOf(ReportFixture::reportFileOf(write));
    case Kind::MultiYear:
        RequestFixture::setRorRequest(r);
        EntryCtl.ChkMult = true;
        return ReportFixture::linesOf(ReportFixture::reportFileOf(MultYrHD::Main));
    case Kind::Extended:
    case Kind::ExtendedComposite:
        r.beg = r.end;
        RequestFixture::setRorRequest(r);
        EntryCtl.ChkExtended = true;
        // The month, the quarter and the year to date, and one year back.
        ExtendNoLnk::GetExtDts({false, true, true, true, true, false, false, false, false},
                               RptEndDte);
        return ReportFixture::linesOf(ReportFixture::reportFileOf(ExtendNoLnk::YTDReturn));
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

QString kindName(Kind kind)
{
    static const char *const names[] = {"rate of return",  "composite",
                                        "cumulative",      "cumulative composite",
                                        "gain and loss",   "multi-year composite",
                                        "extended",        "extended composite",
                                        "transaction list"};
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
        QTest::addRow("%s, the smallest amount withdrawn", name.constData())
            << kind << smallest << true;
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
    const bool na = std::any_of(lines.begin(), lines.end(),
                                [](const QString &l) { return l.contains(u"N/A"_qs); });
    if (na != notAvailable) {
        for (const QString &line : lines)
            qWarning().noquote() << line;
    }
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
        QVERIFY(ImportStaging::MakeImpDB());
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
        ImportUndo::startUndo(path);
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
    QVERIFY(ImportStaging::MakeImpDB());
    const ImportRun::PassResult staged =
        ImportRun::readFile(user, ImportLayouts::bankCsv(), 0, QString(), ImportRun::Pass::Stage);
    ImportStaging::CloseImpDB();
    QCOMPARE(staged.invalid, 1);
    // A Deposit is stored positive, which the smallest amount cannot be.
    QCOMPARE(staged.firstInvalid.value(0).reason,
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

QTEST_GUILESS_MAIN(TestAmountLimits)
#include "tst_amountlimits.moc"
