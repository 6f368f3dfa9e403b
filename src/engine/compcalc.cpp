// The composite's own arithmetic and listing: the aggregate Modified Dietz return, the dispersion
// of the members' returns, the composite heading and the composite detail flow listing.
#include "engine/composite.h"

#include "engine/formats.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "report/state.h"
#include "report/vncom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace {

constexpr double NotAvailable = std::numeric_limits<double>::quiet_NaN();
constexpr double BeyondRange = 999999;

using VNROI::DietzFlowSums;
using VNROI::dietzFlowSums;

// One pass of the composite return: ending value `end` against the beginning value B and the
// pass's flows. False when the pass has no return: capital B + W that is not positive, or a
// growth factor 1 + r below zero, whose power has no meaning. Only then do the cells read "N/A";
// a loss over negative capital would otherwise print as a gain.
bool dietzPass(int t, CurrencySum beg, CurrencySum end, const DietzFlowSums &s, int days)
{
    PerDaz[t][0] = NotAvailable;
    AnnDaz[t][0] = NotAvailable;
    DazFail[t][0] = true;
    // A composite whose values left the range of amounts has no return either.
    const std::optional<double> ret =
        days > 0 && VNROI::rowInRange(0) ? VNROI::dietzReturn(beg, end, s) : std::nullopt;
    if (!ret || 1 + *ret < 0)
        return false;
    const double r = *ret;
    const double c = CmpdDays;
    const double ann = (std::pow(1 + r, c / days) - 1) * (365.25 / c);
    PerDaz[t][0] = r;
    // A short period's huge gain overflows the power: beyond range, as the solver reports it.
    AnnDaz[t][0] = std::isfinite(ann) ? ann : BeyondRange;
    DazFail[t][0] = false;
    return true;
}

} // namespace

