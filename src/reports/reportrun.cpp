// The Report button's run of the report entry window.
#include "reports/reportrun.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/periods.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/messages.h"
#include "report/output.h"
#include "report/state.h"
#include "reports/extdates.h"
#include "reports/extendnolnk.h"
#include "reports/filelist.h"
#include "reports/multyrhd.h"
#include "reports/vncumnonlink.h"
#include "reports/vngainloss.h"

#include <cmath>

namespace Entry {

namespace {

void say(const QString &text, Messages::Icon icon)
{
    Messages::show(text, Messages::OkOnly, icon);
}

bool hasRows(dao::Recordset &table)
{
    try {
        return table.isOpen() && table.recordCount() > 0;
    } catch (const dao::DaoError &) {
        return false;
    }
}

void gauge(const RunHooks &hooks, int value)
{
    if (hooks.setGauge)
        hooks.setGauge(value);
}

// A Multi-Year request whose date lists show no date: no 31 December pair to choose from.
bool noYearToChoose(const RunControls &c)
{
    return FuncMode == Mode::DAZ && EntryCtl.ChkMult && c.dateLists &&
           EntryCtl.CboDt[0].trimmed().isEmpty() && EntryCtl.CboDt[1].trimmed().isEmpty();
}

// The request's dates from the texts the window shows; false (after the message) when a text is
// no date. "IDList" and "XPfID" show no dates and keep the earlier ones.
bool readDates(const RunControls &c)
{
    const QString *beg = nullptr;
    const QString *end = nullptr;
    if (c.typedDates) {
        beg = &EntryCtl.TxtBegDte;
        end = &EntryCtl.TxtEndDte;
    } else if (c.dateLists) {
        beg = &EntryCtl.CboDt[0];
        end = &EntryCtl.CboDt[1];
    } else {
        return true;
    }
    const std::optional<int> b = Common::parseRegionalDate(beg->trimmed());
    const std::optional<int> e = Common::parseRegionalDate(end->trimmed());
    if (!b || !e) {
        say(QStringLiteral("Invalid Date Entry"), Messages::Exclamation);
        return false;
    }
    RptBegDte = *b;
    RptEndDte = *e;
    return true;
}

void returnOptions(const RunControls &c)
{
    static const char *const names[] = {"", "Monthly", "Quarterly", "Yearly"};
    static const char *const letters[] = {"S", "M", "Q", "Y"};
    RptDetail = EntryCtl.OptSummary ? QStringLiteral("S") : QStringLiteral("D");
    TaxOpt = EntryCtl.ChkTax;
    FeeOpt = c.chkFees;
    CmpLinked = QStringLiteral("N");
    CompFlg = (c.chkComp0 || c.chkComp1) && NumSelPf != 1;
    CumBeg = c.chkCumBeg;
    CumEnd = c.chkCumEnd;
    if (c.periodButton >= 0 && c.periodButton <= 3)
        PerFreq = c.periodButton;
    PerName.clear();
    PerLtr = QStringLiteral("S");
    if (!RollAvg && PerFreq >= 1 && PerFreq <= 3) {
        PerName = QString::fromLatin1(names[PerFreq]);
        PerLtr = QString::fromLatin1(letters[PerFreq]);
    }
    DazMethod = QStringLiteral("I");
    DazMethodName = QStringLiteral("Internal");
    PrintOpt = c.optPrint ? QStringLiteral("Y") : QStringLiteral("N");
    if (c.annButton >= 0 && c.annButton <= 2)
        AnnOpt = c.annButton;
}

// The gain/loss report's options: the period (4 "All Balance Records"), after-tax and net-of-fees
// values, either of which makes the report 132 columns wide, and Report Mode.
void gainLossOptions(const RunControls &c)
{
    static const char *const names[] = {"", "Monthly", "Quarterly", "Annual",
                                        "All Balance Records"};
    static const char *const letters[] = {"S", "M", "Q", "Y", "A"};
    RptDetail = EntryCtl.OptSummary ? QStringLiteral("S") : QStringLiteral("D");
    if (c.periodButton >= 0 && c.periodButton <= 4) {
        PerFreq = c.periodButton;
        PerName = QString::fromLatin1(names[PerFreq]);
        PerLtr = QString::fromLatin1(letters[PerFreq]);
    }
    TaxOpt = EntryCtl.ChkTax;
    FeeOpt = c.chkFees;
    // The window offers Print here as for every report: without it the report was displayed
    // whatever Report Mode said.
    PrintOpt = c.optPrint ? QStringLiteral("Y") : QStringLiteral("N");
    RptWidth = TaxOpt || FeeOpt ? 132 : 80;
    RuleLine = ruleLine(RptWidth);
    RptLine = blankLine(RptWidth);
}

// Step 14: Report Setup where it is asked for, then the print set-up, until the set-up succeeds
// or the user gives up. False when the run stops.
bool preparePrinting(const RunHooks &hooks)
{
    for (;;) {
        OpCancelled = false;
        const bool setupShown = hasRows(RepTitleTbl) || AskRptSetup;
        if (setupShown && hooks.reportSetup) {
            hooks.reportSetup();
            if (OpCancelled) {
                OpCancelled = false;
                return false;
            }
        }
        if (hooks.printSetup)
            hooks.printSetup();
        else
            OpCancelled = true;
        if (!OpCancelled)
            return true;
        if (!setupShown || !hooks.reportSetup) {
            OpCancelled = false;
            return false;
        }
    }
}

// Step 19: room for the periods of a periodic report.
void sizePeriodArray()
{
    if (PerLtr == u"S")
        return;
    double n = RptEndDte - RptBegDte;
    if (PerLtr == u"Y")
        n /= 365.25;
    else if (PerLtr == u"Q")
        n /= 92;
    else if (PerLtr == u"M")
        n /= 31;
    const long whole = std::lrint(n); // halves to even under the default rounding mode
    PerDts.assign(std::size_t(std::max(0L, whole) + 11), 0);
}

// The type selection of a "Screen by Type" entry: its first letter, or the selection of the
// combined entries.
QString typeFilterOf(const QString &entry)
{
    if (entry == u"Deposit/Withdrawal")
        return QStringLiteral("DW");
    if (entry == u"Bal/Dep/Withd")
        return QStringLiteral("BDW");
    if (entry == u"ALL" || entry.isEmpty())
        return QStringLiteral("ALL");
    return entry.left(1);
}

bool returnRequest()
{
    return (FuncMode == Mode::DAZ || RollAvg || RollGrf) && FuncMode != Mode::PfGainLoss;
}

// Step 23.3: a single-period report of several portfolios keeps its pie chart in a free slot.
int claimChartSlot()
{
    ChartAvail = false;
    if (FuncMode != Mode::DAZ || NumSelPf < 2 || PerFreq != 0 || EntryCtl.ChkExtended || RollAvg ||
        !ChartSlotReq)
        return 0;
    for (int s = 1; s <= 5; ++s) {
        if (!ChartSlotUsed[s]) {
            ChartSlotUsed[s] = true;
            ChartAvail = true;
            return s;
        }
    }
    return 0;
}

// After an empty line, each portfolio a return or gain/loss report has no line for, and why;
// empty for other reports and where none was left out.
QString leftOutText()
{
    const QString leftOut =
        FuncMode == Mode::DAZ || FuncMode == Mode::PfGainLoss ? VNROI::leftOutText() : QString();
    return leftOut.isEmpty() ? QString() : QStringLiteral("\n") + leftOut;
}

// Steps 26 to 28 for a run whose engine finished.
RunEnd endOfRun(const RunHooks &hooks, const QString &emptyMessage, int claimedSlot)
{
    RunEnd end = RunEnd::NoReport;
    bool windowOpened = false;
    if (OpCancelled) {
        ReportOutput::abortOutput();
        end = RunEnd::Cancelled;
    } else if (NoData) {
        ReportOutput::abortOutput();
        say(QStringLiteral("Insufficient data for selected report options") + leftOutText(),
            Messages::Information);
    } else {
        gauge(hooks, -1);
        if (ReportLines > 0) {
            const bool written = ReportOutput::endOutput();
            if (PrintOpt == u"Y") {
                end = RunEnd::Printed;
            } else if (!written) {
                say(QStringLiteral("The report could not be written."), Messages::Exclamation);
            } else {
                ++RptWinCount;
                windowOpened = hooks.openReportWindow && hooks.openReportWindow();
                end = RunEnd::Shown;
            }
        } else {
            ReportOutput::abortOutput();
            say(emptyMessage + leftOutText(), Messages::Exclamation);
        }
    }
    // A slot that no report window took is free again.
    if (claimedSlot > 0 && !windowOpened) {
        ChartSlotUsed[claimedSlot] = false;
        ChartAvail = false;
    }
    if (FuncMode == Mode::DAZ) {
        LastBegDte = Common::parseRegionalDate(EntryCtl.CboDt[0].trimmed()).value_or(0);
        LastEndDte = Common::parseRegionalDate(EntryCtl.CboDt[1].trimmed()).value_or(0);
    }
    OpCancelled = false;
    gauge(hooks, 0);
    return end;
}

} // namespace

RunEnd runRequest(const RunControls &c, const RunHooks &hooks)
{
    if (!hasRows(NameInfoTbl)) {
        say(QStringLiteral("No Portfolio ID Entries"), Messages::Information);
        return RunEnd::Stopped;
    }
    PrintOpt = ToFile = ToPrinter = QStringLiteral("N");
    RptLine = blankLine(RptWidth);
    PageNo = 0;
    RuleLine = ruleLine(RptWidth);
    RptResizeOK = FirstPage = true;
    RecCnt = PgLineCnt = ReportLines = 0;
    RptPgBreak = false;

    OpCancelled = false;
    CmpAggregate = true;
    CompWgt = QStringLiteral("G");
    SelPfIDs.assign(1, QString());
    for (const QString &id : c.selectedIds)
        SelPfIDs.push_back(id);
    NumSelPf = int(c.selectedIds.size());
    if (NumSelPf == 0) {
        say(QStringLiteral("A portfolio selection has not been made."), Messages::Exclamation);
        return RunEnd::Stopped;
    }
    SelPfKey = NumSelPf == c.listRows ? QStringLiteral("AllPF") : SelPfIDs[1];
    // Dates the check refuses are not kept: the export of portfolio records checks the pair the
    // last request left.
    const int keptBeg = RptBegDte;
    const int keptEnd = RptEndDte;
    if (noYearToChoose(c)) {
        // The Multi-Year date lists hold no year: the run says which portfolio has none, and why.
        LeftOutPfs.clear();
        MultYrHD::noteNoWholeYear();
        say(QStringLiteral("Insufficient data for selected report options") + leftOutText(),
            Messages::Information);
        return RunEnd::NoReport;
    }
    if (!readDates(c))
        return RunEnd::Stopped;
    if (EntryCtl.ChkExtended) {
        GetExtDts(c.design, RptEndDte);
        GetYTDFDte(c.design, c.selectedIds);
    }
    if (FuncMode != Mode::IDList && VNCOM::ChkDteOrder(RptBegDte, RptEndDte)) {
        RptBegDte = keptBeg;
        RptEndDte = keptEnd;
        return RunEnd::Stopped;
    }
    ChartAvail = false;
    NoDispersion = !EntryCtl.ChkDisp;
    if (FuncMode == Mode::DAZ || RollAvg || RollGrf)
        returnOptions(c);
    if (FuncMode == Mode::PfGainLoss)
        gainLossOptions(c);
    if (FuncMode.isListing())
        PrintOpt = c.optPrint ? QStringLiteral("Y") : QStringLiteral("N");
    if (FuncMode == Mode::TranList || FuncMode == Mode::XPfTran) {
        CurTranType = c.cboTypeText.left(1);
        TypeFilter = typeFilterOf(c.cboTypeText);
    }
    if (FuncMode == Mode::XPfID || FuncMode == Mode::XPfTran) {
        ExportFmt = c.optPrint ? QStringLiteral("Y") : QStringLiteral("N");
        PrintOpt = ExportFmt;
        if (hooks.closeWindow)
            hooks.closeWindow();
        return RunEnd::Export;
    }
    AskRptSetup = PrintOpt == u"Y" && NumSelPf > 1 && FuncMode != Mode::IDList &&
                  !(FuncMode == Mode::DAZ && CompFlg);
    if (PrintOpt == u"Y" && !preparePrinting(hooks)) {
        // The print set-up may have begun a job: nothing of it is printed.
        ReportOutput::abortOutput();
        return RunEnd::Stopped;
    }

    if (ReportOutput::reportFileOpen())
        ReportOutput::abortOutput();
    if (PrintOpt == u"N") {
        ++RptWinOpen;
        RptFile = ReportOutput::reportFilePath();
        RptPgBreak = false;
    }
    if (ToPrinter == u"N")
        ReportOutput::openReportFile(RptFile);
    gauge(hooks, 0);
    ChartSlotReq = true;
    NoData = true;
    LeftOutPfs.clear();
    sizePeriodArray();
    CompOnly = CompFlg && c.chkComp1;
    QString emptyMessage = QStringLiteral("Insufficient data for selected portfolio(s)");
    if (FuncMode != Mode::DAZ && FuncMode != Mode::PfGainLoss) {
        // The listing and graph engines join here as they are built.
        NoData = false;
        if (FuncMode == Mode::TranList)
            emptyMessage = QStringLiteral("No records meet entry screen setting requirements.");
        if (FuncMode == Mode::TranList || FuncMode == Mode::IDList)
            FILELIST::ListRpt();
    }

    int claimedSlot = 0;
    if (FuncMode == Mode::PfGainLoss) {
        VNROI::runExclusive(VNGainLoss::Main);
        if (OpCancelled) {
            ReportOutput::abortOutput();
            gauge(hooks, 0);
            OpCancelled = false;
            return RunEnd::Cancelled;
        }
    } else if (returnRequest()) {
        if (FuncMode == Mode::DAZ && EntryCtl.ChkMult)
            VNROI::runExclusive(MultYrHD::Main);
        // A composite with cumulative returns is the cumulative report's.
        else if (EntryCtl.ChkExtended)
            ExtendNoLnk::YTDReturn();
        else if (FuncMode == Mode::DAZ && CompFlg && (CumBeg || CumEnd))
            VNCumNonLink::RunCumReport();
        else
            VNROI::RunDazReport();
        if (OpCancelled) {
            ReportOutput::abortOutput();
            gauge(hooks, 0);
            OpCancelled = false;
            return RunEnd::Cancelled;
        }
        claimedSlot = claimChartSlot();
    }
    CurPf = SelPfKey;
    if (FuncMode == Mode::GraphRet || FuncMode == Mode::GraphRollRet) {
        // A graph mode writes no report: its run ends in a graph window.
        ReportOutput::abortOutput();
        GrfHaveData = false;
        if (hooks.openGraph)
            hooks.openGraph();
        OpCancelled = false;
        gauge(hooks, 0);
        return RunEnd::Shown;
    }
    return endOfRun(hooks, emptyMessage, claimedSlot);
}

} // namespace Entry
