// The closing lines of a report that leaves selected portfolios out: each one named with what it
// lacked, as the checks that left it out decided, in reports of single portfolios, composites and
// the cumulative composite; and the Report button's run of a report with no line, which opens no
// window and names each portfolio in its message.
#include "reports/cumfixture.h"

#include "common/regional.h"
#include "engine/leftout.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "platform/messages.h"
#include "report/state.h"
#include "reports/multyrhd.h"
#include "reports/reportrun.h"
#include "reports/vngainloss.h"
#include "support/filehelpers.h"
#include "support/requestfixture.h"

#include <QTest>

using CumFixture::CumRequest;
using RorModel::day;
using RorModel::Rec;
using Request = RequestFixture::RorRequest;

namespace {

// A book of a few portfolios, each made for one reason to be left out, beside two that are
// always reported.
QList<Rec> makeBook()
{
    QList<Rec> b;
    const auto add = [&b](const char *id, int date, char type, double amount) {
        b.append({QString::fromLatin1(id), date, QChar::fromLatin1(type), amount, 0});
    };
    // Balances on both dates of the single-period requests.
    add("OK1", day(2015, 1, 15), 'B', 1000);
    add("OK1", day(2015, 2, 10), 'D', 100);
    add("OK1", day(2015, 3, 31), 'B', 1150);
    add("OK2", day(2015, 1, 15), 'B', 2000);
    add("OK2", day(2015, 3, 31), 'B', 2100);
    // Balances on the 15th, none on 03/31/2015: it has all it needs but a Balance on the Ending
    // Date.
    add("END", day(2015, 1, 15), 'B', 1000);
    add("END", day(2015, 1, 15), 'D', 10);
    add("END", day(2015, 2, 15), 'B', 1010);
    add("END", day(2015, 3, 15), 'B', 1020);
    add("END", day(2015, 4, 15), 'B', 1030);
    // Zero until the Ending Date.
    add("ZST", day(2015, 1, 15), 'B', 0);
    add("ZST", day(2015, 2, 15), 'B', 0);
    add("ZST", day(2015, 3, 31), 'B', 500);
    add("ZST", day(2015, 4, 30), 'B', 510);
    // Month ends, for the monthly requests.
    for (int m = 1; m <= 3; ++m) {
        add("M1", RorModel::monthEnd(2015, m), 'B', 5000 + 40 * m);
        add("M2", RorModel::monthEnd(2015, m), 'B', 7000 - 30 * m);
    }
    add("M1", day(2014, 12, 31), 'B', 5000);
    add("M2", day(2014, 12, 31), 'B', 7000);
    // Balances on the 20th: none on a month end after its first.
    add("GAP", day(2014, 12, 31), 'B', 900);
    add("GAP", day(2015, 1, 20), 'B', 910);
    add("GAP", day(2015, 2, 20), 'B', 920);
    add("GAP", day(2015, 3, 20), 'B', 930);
    // 31 December Balances for the multi-year report: Y1 on every one, Y2 none but the first,
    // Y3 zero on every one before the last.
    for (int y = 2014; y <= 2017; ++y) {
        add("Y1", day(y, 12, 31), 'B', 3000 + 100 * (y - 2014));
        add("Y3", day(y, 12, 31), 'B', y == 2017 ? 100 : 0);
    }
    add("Y2", day(2014, 12, 31), 'B', 800);
    for (int y = 2015; y <= 2017; ++y)
        add("Y2", day(y, 6, 30), 'B', 800 + y - 2014);
    // Month ends from 12/31/2014 to 06/30/2015.
    add("MEM", day(2014, 12, 31), 'B', 2000);
    for (int m = 1; m <= 6; ++m)
        add("MEM", RorModel::monthEnd(2015, m), 'B', 1990 + 10 * m);
    // Half-year Balances: nothing between 12/31/2014 and 06/30/2015.
    add("NRB", day(2014, 6, 30), 'B', 800);
    add("NRB", day(2014, 12, 31), 'B', 810);
    add("NRB", day(2015, 6, 30), 'B', 820);
    // Balances on the 15th only.
    add("NOE", day(2014, 12, 15), 'B', 600);
    for (int m = 1; m <= 5; ++m)
        add("NOE", day(2015, m, 15), 'B', 600 + 5 * m);
    // Between 12/31/2014 and 04/30/2015 a zero Balance, then its last one there.
    add("ZLB", day(2014, 12, 31), 'B', 0);
    add("ZLB", day(2015, 2, 28), 'B', 700);
    add("ZLB", day(2015, 6, 30), 'B', 720);
    // Balances on 12/31/2023, 07/31/2024 and 12/31/2024: no month, quarter or 12-month window
    // with a Balance on both ends.
    add("SPR", day(2023, 12, 31), 'B', 1000);
    add("SPR", day(2024, 7, 31), 'B', 1040);
    add("SPR", day(2024, 12, 31), 'B', 1080);
    // The two year ends alone.
    add("TWO", day(2023, 12, 31), 'B', 500);
    add("TWO", day(2024, 12, 31), 'B', 520);
    return b;
}

// The report's lines after "Not in this report ...", trailing blanks cut and each reason's
// wrapped lines joined to its first; empty when there is no such heading.
QStringList closingLines(const QStringList &lines)
{
    QStringList out;
    bool on = false;
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (text.startsWith(QStringLiteral("Not in this report"))) {
            on = true;
            out << text;
            continue;
        }
        if (!on || text.isEmpty())
            continue;
        // A portfolio's line starts in column 3; its reason's later lines further in.
        if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")))
            out << text;
        else if (!out.isEmpty())
            out.last() += u' ' + text;
    }
    return out;
}

