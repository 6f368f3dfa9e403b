// The graph hand-over store: what a report window (or the rolling run) hands over for the next
// return graph, kept in the graph data's state so that a request works while the report entry
// window is closed. The per-request entries are cleared after each request.
#pragma once

#include "graphdata/handover.h"

#include <QString>
#include <vector>

struct GraphStore
{
    GrfDateRows DtArray;
    int RptFDte = 0;
    int RptLDte = 0;
    GrfDateRows RetDt;
    GrfTaxPctRows RetPct;
    bool GrfTax = false;
    bool GrfFee = false;
    QString Meth;
    QString Geo;
    int Period = 0;
    GrfIdList PF;
    GrfIdList IdxIDArry;
    bool IndxInv = false;
    std::vector<int> GrfXDt;
    GrfPctRows GrfXPct;
    int DAZAn = 0;
    QString DAZTyp;
    bool Compos = false;
    bool NoSing = false;
    bool NewFee = false;
    GrfDateRows RptGrfAllDt;
    GrfTaxPctRows RptGrfAllPct;
    GrfDateRows RptGrfXAllDt;
    GrfTaxPctRows RptGrfXAllPct;
    GrfIdList ChrtPfArry;
    int GrfLeft = 0;
    int GrfTop = 0;

    void PassGrfArrays(const GrfDateRows &retDt, const GrfTaxPctRows &retPct, int fDte, int lDte,
                       bool tax, bool fee, const QString &meth, int period, const QString &geo,
                       const GrfIdList &pf, bool indxInv);
    void PassHaveData(const GrfDateRows &retDt, const GrfTaxPctRows &retPct, int fDte, int lDte,
                      bool tax, bool fee, const QString &meth, int period, const QString &geo,
                      const GrfIdList &pf, bool indxInv, const GrfIdList &idx,
                      const std::vector<int> &xDt, const GrfPctRows &xPct, int dazAn,
                      const QString &dazTyp, bool compos, bool noSing, bool newFee,
                      const GrfDateRows &allDt, const GrfTaxPctRows &allPct,
                      const GrfDateRows &xAllDt, const GrfTaxPctRows &xAllPct);
    void PassLeftTop(int lf, int tp);
    // The composite's series of a report window: they replace the series PassGrfArrays stored.
    void PassComposArrays(const GrfDateRows &retDt, const GrfTaxPctRows &retPct, bool tax, bool fee,
                          const QString &meth, const GrfIdList &chrtPfArry,
                          const std::vector<int> &xDt, const GrfPctRows &xPct);
    void PassDts(int dt0, int dt1, const GrfIdList &pf, const GrfIdList &idx, int dazAn,
                 const QString &dazTyp, bool compos, bool noSing);

    // The entries one request hands on and no later request may inherit.
    void clearRequestEntries();
};

extern GraphStore GrfStore;
