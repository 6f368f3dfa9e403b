// The graph window Graph: one balance/deposit/withdrawal, total-return or rolling-return graph,
// scaled, laid out and drawn by hand on its picture surfaces on every build (each resize).
#pragma once

#include "app/modes.h"
#include "db/dbidentity.h"
#include "graph/axes.h"
#include "graphdata/handover.h"
#include "platform/currency.h"

#include <QPalette>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>
#include <array>
#include <map>
#include <optional>
#include <vector>

class GraphPicture;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;
class QMouseEvent;
class QPainter;
class QPrinter;

// The window that opened the last balance/deposit/withdrawal graph; it gets the focus back when
// the last graph closes.
extern QPointer<QWidget> GrfOpener;

class Graph : public QWidget
{
    Q_OBJECT
public:
    // A graph of the kind its opener names: Mode::GrfPf (the B/D/W selection), Mode::GraphRet,
    // Mode::GraphRollRet (the report entry) or Mode::DAZ (the rate-of-return report window).
    explicit Graph(const FuncModeValue &kind, QWidget *parent = nullptr);
    ~Graph() override;

    // The hand-over operations: copies into the window's request, nothing computed.
    GraphRequest &request() { return m_req; }
    const GraphRequest &request() const { return m_req; }
    // LblT(4) and LblT(6) of the openers: the asset index and the largest deposit/withdrawal.
    void setAssetIndex(int index) { m_assetIdx = index; }
    void setMaxDWText(const QString &text) { m_maxDWText = text; }
    // The opener's current help id, taken as the window's own by a return graph at load.
    void setOpenerHelpId(int id) { m_openerHelpId = id; }

    // The load step: kind, captions, tooltips, options and the cascade placement. Runs once;
    // openers call it after the hand-over (showing the window runs it when they did not).
    void Form_Load();
    // The build (what a resize runs): data, scale, layout, drawing.
    void build();

    // What the window holds (for its openers and tests).
    QString kind() const { return m_kind; }
    int helpId() const { return m_helpId; }
    bool built() const { return m_built; }
    bool logScale() const { return m_log; }
    const GraphAxes::ValueScale &valueScale() const { return m_scale; }
    Currency hiVal() const { return m_hi; }
    Currency loVal() const { return m_lo; }
    int begDay() const { return m_beg; }
    int endDay() const { return m_end; }
    QColor gridColor() const { return m_gridColor; }
    QString builtDbPath() const { return m_builtDb.path(); }
    // How many times this window computed its return series (a resize keeps them).
    int seriesRuns() const { return m_seriesRuns; }
    // The help topic name of a help id ("" for an id not in the table).
    static QString helpTopic(int id);

    // Controls, named as the design names them.
    GraphPicture *Picture1 = nullptr;
    GraphPicture *PicPct = nullptr;
    GraphPicture *PicYr = nullptr;
    GraphPicture *PicMo = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QPushButton *CmdMkrDte = nullptr;
    QPushButton *CmdExit = nullptr;
    QToolButton *cmdPrint = nullptr;
    QToolButton *cmdZoom = nullptr;
    QFrame *Shape1 = nullptr;
    std::array<QLabel *, 2> LblT{}; // end and start date of the range shown
    std::array<QLabel *, 7> LblBal{};
    std::array<QLabel *, 6> LblDW{};
    std::array<QLabel *, 6> LblPct{};
    std::array<QLabel *, 10> LblPf{};
    std::array<QLabel *, 10> LblAct{};
    std::array<QLabel *, 10> LblInd{};
    QFrame *FrmIRR = nullptr;
    std::array<QLabel *, 2> LblIRR{};
    QLabel *LblNonAnl = nullptr;
    QLabel *LblAnl = nullptr;
    QFrame *frmLegend = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *LblDep = nullptr;
    QLabel *LblSlash = nullptr;
    QLabel *LblW = nullptr;
    QLabel *LblF = nullptr;
    QLabel *LblTx = nullptr;
    QLabel *LblDt = nullptr;
    QLabel *LblPrcY = nullptr;
    QLabel *LblInvY = nullptr;
    QLabel *LblEq = nullptr;
    QLabel *LblDWY = nullptr;
    QLabel *TxtCaption = nullptr;

