// The allocation pie chart window: load and placement, the pie, the tax switch and printing.
#include "report/ui/chart.h"

#include "app/state.h"
#include "common/ui/formlook.h"
#include "common/ui/prtsetup.h"
#include "platform/eventguard.h"
#include "platform/messages.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen.h"
#include "report/ui/hdrept.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

namespace {

// Sizes in twips, like the shared form measures; they pass through twX or twY before Qt, which
// counts pixels, gets them.
constexpr int ChartLeftTw = 30;
// The strip above the pie: layoutControls starts the pie below it and centres the buttons in it.
constexpr int ChartTopTw = 480;
// An outer height: showFromReport takes NonClientH off first, because resize() sets the client
// area without the window's frame.
constexpr int DesignHeightTw = 3375;
const QColor FormBack(0xE0, 0xE0, 0xE0);

int twX(double twips)
{
    return Screen::twipsToPixelsX(twips);
}

int twY(double twips)
{
    return Screen::twipsToPixelsY(twips);
}

QString currency(double value)
{
    return QLocale().toCurrencyString(value);
}

} // namespace

PieChart::PieChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MSChart1"));
    setAutoFillBackground(false);
}

// Values and labels are matched by index, so slice i and legend row i share sliceColor(i).
// update() merely schedules the repaint, which then finds the three members already replaced.
void PieChart::setData(const std::vector<double> &values, const QStringList &labels,
                       const QString &title)
{
    m_values = values;
    m_labels = labels;
    m_title = title;
    update();
}

// The ten colours repeat: index 12 gives 12 % 10 = 2, the same green as the third slice.
QColor PieChart::sliceColor(int i)
{
    static const QColor colours[] = {QColor(0x3b, 0x6e, 0xc8), QColor(0xe0, 0x5a, 0x2b),
                                     QColor(0x3c, 0xa0, 0x4a), QColor(0xe8, 0xb8, 0x20),
                                     QColor(0x8e, 0x4c, 0xb8), QColor(0x2a, 0xb0, 0xb0),
                                     QColor(0xc8, 0x3c, 0x78), QColor(0x80, 0x80, 0x80),
                                     QColor(0x9a, 0x6a, 0x30), QColor(0x20, 0x40, 0x80)};
    return colours[size_t(i) % std::size(colours)];
}

// The pie takes the left part of the area, the legend the right; the title runs on top.
static QRectF pieArea(const QRect &area, int titleH)
{
    // The floors of 1 keep the rectangle from collapsing or turning negative when the window is
    // smaller than its title.
    const double h = std::max(1, area.height() - titleH - 12);
    const double w = std::max(1.0, area.width() * 0.45);
    const double d = std::max(1.0, std::min(h, w));
    // The circle is centred in the left 45 percent. An area 800 wide and 300 high with a 24 pixel
    // title gives h = 264, w = 360, d = 264, so the pie starts at x = 10 + 48 = 58 and y = 30.
    return QRectF(area.left() + 10 + (w - d) / 2, area.top() + titleH + 6, d, d);
}

// The title height here must stay the same formula as in render(), or this rectangle no longer
// matches the pie on screen.
QRectF PieChart::pieRect() const
{
    return pieArea(rect(), QFontMetrics(font()).height() + 8);
}

// Repeats the angle steps of render(), so both must change together. Slices run clockwise from 12
// o'clock: values 100 and 300 give spans 90 and 270, hence middles 45 and -135. The angles are not
// brought back into 0..360.
std::vector<double> PieChart::midAngles() const
{
    double total = 0;
    for (double v : m_values)
        total += v > 0 ? v : 0;
    // NaN stands for "no slice" and keeps the indexes in step with the values; test for it with
    // std::isnan, as NaN compares unequal even to itself.
    std::vector<double> mids(m_values.size(), std::nan(""));
    if (total <= 0)
        return mids;
    double start = 90;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i] <= 0)
            continue;
        const double span = 360.0 * m_values[i] / total;
        mids[i] = start - span / 2;
        start -= span;
    }
    return mids;
}

