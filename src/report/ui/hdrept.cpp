// The report window: load, layout and resize, screen fonts, keys and closing.
#include "report/ui/hdrept.h"

#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "common/ui/gridlayout.h"
#include "common/ui/prtsetup.h"
#include "db/mainformhost.h"
#include "entry/state.h"
#include "platform/clock.h"
#include "platform/eventguard.h"
#include "platform/heap.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "platform/ui/grid.h"
#include "platform/ui/screen.h"
#include "report/gridprint.h"
#include "report/output.h"
#include "report/rptcommon.h"
#include "report/state.h"
#include "report/ui/headerdlg.h"

#include <QApplication>
#include <QBrush>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QStyle>
#include <QToolButton>

namespace {

// Pixels to twips by the horizontal factor, which the callers here use for tops and row heights as
// well.
int px(int pixels)
{
    return Screen::pixelsToTwipsX(pixels);
}

} // namespace

// The pictures of the print button and of the window's own report icon, drawn here.
QPixmap HdRept::printerPicture()
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    // Half-pixel coordinates put a pen one pixel wide exactly on a pixel row, so antialiasing does
    // not blur the edges.
    p.drawRect(QRectF(6.5, 2.5, 9, 7));
    p.setBrush(QColor(0x90, 0x98, 0xa8));
    p.drawRoundedRect(QRectF(2.5, 8.5, 17, 8), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 13.5, 9, 6));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(QPointF(8, 16), QPointF(14, 16));
    p.setPen(QColor(0x20, 0xa0, 0x20));
    p.drawPoint(QPointF(17, 11));
    return pm;
}

namespace {

QPixmap reportPicture()
{
    QPixmap pm(25, 25);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 16, 22);
    p.setPen(QColor(0x30, 0x50, 0xa0));
    // Six text lines, at y = 5, 8, 11, 14, 17 and 20, inside the sheet.
    for (int y = 5; y < 21; y += 3)
        p.drawLine(7, y, 17, y);
    return pm;
}

// The name must match an installed family exactly, capitals included, before its pitch is asked
// for.
bool installedFixedPitch(const QString &family)
{
    return QFontDatabase::families().contains(family) && QFontDatabase::isFixedPitch(family);
}

// A family of its own, not a name the font configuration maps onto another family.
bool realFamily(const QString &family)
{
    // QFontInfo reports the font that is really used, so an alias comes back under another name
    // and fails the comparison.
    return QFontInfo(QFont(family)).family().compare(family, Qt::CaseInsensitive) == 0;
}

} // namespace

// The caller's form is handed over before load(), which takes the icon, the position and the help
// topic from it. The result is null when the run was cancelled; otherwise the window is shown and
// deletes itself on closing.
HdRept *HdRept::openAfterRun(QWidget *callerForm, int callerHelpId)
{
    auto *w = new HdRept;
    w->PassForm(callerForm);
    if (!w->load(callerHelpId)) {
        // Closing also frees the window, through its delete-on-close attribute, so the pointer
        // must not be returned.
        w->close();
        return nullptr;
    }
    // closing() stores "2" for a window that was maximised and "0" for the rest.
    if (Settings::getSetting(QStringLiteral("RptSize"), QStringLiteral("0")).toInt() == 2)
        w->showMaximized();
    else
        w->show();
    return w;
}

