// Rate-of-return engine shared state: run arrays, cash-flow table, period and solver values.
#pragma once

#include "platform/currency.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace dao {
class Recordset;
}

// Two-index run arrays are written [t][p]: t a small slot (0 before tax, 1 after tax, 2 spare),
// p the portfolio (0 the composite row, 1..NumSelPf the selection in order).
template <typename T> using SlotArray = std::array<std::vector<T>, 3>;

// A row position in a query's result, standing for a recordset bookmark.
using Bookmark = int;

// The cash-flow table: parallel arrays, index 0 never used, entries 1..FlowCnt in use.
extern std::vector<int> FlowDte;
extern std::vector<Currency> FlowAmt;
extern std::vector<Currency> FlowTax;
extern std::vector<Currency> FlowFee;
extern int FlowCnt;
extern int FlowFirst;

// The composite detail flow list (detail reports only), same layout as the table. The amounts are
// wide: a joining member's beginning value past the range keeps its line, which reads "N/A".
extern std::vector<int> CmpFlowDte;
extern std::vector<CurrencySum> CmpFlowAmt;
extern std::vector<Currency> CmpFlowTax;
extern std::vector<Currency> CmpFlowFee;
extern int CmpFlowCnt;

// The record a Build routine is appending.
extern int RecDte;
extern Currency TranAmt;
extern Currency TranTaxAmt;
extern Currency TranFeeAmt;
// A Balance's assets and assets less taxes, summed wide (checked where a value is kept).
extern CurrencySum BalTot;
extern CurrencySum BalTotAT;

// Report arrays, portfolio index 0..NumSelPf + 1 (PfNames, the names printed in the headings, is
// kept with the report state).
extern SlotArray<Currency> PfRptBegBal;
extern SlotArray<Currency> PfRptEndBal;
extern std::vector<int> PfFirstDte;
extern std::vector<int> PfLastDte;
extern std::vector<int> PfFirstBal;
extern std::vector<int> PfFirstTran;
extern std::vector<int> EndBalDte;
extern std::vector<int> PfStopDte;
extern std::vector<Bookmark> BegBalBkmk;
extern int CmpSpanBeg;
extern int CmpSpanEnd;

// Run arrays, portfolio index 0..NumSelPf. The beginning and ending values are kept wide, as
// they were summed: a value past the range of amounts is kept as it is and read by the range rule
// (VNROI::rowInRange); it is narrowed only where it becomes a cell or a solver input.
extern SlotArray<CurrencySum> BegVal;
extern SlotArray<CurrencySum> EndVal;
// Period and annualized returns as fractions. A value that cannot be computed is NaN; a value
// beyond range is 999999.
extern SlotArray<double> PerDaz;
extern SlotArray<double> AnnDaz;
// The pass [t] of portfolio p has no return ("N/A" in both its cells); kept beside PerDaz and
// AnnDaz so that a later pass cannot wipe an earlier pass's failure.
extern SlotArray<bool> DazFail;
extern SlotArray<int> PfInclStat;
extern std::vector<int> BegBalDte;
extern std::vector<Bookmark> SavedBegBkmk;
extern SlotArray<CurrencySum> PfFlowSum;
extern SlotArray<double> PfTaxSum;
extern SlotArray<double> PfFeeSum;
extern std::vector<bool> CmpExcluded;
extern std::vector<QString> ExclPfIDs;
extern SlotArray<Currency> CmpSaved;
// CmpAssetWgt[t 0..1][p][period]: the periods a composite reads (VNROI::sizeAssetWeights); empty
// in a run without composite. Kept wide: a weight past the range of amounts turns that period's
// dispersion off (VNROI::CalcDispersion).
extern std::array<std::vector<std::vector<CurrencySum>>, 2> CmpAssetWgt;
extern SlotArray<double> RollDazSum;
extern SlotArray<double> RollAnnSum;
extern std::vector<int> RollCnt;
extern std::vector<int> PfRunBeg;
extern std::vector<int> PfRunEnd;
extern std::vector<bool> IdxDrawFlag;
// IdxInvVal[t 0..1][period][index 0..NumIdx][p], empty (as IdxDrawFlag) without benchmarks; the
// period dimension has the single entry 0 when the run has no periods or is a rolling run.
extern std::array<std::vector<std::vector<std::vector<double>>>, 2> IdxInvVal;

