// What a report window shows of a finished report, worked out without widgets: the rows read from
// the report file with their block keys and colours, the portfolios the report lists, the screen
// fonts it may offer, its caption, help topics and the shared window counters.
#pragma once

#include "report/output.h"
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

namespace RptGrid {

// The request values the rows depend on, copied from the shared state when the window loads.
struct LoadInput
{
    QString path;
    int rptWidth = 80;
    int hdgLines = 0;
    QString ruleLine;
    QString funcMode;
    QString rptDetail;
    int numSelPf = 0;
    bool rollAvg = false;
    bool compFlg = false;
    bool noCmpResult = false;
    bool chkExtended = false;
    bool compOnly = false;
    // The regional two-digit-year date format of the report's date cells ("MM/dd/yy").
    QString dateFmtYY;
};

struct Row
{
    QString text; // the line as read
    QString key;  // block key: a portfolio ID, "cmp", or empty
    RptColor color = 0xff000000;
};

struct Report
{
    std::vector<Row> rows;
    int fixedRows = 0;      // the heading block, kept on top while the body scrolls
    bool keyColumn = false; // rate-of-return reports: a hidden key column before the text
    // The IDs the report lists, in report order, at 1..rptPfCnt (0 unused).
    std::vector<QString> rptPfIDs;
    int rptPfCnt = 0;
    bool readOk = false; // the report file could be read
};

// What a report window keeps of the request that produced its report: the shared values change
// with every later run while the window stays open.
struct RequestCopy
{
    int rptWidth = 80;
    int hdgLines = 0;
    QString ruleLine;
    QString funcMode;
    QString rptDetail;
    QString rptHdg;
    // The entry window's Multi-Year, Extended and Rolling Period Average choices.
    bool chkMult = false;
    bool chkExtended = false;
    bool chkTrune = false;

    bool winTaxOpt = false;
    bool winFeeOpt = false;
    bool winNewFee = false;
    std::vector<QString> winPfIDs;
    int winBegDte = 0;
    int winEndDte = 0;
    QString winDazMethod;
    QString winCompWgt;
    std::vector<int> winBegBalDte;
    std::vector<int> winEndBalDte;
    bool winCompFlg = false;
    bool winIndxInv = false;
    bool winCompOnly = false;
    std::vector<QString> winGoodPfIDs;

    // The chart slot the run filled (-1: none) and the window's own copy of its entries.
    int chartSlot = -1;
    std::vector<std::array<double, 3>> chartVals;
    std::vector<QString> chartLbls;
};

// Copies the shared request values, then marks element 0 of SelPfIDs "cmp" or "nocmp" for the
// next run (the copy keeps the old element).
RequestCopy copyRequest();
// Takes the run's chart slot when the report may offer a pie chart: the slot's entries are copied
// and ChartSlot moves on to the next free slot.
void takeChartSlot(RequestCopy &copy);
// The load input of a window's report file.
LoadInput loadInput(const RequestCopy &copy, const QString &path);

// Reads the report file into rows: the heading block, then one row per body line with its block
// key and colour; then the composite block's keys.
Report loadReport(const LoadInput &in);

// Whether a text of up to 8 characters reads as a date: numbers with date separators or blanks
// (day, month and year in any usual order) or a day or year with an English month name.
bool readsAsDate(const QString &text);
// Whether 8 characters are two digits, separator, two digits, separator, two digits.
bool matchesDateCell(QStringView head8, QChar separator);
// Marks the composite block at the end of the report with "cmp", from the last row up.
void compositePass(Report &report, const QString &ruleLine, QChar separator);

// The screen fonts a report of this width may offer, in the order offered.
QStringList fontCandidates(int rptWidth);
// Fonts that show the report's rule character as a hyphen.
bool isRuleLessFont(const QString &family);
// The text drawn for a row: in a rule-less font every rule character shows as "-".
QString shownText(const QString &text, bool ruleLess);

// The caption of report window number `winCount`.
QString caption(const QString &rptHdg, int winCount);
// The help topic of a report window's help id; empty for ids without one.
QString helpTopic(int helpId);

// The shared counters and chart slot a report window gives back when it closes.
struct CloseInput
{
    int lblRpt = 0;     // the window's report number
    int chartSlot = -1; // the window's chart slot; -1 when it holds none
    bool closedDuringLoad = false;
    bool dazRequest = false; // the latest request was a rate-of-return report
};
// Applies the closing of one report window to RptWinOpen, RptWinCount, RptWinLoaded, ChartSlot
// and ChartSlotUsed; true when it was the last report window (the counters were reset).
bool closeWindow(const CloseInput &in);

} // namespace RptGrid
