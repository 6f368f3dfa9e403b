// Request state of the report entry window.
#include "entry/state.h"

// Holds the report entry window's request as globals, with two functions that set them in bulk.
// resetRequestState gives every variable here its starting value, and sizeChartSlots then gives
// the chart arrays their size. The initial values below are not the full defaults: texts such as
// RptDetail and CmpdFreq stay empty until the reset runs, then become "S" and "Annual".
EntryControls EntryCtl;

std::vector<QString> SelPfIDs;
int NumSelPf = 0;
QString SelPfKey;
QString CurPf;
QString CurGrpID;

int RptBegDte = 0;
int RptEndDte = 0;
std::array<std::array<int, 2>, 9> ExtCols{};
int LastBegDte = 0;
int LastEndDte = 0;

QString RptDetail;
bool TaxOpt = false;
bool FeeOpt = false;
QString CmpLinked;
bool CompFlg = false;
bool CumBeg = false;
bool CumEnd = false;
int PerFreq = 0;
QString PerName;
QString PerLtr;
QString DazMethod;
QString DazMethodName;
int AnnOpt = 0;
bool CmpAggregate = true;
QString CompWgt;
bool CompOnly = false;
bool NoDispersion = true;
int NumIdx = 0;

QString CurTranType;
QString ExportFmt;
QString TypeFilter;

QString PrintOpt;
QString ToPrinter;
QString ToFile;
QString RptFile;
bool AskRptSetup = false;
bool RptPgBreak = false;
int RptWinCount = 0;
int RptWinOpen = 0;
int RptWinLoaded = 0;

int RptWidth = 80;
QString CmpdFreq;
double CmpdDays = 365.25;
int RollMonths = 0;
bool RollAvg = false;
bool RollGrf = false;
bool InclCents = false;

bool FirstPage = true;
bool RptResizeOK = true;
bool NoData = true;
bool ChartSlotReq = true;
bool ChartAvail = false;

std::array<bool, 6> ChartSlotUsed{};
int ChartSlot = 1;
std::vector<std::vector<std::array<double, 3>>> ChartVals;
std::vector<std::vector<QString>> ChartLbls;

// Drops whatever the chart arrays held. For 10 rows each of the 6 slots gets 12 triples of zeros
// and 11 empty labels. listRows must not be negative, as it is made unsigned before the addition.
// The two counts of 6 go with the size of ChartSlotUsed.
void sizeChartSlots(int listRows)
{
    ChartSlotUsed.fill(false);
    ChartSlot = 1;
    ChartVals.assign(6, std::vector<std::array<double, 3>>(std::size_t(listRows) + 2, {0, 0, 0}));
    ChartLbls.assign(6, std::vector<QString>(std::size_t(listRows) + 1));
}

// A variable added above needs a line here too, or its value outlives the reset. The chart arrays
// are left empty, so sizeChartSlots must run again before a slot is indexed.
void resetRequestState()
{
    EntryCtl = EntryControls();
    // One empty entry, not an empty list: index 0 exists although NumSelPf is 0.
    SelPfIDs.assign(1, QString());
    NumSelPf = 0;
    SelPfKey.clear();
    CurPf.clear();
    CurGrpID.clear();
    RptBegDte = RptEndDte = 0;
    ExtCols = {};
    LastBegDte = LastEndDte = 0;
    RptDetail = QStringLiteral("S");
    TaxOpt = FeeOpt = false;
    CmpLinked = QStringLiteral("N");
    CompFlg = CumBeg = CumEnd = false;
    PerFreq = 0;
    PerName.clear();
    PerLtr = QStringLiteral("S");
    DazMethod = QStringLiteral("I");
    DazMethodName = QStringLiteral("Internal");
    AnnOpt = 0;
    CmpAggregate = true;
    CompWgt = QStringLiteral("G");
    CompOnly = false;
    NoDispersion = true;
    NumIdx = 0;
    CurTranType.clear();
    ExportFmt = QStringLiteral("N");
    TypeFilter.clear();
    PrintOpt = QStringLiteral("N");
    ToPrinter = QStringLiteral("N");
    ToFile = QStringLiteral("N");
    RptFile.clear();
    AskRptSetup = false;
    RptPgBreak = false;
    RptWinCount = RptWinOpen = RptWinLoaded = 0;
    RptWidth = 80;
    CmpdFreq = QStringLiteral("Annual");
    CmpdDays = 365.25;
    RollMonths = 0;
    RollAvg = RollGrf = InclCents = false;
    FirstPage = RptResizeOK = NoData = ChartSlotReq = true;
    ChartAvail = false;
    ChartSlotUsed.fill(false);
    ChartSlot = 1;
    ChartVals.clear();
    ChartLbls.clear();
}