// Draws into whatever painter and area it is given, so the window, chartImage() and the printer
// share one drawing. The save and restore leave the caller's pen, brush and font as they were.
void PieChart::render(QPainter &p, const QRect &area) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const QFontMetrics fm(font());
    const int titleH = fm.height() + 8;
    p.setPen(Qt::black);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(area.left(), area.top() + 2, area.width(), titleH), Qt::AlignCenter, m_title);
    p.setFont(font());

    const QRectF pie = pieArea(area, titleH);
    double total = 0;
    for (double v : m_values)
        total += v > 0 ? v : 0;
    // Only positive balances take a share of the pie.
    if (total > 0) {
        double start = 90;
        p.setPen(QPen(Qt::white, 1));
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (m_values[i] <= 0)
                continue;
            const double span = 360.0 * m_values[i] / total;
            p.setBrush(sliceColor(int(i)));
            // drawPie counts in sixteenths of a degree and a negative span runs clockwise: a
            // quarter share from the top is 1440 and -1440. Rounding happens here and not in the
            // running angle, so the errors do not add up.
            p.drawPie(pie, int(std::lround(start * 16)), -int(std::lround(span * 16)));
            start -= span;
        }
    }

    // Legend: a colour box and the label per slice, in columns when they do not fit one.
    const int rowH = fm.height() + 2;
    const int top = int(pie.top());
    // At least one row, because the column and row of a legend entry come from dividing by this
    // number.
    const int rowsFit = std::max(1, int((area.bottom() - top) / rowH));
    const int legendLeft = int(pie.right()) + 20;
    // One width for every column, taken from the longest label plus its colour box and gaps.
    int colW = 0;
    for (const QString &l : m_labels)
        colW = std::max(colW, fm.horizontalAdvance(l) + fm.height() + 16);
    p.setPen(Qt::black);
    for (int i = 0; i < m_labels.size(); ++i) {
        // Entries fill a column downwards first: with five rows fitting, entry 7 lands in column
        // 1, row 2.
        const int x = legendLeft + (i / rowsFit) * colW;
        const int y = top + (i % rowsFit) * rowH;
        p.setBrush(sliceColor(i));
        p.drawRect(QRect(x, y + 2, fm.height() - 4, fm.height() - 4));
        p.drawText(QPoint(x + fm.height() + 2, y + fm.ascent()), m_labels[i]);
    }
    p.restore();
}

void PieChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    render(p, rect());
}

// The window deletes itself once it is closed, so a plain pointer to it must not be used after
// that.
Chart::Chart(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Chart"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Form1"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FormBack);
    setPalette(pal);
    setAutoFillBackground(true);

    MSChart1 = new PieChart(this);
    OptTax[0] = new QRadioButton(QStringLiteral("&Before Tax"), this);
    OptTax[1] = new QRadioButton(QStringLiteral("&AfterTax"), this);
    OptTax[0]->setObjectName(QStringLiteral("OptTax0"));
    OptTax[1]->setObjectName(QStringLiteral("OptTax1"));
    // MakeChart looks at the second button alone; this one is checked so that the pair shows the
    // before-tax default.
    OptTax[0]->setChecked(true);
    for (QRadioButton *opt : OptTax) {
        opt->hide();
        // clicked, unlike toggled, does not fire for setChecked(), and so setting the default
        // above builds no chart.
        connect(opt, &QRadioButton::clicked, this, EventGuard::guarded([this] { MakeChart(); }));
    }
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    cmdPrint = new QToolButton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(QStringLiteral("Print to printer or file"));
    cmdPrint->setIcon(QIcon(HdRept::printerPicture()));
    cmdPrint->setIconSize(QSize(22, 22));
    cmdPrint->setAutoRaise(true);
    cmdPrint->resize(28, 28);
    connect(cmdPrint, &QToolButton::clicked, this,
            EventGuard::guarded([this] { cmdPrint_Click(); }));
}

// Must come before showFromReport(), which builds the chart from these copies. Of the three
// numbers per entry, MakeChart reads index 0 (before tax) and index 1 (after tax).
void Chart::PassChtRptNum(int RNum, int PONum, bool PTax,
                          const std::vector<std::array<double, 3>> &vals,
                          const std::vector<QString> &lbls)
{
    m_rNum = RNum;
    m_poNum = PONum;
    m_pTax = PTax;
    m_vals = vals;
    m_lbls = lbls;
}

// Size and position are settled before MakeChart(), which may widen the window from its current
// width and pull it back inside the screen.
void Chart::showFromReport(QWidget *active)
{
    Common::StdFormFonts(this);
    const int widthTw = ScreenW < 6400 ? ScreenW : 6400;
    resize(twX(widthTw - 2 * BorderW), twY(DesignHeightTw - NonClientH));
    if (active) {
        const QRect f = active->frameGeometry();
        // The right edge goes 800 twips past the report window's. QRect::right() is the last pixel
        // inside, hence the + 1.
        int left = f.right() + 1 - frameGeometry().width() + twX(800);
        if (Screen::pixelsToTwipsX(left + width()) > ScreenW)
            left = f.right() + 1 - width() - twX(BorderW) * 2;
        move(left, active->y() + twY(CaptionH + BorderW));
    }
    setWindowTitle(QStringLiteral("End Date Balance Allocation"));
    OptTax[0]->setVisible(m_pTax);
    OptTax[1]->setVisible(m_pTax);
    MakeChart();
    show();
}

