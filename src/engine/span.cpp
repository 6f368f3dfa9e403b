// A portfolio's span over the report: its opening Balance, first activity, stop date and its
// Balance on the Ending Date.
#include "engine/rorrun.h"

#include "app/state.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"

namespace VNCOM {

void Get1stLast(int i)
{
    clearOpeningBalance(i);
    BalSQL(SelPfIDs[i]);
    if (PfNotFound)
        return;
    openingBalance(i);
}

void clearOpeningBalance(int i)
{
    PfRptBegBal[0][i] = Currency();
    PfRptBegBal[1][i] = Currency();
    PfFirstDte[i] = 0;
    PfFirstBal[i] = 0;
}

void openingBalance(int i)
{
    BalRs.moveLast();
    const int lastDate = BalRs.field(PortfField::TranDate).toDay();
    const bool extended = EntryCtl.ChkExtended;
    if (!extended && lastDate < RptBegDte)
        return;
    PerBegDte = RptBegDte;
    BalRs.moveFirst();
    const qint64 count = BalRs.recordCount();
    for (qint64 n = 0; n < count && !BalRs.eof(); ++n, BalRs.moveNext()) {
        const dao::Value date = BalRs.field(PortfField::TranDate);
        if (date.isNull())
            continue;
        SumBalRs();
        if (BalTot.isZero())
            continue;
        const int day = date.toDay();
        if (PfFirstBal[i] == 0)
            PfFirstBal[i] = day;
        if (day >= PerBegDte) {
            PfFirstDte[i] = day;
            PfRptBegBal[0][i] = VNROI::nearestAmount(BalTot);
            PfRptBegBal[1][i] = VNROI::nearestAmount(BalTotAT);
            if (extended || PerFreq == 0)
                return;
            SaveRptEndBal(i);
            return;
        }
    }
}

void SaveRptEndBal(int i)
{
    PfRptEndBal[0][i] = Currency();
    PfRptEndBal[1][i] = Currency();
    PfLastDte[i] = 0;
    PerBegDte = PfFirstDte[i];
    if (PerEndDte == 0)
        return;
    BalRs.moveFirst();
    const qint64 count = BalRs.recordCount();
    bool found = false;
    for (qint64 n = 0; n < count && !BalRs.eof(); ++n, BalRs.moveNext()) {
        const int day = BalRs.field(PortfField::TranDate).toDay();
        if (day > RptEndDte)
            return;
        if (day == RptEndDte) {
            found = true;
            break;
        }
    }
    if (!found)
        return;
    SumBalRs();
    if (BalTot.isZero())
        return;
    PfLastDte[i] = RptEndDte;
    PfRptEndBal[0][i] = VNROI::nearestAmount(BalTot);
    PfRptEndBal[1][i] = VNROI::nearestAmount(BalTotAT);
    PerBegDte = PerEndDte;
}

bool spanWithinDates()
{
    return FuncMode == Mode::PfGainLoss;
}

void GetActiveSpan(int i)
{
    EndBalDte[i] = 0;
    PfStopDte[i] = 0;
    PfFirstTran[i] = 0;
    loadPfRecords(i);
    if (spanWithinDates())
        narrowTranRs(RptBegDte, RptEndDte);
    const auto &rows = TranRecs.rows;
    const int n = int(rows.size());
    if (n <= 1)
        return;
    auto isZeroBalance = [](const TranRow &r) { return r.type == u'B' && r.assets.isZero(); };

    // First activity: the first record that is not a zero Balance. A Balance counts as zero by
    // the sum of its four amounts, here as everywhere else.
    int k = 0;
    while (k < n && (isZeroBalance(rows[k]) || !rows[k].dated))
        ++k;
    if (k >= n)
        return;
    PfFirstTran[i] = rows[k].date;

    // Closing withdrawal: a zero Balance followed on its own day by more withdrawn than deposited.
    for (k = n - 2; k >= 0; --k) {
        const TranRow &r = rows[k];
        if (r.type != u'B')
            continue;
        if (!r.assets.isZero())
            break;
        // Summed wide: only the sign matters.
        CurrencySum net;
        for (int f = k + 1; f < n && rows[f].date == r.date; ++f) {
            if (rows[f].type == u'W')
                net += rows[f].assets;
            else if (rows[f].type == u'D')
                net -= rows[f].assets;
        }
        if (net > CurrencySum()) {
            EndBalDte[i] = r.date;
            PfStopDte[i] = r.date;
            TranRecs.pos = k;
            return;
        }
    }

    // Last Balance. Outside the report and its graphs a Balance after the Ending Date is passed.
    const bool passLater = FuncMode != Mode::DAZ && FuncMode != Mode::GraphRet &&
                           FuncMode != Mode::PfGainLoss && !RollGrf;
    for (k = n - 1; k >= 0; --k) {
        const TranRow &r = rows[k];
        if (r.type != u'B')
            continue;
        if (passLater && r.date > RptEndDte)
            continue;
        break;
    }
    if (k < 0)
        return;
    TranRecs.pos = k;
    RecDte = rows[k].date;
    EndBalDte[i] = RecDte;
    PfStopDte[i] = RecDte;
    if (rows[k].assets.isZero()) {
        // Move the stop back over the zero Balances that lead up to this one.
        for (int b = k - 1;; --b) {
            if (b < 0)
                return;
            TranRecs.pos = b;
            const int day = rows[b].date;
            const int firstOfDay = TranRecs.firstOnOrAfter(day);
            for (int f = firstOfDay; f < n && rows[f].date == day; ++f) {
                if (rows[f].type == u'B') {
                    if (rows[f].assets.isZero()) {
                        EndBalDte[i] = day;
                        PfStopDte[i] = day;
                    }
                    break;
                }
            }
            if (rows[b].type != u'B')
                break;
        }
    }
    if (EntryCtl.ChkExtended && RecDte != RptEndDte)
        ChartSlotReq = false;
}

} // namespace VNCOM