// The portfolios left out as the closing message names them: "ID: reason" after a line break
// each, from "ID  reason".
QString messageText(const QStringList &leftOut)
{
    QString text;
    for (const QString &entry : leftOut) {
        const qsizetype gap = entry.indexOf(QStringLiteral("  "));
        text += u'\n' + entry.left(gap) + QStringLiteral(": ") + entry.mid(gap + 2);
    }
    return text;
}

// What a run that selected `selected` portfolios says of those it left out, `leftOut` ("ID  reason"
// each, in selection order): the lines that close its report under the heading "Not in this report
// (`what`):" when it reports another portfolio, none when it reports none, and the text its closing
// message adds ("ID: reason" a line) in either case.
void checkLeftOut(const QStringList &lines, const QString &what, const QStringList &leftOut,
                  int selected)
{
    const QStringList closing =
        leftOut.size() < selected
            ? QStringList{QStringLiteral("Not in this report (") + what + QStringLiteral("):")} +
                  leftOut
            : QStringList();
    QCOMPARE(closingLines(lines), closing);
    QCOMPARE(VNROI::leftOutText(), messageText(leftOut));
}

const QString NoReturn = QStringLiteral("no return between the dates");

// The report kinds of the report entry window's Report button.
enum class Kind {
    Return,        // the rate-of-return report of single portfolios
    CompositeOnly, // its "Com&posite Only" form
    Cumulative,    // the Composite Only cumulative composite, from the beginning
    MultiYear,
    Rolling,          // the rolling-period average over 3-month windows
    RollingComposite, // its "Sho&w Each Portfolio" composite
    GainLoss,
};

// Where a run through the Report button ended: the report it showed (its lines), or nothing.
struct RunShown
{
    Entry::RunEnd end = Entry::RunEnd::Stopped;
    QStringList lines;
};

RunShown pressReport(Kind kind, const QStringList &ids, int beg, int end, int period)
{
    FuncMode = kind == Kind::GainLoss ? Mode::PfGainLoss : Mode::DAZ;
    // Day 0: the list shows no date.
    const auto text = [](int date) {
        return date == 0 ? QString() : Common::formatDay(date, DateFmt);
    };
    EntryCtl.CboDt = {text(beg), text(end)};
    EntryCtl.ChkMult = kind == Kind::MultiYear;
    EntryCtl.ChkCal = true;
    RollAvg = kind == Kind::Rolling || kind == Kind::RollingComposite;
    RollMonths = 3;
    Entry::RunControls c;
    c.selectedIds = ids;
    c.listRows = 100;
    c.dateLists = true;
    c.periodButton = period;
    c.annButton = 2;
    c.chkComp0 = kind == Kind::RollingComposite;
    c.chkComp1 = kind == Kind::CompositeOnly || kind == Kind::Cumulative;
    c.chkCumBeg = kind == Kind::Cumulative;
    RunShown shown;
    Entry::RunHooks hooks;
    hooks.openReportWindow = [&shown] {
        shown.lines = ReportFixture::linesOf(FileHelpers::bytesOf(RptFile));
        return true;
    };
    shown.end = Entry::runRequest(c, hooks);
    return shown;
}

} // namespace

Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(Kind)

class TestLeftOut : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> m_db;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void reasons_data();
    void reasons();
    void cumulativeComposite_data();
    void cumulativeComposite();
    void multiYear_data();
    void multiYear();
    void gainLoss_data();
    void gainLoss();
    void datesAsTheHeadingWritesThem();
    void noLine_data();
    void noLine();
    void reasonsHoldForTheirPeriods_data();
    void reasonsHoldForTheirPeriods();
};