HdRept::HdRept(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HdRept"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DAZ Report"));

    Grid1 = new Grid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFrozenRows();
    Grid1->setCols(1);
    Grid1->setRows(2);
    Grid1->setFixedRows(1);
    Grid1->setGridLines(0);
    Grid1->setScrollBars(Grid::ScrollNone);
    // A click shows only the focus frame: the highlight colours belong to the graph marks.
    Grid1->setSelectionMode(QAbstractItemView::NoSelection);
    QPalette pal = Grid1->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    Grid1->setPalette(pal);
    // The lambda reads m_ruleLess each time a text is shown, so after a font change a repaint is
    // enough and the stored rows stay as they are.
    Grid1->setShownText(
        [this](const QString &text) { return RptGrid::shownText(text, m_ruleLess); });
    // The grid asks this window for its texts and colours instead of holding items; the destructor
    // has to take the source away again.
    Grid1->setCellSource(this);

    cmdPrint = new QToolButton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(QStringLiteral("Print to printer or file"));
    cmdPrint->setIcon(QIcon(printerPicture()));
    cmdPrint->setIconSize(QSize(22, 22));
    cmdPrint->setAutoRaise(true);
    cmdPrint->resize(28, 28);
    connect(cmdPrint, &QToolButton::clicked, this,
            EventGuard::guarded([this] { cmdPrint_Click(); }));

    cmdChart = new QToolButton(this);
    cmdChart->setObjectName(QStringLiteral("cmdChart"));
    cmdChart->setToolTip(QStringLiteral("Pie chart of ending balances"));
    cmdChart->resize(28, 28);
    cmdChart->hide();

    CmdGraph = new QPushButton(QStringLiteral("Graph &Total"), this);
    CmdGraph->setObjectName(QStringLiteral("CmdGraph"));
    CmdGraph->setToolTip(
        QStringLiteral("Graph Total Return (up to 5 selected portfolios/indexes)"));
    CmdGraph->hide();
    CmdGraphAnn = new QPushButton(QStringLiteral("Graph &Annual"), this);
    CmdGraphAnn->setObjectName(QStringLiteral("CmdGraphAnn"));
    CmdGraphAnn->setToolTip(
        QStringLiteral("Graph Annualized Return (up to 5 selected portfolios/indexes)"));
    CmdGraphAnn->hide();
    connect(CmdGraph, &QPushButton::clicked, this,
            EventGuard::guarded([this] { CmdGraph_Click(); }));
    connect(CmdGraphAnn, &QPushButton::clicked, this,
            EventGuard::guarded([this] { CmdGraphAnn_Click(); }));
    connect(cmdChart, &QToolButton::clicked, this,
            EventGuard::guarded([this] { cmdChart_Click(); }));
    connect(Grid1, &QTableWidget::cellClicked, this, EventGuard::guarded([this] {
                // isHidden() tells the button's own state, whereas isVisible() would also depend
                // on the window. Clicks mark rows for graphing just when the button is on offer.
                if (!CmdGraph->isHidden())
                    GrfRowToggle();
            }));

    FrmFont = new QGroupBox(QStringLiteral("Report Font"), this);
    FrmFont->setObjectName(QStringLiteral("FrmFont"));
    Common::setCtlGeometry(FrmFont, 90, 30, 3300, 660);
    CboFont = new QComboBox(FrmFont);
    CboFont->setObjectName(QStringLiteral("CboFont"));
    CboFont->setToolTip(QStringLiteral("Select font to be used in displaying report."));
    Common::setCtlGeometry(CboFont, 120, 240, 3060, 330);
    // This signal also fires when code fills the list or changes the selection; fontClick()
    // ignores it while the window loads.
    connect(CboFont, &QComboBox::currentIndexChanged, this,
            [this](int index) { EventGuard::run([this, index] { fontClick(index); }); });

    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->hide();
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);

    IconRpt = new QLabel(this);
    IconRpt->setObjectName(QStringLiteral("IconRpt"));
    IconRpt->setPixmap(reportPicture());
    IconRpt->resize(25, 25);
    IconRpt->hide();
    // These labels are not shown but hold state: LblRpt the report number and LblCht the chart
    // slot, both read back in closing(), while LblSize serves to measure a line.
    const auto hiddenLabel = [this](const char *name, const char *caption) {
        auto *label = new QLabel(QLatin1String(caption), this);
        label->setObjectName(QLatin1String(name));
        label->hide();
        return label;
    };
    LblW = hiddenLabel("LblW", "LblW");
    LblRpt = hiddenLabel("LblRpt", "Rpt");
    LblCht = hiddenLabel("LblCht", "Cht");
    LblSize = hiddenLabel("LblSize", "LblSize");
}

bool HdRept::ownDbOpen(const QString &doing) const
{
    // A report written while no database was open (a test's lines) holds nothing of one.
    return m_db.isNone() || m_db.warnUnlessCurrent(doing, QStringLiteral("this report was made"));
}

