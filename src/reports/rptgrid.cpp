// Rows, keys and colours of a report window, its fonts, caption, help topics and counters.
#include "reports/rptgrid.h"

#include "app/state.h"
#include "common/state.h"
#include "engine/leftout.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/textfile.h"
#include "report/rptcommon.h"
#include "report/state.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace RptGrid {

namespace {

// Turns a finished report file into the rows of a window and keeps the counters that go with
// opening and closing one. copyRequest freezes a request, since the next run refills the shared
// state; loadInput joins that copy with values still shared, and loadReport builds the rows from
// the result. For a rate-of-return report the Tracker gives rows their block key from the top
// down, then compositePass marks the composite's rows from the bottom up, so it needs the complete
// list. takeChartSlot and closeWindow take over and give back chart slots through shared state.
const QString Composite = QStringLiteral("- Composite");

// The month 1 to 12 for an English name or a prefix of it, in either case, or 0. Three letters are
// the least that tell the names apart: "ma" could be March or May.
int monthNumber(const QString &word)
{
    static const char *const names[] = {"january",   "february", "march",    "april",
                                        "may",       "june",     "july",     "august",
                                        "september", "october",  "november", "december"};
    const QString w = word.toLower();
    if (w.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QString name = QString::fromLatin1(names[m]);
        if (name.startsWith(w) || (w == QLatin1String("sept") && m == 8))
            return m + 1;
    }
    return 0;
}

bool validDay(int d)
{
    return d >= 1 && d <= 31;
}

bool validMonth(int m)
{
    return m >= 1 && m <= 12;
}

// True for an empty text too; a tab does not count as blank.
bool isBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

// State of the row-by-row block tracking of a rate-of-return report.
struct Tracker
{
    // Entry 0 holds no portfolio: three selected portfolios give five entries, so four empty
    // places.
    explicit Tracker(const Report &r) : empty(int(r.rptPfIDs.size()) - 1) {}
    QString key;
    bool closed = false; // past the heading of the closing lines
    // The IDs stored in entries 1 .. the last of rptPfIDs, and how many of those are still empty.
    QSet<QString> stored;
    int empty = 0;
    // An empty ID counts as listed while a place is still empty, the answer a search through the
    // entries would give.
    bool listed(const QString &id) const { return id.isEmpty() ? empty > 0 : stored.contains(id); }
    void add(Report &r, Row &row, bool rollAvg);
};

// Judges a line by its first eight columns. Text that is no date, or a date with a blank in it,
// opens a block, and that row is given no key. An empty head or a plain date belongs to the open
// block and takes its key: "ABC Growth Fund" opens "ABC", and a row starting "12/31/20" below it
// gets the key "ABC".
void Tracker::add(Report &r, Row &row, bool rollAvg)
{
    const QString &line = row.text;
    // The lines that name the portfolios left out close the report: no block, no portfolio.
    if (closed || line.startsWith(VNROI::LeftOutHeadingStart)) {
        closed = true;
        return;
    }
    if (key != QLatin1String("Cmp") && !line.contains(Composite)) {
        const int idLen = int(line.indexOf(QLatin1Char(' ')));
        const QString head = line.left(8).trimmed();
        const bool date = readsAsDate(head);
        if ((!head.isEmpty() && !date) || (head.contains(QLatin1Char(' ')) && date)) {
            // A line without a blank has no ID to take; the block stays the one before.
            if (idLen >= 0)
                key = line.left(idLen);
            // The dispersion block and rolling averages set the key but count no portfolio, and an
            // ID already stored is not counted again. The count may run past the last entry; the
            // ID is then not stored.
            if (!listed(key) && key != QLatin1String("Dispersion") && !rollAvg) {
                ++r.rptPfCnt;
                if (size_t(r.rptPfCnt) < r.rptPfIDs.size()) {
                    r.rptPfIDs[size_t(r.rptPfCnt)] = key;
                    if (!key.isEmpty()) {
                        stored.insert(key);
                        --empty;
                    }
                }
            }
        } else {
            row.key = key;
        }
    } else if (key != QLatin1String("Cmp")) {
        key = QStringLiteral("cmp");
    }
}

} // namespace

