// The Transaction Listing and the Portfolio ID Listing, from the database to the report file or
// the printer: layouts, totals, memo placement, the memo screen and the ID blocks.
#include "reports/filelist.h"

#include "app/state.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/clock.h"
#include "platform/currency.h"
#include "platform/daynum.h"
#include "report/output.h"
#include "report/reportfixture.h"
#include "report/state.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/testenv.h"

#include <QTest>

using ReportFixture::linesOf;
using ReportFixture::matchesGolden;
using ReportFixture::reportFileOf;

namespace {

// Turns ISO date text into the integer day number that records, request ranges and the clock are
// all compared in, so one date written as text can serve both an INSERT and a ListRequest.
int day(const char *iso)
{
    return DbFixture::day(QString::fromLatin1(iso));
}

// A record with amounts in the named asset fields and taxes in the named tax fields.
void addRecord(const QString &id, const char *date, const char *type,
               const QList<std::pair<const char *, const char *>> &amounts,
               const QString &memo = QString())
{
    // fields, params and later marks stay in step: position i of each belongs to the same column.
    // The first three are always present; a caller's amounts follow in its own order, then the
    // memo.
    QStringList fields{QStringLiteral("[PF ID]"), QStringLiteral("[Tran Date]"),
                       QStringLiteral("[Tran Type]")};
    dao::Params params{id, dao::Value::fromDay(day(date)), QString::fromLatin1(type)};
    for (const auto &[field, amount] : amounts) {
        fields << QStringLiteral("[%1]").arg(QString::fromLatin1(field));
        // The amount stays text until Currency reads it, so a value such as "12.5" or
        // "900000000000000" never passes through a double.
        params << dao::Value(Currency::fromDecimalString(QString::fromLatin1(amount)));
    }
    // isNull, not isEmpty: a call without a memo leaves [Memo] out of the INSERT, while an empty
    // but non-null text would still be written as a memo.
    if (!memo.isNull()) {
        fields << QStringLiteral("[Memo]");
        params << memo;
    }
    QStringList marks;
    for (qsizetype i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    // The column names go into the statement text, in brackets because several contain blanks; the
    // values are bound. One amount and a memo make five columns and "?, ?, ?, ?, ?".
    TranDb.execute(QStringLiteral("INSERT INTO [Portf] (%1) VALUES (%2)")
                       .arg(fields.join(u", "), marks.join(u", ")),
                   params);
}

// Runs one UPDATE per field on a row that must already exist, so addPortfolio has to come first;
// an id without a row changes nothing. A null text is bound as a default-constructed dao::Value
// and not as a string, which is how a portfolio's Account is cleared.
void setNameFields(const QString &id, const QList<std::pair<const char *, QString>> &fields)
{
    for (const auto &[field, value] : fields)
        TranDb.execute(QStringLiteral("UPDATE [NameInfo] SET [%1] = ? WHERE [NmeID] = ?")
                           .arg(QString::fromLatin1(field)),
                       {value.isNull() ? dao::Value() : dao::Value(value), id});
}

// A text of `n` characters that shows where it was cut.
QString memoOf(int n)
{
    // The character at index k is the last digit of k, so a cut or a lost character shows in the
    // text: memoOf(12) is "@12345678901". n must be at least 1, since the first character is
    // overwritten.
    QString text;
    for (int i = 0; text.size() < n; ++i)
        text += QString::number(i % 10);
    // No digit can be mistaken for this mark, so a test finds the start of a memo, or proves its
    // absence from a line, by looking for '@'.
    text[0] = u'@';
    return text.left(n);
}

// One listing request as a test row carries it; setRequest spreads it over the run's globals. The
// defaults ask for every type, from before the first record up to the fixed "today", without a
// page per portfolio.
struct ListRequest
{
    QString mode = QStringLiteral("TranList");
    QStringList ids;
    int beg = 2;
    int end = 0; // 0: today
    QString filter = QStringLiteral("ALL");
    bool pageBreak = false;
};

// ListRpt takes its request from globals, not arguments, so they are filled here before each run.
// The memo screen's ChkAmt, OptMemo and TxtAmt are deliberately not touched: a test may set them
// first and then call listing.
void setRequest(const ListRequest &r)
{
    FuncMode.setText(r.mode);
    EntryCtl.origin = RequestOrigin::ReportEntry;
    EntryCtl.ChkCents = true;
    // The selected IDs count from 1, with an empty text in slot 0. For TWO and SGL the list is
    // {"", "TWO", "SGL"} while NumSelPf is 2, one less than the list's size.
    SelPfIDs = {QString()};
    for (const QString &id : r.ids)
        SelPfIDs.push_back(id);
    NumSelPf = int(r.ids.size());
    SelPfKey = r.ids.value(0);
    RptBegDte = r.beg;
    // An end of 0 is resolved when the request is set, from the clock that init has fixed, so the
    // default range does not move with the day the tests are run.
    RptEndDte = r.end == 0 ? Clock::todayNum() : r.end;
    TypeFilter = r.filter;
    RptPgBreak = r.pageBreak;
    // All three output switches are put back to "N", so a test that wants a printer has to install
    // it after this call.
    PrintOpt = ToPrinter = ToFile = QStringLiteral("N");
}

// Runs one request to a report file and returns its lines. HdgLines, which ListRpt leaves behind,
// describes this run until the next one, so it is compared after the call.
QStringList listing(const ListRequest &r)
{
    setRequest(r);
    return linesOf(reportFileOf([] { FILELIST::ListRpt(); }));
}

// The 1-based column where `text` ends in `line`, 0 when it is not there.
int endColumn(const QString &line, const QString &text)
{
    // A 0-based start plus the length is the 1-based column of the last character: "-400.00" at
    // index 35 has 7 characters and ends in column 42. Only the first occurrence in the line
    // counts.
    const qsizetype at = line.indexOf(text);
    return at < 0 ? 0 : int(at + text.size());
}

// Gives the first match in report order, so a start that several lines share finds the earliest
// one. A null text means there is none, which callers test with isEmpty.
QString lineStarting(const QStringList &lines, const QString &start)
{
    for (const QString &line : lines)
        if (line.startsWith(start))
            return line;
    return QString();
}

} // namespace

// Needed for addColumn and QFETCH to carry a ListRequest, and placed outside the namespaces as the
// macro requires.
Q_DECLARE_METATYPE(ListRequest)

class TestFileList : public QObject
{
    Q_OBJECT

private:
    // One database serves every test of the class. Rows a test adds are still there for the tests
    // after it, so these use dates of their own or delete what they added.
    std::unique_ptr<DbFixture> m_db;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void onePortfolioAll();
    void goldenListings_data();
    void goldenListings();
    void printedPagePerPortfolio();
    void memoPlacement_data();
    void memoPlacement();
    void memoScreen_data();
    void memoScreen();
    void nothingListed_data();
    void nothingListed();
    void idBlocks();
    void idBlocksAcrossPages();
    void amountsWiderThanTheirColumns();
};

void TestFileList::initTestCase()
{
    TestEnv::isolate();
    m_db = std::make_unique<DbFixture>(QStringLiteral("lists.mdb"));
    // All fixture rows go in under this one transaction, committed after the last portfolio. The
    // amounts feed the golden files and the totals checked by hand, so a change to a row here has
    // to be followed through both.
    dao::Transaction t(TranDb);
    m_db->addPortfolio(QStringLiteral("ONE"), QStringLiteral("Alpine Growth Fund"),
                       QStringLiteral("AC-1001"));
    // Unrealized tax on equities only: shown, though its "Cash Tax" is empty.
    addRecord(QStringLiteral("ONE"), "2024-01-31", "B",
              {{"Equities", "5000"}, {"Cash", "1000"}, {"Equities Tax", "150"}},
              QStringLiteral("Opening"));
    addRecord(QStringLiteral("ONE"), "2024-02-15", "D", {{"Cash", "1000"}},
              QStringLiteral("Monthly deposit from AB"));
    addRecord(QStringLiteral("ONE"), "2024-03-10", "W", {{"Cash", "400"}});

    m_db->addPortfolio(QStringLiteral("TWO"), QStringLiteral("Birch Income"));
    addRecord(QStringLiteral("TWO"), "2024-01-31", "B", {{"Cash", "2000"}, {"Cash Tax", "40"}});
    addRecord(QStringLiteral("TWO"), "2024-03-10", "W", {{"Cash", "100"}},
              QStringLiteral("rent paid in March"));
    addRecord(QStringLiteral("TWO"), "2024-04-10", "W", {{"Cash", "50"}});
    addRecord(QStringLiteral("TWO"), "2024-04-10", "F", {{"Cash", "12.5"}});
    // The only record of type T in the fixture. nothingListed filters on T over ONE and SGL, which
    // must therefore stay without one.
    addRecord(QStringLiteral("TWO"), "2024-04-30", "T", {{"Cash", "30"}});

    m_db->addPortfolio(QStringLiteral("SGL"), QStringLiteral("Cedar Single"));
    addRecord(QStringLiteral("SGL"), "2024-02-20", "W", {{"Cash", "250"}});

    // Amounts too large for their columns.
    m_db->addPortfolio(QStringLiteral("BIG"), QStringLiteral("Large Amounts"));
    addRecord(QStringLiteral("BIG"), "2024-01-31", "B",
              {{"Equities", "900000000000000"}, {"Equities Tax", "49722.38"}},
              QStringLiteral("Opening"));
    addRecord(QStringLiteral("BIG"), "2024-02-15", "D", {{"Cash", "2000000000000"}},
              QStringLiteral("Inheritance"));
    addRecord(QStringLiteral("BIG"), "2024-03-10", "W", {{"Cash", "400"}});

    // Memo placement: one Balance per case, on a date of its own.
    m_db->addPortfolio(QStringLiteral("MEM"), QStringLiteral("Memo Cases"));

    // ID listing blocks.
    m_db->addPortfolio(QStringLiteral("IA"), QStringLiteral("Address Two Blank"),
                       QStringLiteral("ACC-A"));
    setNameFields(QStringLiteral("IA"), {{"Phone", QStringLiteral("555-0101")},
                                         {"Address 1", QStringLiteral("1 First Street")},
                                         {"Address 3", QStringLiteral("Suite 3")},
                                         {"City", QStringLiteral("Springfield")},
                                         {"State", QStringLiteral("IL")},
                                         {"Zip", QStringLiteral("62701")},
                                         {"Country", QStringLiteral("USA")}});
    m_db->addPortfolio(QStringLiteral("IB"), QStringLiteral("City No Address"));
    // The null Account clears the account for this portfolio, leaving the tax ID without an
    // account beside it; with no address either, the city line has to move up next to the tax ID.
    setNameFields(QStringLiteral("IB"), {{"Account", QString()},
                                         {"TaxId", QStringLiteral("12-3456789")},
                                         {"City", QStringLiteral("Dover")},
                                         {"State", QStringLiteral("DE")},
                                         {"Zip", QStringLiteral("19901")}});
    m_db->addPortfolio(QStringLiteral("IC"), QStringLiteral("State And Zip"));
    setNameFields(QStringLiteral("IC"), {{"Account", QString()},
                                         {"State", QStringLiteral("VT")},
                                         {"Zip", QStringLiteral("05601")}});
    m_db->addPortfolio(QStringLiteral("ID"), QStringLiteral("Three Addresses"),
                       QStringLiteral("ACC-D"));
    setNameFields(QStringLiteral("ID"), {{"TaxId", QStringLiteral("98-7654321")},
                                         {"Address 1", QStringLiteral("Care of Trust Dept")},
                                         {"Address 2", QStringLiteral("400 Main Street")},
                                         {"Address 3", QStringLiteral("Floor 12")},
                                         {"City", QStringLiteral("Hartford")},
                                         {"State", QStringLiteral("CT")},
                                         {"Zip", QStringLiteral("06103")},
                                         {"Memo", memoOf(80)}});
    m_db->addPortfolio(QStringLiteral("IE"), QStringLiteral("Long Memo"));
    // The blanks around the 81 characters make a stored text of 84. idBlocks expects the cut after
    // the 80th character of the inner text, so the leading blanks must not count.
    setNameFields(QStringLiteral("IE"),
                  {{"Account", QString()}, {"Memo", QStringLiteral("  ") + memoOf(81) + u' '}});
    t.commit();
}

void TestFileList::init()
{
    // Qt Test calls init before every test function and every data row. Page length, memo screen
    // and the listing's own state are globals, and without these resets one row's settings would
    // reach the next.
    RequestFixture::resetRunState();
    FILELIST::resetFileListState();
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(14, 5, 9)));
}