    // The zoom: the range of a right-button drag (days from the start) snapped and shown; the
    // unzoom goes back one range. Both false when nothing changed.
    bool zoomTo(double pressX, double releaseX);
    bool unzoom();
    // The snapped start (begEnd 0) or end of a zoom range on the window's snap list.
    int GetDt(int begEnd, int day) const;
    std::vector<int> snapList() const;
    // The window's caption with its range replaced by the range shown.
    QString GetCaption() const;
    // The message of a zoom whose dates snapped to the range shown (lo..hi: the drag's dates).
    QString sameRangeMessage(int lo, int hi) const;
    // The read-out's value text for value v (press or move, the scale's magnitude).
    static QString readoutText(double v, double top, double bottom, bool press, bool log);
    // A value of the balance graph's axes as the read-out shows it: in the axes' own units,
    // cents on a scale whose labels show cents, else whole units.
    QString amountReadout(double v) const;
    // Prints the graph (print dialog) or saves it ("Print to file").
    void printGraph();
    // Prints the graph drawn for paper on one page of `printer`, fitted to its printable area;
    // `prepared`: the window is already drawn for paper. False when the printer failed.
    bool printTo(QPrinter &printer, bool prepared = false);
    // The window drawn for paper (light colours on white, no controls) into a painter, fitted to
    // `area`; false when nothing could be drawn.
    bool renderPaper(QPainter &painter, const QRectF &area);
    QImage paperImage();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The drawing of the graph itself (balance/deposit/withdrawal lines and bars, return lines
    // and legends) and of the pinned marker dates.
    void DrawBDW();
    void GraphRetDraw();
    void DrawMkrDates();
    // The read-out under the mouse and the zoom drag on Picture1.
    bool plotMouse(QMouseEvent *e);
    void readout(double x, double y, Qt::MouseButtons buttons, bool press);
    void hideReadout();
    // Lays the window out for paper. `screenColors`: the plot keeps the colours the screen shows
    // (a saved picture); else it is drawn in the light scheme on white (the printer).
    void PrepPrint(bool screenColors = false);
    void placePaperCaption();
    void EndPrint();
    // The marker: moved by the scroll bar, pinned by its button or Enter on the scroll bar.
    void markerMoved(int v);
    void pinMarker();
    // The two brightest series colours darker, for text on the window's light background.
    static QColor mapBrightColor(const QColor &c);

public:
    // The dates pinned in this window, in the order pinned.
    const std::vector<int> &pinnedDates() const { return m_pins; }

private:
    struct BdwRow
    {
        int date = 0;
        QChar type;
        CurrencySum assets;
        CurrencySum taxes;
    };

    struct BdwReadKey
    {
        DbIdentity db;
        quint64 changes = 0;
        QString id;
        int beg = 0;
        int end = 0;
        bool tax = false;
        bool fee = false;
        bool operator==(const BdwReadKey &) const = default;
    };

    // What a return graph's series depend on besides the hand-over: the records (file, writes)
    // and the range computed.
    struct SeriesKey
    {
        DbIdentity db;
        quint64 changes = 0;
        int beg = 0;
        int end = 0;
        bool operator==(const SeriesKey &) const = default;
    };

    // A return series as the picture draws it: its points in the picture's units (the start at
    // 0 first for a line) and the value of its last point.
    struct Trace
    {
        QPolygonF points;
        double end = 0;
        bool endNoReturn = false; // the report has no return at the end ("N/A")
        bool drawn = false;
    };
    // What the points of the series depend on: the series computed, the range and the scale.
    struct TraceKey
    {
        int seriesRuns = 0;
        int beg = 0;
        int end = 0;
        qint64 lo = 0;
        bool log = false;
        bool rolling = false;
        bool operator==(const TraceKey &) const = default;
    };

    void createControls();
    double GetBalTop(double amt) const;
    // The value axis's height, top minus bottom, however far it passes the range of amounts.
    double valueSpan() const;
    double rowValue(const BdwRow &r) const;
    int firstBalance() const;
    void endLabels(double balance, double total);
    void DrawBalLine();
    void CumGrfRte();
    void DrawDWBarsVn();
    void DrawBar(double mid, int date, CurrencySum net, CurrencySum fee, CurrencySum tax);
    double markerHeight() const;
    double pinRowHeight() const;
    void cascade(QWidget *active);
    // Drawn as return lines (total return, rolling, a report's graph), else as a balance graph.
    bool returnKind() const;
    bool bdwRoad();
    bool returnRoad();
    void tail();
    // False when the graph's database is not the open one (after the warning).
    bool databaseMatches();
    // The database the graph's figures come from: that of the last completed build, else the
    // one open when the window loaded.
    const DbIdentity &ownDb() const { return m_built ? m_builtDb : m_loadDb; }
    // A portfolio's name and account for its legend row: looked up while the graph's own
    // database is open, else as the last lookup found them; nothing for a portfolio not found.
    struct LegendName
    {
        QString name;
        QString account;
    };
    std::optional<LegendName> legendName(const QString &entry);
    bool readBdw();
    void applyScale(const GraphAxes::ValueScale &s);
    bool scaleRange(Currency hi, Currency lo);
    bool scaleRange(std::pair<Currency, Currency> hiLo);
    // A rolling graph's scale made to hold the circles drawn around its highest and lowest
    // points (hi, lo), not only their centres; whether the scale changed.
    bool holdCircles(Currency hi, Currency lo);
    // The share of the plot's height that a line of its text takes, with a pixel to spare.
    double textLine() const;
    void setValLabels();
    void setDWLabels();
    void scalePictures();
    void DrawGrid();
    void SetupMoYr(double ordD);
    // Prints a date strip's labels drawn from mid - lead, whole and apart.
    void printStripLabels(GraphPicture *strip, const std::vector<GraphAxes::DateLabel> &labels,
                          double lead, const QColor &color);
    void setColors();
    void SetPctAxis();
    void LayoutHeight();
    void layoutWidths(bool bdw);
    // The IRR box as wide as its captions and figures need, never narrower than its design.
    void fitIrrBox();
    void LayoutBdw();
    void SetMoYr();
    void placeReadout();
    void keepReadoutOffLegend(double pointerX, double pointerY);
    void placeButtons();
    void closing();
    int legendRows() const;
    int span() const { return m_end - m_beg; }
    double yOfPct(double v) const;

    // Window geometry in twips (outer size).
    int winWidth() const;
    int winHeight() const;
    void setWinWidth(int twips);
    void setWinHeight(int twips);
    bool maximized() const;

    GraphRequest m_req;
    QString m_kind;
    bool m_loaded = false;
    bool m_rolling = false;
    bool m_log = false;
    bool m_built = false;              // a build has completed
    std::optional<SeriesKey> m_series; // the key of the series the request holds
    int m_seriesRuns = 0;
    std::vector<Trace> m_traces; // by series, as GraphRetDraw last drew them
    std::optional<TraceKey> m_traceKey;
    bool m_zoomPending = false;
    bool m_closed = false;
    int m_helpId = 0;
    int m_openerHelpId = 0;
    int m_assetIdx = -1;
    QString m_maxDWText = QStringLiteral("0");
    DbIdentity m_loadDb;  // the database open when the window loaded
    DbIdentity m_builtDb; // the database of the last completed build
    std::map<QString, std::optional<LegendName>> m_legendNames; // by the entry handed over
    double m_cmpdDays = 365.25;
    int m_rollMonths = 0;
    bool m_vsTime = true;
    int m_buildDepth = 0;
    bool m_warned = false;

    // What the last build read and scaled.
    int m_beg = 0;
    int m_end = 0;
    Currency m_hi;
    Currency m_lo;
    Currency m_maxDW;
    Currency m_rawHi; // the range read, before the scale rounds it
    Currency m_rawLo;
    GraphAxes::ValueScale m_scale;
    std::vector<BdwRow> m_bdwRows;
    std::optional<BdwReadKey> m_lastRead;
    QString m_irrTot;
    QString m_irrAnn;
    QColor m_gridColor;
    std::vector<int> m_pins;
    bool m_nameRead = false;
    double m_endBalance = 0; // the balance line's last value, for its end label
    QString m_pfName;
    QString m_pfAccount;
    double m_dwMidVal = 0;
    // The read-out and the zoom drag.
    double m_dragX = 0;
    int m_dragBeg = 0;
    bool m_rightPressed = false; // a right press on the plot awaits its release
    bool m_paperPlot = false;    // printing: the plot white and in the light scheme
    struct Kept
    {
        QSize size;
        bool zoomShown = false;
        bool markerShown = false;
        bool maximized = false;
        QPalette palette;
        QColor stripBack;
        QColor pctBack;
    } m_kept;
};
