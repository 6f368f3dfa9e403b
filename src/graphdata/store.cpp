// The graph hand-over store.
#include "graphdata/store.h"

// One shared set of hand-over values: each Pass operation copies its arguments over the matching
// fields and leaves the rest, so values from an earlier call stay readable until overwritten,
// cleared by clearRequestEntries or replaced by resetGraphDataState.
GraphStore GrfStore;

void GraphStore::PassGrfArrays(const GrfDateRows &retDt, const GrfTaxPctRows &retPct, int fDte,
                               int lDte, bool tax, bool fee, const QString &meth, int period,
                               const QString &geo, const GrfIdList &pf, bool indxInv)
{
    RetDt = retDt;
    RetPct = retPct;
    RptFDte = fDte;
    RptLDte = lDte;
    GrfTax = tax;
    GrfFee = fee;
    Meth = meth;
    Period = period;
    Geo = geo;
    PF = pf;
    IndxInv = indxInv;
}

void GraphStore::PassHaveData(const GrfDateRows &retDt, const GrfTaxPctRows &retPct, int fDte,
                              int lDte, bool tax, bool fee, const QString &meth, int period,
                              const QString &geo, const GrfIdList &pf, bool indxInv,
                              const GrfIdList &idx, const std::vector<int> &xDt,
                              const GrfPctRows &xPct, int dazAn, const QString &dazTyp, bool compos,
                              bool noSing, bool newFee, const GrfDateRows &allDt,
                              const GrfTaxPctRows &allPct, const GrfDateRows &xAllDt,
                              const GrfTaxPctRows &xAllPct)
{
    // The shared fields go through PassGrfArrays, so a field added there is filled on this road
    // too.
    PassGrfArrays(retDt, retPct, fDte, lDte, tax, fee, meth, period, geo, pf, indxInv);
    IdxIDArry = idx;
    GrfXDt = xDt;
    GrfXPct = xPct;
    DAZAn = dazAn;
    DAZTyp = dazTyp;
    Compos = compos;
    NoSing = noSing;
    NewFee = newFee;
    RptGrfAllDt = allDt;
    RptGrfAllPct = allPct;
    RptGrfXAllDt = xAllDt;
    RptGrfXAllPct = xAllPct;
}

void GraphStore::PassLeftTop(int lf, int tp)
{
    GrfLeft = lf;
    GrfTop = tp;
}

// Leaves the date range, PF, Period and Geo alone; the members go to ChrtPfArry, not PF.
void GraphStore::PassComposArrays(const GrfDateRows &retDt, const GrfTaxPctRows &retPct, bool tax,
                                  bool fee, const QString &meth, const GrfIdList &chrtPfArry,
                                  const std::vector<int> &xDt, const GrfPctRows &xPct)
{
    RetDt = retDt;
    RetPct = retPct;
    GrfTax = tax;
    GrfFee = fee;
    Meth = meth;
    ChrtPfArry = chrtPfArry;
    GrfXDt = xDt;
    GrfXPct = xPct;
}

// Sets range, lists and display choices without touching the return arrays, so it can come before
// or after PassComposArrays with the same result.
void GraphStore::PassDts(int dt0, int dt1, const GrfIdList &pf, const GrfIdList &idx, int dazAn,
                         const QString &dazTyp, bool compos, bool noSing)
{
    RptFDte = dt0;
    RptLDte = dt1;
    PF = pf;
    IdxIDArry = idx;
    DAZAn = dazAn;
    DAZTyp = dazTyp;
    Compos = compos;
    NoSing = noSing;
}

// Clears only part of the store: the date range, PF, IdxIDArry, the tax and fee flags, Meth and
// the window position survive for later readers.
void GraphStore::clearRequestEntries()
{
    DAZTyp.clear();
    DAZAn = 0;
    Compos = false;
    NoSing = false;
    NewFee = false;
    ChrtPfArry.clear();
    RetDt.clear();
    RetPct.clear();
    GrfXDt.clear();
    GrfXPct.clear();
}
