// A rate-of-return request as the report entry window leaves it when a run starts, for the engine
// tests and the benchmarks (header only, so that a benchmark needs no test library).
#pragma once

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "report/state.h"

#include <QStringList>

namespace RequestFixture {

struct RorRequest
{
    QStringList ids;
    int beg = 0; // day numbers
    int end = 0;
    int perFreq = 0; // 0 single period, 1 monthly, 2 quarterly, 3 yearly
    QString detail = QStringLiteral("S");
    int width = 80;
    bool tax = false;
    bool fee = false;
    double cmpd = 365.25; // 1 compounds daily
    bool calendar = false;
    bool cents = true;
    QString selPfKey; // empty: the first ID, as when not every portfolio is selected
    bool comp = false;
    bool compOnly = false;
    bool dispersion = false;
    int rollMonths = 0; // above 0: the rolling-period average over windows of that many months
};

// Request, application, report and engine state as at start-up.
inline void resetRunState()
{
    resetRequestState();
    resetAppState();
    resetReportState();
    resetEngineState();
}

// The period frequency with its name and letter.
inline void setPeriodFrequency(int perFreq)
{
    static const char *const names[] = {"", "Monthly", "Quarterly", "Yearly"};
    static const char *const letters[] = {"S", "M", "Q", "Y"};
    PerFreq = perFreq;
    PerName = QString::fromLatin1(names[perFreq]);
    PerLtr = QString::fromLatin1(letters[perFreq]);
}

// Fills the request state of a report run for `r`, a fresh report file to be written from its
// first line; other state stays as it is.
inline void setRorRequest(const RorRequest &r)
{
    FuncMode = Mode::DAZ;
    EntryCtl.origin = RequestOrigin::ReportEntry;
    EntryCtl.OptAnn = 2; // annualize every period
    EntryCtl.ChkCal = r.calendar;
    EntryCtl.ChkTax = r.tax;
    EntryCtl.ChkCents = r.cents;
    EntryCtl.ChkDisp = r.dispersion;
    EntryCtl.CboDt = {Common::formatDay(r.beg, DateFmt), Common::formatDay(r.end, DateFmt)};
    SelPfIDs = {QString()};
    for (const QString &id : r.ids)
        SelPfIDs.push_back(id);
    NumSelPf = int(r.ids.size());
    SelPfKey = r.selPfKey.isEmpty() ? r.ids.value(0) : r.selPfKey;
    RptBegDte = r.beg;
    RptEndDte = r.end;
    setPeriodFrequency(r.perFreq);
    DazMethod = QStringLiteral("I");
    DazMethodName = QStringLiteral("Internal");
    RptDetail = r.detail;
    RptWidth = r.width;
    TaxOpt = r.tax;
    FeeOpt = r.fee;
    CmpdDays = r.cmpd;
    CmpdFreq = r.cmpd == 1 ? QStringLiteral("Daily") : QStringLiteral("Annual");
    CompFlg = r.comp;
    CompOnly = r.compOnly;
    CompWgt = QStringLiteral("G");
    CmpAggregate = true;
    NoDispersion = !r.dispersion;
    RollAvg = r.rollMonths > 0;
    RollMonths = r.rollMonths;
    NoData = ChartSlotReq = FirstPage = true;
    RecCnt = ReportLines = PgLineCnt = PageNo = 0;
    PrintOpt = ToPrinter = ToFile = QStringLiteral("N");
    RuleLine = ruleLine(RptWidth);
    RptLine = blankLine(RptWidth);
}

} // namespace RequestFixture