// A cancel in either dialog ends the printing. The shared OpCancelled is cleared on each way out
// after the dialogs, because load() of the next report window would take a leftover flag for a
// cancelled run.
void HdRept::cmdPrint_Click()
{
    // The printed pages carry the title lines stored in the database, which Report Setup edits.
    if (!ownDbOpen(QStringLiteral("printing this report")))
        return;
    OpCancelled = false;
    PrintOpt = QStringLiteral("Y");
    PageNo = 0;
    AskRptSetup = false;
    HeaderDlg::run(m_req.rptWidth, this);
    if (OpCancelled) {
        OpCancelled = false;
        return;
    }
    RptPgBreak = false;
    VNCOM::PrtSetup(m_req.rptWidth, m_req.funcMode);
    if (OpCancelled) {
        OpCancelled = false;
        return;
    }
    // Disabled while printing, so that a second click cannot start another job over the shared
    // print state.
    cmdPrint->setEnabled(false);
    PrtGrid();
    // The report file is needed only while printing; the result is ignored, so a file that does
    // not exist does no harm.
    QFile::remove(ReportOutput::reportFilePath());
    cmdPrint->setEnabled(true);
    OpCancelled = false;
}

// Prints from m_report, not from the grid, so the screen font and the scroll position have no
// effect on paper.
void HdRept::PrtGrid()
{
    GridPrint::Job job;
    job.width = m_req.rptWidth;
    job.ruleLine = m_req.ruleLine;
    job.colours = m_req.funcMode == Mode::DAZ || m_req.funcMode == Mode::TranList ||
                  m_req.funcMode == Mode::PfGainLoss;
    // A report shorter than its heading block is all heading: 5 fixed rows with 3 lines give 3
    // headings and an empty body.
    const int fixed = std::min(m_report.fixedRows, int(m_report.rows.size()));
    for (int i = 0; i < fixed; ++i)
        job.headings.append(m_report.rows[i].text);
    for (size_t i = fixed; i < m_report.rows.size(); ++i)
        job.body.push_back({m_report.rows[i].text, m_report.rows[i].color});
    const bool toPrinter = ToPrinter == QLatin1String("Y");
    // Tested against the printer's font, which may differ from the screen's; m_ruleLess speaks for
    // the grid alone.
    if (toPrinter)
        job.ruleAsHyphens = RptGrid::isRuleLessFont(VNCOM::printerFont().family());

    // The title printer and the page headings read the shared width and rule line: the
    // window's own copies stand in for them while it prints.
    const int savedWidth = RptWidth;
    // These three shared values are put back after both branches below, since another report may
    // be relying on them.
    const int savedHdgLines = HdgLines;
    const QString savedRule = RuleLine;
    RptWidth = m_req.rptWidth;
    HdgLines = m_req.hdgLines;
    RuleLine = m_req.ruleLine;
    if (job.body.empty() && toPrinter) {
        // Nothing to print: no job is started.
        ReportOutput::abortOutput();
    } else {
        if (!toPrinter)
            ReportOutput::openReportFile(RptFile);
        GridPrint::printGrid(job);
        ReportOutput::endOutput();
    }
    RptWidth = savedWidth;
    HdgLines = savedHdgLines;
    RuleLine = savedRule;
}

// A key column is recognised by its zero width, as loadRptGrid() sets it; the text then sits in
// column 1.
int HdRept::textCol() const
{
    return Grid1->Cols() > 1 && Grid1->ColWidth(0) == 0 ? 1 : 0;
}

int HdRept::leftTw() const
{
    return Screen::pixelsToTwipsX(pos().x());
}

int HdRept::topTw() const
{
    return Screen::pixelsToTwipsY(pos().y());
}

void HdRept::moveTw(int left, int top)
{
    move(Screen::twipsToPixelsX(left), Screen::twipsToPixelsY(top));
}

void HdRept::setWidthTw(int twips)
{
    // The width given is the outer one, so both borders come off before resize(); the floor of 1
    // covers widths smaller than the borders.
    resize(qMax(1, Screen::twipsToPixelsX(twips - 2 * BorderW)), height());
}

