// The lists of an undo: rows deleted and records not deleted, as paged 80-column text files.
#include "common/listtext.h"
#include "common/state.h"
#include "db/filecommands.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "engine/formats.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/busy.h"
#include "platform/daynum.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "report/output.h"
#include "report/state.h"
#include "report/vncom.h"
#include "report/vndummy.h"
#include "transfer/state.h"
#include "transfer/undo.h"

#include <algorithm>
#include <optional>

namespace ImportUndo {
namespace {
// Turns DelRecs or NoDelRecs into a paged text file and tells the user how it went. UndoDelRecList
// copies and sorts the entries, then walks them once. UndoTranRpt prints an entry and adds it to
// its portfolio's totals; a change of portfolio prints those totals and adds them to the whole
// list's. All of this works on the shared report variables, so startListReport has to set them
// before the first line is printed.
constexpr int ListWidth = 80;
// Characters of a memo on its entry line; the rest follows in lines of the full width.
constexpr int MemoOnEntryLine = 36;

// Stays null until setPageLengthSource is called; startListReport then falls back to a fixed
// length.
int (*pageLengthSource)() = nullptr;

// Totals of one level: a portfolio's, or the whole list's. They are exact sums; a total beyond
// the range of amounts shows "N/A" on its line and the list is still written.
struct Totals
{
    // Withdrawals are held as negative sums, so dep + wdl is the net of the two.
    CurrencySum dep, wdl, fee, tax;
    void add(const Totals &other)
    {
        dep += other.dep;
        wdl += other.wdl;
        fee += other.fee;
        tax += other.tax;
    }
};

bool shown(CurrencySum total)
{
    // Tests the exact sum, so amounts that cancel out, such as fees of 5 and -5, give no totals
    // line.
    return !total.isZero();
}

// The regional date separator: the first character of the short-date format that is no part of
// a field.
QChar dateSeparator()
{
    // "dd.MM.yyyy" gives a point; a format made of letters alone falls through to the slash.
    for (QChar ch : DateFmt) {
        if (!ch.isLetter())
            return ch;
    }
    return QLatin1Char('/');
}

// Month, day and year in this order whatever the regional order, with the regional separator.
QString listDate(int day)
{
    const QDate date = DayNum::toDate(day);
    const QChar sep = dateSeparator();
    // With a point as separator, 7 March 2024 becomes 03.07.2024, even where the region puts the
    // day first.
    return QStringLiteral("%1%2%3%4%5")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// The amount takes columns 28 to 43, which leaves column 44 blank before the memo. FmtAmt hands
// its text over in FmtOut, so the two calls belong together.
void putAmount(std::optional<Currency> amount)
{
    VNCOM::FmtAmt(amount, 16, true);
    VNCOM::putCell(28, FmtOut, 16);
}

void UndoTranRpt(const UndoEntry &entry, Totals &level1)
{
    RptLine = blankLine(ListWidth);
    const QString type = entry.type.trimmed().toUpper();
    // The sign is turned on the sum type, whose range is wider than Currency's, so negating the
    // smallest amount does not overflow.
    const CurrencySum amount =
        type == QLatin1String("W") ? -CurrencySum(entry.amount) : CurrencySum(entry.amount);
    VNCOM::putText(1, entry.id, 3);
    VNCOM::putText(5, listDate(entry.day));
    VNCOM::putText(16, MODULE1::TranTypeName(type), 12);
    putAmount(amount.value());
    // A type other than these four is still printed but counts in no total.
    CurrencySum *total = type == QLatin1String("D")   ? &level1.dep
                         : type == QLatin1String("W") ? &level1.wdl
                         : type == QLatin1String("F") ? &level1.fee
                         : type == QLatin1String("T") ? &level1.tax
                                                      : nullptr;
    if (total)
        *total += amount;
    const QString memo = entry.memo.trimmed();
    VNCOM::putText(45, memo, MemoOnEntryLine);
    VNCOM::PrtLine();
    // A memo of 120 characters gives 36 on the entry line, 80 on the next and 4 on the last.
    for (qsizetype from = MemoOnEntryLine; from < memo.size(); from += ListWidth) {
        VNCOM::putText(1, QStringView(memo).mid(from, ListWidth));
        VNCOM::PrtLine();
    }
}

void UndoTranTotals(const QString &label, const Totals &t)
{
    // Padded or cut to five characters, so the suffixes line up under each other. "Total" fills
    // the five exactly, and with " Net Dep/Withdrawals" makes 25 characters, the full label width.
    const QString name = label.leftJustified(5, QLatin1Char(' '), true);
    const auto line = [&name](const char *suffix, CurrencySum value, int labelWidth) {
        VNCOM::putText(1, name + QLatin1String(suffix), labelWidth);
        putAmount(value.value());
        VNCOM::PrtLine();
    };
    VNCOM::PrtLine();
    if (shown(t.fee))
        line(" Fees", t.fee, 23);
    if (shown(t.tax))
        line(" Taxes", t.tax, 23);
    if (shown(t.dep))
        line(" Deposits", t.dep, 23);
    if (shown(t.wdl))
        line(" Withdrawals", t.wdl, 25);
    // With only one of the two present, the net would repeat the line just printed. Deposits of
    // 500 and withdrawals of 200 (held as -200) show 300.
    if (shown(t.dep) && shown(t.wdl))
        line(" Net Dep/Withdrawals", t.dep + t.wdl, 25);
    VNCOM::PrtLine();
}

// By portfolio, then day, then type letter; amount and memo keep equal keys in a fixed order.
bool entryBefore(const UndoEntry &a, const UndoEntry &b)
{
    // The same comparison decides the change of portfolio in UndoDelRecList. If the two differed,
    // one portfolio's entries could be split into several groups.
    if (const int c = Common::compareListText(a.id, b.id))
        return c < 0;
    if (a.day != b.day)
        return a.day < b.day;
    if (const int c = Common::compareListText(a.type, b.type))
        return c < 0;
    if (a.amount != b.amount)
        return a.amount < b.amount;
    return Common::compareListText(a.memo, b.memo) < 0;
}

void startListReport(bool noDel)
{
    RptWidth = ListWidth;
    PageNo = 0;
    PgLineCnt = 0;
    RecCnt = 0;
    PrevLineBlank = false;
    RptLine = blankLine(ListWidth);
    FirstPage = true;
    RuleLine = ruleLine(ListWidth);
    PrintOpt = QStringLiteral("Y");
    ToFile = QStringLiteral("Y");
    ToPrinter = QStringLiteral("N");
    RptPgBreak = true;
    HdgLines = 5;
    HdgRowLine = 2;
    RptHdg =
        noDel ? QStringLiteral("Non-Deleted Transactions") : QStringLiteral("Deleted Transactions");
    // No source, or a result of zero or less, means 60 lines.
    const int fromPrinter = pageLengthSource ? pageLengthSource() : 0;
    PgLen = fromPrinter > 0 ? fromPrinter : 60;
    VNDUMMY::setHeadingRoutine(VNDUMMY::HeadingRoutine::UndoNewPage, UndoNewPage);
}

QString countText(qsizetype n)
{
    return QString::number(n) +
           QStringLiteral(" Deposit, Withdrawal, Fee and/or Tax records were ");
}
} // namespace

QString delListPath()
{
    return Folders::userFile(QStringLiteral("{DelTran}.Txt"));
}

QString noDelListPath()
{
    return Folders::userFile(QStringLiteral("{NoDelTran}.Txt"));
}

void setPageLengthSource(int (*source)())
{
    pageLengthSource = source;
}

void UndoNewPage()
{
    VNCOM::putText(1, QStringLiteral("Import File - ") + ImpFileName);
    VNCOM::PrtLine();
    RptLine = RuleLine;
    VNCOM::PrtLine();
    // This row is only filled in, not printed here, unlike the two lines above. Pf, Type and Memo
    // start in the columns where UndoTranRpt puts those values.
    VNCOM::putText(1, QStringLiteral("Pf"));
    VNCOM::putText(8, QStringLiteral("Date"));
    VNCOM::putText(16, QStringLiteral("Type"));
    VNCOM::putText(37, QStringLiteral("Amount"));
    VNCOM::putText(45, QStringLiteral("Memo"));
}

void UndoDelRecList(int NoDel, int Recs)
{
    // Any value other than -1 selects the deleted rows.
    const bool noDel = NoDel == -1;
    const std::vector<UndoEntry> &list = noDel ? NoDelRecs : DelRecs;
    // The first Recs entries are taken before sorting, and the shared list keeps its own order.
    // Recs is held to the list's size: 10 asked of a list of 7 gives 7, and a negative number
    // gives none.
    std::vector<UndoEntry> entries(list.begin(),
                                   list.begin() + std::clamp<qsizetype>(Recs, 0, list.size()));
    const QString path = noDel ? noDelListPath() : delListPath();

    startListReport(noDel);
    // Removed first, so that a list from an earlier undo is not left at this path when no new one
    // gets written.
    FileCopy::removeFile(path);
    letEventsRun();
    ReportOutput::openReportFile(path);
    std::stable_sort(entries.begin(), entries.end(), entryBefore);

    // The amounts are shown with cents, whatever the report entry window last asked for.
    const RequestOrigin origin = EntryCtl.origin;
    EntryCtl.origin = RequestOrigin::Other;
    Totals level1, level2;
    QString current;
    for (size_t i = 0; i < entries.size(); ++i) {
        const UndoEntry &entry = entries[i];
        // The first entry only names the portfolio; without this case, empty totals would be
        // printed ahead of it.
        if (i == 0) {
            current = entry.id;
        } else if (Common::compareListText(entry.id, current) != 0) {
            // The order matters: the totals are printed and added to the list's before they are
            // emptied for the next portfolio.
            UndoTranTotals(current, level1);
            level2.add(level1);
            level1 = Totals();
            current = entry.id;
        }
        UndoTranRpt(entry, level1);
    }
    // The last portfolio has no following entry to bring out its totals, so they are printed here.
    // Fees of 2 in one portfolio and 3 in another give 5 under "Total".
    if (!entries.empty()) {
        UndoTranTotals(current, level1);
        level2.add(level1);
        UndoTranTotals(QStringLiteral("Total"), level2);
    }
    // Put back ahead of the returns below, so each of them leaves the entry window's setting as it
    // was.
    EntryCtl.origin = origin;

    const qsizetype n = qsizetype(entries.size());
    // With nothing deleted, the output begun above is dropped and the user gets a message instead
    // of a file.
    if (!noDel && n == 0) {
        ReportOutput::abortOutput();
        FileCopy::removeFile(path);
        Messages::show(QStringLiteral("No records were deleted from ") + Common::currentDbName() +
                           QLatin1Char('.'),
                       Messages::OkOnly, Messages::Information);
        return;
    }
    QString reason;
    const bool saved = ReportOutput::saveReportFile(&reason);
    // Reached with no entries only for the records not deleted: the report is saved without
    // entries and nothing is said.
    if (n == 0)
        return;
    const QString what = noDel ? QStringLiteral("not deleted") : QStringLiteral("deleted");
    QString text = countText(n) + what + QStringLiteral(" from ") + Common::currentDbName() +
                   QStringLiteral(".  ");
    // A failed save does not touch the deletions, so the message still gives their count and adds
    // the reason the list is missing.
    if (saved)
        text += QStringLiteral("The records which were ") + what +
                QStringLiteral(" are listed in the text file ") + path + QLatin1Char('.');
    else
        text += QStringLiteral("The list of the records which were ") + what +
                QStringLiteral(" could not be written.  ") + reason;
    Messages::show(text, Messages::OkOnly, saved ? Messages::Information : Messages::Exclamation);
}

} // namespace ImportUndo