void TestFileList::cleanup()
{
    TestEnv::checkUiScripts();
}

void TestFileList::cleanupTestCase()
{
    m_db.reset();
}

// One portfolio under "ALL": single layout, no totals of its own, the grand totals labelled
// "Total".
void TestFileList::onePortfolioAll()
{
    ListRequest r;
    r.ids = {QStringLiteral("ONE")};
    const QStringList lines = listing(r);
    QVERIFY(matchesGolden(QStringLiteral("list_one_all.txt"), lines.join(u'\n').toUtf8()));
    QCOMPARE(HdgLines, 6);

    const QString withdrawal = lineStarting(lines, QStringLiteral("Withdrawal"));
    // The amount is stored as 400 and printed with a minus sign; its 7 characters take columns 36
    // to 42. The totals below must end in the same column.
    QCOMPARE(endColumn(withdrawal, QStringLiteral("-400.00")), 42);
    const QString balance = lineStarting(lines, QStringLiteral("Balance"));
    QCOMPARE(endColumn(balance, QStringLiteral("150.00")), 57);
    const QString deposit = lineStarting(lines, QStringLiteral("Deposit"));
    QVERIFY(deposit.endsWith(QStringLiteral("Monthly deposit from AB")));
    // The memo is set against the right edge: its 23 characters take columns 58 to 80, directly
    // after the tax column that ends in 57.
    QCOMPARE(deposit.size(), 80);
    // With one portfolio no line may carry the ID in front, neither a record nor a subtotal.
    QVERIFY(lineStarting(lines, QStringLiteral("ONE   ")).isEmpty());
    const QString net = lineStarting(lines, QStringLiteral("Total Net Dep/Withdrawals"));
    // 1000 deposited less 400 withdrawn; the opening Balance takes no part in it.
    QCOMPARE(endColumn(net, QStringLiteral("600.00")), 42);
    QCOMPARE(endColumn(lineStarting(lines, QStringLiteral("Total Withdrawals")),
                       QStringLiteral("-400.00")),
             42);
}

