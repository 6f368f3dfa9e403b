// Records and value range of a balance/deposit/withdrawal graph.
#include "graphdata/bdw.h"

#include "app/state.h"
#include "common/assetsum.h"
#include "db/state.h"
#include "engine/rorrun.h"
#include "entry/state.h"
#include "graphdata/state.h"

namespace Common {

namespace {

bool isNoValue()
{
    return GrfHiVal == Currency::fromUnits(-1);
}

Currency toCurrency(double v)
{
    try {
        return Currency::fromDouble(v);
    } catch (const std::exception &) {
        return v < 0 ? Currency::min() : Currency::max();
    }
}

void extendBy(Currency v)
{
    if (v > GrfHiVal)
        GrfHiVal = v;
    if (v < GrfLoVal)
        GrfLoVal = v;
}

// The record's assets, less its taxes after tax.
CurrencySum valueOf(const dao::Recordset &rs, bool afterTax)
{
    CurrencySum sum = SumAssetFlds(PortfField::FirstAsset, rs);
    if (afterTax)
        sum -= SumAssetFlds(PortfField::FirstTax, rs);
    return sum;
}

QChar typeOf(const dao::Recordset &rs)
{
    const QString t = rs.fieldText(PortfField::TranType);
    return t.isEmpty() ? QChar(u' ') : t.at(0).toUpper();
}

} // namespace

void OpenBdwRs(dao::Recordset &rs)
{
    try {
        rs = TranDb.openSnapshot(
            QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ? AND [Tran Date] >= ? AND "
                           "[Tran Date] <= ? ORDER BY [Tran Date], [Tran Type]"),
            {dao::Value(paddedPfId(CurPfID)), dao::Value::fromDay(RptBegDte),
             dao::Value::fromDay(RptEndDte)});
    } catch (const dao::DaoError &) {
        rs = dao::Recordset();
        PfNotFound = true;
        return;
    }
    if (rs.recordCount() == 0)
        PfNotFound = true;
}

double SumAssetFldsGrf(const dao::Recordset &rs, bool afterTax)
{
    return valueOf(rs, afterTax).toDouble();
}

// The axis holds amounts: a size past the range stands at its end.
void MaxAbsDW(Currency &acc, CurrencySum amount)
{
    const Currency size = VNROI::nearestAmount(amount < CurrencySum() ? -amount : amount);
    if (size > acc)
        acc = size;
}

void DayFlowMax(CurrencySum net, CurrencySum fee, CurrencySum tax)
{
    CurrencySum up, down;
    for (CurrencySum f : {net, fee, tax}) {
        if (f > CurrencySum())
            up += f;
        else
            down += f;
    }
    if (!up.isZero())
        MaxAbsDW(MaxDW, up);
    if (!down.isZero())
        MaxAbsDW(MaxDW, down);
}

void SetHiLo(double value)
{
    const Currency v = toCurrency(value);
    if (isNoValue()) {
        GrfHiVal = v;
        GrfLoVal = v;
    }
    if (v > GrfHiVal)
        GrfHiVal = v;
    else if (v < GrfLoVal)
        GrfLoVal = v;
}

void CumGrfRange(dao::Recordset &rs, int begDte, int endDte, bool afterTax)
{
    CurrencySum running;
    bool started = false;
    int startDay = begDte;
    if (!rs.isOpen())
        return;
    const qint64 count = rs.recordCount();
    if (count == 0)
        return;
    for (; !rs.eof(); rs.moveNext()) {
        const int day = rs.fieldDay(PortfField::TranDate);
        const QChar type = typeOf(rs);
        if (!started) {
            // The range's first Balance starts the invested amount (on the start date as a
            // rule; a range that starts on another day starts at its first Balance).
            if (type != u'B' || day < begDte || day > endDte)
                continue;
            running = valueOf(rs, afterTax);
            started = true;
            startDay = day;
            continue;
        }
        if (type != u'D' && type != u'W')
            continue;
        if (day <= startDay || day > endDte)
            continue;
        const CurrencySum amount = valueOf(rs, afterTax);
        running += type == u'D' ? amount : -amount;
        extendBy(VNROI::nearestAmount(running));
    }
    extendBy(VNROI::nearestAmount(running));
    rs.moveFirst();
}

void BdwGraphRange(dao::Recordset &rs, int begDte, int endDte, int /*assetIdx*/, int feeFlag,
                   int taxFlag, bool afterTax)
{
    if (!rs.isOpen()) {
        PfNotFound = true;
        return;
    }
    GrfHiVal = Currency::fromUnits(-1);
    GrfLoVal = GrfHiVal;
    MaxDW = Currency();
    CurrencySum net, fee, tax;
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        int prev = rs.fieldDay(PortfField::TranDate);
        for (; !rs.eof(); rs.moveNext()) {
            const int day = rs.fieldDay(PortfField::TranDate);
            if (day != prev) {
                DayFlowMax(net, fee, tax);
                net = fee = tax = CurrencySum();
            }
            prev = day;
            if (day < begDte)
                continue;
            if (day > endDte)
                break;
            const QChar type = typeOf(rs);
            if ((type == u'F' && feeFlag == 0) || (type == u'T' && taxFlag == 0))
                continue;
            if (type == u'B') {
                CurrencySum v = SumAssetFlds(PortfField::FirstAsset, rs);
                if (taxFlag == 1)
                    v -= SumAssetFlds(PortfField::FirstTax, rs);
                SetHiLo(v.toDouble());
                continue;
            }
            if (day <= begDte)
                continue;
            CurrencySum amount = SumAssetFlds(PortfField::FirstAsset, rs);
            if (type == u'T' && taxFlag == 1)
                tax += amount;
            if (type == u'F' && feeFlag == 1)
                fee += amount;
            if (type == u'W')
                amount = -amount;
            if (type == u'D' || type == u'W')
                net += amount;
        }
        // The last date's flows count like any other date's.
        DayFlowMax(net, fee, tax);
        rs.moveFirst();
    }
    // The axis that half holds the largest stack each way is the scale's work
    // (GraphAxes::SetValScale's minimum span): a top raised here to the bottom plus twice the
    // stack, 20,000.01 for a 10,000 Deposit beside a Balance of 0.01, came to an axis of 24,000
    // once its ends were rounded, where 0 to 20,000 holds it all.
    CumGrfRange(rs, begDte, endDte, afterTax);
}

} // namespace Common