// Accepts two or three parts in several orders, because the date format of the report is not known
// here. It tests ranges, not the calendar: "2/31" passes.
bool readsAsDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[ /\\-.,]+"));
    const QStringList parts = t.split(separators, Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    QList<int> numbers;
    int month = 0;
    for (const QString &p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        // toInt also takes a sign, so the digits are checked one by one. A number of five digits
        // or more falls through to the month names and is refused there.
        if (ok && p.size() <= 4 &&
            std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); })) {
            numbers << n;
            continue;
        }
        const int m = monthNumber(p);
        if (m == 0 || month != 0)
            return false;
        month = m;
    }
    // One month name among two or three parts leaves one or two numbers, so both indexes exist.
    // "Mar 31" and "Mar 2020" pass, "Mar 45" does not.
    if (month != 0) // a day, or a day and a year, or a year alone beside the month name
        return numbers.size() == 1 ? (validDay(numbers[0]) || numbers[0] >= 100)
                                   : validDay(numbers[0]) || validDay(numbers[1]);
    // "12/31" and "31/12" pass; "13/2020" fails, 13 being no month and 2020 neither month nor day.
    if (numbers.size() == 2) // month and day either way round, or month and year
        return (validMonth(numbers[0]) && (validDay(numbers[1]) || numbers[1] >= 100)) ||
               (validDay(numbers[0]) && validMonth(numbers[1]));
    // The year is tested where it leads, and there it needs three digits: "2020/12/31" passes and
    // "99/12/31" does not. In "12/31/99" the third part is not looked at.
    const int a = numbers[0], b = numbers[1], c = numbers[2];
    return (validMonth(a) && validDay(b)) || (validDay(a) && validMonth(b)) ||
           (a >= 100 && validMonth(b) && validDay(c));
}

// Checks the shape alone, two digits between separators at positions 2 and 5, so "99/99/99"
// matches as well.
bool matchesDateCell(QStringView head8, QChar separator)
{
    if (head8.size() != 8)
        return false;
    for (int i = 0; i < 8; ++i) {
        const bool sepPlace = i == 2 || i == 5;
        if (sepPlace ? head8[i] != separator : !(head8[i] >= u'0' && head8[i] <= u'9'))
            return false;
    }
    return true;
}

// Walks up from the end of the report and overwrites the keys with "cmp" until the composite's
// block ends. The row under the line that ends the walk loses its key, so the gap between two
// blocks belongs to neither.
void compositePass(Report &report, const QString &ruleLine, QChar separator)
{
    auto &rows = report.rows;
    // The last heading row is included, so that a rule line closing the heading can end the walk.
    const int first = std::max(0, report.fixedRows - 1);
    bool seen = false, stop = false;
    const auto clearBelow = [&](int r) {
        if (size_t(r) + 1 < rows.size())
            rows[size_t(r) + 1].key.clear();
    };
    // The pass starts above the closing lines that name the portfolios left out.
    int last = int(rows.size()) - 1;
    for (int r = first; r < int(rows.size()); ++r) {
        if (rows[size_t(r)].text.startsWith(VNROI::LeftOutHeadingStart)) {
            last = r - 1;
            break;
        }
    }
    for (int r = last; r >= first; --r) {
        const QString &text = rows[size_t(r)].text;
        const QString head8 = text.left(8);
        const bool blankHead = head8.size() == 8 && isBlank(head8);
        const bool dateHead = matchesDateCell(head8, separator);
        if (text.contains(Composite))
            seen = true;
        // Below the composite's name, date rows are its own; above it, a date or blank head
        // already belongs to what comes before.
        if (text == ruleLine || (seen && (blankHead || dateHead)))
            stop = true;
        if (text == ruleLine) {
            clearBelow(r);
            return;
        }
        // A blank row above the name stops the marking but not the walk, which goes on to the next
        // row with content. With a date row, a blank row and then the composite's name, the blank
        // row is cleared.
        if ((dateHead && stop) || (blankHead && !isBlank(text))) {
            clearBelow(r);
            return;
        }
        if (!stop)
            rows[size_t(r)].key = QStringLiteral("cmp");
    }
}