void TestFileList::goldenListings_data()
{
    QTest::addColumn<ListRequest>("request");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<int>("hdgLines");
    // One request is altered from row to row and each row stores a copy of it. Whatever is not set
    // again carries over: the last row changes only ids and keeps the filter and the single date
    // of the row before, so the order of these blocks matters.
    ListRequest r;
    r.ids = {QStringLiteral("TWO"), QStringLiteral("SGL")};
    r.filter = QStringLiteral("W");
    QTest::newRow("withdrawals of two, one with a single record") << r << "list_two_w.txt" << 6;
    r.ids = {QStringLiteral("ONE"), QStringLiteral("TWO"), QStringLiteral("SGL")};
    r.filter = QStringLiteral("ALL");
    r.beg = day("2024-01-01");
    r.end = day("2024-12-31");
    QTest::newRow("three, all types") << r << "list_three_all.txt" << 5;
    r.ids = {QStringLiteral("ONE"), QStringLiteral("TWO")};
    r.filter = QStringLiteral("BDW");
    // The same first and last day makes a one-day range. ONE and TWO each have just their Balance
    // on it, so the deposit and withdrawal letters in the filter find nothing.
    r.beg = r.end = day("2024-01-31");
    QTest::newRow("one date, balances") << r << "list_one_date_bdw.txt" << 6;
    r.filter = QStringLiteral("ALL");
    QTest::newRow("one date, all types: the count line is written")
        << r << "list_one_date_all.txt" << 6;
    r.ids = {QStringLiteral("ONE")};
    QTest::newRow("one date, one portfolio") << r << "list_one_date_single.txt" << 7;
}