// Periods of the run.
extern int PerBegDte;
extern int PerEndDte;
extern int PerCnt;
extern std::vector<int> PerDts; // starts of periods 1..PerCnt; 0 and PerCnt + 1 hold the end
extern int LaterPeriod;
extern int MonAnchor;   // anchor day of the current month-stepping sequence, 0 = not yet set
extern bool MonEndFlag; // the current stepping sequence keeps month ends
extern int SpanDays;
extern float GaugeInc;

// Money-weighted return solver: inputs.
extern double IrrBegVal;
extern double IrrEndVal;
extern bool TaxCalc;
extern bool FeeCalc;
// Solver outputs; IrrTot and IrrNegEnd are also the inputs of the return-cell formatter.
extern double IrrTot;
extern double IrrAnn;
extern double IrrDayRate;
extern int PerDays;
extern bool IrrFail;
extern bool IrrFailAT;
extern bool IrrNoConv;
extern bool IrrNegEnd;
extern int TotalLoss;
extern std::optional<double> IrrBestPv;

// The text of the last report cell formatted.
extern QString FmtOut;

// The rate-of-return run over single portfolios.
// A selected portfolio that got no line of the report, and why, in the user's words.
struct LeftOutPf
{
    QString id;
    QString reason;
};
extern std::vector<LeftOutPf> LeftOutPfs; // in selection order; cleared as the loop starts
extern int PeriodsComputed;               // periods Main has computed in this process
extern int CalcPfCnt;                     // portfolios computed; ExclPfIDs(1..CalcPfCnt) lists them
extern int ChartEntryCnt;                 // entries written into the current chart slot by this run
extern bool GrfHaveData; // the graph's portfolio has an ending value for its period
// Graph hand-over of a cumulative report, rows 0..NumSelPf + 1 and points 0..PerCnt + 1: each
// point's end date and its cumulative return in percent [basis 0 before, 1 after tax, 2 spare];
// the benchmark series beside them (none in these reports).
extern std::vector<std::vector<int>> GrfRetDts;
extern std::vector<std::vector<std::array<double, 3>>> GrfRetPcts;
extern std::vector<int> GrfIdxDts;
extern std::vector<std::vector<double>> GrfIdxPcts;
extern bool SkipPfBreak; // the portfolio's heading (and page break) is out
extern bool InComposite; // a composite pass is under way
extern int PerIdx;       // the period of the run being computed, from 1
extern int LinkIdx;      // the linked pass of the graph's after-tax figure
extern int WgtBegDte;    // the period as the caller set it before the look-ups moved it
extern int WgtEndDte;
extern CurrencySum TranAmtSum; // Deposits less Withdrawals of the period
extern Currency AggFlowSum;    // the composite's flows of the period
extern double TaxFlowSum;      // Tax amounts taken into the period
extern double FeeFlowSum;      // Fee amounts taken into the period
extern bool NoCmpResult;       // no composite line for this period
// Rows of the period (0 the composite, 1.. a portfolio) with a value past the range of amounts
// that the run arrays do not keep: a single flow, a weighted flow, a member of the composite row.
// Read only through the range rule (VNROI::rowInRange). A row leaves the set when its next
// period is computed.
extern QSet<int> OutOfRange;
// The composite's dispersion [pass 0 before, 1 after tax][kind 0 period, 1 annualized, 2 spare].
extern std::array<std::array<double, 3>, 3> DispVal;
// Rolling points of each row: TrendX/TrendY[p][1..TrendCnt[p]].
extern std::vector<int> TrendCnt;
extern std::vector<std::vector<double>> TrendX;
extern std::vector<std::vector<double>> TrendY;
// Composite run: members, sums and the dispersion's working sums.
extern int CmpExclCnt; // selected portfolios left out of the composite
extern int CmpUseCnt;  // selected portfolios still usable as members
extern CurrencySum
    CmpEndSum;         // ending values of the members whose ending Balance is on the period end
