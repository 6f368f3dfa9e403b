// Request state: what the report entry window asked a report, listing, export or graph run for.
// The entry window fills it when a run starts; engines, the line writer and report windows read it.
#pragma once

#include <QString>
#include <array>
#include <vector>

// Who started a run; decides what the engines do where the answer depends on the asking window.
enum class RequestOrigin { ReportEntry, Graph, Other };

// Values of the entry window's controls as they stood when the run started. Engines read these
// copies, never the window.
struct EntryControls
{
    RequestOrigin origin = RequestOrigin::Other;
    bool ChkCal = false;      // "Calendar &Periods"
    bool ChkExtended = false; // "E&xtended Report"
    bool ChkMult = false;     // "M&ulti-Year Report"
    bool ChkTrune = false;    // rolling period average
    bool ChkTax = false;      // after-tax columns
    bool ChkDisp = false;     // "&Incl. Dispersion Calc" (never ticked by the window)
    bool ChkInvest = false;   // hidden, never ticked
    bool ChkCurrCnv = false;  // hidden, never ticked
    bool ChkCents = false;    // "&Include Cents"
    QString CboCurr;          // hidden, always empty
    // Selected " DAZ Annualization" button: 0 "&No Periods", 1 "Periods &>= 1 Year", 2 "&All
    // Periods", -1 none (every period annualized).
    int OptAnn = 0;
    bool OptSummary = true;
    bool OptMonthly = false;
    bool OptQuarterly = false;
    bool OptYearly = false;
    bool Opt80 = true;
    std::array<QString, 2> CboDt; // texts of the Beginning and Ending Date lists
    QString CboSinceDt;
    QString TxtBegDte;
    QString TxtEndDte;
    bool ChkAmt = false;
    QString TxtAmt;
    int OptMemo = 0; // selected memo option, -1 none
    int PfListSelCount = 0;
    double GaugeMax = 100; // maximum of the entry window's progress bar
};
extern EntryControls EntryCtl;

// Selection.
extern std::vector<QString> SelPfIDs; // IDs at 1..NumSelPf; element 0 is the composite marker slot
extern int NumSelPf;
extern QString SelPfKey; // "AllPF" when every listed portfolio is selected, else the first ID
extern QString CurPf;
extern QString CurGrpID;

// Dates (day numbers). The report entry window's run sets them, and the graphs of the windows it
// opens; the export of portfolio records shows no dates and checks the pair the last request
// left.
extern int RptBegDte;
extern int RptEndDte;
extern std::array<std::array<int, 2>, 9> ExtCols; // extended report column flags and period starts
extern int LastBegDte;
extern int LastEndDte;

// Return options.
extern QString RptDetail; // "S" Summary, "D" Detail
extern bool TaxOpt;
extern bool FeeOpt;
extern QString CmpLinked; // always "N"
extern bool CompFlg;
extern bool CumBeg;
extern bool CumEnd;
extern int PerFreq;           // 0 single period, 1 monthly, 2 quarterly, 3 yearly
extern QString PerName;       // "", "Monthly", "Quarterly", "Yearly"
extern QString PerLtr;        // "S", "M", "Q", "Y"
extern QString DazMethod;     // "I"
extern QString DazMethodName; // "Internal"
extern int AnnOpt;
extern bool CmpAggregate;
extern QString CompWgt; // "G"
extern bool CompOnly;
extern bool NoDispersion;
extern int NumIdx; // benchmark indexes of the request; 0 when there are none

// Listings and export.
extern QString CurTranType;
extern QString TypeFilter;

// Output.
extern QString PrintOpt;  // "Y" printed, "N" displayed
extern QString ToPrinter; // "Y" to the printer
extern QString ToFile;    // "Y" printing to a file
extern QString RptFile;   // the report file or the print file
extern bool AskRptSetup;
extern bool RptPgBreak;
extern int RptWinCount;  // number of the latest report window
extern int RptWinOpen;   // raised by the entry window for every displayed run
extern int RptWinLoaded; // report windows that loaded and are not closed yet

// Set by the entry window's own events before a run.
extern int RptWidth;     // 80 or 132
extern QString CmpdFreq; // "Annual" or "Daily"
extern double CmpdDays;  // 365.25 or 1
extern int RollMonths;
extern bool RollAvg;
extern bool RollGrf;

// Run state.
extern bool FirstPage;
extern bool RptResizeOK;
extern bool NoData;
extern bool ChartSlotReq;
extern bool ChartAvail;

// Chart slots of the entry window: up to five composite reports keep their chart values.
extern std::array<bool, 6> ChartSlotUsed;
extern int ChartSlot;
// ChartVals[slot][row][0..2] and ChartLbls[slot][row]; sized by sizeChartSlots.
extern std::vector<std::vector<std::array<double, 3>>> ChartVals;
extern std::vector<std::vector<QString>> ChartLbls;
// Sizes the chart arrays for a list of `listRows` portfolios and frees every slot.
void sizeChartSlots(int listRows);

// Back to the start-up values (for tests), with the request options that live in common/state.h
// (ExportFmt, InclCents).
void resetRequestState();