void TestFileList::goldenListings()
{
    QFETCH(ListRequest, request);
    QFETCH(QString, golden);
    QFETCH(int, hdgLines);
    const QStringList lines = listing(request);
    QVERIFY(matchesGolden(golden, lines.join(u'\n').toUtf8()));
    QCOMPARE(HdgLines, hdgLines);
    // The heading block is exactly HdgLines lines: its last is the rule under the captions.
    QVERIFY(lines.size() > hdgLines);
    QVERIFY(lines[hdgLines - 1].startsWith(RuleLine.left(10)));
    QVERIFY(!lines[hdgLines].startsWith(RuleLine.left(10)));
}

// A printed listing with a page per portfolio: the single layout, each record in its colour and
// the totals in theirs.
void TestFileList::printedPagePerPortfolio()
{
    ListRequest r;
    r.ids = {QStringLiteral("ONE"), QStringLiteral("TWO")};
    r.pageBreak = true;
    setRequest(r);
    ReportFixture::RecordingPrinter *printer = ReportFixture::installPrinter();
    // Long enough for each portfolio's lines, so that the one page change counted below comes from
    // RptPgBreak and not from a full page.
    PgLen = 60;
    FILELIST::ListRpt();
    QVERIFY(matchesGolden(QStringLiteral("list_printed_pages.txt"),
                          printer->events.join(u'\n').toUtf8()));
    // A recorded event holds the colour in its first 5 characters and the printed text from index
    // 9. The first event whose text matches decides, and an empty result means that nothing
    // matched.
    const auto colourOf = [&](const QString &start) {
        for (const QString &e : printer->events)
            if (e.mid(9).startsWith(start))
                return e.left(5).trimmed();
        return QString();
    };
    QCOMPARE(colourOf(QStringLiteral("Withdrawal")), QStringLiteral("red"));
    // The blank after the word keeps a line that begins with "Deposits" from matching.
    QCOMPARE(colourOf(QStringLiteral("Deposit ")), QStringLiteral("blue"));
    QCOMPARE(colourOf(QStringLiteral("Balance")), QStringLiteral("black"));
    QCOMPARE(colourOf(QStringLiteral("TWO   Withdrawals")), QStringLiteral("red"));
    QCOMPARE(colourOf(QStringLiteral("Total Deposits")), QStringLiteral("blue"));
    QCOMPARE(colourOf(QStringLiteral("Total Net Dep/Withdrawals")), QStringLiteral("blue"));
    QCOMPARE(printer->events.count(QStringLiteral("==== new page")), 1);
}