extern int CmpCalcCnt; // members whose return was computed in the current sub-period
// One portfolio's day-weighted deposits less withdrawals of the sub-period, before [0] and after
// [1] tax (both get the same amounts).
extern std::array<CurrencySum, 2> DietzWgtSum;
extern QString CmpMembers; // the IDs of the named members, each followed by one blank
// Dispersion working sums, indexed like DispVal.
extern std::array<std::array<double, 3>, 3> DispSums;

// One record of a portfolio as the period routines read it.
struct TranRow
{
    int date = 0;
    bool dated = false;
    QChar type;
    CurrencySum assets; // the four asset amounts added up, Null as 0
    CurrencySum taxes;  // the four tax amounts added up, Null as 0

    // The record's amount as money put in: its assets, taken out for a Withdrawal.
    CurrencySum flow() const { return type == u'W' ? -assets : assets; }
};

// The records of the portfolio (CurPfID) as VNCOM::PFSQL read them, narrowed to the report span.
// They stand for TranRs, which the period routines never walk: `pos` is where TranRs stands (-1
// before the first row, rows.size() past the last), and a bookmark of TranRs is a row position.
struct TranRecords
{
    std::vector<TranRow> rows;
    int pos = 0;
    // The rows are those of the kept records numbered so (KeptPfRecords), unchanged; 0 when they
    // were read or changed since.
    quint64 keptAs = 0;

    // Appends the record `rs` stands on.
    void add(const dao::Recordset &rs);
    // Keeps the records dated from fromDay to toDay, both included, and stands on the first.
    void narrow(int fromDay, int toDay);
    bool onRow() const { return pos >= 0 && pos < int(rows.size()); }
    const TranRow &current() const { return rows[size_t(pos)]; }
    // Position of the first row dated on or after day (rows.size() when none).
    int firstOnOrAfter(int day) const;
    // Position of the last row dated on or before day (-1 when none).
    int lastOnOrBefore(int day) const;
};
extern TranRecords TranRecs;

// The portfolio whose records BalSQL read last, every one of them as PFSQL puts them into
// TranRecs: its three-character ID, the file and the file's change count then. Empty when BalSQL
// read no such records.
struct BalancesRead
{
    QString paddedId;
    QString path;
    quint64 changes = 0;
    std::vector<TranRow> rows;
};
extern BalancesRead LastBalances;

// Records of the selected portfolios kept while a run's keeper lives (KeptRecordsScope):
// pf[i] holds portfolio i's records once read, with the ID they were read for.
struct KeptPfRecords
{
    bool kept = false;
    // A portfolio's records as kept, for a composite of thousands of members at once: a row in
    // 24 bytes where every sum of the portfolio's rows fits an amount's 64 bits (a row of
    // TranRecs takes 48, its two 128-bit sums aligning it to 16), else the rows as read.
    class Entry
    {
    public:
        // `recs` numbered by recs.keptAs.
        Entry(const QString &paddedId, const TranRecords &recs);
        const QString &paddedId() const { return m_paddedId; }
        quint64 number() const { return m_number; }
        // The rows into `recs`, numbered as kept, standing on the first.
        void restore(TranRecords &recs) const;

    private:
        struct Row
        {
            int date;
            QChar type;
            bool dated;
            qint64 assets;
            qint64 taxes;
        };
        static_assert(sizeof(Row) == 24);
        QString m_paddedId;
        quint64 m_number;
        std::vector<Row> m_narrow;
        std::vector<TranRow> m_wide;
    };
    std::vector<std::optional<Entry>> pf;
    quint64 lastNumber = 0; // entries are numbered on, from keeper to keeper
};
extern KeptPfRecords KeptRecords;

// The report dates already formatted, in the regional format they were formatted in.
struct DateTexts
{
    QString format;
    QHash<int, QString> texts;
};
extern DateTexts ReportDateTexts;

// A rate-of-return run is under way (a second request is refused until it ends).
extern bool RunActive;

// Back to the start-up values (for tests): every array empty, every value 0, nothing kept, the
// solver's working values and the rolling run's trend state too.
void resetEngineState();