void TestLeftOut::initTestCase()
{
    TestEnv::isolate();
    m_db = CumFixture::makeDatabase(QStringLiteral("leftout.mdb"), makeBook());
}

void TestLeftOut::init()
{
    CumFixture::resetState();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Common::ReadIntlSettings(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestLeftOut::cleanup()
{
    TestEnv::checkUiScripts();
}

void TestLeftOut::cleanupTestCase()
{
    m_db.reset();
}

// Each row: a request, the portfolios it reports, and the others with their reasons, as the
// report's closing lines and its closing message name them. The reasons are what each book above
// was made to lack, in its own dates; the run named every one that passed the first checks "fewer
// than 2 Balance records between the dates, with one before the latest not zero", and a composite
// none at all.
void TestLeftOut::reasons_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QStringList>("leftOut");

    const QString noEnd = QStringLiteral("END  no Balance on the Ending Date 03/31/2015");
    const QString notFound = QStringLiteral("NOT  not found in this database");
    const QString gapMonthly =
        QStringLiteral("GAP  no Balance on a period end from 01/31/2015 to 03/31/2015");

    Request single;
    single.ids = {"OK1", "END", "ZST", "OK2", "NOT"};
    single.beg = day(2015, 1, 15);
    single.end = day(2015, 3, 31);
    QTest::newRow("single period")
        << single << QStringList{"OK1", "OK2"}
        << QStringList{noEnd,
                       "ZST  no Balance that is not zero on or after the Beginning Date "
                       "01/15/2015 and before the Ending Date 03/31/2015",
                       notFound};

    Request composite = single;
    composite.comp = true;
    QTest::newRow("single-period composite")
        << composite << QStringList{"OK1", "OK2"}
        << QStringList{noEnd, "ZST  no Balance that is not zero before the Ending Date 03/31/2015",
                       notFound};
    Request compositeOnly = composite;
    compositeOnly.compOnly = true;
    QTest::newRow("composite only")
        << compositeOnly << QStringList()
        << QStringList{noEnd, "ZST  no Balance that is not zero before the Ending Date 03/31/2015",
                       notFound};

    // One member left: a report of that portfolio, the others named all the same.
    Request oneLeft = composite;
    oneLeft.ids = {"OK1", "ZST", "NOT"};
    QTest::newRow("composite of one member")
        << oneLeft << QStringList{"OK1"}
        << QStringList{"ZST  no Balance that is not zero before the Ending Date 03/31/2015",
                       notFound};

    Request monthly;
    monthly.ids = {"M1", "GAP"};
    monthly.beg = day(2014, 12, 31);
    monthly.end = day(2015, 3, 31);
    monthly.perFreq = 1;
    monthly.calendar = true;
    QTest::newRow("monthly") << monthly << QStringList{"M1"} << QStringList{gapMonthly};

    // Its first month lacks a Balance on its end, the second one on its start; the member leaves
    // the composite in the third, its last Balance being before that month's end.
    Request monthlyComposite = monthly;
    monthlyComposite.ids = {"M1", "GAP", "M2"};
    monthlyComposite.comp = true;
    QTest::newRow("monthly composite")
        << monthlyComposite << QStringList{"M1", "M2"}
        << QStringList{"GAP  no period ending from 01/31/2015 to 02/28/2015 with a Balance on "
                       "its end and one that is not zero on its start; no Balance that is not "
                       "zero after 03/20/2015"};

    // NRB's first Balance that is not zero from the Beginning Date on lies after the Ending Date:
    // the composite started there, after its own end, and named every member "no Balance that
    // is not zero on the period start 06/30/2015", a day on which each has one. Without NRB it
    // starts on MEM's first month end, 01/31/2015, and steps on the 15th: MEM lacks a Balance
    // on the end of the first month and on the start of the others.
    Request lateStart;
    lateStart.ids = {"MEM", "NRB", "NOE"};
    lateStart.beg = day(2015, 1, 15);
    lateStart.end = day(2015, 4, 15);
    lateStart.perFreq = 1;
    lateStart.comp = true;
    const QString lateNrb = QStringLiteral("NRB  no Balance that is not zero on or after the "
                                           "Beginning Date 01/15/2015 and before the Ending Date "
                                           "04/15/2015");
    QTest::newRow("monthly composite, a start after the Ending Date")
        << lateStart << QStringList{"NOE"}
        << QStringList{"MEM  no period ending from 02/15/2015 to 04/15/2015 with a Balance on "
                       "its end and one that is not zero on its start",
                       lateNrb};
    // One member left: a report of MEM alone, which lacks a Balance on each month's end and
    // prints nothing; the closing message names both.
    Request lateStartNoLine = lateStart;
    lateStartNoLine.ids = {"MEM", "NRB"};
    QTest::newRow("monthly composite, a start after the Ending Date, no line")
        << lateStartNoLine << QStringList()
        << QStringList{"MEM  no Balance on a period end from 02/15/2015 to 04/15/2015", lateNrb};
}

void TestLeftOut::reasons()
{
    QFETCH(Request, request);
    QFETCH(QStringList, reported);
    QFETCH(QStringList, leftOut);
    RequestFixture::setRorRequest(request);
    const QStringList lines =
        ReportFixture::linesOf(ReportFixture::reportFileOf([] { VNROI::RunDazReport(); }));
    QVERIFY(!OpCancelled);
    checkLeftOut(lines, NoReturn, leftOut, int(request.ids.size()));
    if (QTest::currentTestFailed()) {
        qInfo().noquote() << lines.join(u'\n');
        return;
    }
    // Those reported head their lines; the composite's members are named in its heading.
    const QString body =
        lines.mid(0, int(lines.indexOf(QRegularExpression("^Not in this .*")))).join(u'\n');
    for (const QString &id : reported)
        QVERIFY2(QRegularExpression(QStringLiteral("(^|\\n)") + id + QStringLiteral(" "))
                     .match(body)
                     .hasMatch(),
                 qPrintable(id + QStringLiteral(" not reported:\n") + body));
    // Every reason keeps to the report's width.
    for (const QString &line : lines)
        QVERIFY2(line.size() <= RptWidth, qPrintable(line));
}

// The cumulative composite names the selected portfolios it has no line for, as the rate-of-
// return report does: it named none.
void TestLeftOut::cumulativeComposite_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QStringList>("leftOut");
    Request monthEnds;
    monthEnds.ids = {"M1", "GAP", "M2"};
    monthEnds.beg = day(2014, 12, 31);
    monthEnds.end = day(2015, 3, 31);
    monthEnds.perFreq = 1;
    monthEnds.calendar = true;
    monthEnds.comp = true;
    QTest::newRow("month ends")
        << monthEnds
        << QStringList{"GAP  no period ending from 01/31/2015 to 02/28/2015 with a Balance on "
                       "its end and one that is not zero on its start; no Balance that is not "
                       "zero after 03/20/2015"};
    // NRB's first Balance that is not zero from the Beginning Date on lies after the Ending Date:
    // the composite started there and named every member "no Balance that is not zero on the
    // period start 06/30/2015". Left with MEM alone, the run reports MEM.
    Request lateStart;
    lateStart.ids = {"MEM", "NRB"};
    lateStart.beg = day(2015, 1, 15);
    lateStart.end = day(2015, 3, 31);
    lateStart.perFreq = 1;
    lateStart.comp = true;
    const QStringList lateNrb{"NRB  no Balance that is not zero on or after the Beginning Date "
                              "01/15/2015 and before the Ending Date 03/31/2015"};
    QTest::newRow("a start after the Ending Date, one member left") << lateStart << lateNrb;
    Request lateStartComposite = lateStart;
    lateStartComposite.ids = {"MEM", "NRB", "NOE"};
    QTest::newRow("a start after the Ending Date") << lateStartComposite << lateNrb;
}