void TestFileList::memoPlacement_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<bool>("multi");
    for (const bool multi : {false, true}) {
        for (const bool tax : {false, true}) {
            // The lengths come in pairs around each limit: 18/19 for several portfolios with tax,
            // 23/24 for one with tax, 31/32 for several without, 36/37 for one without, 80/81 for
            // a memo that needs a second line. 161 needs three lines, 80 + 80 + 1.
            for (const int length : {18, 19, 23, 24, 31, 32, 36, 37, 80, 81, 161}) {
                QTest::addRow("%s, %s, %d", multi ? "multi" : "single", tax ? "tax" : "no tax",
                              length)
                    << length << tax << multi;
            }
        }
    }
}

// A memo stays at the end of its record's line only where it fits; otherwise it follows on lines
// of its own, whole.
void TestFileList::memoPlacement()
{
    QFETCH(int, length);
    QFETCH(bool, tax);
    QFETCH(bool, multi);
    const QString memo = memoOf(length);
    // Gives each row a date of its own: lengths stay below 1000, so the offsets of 1000 and 2000
    // cannot collide. Length 18 with tax and several portfolios is day 3018 after 2023-01-01. The
    // dates with 2000 added fall in 2028 or later, past all of ONE's records.
    const int date = day("2023-01-01") + length + (tax ? 1000 : 0) + (multi ? 2000 : 0);
    {
        dao::Transaction t(TranDb);
        QList<std::pair<const char *, const char *>> amounts{{"Cash", "700"}};
        if (tax)
            amounts.append(std::make_pair("Fixed Income Tax", "12"));
        addRecord(QStringLiteral("MEM"), qPrintable(DayNum::toDate(date).toString(Qt::ISODate)),
                  "B", amounts, memo);
        t.commit();
    }
    ListRequest r;
    // ONE has no record on this date; it is selected only to bring in the layout with the ID
    // column.
    r.ids = multi ? QStringList{QStringLiteral("MEM"), QStringLiteral("ONE")}
                  : QStringList{QStringLiteral("MEM")};
    r.beg = r.end = date;
    const QStringList lines = listing(r);
    // In the layout for several portfolios the ID takes the first six columns, as in "ONE   ", and
    // the type starts in the seventh.
    const int typeCol = multi ? 7 : 1;
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].mid(typeCol - 1).startsWith(QStringLiteral("Balance ")))
            at = i;
    QVERIFY(at >= 0);
    const QString line = lines[at];
    QCOMPARE(line.contains(QStringLiteral("12.00")), tax);
    // The room left before column 80. A tax amount costs 13 characters in either layout (36 to 23,
    // 31 to 18), and the ID column costs 5 (36 to 31, 23 to 18).
    const int fits = multi ? (tax ? 18 : 31) : (tax ? 23 : 36);
    if (length <= fits) {
        QVERIFY(line.endsWith(memo));
        QCOMPARE(line.size(), 80);
        QVERIFY(!lines[at + 1].startsWith(u'@'));
    } else {
        QVERIFY(!line.contains(u'@'));
        // Collects the memo's own lines. Each must begin with the character due at that point: for
        // 161 characters '@', then index 80 and index 160, both '0'. Trimming removes only
        // padding, as the memo has no blanks.
        QString joined;
        for (qsizetype i = at + 1;
             i < lines.size() && lines[i].startsWith(memo.mid(joined.size(), 1)); ++i) {
            QVERIFY(lines[i].size() <= 80);
            joined += lines[i].trimmed();
            // Once the memo is whole, the character due next is an empty text, which every line
            // starts with; without this stop the loop would run on into the totals.
            if (joined.size() >= length)
                break;
        }
        QCOMPARE(joined, memo);
    }
}