bool HdRept::load(int callerHelpId)
{
    // 1-3: icon, standard fonts; the handlers stay quiet until the window is laid out.
    if (AppMajorGt8 && m_callerForm && !m_callerForm->windowIcon().isNull())
        setWindowIcon(m_callerForm->windowIcon());
    else
        setWindowIcon(QIcon(IconRpt->pixmap()));
    Common::StdFormFonts(this);
    // Both flags hold back fontClick() and resizeHandling(), which would otherwise work on a
    // half-built window. InSetup is shared with other code, m_loading belongs to this window.
    InSetup = true;
    m_loading = true;

    // 4, 9, 10: the window's own copies of the request, and the database the run read.
    m_req = RptGrid::copyRequest();
    // ownDbOpen() compares against this before printing, as the title lines must come from the
    // database the report was made from.
    m_db = DbIdentity::current();
    LblW->setText(QString::number(m_req.rptWidth));

    // 6: under the window that asked for the report.
    int left = 0, top = 0;
    if (m_callerForm && m_callerForm->isVisible()) {
        left = Screen::pixelsToTwipsX(m_callerForm->pos().x());
        top = Screen::pixelsToTwipsY(m_callerForm->pos().y());
        // The caller's help topic is taken over only when the window also takes the caller's
        // position.
        m_helpId = callerHelpId;
    } else if (MainForm) {
        left = MainForm->leftTwips();
        top = MainForm->topTwips() + CaptionH + MainTopOff;
    }
    moveTw(left, top);

    // 7, 8: the report number; the buttons' rows. A number an open report window still carries
    // is not given again (the entry window numbers afresh each time it loads), so no two report
    // windows share a caption.
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        // With windows 3 and 5 open and a count of 4, the count becomes max(4, 4) and then max(4,
        // 6) = 6.
        if (const auto *other = qobject_cast<const HdRept *>(w);
            other && other != this && other->isVisible())
            RptWinCount = std::max(RptWinCount, other->LblRpt->text().toInt() + 1);
    }
    LblRpt->setText(QString::number(RptWinCount));
    ++RptWinLoaded;
    cmdChart->hide();
    Common::setCtlTop(cmdPrint, px(8));
    Common::setCtlTop(cmdChart, Common::ctlTop(cmdPrint));
    Common::setCtlTop(CmdGraph, px(6));
    Common::setCtlTop(CmdGraphAnn, Common::ctlTop(CmdGraph));

    // 13: the caption.
    setWindowTitle(RptGrid::caption(m_req.rptHdg, RptWinCount));

    // 14: height, fonts and the grid one report line wide.
    Common::setFormHeight(this, int((ScreenH - topTw()) * 0.85));
    // The font comes before the measuring below, since the grid's width depends on it.
    FontList();
    Common::setCtlTop(FrmFont, 30);
    Common::setCtlTop(Grid1, Common::ctlTop(cmdPrint) + Common::ctlHeight(cmdPrint) + 60);
    Grid1->setRows(2);
    Common::SetLblSizeFont(this, Grid1);
    // One full report line, such as 132 rule characters; its measured width decides the widths of
    // the grid and the window.
    LblSize->setText(QString(m_req.rptWidth, TextFile::RuleChar));
    LblSize->adjustSize();
    Grid1->setLeft(BorderW);
    Grid1->setWidth(Common::labelWidth(LblSize) + Common::ctlWidth(IconRpt) + 400);
    setWidthTw((Grid1->Left() + BorderW) * 2 + Grid1->Width());
    // The space of a vertical scroll bar is kept free, so the text column need not change when the
    // bar appears.
    Grid1->setColWidth(0, Grid1->Width() - ScrollBarW);

    // 15: a run cancelled meanwhile closes the window before it reads anything.
    if (OpCancelled) {
        // The flags are released because the caller closes the window next; m_closedDuringLoad
        // makes closing() leave the stored window size and the activation alone.
        InSetup = false;
        m_loading = false;
        m_closedDuringLoad = true;
        return false;
    }

    loadRptGrid();

    // 17-20: chart slot, help topic, numbering.
    RptGrid::takeChartSlot(m_req);
    // A negative slot means there is none; the label then keeps its caption, which closing()
    // cannot read as a number.
    if (m_req.chartSlot >= 0)
        LblCht->setText(QString::number(m_req.chartSlot));
    setupGraphButtons();
    if (m_req.chkExtended)
        m_helpId = 3002;
    // Tested second, so this topic wins when both options are set.
    if (m_req.chkMult)
        m_helpId = 3302;
    if (RptWinCount < 1)
        RptWinCount = 1;

    // 21: cascade below the asking window, stretched, inside the screen's height.
    const int step = CaptionH + BorderW;
    // Report 1 goes one step down and none to the right; report 3 goes three down and two to the
    // right, so each caption stays readable.
    moveTw(leftTw() + (RptWinCount - 1) * step, topTw() + RptWinCount * step);
    Common::StretchForm(this, 500);
    if (topTw() + Common::formHeight(this) + CaptionH + 2 * BorderW > ScreenH)
        Common::setFormHeight(this, ScreenH - topTw() - CaptionH - 2 * BorderW);

    // 22-24: the cancel button under the print button; inside the screen's width.
    CmdExit->move(cmdPrint->pos());
    cmdPrint->raise();
    InSetup = false;
    m_loading = false;
    // The window is moved left first; it is narrowed only if, after rounding to whole pixels, it
    // still reaches past the screen.
    if (ScreenW - leftTw() < Common::formWidth(this))
        moveTw(ScreenW - Common::formWidth(this), topTw());
    if (ScreenW - leftTw() < Common::formWidth(this))
        setWidthTw(ScreenW - leftTw());

    // The filter goes on the window and the children that exist now, so F1, Escape and Ctrl+C work
    // whichever control has the focus. A control created later would need its own call.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // The resizes during loading were ignored, so the first real layout is started by hand.
    resizeHandling();
    return true;
}