void Chart::MakeChart()
{
    const int k = OptTax[1]->isChecked() ? 1 : 0;
    std::vector<double> values;
    QStringList labels;
    // Entries count from 1 and index 0 is skipped. An entry beyond the copied vectors counts as 0
    // with an empty ID: it gets a legend line but no slice.
    for (int i = 1; i <= m_poNum; ++i) {
        const double v = size_t(i) < m_vals.size() ? m_vals[size_t(i)][size_t(k)] : 0;
        const QString id = size_t(i) < m_lbls.size() ? m_lbls[size_t(i)].trimmed() : QString();
        values.push_back(v);
        labels.append(id + QStringLiteral(" - ") + currency(v));
    }
    QString title = QStringLiteral("End Date Balance Allocation");
    if (m_pTax)
        title += k == 0 ? QStringLiteral(" - Before Tax") : QStringLiteral(" - After Tax");
    MSChart1->setData(values, labels, title);

    // Many slices widen the window once, when the chart is first built.
    if (!m_built && m_poNum > 7) {
        // Whole sevens count: 8 to 13 slices add 1800 twips, 14 add 3600.
        const int extra = (m_poNum / 7) * 1800;
        const int widthTw = Screen::pixelsToTwipsX(width()) + extra;
        if (widthTw > ScreenW) {
            showMaximized();
        } else {
            resize(twX(widthTw), height());
            if (Screen::pixelsToTwipsX(x() + width()) > ScreenW)
                move(twX(ScreenW) - width(), y());
        }
    }
    // Later calls come from the tax buttons and must keep the size the user has given the window.
    m_built = true;
    // A hidden window gets its resize event no earlier than when it is shown, so the controls are
    // placed directly here too.
    layoutControls();
}

void Chart::layoutControls()
{
    const int left = twX(ChartLeftTw);
    const int top = twY(ChartTopTw);
    MSChart1->setGeometry(left, top, std::max(1, width() - 2 * left), std::max(1, height() - top));
    cmdPrint->move(width() - cmdPrint->width() - left - 4, (top - cmdPrint->height()) / 2);
    // The sizes are adjusted before the moves, since the tax buttons are placed from the width of
    // the control to their left.
    CmdExit->adjustSize();
    CmdExit->move(8, (top - CmdExit->height()) / 2);
    OptTax[0]->adjustSize();
    OptTax[1]->adjustSize();
    OptTax[0]->move(CmdExit->x() + CmdExit->width() + 24, (top - OptTax[0]->height()) / 2);
    OptTax[1]->move(OptTax[0]->x() + OptTax[0]->width() + 16, OptTax[0]->y());
    cmdPrint->raise();
}

void Chart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void Chart::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

QPixmap Chart::chartPicture()
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    const QRectF r(2.5, 2.5, 17, 17);
    // The spans add up to 360, so the small pie closes; it runs clockwise from the top like the
    // real one.
    const int spans[] = {120, 90, 150};
    int start = 90;
    for (int i = 0; i < 3; ++i) {
        p.setBrush(PieChart::sliceColor(i));
        p.drawPie(r, start * 16, -spans[i] * 16);
        start -= spans[i];
    }
    return pm;
}

QImage Chart::chartImage() const
{
    QImage img(MSChart1->size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels and render() paints no background, so the white has to
    // come first.
    img.fill(Qt::white);
    QPainter p(&img);
    MSChart1->render(p, img.rect());
    return img;
}

void Chart::cmdPrint_Click()
{
    // The cancel flag is shared, and a value left from an earlier dialog would otherwise end the
    // printing here.
    OpCancelled = false;
    VNCOM::PrtSetup(80, Mode::GraphRet.toString());
    if (OpCancelled)
        return;
    // The image supplies the size and shape for the page; its pixels are not printed, as the chart
    // is drawn afresh below.
    const QImage img = chartImage();
    QPrinter &printer = VNCOM::printerDevice();
    // Wider than high prints across a landscape page, at the largest size that keeps the shape.
    printer.setPageOrientation(img.width() >= img.height() ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
    QPainter p;
    // The null test stands first, so an empty image starts no print job.
    if (img.isNull() || !Dialogs::beginPrinting(p, printer)) {
        OpCancelled = true;
        Messages::show(QStringLiteral("The chart could not be printed."), Messages::OkOnly,
                       Messages::Critical);
        return;
    }
    const QRect page = p.viewport();
    // An 800 by 400 chart on a 4000 by 3000 page gives min(5, 7.5) = 5, so the page becomes 800 by
    // 600 chart units.
    const double scale =
        std::min(double(page.width()) / img.width(), double(page.height()) / img.height());
    // The window gets the page's own proportions, which keeps the circle round; the chart then
    // fills one direction and leaves the rest of the other blank.
    p.setWindow(0, 0, int(page.width() / scale), int(page.height() / scale));
    p.setViewport(0, 0, page.width(), page.height());
    MSChart1->render(p, QRect(QPoint(0, 0), img.size()));
    p.end();
}
