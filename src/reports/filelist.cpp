// The listings' entry, the memo screen and memo placement, and the Transaction Listing.
#include "reports/filelist.h"

#include "app/state.h"
#include "common/assetsum.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/module1.h"
#include "db/state.h"
#include "engine/formats.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/clock.h"
#include "report/output.h"
#include "report/rptcommon.h"
#include "report/state.h"
#include "report/vncom.h"
#include "report/vndummy.h"
#include "reports/filelist_p.h"

#include <array>
#include <optional>

using VNCOM::putText;

namespace FILELIST {

// The state of one run, shared by the whole listing. ListRpt clears it, then walks the selected
// portfolios. For a transaction listing ListPf opens each one's records, filters them by memo, and
// builds each line in RptLine through TranLine before LineOut prints it. Sums have two slots: slot
// 0 gathers the current portfolio and slot 1 the whole run. After the last portfolio, a final pass
// through ListPf prints the run's totals.
ListState List;

namespace {

bool isBlank(QStringView text)
{
    for (QChar ch : text)
        if (ch != u' ')
            return false;
    return true;
}

bool oneDate()
{
    return RptBegDte == RptEndDte;
}

// True when portfolios follow one another on a page, so each record line carries its own ID.
// Otherwise the page heading names the portfolio. The column positions, HdgLines and TranListHdg
// all depend on this same test.
bool multiLayout()
{
    return NumSelPf != 1 && !RptPgBreak;
}

// Withdrawals print as money out except under the filter that lists nothing but them.
bool negateWithdrawals()
{
    return TypeFilter == u"DW" || TypeFilter == u"BDW" || TypeFilter == u"ALL";
}

// The cache is keyed by day alone, so a changed DateFmt takes effect only once List is reset, as
// ListRpt does at its start.
QString listDate(int day)
{
    // A listing prints the same dates again and again.
    auto it = List.dateTexts.constFind(day);
    if (it == List.dateTexts.cend())
        it = List.dateTexts.insert(day, Common::formatDay(day, DateFmt));
    return *it;
}

// The name of a record's type, made once per type.
const QString &typeName(QChar type)
{
    static const std::array<QString, 5> names{
        MODULE1::TranTypeName(QStringLiteral("B")), MODULE1::TranTypeName(QStringLiteral("D")),
        MODULE1::TranTypeName(QStringLiteral("W")), MODULE1::TranTypeName(QStringLiteral("F")),
        MODULE1::TranTypeName(QStringLiteral("T"))};
    static const QString none;
    // The letters must keep the order of the names array: T is at index 4, the fifth name. An
    // unknown letter gives the empty name.
    const qsizetype k = QStringView(u"BDWFT").indexOf(type);
    return k < 0 ? none : names[size_t(k)];
}

// "N/A" for a sum past the range of amounts.
void putAmount(int col, CurrencySum value, int width, bool showZero)
{
    // FmtAmt leaves its text in the shared FmtOut, so the cell must be placed before anything else
    // is formatted.
    VNCOM::FmtAmt(value.value(), width, showZero);
    VNCOM::putCell(col, FmtOut, width);
}

bool shown(CurrencySum sum)
{
    return !sum.isZero();
}

// Every line of a record or a total: printed in `color` (a page that starts on the way prints
// its heading in black first).
void printIn(RptColor color)
{
    if (List.toPrinter && Printer) {
        // The page has to turn before the colour is set, or the heading would come out in the
        // record's colour.
        if (VNCOM::nextLineStartsPage())
            VNCOM::NewPage();
        Printer->setTextColor(color);
    }
    VNCOM::PrtLine();
}

void ListDateLine()
{
    if (RptBegDte == 2 && RptEndDte == Clock::todayNum()) {
        // The entry window's default dates: no dates, a blank line in their place.
        PrevLineBlank = false;
        VNCOM::PrtLine();
        return;
    }
    // At a width of 80 the centre is 39, so the text starts at column 26.
    const int centre = int(std::lround(RptWidth / 2.0 - 1));
    putText(centre - 13, listDate(RptBegDte) + QStringLiteral(" through ") + listDate(RptEndDte),
            40);
    VNCOM::PrtLine();
}

void ListPfLine()
{
    RptLine = blankLine(RptWidth);
    const QString name = List.pfName.isNull() ? QStringLiteral(" ") : List.pfName;
    CurPfName = name;
    putText(1, paddedPfId(CurPfID) + u' ' + name);
    VNCOM::PfTypeDesc(List.pfIdx);
    const QString account = List.pfAccount.trimmed();
    // Right-aligned: at a width of 80, a 10-character account starts at column 71 and ends at
    // column 80.
    if (!account.isEmpty())
        putText(RptWidth - int(account.size()) + 1, account);
    VNCOM::PrtLine();
}

void PfStep()
{
    if (FirstPage || RptPgBreak) {
        VNCOM::NewPage();
        // With a page per portfolio, TranListHdg has already put the portfolio line in the
        // heading.
        if (RptPgBreak)
            return;
    } else {
        VNCOM::PrtLine();
    }
    ListPfLine();
}

void TranLine(const dao::Recordset &rs, QChar type)
{
    CurrencySum amount = Common::SumAssetFlds(3, rs);
    // The sign is turned before the sums are taken, so the withdrawal total carries it too and
    // ListTotals can net by plain addition.
    if (type == u'W' && List.negateWithdrawals)
        amount = -amount;
    putText(RptColA, typeName(type), 12);
    putText(RptColB, listDate(rs.fieldDay(1)), 10);
    putAmount(RptColC, amount, 16, true);
    const auto add = [&amount](ListState::Sum &sum) { sum += amount; };
    switch (type.unicode()) {
    case u'D':
        add(List.depSum[0]);
        break;
    case u'W':
        add(List.wdSum[0]);
        break;
    case u'F':
        add(List.feeSum[0]);
        break;
    case u'T':
        add(List.taxSum[0]);
        break;
    case u'B': {
        // Balances are totalled only for a single date; over a range, the same holding would be
        // counted once for each date.
        if (oneDate()) {
            add(List.balTot);
            ++List.balCnt;
        }
        // The unrealized tax of any asset class counts, not only that of cash.
        const CurrencySum tax = Common::SumAssetFlds(11, rs);
        if (shown(tax)) {
            putAmount(RptColD, tax, 14, false);
            if (oneDate())
                List.unrTaxTot += tax;
        }
        break;
    }
    default:
        break;
    }
}

// `memo` null for a Null memo.
void LineOut(const QString &memo)
{
    RptColor color = RptBlack;
    if (List.toPrinter)
        color = Common::ListLineColor(RptLine, RptColA, RptBlack);
    // Kept for PrtMemo, which may print several lines and must give them all the record's colour.
    // It is worked out while RptLine still holds the record.
    List.lineColor = color;
    if (memo.isNull()) {
        printIn(color);
        return;
    }
    PrtMemo(printableMemo(memo), RptColE);
}

// Prints totals for one portfolio when k is 1 and for the whole run when k is 2. Zero sums get no
// line.
void ListTotals(int k)
{
    const int slot = k - 1;
    VNCOM::PrtLine();
    List.lineColor = RptBlack;
    if (k == 2 && oneDate() && shown(List.balTot)) {
        putText(1,
                QStringLiteral("Total Balances(") + QString::number(List.balCnt) +
                    QStringLiteral(" Portfs)"),
                27);
        putAmount(RptColC, List.balTot, 16, true);
        putAmount(RptColD, List.unrTaxTot, 14, false);
        printIn(RptBlack);
    }
    // The ID is padded or cut to 5 characters. The longest text, " Net Dep/Withdrawals", has 20,
    // so the label just fills its width of 25.
    const QString label = k == 1 ? CurPf.leftJustified(5, u' ', true) : QStringLiteral("Total");
    const auto line = [&](const char *text, int width, ListState::Sum value, RptColor color) {
        putText(1, label + QString::fromLatin1(text), width);
        putAmount(RptColC, value, 16, true);
        printIn(color);
    };
    const ListState::Sum dep = List.depSum[slot];
    const ListState::Sum wd = List.wdSum[slot];
    if (shown(List.feeSum[slot]))
        line(" Fees", 23, List.feeSum[slot], RptBlack);
    if (shown(List.taxSum[slot]))
        line(" Taxes", 23, List.taxSum[slot], RptBlack);
    if (shown(dep))
        line(" Deposits", 23, dep, RptBlue);
    if (shown(wd))
        line(" Withdrawals", 25, wd, RptRed);
    // A net line appears only when both sums do. With withdrawals negated, deposits of 500 and
    // withdrawals of -700 give -200, in red.
    if (shown(dep) && shown(wd)) {
        const ListState::Sum net = dep + wd;
        line(" Net Dep/Withdrawals", 25, net, net < CurrencySum() ? RptRed : RptBlue);
    }
}

void ListPf()
{
    if (List.finalPass) {
        ListTotals(2);
        return;
    }
    try {
        // A range that fails to open drops this portfolio from the listing without a message, and
        // ListRpt goes on to the next.
        MODULE1::OpenTranRange(CurPf, RptBegDte, RptEndDte, TypeFilter);
    } catch (const dao::DaoError &) {
        return;
    }
    if (BalRs.recordCount() == 0)
        return;
    const int memoField = BalRs.fieldIndex(QStringLiteral("Memo"));
    int listed = 0;
    for (BalRs.moveFirst(); !BalRs.eof(); BalRs.moveNext()) {
        QString memo;
        if (!BalRs.isNull(memoField)) {
            memo = BalRs.fieldText(memoField);
            // A memo that is not Null must not stay a null string, since LineOut reads that as a
            // Null memo.
            if (memo.isNull())
                memo = QLatin1String("");
        }
        if (!memoPasses(memo))
            continue;
        ++listed;
        // The portfolio's heading waits for the first record that passes the memo filter, so a
        // portfolio with no match prints nothing.
        if (List.newPfPending) {
            PfStep();
            List.newPfPending = false;
        }
        FirstPage = false;
        if (multiLayout())
            putText(1, BalRs.fieldText(0), 3);
        const QString type = BalRs.fieldText(2);
        TranLine(BalRs, type.isEmpty() ? QChar(u' ') : type.at(0).toUpper());
        LineOut(memo);
    }
    // A subtotal of one record would only repeat it, and with one portfolio selected it would
    // repeat the final totals.
    if (listed >= 2 && NumSelPf >= 2)
        ListTotals(1);
    // Rolls the portfolio's sums into the run's and clears them for the next portfolio. This must
    // follow ListTotals(1), which reads slot 0, and is needed even when no subtotal was printed.
    for (auto *sum : {&List.depSum, &List.wdSum, &List.feeSum, &List.taxSum}) {
        (*sum)[1] += (*sum)[0];
        (*sum)[0] = CurrencySum();
    }
}

} // namespace

void ListRpt()
{
    RptWidth = 80;
    RecCnt = ReportLines = 0;
    PgLineCnt = 0;
    PageNo = 0;
    RptLine = blankLine(RptWidth);
    FirstPage = true;
    // A fresh report has no line before its first: a leading blank line is dropped.
    PrevLineBlank = true;
    RuleLine = ruleLine(RptWidth);
    // Must come before the List fields are set below, as it wipes sums, cached dates and flags
    // left by an earlier run.
    List = ListState();
    List.negateWithdrawals = negateWithdrawals();
    List.toPrinter = ToPrinter == u"Y";
    GaugeStep = NumSelPf > 0 ? 100.0 / NumSelPf : 100.0;

    const bool tranList = FuncMode == Mode::TranList;
    const bool idList = FuncMode == Mode::IDList;
    RptHdg = QStringLiteral("Portfolio ID Listing");
    HdgLines = 7;
    HdgRowLine = 0;
    VNDUMMY::setHeadingRoutine(VNDUMMY::HeadingRoutine::IDListHdg, IDListHdg);
    VNDUMMY::setHeadingRoutine(VNDUMMY::HeadingRoutine::TranListHdg, TranListHdg);
    if (tranList) {
        RptHdg = QStringLiteral("Transaction Listing");
        // The heading block: page heading, date line, the count and type line when written, the
        // portfolio line of the single layout, rule, column captions, rule.
        const bool countLine = oneDate();
        if (multiLayout())
            HdgLines = 5 + ((TypeFilter != u"ALL" || countLine) ? 1 : 0);
        else
            HdgLines = 6 + (countLine ? 1 : 0);
        HdgRowLine = 2;
        const bool multi = multiLayout();
        // The wider layout moves the columns right to make room for the portfolio ID. Amounts are
        // 16 wide and taxes 14, so in the single layout they fill columns 27 to 42 and 44 to 57,
        // with the memo from 58.
        RptColA = multi ? 7 : 1;
        RptColB = multi ? 22 : 17;
        RptColC = multi ? 32 : 27;
        RptColD = multi ? 49 : 44;
        RptColE = multi ? 63 : 58;
    }

    const int last = (tranList || idList) ? NumSelPf : std::min(NumSelPf, 1);
    // Portfolios are numbered from 1, in SelPfIDs as well.
    for (List.pfIdx = 1; List.pfIdx <= last; ++List.pfIdx) {
        CurPf = SelPfIDs[size_t(List.pfIdx)];
        MODULE1::SeekNameInfo(CurPf);
        List.pfName = QString();
        List.pfAccount.clear();
        if (!PfNotFound) {
            const dao::Value name = NameInfoTbl.field(QStringLiteral("Name"));
            List.pfName = name.isNull() ? QString() : name.toString();
            List.pfAccount = NameInfoTbl.field(QStringLiteral("Account")).toString();
        }
        Common::StepGauge();
        List.newPfPending = true;
        if (idList) {
            if (!PfNotFound)
                IDBlock();
        } else if (tranList) {
            ListPf();
        }
        // Cancelling leaves before the final pass, so no run totals are printed.
        if (OpCancelled)
            return;
    }
    if (tranList) {
        // The loop ends one past the last portfolio; a page heading printed during the totals
        // needs a valid index.
        List.pfIdx = NumSelPf;
        List.finalPass = true;
        ListPf();
    }
}

// Leaves the column captions in RptLine without printing them, so nothing may overwrite that line
// before the caller prints it.
void TranListHdg()
{
    ListDateLine();
    const bool countLine = oneDate();
    const QString typeName = MODULE1::TranTypeName(TypeFilter);
    if (!multiLayout()) {
        if (countLine) {
            // The count has a line of its own above the portfolio line.
            putText(1, QString::number(NumSelPf) + QStringLiteral(" Portfolios selected for "
                                                                  "Listing"));
            VNCOM::PrtLine();
        }
        putText(RptWidth - int(typeName.size()) + 1, typeName);
        putText(1, paddedPfId(CurPfID) + u' ' + List.pfName);
        int pf = List.pfIdx;
        VNCOM::PfTypeDesc(pf);
        VNCOM::PrtLine();
    } else {
        if (countLine)
            putText(1, QString::number(NumSelPf) + QStringLiteral(" Portfolios selected for "
                                                                  "Listing"));
        putText(RptWidth - int(typeName.size()) + 1, typeName);
        if (!typeName.isEmpty() || countLine)
            VNCOM::PrtLine();
        else
            RptLine = blankLine(RptWidth);
    }
    RptLine = RuleLine;
    VNCOM::PrtLine();

    const bool multi = multiLayout();
    const int shift = multi ? 5 : 0;
    putText(1, multi ? QStringLiteral("Portf  Type") : QStringLiteral("Type"));
    putText(20 + shift, u"Date");
    putText(37 + shift, u"Amount");
    if (TypeFilter == u"B" || TypeFilter == u"BDW")
        putText(44 + shift, u"Unrealized Tax");
    putText(70, u"Memo");
}

// Prints the pending RptLine with the memo flush right if it fits from startCol on; from column 63
// of 80 that means up to 18 characters. Callers set List.lineColor first.
void PrtMemo(const QString &memo, int startCol)
{
    const int len = int(memo.size());
    const auto atEnd = [&] { putText(RptWidth + 1 - len, memo); };
    if (len <= RptWidth + 1 - startCol) {
        if (len > 0)
            atEnd();
        printIn(List.lineColor);
        return;
    }
    if (FuncMode == Mode::TranList) {
        const int taxCol = RptColD;
        // A longer memo may spread into the unrealized tax column when that is empty. With the
        // column at 49, the limit is 31 characters.
        if (len < RptWidth + 1 - taxCol && isBlank(QStringView(RptLine).mid(taxCol - 1))) {
            atEnd();
            printIn(List.lineColor);
            return;
        }
        printIn(List.lineColor);
    }
    // The record line is already out, so the memo takes full-width lines of its own: 200
    // characters print as 80, 80 and 40.
    for (int from = 0; from < len; from += RptWidth) {
        putText(1, QStringView(memo).mid(from, RptWidth));
        printIn(List.lineColor);
    }
}

QString printableMemo(const QString &memo)
{
    QString text = memo;
    // Control characters become spaces before the trim, so line breaks at either end vanish while
    // one inside the memo stays as spaces.
    for (QChar &ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = u' ';
    return text.trimmed();
}

// Compares without regard to case or outer spaces. Option 0 wants the same text, 1 the entry as
// one phrase, 2 every word in any order: "rent may" finds "May rent" under 2 but not under 1. A
// blank entry matches only blank memos.
bool memoPasses(const QString &memo)
{
    if (!EntryCtl.ChkAmt)
        return true;
    const QString entry = EntryCtl.TxtAmt.trimmed().toUpper();
    const QString text = memo.trimmed().toUpper();
    if (entry.isEmpty() && text.isEmpty())
        return true;
    switch (EntryCtl.OptMemo) {
    case 0:
        return text == entry;
    case 1:
        return !entry.isEmpty() && !text.isEmpty() && text.contains(entry);
    case 2:
        return !entry.isEmpty() && !text.isEmpty() && !MemoHasWords(entry, text);
    default:
        return false;
    }
}

// Returns true when some word of the entry is missing from the memo, which is why memoPasses
// negates it. Words match as substrings, so RENT is found in PARENT. Case counts here; the caller
// passes both texts in upper case.
bool MemoHasWords(const QString &entry, const QString &memo)
{
    for (const QStringView word : QStringView(entry).split(u' ')) {
        // Repeated spaces in the entry yield empty pieces, which are skipped.
        if (!word.isEmpty() && !memo.contains(word))
            return true;
    }
    return false;
}

void resetFileListState()
{
    List = ListState();
}

} // namespace FILELIST