void HdRept::loadRptGrid()
{
    m_report = RptGrid::loadReport(RptGrid::loadInput(m_req, RptFile));
    // The widest line decides the font fit: at a report width of 80 with one line of 86
    // characters, the fit is made for 86.
    m_fitWidth = m_req.rptWidth;
    for (const RptGrid::Row &row : m_report.rows)
        m_fitWidth = std::max(m_fitWidth, int(row.text.size()));
    Grid1->setColAlignment(0, Grid::AlignLeft);
    if (m_report.keyColumn) {
        Grid1->setCols(2);
        Grid1->setColAlignment(0, Grid::AlignCenter);
        Grid1->setColAlignment(1, Grid::AlignLeft);
        // The key column stays in the grid at zero width, so its keys can be read without being
        // seen.
        Grid1->setColWidth(0, 0);
    }
    // The lines come from m_report.rows through the cell source: no item per line.
    Grid1->setRows(int(m_report.rows.size()));
    Grid1->setFixedRows(m_report.fixedRows);
    Grid1->viewport()->update();
    fitRowHeights();
}

// A null result covers a negative row and one past the end; cellText() and cellColor() depend on
// that, as the grid has two rows before a report is loaded.
const RptGrid::Row *HdRept::reportRow(int row) const
{
    return row >= 0 && size_t(row) < m_report.rows.size() ? &m_report.rows[size_t(row)] : nullptr;
}

// The grid has frozen rows (the constructor), so grid row r is report row r. The text is in
// column 1 after a key column, else in column 0.
QString HdRept::cellText(int row, int col) const
{
    const RptGrid::Row *line = reportRow(row);
    if (!line)
        return QString();
    if (m_report.keyColumn && col == 0)
        return line->key;
    return col == (m_report.keyColumn ? 1 : 0) ? line->text : QString();
}

// -1 means no colour of its own. The mask keeps the low 24 bits.
int HdRept::cellColor(int row, int col) const
{
    const RptGrid::Row *line = reportRow(row);
    // Black lines and the key keep the grid's own text colour.
    if (!line || col != (m_report.keyColumn ? 1 : 0) || line->color == RptBlack)
        return -1;
    return int(line->color & 0xFFFFFFu);
}

// The font name is set on the grid even when the family is missing, so the grid keeps the last
// candidate until applyGridFont() decides.
void HdRept::FontChk(const QString &fontNm)
{
    Grid1->setFontName(fontNm);
    if (installedFixedPitch(fontNm))
        CboFont->addItem(fontNm);
}

// The usual report fonts go in first and the system's others after them, because the default is
// chosen by its place in the list.
void HdRept::FontList()
{
    Grid1->clearContents();
    for (const QString &family : RptGrid::fontCandidates(m_req.rptWidth))
        FontChk(family);
    // Counted before the system's families are added, so 0 says that none of the usual report
    // fonts is installed.
    const int candidates = CboFont->count();
    // The fixed-pitch families this system has beyond the usual report fonts.
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family) &&
            realFamily(family) && CboFont->findText(family) < 0)
            CboFont->addItem(family);
    }
    // With fewer than two fonts there is nothing to choose; resizeSteps() then leaves the grid at
    // the top that load() gave it.
    if (CboFont->count() < 2)
        FrmFont->hide();
    const int systemFixed = CboFont->findText(Common::FixedFontName(), Qt::MatchFixedString);
    // Otherwise an 80-column report takes the second entry and other widths the first; with a
    // single entry, qMin(1, 0) falls back to index 0.
    if (candidates == 0 && systemFixed >= 0)
        CboFont->setCurrentIndex(systemFixed); // none of the usual report fonts: the system's own
    else if (CboFont->count() > 0)
        CboFont->setCurrentIndex(qMin(m_req.rptWidth == 80 ? 1 : 0, CboFont->count() - 1));
    else
        Messages::show(QStringLiteral("Unable to find fixed pitch font.  Report layout may be "
                                      "distorted."),
                       Messages::OkOnly, Messages::Critical);
    // The stored choice goes before the list's default, which serves when nothing is stored.
    QString family = Settings::getSetting(QStringLiteral("ScreenFont"), CboFont->currentText());
    // A stored font this system lacks gives way to the entry the list chose.
    if (!QFontDatabase::families().contains(family) && !CboFont->currentText().isEmpty())
        family = CboFont->currentText();
    applyGridFont(family);
    if (CboFont->count() > 0)
        FontNum();
}