namespace VNROI {

DietzFlowSums dietzFlowSums(int days)
{
    DietzFlowSums s;
    for (int i = 1; i <= FlowCnt && i < int(FlowDte.size()); ++i) {
        if (FlowDte[i] == WgtBegDte)
            continue;
        CurrencySum a = FlowAmt[i];
        if (TaxCalc)
            a += FlowTax[i];
        if (FeeCalc)
            a += FlowFee[i];
        if (a.isZero())
            continue;
        s.net += a;
        if (days > 0) {
            const std::optional<CurrencySum> w =
                a.scaled(double(WgtEndDte - FlowDte[i]) / double(days));
            if (!w) {
                s.inRange = false;
                return s;
            }
            s.weighted += *w;
        }
    }
    return s;
}

std::optional<double> dietzReturn(CurrencySum beg, CurrencySum end, const DietzFlowSums &s)
{
    const CurrencySum capital = beg + s.weighted;
    const CurrencySum gain = end - beg - s.net;
    if (!s.inRange || capital <= CurrencySum())
        return std::nullopt;
    const double r = gain.toDouble() / capital.toDouble();
    if (!std::isfinite(r))
        return std::nullopt;
    return r;
}

void DietzAggregate()
{
    const int n = WgtEndDte - WgtBegDte;
    PerDays = n;
    const CurrencySum b = BegVal[0][0];

    TaxCalc = false;
    FeeCalc = FeeOpt;
    const DietzFlowSums before = dietzFlowSums(n);
    IrrFail = !dietzPass(0, b, EndVal[0][0], before, n);
    IrrFailAT = IrrFail;
    if (IrrFail) {
        // Without a before-tax return the composite has no capital to measure; the after-tax
        // cells read "N/A" as well.
        PerDaz[1][0] = NotAvailable;
        AnnDaz[1][0] = NotAvailable;
        DazFail[1][0] = true;
        return;
    }
    if (!TaxOpt) {
        PerDaz[1][0] = 0;
        AnnDaz[1][0] = 0;
        DazFail[1][0] = false;
        IrrFailAT = false;
        return;
    }
    TaxCalc = true;
    const DietzFlowSums after = dietzFlowSums(n);
    IrrFailAT = !dietzPass(1, b, EndVal[1][0], after, n);
}

void ComposHeading(const QString &list)
{
    const QString label = QStringLiteral("Aggregate ");
    RptLine = blankLine(RptWidth);
    if (list.size() + label.size() <= RptWidth - 10) {
        const QString text = list.isEmpty() ? QStringLiteral("Composite  ") + label
                                            : list + QStringLiteral("- Composite  ") + label;
        VNCOM::putText(1, text);
        VNCOM::PrtLine();
        return;
    }
    // A long member list goes out in pieces of the report's width, each short piece marked as the
    // composite's; a last piece too long for the mark gets a line of its own.
    qsizetype lastLen = 0;
    for (qsizetype start = 0; start + 1 < list.size(); start += RptWidth) {
        const QString piece = list.mid(start, RptWidth).trimmed();
        lastLen = piece.size();
        VNCOM::putText(1, piece);
        if (piece.size() < RptWidth - 10)
            VNCOM::putText(int(piece.size()) + 1, u" - Composite");
        VNCOM::PrtLine();
    }
    if (lastLen >= RptWidth - 10) {
        VNCOM::putText(1, u"- Composite");
        VNCOM::PrtLine();
    }
}

void CalcDispersion(const ReturnRows &perDaz, const ReturnRows &annDaz, const AssetWeights &wgt)
{
    if (!EntryCtl.ChkDisp || NoDispersion)
        return;
    DispSums = {};
    DispVal = {};
    auto weight = [&](int p, int i) {
        const auto &row = wgt[size_t(p)];
        if (i >= int(row.size()) || PerIdx < 0 || PerIdx >= int(row[size_t(i)].size()))
            return CurrencySum();
        return row[size_t(i)][size_t(PerIdx)];
    };
    for (int i = 1; i <= NumSelPf; ++i) {
        if (i >= int(EndBalDte.size()) || EndBalDte[i] != PerEndDte)
            continue;
        if (i < int(CmpExcluded.size()) && CmpExcluded[i])
            continue;
        if (LaterPeriod == 1) {
            if (CumBeg ? PfFirstDte[i] != CmpSpanBeg : PfLastDte[i] != CmpSpanEnd)
                continue;
        }
        for (LinkIdx = 0; LinkIdx <= 1; ++LinkIdx) {
            const int p = LinkIdx;
            const CurrencySum a = weight(p, 0);
            const CurrencySum ai = weight(p, i);
            // A weight past the range of amounts (a member's, or their total) leaves this
            // period's dispersion without a value; another period's stands on its own weights.
            if (!a.inRange() || !ai.inRange()) {
                if (p == 1 && !TaxOpt)
                    continue;
                NoDispersion = true;
                DispVal = {};
                return;
            }
            if (ai < CurrencySum()) {
                NoDispersion = true;
                DispVal = {};
                return;
            }
            if (a.isZero())
                continue;
            // A total below zero (members left out of the terms may weigh below zero) turns every
            // share negative: the weighted sum is no variance, and its root would not exist.
            if (a < CurrencySum()) {
                if (p == 1 && !TaxOpt)
                    continue;
                NoDispersion = true;
                DispVal = {};
                return;
            }
            const double share = ai.toDouble() / a.toDouble();
            const double dPer = 100 * perDaz[size_t(p)][size_t(i)] - 100 * perDaz[size_t(p)][0];
            const double dAnn = 100 * annDaz[size_t(p)][size_t(i)] - 100 * annDaz[size_t(p)][0];
            // A return that does not exist (the member's or the composite's) leaves nothing to
            // spread around: the dispersion is not available rather than a number made of it.
            // The after-tax pass is computed without after-tax returns too, and never printed.
            if (!std::isfinite(dPer) || !std::isfinite(dAnn)) {
                if (p == 1 && !TaxOpt)
                    continue;
                NoDispersion = true;
                DispVal = {};
                return;
            }
            DispSums[size_t(p)][0] += dPer * dPer * share;
            DispSums[size_t(p)][1] += dAnn * dAnn * share;
        }
    }
    for (size_t p = 0; p <= 1; ++p)
        for (size_t k = 0; k <= 1; ++k)
            DispVal[p][k] = std::sqrt(DispSums[p][k]) * 0.01;
}

void SortCmpFlows()
{
    if (CmpFlowCnt <= 1)
        return;
    const int n = std::min(CmpFlowCnt, int(CmpFlowDte.size()) - 1);
    std::vector<int> order(size_t(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 1);
    // Entries of one day keep the order in which the members' flows were gathered.
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return CmpFlowDte[a] < CmpFlowDte[b]; });
    auto reorder = [&](auto &column) {
        auto copy = column;
        for (int k = 0; k < n; ++k)
            column[size_t(k) + 1] = copy[size_t(order[size_t(k)])];
    };
    reorder(CmpFlowDte);
    reorder(CmpFlowAmt);
    reorder(CmpFlowTax);
    reorder(CmpFlowFee);
}

void CmpFlowDetail()
{
    SortCmpFlows();
    RptLine = blankLine(RptWidth);
    for (int i = 1; i <= CmpFlowCnt && i < int(CmpFlowDte.size()); ++i) {
        const QString date = reportDate(CmpFlowDte[i]);
        auto line = [&](int col, CurrencySum value) {
            VNCOM::putText(1, date, 8);
            putAmountCell(col, value, false);
            VNCOM::PrtLine();
        };
        if (!CmpFlowAmt[i].isZero())
            line(DazColG, CmpFlowAmt[i]);
        if (!CmpFlowTax[i].isZero() && TaxOpt)
            line(DazColV, CmpFlowTax[i]);
        if (!CmpFlowFee[i].isZero() && FeeOpt)
            line(DazColB, CmpFlowFee[i]);
    }
}

} // namespace VNROI