void TestLeftOut::cumulativeComposite()
{
    QFETCH(Request, request);
    QFETCH(QStringList, leftOut);
    CumRequest c;
    c.r = request;
    const QStringList lines = CumFixture::run(c);
    QVERIFY(!OpCancelled);
    checkLeftOut(lines, NoReturn, leftOut, int(request.ids.size()));
    if (QTest::currentTestFailed())
        qInfo().noquote() << lines.join(u'\n');
}

// The multi-year report names each portfolio it has no year line for: it printed their names
// with nothing under them and said nothing more.
void TestLeftOut::multiYear_data()
{
    QTest::addColumn<bool>("composite");
    QTest::newRow("portfolios") << false;
    QTest::newRow("composite") << true;
}

void TestLeftOut::multiYear()
{
    QFETCH(bool, composite);
    Request r;
    r.ids = {"Y2", "Y1", "Y3"};
    r.beg = day(2014, 12, 31);
    r.end = day(2017, 12, 31);
    r.comp = composite;
    r.selPfKey = QStringLiteral("AllPF");
    RequestFixture::setRorRequest(r);
    EntryCtl.ChkMult = true;
    const QStringList lines =
        ReportFixture::linesOf(ReportFixture::reportFileOf([] { MultYrHD::Main(); }));
    QVERIFY(!OpCancelled);
    QVERIFY(!NoData);
    QCOMPARE(closingLines(lines),
             (QStringList{"Not in this report (no return between the dates):",
                          "Y2  no Balance on a year end from 12/31/2015 to 12/31/2017",
                          "Y3  no Balance that is not zero on the start of a year ending from "
                          "12/31/2015 to 12/31/2017"}));
}

