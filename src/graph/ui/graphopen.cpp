// The four return-graph requests.
#include "graph/ui/graphopen.h"

#include "app/state.h"
#include "engine/rolling.h"
#include "engine/state.h"
#include "entry/state.h"
#include "graph/ui/graph.h"
#include "graphdata/state.h"
#include "graphdata/store.h"
#include "platform/messages.h"

#include <QApplication>

namespace GraphOpen {

namespace {

// Opens a return graph window, fills its request object and draws it, or returns null. Each
// request tests the shared count NumRetGrf, raises it and sets GrfBegDte and GrfEndDte. The two
// entry-window requests take these dates from RptBegDte and RptEndDte; the two report requests go
// through reportRequest, which takes them from GrfStore. Data must be passed to the new window's
// request before showNew, because that loads the window and then clears the store's per-request
// entries.
constexpr int MaxReturnGraphs = 5;
constexpr int MaxRollingGraphs = 2;

// True tells the caller to stop; the message has then been shown. With a limit of 5, a count of 4
// passes and a count of 5 is refused.
bool refused(int limit, const QString &message)
{
    if (NumRetGrf < limit)
        return false;
    Messages::show(message, Messages::OkOnly, Messages::Information);
    return true;
}

GrfIdList idList(const std::vector<QString> &ids)
{
    GrfIdList list = ids;
    // An empty selection becomes one empty id, so the list handed on has at least one entry.
    if (list.empty())
        list.push_back(QString());
    return list;
}

GrfPctRows beforeTax(const GrfTaxPctRows &rows)
{
    GrfPctRows out(rows.size());
    for (size_t s = 0; s < rows.size(); ++s)
        for (const auto &p : rows[s])
            out[s].push_back(p[0]);
    return out;
}

// Steps 4 to 6 of every request: show, close again when the first build could not draw; the
// store's per-request entries are not handed to a later request.
Graph *showNew(Graph *g)
{
    // Lowered first, so that a cancel left by earlier work is not taken for a failure of this
    // window.
    OpCancelled = false;
    g->Form_Load();
    g->show();
    GrfStore.clearRequestEntries();
    // Loading can fail in two ways: OpCancelled was raised, or no graph was built. Both close the
    // window and give null, and the flag is lowered so that later work does not see this cancel.
    if (OpCancelled || !g->built()) {
        OpCancelled = false;
        g->close();
        return nullptr;
    }
    OpCancelled = false;
    return g;
}

// The entry window's two requests start from one period, annual compounding and a summary.
void entryRequestStart()
{
    PerFreq = 0;
    CmpdDays = 365.25;
    RptDetail = QStringLiteral("S");
}

// Steps 1 to 3 of a report window's request: the limit, the count and the range, a new window of
// the report's kind; null when refused.
Graph *reportRequest(const QString &kind)
{
    // A refusal drops the per-request entries here, since showNew, which otherwise clears them, is
    // not reached.
    if (refused(MaxReturnGraphs, QStringLiteral("Only 5 Total Return Graphs may be generated."))) {
        GrfStore.clearRequestEntries();
        return nullptr;
    }
    ++NumRetGrf;
    GrfBegDte = GrfStore.RptFDte;
    GrfEndDte = GrfStore.RptLDte;
    FuncMode.setText(kind);
    return new Graph(FuncMode);
}

} // namespace

// Cuts the three figures of a point to the first two: {5.0, 4.2, 0} becomes {5.0, 4.2}. A series
// without points stays as an empty row.
GrfTaxPctRows taxRows(const std::vector<std::vector<std::array<double, 3>>> &rows)
{
    GrfTaxPctRows out(rows.size());
    for (size_t s = 0; s < rows.size(); ++s)
        for (const auto &p : rows[s])
            out[s].push_back({p[0], p[1]});
    return out;
}

Graph *GraphRetOK(int helpId)
{
    entryRequestStart();
    if (refused(MaxReturnGraphs, QStringLiteral("Only 5 Total Return Graphs may be generated."))) {
        GrfStore.clearRequestEntries();
        return nullptr;
    }
    ++NumRetGrf;
    GrfBegDte = RptBegDte;
    GrfEndDte = RptEndDte;
    // Lowered before the Pass calls, which read the store through st, so this graph is handed
    // false for all three whatever an earlier request left there.
    GrfStore.GrfFee = GrfStore.GrfTax = GrfStore.IndxInv = false;
    const GraphStore &st = GrfStore;
    const GrfIdList ids = idList(SelPfIDs);
    auto *g = new Graph(Mode::GraphRet);
    GraphRequest &r = g->request();
    r.PassDtArray(st.DtArray, GrfBegDte, GrfEndDte, 5, ids, 0, 0, st.NewFee);
    r.PassGrfArraysGrf(GrfRetDts, taxRows(GrfRetPcts), RptBegDte, RptEndDte, GrfHaveData, st.GrfTax,
                       st.GrfFee, CompWgt, PerFreq, CmpLinked, {QString()}, ids, st.IndxInv,
                       GrfIdxDts, GrfIdxPcts);
    r.PassIdxInv(st.IndxInv, ids);
    r.PassDAZTyp(st.DAZTyp, st.DAZAn != 0, CompFlg, CompOnly, st.NewFee);
    g->setMaxDWText(MaxDW.toDecimalString());
    g->setOpenerHelpId(helpId);
    return showNew(g);
}

Graph *GraphRollRetOK(int helpId)
{
    entryRequestStart();
    if (refused(MaxRollingGraphs,
                QStringLiteral("Only 1 Total Rolling Return Graph may be generated."))) {
        GrfStore.clearRequestEntries();
        return nullptr;
    }
    ++NumRetGrf;
    GrfBegDte = RptBegDte;
    GrfEndDte = RptEndDte;
    GrfStore.GrfFee = GrfStore.GrfTax = GrfStore.IndxInv = false;
    auto *g = new Graph(Mode::GraphRollRet);
    // With the summary option on and the data marked ready, the run's own dates ZLoT and ZHiT go
    // to the request in place of RptBegDte and RptEndDte.
    if (EntryCtl.OptSummary && RollGraphData.ready) {
        const RollGraphHandOver &d = RollGraphData;
        g->request().PassDAZTime(d.ZLoT, d.ZHiT, idList(d.PassO), d.VolXS, d.VolYS, d.AlphaP,
                                 d.BetaP, true);
    } else {
        // Nothing is handed against the weighted balance: the request's range and axes, no series.
        g->request().PassDAZTime(RptBegDte, RptEndDte, idList(SelPfIDs), {}, {}, 0, 0, true);
    }
    g->setOpenerHelpId(helpId);
    return showNew(g);
}

Graph *GraphRetGrfOK(const QString &kind, int helpId)
{
    Graph *g = reportRequest(kind);
    if (!g)
        return nullptr;
    const GraphStore &st = GrfStore;
    GraphRequest &r = g->request();
    r.PassDtArray(st.DtArray, GrfBegDte, GrfEndDte, 5, st.PF, 0, 0, st.NewFee);
    // This call takes one figure per point, so only the first of RetPct goes in; GraphRetHaveData
    // passes RetPct whole.
    r.PassCmpArrays(st.RetDt, beforeTax(st.RetPct), st.GrfTax, st.GrfFee, st.Meth, st.IdxIDArry,
                    st.ChrtPfArry, st.GrfXDt, st.GrfXPct, false, st.NewFee);
    // The report's annual choice: "Graph &Annual" draws annualized returns.
    r.GrfAnn = st.DAZAn != 0;
    g->setOpenerHelpId(helpId);
    return showNew(g);
}

Graph *GraphRetHaveData(const QString &kind, int helpId)
{
    Graph *g = reportRequest(kind);
    if (!g)
        return nullptr;
    // A reference to the live store, not a copy: its entries have to be passed on before showNew
    // clears them.
    const GraphStore &st = GrfStore;
    g->request().PassHaveData(GrfBegDte, GrfEndDte, 5, st.RetDt, st.RetPct, st.GrfTax, st.GrfFee,
                              st.Meth, st.Period, st.Geo, st.PF, st.IndxInv, st.IdxIDArry,
                              st.GrfXDt, st.GrfXPct, st.DAZAn != 0, st.DAZTyp, st.Compos, st.NoSing,
                              st.NewFee, st.RptGrfAllDt, st.RptGrfAllPct, st.RptGrfXAllDt,
                              st.RptGrfXAllPct);
    g->setOpenerHelpId(helpId);
    return showNew(g);
}

} // namespace GraphOpen