Report loadReport(const LoadInput &in)
{
    Report r;
    // One entry more than the unused entry 0 and the selected portfolios need; a negative count is
    // taken as 0.
    r.rptPfIDs.assign(size_t(std::max(0, in.numSelPf)) + 2, QString());
    const bool daz = in.funcMode == Mode::DAZ;
    r.keyColumn = daz;
    const TextFile::ReadResult file = TextFile::readLines(in.path);
    r.readOk = file.ok;
    const QStringList &lines = file.lines;
    r.rows.reserve(size_t(lines.size()));

    int i = 0;
    while (i < in.hdgLines && i < lines.size()) {
        Row row;
        row.text = i == 0 ? lines[i].left(in.rptWidth) : lines[i];
        r.rows.push_back(std::move(row));
        ++i;
    }
    r.fixedRows = i;

    const bool colored = in.funcMode == Mode::TranList || in.funcMode == Mode::PfGainLoss ||
                         (daz && in.rptDetail == QLatin1String("D"));
    int balanceCol = 0;
    // The column titles are expected in the last heading line but one. The column counts from 1,
    // so 0 means that "Balance" was not found.
    if (in.hdgLines >= 2 && size_t(in.hdgLines) - 2 < r.rows.size())
        balanceCol =
            int(r.rows[size_t(in.hdgLines) - 2].text.indexOf(QLatin1String("Balance"))) + 1;
    RptColor prevColor = RptBlack;
    Tracker tracker(r);
    for (; i < lines.size(); ++i) {
        Row row;
        row.text = lines[i];
        if (daz)
            tracker.add(r, row, in.rollAvg);
        if (colored)
            row.color = Common::RptLineColor(row.text, balanceCol, prevColor);
        // A blank row ends a run of colour: the next row is judged as if it followed a black one.
        prevColor = isBlank(row.text) ? RptBlack : row.color;
        r.rows.push_back(std::move(row));
    }

    // Runs after the loop because it starts at the last row and replaces keys the tracker has set.
    if (daz && in.compFlg && !in.noCmpResult && !in.chkExtended)
        compositePass(r, in.ruleLine,
                      in.dateFmtYY.contains(QLatin1Char('/')) ? QLatin1Char('/')
                                                              : QLatin1Char('-'));
    // Cuts the list to entry 0 and the portfolios counted: with five selected and two found, three
    // entries stay. A composite-only report keeps the full size.
    if (daz && !in.compOnly)
        r.rptPfIDs.resize(size_t(r.rptPfCnt) + 1);
    return r;
}

RequestCopy copyRequest()
{
    RequestCopy c;
    c.rptWidth = RptWidth;
    c.hdgLines = HdgLines;
    c.ruleLine = RuleLine;
    c.funcMode = FuncMode;
    c.rptDetail = RptDetail;
    c.rptHdg = RptHdg;
    c.chkMult = EntryCtl.ChkMult;
    c.chkExtended = EntryCtl.ChkExtended;
    c.chkTrune = EntryCtl.ChkTrune;
    c.winTaxOpt = TaxOpt;
    c.winFeeOpt = FeeOpt;
    c.winPfIDs = SelPfIDs;
    c.winEndDte = RptEndDte;
    c.winBegDte = RptBegDte;
    c.winDazMethod = DazMethod;
    // An aggregate composite is recorded as "G" whatever CompWgt holds.
    c.winCompWgt = CmpAggregate ? QStringLiteral("G") : CompWgt;
    c.winBegBalDte = BegBalDte;
    c.winEndBalDte = EndBalDte;
    c.winCompFlg = CompFlg;
    c.winIndxInv = EntryCtl.ChkInvest;
    c.winCompOnly = CompOnly;
    c.winGoodPfIDs = ExclPfIDs;
    // Changes the shared list after winPfIDs was copied, so the window's copy keeps the old entry
    // 0.
    if (!SelPfIDs.empty())
        SelPfIDs[0] = CompFlg ? QStringLiteral("cmp") : QStringLiteral("nocmp");
    return c;
}

void takeChartSlot(RequestCopy &copy)
{
    if (copy.chkMult || copy.chkTrune || !ChartAvail)
        return;
    // Number, values and labels are copied before the search for a free slot, so the window does
    // not depend on what that search does to the shared ones.
    copy.chartSlot = ChartSlot;
    if (ChartSlot >= 0 && size_t(ChartSlot) < ChartVals.size())
        copy.chartVals = ChartVals[size_t(ChartSlot)];
    if (ChartSlot >= 0 && size_t(ChartSlot) < ChartLbls.size())
        copy.chartLbls = ChartLbls[size_t(ChartSlot)];
    VNROI::FindFreeChtSlot();
}