// The gain/loss report names each portfolio it has no line for: it left them out without a word,
// then named only those its checks before the periods left out, not one whose every period
// printed nothing.
void TestLeftOut::gainLoss_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<bool>("allRecords"); // "All Balance Records"
    QTest::addColumn<QStringList>("leftOut");
    Request r;
    r.ids = {"OK1", "ZST", "END", "NOT"};
    r.beg = day(2015, 1, 15);
    r.end = day(2015, 3, 31);
    const QStringList firstChecks{"ZST  no Balance that is not zero on or after the Beginning "
                                  "Date 01/15/2015 and before the Ending Date 03/31/2015",
                                  "NOT  not found in this database"};
    QTest::newRow("single period") << r << false << firstChecks;
    QTest::newRow("every Balance record") << r << true << firstChecks;

    // NRB's one record between the dates is its Balance on 12/31/2014; the run named it "its
    // Balances end on 12/30/1899", a day it never found.
    r.ids = {"MEM", "NRB"};
    r.beg = day(2014, 12, 31);
    r.end = day(2015, 4, 30);
    const QStringList oneBalance{
        "NRB  no Balance after 12/31/2014 and on or before the Ending Date 04/30/2015"};
    QTest::newRow("single period, one Balance") << r << false << oneBalance;
    QTest::newRow("every Balance record, one Balance") << r << true << oneBalance;

    // Each period passed over: none from a Balance that is not zero, up to ZLB's last Balance
    // between the dates.
    r.ids = {"MEM", "ZLB"};
    QTest::newRow("every Balance record, a zero start")
        << r << true
        << QStringList{"ZLB  no Balance that is not zero on the period start 12/31/2014; no "
                       "Balance that is not zero after 02/28/2015 and on or before the Ending "
                       "Date 04/30/2015"};
    r.perFreq = 1;
    r.calendar = true;
    QTest::newRow("monthly, its first Balance its last")
        << r << false
        << QStringList{
               "ZLB  no Balance after 02/28/2015 and on or before the Ending Date 04/30/2015"};
    // NOE's months, from its first Balance on 01/15/2015, lack a Balance on the month end until
    // the last, cut at its last Balance between the dates, 04/15/2015, which lacks one on its
    // start.
    r.ids = {"MEM", "NOE"};
    const QStringList midMonth{
        "NOE  no period ending from 01/31/2015 to 04/15/2015 with a Balance on its end and one "
        "that is not zero on its start; no Balance that is not zero after 04/15/2015 and on or "
        "before the Ending Date 04/30/2015"};
    QTest::newRow("monthly, mid-month Balances") << r << false << midMonth;
    // No line at all: the closing message names it.
    r.ids = {"NOE"};
    QTest::newRow("monthly, no line") << r << false << midMonth;
}

void TestLeftOut::gainLoss()
{
    QFETCH(Request, request);
    QFETCH(bool, allRecords);
    QFETCH(QStringList, leftOut);
    request.selPfKey = QStringLiteral("AllPF");
    RequestFixture::setRorRequest(request);
    FuncMode = Mode::PfGainLoss;
    if (allRecords) {
        PerFreq = 4;
        PerName = QStringLiteral("All Balance Records");
        PerLtr = QStringLiteral("A");
    }
    const QStringList lines =
        ReportFixture::linesOf(ReportFixture::reportFileOf([] { VNGainLoss::Main(); }));
    QVERIFY(!OpCancelled);
    checkLeftOut(lines, QStringLiteral("no gain or loss between the dates"), leftOut,
                 int(request.ids.size()));
    if (QTest::currentTestFailed())
        qInfo().noquote() << lines.join(u'\n');
}

