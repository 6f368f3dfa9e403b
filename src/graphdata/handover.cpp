// The hand-over operations of a graph window: copies of their arguments, nothing computed.
#include "graphdata/handover.h"

// Each Pass operation overwrites only the fields it is handed and leaves the others as earlier
// calls set them, so a window's state is the sum of its hand-overs and their order counts. Those
// that bring a date range come through here first: the zoom stack shrinks to that one range, which
// also becomes the current and the original range, so any earlier zoom is dropped.
void GraphRequest::resetZoom(int ZLoT, int ZHiT)
{
    ZoomLoStack.assign(1, ZLoT);
    ZoomHiStack.assign(1, ZHiT);
    CurLoDt = OrigLoDt = ZLoT;
    CurHiDt = OrigHiDt = ZHiT;
}

void GraphRequest::newFee(bool ENewFee)
{
    // False changes nothing, so a gross setting from an earlier hand-over stays. True turns the
    // fee flag off, so callers that also copy GrfFee must do that first.
    if (ENewFee) {
        GrfFee = false;
        GrfGross = true;
    }
}

void GraphRequest::PassDtArray(const GrfDateRows &DtArray, int ZLoT, int ZHiT, int ATyp,
                               const GrfIdList &PassO, int Tx, int Fe, bool ENewFee)
{
    resetZoom(ZLoT, ZHiT);
    GrfDts = DtArray;
    GrfATyp = ATyp;
    GrfPfList = PassO;
    GrfPfPass = GrfPfList;
    // Only a ticked box (1) counts; a greyed one (2) is off.
    BdwTax = Tx == 1;
    BdwFee = Fe == 1;
    newFee(ENewFee);
}

void GraphRequest::PassGrfArraysGrf(const GrfDateRows &RetDt, const GrfTaxPctRows &RetPct,
                                    int /*FDte*/, int /*LDte*/, bool /*GData*/, bool Tax, bool EFee,
                                    const QString &Meth, int Per, const QString &Geo,
                                    const GrfIdList &Inx, const GrfIdList &PfPass, bool IndxInv,
                                    const std::vector<int> &XDt, const GrfPctRows &XPct)
{
    GrfRetDt = RetDt;
    GrfRetPct = RetPct;
    GrfXDt = XDt;
    GrfXPct = XPct;
    GrfIdxList = Inx;
    GrfCmpWgt = Meth;
    GrfPer = Per;
    GrfGeo = Geo;
    GrfPfList = PfPass;
    GrfPfPass = PfPass;
    GrfIdxInv = IndxInv;
    // Tax and EFee can only switch their flags on here; false keeps what an earlier hand-over set,
    // unlike PassHaveData, which copies both values.
    if (Tax)
        GrfTax = true;
    if (EFee)
        GrfFee = true;
}

void GraphRequest::PassHaveData(int ZLoT, int ZHiT, int ATyp, const GrfDateRows &RetDt,
                                const GrfTaxPctRows &RetPct, bool GTax, bool GFee,
                                const QString &Meth, int Per, const QString &Geo,
                                const GrfIdList &EPF, bool IndxInv, const GrfIdList &Inx,
                                const std::vector<int> &XDt, const GrfPctRows &XPct, bool AnnTyp,
                                const QString &DAZTyp, bool Compos, bool NoSing, bool ENewFee,
                                const GrfDateRows &EGrfAllDt, const GrfTaxPctRows &EGrfAllPct,
                                const GrfDateRows &EGrfxAllDt, const GrfTaxPctRows &EGrfxAllPct)
{
    HaveDataMode = true;
    resetZoom(ZLoT, ZHiT);
    GrfATyp = ATyp;
    // The return dates serve twice, as the points the zoom snaps to and as the dates of GrfRetPct.
    GrfDts = RetDt;
    GrfRetDt = RetDt;
    GrfRetPct = RetPct;
    GrfTax = GTax;
    GrfFee = GFee;
    GrfCmpWgt = Meth;
    GrfPer = Per;
    GrfGeo = Geo;
    GrfPfPass = EPF;
    GrfPfList = EPF;
    CmpPfList = EPF;
    GrfIdxInv = IndxInv;
    GrfIdxList = Inx;
    GrfXDt = XDt;
    GrfXPct = XPct;
    GrfAnn = AnnTyp;
    GrfDazTyp = DAZTyp;
    GrfCompos = Compos;
    GrfNoSing = NoSing;
    AllDt = EGrfAllDt;
    AllPct = EGrfAllPct;
    AllXDt = EGrfxAllDt;
    AllXPct = EGrfxAllPct;
    // Must follow the copy of GFee: with GFee and ENewFee both true the fee ends off and gross on,
    // while the reverse order would leave both on.
    newFee(ENewFee);
}

void GraphRequest::PassIdxInv(bool IdxInvPass, const GrfIdList &PF)
{
    GrfIdxInv = IdxInvPass;
    CmpPfList = PF;
}

void GraphRequest::PassDAZTime(int ZLoT, int ZHiT, const GrfIdList &PassO, const GrfDateRows &VolXS,
                               const GrfPctRows &VolYS, double AlphaP, double BetaP, bool rollGrf)
{
    resetZoom(ZLoT, ZHiT);
    GrfPfList = PassO;
    GrfPfPass = GrfPfList;
    RollX = VolXS;
    if (rollGrf)
        SerDt = VolXS;
    SerPct = VolYS;
    // SerCnt holds last indexes, not sizes: 5 points give 4. The size is cast to int before
    // subtracting, so an empty series gives -1.
    SerCnt.assign(SerPct.size(), -1);
    for (size_t i = 0; i < SerPct.size(); ++i)
        SerCnt[i] = int(SerPct[i].size()) - 1;
    RollAlpha = AlphaP;
    RollBeta = BetaP;
}

void GraphRequest::PassDAZTyp(const QString &DAZTyp, bool AnnTyp, bool ECompos, bool ENoSingle,
                              bool ENewFee)
{
    GrfDazTyp = DAZTyp;
    GrfAnn = AnnTyp;
    GrfCompos = ECompos;
    GrfNoSing = ENoSingle;
    newFee(ENewFee);
}

void GraphRequest::PassCmpArrays(const GrfDateRows &RetDt, const GrfPctRows &RetPct, bool Tax,
                                 bool EFee, const QString &Meth, const GrfIdList &Inx,
                                 const GrfIdList &PfArry, const std::vector<int> &XDt,
                                 const GrfPctRows &XPct, bool IInv, bool GrfNewFee)
{
    GrfCmpWgt = Meth;
    GrfRetDt = RetDt;
    GrfRetPct.assign(RetPct.size(), {});
    // A value of 3.5 becomes {3.5, 3.5}, so readers get the same return whether taxIndex() is 0 or
    // 1.
    for (size_t s = 0; s < RetPct.size(); ++s) {
        GrfRetPct[s].resize(RetPct[s].size());
        for (size_t p = 0; p < RetPct[s].size(); ++p)
            GrfRetPct[s][p] = {RetPct[s][p], RetPct[s][p]};
    }
    CmpPfList = PfArry;
    CmpXDt = XDt;
    CmpXPct = XPct;
    GrfIdxList = Inx;
    GrfGross = GrfNewFee;
    if (Tax)
        GrfTax = true;
    // Reads GrfGross as set just above: EFee with GrfNewFee leaves the fee off, EFee alone turns
    // it on, and without EFee the flag keeps its value.
    if (EFee)
        GrfFee = !GrfGross;
    HaveDataMode = false;
    GrfIdxInv = IInv;
}