// Selects entries one after another until one matches the grid's font; without a match the last
// stays selected. The signals this raises do nothing, as the window is still loading.
void HdRept::FontNum()
{
    for (int i = 0; i < CboFont->count(); ++i) {
        CboFont->setCurrentIndex(i);
        if (CboFont->itemText(i) == Grid1->FontName())
            return;
    }
}

void HdRept::applyGridFont(const QString &family)
{
    QFont f = Grid1->font();
    f.setFamily(family);
    // Back to 8 points each time, since keepLineInside() may have shrunk the previous font and the
    // new one should not inherit that size.
    f.setPointSizeF(8);
    f.setBold(false);
    Grid1->setFont(f);
    // Either reason is enough: a font known for it, or one without a glyph for the rule character.
    m_ruleLess = RptGrid::isRuleLessFont(family) ||
                 !QRawFont::fromFont(f).supportsCharacter(TextFile::RuleChar);
    Grid1->viewport()->update();
    fitRowHeights();
}

void HdRept::fitRowHeights()
{
    const int pixels = QFontMetrics(Grid1->font()).lineSpacing() + 2;
    // Row 1 carries the line height that resizeSteps() reads; in a grid of one row, qMin picks row
    // 0.
    if (Grid1->Rows() > 0)
        Grid1->setRowHeight(qMin(1, Grid1->Rows() - 1), px(pixels));
}

// The grid's font refit measures a line without the cell's inner margins and the view's frame:
// where a line of the report then overflows the text column, the size steps down until it fits.
void HdRept::keepLineInside()
{
    const int margins = 2 * (Grid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) +
                        2 * Grid1->frameWidth() + 2;
    const int scroll = Grid1->ScrollBars() == Grid::ScrollVertical
                           ? Grid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                           : 0;
    const int room = Grid1->width() - scroll - margins;
    // In a fixed-pitch font each character is as wide as a W, so this line stands for the longest
    // row.
    const QString line(m_fitWidth, QLatin1Char('W'));
    // The metrics are taken anew after each half-point step. The loop ends at 4 points even if the
    // line still does not fit, to keep the text readable.
    while (Grid1->FontSize() > 4 && QFontMetrics(Grid1->font()).horizontalAdvance(line) > room)
        Grid1->setFontSize(Grid1->FontSize() - 0.5);
}

void HdRept::fontClick(int index)
{
    // An index of -1 comes from a list without a selection. Changes made by code during loading
    // must not overwrite the stored font.
    if (InSetup || m_loading || index < 0)
        return;
    const QString family = CboFont->itemText(index);
    applyGridFont(family);
    Settings::saveSetting(QStringLiteral("ScreenFont"), family);
    resizeHandling();
}

// With refit false only the width is set: the caller then fits the scroll bar first and decides
// itself whether the font needs fitting. keepLineInside() has to follow ReportGridLayout(), whose
// result it corrects.
void HdRept::FitGridWidth(bool refit)
{
    Grid1->setFontBold(false);
    Grid1->setWidth(Common::formWidth(this) - (Grid1->Left() + BorderW) * 2);
    if (refit) {
        Common::ReportGridLayout(this, m_fitWidth);
        keepLineInside();
    }
}

void HdRept::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeHandling();
}

void HdRept::resizeHandling()
{
    // Layout waits for loading to finish and stops once the window is closing. A minimised window
    // is skipped because its size says nothing about the layout wanted.
    if (isMinimized() || InSetup || m_loading || !RptResizeOK || m_closed)
        return;
    // A height set here raises a further resize that runs these steps with the new height; one
    // such round is enough, so rounding between twips and pixels cannot make them chase each other.
    if (m_resizeDepth >= 2)
        return;
    ++m_resizeDepth;
    resizeSteps();
    --m_resizeDepth;
}