// A reason's date is written as the report's heading writes the report's dates, in the region's
// format.
void TestLeftOut::datesAsTheHeadingWritesThem()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Common::ReadIntlSettings(QLocale(QLocale::German, QLocale::Germany));
    Request r;
    r.ids = {"OK1", "END"};
    r.beg = day(2015, 1, 15);
    r.end = day(2015, 3, 31);
    RequestFixture::setRorRequest(r);
    const QStringList lines =
        ReportFixture::linesOf(ReportFixture::reportFileOf([] { VNROI::RunDazReport(); }));
    QVERIFY(lines.size() > 1);
    QCOMPARE(lines[1].trimmed(), QStringLiteral("15.01.2015 through 31.03.2015"));
    QCOMPARE(closingLines(lines).value(1),
             QStringLiteral("END  no Balance on the Ending Date 31.03.2015"));
}

// A run with no line for any portfolio opens no report window, whatever the report and period
// kind: its message names each portfolio with its reason. A Composite Only report names every
// member that is not in a composite it prints. Each row's report opened a window with its
// headings only (or, Composite Only, named the members but the one left), or printed a
// portfolio's name with nothing under it.
void TestLeftOut::noLine_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<int>("beg");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("period"); // the period button: 0 single, 1 monthly, 2 quarterly, ...
    QTest::addColumn<QStringList>("leftOut"); // "ID  reason" each, in selection order
    QTest::addColumn<bool>("shown");          // a report window opens, its closing lines leftOut

    const int y23 = day(2023, 12, 31);
    const int y24 = day(2024, 12, 31);
    const QString noMonth = QStringLiteral(
        "  no period ending from 01/31/2024 to 12/31/2024 with a Balance on its end and one that "
        "is not zero on its start");
    const QString noQuarter = QStringLiteral(
        "  no period ending from 03/31/2024 to 12/31/2024 with a Balance on its end and one that "
        "is not zero on its start");
    QTest::newRow("return, monthly") << Kind::Return << QStringList{"SPR"} << y23 << y24 << 1
                                     << QStringList{"SPR" + noMonth} << false;
    QTest::newRow("return, monthly, two year ends")
        << Kind::Return << QStringList{"TWO"} << y23 << y24 << 1 << QStringList{"TWO" + noMonth}
        << false;
    QTest::newRow("return, quarterly")
        << Kind::Return << QStringList{"SPR", "TWO"} << y23 << y24 << 2
        << QStringList{"SPR" + noQuarter, "TWO" + noQuarter} << false;
    QTest::newRow("return, yearly")
        << Kind::Return << QStringList{"MEM", "NOE"} << day(2014, 12, 31) << day(2015, 6, 30) << 3
        << QStringList{"MEM  no whole period between the dates",
                       "NOE  no whole period between the dates"}
        << false;
    QTest::newRow("gain/loss, monthly") << Kind::GainLoss << QStringList{"SPR"} << y23 << y24 << 1
                                        << QStringList{"SPR" + noMonth} << false;
    QTest::newRow("multi-year") << Kind::MultiYear << QStringList{"SPR"} << day(2023, 6, 30)
                                << day(2024, 6, 30) << -1
                                << QStringList{"SPR  no Balance on 06/30/2024"} << false;
    // The Multi-Year date lists hold no year where no portfolio has two 31 December Balances, the
    // first not zero: Report names each portfolio with what it lacks (it was greyed, no word why).
    QTest::newRow("multi-year, no year to choose")
        << Kind::MultiYear << QStringList{"MEM", "NOE", "ZLB", "Y3", "NOT"} << 0 << 0 << -1
        << QStringList{"MEM  no Balance on a year end after 12/31/2014",
                       "NOE  no Balance on a year end",
                       "ZLB  no Balance that is not zero on a year end",
                       "Y3  no Balance on a year end after 12/31/2017",
                       "NOT  not found in this database"}
        << false;
    // The rolling run names each portfolio it has no window line for, with what its windows
    // lacked; its message named none.
    QTest::newRow("rolling") << Kind::Rolling << QStringList{"SPR"} << y23 << y24 << -1
                             << QStringList{"SPR  no Balance on a window end from 03/31/2024 to "
                                            "10/31/2024"}
                             << false;
    const QString noStart = QStringLiteral(
        "SPR  no Balance on or after the Beginning Date 12/31/2014 and on or before 01/31/2015, "
        "the latest start of a window of 3 months before the Ending Date 04/30/2015");
    QTest::newRow("rolling, one with a window")
        << Kind::Rolling << QStringList{"M1", "SPR"} << day(2014, 12, 31) << day(2015, 4, 30) << -1
        << QStringList{noStart} << true;
    // A composite's windows are those of its first portfolio: without one, no member has any.
    QTest::newRow("rolling composite")
        << Kind::RollingComposite << QStringList{"SPR", "M1"} << day(2014, 12, 31)
        << day(2015, 4, 30) << -1
        << QStringList{noStart, "M1  no window of the composite, whose windows run from one "
                                "Balance of SPR to another"}
        << false;

    // A member with a return in no sub-period beside another one's, or the only member left.
    const int jan15 = day(2015, 1, 15);
    const int mar31 = day(2015, 3, 31);
    const QString lone = QStringLiteral("  no other member of the composite with a return for the "
                                        "periods ending from 02/28/2015 to 03/31/2015");
    const QString only = QStringLiteral(
        "  the only selected portfolio the composite could take; a composite takes two or more");
    const QString lateNrb = QStringLiteral(
        "NRB  no Balance that is not zero on or after the Beginning Date 01/15/2015 and before "
        "the Ending Date 03/31/2015");
    const QString noeMonths = QStringLiteral("NOE  no Balance that is not zero on the start of a "
                                             "period ending from 02/28/2015 to 03/31/2015");
    for (const Kind kind : {Kind::CompositeOnly, Kind::Cumulative}) {
        const char *const name = kind == Kind::Cumulative ? "cumulative" : "composite only";
        QTest::addRow("%s, monthly, one member left", name)
            << kind << QStringList{"MEM", "NRB"} << jan15 << mar31 << 1
            << QStringList{"MEM" + only, lateNrb} << false;
        QTest::addRow("%s, monthly, one member with a return", name)
            << kind << QStringList{"MEM", "NRB", "NOE"} << jan15 << mar31 << 1
            << QStringList{"MEM" + lone, lateNrb, noeMonths} << false;
        // MEM lacks a Balance on the first quarter's start and stands alone in the second: each
        // reason for its own quarter (the first one's words were given over both).
        QTest::addRow("%s, quarterly, one member with a return", name)
            << kind << QStringList{"MEM", "NOE"} << day(2014, 12, 31) << day(2015, 6, 30) << 2
            << QStringList{"MEM  no Balance that is not zero on the period start 01/15/2015; no "
                           "other member of the composite with a return for the period ending "
                           "06/30/2015",
                           "NOE  no Balance on the period end 03/31/2015; no Balance that is not "
                           "zero after 05/15/2015"}
            << false;
    }
    QTest::newRow("composite only, single period, one member with a return")
        << Kind::CompositeOnly << QStringList{"OK1", "END"} << jan15 << mar31 << 0
        << QStringList{"OK1  no other member of the composite with a return between the dates",
                       "END  no Balance on the Ending Date 03/31/2015"}
        << false;
    QTest::newRow("composite only, yearly, one member with a return")
        << Kind::CompositeOnly << QStringList{"Y1", "Y2"} << day(2014, 12, 31) << day(2017, 12, 31)
        << 3
        << QStringList{"Y1  no other member of the composite with a return for the periods "
                       "ending from 12/31/2015 to 12/31/2017",
                       "Y2  no period ending from 12/31/2015 to 12/31/2016 with a Balance on its "
                       "end and one that is not zero on its start; no Balance that is not zero "
                       "after 06/30/2017"}
        << false;
    // A composite that prints: its members are in it, the others named under it.
    QTest::newRow("composite only, monthly, a composite")
        << Kind::CompositeOnly << QStringList{"M1", "M2", "NRB"} << day(2014, 12, 31) << mar31 << 1
        << QStringList{"NRB  no period ending from 01/31/2015 to 03/31/2015 with a Balance on its "
                       "end and one that is not zero on its start"}
        << true;
}

