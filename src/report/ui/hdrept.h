// The report window HdRept: one finished text report in a grid, its heading block fixed on top,
// with its screen-font list, keys and closing. Each displayed run opens its own window.
#pragma once

#include "db/dbidentity.h"
#include "platform/ui/grid.h"
#include "reports/rptgraphdata.h"
#include "reports/rptgrid.h"
#include "reports/rptmarks.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QMouseEvent;
class QPushButton;
class QToolButton;

// The grid draws the lines from the report's rows (the window is its cell source): a long report
// costs no item per line. A cell gets an item only when it needs one of its own (a mark's colours).
class HdRept : public QWidget, private GridCellSource
{
    Q_OBJECT
public:
    // Opens the window of the run that has just written the report file RptFile, as the entry
    // window's Report button does after a displayed run (it has raised RptWinCount and RptWinOpen
    // before the run): a new window handed the entry window, loaded and shown. callerHelpId is the
    // entry window's current help id. Null when the window closed itself during its load.
    static HdRept *openAfterRun(QWidget *callerForm, int callerHelpId);

    explicit HdRept(QWidget *parent = nullptr);
    // The report's rows and the grid's cells go back to the system once they are freed.
    ~HdRept() override;

    // The print button's picture (the pie chart window's print button shows it too).
    static QPixmap printerPicture();

    // Keeps the window that asked for the report (the entry window).
    void PassForm(QWidget *fm) { m_callerForm = fm; }
    // Copies the request, reads the report file and lays the window out. False when the window
    // found the run cancelled and closes itself.
    bool load(int callerHelpId);

    // The screen-font list: FontChk offers one family when installed, FontList builds the list and
    // chooses the grid's font, FontNum selects the entry of the grid's font.
    void FontChk(const QString &fontNm);
    void FontList();
    void FontNum();

    // Prints the report or saves it as a ".rpt" file: Report Setup, the print set-up, the output.
    void cmdPrint_Click();

    // Graph selection and requests: a click on a block marks or unmarks it; the Graph buttons hand
    // a Total Return graph of the marked blocks over; the chart image opens the pie chart.
    void GrfRowToggle();
    void CmdGraph_Click();
    void CmdGraphAnn_Click();
    void cmdChart_Click();
    // The IDs read from the marks at the last request.
    const std::vector<QString> &GrfPfIDs() const { return m_grfPfIDs; }
    const RptMarks::Rows &marks() const { return m_marks; }
    const RptGraphData::Composite &compositeData() const { return m_cmp; }
    bool CmpGrfDone() const { return m_cmpGrfDone; }
    bool WinHaveData() const { return m_haveData; }

    // The database the report was made from. Its printing, graphs and chart read that database
    // or show its figures: with another database open (or none) they say so and do nothing.
    const DbIdentity &db() const { return m_db; }
    const RptGrid::RequestCopy &request() const { return m_req; }
    const RptGrid::Report &report() const { return m_report; }
    int helpId() const { return m_helpId; }
    int textCol() const;
    // The grid draws rule characters as hyphens in the current font.
    bool ruleLess() const { return m_ruleLess; }

    Grid *Grid1 = nullptr;
    QToolButton *cmdPrint = nullptr;
    QToolButton *cmdChart = nullptr;
    QPushButton *CmdGraph = nullptr;
    QPushButton *CmdGraphAnn = nullptr;
    QGroupBox *FrmFont = nullptr;
    QComboBox *CboFont = nullptr;
    QPushButton *CmdExit = nullptr;
    QLabel *IconRpt = nullptr;
    QLabel *LblW = nullptr;
    QLabel *LblRpt = nullptr;
    QLabel *LblCht = nullptr;
    QLabel *LblSize = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString cellText(int row, int col) const override;
    int cellColor(int row, int col) const override;
    // The report row the grid's row `row` shows; null beyond the report.
    const RptGrid::Row *reportRow(int row) const;
    void loadRptGrid();
    void PrtGrid();
    void applyGridFont(const QString &family);
    void fontClick(int index);
    void resizeHandling();
    void resizeSteps();
    void FitGridWidth(bool refit);
    void fitRowHeights();
    void keepLineInside();
    void placeButtons();
    bool handleKey(QKeyEvent *key);
    // True when the report's database is the open one; otherwise the warning, and false.
    bool ownDbOpen(const QString &doing) const;
    void closing();
    void setupGraphButtons();
    void gridMousePress(QMouseEvent *press);
    void paintMarks();
    bool readMarks();

    int leftTw() const;
    int topTw() const;
    void moveTw(int left, int top);
    void setWidthTw(int twips);

    QPointer<QWidget> m_callerForm;
    DbIdentity m_db;
    RptGrid::RequestCopy m_req;
    RptGrid::Report m_report;
    // The characters the font is fitted to: the report's width, or its longest line where an
    // amount too large for its column made a line longer (VNCOM::putCell).
    int m_fitWidth = 80;
    int m_helpId = 0;
    bool m_ruleLess = false;
    bool m_loading = false;
    bool m_closedDuringLoad = false;
    bool m_closed = false;
    int m_resizeDepth = 0;
    int m_lastWidth = 0;
    bool m_widthChanged = false;
    QDateTime m_lastTime;

    RptMarks::Rows m_marks;
    bool m_rightBtnDown = false;
    bool m_mouseInHdg = false;
    std::vector<QString> m_grfPfIDs;
    RptGraphData::Composite m_cmp;
    bool m_cmpGrfDone = false;
    bool m_annGrf = false;
    // The report's own series (professional edition): handed over as they are.
    bool m_haveData = false;
    GrfDateRows m_retDts;
    GrfTaxPctRows m_retPcts;
    std::vector<int> m_idxDts;
    GrfPctRows m_idxPcts;
    int m_perFreq = 0;
    QString m_cmpLinked;
};