// A maximised window gives the grid the screen's height, while a normal one may shrink to the
// report. Both then place the font frame and the buttons from the grid's final position.
void HdRept::resizeSteps()
{
    if (!FrmFont->isHidden())
        Grid1->setTop(Common::ctlTop(FrmFont) + Common::ctlHeight(FrmFont) + 60);
    // At least 1, because the number of visible rows is found by dividing by it.
    const int rowH = qMax(1, Grid1->RowHeight(1));
    if (isMaximized()) {
        Grid1->setHeight(ScreenH - CaptionH - Grid1->Top() - 2 * BorderW);
        Grid1->setLeft(px(6));
        FitGridWidth(true);
        const int visible = (ScreenH - (Grid1->Top() + NonClientH + px(2))) / rowH;
        if (visible < Grid1->Rows()) {
            Grid1->setLeft(px(6));
            if (Grid1->Cols() > 1)
                Common::GridScrollFit(Grid1, true);
        } else {
            Common::GridScrollFit(Grid1, true);
        }
    } else {
        // A last width of 0 marks the first layout, which needs the font fitted like a real change
        // of width.
        if (m_lastWidth != Common::formWidth(this) || m_lastWidth == 0)
            m_widthChanged = true;
        const int height = Common::formHeight(this);
        // With 6 heading lines, room for 7 rows is the least. The grid is not sized in this
        // branch; the resize that the new height raises does it.
        if (Grid1->Top() + NonClientH + (m_req.hdgLines + 1) * Grid1->RowHeight(0) > height) {
            // No lower than the heading block and one body row.
            Common::setFormHeight(this, Grid1->Top() + NonClientH + (m_req.hdgLines + 1) * rowH);
        } else {
            Grid1->setHeight(height - (Grid1->Top() + NonClientH));
            FitGridWidth(false);
            Common::GridScrollFit(Grid1, true);
            // A change of height alone leaves the font as it is.
            if (m_widthChanged) {
                Common::ReportGridLayout(this, m_fitWidth);
                keepLineInside();
            }
            // Read again, since the fitting above may have changed the font and with it the row
            // height.
            const int fitRowH = qMax(1, Grid1->RowHeight(1));
            const int visible =
                (Common::formHeight(this) - (Grid1->Top() + CaptionH - 2 * Screen::TppX())) /
                fitRowH;
            if (visible < Grid1->Rows()) {
                Grid1->setScrollBars(Grid::ScrollVertical);
            } else {
                // The whole report fits: the window shrinks to it.
                Grid1->setScrollBars(Grid::ScrollNone);
                // The two extra pixels leave room for the grid's frame above and below the rows.
                Grid1->setHeight(Grid1->Rows() * fitRowH + 2 * Screen::TppY());
                Common::setFormHeight(this, Grid1->Top() + NonClientH + Grid1->Height());
            }
        }
        Grid1->show();
        Common::GridScrollFit(Grid1, true);
    }
    FrmFont->move(Grid1->x(), FrmFont->y());
    placeButtons();
    const QDateTime now = Clock::now();
    // The mark is dropped at a layout with unchanged width more than 864 ms after the one before.
    // Layouts at 0 and 300 ms keep it, one at 1200 ms clears it, so the font is refitted
    // throughout a drag.
    if (m_widthChanged && (m_lastWidth == Common::formWidth(this) || m_lastWidth == 0) &&
        m_lastTime.isValid() && m_lastTime.msecsTo(now) > 864)
        m_widthChanged = false;
    m_lastWidth = Common::formWidth(this);
    m_lastTime = now;
}