void TestLeftOut::noLine()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, ids);
    QFETCH(int, beg);
    QFETCH(int, end);
    QFETCH(int, period);
    QFETCH(QStringList, leftOut);
    QFETCH(bool, shown);
    if (!shown)
        Messages::Test::answer(Messages::Ok);
    const RunShown run = pressReport(kind, ids, beg, end, period);
    QCOMPARE(run.end, shown ? Entry::RunEnd::Shown : Entry::RunEnd::NoReport);
    if (shown) {
        checkLeftOut(run.lines, NoReturn, leftOut, int(ids.size()));
        // Every other member is in the composite's heading.
        const QString body = run.lines.join(u'\n').section(VNROI::LeftOutHeadingStart, 0, 0);
        for (const QString &id : ids) {
            if (!leftOut.join(u'\n').contains(id + QStringLiteral("  ")))
                QVERIFY2(body.contains(id + u' '), qPrintable(id));
        }
        if (QTest::currentTestFailed())
            qInfo().noquote() << run.lines.join(u'\n');
        return;
    }
    // The kinds that end their run with no data say so of the options.
    QString text = kind == Kind::GainLoss || kind == Kind::MultiYear
                       ? QStringLiteral("Insufficient data for selected report options")
                       : QStringLiteral("Insufficient data for selected portfolio(s)");
    if (!leftOut.isEmpty())
        text += u'\n' + messageText(leftOut);
    if (Messages::Test::shownTexts() != QStringList{text})
        qInfo().noquote() << Messages::Test::shownTexts().join(u'\n');
    QCOMPARE(Messages::Test::shownTexts(), QStringList{text});
}