// The portfolio count, composite flags, rolling average and date format come from the shared state
// and not from the copy, so call this before another request changes them.
LoadInput loadInput(const RequestCopy &copy, const QString &path)
{
    LoadInput in;
    in.path = path;
    in.rptWidth = copy.rptWidth;
    in.hdgLines = copy.hdgLines;
    in.ruleLine = copy.ruleLine;
    in.funcMode = copy.funcMode;
    in.rptDetail = copy.rptDetail;
    in.numSelPf = NumSelPf;
    in.rollAvg = RollAvg;
    in.compFlg = CompFlg;
    in.noCmpResult = NoCmpResult;
    in.chkExtended = copy.chkExtended;
    in.compOnly = CompOnly;
    in.dateFmtYY = DateFmtYY;
    return in;
}

// Below 132 columns "Courier" leads and "Fixedsys" follows "Courier New"; a wide report starts
// with "Courier New" and gets neither.
QStringList fontCandidates(int rptWidth)
{
    QStringList fonts;
    const bool narrow = rptWidth < 132;
    if (narrow)
        fonts << QStringLiteral("Courier");
    fonts << QStringLiteral("Courier New");
    if (narrow)
        fonts << QStringLiteral("Fixedsys");
    fonts << QStringLiteral("Lucida Console") << QStringLiteral("Lucida Sans Typewriter")
          << QStringLiteral("OCR A Extended") << QStringLiteral("Terminal");
    return fonts;
}

bool isRuleLessFont(const QString &family)
{
    const QString f = family.toLower();
    return f == QLatin1String("courier") || f == QLatin1String("fixedsys") ||
           f == QLatin1String("terminal");
}

// Replaces one character by one, so the columns stay aligned. The row's own text must keep the
// rule character, as compositePass compares it with the rule line.
QString shownText(const QString &text, bool ruleLess)
{
    if (!ruleLess || !text.contains(TextFile::RuleChar))
        return text;
    QString shown = text;
    shown.replace(TextFile::RuleChar, QLatin1Char('-'));
    return shown;
}

// The number appears from the second window on: a count of 1 shows the heading alone, a count of 2
// adds " 2".
QString caption(const QString &rptHdg, int winCount)
{
    const QString hint = QStringLiteral("  (Press Ctrl+C for calculator)");
    return winCount > 1 ? rptHdg + QLatin1Char(' ') + QString::number(winCount) + hint
                        : rptHdg + hint;
}

QString helpTopic(int helpId)
{
    switch (helpId) {
    case 3000:
        return QStringLiteral("Create_a_Rate_of_Return_Report");
    case 3002:
        return QStringLiteral("Rate_of_Return_Report_-_Extended_Report");
    case 3302:
        return QStringLiteral("Rate_of_Return_Report_-_Multi-Year_Report");
    case 3100:
        return QStringLiteral("Create_a_Transaction_Listing");
    case 3200:
        return QStringLiteral("Create_a_Portfolio_Data_Listing");
    case 2900:
    case 3300:
        return QStringLiteral("Create_a_Portfolio_Gain/Loss_Report");
    default:
        return QString();
    }
}

// Gives back the window's number and chart slot; true when the counters went back to their start
// values.
bool closeWindow(const CloseInput &in)
{
    bool reset = false;
    const auto resetCounters = [&] {
        RptWinOpen = 0;
        RptWinCount = 0;
        ChartSlot = 1;
        reset = true;
    };
    --RptWinOpen;
    // A window closed while loading gives back its place among the open ones and nothing else;
    // RptWinLoaded is not lowered for it.
    if (in.closedDuringLoad)
        return false;
    // The number is reused when the newest window closes: with three counted, closing number 3
    // leaves 2, closing number 1 leaves 3.
    if (in.lblRpt == RptWinCount)
        RptWinCount = RptWinCount - 1 < 0 ? 1 : RptWinCount - 1;
    const bool slotValid = in.chartSlot >= 0 && in.chartSlot <= 5;
    if (slotValid)
        ChartSlotUsed[size_t(in.chartSlot)] = false;
    if (RptWinOpen <= 0)
        resetCounters();
    // The freed slot becomes the current one, replacing the 1 a reset just above may have set.
    if (in.dazRequest && slotValid && in.chartSlot < 5) {
        ChartSlotUsed[size_t(in.chartSlot)] = false;
        ChartSlot = in.chartSlot;
    }
    // Comes last so that closing the last loaded window leaves ChartSlot at 1 and not at the slot
    // just freed.
    if (--RptWinLoaded <= 0) {
        RptWinLoaded = 0;
        resetCounters();
    }
    return reset;
}

} // namespace RptGrid
