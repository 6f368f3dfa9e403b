// The data a graph window is handed before it is shown, and the series it draws from: one value
// per window, filled by the Pass operations and read by the series gathering and the drawing.
#pragma once

#include <QString>
#include <array>
#include <vector>

// Arrays indexed (series, point), points from 0.
using GrfDateRows = std::vector<std::vector<int>>;
using GrfPctRows = std::vector<std::vector<double>>;
// Returns indexed (series, point, tax index): 0 before tax, 1 after tax.
using GrfTaxPctRows = std::vector<std::vector<std::array<double, 2>>>;
// Portfolio lists use positions 1..n; position 0 is unused.
using GrfIdList = std::vector<QString>;

// The portfolio list entry that stands for the composite.
inline const QString CmpEntry = QStringLiteral("cmp");

struct GraphRequest
{
    // Zoom stack: element 0 holds the hand-over range, the last the range shown.
    std::vector<int> ZoomLoStack;
    std::vector<int> ZoomHiStack;
    int CurLoDt = 0; // range being shown
    int CurHiDt = 0;
    int OrigLoDt = 0; // hand-over range
    int OrigHiDt = 0;
    GrfDateRows GrfDts; // the dates of the graph's points as handed; the zoom snaps to them
    int GrfATyp = 0;
    GrfIdList GrfPfList; // working list, one 3-character ID per series, "cmp" the composite
    GrfIdList GrfPfPass; // the list as handed
    GrfIdList CmpPfList; // members of the composite
    GrfDateRows GrfRetDt;
    GrfTaxPctRows GrfRetPct;
    std::vector<int> GrfXDt;
    GrfPctRows GrfXPct;
    std::vector<int> CmpXDt;
    GrfPctRows CmpXPct;
    GrfIdList GrfIdxList; // benchmark IDs; never holds one
    GrfDateRows AllDt;
    GrfTaxPctRows AllPct;
    GrfDateRows AllXDt;
    GrfTaxPctRows AllXPct;
    QString GrfCmpWgt;
    QString GrfDazTyp;
    int GrfPer = 0;
    QString GrfGeo;
    bool GrfAnn = false;
    bool GrfCompos = false;
    bool GrfNoSing = false;
    bool GrfTax = false;
    bool GrfFee = false;
    bool GrfIdxInv = false;
    bool GrfGross = false;
    bool BdwTax = false;
    bool BdwFee = false;
    bool HaveDataMode = false;
    GrfDateRows RollX;
    double RollAlpha = 0;
    double RollBeta = 0;

    // What the gathering leaves: the series to draw, (series, point); SerCnt[i] the last point
    // of series i (-1 when it has none).
    GrfDateRows SerDt;
    GrfPctRows SerPct;
    std::vector<int> SerCnt;
    // Per series of one portfolio, the points the report has no return for (its cell reads
    // "N/A"): the graph's loss search goes on through them at a rate of 0, so they are drawn at
    // 0 %, and the legend's end return reads "N/A" when it is one of them.
    std::vector<std::vector<int>> SerNoReturn;
    std::vector<int> IdxSerDt;
    GrfPctRows IdxSerPct;
    QString Caption;
    bool RetLegend = false;
    bool PreCheckDone = false;

    // The hand-over operations; they only copy their arguments.
    void PassDtArray(const GrfDateRows &DtArray, int ZLoT, int ZHiT, int ATyp,
                     const GrfIdList &PassO, int Tx, int Fe, bool ENewFee);
    void PassGrfArraysGrf(const GrfDateRows &RetDt, const GrfTaxPctRows &RetPct, int FDte, int LDte,
                          bool GData, bool Tax, bool EFee, const QString &Meth, int Per,
                          const QString &Geo, const GrfIdList &Inx, const GrfIdList &PfPass,
                          bool IndxInv, const std::vector<int> &XDt, const GrfPctRows &XPct);
    void PassHaveData(int ZLoT, int ZHiT, int ATyp, const GrfDateRows &RetDt,
                      const GrfTaxPctRows &RetPct, bool GTax, bool GFee, const QString &Meth,
                      int Per, const QString &Geo, const GrfIdList &EPF, bool IndxInv,
                      const GrfIdList &Inx, const std::vector<int> &XDt, const GrfPctRows &XPct,
                      bool AnnTyp, const QString &DAZTyp, bool Compos, bool NoSing, bool ENewFee,
                      const GrfDateRows &EGrfAllDt, const GrfTaxPctRows &EGrfAllPct,
                      const GrfDateRows &EGrfxAllDt, const GrfTaxPctRows &EGrfxAllPct);
    void PassIdxInv(bool IdxInvPass, const GrfIdList &PF);
    void PassDAZTime(int ZLoT, int ZHiT, const GrfIdList &PassO, const GrfDateRows &VolXS,
                     const GrfPctRows &VolYS, double AlphaP, double BetaP, bool rollGrf);
    void PassDAZTyp(const QString &DAZTyp, bool AnnTyp, bool ECompos, bool ENoSingle, bool ENewFee);
    // RetPct is two-dimensional on this road: its values serve both tax indexes.
    void PassCmpArrays(const GrfDateRows &RetDt, const GrfPctRows &RetPct, bool Tax, bool EFee,
                       const QString &Meth, const GrfIdList &Inx, const GrfIdList &PfArry,
                       const std::vector<int> &XDt, const GrfPctRows &XPct, bool IInv,
                       bool GrfNewFee);

    // The tax index the three-dimensional arrays are read at.
    int taxIndex() const { return GrfTax ? 1 : 0; }
    // Upper bound of a 1-based list (0 when it holds nothing beyond position 0).
    static int upper(const GrfIdList &list) { return list.empty() ? 0 : int(list.size()) - 1; }

private:
    void resetZoom(int ZLoT, int ZHiT);
    void newFee(bool ENewFee);
};