// Every ranged reason of a Composite Only report holds for each period it names: where it says a
// member lacked a Balance on the end or the start of every period ending in a span, the report
// that shows each member prints no line of that member for a period ending there. A member passed
// over for one lack in some sub-periods and for want of another member in the others got the first
// lack's words over both ("... on the start of a period ending from 03/31/2015 to 06/30/2015"
// where it had a line ending 06/30/2015).
void TestLeftOut::reasonsHoldForTheirPeriods_data()
{
    QTest::addColumn<Request>("request");
    const QStringList ids{"MEM", "NOE", "ZLB", "GAP", "M1", "NRB", "Y2"};
    for (const int perFreq : {1, 2}) {
        for (qsizetype a = 0; a < ids.size(); ++a) {
            for (qsizetype b = a + 1; b < ids.size(); ++b) {
                Request r;
                r.ids = {ids[a], ids[b]};
                r.beg = day(2014, 12, 31);
                r.end = day(2015, 6, 30);
                r.perFreq = perFreq;
                r.calendar = true;
                r.comp = true;
                QTest::addRow("%s %s %s", perFreq == 1 ? "monthly" : "quarterly",
                              qPrintable(ids[a]), qPrintable(ids[b]))
                    << r;
            }
        }
    }
}

void TestLeftOut::reasonsHoldForTheirPeriods()
{
    QFETCH(Request, request);
    // The ends of each member's own lines in the report that shows each member.
    RequestFixture::setRorRequest(request);
    const QStringList each =
        ReportFixture::linesOf(ReportFixture::reportFileOf([] { VNROI::RunDazReport(); }));
    QHash<QString, QList<int>> lineEnds;
    const QRegularExpression periodLine(
        QStringLiteral("^\\d\\d/\\d\\d/\\d\\d .* (\\d\\d)/(\\d\\d)/(\\d\\d) "));
    QString member;
    for (const QString &line : each) {
        const QString first = line.section(u' ', 0, 0);
        if (request.ids.contains(first) || first == u"Composite")
            member = first;
        const QRegularExpressionMatch m = periodLine.match(line);
        if (m.hasMatch() && !member.isEmpty())
            lineEnds[member] << day(2000 + m.captured(3).toInt(), m.captured(1).toInt(),
                                    m.captured(2).toInt());
    }
    // The Composite Only report's reasons.
    request.compOnly = true;
    RequestFixture::setRorRequest(request);
    ReportFixture::reportFileOf([] { VNROI::RunDazReport(); });
    const QRegularExpression ranged(
        QStringLiteral("^(no Balance on a period end|no Balance that is not zero on the start of a "
                       "period ending|no period ending) from (\\S+) to (\\S+)"));
    const QRegularExpression single(
        QStringLiteral("^no Balance (on the period end|that is not zero on the period start) "
                       "(\\S+)$"));
    for (const QString &entry : VNROI::leftOutText().split(u'\n', Qt::SkipEmptyParts)) {
        const QString id = entry.section(QStringLiteral(": "), 0, 0);
        for (const QString &part :
             entry.section(QStringLiteral(": "), 1).split(QStringLiteral("; "))) {
            const QRegularExpressionMatch r = ranged.match(part);
            const QRegularExpressionMatch s = single.match(part);
            int from = 0;
            int to = 0;
            if (r.hasMatch()) {
                from = Common::parseRegionalDate(r.captured(2)).value_or(0);
                to = Common::parseRegionalDate(r.captured(3)).value_or(0);
            } else if (s.hasMatch() &&
                       s.captured(1).startsWith(QStringLiteral("on the period end"))) {
                from = to = Common::parseRegionalDate(s.captured(2)).value_or(0);
            } else {
                continue;
            }
            QVERIFY2(from != 0 && to != 0, qPrintable(part));
            for (const int end : lineEnds.value(id))
                QVERIFY2(end < from || end > to,
                         qPrintable(id + QStringLiteral(": ") + part +
                                    QStringLiteral(", a line ending ") +
                                    Common::formatDay(end, DateFmt) + QStringLiteral(":\n") +
                                    each.join(u'\n')));
        }
    }
}

QTEST_MAIN(TestLeftOut)
#include "tst_leftout.moc"