void TestFileList::memoScreen_data()
{
    QTest::addColumn<int>("option"); // 0 Total Memo, 1 One String, 2 String(s), -1 screen off
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("memo"); // a null text is a Null memo
    QTest::addColumn<bool>("passes");
    const QString null;
    QTest::newRow("off") << -1 << "rent"
                         << "anything" << true;
    // For each option an empty entry asks for records without a memo: blanks alone count as empty
    // on both sides, a Null memo passes and a real one does not.
    for (int option = 0; option <= 2; ++option) {
        QTest::addRow("%d: empty entry, empty memo", option) << option << ""
                                                             << "  " << true;
        QTest::addRow("%d: empty entry, Null memo", option) << option << "  " << null << true;
        QTest::addRow("%d: empty entry, a memo", option) << option << ""
                                                         << "rent" << false;
        QTest::addRow("%d: an entry, Null memo", option) << option << "rent" << null << false;
    }
    QTest::newRow("total: case") << 0 << " Rent Paid "
                                 << "rent paid" << true;
    QTest::newRow("total: part") << 0 << "rent"
                                 << "rent paid" << false;
    QTest::newRow("one: case, inside") << 1 << "rent paid"
                                       << "The RENT PAID in May" << true;
    QTest::newRow("one: word order") << 1 << "rent paid"
                                     << "paid rent" << false;
    // Under this option the entry is searched for as one text, its inner blanks included, while
    // the third option splits it at the blanks and ignores how many there are.
    QTest::newRow("one: two blanks") << 1 << "rent  paid"
                                     << "rent paid" << false;
    QTest::newRow("strings: any order, any case") << 2 << "rent paid"
                                                  << "Paid the RENT" << true;
    QTest::newRow("strings: one word missing") << 2 << "rent paid"
                                               << "rent due" << false;
    QTest::newRow("strings: blanks between") << 2 << "  rent   paid "
                                             << "paid rent" << true;
    QTest::newRow("strings: word inside a word") << 2 << "ent"
                                                 << "rent" << true;
}