// Works from right to left, each button placed from the one to its right. The chart and graph
// buttons are placed for the DAZ mode alone.
void HdRept::placeButtons()
{
    int printLeft = Grid1->Left() + Grid1->Width() - Common::ctlWidth(cmdPrint);
    // At 132 columns the button follows the window's right edge instead of the grid's.
    if (m_req.rptWidth == 132)
        printLeft =
            Common::formWidth(this) - Common::ctlWidth(cmdPrint) - 2 * (BorderW + px(1)) - 60;
    Common::setCtlGeometry(cmdPrint, printLeft, Common::ctlTop(cmdPrint),
                           Common::ctlWidth(cmdPrint), Common::ctlHeight(cmdPrint));
    CmdExit->move(cmdPrint->pos());
    cmdPrint->raise();
    if (m_req.funcMode != Mode::DAZ)
        return;
    cmdChart->move(Screen::twipsToPixelsX(printLeft - Common::ctlWidth(cmdChart)) - 8,
                   cmdChart->y());
    // A hidden chart button leaves no gap: the graph buttons then stand next to the print button.
    const QWidget *anchor = cmdChart->isHidden() ? static_cast<QWidget *>(cmdPrint) : cmdChart;
    if (ProEdition) {
        CmdGraphAnn->move(anchor->x() - CmdGraphAnn->width() - 8, CmdGraphAnn->y());
        CmdGraph->move(CmdGraphAnn->x() - CmdGraph->width() - 4, CmdGraph->y());
    } else {
        CmdGraph->move(anchor->x() - CmdGraph->width() - 8, CmdGraph->y());
    }
}

bool HdRept::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+C must come without further modifiers; F1 and Escape count with any.
        const bool ours = key->key() == Qt::Key_F1 || key->key() == Qt::Key_Escape ||
                          (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier);
        if (ours && event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt send the key as an ordinary key press instead of
            // firing a shortcut, and that press is handled below.
            event->accept();
            return true;
        }
        if (ours) {
            // Starts as true, so the key is still consumed if handleKey() does not get as far as
            // returning.
            bool handled = true;
            EventGuard::run([&] { handled = handleKey(key); });
            if (handled)
                return true;
        }
    }
    // The press is only watched: it goes on to the grid, which still handles it.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == Grid1->viewport() || Grid1->isAncestorOf(qobject_cast<QWidget *>(watched))))
        gridMousePress(static_cast<QMouseEvent *>(event));
    // Steps of the font size change the line height too, so the rows follow.
    if (watched == Grid1 && event->type() == QEvent::FontChange)
        fitRowHeights();
    return QWidget::eventFilter(watched, event);
}

bool HdRept::handleKey(QKeyEvent *key)
{
    if (key->key() == Qt::Key_F1) {
        // Without help the key is not consumed and goes on to the control that has the focus.
        if (!HtmlHelp)
            return false;
        Common::ShowHelp(RptGrid::helpTopic(m_helpId));
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // Just Ctrl+C is left here, because eventFilter() passes on no other key; a key added there
    // needs its own branch above.
    Common::RunCalculator();
    return true;
}

HdRept::~HdRept()
{
    // The grid outlives the report's rows (children go after the members).
    Grid1->setCellSource(nullptr);
    // A long report's rows and cells are freed after this body (members, then the grid); the
    // allocator would keep those megabytes for good.
    Heap::giveBackLater();
}

void HdRept::closeEvent(QCloseEvent *event)
{
    // A second close event must not release the report number and the chart slot again.
    if (!m_closed)
        closing();
    event->accept();
}

void HdRept::closing()
{
    // Set before the rest, so a resize raised while closing no longer starts a layout.
    m_closed = true;
    RptGrid::CloseInput in;
    in.lblRpt = LblRpt->text().toInt();
    bool slotOk = false;
    const int slot = LblCht->text().toInt(&slotOk);
    // Slot 0 is valid, so the conversion's success flag decides and not the number; the label's
    // initial text gives -1.
    in.chartSlot = slotOk ? slot : -1;
    in.closedDuringLoad = m_closedDuringLoad;
    // The shared mode as it stands at closing, not the window's own copy.
    in.dazRequest = FuncMode == Mode::DAZ;
    const bool reset = RptGrid::closeWindow(in);
    if (m_closedDuringLoad)
        return;
    // openAfterRun() reads this for the next report; a window minimised from the maximised state
    // counts as normal.
    Settings::saveSetting(QStringLiteral("RptSize"), isMaximized() && !isMinimized()
                                                         ? QStringLiteral("2")
                                                         : QStringLiteral("0"));
    if (reset) {
        // Activating another window can set off its handlers; the shared flag keeps those of other
        // report windows quiet meanwhile.
        InSetup = true;
        if (m_callerForm && m_callerForm->isVisible())
            m_callerForm->activateWindow();
        else if (QWidget *active = QApplication::activeWindow(); active && active != this)
            active->activateWindow();
        InSetup = false;
    }
}
