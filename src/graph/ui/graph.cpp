// The graph window: load, cascade, build (data, scale, layout, grid, axes), closing and keys.
#include "graph/ui/graph.h"

#include "app/state.h"
#include "common/assetsum.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "db/module1.h"
#include "db/state.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "graph/ui/graphpicture.h"
#include "graphdata/bdw.h"
#include "graphdata/gather.h"
#include "graphdata/readout.h"
#include "graphdata/state.h"
#include "platform/busy.h"
#include "platform/eventguard.h"
#include "platform/heap.h"
#include "platform/messages.h"
#include "platform/ui/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

// Runs one graph window, which shows either a portfolio's balance with its deposits and
// withdrawals or the returns of several series. Form_Load() takes over the options once; after
// that, show and resize events call build(), which goes through bdwRoad() or returnRoad() and ends
// in tail(). Both roads fetch data, scale the value axis, lay out the controls, set the picture
// scales and then draw, because the layout needs the label widths and the drawing needs the final
// sizes. Records and computed series are kept under keys, so a plain resize only lays out and
// draws. Much of the input and many results pass through globals, which are copied into members
// early.
QPointer<QWidget> GrfOpener;

namespace {

// The outer size in twips, with borders and caption included. The constructor takes those off
// again because QWidget::resize() sets the client area only.
constexpr int DesignWidth = 9720;
constexpr int DesignHeight = 6195;
constexpr unsigned WindowBack = 0xE0E0E0;
constexpr unsigned PanelBack = 0xAAAAAA;

// Red sits in the low byte here: 0x0000FF gives red, while rgb() below reads the same number as
// blue. The colours from Common::SeriesColor() go through this function, the constants of this
// file through rgb().
QColor bgr(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor rgb(unsigned c)
{
    return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

int px(int twips)
{
    return Screen::twipsToPixelsX(twips);
}

int py(int twips)
{
    return Screen::twipsToPixelsY(twips);
}

int tx(int pixels)
{
    return Screen::pixelsToTwipsX(pixels);
}

int ty(int pixels)
{
    return Screen::pixelsToTwipsY(pixels);
}

// QLabel draws its text with the WindowText role. The palette is copied, changed and set back, so
// the label's other colours stay as they were.
void setTextColor(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// A label that sizes itself to its text, as the design's auto-sizing labels do.
void setAutoText(QLabel *l, const QString &text)
{
    l->setText(text);
    l->adjustSize();
}

// The window's help ids and their topics.
struct HelpTopic
{
    int id;
    const char *topic;
};
// Ids are unique here but topics are not: 1110 and 3000 open the same one. helpTopic() searches
// from the top, so a second entry with the same id would not be reached.
constexpr HelpTopic HelpTopics[] = {
    {1110, "Create_a_Rate_of_Return_Report"},
    {1192, "Graphic_-_Portfolios,_Balance/Deposits/Withdrawals"},
    {1194, "Graphic_-_Portfolios,_Total_Return"},
    {1560, "Benchmark_Performance_Graph"},
    {2500, "Create_a_Graph_-_Balance/Deposits/Withdrawals"},
    {2505, "Create_a_Graph_-_Total_Return"},
    {2506, "Create_a_Graph_-_Roll"},
    {2510, "Create_a_Graph_-_Benchmark_Performance"},
    {3000, "Create_a_Rate_of_Return_Report"},
};

const QString BdwTip = QStringLiteral(
    "Slide Scroll Bar to display marker date.  Left-click graph to cause Date, Balance and "
    "Deposit/Withdrawal values of mouse pointer to be displayed. Right-click graph and drag mouse "
    "to zoom date range.");
const QString RetTip = QStringLiteral(
    "Slide Scroll Bar to display marker date.  Left-click graph to cause Date and Total Return "
    "values of mouse pointer to be displayed. Right-click graph and drag mouse to zoom date "
    "range.");
const QString DazTip = QStringLiteral(
    "Slide Scroll Bar to display marker date.  Left-click graph to cause Date and Return values "
    "of mouse pointer to be displayed. Right-click graph and drag mouse to zoom date range.");

} // namespace

// An id that is not in the table gives a null QString.
QString Graph::helpTopic(int id)
{
    for (const HelpTopic &t : HelpTopics)
        if (t.id == id)
            return QString::fromLatin1(t.topic);
    return QString();
}

// Only the controls are made here; options and data wait for Form_Load() and the first build.
// Qt::Window makes this a top-level window even when it has a parent.
Graph::Graph(const FuncModeValue &kind, QWidget *parent)
    : QWidget(parent, Qt::Window), m_kind(kind.text())
{
    // Closing the window deletes the object, so the destructor normally runs after closeEvent().
    // m_closed keeps closing() from counting the window down twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Graph"));
    setWindowTitle(QStringLiteral("Portfolio Performance"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, rgb(WindowBack));
    setPalette(pal);
    setAutoFillBackground(true);
    createControls();
    resize(px(DesignWidth - 2 * BorderW), py(DesignHeight - CaptionH - 2 * BorderW));
}

Graph::~Graph()
{
    // A window can be destroyed without a close event, for instance together with its parent.
    // NumRetGrf must still be counted down then.
    if (!m_closed)
        closing();
    // The series and the picture are freed after this body; their memory then goes back.
    Heap::giveBackLater();
}

// Creates each control once with a starting geometry; the layout methods move and size them in
// each build. Shape1 comes first so that the controls created after it stack above it.
void Graph::createControls()
{
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    QPalette sp = Shape1->palette();
    sp.setColor(QPalette::Window, rgb(PanelBack));
    Shape1->setPalette(sp);

    Picture1 = new GraphPicture(this, true);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Common::setCtlGeometry(Picture1, 1005, 345, 5235, 3345);
    PicPct = new GraphPicture(this);
    PicPct->setObjectName(QStringLiteral("PicPct"));
    PicPct->setBackColor(rgb(PanelBack));
    Common::setCtlGeometry(PicPct, 6660, 1020, 1110, 1815);
    PicPct->hide();
    PicYr = new GraphPicture(this);
    PicYr->setObjectName(QStringLiteral("PicYr"));
    PicMo = new GraphPicture(this);
    PicMo->setObjectName(QStringLiteral("PicMo"));
    // Both strips start in the same place; SetMoYr() puts them one below the other or hides the
    // month strip.
    for (GraphPicture *strip : {PicYr, PicMo}) {
        strip->setBackColor(rgb(WindowBack));
        Common::setCtlGeometry(strip, 900, 4440, 5295, 255);
    }
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    Common::setCtlGeometry(HScroll1, 900, 4170, 5265, 270);
    CmdMkrDte = new QPushButton(this);
    CmdMkrDte->setObjectName(QStringLiteral("CmdMkrDte"));
    Common::setCtlGeometry(CmdMkrDte, 4725, 3825, 1275, 270);
    CmdMkrDte->setToolTip(QStringLiteral("Click to display marker date on graph."));
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->hide();
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(HScroll1, &QScrollBar::valueChanged, this,
            EventGuard::guarded([this](int value) { markerMoved(value); }));
    // A drag can raise both signals for one step. That does no harm because markerMoved() derives
    // its whole state from the value it is given.
    connect(HScroll1, &QScrollBar::sliderMoved, this,
            EventGuard::guarded([this](int value) { markerMoved(value); }));
    connect(CmdMkrDte, &QPushButton::clicked, this, EventGuard::guarded([this] { pinMarker(); }));
    cmdPrint = new QToolButton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdPrint->setToolTip(QStringLiteral("Print to printer or file"));
    cmdZoom = new QToolButton(this);
    cmdZoom->setObjectName(QStringLiteral("cmdZoom"));
    cmdZoom->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    cmdZoom->setToolTip(QStringLiteral("Unzoom to previous range"));
    cmdZoom->hide();
    connect(cmdZoom, &QToolButton::clicked, this, EventGuard::guarded([this] { unzoom(); }));
    connect(cmdPrint, &QToolButton::clicked, this, EventGuard::guarded([this] { printGraph(); }));
    for (QToolButton *b : {cmdPrint, cmdZoom}) {
        b->setAutoRaise(true);
        Common::setCtlGeometry(b, 0, 0, 240, 240);
    }

    // Index 0 is the end date at the right, index 1 the start date at the left; DrawGrid() fills
    // them in that order.
    for (int i = 0; i < 2; ++i) {
        LblT[size_t(i)] = label(this, QStringLiteral("LblT%1").arg(i), QString());
        setTextColor(LblT[size_t(i)], Qt::white);
        Common::setCtlTop(LblT[size_t(i)], 135);
        LblT[size_t(i)]->hide();
    }
    // Indices 0 to 4 are the axis labels from top to bottom. 5 stays hidden, and 6 is the word
    // "Balance" of the legend, moved into frmLegend further down.
    for (int i = 0; i < 7; ++i) {
        LblBal[size_t(i)] = label(this, QStringLiteral("LblBal%1").arg(i),
                                  i < 5 ? QStringLiteral("Bal") : QStringLiteral("Balance"));
        LblBal[size_t(i)]->hide();
    }
    // Only the first label gets a fixed top; LayoutBdw() works out the next four from it, each
    // from the one before.
    Common::setCtlTop(LblBal[0], 360);
    // Indices 0 to 4 are the steps of the deposit and withdrawal axis, and 5 is its heading, which
    // stands higher than the first step. The widths hold until setDWLabels() measures the texts.
    for (int i = 0; i < 6; ++i) {
        LblDW[size_t(i)] = label(this, QStringLiteral("LblDW%1").arg(i),
                                 i < 5 ? QString() : QStringLiteral("D/W"));
        LblDW[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Common::setCtlGeometry(LblDW[size_t(i)], 0, i == 5 ? 135 : 375, i == 0 ? 990 : 825, 195);
        LblDW[size_t(i)]->hide();
    }
    for (int i = 0; i < 6; ++i) {
        // These labels are children of PicPct, so their positions count from its corner and they
        // show and hide with it.
        LblPct[size_t(i)] = label(PicPct, QStringLiteral("LblPct%1").arg(i), QString());
        setTextColor(LblPct[size_t(i)], Qt::white);
        LblPct[size_t(i)]->move(px(30), 0);
    }
    LblPct[5]->hide();
    for (int i = 0; i < 10; ++i) {
        // The "{" marks a label that has no text yet. DrawBDW() writes the portfolio's name only
        // while the mark is there, and GraphRetDraw() puts the mark back before it fills the rows.
        LblPf[size_t(i)] = label(this, QStringLiteral("LblPf%1").arg(i), QStringLiteral("{"));
        LblAct[size_t(i)] = label(this, QStringLiteral("LblAct%1").arg(i), QStringLiteral("{"));
        LblInd[size_t(i)] = label(this, QStringLiteral("LblInd%1").arg(i), QStringLiteral("{"));
        for (QLabel *l : {LblPf[size_t(i)], LblAct[size_t(i)], LblInd[size_t(i)]}) {
            Common::setCtlHeight(l, 195);
            l->hide();
        }
    }

    // The size is the smallest one; fitIrrBox() widens the frame when a figure or caption needs
    // more.
    FrmIRR = new QFrame(this);
    FrmIRR->setObjectName(QStringLiteral("FrmIRR"));
    Common::setCtlGeometry(FrmIRR, 0, 0, 2880, 580);
    LblNonAnl = label(FrmIRR, QStringLiteral("LblNonAnl"), QStringLiteral("Non-Annualized IRR"));
    LblAnl = label(FrmIRR, QStringLiteral("LblAnl"), QStringLiteral("Annualized IRR"));
    LblIRR[0] = label(FrmIRR, QStringLiteral("LblIRR0"), QString());
    LblIRR[1] = label(FrmIRR, QStringLiteral("LblIRR1"), QString());
    Common::setCtlGeometry(LblNonAnl, 120, 60, 1860, 220);
    Common::setCtlGeometry(LblAnl, 120, 320, 1860, 220);
    for (int i = 0; i < 2; ++i) {
        LblIRR[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Common::setCtlGeometry(LblIRR[size_t(i)], 1980, i == 0 ? 60 : 320, 900, 220);
    }
    FrmIRR->hide();

    frmLegend = new QFrame(this);
    frmLegend->setObjectName(QStringLiteral("frmLegend"));
    Common::setCtlGeometry(frmLegend, 0, 0, 2520, 1080);
    // From here on its position counts from the legend frame. Because it was hidden by itself,
    // showing the frame does not show it; DrawGrid() does that by its index.
    LblBal[6]->setParent(frmLegend);
    Label2 = label(frmLegend, QStringLiteral("Label2"), QStringLiteral("Cumulative Investment"));
    LblDep = label(frmLegend, QStringLiteral("LblDep"), QStringLiteral("Deposits"));
    LblSlash = label(frmLegend, QStringLiteral("LblSlash"), QStringLiteral("/"));
    LblW = label(frmLegend, QStringLiteral("LblW"), QStringLiteral("Withdrawals"));
    LblF = label(frmLegend, QStringLiteral("LblF"), QStringLiteral("Fees"));
    LblTx = label(frmLegend, QStringLiteral("LblTx"), QStringLiteral("Taxes"));
    // The legend's rows: the balance, the invested amount, the bars, the fee and tax marks.
    LblBal[6]->move(px(60), py(15));
    Label2->move(px(60), py(240));
    LblDep->move(px(60), py(465));
    LblF->move(px(60), py(690));
    setTextColor(Label2, QColor(0, 192, 0));
    setTextColor(LblDep, QColor(0, 0, 255));
    setTextColor(LblW, QColor(255, 0, 0));
    setTextColor(LblF, QColor(0, 192, 0));
    setTextColor(LblTx, Qt::black);
    // The sizes must be right before the next lines, which place "/" and "Withdrawals" by the
    // width of the label to their left.
    for (QLabel *l : {LblBal[6], Label2, LblDep, LblSlash, LblW, LblF, LblTx})
        l->adjustSize();
    LblSlash->move(LblDep->x() + LblDep->width() + px(30), LblDep->y());
    LblW->move(LblSlash->x() + LblSlash->width() + px(30), LblDep->y());
    // DrawBDW() shows these two when the request asks for fees or taxes.
    LblF->hide();
    LblTx->hide();

    LblDt = label(this, QStringLiteral("LblDt"), QString());
    Common::setCtlWidth(LblDt, 855);
    LblDt->hide();
    LblPrcY = label(this, QStringLiteral("LblPrcY"), QStringLiteral("Balance, "));
    LblInvY = label(this, QStringLiteral("LblInvY"), QStringLiteral("Cum Inv"));
    setTextColor(LblInvY, QColor(0, 192, 0));
    LblEq = label(this, QStringLiteral("LblEq"), QString());
    LblDWY = label(this, QStringLiteral("LblDWY"), QString());
    TxtCaption = label(this, QStringLiteral("TxtCaption"), QString());
    for (QLabel *l : {LblPrcY, LblInvY, LblEq, LblDWY, TxtCaption}) {
        l->adjustSize();
        l->hide();
    }
    // The read-out shows over whatever lies below it (on a small window, the legend rows).
    for (QLabel *l : {LblDt, LblPrcY, LblInvY, LblEq, LblDWY})
        l->setAutoFillBackground(true);
    // The plot takes the focus by click and by Tab, so that its arrow keys reach eventFilter(),
    // which hands the focus to the scroll bar.
    Picture1->setFocusPolicy(Qt::StrongFocus);
}

// ---------------------------------------------------------------------------------------------
// Load

void Graph::Form_Load()
{
    // The load runs once. When InSetup holds it back, m_loaded stays false and the next
    // showEvent() tries again.
    if (m_loaded || InSetup)
        return;
    m_loaded = true;
    Common::StdFormFonts(this);
    m_rolling = m_kind == Mode::GraphRollRet;
    RollGrf = m_rolling;
    m_helpId = 2500;
    m_loadDb = DbIdentity::current();
    // These options are globals that may change while this window is open. The copies belong to
    // this graph, and returnRoad() writes them back before it computes the series again.
    m_cmpdDays = CmpdDays;
    m_rollMonths = RollMonths;
    m_vsTime = EntryCtl.OptSummary;
    LblF->setText(QStringLiteral("Fees ") + CurrSym);
    LblTx->setText(QStringLiteral("Taxes ") + CurrSym);
    LblF->adjustSize();
    LblTx->adjustSize();
    // Must follow the two adjustSize() calls, since the place of "Taxes" depends on how wide
    // "Fees" became with the currency symbol.
    LblTx->move(LblF->x() + LblF->width() + px(120), LblF->y());
    // A balance graph keeps help id 2500; a return graph takes the id its opener gave and gets a
    // title that fits its kind.
    if (m_kind != Mode::GraphRet && m_kind != Mode::DAZ && !m_rolling) {
        Picture1->setToolTip(BdwTip);
    } else {
        m_helpId = m_openerHelpId;
        if (m_kind == Mode::GraphRet)
            setWindowTitle(m_req.GrfAnn
                               ? QStringLiteral("Annualized Portfolio Performance")
                               : QStringLiteral("Total (non-annualized) Portfolio Performance"));
        else if (m_kind == Mode::GraphRollRet)
            setWindowTitle(
                QString::number(m_rollMonths) +
                (m_vsTime ? QStringLiteral("-month Avg Annualized Portfolio Performance Vs Time")
                          : QStringLiteral("-month Avg Annualized Portfolio Performance "
                                           "Vs Weighted Balance")));
        m_assetIdx = -1;
        LblPct[5]->setText(QStringLiteral("Total Return\r\n          %"));
        LblPct[5]->hide();
        Picture1->setToolTip(m_kind == Mode::DAZ ? DazTip : RetTip);
        // The logarithmic option of the report entry window; never for a report's graph.
        m_log = m_kind != Mode::DAZ && EntryCtl.ChkCents;
    }
    cascade(QApplication::activeWindow());
    // The width is that of a sample date plus 180 twips of margin. It counts even while the button
    // is hidden, because layoutWidths() keeps this much free to the right of the picture and
    // PicPct is made just as wide.
    const int w = QFontMetrics(CmdMkrDte->font()).horizontalAdvance(QStringLiteral("12/31/05"));
    Common::setCtlWidth(CmdMkrDte, tx(w) + 180);
    CmdMkrDte->hide();
    // The filter sits on each child so that F1 and Escape work wherever the focus is. A control
    // created after this point would need its own call.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    installEventFilter(this);
}

// Places the window relative to the active one, in steps s of a caption and a border. When another
// graph is active and n is 2 or more, it lands one step right and one down. Beside any other
// window the steps add up: with n = 3 it stands 2s to the right and 3s down.
void Graph::cascade(QWidget *active)
{
    // At least 1, so that the factors n - 1 below do not turn negative.
    const int n = std::max(NumRetGrf, 1);
    const int s = CaptionH + BorderW;
    int l = 0, t = 0;
    if (active && active != this) {
        l = tx(active->frameGeometry().x());
        t = ty(active->frameGeometry().y());
    }
    int newLeft = l + s * (n - 1);
    int newTop = t + BorderW + CaptionH;
    if (active && qobject_cast<Graph *>(active))
        newLeft -= s * (n < 2 ? 0 : n - 2);
    else
        newTop += s * (n - 1);
    // A window that would run past the right edge of the screen is moved left until it ends there.
    if (ScreenW - newLeft < winWidth())
        newLeft = ScreenW - winWidth();
    move(px(newLeft), py(newTop));
}

// ---------------------------------------------------------------------------------------------
// Window geometry in twips

int Graph::winWidth() const
{
    // The outer width, as the layout reckons: the client area plus a border on each side.
    // setWinWidth() takes off the same amount, so the two must change together.
    return tx(QWidget::width()) + 2 * BorderW;
}

int Graph::winHeight() const
{
    return ty(QWidget::height()) + CaptionH + 2 * BorderW;
}

// Does nothing while the window is maximised, so a caller cannot rely on the new width afterwards.
// The client area stays at least one pixel wide.
void Graph::setWinWidth(int twips)
{
    if (!maximized())
        resize(std::max(px(twips - 2 * BorderW), 1), QWidget::height());
}

void Graph::setWinHeight(int twips)
{
    if (!maximized())
        resize(QWidget::width(), std::max(py(twips - CaptionH - 2 * BorderW), 1));
}

bool Graph::maximized() const
{
    return windowState() & Qt::WindowMaximized;
}

// ---------------------------------------------------------------------------------------------
// Build

void Graph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes before the load or while the window is hidden are skipped; showEvent() makes the
    // first build if none has run by then.
    if (m_loaded && isVisible())
        build();
}

void Graph::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        EventGuard::run([this] { Form_Load(); });
    QWidget::showEvent(event);
    // A resize may already have built the window, and a show can also arrive while a build is
    // running; neither case needs another build.
    if (!m_built && m_buildDepth == 0)
        build();
}

void Graph::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

// The one entry to drawing. A road that returns false has stopped early, and then tail() is
// skipped: a first build leaves m_built false, so the next show tries again.
void Graph::build()
{
    if (isMinimized() || m_closed)
        return;
    // A resize that a build causes (the window growing around its picture or legend rows) runs
    // no second build inside it.
    if (m_buildDepth > 0)
        return;
    ++m_buildDepth;
    // Its destructor lowers the counter on each way out of build(), exceptions included. A counter
    // left above zero would block all later builds.
    struct Depth
    {
        int &d;
        ~Depth() { --d; }
    } depth{m_buildDepth};
    // Allows one database warning per build; databaseMatches() sets it once it has warned.
    m_warned = false;
    placeReadout();
    const bool done = returnKind() ? returnRoad() : bdwRoad();
    if (done)
        tail();
}

bool Graph::returnKind() const
{
    return m_kind != Mode::GrfPf && (m_kind == Mode::GraphRet || m_kind == Mode::DAZ || m_rolling);
}

// Tells whether the database this graph belongs to is the one open. If not, it warns, sets
// OpCancelled and leaves the maximised state. The roads then draw what a built window holds and
// hide one that was not built.
bool Graph::databaseMatches()
{
    if (ownDb().isCurrent())
        return true;
    if (!m_warned) {
        m_warned = true;
        ownDb().warnUnlessCurrent(QStringLiteral("re-sizing this graph"),
                                  QStringLiteral("this graph was drawn"));
    }
    // tail() reads this flag and does not mark the window as built. The roads clear it at their
    // start, so it must be set after that.
    OpCancelled = true;
    if (maximized())
        showNormal();
    return false;
}

// Fills the range, the largest bar, the rows and the two IRR texts under one key. Anything else
// that changes these figures has to become part of BdwReadKey, or a rebuild would show the old
// ones.
bool Graph::readBdw()
{
    // The portfolio handed over; a window handed none reads it from its caption.
    CurPfID = paddedPfId(m_req.GrfPfPass.size() > 1 ? m_req.GrfPfPass[1] : windowTitle().left(3));
    // Records unchanged since the last read (same file, no write since, same range and options)
    // give the same figures: a resize does not read them again.
    const BdwReadKey key{ownDb(), TranDb.changeCount(), CurPfID,     m_beg,
                         m_end,   m_req.BdwTax,         m_req.BdwFee};
    if (m_lastRead && *m_lastRead == key)
        return true;
    m_lastRead = key;
    RptBegDte = m_beg;
    RptEndDte = m_end;
    dao::Recordset rs;
    Common::OpenBdwRs(rs);
    Common::BdwGraphRange(rs, m_beg, m_end, m_assetIdx, m_req.BdwFee ? 1 : 0, m_req.BdwTax ? 1 : 0,
                          m_req.BdwTax);
    // BdwGraphRange() leaves its results in globals that other graphs use as well. The copies let
    // a later resize scale this window again without reading.
    m_rawHi = GrfHiVal;
    m_rawLo = GrfLoVal;
    m_maxDW = MaxDW;
    m_bdwRows.clear();
    if (rs.isOpen() && rs.recordCount() > 0) {
        // Rows are kept in the order of the recordset. The bars and the cumulative line add up
        // neighbouring rows of one date, so rows of a date must stand together.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString type = rs.fieldText(PortfField::TranType);
            BdwRow row;
            row.date = rs.fieldDay(PortfField::TranDate);
            // An empty type becomes a blank, which matches none of the types tested later. Upper
            // case lets "d" count as "D".
            row.type = type.isEmpty() ? QChar(u' ') : type.at(0).toUpper();
            row.assets = Common::SumAssetFlds(PortfField::FirstAsset, rs);
            row.taxes = Common::SumAssetFlds(PortfField::FirstTax, rs);
            m_bdwRows.push_back(row);
        }
    }

    // The IRR box: the engine's run over the portfolio alone, a B/D/W run, with the request
    // state it reads set just around it.
    const std::vector<QString> selPfIDs = SelPfIDs;
    // Each global saved here needs its line in the block after the run; one that is changed and
    // not put back would leak into the next report.
    const int numSelPf = NumSelPf;
    const int perFreq = PerFreq;
    const double cmpdDays = CmpdDays;
    const bool taxOpt = TaxOpt, feeOpt = FeeOpt, compFlg = CompFlg;
    const QString detail = RptDetail;
    FuncMode = Mode::GrfPf;
    TaxOpt = m_req.BdwTax;
    FeeOpt = m_req.BdwFee;
    CompFlg = false;
    RptDetail = QStringLiteral("S");
    VNROI::RunDazReport();
    // The run leaves its results in globals, so they are turned into text at once, before another
    // run can replace them.
    m_irrAnn = GraphAxes::irrText(IrrAnn);
    m_irrTot = GraphAxes::irrText(IrrTot);
    SelPfIDs = selPfIDs;
    NumSelPf = numSelPf;
    PerFreq = perFreq;
    CmpdDays = cmpdDays;
    TaxOpt = taxOpt;
    FeeOpt = feeOpt;
    CompFlg = compFlg;
    RptDetail = detail;
    return true;
}

// A double, because the distance between two amounts can be larger than an amount can hold.
double Graph::valueSpan() const
{
    return GraphAxes::spanOf(m_hi, m_lo);
}

bool Graph::scaleRange(std::pair<Currency, Currency> hiLo)
{
    return scaleRange(hiLo.first, hiLo.second);
}

// Scales hi..lo and stores the result. When the logarithmic scale is refused it returns false and
// the scale in use stays untouched.
bool Graph::scaleRange(Currency hi, Currency lo)
{
    // Half the balance graph's axis holds its largest stack of bars each way.
    const bool bdw = m_kind == Mode::GrfPf;
    // With a largest bar of 500 the axis spans at least 1,000, so a bar fits above or below the
    // middle. The doubling is done in the wider sum type, and a result beyond the range of amounts
    // becomes the largest amount. Return graphs set no minimum.
    const Currency minSpan =
        bdw ? (CurrencySum(m_maxDW) + m_maxDW).value().value_or(Currency::max()) : Currency();
    const GraphAxes::ValueScale s = GraphAxes::SetValScale(hi, lo, m_log, bdw, minSpan);
    if (s.refused)
        return false;
    applyScale(s);
    return true;
}

void Graph::applyScale(const GraphAxes::ValueScale &s)
{
    m_scale = s;
    // On the logarithmic scale these two are logarithms, while balValue still holds percentages.
    // Heights worked out from balValue must therefore go through the logarithm, as yOfPct() does.
    m_hi = s.hi;
    m_lo = s.lo;
    for (int i = 0; i < 5; ++i) {
        setAutoText(LblBal[size_t(i)], s.bal[size_t(i)]);
        LblDW[size_t(i)]->setText(s.dw[size_t(i)]);
    }
}

// The road of the balance graph. With another database open, a built window goes on with the
// figures it holds, and one that was not built is hidden.
bool Graph::bdwRoad()
{
    OpCancelled = false;
    // Both are zero only before the first range is set. Later builds keep the range as it stands
    // instead of going back to the request's.
    if (m_beg == 0 && m_end == 0) {
        m_beg = m_req.CurLoDt;
        m_end = m_req.CurHiDt;
    }
    if (databaseMatches()) {
        readBdw();
    } else if (!m_built) {
        hide();
        return false;
    }
    // Index 1 is the annualised row and index 0 the non-annualised one, which stands above it. The
    // texts must be set before fitIrrBox() measures them.
    LblIRR[1]->setText(m_irrAnn);
    LblIRR[0]->setText(m_irrTot);
    fitIrrBox();
    m_maxDWText = m_maxDW.toDecimalString();
    if (!scaleRange(m_rawHi, m_rawLo))
        return false;
    setValLabels();
    // A top of zero is raised to one unit: a range of -50 to 0 is scaled again as -50 to 1.
    if (m_hi.isZero())
        scaleRange(Currency::fromUnits(1), m_lo);
    // Equal ends would give the picture a scale of no height. A flat range at 5 is scaled as 5 to
    // 6.
    if (m_hi == m_lo)
        scaleRange(GraphAxes::unitRange(m_lo));
    // Comes after the last scaling because it measures the final label texts. The picture's left
    // edge below depends on the width it sets.
    setDWLabels();
    // Picture and panel from the window's left border, past the deposit/withdrawal axis (P1).
    const bool hasDW = !m_maxDW.isZero();
    Common::setCtlLeft(Picture1, hasDW ? BorderW + Common::ctlWidth(LblDW[0]) + 75 : BorderW);
    Common::setCtlLeft(Shape1, BorderW);
    Common::setCtlTop(Shape1, BorderW);
    // The order matters: LayoutBdw() can still narrow the picture that layoutWidths() sized, and
    // the scales and the drawing need the final size.
    LayoutHeight();
    layoutWidths(true);
    LayoutBdw();
    scalePictures();
    DrawBDW();
    return true;
}

// The road of the return graphs, which computes the series only under a new key and then scales,
// lays out and draws.
bool Graph::returnRoad()
{
    if (InSetup)
        return false;
    OpCancelled = false;
    // The series are computed again only when the records or the range changed since the
    // computation they came from; a plain resize draws the ones the request holds. With another
    // database open a built window draws what it has.
    if (!databaseMatches()) {
        if (!m_built) {
            hide();
            return false;
        }
    } else if (const SeriesKey key{ownDb(), TranDb.changeCount(), m_req.CurLoDt, m_req.CurHiDt};
               m_series != key) {
        // The computation reads its range and options from globals, so this window's own values
        // are written there first.
        GrfBegDte = m_req.CurLoDt;
        GrfEndDte = m_req.CurHiDt;
        CmpdDays = m_cmpdDays;
        RollMonths = m_rollMonths;
        int f = m_req.CurLoDt, l = m_req.CurHiDt;
        OpCancelled = false;
        // Part of the TraceKey in GraphRetDraw(): a new number makes it work out the points again.
        ++m_seriesRuns;
        GraphSeries::GetGraphRetROI(m_req, m_kind, f, l);
        m_req.CurHiDt = l;
        if (!m_req.Caption.isEmpty())
            setWindowTitle(m_req.Caption);
        // Keyed by the range the computation left (it may move the end) and the writes after
        // it; a cancelled computation is not repeated by every resize either.
        m_series = SeriesKey{key.db, TranDb.changeCount(), m_req.CurLoDt, m_req.CurHiDt};
        // The key is already stored at this point, so the next build does not start the same
        // cancelled computation again.
        if (OpCancelled)
            return false;
    }
    m_beg = m_req.CurLoDt;
    m_end = m_req.CurHiDt;
    m_maxDWText = QStringLiteral("0");
    const auto range = GraphAxes::GetGraphRetHiLo(m_req, GraphRequest::upper(m_req.GrfPfPass));
    // Stops when a value has no place in the range of amounts or the range is above 4,000,000,000.
    // A window built before stays visible; one that was not is hidden before the message.
    if (!range || GraphAxes::excessiveRange(range->first, range->second)) {
        OpCancelled = true;
        if (!m_built)
            hide();
        Messages::show(QStringLiteral("Cannot create graph due to excessive graph scale range."),
                       Messages::OkOnly, Messages::Critical);
        return false;
    }
    if (!scaleRange(range->first, range->second)) {
        if (!m_built)
            hide();
        return false;
    }
    setValLabels();
    Common::setCtlLeft(Picture1, BorderW);
    Common::setCtlLeft(Shape1, BorderW);
    Common::setCtlTop(Shape1, BorderW);
    // During a zoom the height is left alone; only the width and what follows from it are laid out
    // again.
    if (!m_zoomPending)
        LayoutHeight();
    layoutWidths(false);
    placeReadout();
    if (m_hi == m_lo)
        scaleRange(GraphAxes::unitRange(m_lo));
    // Needs the picture's pixel size, so it stands after the layout. If it widened the scale, the
    // labels have new texts and must be measured again.
    if (m_rolling && holdCircles(range->first, range->second))
        setValLabels();
    scalePictures();
    DrawGrid();
    // The percent axis fills the strip to the right of the picture that layoutWidths() kept free,
    // which is as wide as the marker button.
    Common::setCtlGeometry(PicPct, Common::ctlLeft(Picture1) + Common::ctlWidth(Picture1),
                           Common::ctlTop(Picture1), Common::ctlWidth(CmdMkrDte),
                           Common::ctlHeight(Picture1));
    SetPctAxis();
    GraphRetDraw();
    m_zoomPending = false;
    return true;
}

void Graph::tail()
{
    placeButtons();
    InSetup = false;
    // A cancelled build does not count as the first one, so the window is not treated as holding a
    // finished picture.
    if (!m_built && !OpCancelled) {
        m_built = true;
        m_builtDb = DbIdentity::current();
    }
    // DrawGrid() cleared the picture, and the pinned dates with it; they are drawn again from
    // m_pins.
    if (!m_pins.empty())
        DrawMkrDates();
    m_zoomPending = false;
    // The box belongs to the balance graph; for the other kinds its visibility stays as it is.
    FrmIRR->setVisible(m_kind == Mode::GrfPf || FrmIRR->isVisible());
    CmdExit->move(cmdPrint->pos());
    cmdPrint->raise();
    Picture1->setFocus();
}

// Sets the drawing units: x runs in days from m_beg, y from 0 at the bottom up to the axis's span
// at the top. Values are therefore drawn as their height above m_lo. The date strips are one unit
// high.
void Graph::scalePictures()
{
    const double r = valueSpan();
    Picture1->setScale(0, r, span(), 0);
    PicYr->setScale(0, 1, span(), 0);
    PicMo->setScale(0, 1, span(), 0);
    PicPct->setScale(0, r, span(), 0);
}

// ---------------------------------------------------------------------------------------------
// Value labels

bool Graph::holdCircles(Currency hi, Currency lo)
{
    // A circle's radius in pixels, as GraphPicture::circle() draws it (TppX days), and its pen.
    const QRect plot = Picture1->contentsRect();
    if (m_log || span() <= 0 || plot.height() <= 0)
        return false;
    // The radius is TppX days, turned into pixels, plus one for the pen. With TppX 15, a span of
    // 1,500 days and a plot 600 pixels wide it is 15 / 1500 * 600 + 1 = 7.
    const double radius = Screen::TppX() / double(span()) * plot.width() + 1;
    bool changed = false;
    // The scale that makes room may be coarser, and its room larger: a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        // The same radius in units of the axis: 7 pixels on a plot 350 high with a span of 50 need
        // 1 unit of room at each end.
        const double room = radius / plot.height() * valueSpan();
        const CurrencySum top = CurrencySum(hi) + GraphAxes::wideMoney(room);
        const CurrencySum bottom = CurrencySum(lo) - GraphAxes::wideMoney(room);
        if (top.toDouble() <= m_hi.toDouble() && bottom.toDouble() >= m_lo.toDouble())
            break;
        const std::optional<Currency> t = top.value();
        const std::optional<Currency> b = bottom.value();
        // If the wider ends leave the range of amounts or the scale is refused, the scale reached
        // so far stays.
        if (!t || !b || !scaleRange(*t, *b))
            break;
        changed = true;
    }
    return changed;
}

void Graph::setValLabels()
{
    const double v = m_scale.balValue[0];
    if (v <= 0) // no logarithm of a non-positive label
        return;
    // The whole part of the decimal logarithm: 250,000 gives 5 and 2,500,000 gives 6. Only above 5
    // is the real text measured; smaller values share the width of a six-digit sample, so that the
    // column does not jump between graphs.
    const int k = int(std::trunc(std::log(v) / std::log(10.0)));
    const QFontMetrics fm(LblBal[0]->font());
    int sample = k > 5 ? tx(fm.horizontalAdvance(GraphAxes::valueText(v, false))) + 160
                       : tx(fm.horizontalAdvance(QStringLiteral("$123456"))) + 220;
    // Labels in cents ("$85,050.00") are wider than whole units of the same size.
    for (const QLabel *l : LblBal)
        sample = std::max(sample, tx(fm.horizontalAdvance(l->text())) + 160);
    for (QLabel *l : LblBal)
        Common::setCtlWidth(l, sample);
}

// Sets one width for the whole deposit and withdrawal column, which decides where the picture
// starts.
void Graph::setDWLabels()
{
    const double m = m_maxDW.toDouble();
    // Without deposits or withdrawals the column takes no room.
    if (m == 0) {
        for (QLabel *l : LblDW)
            Common::setCtlWidth(l, 0);
        return;
    }
    // Takes the larger of the biggest bar and half the top label. With a bar of 300 and a top
    // label of 1,000 the width is worked out for 500.
    double a = m;
    if (m < m_scale.balValue[0] / 2)
        a = m_scale.balValue[0] / 2;
    if (a <= 0)
        return;
    const int k = int(std::trunc(std::log(a) / std::log(10.0)));
    const QFontMetrics fm(LblDW[0]->font());
    // Measured with a minus sign, since the lower half of this axis is negative.
    int w = k > 5 ? tx(fm.horizontalAdvance(GraphAxes::valueText(-a, false))) + 6 * Screen::TppX()
                  : tx(fm.horizontalAdvance(QStringLiteral("$123456"))) + 15 * Screen::TppX();
    for (const QLabel *l : LblDW)
        w = std::max(w, tx(fm.horizontalAdvance(l->text())) + 6 * Screen::TppX());
    for (QLabel *l : LblDW)
        Common::setCtlWidth(l, w);
}

// ---------------------------------------------------------------------------------------------
// Colours, grid and date strips

void Graph::setColors()
{
    // The balance line, its labels on the axis and its end amount share this one colour.
    const QColor balance = bgr(Common::SeriesColor(3));
    for (QLabel *l : LblBal)
        setTextColor(l, balance);
    // Tested before DarkGrf, so a plot for paper is white even when dark graphs are chosen.
    if (m_paperPlot) {
        Picture1->setBackColor(Qt::white);
        Picture1->overlay(0).color = Qt::black;
        m_gridColor = rgb(0x808080);
    } else if (DarkGrf) {
        Picture1->setBackColor(rgb(0x404040));
        Picture1->overlay(0).color = Qt::white;
        m_gridColor = rgb(0xC0C0C0);
    } else {
        Picture1->setBackColor(QToolTip::palette().color(QPalette::ToolTipBase));
        Picture1->overlay(0).color = Qt::black;
        m_gridColor = rgb(0x808080);
    }
    Picture1->overlay(1).color = m_gridColor;
    Picture1->overlay(2).color = m_gridColor;
    // The legend stands on the window's light grey: its "Balance" in the line's colour made
    // darker where the line is bright (yellow there was hard to read).
    setTextColor(LblBal[6], mapBrightColor(balance));
}

// The height of a percentage on the logarithmic scale, counted from the bottom label. With a
// bottom of -50 %, 0 % lies at ln(1) - ln(0.5), about 0.693.
double Graph::yOfPct(double v) const
{
    return std::log(1 + v / 100) - GraphAxes::GetOrdD(m_log, m_scale.balValue[4]);
}

// Clears the three pictures and draws what both kinds of graph share: colours, grid, dates and
// marker. It has to run before any line, bar or pin is drawn.
void Graph::DrawGrid()
{
    // The middle of the axis, on which DrawDWBarsVn() stands its bars.
    m_dwMidVal = (m_hi.toDouble() + m_lo.toDouble()) / 2;
    setColors();
    Picture1->clear();
    PicYr->clear();
    PicMo->clear();
    if (Picture1->width() <= 0 || Picture1->height() <= 0)
        return;
    Picture1->setDotted(true);
    const double ordD = GraphAxes::GetOrdD(m_log, m_scale.balValue[4]);
    const double r = valueSpan();
    // The three inner lines from the top down. With a span of 1,000 they lie at 750, 500 and 250;
    // on the logarithmic scale they lie at their labels' values and are not evenly spaced.
    for (int i = 1; i <= 3; ++i) {
        const double y = m_log ? yOfPct(m_scale.balValue[size_t(i)])
                               : r - GraphAxes::wideMoney(r * i / 4).toDouble();
        Picture1->line(0, y, span(), y, m_gridColor);
    }
    // A solid line at zero when the axis goes below it: with a bottom of -200 it is drawn at
    // height 200. On the logarithmic scale this is the 0 % line, since ln(1) is 0.
    if (m_lo < Currency()) {
        Picture1->setDotted(false);
        Picture1->line(0, -m_lo.toDouble(), span(), -m_lo.toDouble(), m_gridColor);
    }
    SetupMoYr(ordD);
    Picture1->setDotted(false);
    Common::setCtlLeft(CmdMkrDte, Common::ctlLeft(Picture1) + Common::ctlWidth(Picture1));
    setAutoText(LblT[0], Common::formatDay(m_end, DateFmt));
    setAutoText(LblT[1], Common::formatDay(m_beg, DateFmt));
    // The marker is an overlay of the picture. It gets its full height here and stays hidden until
    // the scroll bar moves.
    auto &marker = Picture1->overlay(0);
    marker.y1 = 0;
    marker.y2 = r;
    marker.visible = false;
    // One step of the scroll bar is one day, so its value is the day's offset from m_beg.
    HScroll1->setRange(0, std::max(span(), 0));
    HScroll1->setSingleStep(1);
    // A page is a twentieth of the range, 18 days for 365. The whole-number division gives more
    // than 1 only from 40 days on; shorter ranges leave the page step as it was.
    if (span() / 20 > 1)
        HScroll1->setPageStep(span() / 20);
    LblT[0]->show();
    LblT[1]->show();
    // Shows the labels for either kind of graph; for a return graph SetPctAxis() then hides the
    // first five and the legend frame.
    for (int i = 0; i < 7; ++i)
        LblBal[size_t(i)]->setVisible(i != 5);
    if (!m_maxDW.isZero() && m_kind == Mode::GrfPf)
        for (QLabel *l : LblDW)
            l->show();
}

void Graph::SetupMoYr(double ordD)
{
    const GraphAxes::DateAxis axis = GraphAxes::dateAxis(m_beg, m_end);
    const double r = valueSpan();
    // The grid lines run from the bottom label to the top one. When the bottom is above -100 %,
    // ordD is this same logarithm and y0 comes to 0.
    const double y0 = m_log ? std::log(1 + m_scale.balValue[4] / 100) - ordD : 0;
    const double y1 = m_log ? std::log(1 + m_scale.balValue[0] / 100) - ordD : r;
    Picture1->setDotted(false);
    for (double x : axis.ticks)
        Picture1->line(x, y0, x, y1, m_gridColor);
    const QColor text = Qt::black;
    for (double x : axis.monthSeps)
        PicMo->line(x, 0, x, 1, text);
    // Months too narrow for their names (a long span in a small window) show every second or
    // third name instead of names run together; a name at either end of the strip stays whole.
    const double monthWidth = PicMo->textWidth(QStringLiteral("Mar"));
    // Half the width of a sample name is the lead, so a name is centred on the middle of its
    // month.
    printStripLabels(PicMo, axis.months, 0.5 * monthWidth, text);
    for (double x : axis.yearSeps)
        PicYr->line(x, 0, x, 1, text);
    printStripLabels(PicYr, axis.years, 0.6 * PicYr->textWidth(QStringLiteral("2002")), text);
}

void Graph::printStripLabels(GraphPicture *strip, const std::vector<GraphAxes::DateLabel> &labels,
                             double lead, const QColor &color)
{
    // The spacing is reckoned with the widest text, so a longer name does not run into its
    // neighbour.
    double widest = 0;
    for (const GraphAxes::DateLabel &l : labels)
        widest = std::max(widest, strip->textWidth(l.text));
    for (const GraphAxes::DateLabel &l : GraphAxes::stripLabels(
             labels, lead, widest, strip->textWidth(QStringLiteral(" ")), span())) {
        // print() starts at the last point set, so a point in the background colour places the
        // text without leaving a mark. The same way of placing is used for the amounts in the
        // plot.
        strip->pset(l.mid - lead, 0.95, strip->backColor());
        strip->print(l.text, color);
    }
}

void Graph::SetMoYr()
{
    Common::setCtlLeft(PicYr, Common::ctlLeft(HScroll1));
    PicYr->show();
    const int below = Common::ctlTop(HScroll1) + Common::ctlHeight(HScroll1);
    // Must agree with the limit of 1,095 days in LayoutHeight() and GraphRetDraw(), which reckon
    // with the month strip's height up to there.
    if (span() >= 1096) {
        PicMo->hide();
        Common::setCtlTop(PicYr, below);
    } else {
        Common::setCtlLeft(PicMo, Common::ctlLeft(HScroll1));
        Common::setCtlTop(PicMo, below);
        PicMo->show();
        Common::setCtlTop(PicYr, below + Common::ctlHeight(PicMo));
    }
}

// ---------------------------------------------------------------------------------------------
// Percent axis

void Graph::SetPctAxis()
{
    frmLegend->hide();
    PicPct->show();
    const double r = valueSpan();
    const double ordD = GraphAxes::GetOrdD(m_log, m_scale.balValue[4]);
    const double h = std::max(Common::ctlHeight(PicPct), 1);
    // The height of a text line in units of the axis. With a span of 40, a line of 240 twips in a
    // strip of 4,800 is 2 units.
    const double th = r * ty(QFontMetrics(font()).height()) / h;
    // Moves a label so that its top lies at the given height; its x stays as it was.
    auto placeAt = [&](QLabel *l, double yTop) {
        const QPointF p = PicPct->toPixel(0, yTop);
        l->move(l->x(), int(std::lround(p.y())));
    };
    for (int i = 0; i <= 4; ++i) {
        LblBal[size_t(i)]->hide();
        QLabel *l = LblPct[size_t(i)];
        setAutoText(l, GraphAxes::pctLabel(m_scale.bal[size_t(i)]));
        l->show();
        if (i >= 1) {
            l->move(0, l->y());
            // The height given is the label's top, so it is set a little above the grid line to
            // bring the text level with it: the middle label of a linear axis starts at 0.515 of
            // the span.
            placeAt(l, m_log ? (std::log(1 + m_scale.balValue[size_t(i)] / 100) - ordD) + 0.5 * th
                             : r * (1.015 - 0.25 * i));
        }
    }
    // The two outer labels are placed last and kept inside the strip. The top one hangs from the
    // upper edge, and the bottom one, already placed in the loop, now starts one text line above
    // its value.
    placeAt(LblPct[0], r);
    placeAt(LblPct[4], m_log ? (std::log(1 + m_scale.balValue[4] / 100) - ordD) + th : th);
    Common::setCtlGeometry(HScroll1, Common::ctlLeft(Picture1),
                           Common::ctlTop(Picture1) + Common::ctlHeight(Picture1),
                           Common::ctlWidth(Picture1), Common::ctlHeight(HScroll1));
    SetMoYr();
    Common::setCtlTop(CmdMkrDte, Common::ctlTop(Picture1) + Common::ctlHeight(Picture1));
    Common::setCtlLeft(LblT[1], BorderW);
    Common::setCtlLeft(LblT[0], Common::ctlLeft(Picture1) + Common::ctlWidth(Picture1) -
                                    Common::ctlWidth(LblT[0]));
}

// ---------------------------------------------------------------------------------------------
// Layout

int Graph::legendRows() const
{
    // The room in twips that the rows below the strips need. isHidden() reads a label's own state,
    // so rows count even before the window itself is on the screen.
    int r = 0;
    if (m_kind != Mode::GrfPf) {
        // The rows drawn are LblPf rows: their height, so that the room kept is the room used.
        for (QLabel *l : LblPf)
            if (!l->isHidden())
                r += Common::ctlHeight(LblPf[0]);
    } else {
        r += Common::ctlHeight(LblPf[0]);
    }
    if (!frmLegend->isHidden() && Common::ctlHeight(frmLegend) > r)
        r = Common::ctlHeight(frmLegend);
    return r;
}

// Gives the picture the height that the scroll bar, strips, legend rows and window frame leave
// over.
void Graph::LayoutHeight()
{
    int r = legendRows();
    if (maximized()) {
        // A maximised window cannot grow, so the rows are counted from the request's lists instead
        // of from the labels shown so far.
        const int k = GraphRequest::upper(m_req.GrfIdxList);
        if (m_req.GrfPfPass.size() > 1)
            r = Common::ctlHeight(LblPf[0]) * (k + GraphRequest::upper(m_req.GrfPfPass));
        Common::setCtlHeight(Picture1, ScreenH - Common::ctlTop(Picture1) -
                                           Common::ctlHeight(HScroll1) - Common::ctlHeight(PicYr) -
                                           Common::ctlHeight(PicMo) - r - CaptionH -
                                           2 * (BorderW + Screen::TppX()));
        return;
    }
    const int free = winHeight() - Common::ctlTop(Picture1) - Common::ctlHeight(HScroll1) - r -
                     CaptionH - 2 * BorderW;
    // With less than 200 twips left the window grows around the picture's present height. The
    // height is then read again below, because setWinHeight() may have changed it.
    if (free < 200)
        setWinHeight(Common::ctlHeight(Picture1) + Common::ctlTop(Picture1) +
                     Common::ctlHeight(HScroll1) + r + CaptionH + 2 * BorderW +
                     13 * Screen::TppY());
    int h = winHeight() - Common::ctlTop(Picture1) - Common::ctlHeight(HScroll1) -
            Common::ctlHeight(PicYr) - r - CaptionH - BorderW;
    if (span() <= 1095)
        h -= Common::ctlHeight(PicMo);
    // A return graph's legend rows set the window's height with room below the last row (a
    // border, two pixels and 120 twips); the picture leaves that room too, or the window would
    // grow by it with every build (each print builds twice).
    if (returnKind())
        h -= BorderW + 2 * Screen::TppX() + 120;
    // With no room left the picture keeps the height it had.
    if (h > 0)
        Common::setCtlHeight(Picture1, h);
}

// Sets the width of the picture and strips and widens the window where needed. The deposit and
// withdrawal column and the IRR box take room on the balance graph only.
void Graph::layoutWidths(bool bdw)
{
    const int a = bdw ? Common::ctlWidth(LblDW[0]) : 0;
    const int f = bdw ? Common::ctlWidth(FrmIRR) : 0;
    const int m = 8 * (bdw ? Screen::TppY() : Screen::TppX());
    // With fewer than 13 pixels left for the picture, the window is widened around the picture's
    // present width.
    if (winWidth() - Common::ctlWidth(CmdMkrDte) - a - 2 * BorderW < 13 * Screen::TppX())
        setWinWidth(Common::ctlWidth(CmdMkrDte) + Common::ctlWidth(Picture1) + a + 2 * BorderW +
                    15 * Screen::TppX());
    const int w = winWidth() - Common::ctlWidth(CmdMkrDte) - Common::ctlLeft(Picture1) -
                  2 * BorderW - 6 * Screen::TppX();
    if (w <= 0)
        return;
    Common::setCtlWidth(Picture1, w);
    // The date labels of this build's range decide the narrowest picture.
    setAutoText(LblT[0], Common::formatDay(m_end, DateFmt));
    setAutoText(LblT[1], Common::formatDay(m_beg, DateFmt));
    // The two dates stand side by side below the picture, on a balance graph together with the IRR
    // box. If they are wider than the picture, both it and the window grow.
    if (Common::ctlWidth(LblT[1]) + Common::ctlWidth(LblT[0]) + f > Common::ctlWidth(Picture1)) {
        Common::setCtlWidth(Picture1, Common::ctlWidth(LblT[1]) + Common::ctlWidth(LblT[0]) + f);
        setWinWidth(Common::ctlWidth(CmdMkrDte) + Common::ctlWidth(Picture1) + a + 2 * BorderW + m);
    }
    Common::setCtlWidth(PicYr, Common::ctlWidth(Picture1));
    Common::setCtlWidth(PicMo, Common::ctlWidth(Picture1));
}

void Graph::fitIrrBox()
{
    // Design: captions at 120 twips, 1,860 wide; figures right-aligned at 1,980, 900 wide; the
    // frame 2,880. A figure is never cut on the left by its label's width.
    const int gap = Common::ctlLeft(LblNonAnl);
    // The wider caption decides. If it needs 2,000 twips, the figures start at 120 + 2,000 =
    // 2,120, and with figures 900 wide the frame becomes 3,020.
    const int captions = std::max({Common::ctlWidth(LblNonAnl),
                                   Screen::pixelsToTwipsX(LblNonAnl->sizeHint().width()),
                                   Screen::pixelsToTwipsX(LblAnl->sizeHint().width())});
    int figures = 900;
    for (QLabel *figure : LblIRR)
        figures = std::max(figures, Screen::pixelsToTwipsX(figure->sizeHint().width()));
    const int figureLeft = gap + captions;
    for (QLabel *figure : LblIRR) {
        Common::setCtlLeft(figure, figureLeft);
        Common::setCtlWidth(figure, figures);
    }
    Common::setCtlWidth(FrmIRR, std::max(2880, figureLeft + figures));
}

void Graph::LayoutBdw()
{
    for (int i = 0; i <= 4; ++i) {
        if (i >= 1) {
            // Each label stands a quarter of the picture lower, less four pixels. The fifth
            // therefore lies 16 pixels above the picture's bottom edge relative to the first,
            // which leaves it room for its text.
            Common::setCtlTop(LblBal[size_t(i)], Common::ctlTop(LblBal[size_t(i) - 1]) +
                                                     int(Common::ctlHeight(Picture1) * 0.25f) -
                                                     4 * Screen::TppY());
            Common::setCtlTop(LblDW[size_t(i)], Common::ctlTop(LblBal[size_t(i)]));
        }
        Common::setCtlLeft(LblDW[size_t(i)], 0);
        Common::setCtlLeft(LblBal[size_t(i)],
                           winWidth() - 2 * BorderW - Common::ctlWidth(LblBal[0]));
    }
    // The value labels stand at the window's right edge. A picture that would reach into them, or
    // closer than four pixels, is narrowed, and the strips with it.
    if (Common::ctlLeft(LblBal[0]) - Common::ctlLeft(Picture1) - 4 * Screen::TppX() <
        Common::ctlWidth(Picture1)) {
        Common::setCtlWidth(Picture1, Common::ctlLeft(LblBal[0]) - Common::ctlLeft(Picture1) -
                                          4 * Screen::TppX());
        Common::setCtlWidth(PicMo, Common::ctlWidth(Picture1));
        Common::setCtlWidth(PicYr, Common::ctlWidth(Picture1));
    }
    // Comes after the narrowing, so that the scroll bar is as wide as the picture and its position
    // matches the dates above it.
    Common::setCtlGeometry(HScroll1, Common::ctlLeft(Picture1),
                           Common::ctlTop(Picture1) + Common::ctlHeight(Picture1),
                           Common::ctlWidth(Picture1), Common::ctlHeight(HScroll1));
    SetMoYr();
    Common::setCtlTop(CmdMkrDte, Common::ctlTop(Picture1) + Common::ctlHeight(Picture1));
    Common::setCtlLeft(LblT[1], m_maxDW.isZero() ? BorderW : Common::ctlLeft(Picture1));
    Common::setCtlLeft(LblT[0], Common::ctlLeft(Picture1) + Common::ctlWidth(Picture1) -
                                    Common::ctlWidth(LblT[0]));
    Common::setCtlTop(FrmIRR, Common::ctlTop(PicYr) + 2 * Common::ctlHeight(PicYr));
    // The captions inside the box are set in by 120 twips, so this lines them up with the
    // picture's left edge.
    Common::setCtlLeft(FrmIRR, Common::ctlLeft(Picture1) - 120);
    // Below the year strip, not under its last 90 twips: the strip hid the top of "Balance",
    // and the legend's second row ran into the account number beside the portfolio's name.
    Common::setCtlTop(frmLegend, Common::ctlTop(PicYr) + Common::ctlHeight(PicYr));
    Common::setCtlLeft(frmLegend, Common::ctlLeft(Picture1) + Common::ctlWidth(Picture1) -
                                      Common::ctlWidth(frmLegend));
    // The read-out is placed from the IRR box's left edge, which has just moved.
    placeReadout();
}

void Graph::placeReadout()
{
    Common::setCtlLeft(LblDt,
                       Common::ctlLeft(FrmIRR) - Common::ctlWidth(LblDt) - 8 * Screen::TppX());
    Common::setCtlTop(LblDt, 2 * Screen::TppX());
    Common::setCtlLeft(LblPrcY, Common::ctlLeft(LblDt) + Common::ctlWidth(LblDt));
    Common::setCtlTop(LblPrcY, 2 * Screen::TppX());
}

void Graph::placeButtons()
{
    Common::setCtlLeft(cmdPrint,
                       winWidth() - Common::ctlWidth(cmdPrint) - 6 * Screen::TppX() - 2 * BorderW);
    Common::setCtlTop(cmdPrint, winHeight() - Common::ctlHeight(cmdPrint) - 6 * Screen::TppX() -
                                    CaptionH - 2 * BorderW);
    Common::setCtlLeft(cmdZoom,
                       Common::ctlLeft(cmdPrint) - Common::ctlWidth(cmdZoom) - 12 * Screen::TppX());
    Common::setCtlTop(cmdZoom, Common::ctlTop(cmdPrint));
    // The panel reaches from the left border over the marker button's column and down to the
    // picture's bottom edge. It is lowered at the end so that it stays behind the controls on it.
    Common::setCtlWidth(Shape1, Common::ctlLeft(CmdMkrDte) + 15 + Common::ctlWidth(CmdMkrDte) -
                                    Common::ctlLeft(Shape1));
    Common::setCtlHeight(Shape1, Common::ctlTop(Picture1) + Common::ctlHeight(Picture1) -
                                     Common::ctlTop(Shape1));
    Shape1->lower();
}

// ---------------------------------------------------------------------------------------------
// Drawing of the graph itself

namespace {

// The same green as the legend's "Cumulative Investment" and "Fees".
const QColor Green(0, 192, 0);

} // namespace

// The height of a text line as a fraction of the plot: 15 pixels and one of spacing on a plot of
// 400 give 0.04. A plot without height gives 0.
double Graph::textLine() const
{
    // From the picture's own pixels: the control's height holds its frame too, so a line
    // measured against it came out short, and two texts one such line apart overlapped.
    const int h = Picture1->contentsRect().height();
    return h > 0 ? (QFontMetricsF(Picture1->font()).height() + 1) / h : 0;
}

// The top of an amount's text, half a line above its value and kept inside the plot. With a span
// of 1,000 and a line of 40, a height of 500 gives 520. A height of 0 is raised from 20 to 40.4,
// and one of 1,000 is lowered from 1,020 to 984.
double Graph::GetBalTop(double amt) const
{
    const double r = valueSpan();
    const double line = textLine();
    if (line <= 0)
        return 0;
    double y = GraphAxes::heightAbove(amt, m_lo) + r * 0.5 * line;
    if (r * 1.01 * line > y)
        y = r * 1.01 * line;
    if (y > r - r * 0.4 * line)
        y = r - r * 0.4 * line;
    return y;
}

// With the tax option on, the taxes come off the amount. Both lines use this, so they stay
// comparable.
double Graph::rowValue(const BdwRow &r) const
{
    return (m_req.BdwTax ? r.assets - r.taxes : r.assets).toDouble();
}

// The first Balance of the range starts both lines: the one dated on the start date, or, when
// the range starts on another day, the range's first Balance.
int Graph::firstBalance() const
{
    for (size_t i = 0; i < m_bdwRows.size(); ++i) {
        const BdwRow &r = m_bdwRows[i];
        if (r.type == u'B' && r.date >= m_beg && r.date <= m_end)
            return int(i);
    }
    // Without a Balance in the range, neither line is drawn.
    return -1;
}

// The end labels of the balance line and the cumulative investment line, each at the height of
// its amount and ending at 99 % of the plot's width; two that would overlap (a balance near the
// money put in) move apart to a line between them.
void Graph::endLabels(double balance, double total)
{
    const QFontMetrics fm(Picture1->font());
    const double pw = std::max(Picture1->contentsRect().width(), 1);
    const double r = valueSpan();
    const double line = r * textLine();
    const auto [balTop, totalTop] = GraphAxes::apartTops(GetBalTop(balance), GetBalTop(total), line,
                                                         1.01 * line, r - 0.4 * line);
    const std::pair<double, const QColor> labels[] = {{balance, bgr(Common::SeriesColor(3))},
                                                      {total, Green}};
    const double tops[] = {balTop, totalTop};
    for (size_t i = 0; i < 2; ++i) {
        const QString text = GraphAxes::wholeAmountText(labels[i].first, m_scale.small);
        // Sets the text's left edge so that it ends at 0.99 of the width: 60 pixels of text on a
        // plot of 600 start at 0.89 of the span.
        Picture1->pset((0.99 - fm.horizontalAdvance(text) / pw) * span(), tops[i],
                       Picture1->backColor());
        Picture1->print(text, labels[i].second);
    }
}

void Graph::DrawBalLine()
{
    const int first = firstBalance();
    if (first < 0)
        return;
    const QColor col = bgr(Common::SeriesColor(3));
    const double lo = m_lo.toDouble();
    const BdwRow &start = m_bdwRows[size_t(first)];
    double v = rowValue(start);
    // The first amount stands one hundredth of the range to the right of the line's start.
    Picture1->pset(0.01 * span() + (start.date - m_beg), GetBalTop(v), Picture1->backColor());
    Picture1->print(GraphAxes::wholeAmountText(v, m_scale.small), col);
    // Marks the start by itself, so a range with a single Balance still shows a point; the
    // polyline needs at least two.
    Picture1->pset(start.date - m_beg, v - lo, col);
    // One polyline through the Balances: one painter for the whole line.
    QPolygonF line{QPointF(start.date - m_beg, v - lo)};
    for (size_t i = size_t(first) + 1; i < m_bdwRows.size(); ++i) {
        const BdwRow &r = m_bdwRows[i];
        if (r.type != u'B' || r.date <= start.date || r.date > m_end)
            continue;
        v = rowValue(r);
        line.append(QPointF(r.date - m_beg, v - lo));
    }
    if (line.size() > 1)
        Picture1->polyline(line, col);
    // CumGrfRte() writes this amount at the end of the line, so this method has to run first.
    m_endBalance = v;
}

void Graph::CumGrfRte()
{
    const int first = firstBalance();
    if (first < 0)
        return;
    const double lo = m_lo.toDouble();
    const BdwRow &start = m_bdwRows[size_t(first)];
    double total = rowValue(start);
    // total runs with each flow, while level is the height drawn so far. They differ until the
    // date's step is drawn.
    double level = total;
    Picture1->pset(start.date - m_beg, total - lo, Green);
    QPolygonF line{QPointF(start.date - m_beg, total - lo)};
    for (size_t i = size_t(first) + 1; i < m_bdwRows.size(); ++i) {
        const BdwRow &r = m_bdwRows[i];
        if ((r.type != u'D' && r.type != u'W') || r.date <= start.date || r.date > m_end)
            continue;
        total += r.type == u'D' ? rowValue(r) : -rowValue(r);
        // The line steps once a date, after all of that date's flows.
        const bool lastOfDate = i + 1 >= m_bdwRows.size() || m_bdwRows[i + 1].date != r.date;
        if (!lastOfDate)
            continue;
        // Two points at the same x make an upright step. From 1,000, a deposit of 500 followed by
        // a withdrawal of 200 as the date's last row gives one step to 1,300.
        line.append(QPointF(r.date - m_beg, level - lo));
        line.append(QPointF(r.date - m_beg, total - lo));
        level = total;
    }
    // Carries the last level on to the right edge of the plot.
    line.append(QPointF(span(), total - lo));
    Picture1->polyline(line, Green);
    endLabels(m_endBalance, total);
}

// Draws one date's bar from the middle of the axis, upwards in blue for money in and downwards in
// red for money out. A net flow of -300 runs from the middle to 300 below it.
void Graph::DrawBar(double mid, int date, CurrencySum net, CurrencySum fee, CurrencySum tax)
{
    const double base = GraphAxes::heightAbove(mid, m_lo);
    const double w = 0.002 * Picture1->scaleWidth();
    const double x = date - m_beg;
    // Without a net flow there is neither a bar nor a fee or tax mark, even when fees or taxes
    // were booked that day.
    if (net.isZero())
        return;
    const double n = net.toDouble();
    const double f = m_req.BdwFee ? fee.toDouble() : 0;
    const double t = m_req.BdwTax ? tax.toDouble() : 0;
    Picture1->box(x - w, base, x + w, base + n, n > 0 ? QColor(0, 0, 255) : QColor(255, 0, 0),
                  true);
    // The marks come back as offsets from the bar's base, so the base is added to each. They are
    // drawn after the bar and lie on top of it.
    const GraphAxes::BarMarks marks = GraphAxes::barMarks(n, f, t);
    if (marks.feeFrom)
        Picture1->line(x - w, base + *marks.feeFrom, x + w, base + *marks.feeFrom + f, Green);
    if (marks.taxFrom)
        Picture1->box(x - w, base + *marks.taxFrom, x + w, base + *marks.taxFrom + t, Qt::black,
                      true);
}

void Graph::DrawDWBarsVn()
{
    if (m_bdwRows.empty())
        return;
    Picture1->setPenWidth(3);
    int current = m_bdwRows.front().date;
    CurrencySum net, fee, tax;
    for (const BdwRow &r : m_bdwRows) {
        // A new date closes the one before: its bar is drawn and the sums start again. The last
        // date has no follower, so its bar is drawn after the loop.
        if (r.date != current) {
            DrawBar(m_dwMidVal, current, net, fee, tax);
            net = fee = tax = CurrencySum();
        }
        // Rows dated on the start day are left out, and Balances are not flows.
        if (r.date > m_beg && r.date <= m_end && r.type != u'B') {
            // Withdrawals count as negative: a deposit of 500 and a withdrawal of 200 on one day
            // make a bar of 300.
            const CurrencySum amount = r.type == u'W' ? -r.assets : r.assets;
            if (r.type == u'F' && m_req.BdwFee)
                fee += amount;
            if (r.type == u'T' && m_req.BdwTax)
                tax += amount;
            if (r.type == u'D' || r.type == u'W')
                net += amount;
        }
        current = r.date;
    }
    DrawBar(m_dwMidVal, current, net, fee, tax);
    Picture1->setPenWidth(1);
}

void Graph::DrawBDW()
{
    DrawGrid();
    if (Picture1->width() <= 0 || Picture1->height() <= 0)
        return;
    if (m_req.BdwTax)
        LblTx->show();
    if (m_req.BdwFee)
        LblF->show();
    // The portfolio's name and account, looked up while the graph's own database is open.
    if (!m_nameRead && ownDb().isCurrent()) {
        // The lookup answers through globals. m_nameRead is set even when nothing was found, so
        // later builds do not search again.
        MODULE1::SeekNameInfo(CurPfID);
        if (!PfNotFound) {
            m_pfName = CurPfName;
            m_pfAccount = CurAcct.trimmed();
        }
        m_nameRead = true;
    }
    // The balance line goes first because CumGrfRte() writes the end amounts of both lines.
    DrawBalLine();
    CumGrfRte();
    DrawDWBarsVn();
    if (LblPf[0]->text().contains(u'{'))
        setAutoText(LblPf[0], m_pfName.trimmed());
    if (span() > 1095)
        PicMo->hide();
    Common::setCtlTop(LblPf[0],
                      Common::ctlTop(PicYr) + Common::ctlHeight(PicYr) + 2 * Screen::TppY());
    Common::setCtlLeft(LblPf[0], Common::ctlLeft(Picture1));
    LblPf[0]->show();
    if (!m_pfAccount.isEmpty()) {
        setAutoText(LblAct[0], m_pfAccount);
        Common::setCtlTop(LblAct[0], Common::ctlTop(LblPf[0]));
        Common::setCtlLeft(LblAct[0], Common::ctlLeft(Picture1) + Common::ctlWidth(Picture1) -
                                          Common::ctlWidth(LblAct[0]));
        LblAct[0]->show();
    }
}

// The name and account for a legend row. They are looked up while the graph's own database is
// open; otherwise the answer kept from an earlier lookup is used, which may be none.
std::optional<Graph::LegendName> Graph::legendName(const QString &entry)
{
    if (!ownDb().isCurrent()) {
        const auto known = m_legendNames.find(entry);
        return known != m_legendNames.end() ? known->second : std::nullopt;
    }
    MODULE1::SeekNameInfo(paddedPfId(entry));
    // The reference creates the entry if needed, so a portfolio that was not found is also
    // remembered, without a name.
    std::optional<LegendName> &name = m_legendNames[entry];
    if (PfNotFound)
        name.reset();
    else
        name = LegendName{CurPfName.trimmed(), CurAcct.trimmed()};
    return name;
}

void Graph::GraphRetDraw()
{
    if (m_rolling)
        Picture1->setFillColor(Qt::black);
    // All ten rows are emptied and hidden first, so a series that is no longer drawn leaves no old
    // row behind.
    for (int i = 0; i < 10; ++i) {
        LblPf[size_t(i)]->setText(QStringLiteral("{"));
        LblAct[size_t(i)]->setText(QStringLiteral("{"));
        LblPf[size_t(i)]->hide();
        LblAct[size_t(i)]->hide();
    }
    if (Picture1->width() <= 0 || Picture1->height() <= 0)
        return;
    const GraphRequest &g = m_req;
    int n = GraphRequest::upper(g.GrfPfPass);
    if (g.GrfNoSing)
        n = 1;
    const double lo = m_lo.toDouble();
    auto linear = [&](double v) { return float(GraphAxes::heightAbove(v, m_lo)); };
    // m_lo is a logarithm on this scale. A return of -100 % or less has no logarithm and is drawn
    // at the bottom.
    auto logarithmic = [&](double v) {
        return 1 + v / 100 > 0 ? float(GraphAxes::heightAbove(std::log(1 + v / 100), m_lo))
                               : float(0);
    };
    const bool logDraw = m_log && !m_rolling;
    const int monthH = span() <= 1095 ? Common::ctlHeight(PicMo) : 0;
    // The points of the series are worked out once for the series and the scale they are drawn
    // on; a resize maps the same points to the picture's new pixels.
    const TraceKey traceKey{m_seriesRuns, m_beg, m_end, m_lo.raw(), logDraw, m_rolling};
    const bool tracesKept = m_traceKey == traceKey;
    m_traceKey = traceKey;
    int k = 0;
    // Series count from 1. The number s picks the data, while k counts the series that had points
    // and picks the colour and the legend row.
    for (int s = 1; s <= n && s < int(g.SerDt.size()); ++s) {
        const QColor col = bgr(Common::SeriesColor(k));
        const auto &dts = g.SerDt[size_t(s)];
        const auto &pcts = g.SerPct[size_t(s)];
        // A series without a count gets -1, which gives it no points.
        const int last = s < int(g.SerCnt.size()) ? g.SerCnt[size_t(s)] : -1;
        if (m_rolling) {
            if (last >= 1)
                Picture1->pset(float(dts[1] - m_beg), linear(pcts[1]), col);
        } else {
            // A return line starts at 0 % on the start date. linear(0) fits both scales, since
            // ln(1) is 0.
            Picture1->pset(0, linear(0), col);
        }
        if (size_t(s) >= m_traces.size())
            m_traces.resize(size_t(s) + 1);
        Trace &t = m_traces[size_t(s)];
        if (!tracesKept) {
            t = Trace();
            if (!m_rolling)
                t.points.append(QPointF(0, linear(0)));
            const std::vector<int> noReturn =
                s < int(g.SerNoReturn.size()) ? g.SerNoReturn[size_t(s)] : std::vector<int>();
            for (int u = 1; u <= last && u < int(dts.size()); ++u) {
                const int d = dts[size_t(u)];
                const double v = pcts[size_t(u)];
                if (!(m_beg < d && d <= m_end))
                    continue;
                t.points.append(QPointF(float(d - m_beg), logDraw ? logarithmic(v) : linear(v)));
                // Adding the bottom again gives back the return itself in per cent, on the
                // logarithmic scale too. Each point overwrites it, so the last one in the range
                // remains.
                t.end = double(linear(v)) + lo;
                t.endNoReturn = std::find(noReturn.begin(), noReturn.end(), u) != noReturn.end();
                t.drawn = true;
            }
        }
        if (m_rolling) {
            for (const QPointF &p : std::as_const(t.points))
                Picture1->circle(p.x(), p.y(), Screen::TppX(), col);
        } else if (t.drawn) {
            Picture1->polyline(t.points, col);
        }
        const bool drawn = t.drawn;
        const double e = t.end;
        // A series with no point in the range gets no row and does not raise k, so the next series
        // takes its colour.
        if (!drawn)
            continue;
        // The trend line of a single rolling series, straight from the start to the end of the
        // range. With RollAlpha 5 and RollBeta 0.002 it runs over 1,000 days from 5 to 7.
        if (m_rolling && n == 1) {
            Picture1->setDotted(true);
            Picture1->pset(0, linear(g.RollAlpha), col);
            Picture1->lineTo(span(), linear(g.RollAlpha + g.RollBeta * span()), col);
        }
        // There are ten label rows. Further series are still drawn and still move on the colour,
        // but have no legend text.
        if (k >= 10) {
            ++k;
            continue;
        }
        QLabel *pf = LblPf[size_t(k)];
        QLabel *act = LblAct[size_t(k)];
        setTextColor(pf, mapBrightColor(col));
        setTextColor(act, mapBrightColor(col));
        const QString entry = s < int(g.GrfPfPass.size()) ? g.GrfPfPass[size_t(s)] : QString();
        // The report's "N/A" where it has no return, though the line goes on there at 0 %.
        const QString value = t.endNoReturn ? QStringLiteral("N/A") : GraphAxes::endReturnText(e);
        QString account;
        if (entry == CmpEntry || g.GrfNoSing) {
            setAutoText(pf, QStringLiteral("Composite - End Date Return = ") + value);
        } else if (const std::optional<LegendName> name = legendName(entry)) {
            setAutoText(pf, name->name + QStringLiteral(" - End Date Return = ") + value);
            account = name->account;
        }
        const int rowTop = Common::ctlTop(Picture1) + Common::ctlHeight(Picture1) +
                           Common::ctlHeight(HScroll1) + k * Common::ctlHeight(LblPf[0]) +
                           Common::ctlHeight(PicYr) + monthH + 30;
        Common::setCtlTop(pf, rowTop);
        Common::setCtlLeft(pf, Common::ctlLeft(Picture1));
        pf->show();
        setAutoText(act, account);
        Common::setCtlTop(act, rowTop);
        Common::setCtlLeft(act, Common::ctlLeft(Picture1) + Common::ctlWidth(Picture1) -
                                    Common::ctlWidth(act));
        act->show();
        // The window grows to end below this row, so after the loop the last row decides. The
        // extra at the end must equal what LayoutHeight() takes off for a return graph.
        if (!maximized())
            setWinHeight(Common::ctlTop(Picture1) + Common::ctlHeight(Picture1) +
                         Common::ctlHeight(HScroll1) + Common::ctlHeight(PicYr) + monthH +
                         (k + 1) * Common::ctlHeight(LblPf[0]) + CaptionH + 2 * BorderW +
                         2 * Screen::TppX() + 120);
        ++k;
    }
}

// Replaces pure yellow and pure green, which are hard to read as text on light grey; other colours
// pass unchanged.
QColor Graph::mapBrightColor(const QColor &c)
{
    if (c == QColor(255, 255, 0))
        return QColor(200, 150, 0);
    if (c == QColor(0, 255, 0))
        return QColor(0, 192, 0);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Marker dates

void Graph::markerMoved(int v)
{
    auto &marker = Picture1->overlay(0);
    marker.visible = true;
    CmdMkrDte->show();
    // At either end the marker would lie on the edge of the plot, so the line and its button are
    // hidden. pinMarker() tests the button and therefore pins nothing there.
    if (v == 0 || v == HScroll1->maximum()) {
        marker.visible = false;
        CmdMkrDte->hide();
        Picture1->update();
        return;
    }
    marker.x1 = marker.x2 = v;
    CmdMkrDte->setText(Common::formatDay(m_beg + int(std::trunc(v + 0.5)), MkrDteFmt));
    Picture1->update();
}

double Graph::markerHeight() const
{
    return m_scale.balValue[0] - m_scale.balValue[4];
}

// On the logarithmic scale the labels hold percentages while the picture is scaled in logarithms,
// so the text rows are placed by the span instead.
double Graph::pinRowHeight() const
{
    return m_log ? valueSpan() : markerHeight();
}

void Graph::pinMarker()
{
    if (!CmdMkrDte->isVisible())
        return;
    const int v = HScroll1->value();
    // Pins are kept as dates, not as offsets, so they stay on their day when the range starts
    // elsewhere.
    m_pins.push_back(m_beg + v);
    // The number counts from 1 and picks the row of the text, which lets neighbouring dates stand
    // at different heights.
    const int n = int(m_pins.size());
    const QColor marker = Picture1->overlay(0).color;
    Picture1->setForeColor(Qt::black);
    Picture1->line(v, 0, v, markerHeight(), marker);
    Picture1->pset(GraphAxes::pinTextX(v, span(), maximized()),
                   GraphAxes::pinTextY(n, pinRowHeight()), Qt::black);
    Picture1->print(CmdMkrDte->text(), marker);
    // Gives the focus back from the button, so that the arrow keys go on moving the marker.
    HScroll1->setFocus();
}

// Draws the pins again after a build, in the order they were set, so each keeps its text row. A
// text starts a twentieth of the range to the left of its line.
void Graph::DrawMkrDates()
{
    const QColor marker = Picture1->overlay(0).color;
    for (size_t i = 0; i < m_pins.size(); ++i) {
        const double x = m_pins[i] - m_beg;
        Picture1->line(x, 0, x, markerHeight(), marker);
        Picture1->pset(x - 0.05 * span(), GraphAxes::pinTextY(int(i) + 1, pinRowHeight()), marker);
        Picture1->print(Common::formatDay(m_pins[i], MkrDteFmt), marker);
    }
}

// ---------------------------------------------------------------------------------------------
// Closing and keys

void Graph::closeEvent(QCloseEvent *event)
{
    if (!m_closed)
        closing();
    event->accept();
}

void Graph::closing()
{
    m_closed = true;
    // Counts this window out, not below zero. cascade() uses the number to offset new windows.
    NumRetGrf = std::max(NumRetGrf - 1, 0);
    // Only when the last graph closes does the focus go back to the window it came from, and not
    // for a report's graph.
    if (m_kind == Mode::DAZ || NumRetGrf != 0)
        return;
    // Set while another window is activated, so that a graph shown meanwhile neither loads nor
    // computes its series.
    InSetup = true;
    QWidget *target = nullptr;
    if (m_kind == Mode::GrfPf) {
        // A QPointer, so it is null if the opener has been destroyed.
        target = GrfOpener;
    } else {
        // The entry window is found by its class name, so renaming that class would break this
        // without an error from the compiler.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("DAZEntry"))
                target = w;
    }
    if (target && target->isVisible()) {
        target->activateWindow();
        target->setFocus();
    }
    InSetup = false;
}

bool Graph::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return plotMouse(static_cast<QMouseEvent *>(event));
        case QEvent::KeyPress: {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Left || k == Qt::Key_Right) {
                // The first arrow key only moves the focus and is used up here; the next ones
                // reach the scroll bar and move the marker.
                HScroll1->setFocus();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1) {
            // Without the help option F1 goes on to the watched control as an ordinary key.
            if (!HtmlHelp)
                return false;
            Common::ShowHelp(helpTopic(m_helpId));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // The window is deleted later from the event loop, not inside close(), so returning
            // from this method is still valid.
            close();
            return true;
        }
        // Enter on the scroll bar does the same as a click on the marker button.
        if (watched == HScroll1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            pinMarker();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