void TestFileList::memoScreen()
{
    QFETCH(int, option);
    QFETCH(QString, entry);
    QFETCH(QString, memo);
    QFETCH(bool, passes);
    // An option of -1 switches the screen off; OptMemo then still gets a valid 0. These values
    // outlast the listing below, since setRequest leaves them alone.
    EntryCtl.ChkAmt = option >= 0;
    EntryCtl.OptMemo = std::max(option, 0);
    EntryCtl.TxtAmt = entry;
    QCOMPARE(FILELIST::memoPasses(memo), passes);

    // The same through a listing of TWO's records, where only that memo can pass.
    if (memo.isNull() || option < 0)
        return;
    {
        dao::Transaction t(TranDb);
        // The one record on this date, in any portfolio of the request. Whether its line appears
        // therefore depends on the memo screen alone.
        addRecord(QStringLiteral("SGL"), "2025-06-30", "D", {{"Cash", "1"}}, memo);
        t.commit();
    }
    ListRequest r;
    r.ids = {QStringLiteral("SGL"), QStringLiteral("TWO")};
    r.beg = r.end = day("2025-06-30");
    const QStringList lines = listing(r);
    QCOMPARE(!lineStarting(lines, QStringLiteral("SGL   Deposit")).isEmpty(), passes);
    // Clears the date for the next row, whose listing would otherwise also find this row's memo.
    TranDb.execute(QStringLiteral("DELETE FROM [Portf] WHERE [Tran Date] = ?"),
                   {dao::Value::fromDay(day("2025-06-30"))});
}

void TestFileList::nothingListed_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("filter");
    QTest::newRow("no record of the type") << "TranList"
                                           << "T";
    QTest::newRow("no memo passes") << "IDList"
                                    << "ALL";
    QTest::newRow("a graph's function code") << "GraphRet"
                                             << "ALL";
}

// Nothing listed: nothing but (at most) the heading is written; another function code writes no
// line at all.
void TestFileList::nothingListed()
{
    QFETCH(QString, mode);
    QFETCH(QString, filter);
    // The memo screen is on in every row, with words no memo holds, so the type filter in the
    // first row is a second reason for an empty listing.
    EntryCtl.ChkAmt = true;
    EntryCtl.OptMemo = 1;
    EntryCtl.TxtAmt = QStringLiteral("no such words");
    ListRequest r;
    r.mode = mode;
    r.filter = filter;
    r.ids = {QStringLiteral("ONE"), QStringLiteral("SGL")};
    const QStringList lines = listing(r);
    QVERIFY(lines.size() <= HdgLines);
    if (mode == Mode::GraphRet)
        QVERIFY(lines.isEmpty());
}

void TestFileList::idBlocks()
{
    ListRequest r;
    r.mode = QStringLiteral("IDList");
    r.ids = {QStringLiteral("IA"), QStringLiteral("IB"), QStringLiteral("IC"), QStringLiteral("ID"),
             QStringLiteral("IE")};
    const QStringList lines = listing(r);
    QVERIFY(matchesGolden(QStringLiteral("list_id_blocks.txt"), lines.join(u'\n').toUtf8()));
    QCOMPARE(HdgLines, 7);
    // Address 2 blank: Address 3 follows Address 1, the city line is the block's fourth line.
    const qsizetype ia = lines.indexOf(lineStarting(lines, QStringLiteral("Address Two Blank")));
    // Counted from the block's first line, the name: Address 1 is next, Address 3 third and the
    // city fourth. A gap left for the blank Address 2 would push both down by one.
    QVERIFY(lines[ia + 2].startsWith(QStringLiteral("Suite 3")));
    QVERIFY(lines[ia + 3].startsWith(QStringLiteral("Springfield")));
    // Index 32 is column 33, where the state starts; the tax ID checked below starts at index 48,
    // column 49.
    QCOMPARE(lines[ia + 3].mid(32, 2), QStringLiteral("IL"));
    // No address: the city line beside the tax ID on the second line.
    const qsizetype ib = lines.indexOf(lineStarting(lines, QStringLiteral("City No Address")));
    QVERIFY(lines[ib + 1].startsWith(QStringLiteral("Dover")));
    QCOMPARE(lines[ib + 1].mid(48, 10), QStringLiteral("12-3456789"));
    // A memo of 81 characters: two lines from column 1.
    const QString memo = memoOf(81);
    QVERIFY(lines.contains(memo.left(80)));
    // The second line holds the single character at index 80, a '0', padded with blanks to the
    // full 80 columns.
    QVERIFY(lines.contains(memo.mid(80).leftJustified(80)));
    QVERIFY(lines.contains(memoOf(80)));
}

// A printed ID listing over several pages: each page starts with the heading, and its first
// block follows the heading directly.
void TestFileList::idBlocksAcrossPages()
{
    ListRequest r;
    r.mode = QStringLiteral("IDList");
    r.ids = {QStringLiteral("IA"), QStringLiteral("IB"), QStringLiteral("IC"), QStringLiteral("ID"),
             QStringLiteral("IE")};
    setRequest(r);
    ReportFixture::RecordingPrinter *printer = ReportFixture::installPrinter();
    // The heading takes 7 lines, as idBlocks finds, so at most 9 of these 16 are left for blocks
    // and the five portfolios need at least three pages.
    PgLen = 16;
    FILELIST::ListRpt();
    QVERIFY(
        matchesGolden(QStringLiteral("list_id_pages.txt"), printer->events.join(u'\n').toUtf8()));
    QVERIFY(printer->events.count(QStringLiteral("==== new page")) >= 2);
}

// An amount too large for its column is printed whole, grouped, with a blank before it; the
// columns after it move right and keep their texts whole: every line reads as its words.
void TestFileList::amountsWiderThanTheirColumns()
{
    ListRequest r;
    r.ids = {QStringLiteral("BIG")};
    const QStringList lines = listing(r);
    // Compares a line by its words and not by columns, which shift here. If the blank before a
    // wide amount were missing, it would join its neighbour into one word and the lists would
    // differ.
    const auto words = [&lines](const char *start) {
        return lineStarting(lines, QString::fromLatin1(start)).split(u' ', Qt::SkipEmptyParts);
    };
    QCOMPARE(words("Balance"), (QStringList{"Balance", "01/31/2024", "900,000,000,000,000.00",
                                            "49,722.38", "Opening"}));
    QCOMPARE(words("Deposit"),
             (QStringList{"Deposit", "02/15/2024", "2,000,000,000,000.00", "Inheritance"}));
    // A line without a large amount keeps its columns.
    QCOMPARE(
        endColumn(lineStarting(lines, QStringLiteral("Withdrawal")), QStringLiteral("-400.00")),
        42);
    QCOMPARE(words("Total Deposits"), (QStringList{"Total", "Deposits", "2,000,000,000,000.00"}));
    // 2,000,000,000,000 less the withdrawal of 400, to the last unit: the small amount must not be
    // lost beside the large one.
    QCOMPARE(words("Total Net"),
             (QStringList{"Total", "Net", "Dep/Withdrawals", "1,999,999,999,600.00"}));
}

// Runs the tests under a QCoreApplication, without a GUI; nothing in this class may need a window.
QTEST_GUILESS_MAIN(TestFileList)
#include "tst_filelist.moc"
