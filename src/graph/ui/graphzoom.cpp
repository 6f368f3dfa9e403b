// The graph window's mouse read-out, zoom and unzoom, and printing and saving the graph.
#include "graph/ui/graph.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/formtwips.h"
#include "common/ui/prtsetup.h"
#include "db/state.h"
#include "engine/formats.h"
#include "entry/state.h"
#include "graph/ui/graphpicture.h"
#include "graphdata/readout.h"
#include "graphdata/state.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen.h"
#include "platform/ui/waitcursor.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

enum OverlayLine { Marker = 0, LnPrcY = 1, LnDt = 2, Line2 = 3 };

void setLabelColor(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

void setLabelText(QLabel *l, const QString &text)
{
    l->setText(text);
    l->adjustSize();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Read-out

QString Graph::readoutText(double v, double top, double bottom, bool press, bool log)
{
    const double m = std::max(std::abs(top), std::abs(bottom));
    const int band = m < 10 ? 0 : m < 100 ? 1 : m < 1000 ? 2 : 3;
    static constexpr int pressDecimals[] = {3, 2, 1, 0};
    static constexpr int linearMove[] = {4, 3, 2, 1};
    static constexpr int logMove[] = {3, 2, 1, 1};
    const int d = press ? pressDecimals[band] : log ? logMove[band] : linearMove[band];
    if (v == 0)
        return QStringLiteral("0");
    const QString text = VNCOM::formatFixed(v, d, true, false);
    return text.isEmpty() || text == u"-" ? QStringLiteral("0") : text;
}

QString Graph::amountReadout(double v) const
{
    const bool cents = m_scale.small;
    const QString text = VNCOM::formatFixed(v, cents ? 2 : 0, true, cents);
    if (std::abs(v) < (cents ? 0.005 : 0.5) || text.isEmpty() || text == u"-")
        return QStringLiteral("0");
    return text;
}

void Graph::hideReadout()
{
    for (QLabel *l : {LblDt, LblPrcY, LblInvY, LblEq, LblDWY})
        l->hide();
    Picture1->overlay(LnPrcY).visible = false;
    Picture1->overlay(LnDt).visible = false;
    Picture1->overlay(Line2).visible = false;
    Picture1->update();
}

bool Graph::plotMouse(QMouseEvent *e)
{
    const QPointF user = Picture1->toUser(e->position() - Picture1->contentsRect().topLeft());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        readout(user.x(), user.y(), e->buttons(), true);
        return true;
    case QEvent::MouseMove:
        if (e->buttons() != Qt::NoButton)
            readout(user.x(), user.y(), e->buttons(), false);
        return true;
    case QEvent::MouseButtonRelease: {
        hideReadout();
        if (e->button() != Qt::RightButton)
            return true;
        const bool pressed = m_rightPressed;
        m_rightPressed = false;
        if (pressed)
            zoomTo(m_dragX, user.x());
        return true;
    }
    default:
        return false;
    }
}

void Graph::readout(double x, double y, Qt::MouseButtons buttons, bool press)
{
    if (!m_built || m_closed)
        return;
    const double t = m_scale.balValue[0];
    const double b = m_scale.balValue[4];
    if (m_log && b <= -100)
        return;
    const double s = span();
    const double ordD = GraphAxes::GetOrdD(m_log, b);
    const double h = valueSpan();
    const double top = m_log ? h : t - b;
    const int button = buttons == Qt::RightButton ? 2 : 1;
    if (!press && (x < 0 || x > s || y < 0 || y > h)) {
        for (QLabel *l : {LblDt, LblDWY, LblPrcY, LblInvY, LblEq})
            l->hide();
        Picture1->overlay(LnPrcY).visible = false;
        Picture1->overlay(LnDt).visible = false;
        Picture1->update();
        return;
    }
    auto &hLine = Picture1->overlay(LnPrcY);
    hLine.x1 = 0;
    hLine.x2 = s;
    hLine.y1 = hLine.y2 = y;
    auto &vLine = Picture1->overlay(LnDt);
    vLine.x1 = vLine.x2 = x;
    vLine.y1 = top;
    vLine.y2 = 0;
    vLine.visible = true;
    const bool hasDW = !m_maxDW.isZero() && m_kind == Mode::GrfPf;
    const bool pct = PicPct->isVisible();
    if (press) {
        hLine.visible = true;
        if (button == 2) {
            vLine.color = QColor(255, 0, 0);
            auto &start = Picture1->overlay(Line2);
            start = vLine;
            start.visible = true;
            m_rightPressed = true;
        }
        const int gap = 2 * Screen::TppY();
        auto below = [gap](QLabel *l) { return Common::ctlTop(l) + Common::ctlHeight(l) + gap; };
        auto rightOf = [](QLabel *l) { return Common::ctlLeft(l) + Common::ctlWidth(l); };
        if (hasDW) {
            Common::setCtlLeft(LblDt, Common::ctlLeft(FrmIRR) + Common::ctlWidth(FrmIRR) + 210);
            Common::setCtlTop(LblDt, Common::ctlTop(frmLegend) + 210);
        } else if (pct) {
            Common::setCtlTop(LblDt, BorderW + 45);
            const int r0 = Common::ctlLeft(LblT[0]) + Common::ctlWidth(LblT[0]);
            const int left = r0 + (Common::ctlLeft(LblT[1]) - r0 - Common::ctlWidth(FrmIRR)) / 2;
            Common::setCtlLeft(LblDt, std::max(left, BorderW + 500));
        } else {
            Common::setCtlLeft(LblDt, 500);
            Common::setCtlTop(LblDt, BorderW + 45);
        }
        setLabelText(LblDt, Common::MouseDtLabel(button, x, m_beg));
        if (pct) {
            Common::setCtlLeft(LblEq, rightOf(LblDt));
            Common::setCtlTop(LblEq, Common::ctlTop(LblDt));
        } else {
            Common::setCtlLeft(LblPrcY, Common::ctlLeft(LblDt));
            Common::setCtlTop(LblPrcY, below(LblDt));
            Common::setCtlLeft(LblInvY, rightOf(LblPrcY));
            Common::setCtlTop(LblInvY, Common::ctlTop(LblPrcY));
            Common::setCtlLeft(LblEq, rightOf(LblInvY));
            Common::setCtlTop(LblEq, Common::ctlTop(LblPrcY));
            LblPrcY->show();
            LblInvY->show();
            if (hasDW) {
                Common::setCtlLeft(LblDWY, Common::ctlLeft(LblDt));
                Common::setCtlTop(LblDWY, below(LblPrcY));
                LblDWY->show();
            }
        }
        m_dragX = x;
        m_dragBeg = m_beg + int(button == 2 ? std::trunc(x) : std::trunc(x + 0.5));
    } else {
        setLabelText(LblDt, Common::MouseDtLabel2(button, x, m_beg));
    }
    // The balance graph reads out its axes at the pointer's height, not the date's figures: the
    // labels say so ("Balance, Cum Inv axis = 21,909", "Deposit axis = 700"), so that an axis
    // value never reads as the date's balance or money put in.
    // Both read out in the axes' own units: cents where the labels show cents ("Deposit axis =
    // 2" stood beside labels of "$4.18"), else whole units as the labels.
    const double unit = m_scale.small ? 0.01 : 1;
    if (hasDW) {
        const double w = y - (t - b) / 2;
        const double n = std::nearbyint(w / unit); // halves to even
        if (n >= 1) {
            setLabelText(LblDWY, QStringLiteral("Deposit axis = ") + amountReadout(w));
            setLabelColor(LblDWY, QColor(0, 0, 255));
        } else if (n < 0) {
            setLabelText(LblDWY, QStringLiteral("Withdrawal axis = ") + amountReadout(w));
            setLabelColor(LblDWY, QColor(255, 0, 0));
        } else {
            setLabelText(LblDWY, QStringLiteral("Dep/With axis = 0"));
            setLabelColor(LblDWY, palette().color(QPalette::WindowText));
        }
    }
    const double v = m_log ? 100 * (std::exp(y + ordD) - 1) : b + y;
    if (pct)
        setLabelText(LblEq,
                     QStringLiteral("  Total Return = ") + readoutText(v, t, b, press, m_log));
    else
        setLabelText(LblEq, QStringLiteral(" axis = ") + amountReadout(v));
    if (press) {
        LblDt->show();
        LblEq->show();
        for (QLabel *l : {LblDt, LblEq, LblPrcY, LblInvY, LblDWY})
            l->raise();
    }
    keepReadoutOffLegend(x, y);
    Picture1->update();
}

// The read-out's place by the layout runs into the legend when the room between the IRR frame
// and the legend is narrower than the read-out (the usual window size): it then moves left into
// that room when it fits there, else into a corner of the plot, so the legend stays readable. Of
// the plot's corners it takes one away from the pointer (the read-out hides no line under it)
// that covers none of the amounts printed on the plot (the lines' end labels), or else the one
// that covers fewest.
void Graph::keepReadoutOffLegend(double pointerX, double pointerY)
{
    const QList<QLabel *> labels{LblDt, LblPrcY, LblInvY, LblEq, LblDWY};
    QRect block;
    for (QLabel *l : labels)
        if (!l->isHidden())
            block |= l->geometry();
    // Once in the plot's corner it follows the pointer's side of the plot as the pointer moves.
    if (block.isEmpty() || frmLegend->isHidden() ||
        (!block.intersects(frmLegend->geometry()) && !block.intersects(Picture1->geometry())))
        return;
    const int gap = 4;
    const int roomLeft = FrmIRR->isHidden() ? Picture1->x() : FrmIRR->geometry().right() + gap;
    const int roomRight = frmLegend->x() - gap;
    QPoint to(roomRight - block.width(), block.top());
    if (block.intersects(Picture1->geometry()) || to.x() < roomLeft) {
        const QPoint image = Picture1->mapTo(this, Picture1->contentsRect().topLeft());
        const QPoint pointer = image + Picture1->toPixel(pointerX, pointerY).toPoint();
        QList<QRect> printed;
        for (const GraphPicture::Printed &p : Picture1->printed())
            printed << p.rect.toAlignedRect().translated(image);
        const QRect plot = Picture1->geometry();
        const int left = plot.left() + gap;
        const int right = plot.right() - gap - block.width();
        const int top = plot.top() + gap;
        const int bottom = plot.bottom() - gap - block.height();
        const bool pointerRight = pointerX > span() / 2.0;
        const QPoint away = {pointerRight ? left : right, 0};
        const QPoint near = {pointerRight ? right : left, 0};
        const QPoint corners[] = {
            {away.x(), top}, {away.x(), bottom}, {near.x(), top}, {near.x(), bottom}};
        int fewest = std::numeric_limits<int>::max();
        for (const QPoint &corner : corners) {
            const QRect there(corner, block.size());
            if (there.contains(pointer))
                continue;
            const int covered =
                int(std::count_if(printed.begin(), printed.end(),
                                  [&there](const QRect &r) { return r.intersects(there); }));
            if (covered < fewest) {
                fewest = covered;
                to = corner;
            }
        }
    }
    const QPoint by = to - block.topLeft();
    for (QLabel *l : labels) {
        l->move(l->pos() + by);
        l->raise();
    }
}

// ---------------------------------------------------------------------------------------------
// Zoom and unzoom

std::vector<int> Graph::snapList() const
{
    std::vector<int> list;
    if (m_kind == Mode::GrfPf) {
        if (!m_req.GrfDts.empty())
            for (int d : m_req.GrfDts[0])
                if (d > 0)
                    list.push_back(d);
    } else {
        const int n = GraphRequest::upper(m_req.GrfPfPass);
        for (int s = 1; s <= n && s < int(m_req.SerDt.size()); ++s) {
            const auto &dts = m_req.SerDt[size_t(s)];
            const int last = s < int(m_req.SerCnt.size()) ? m_req.SerCnt[size_t(s)] : -1;
            for (int p = 0; p <= last && p < int(dts.size()); ++p)
                if (dts[size_t(p)] >= 1)
                    list.push_back(dts[size_t(p)]);
        }
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

int Graph::GetDt(int begEnd, int day) const
{
    const std::vector<int> list = snapList();
    if (list.empty())
        return 0;
    if (begEnd == 0) {
        int r = list.front();
        for (int d : list) {
            if (d > day)
                break;
            r = d;
        }
        return r;
    }
    int r = list.back();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it < day)
            break;
        r = *it;
    }
    return r;
}

QString Graph::GetCaption() const
{
    const QString caption = windowTitle();
    const int n = int(DateFmt.size());
    const QString to = QStringLiteral(" to ");
    for (int i = caption.indexOf(to); i >= 0; i = caption.indexOf(to, i + 1)) {
        const int start = i - n;
        const int end = i + int(to.size()) + n;
        if (start < 0 || end > caption.size())
            continue;
        if (!Common::parseRegionalDate(caption.mid(start, n)) ||
            !Common::parseRegionalDate(caption.mid(i + to.size(), n)))
            continue;
        return caption.left(start) + Common::formatDay(m_req.CurLoDt, DateFmt) + to +
               Common::formatDay(m_req.CurHiDt, DateFmt) + caption.mid(end);
    }
    return caption;
}

// Why a zoom to the dates lo..hi (the drag's, before snapping) gives the range shown. A drag
// over the whole graph asks for that range; a narrower one snapped outward to the nearest dates
// of the graph, which are its ends (a graph of two Balance dates has no others): the message
// says so, since that drag asked for a smaller range.
QString Graph::sameRangeMessage(int lo, int hi) const
{
    if (std::min(lo, hi) <= m_req.CurLoDt && std::max(lo, hi) >= m_req.CurHiDt)
        return QStringLiteral("Cannot zoom. Requested zoom date range is same as date range of "
                              "existing graph.");
    return QStringLiteral("Cannot zoom. A zoom range starts and ends on dates of the graph, and "
                          "the nearest ones around the dragged range are ") +
           Common::formatDay(m_req.CurLoDt, DateFmt) + QStringLiteral(" and ") +
           Common::formatDay(m_req.CurHiDt, DateFmt) + QStringLiteral(", the range already shown.");
}

bool Graph::zoomTo(double pressX, double releaseX)
{
    if (!m_built || m_closed || (m_log && m_scale.balValue[4] <= -100))
        return false;
    const double s = span();
    const double x = std::clamp(releaseX, 0.0, s);
    int lo = m_dragBeg, hi = m_dragBeg;
    Common::ZoomDtRange(2, x, pressX, lo, hi, m_end, m_beg);
    m_dragBeg = 0;
    if (lo == hi || hi > m_end || hi < m_beg)
        return false;
    const int newLo = GetDt(0, std::min(lo, hi));
    const int newHi = GetDt(1, std::max(lo, hi));
    if (newLo == 0 || newLo >= newHi)
        return false;
    auto &loStack = m_req.ZoomLoStack;
    auto &hiStack = m_req.ZoomHiStack;
    if (!loStack.empty() && newLo == loStack.back() && newHi == hiStack.back()) {
        Messages::show(sameRangeMessage(lo, hi), Messages::OkOnly, Messages::Information);
        return false;
    }
    m_warned = false; // one warning per attempt
    if (!databaseMatches())
        return false;
    const int oldLo = m_req.CurLoDt, oldHi = m_req.CurHiDt;
    const QString oldCaption = windowTitle();
    const bool zoomShown = cmdZoom->isVisible();
    loStack.push_back(newLo);
    hiStack.push_back(newHi);
    m_req.CurLoDt = newLo;
    m_req.CurHiDt = newHi;
    HScroll1->setValue(0);
    cmdZoom->show();
    cmdZoom->setEnabled(true);
    auto run = [this](int l, int h) {
        m_zoomPending = true;
        GrfBegDte = RptBegDte = l;
        GrfEndDte = RptEndDte = h;
        if (m_kind == Mode::GrfPf) {
            m_beg = l;
            m_end = h;
            setWindowTitle(GetCaption());
        }
        OpCancelled = false;
        build();
        return !OpCancelled && m_beg == l;
    };
    if (run(newLo, newHi))
        return true;
    // The build refused the range (a refused scale, an excessive range, a failed series): the
    // graph goes back to the range it showed.
    loStack.pop_back();
    hiStack.pop_back();
    m_req.CurLoDt = oldLo;
    m_req.CurHiDt = oldHi;
    cmdZoom->setVisible(zoomShown);
    run(oldLo, oldHi);
    setWindowTitle(oldCaption);
    OpCancelled = true;
    return false;
}

bool Graph::unzoom()
{
    if (m_zoomPending || m_req.ZoomLoStack.size() < 2)
        return false;
    m_warned = false; // one warning per attempt
    if (!databaseMatches())
        return false;
    m_req.ZoomLoStack.pop_back();
    m_req.ZoomHiStack.pop_back();
    m_req.CurLoDt = m_req.ZoomLoStack.back();
    m_req.CurHiDt = m_req.ZoomHiStack.back();
    if (m_req.ZoomLoStack.size() == 1)
        cmdZoom->hide();
    m_req.GrfPfList = m_req.GrfPfPass;
    HScroll1->setValue(0);
    cmdPrint->setEnabled(false);
    m_zoomPending = true;
    GrfBegDte = RptBegDte = m_req.CurLoDt;
    GrfEndDte = RptEndDte = m_req.CurHiDt;
    if (m_kind == Mode::GrfPf) {
        m_beg = m_req.CurLoDt;
        m_end = m_req.CurHiDt;
        setWindowTitle(GetCaption());
    }
    {
        WaitCursor wait;
        OpCancelled = false;
        build();
    }
    if (OpCancelled)
        return false;
    cmdPrint->setEnabled(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Printing and saving

void Graph::PrepPrint(bool screenColors)
{
    m_kept.size = size();
    m_kept.zoomShown = cmdZoom->isVisible();
    m_kept.markerShown = Picture1->overlay(Marker).visible;
    m_kept.maximized = maximized();
    m_kept.palette = palette();
    hideReadout();
    m_paperPlot = !screenColors;
    m_kept.stripBack = PicYr->backColor();
    m_kept.pctBack = PicPct->backColor();
    for (GraphPicture *p : {PicYr, PicMo, PicPct})
        p->setBackColor(Qt::white);
    // On paper the light scheme for this one build; the user's choice is back before anything
    // else runs. A saved picture keeps the plot as the screen shows it.
    const bool dark = DarkGrf;
    if (m_paperPlot)
        DarkGrf = false;
    build();
    DarkGrf = dark;
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    for (QWidget *w :
         std::initializer_list<QWidget *>{cmdPrint, CmdExit, CmdMkrDte, cmdZoom, HScroll1, LblDt,
                                          LblPrcY, LblEq, LblDWY, LblInvY, Shape1})
        w->hide();
    Picture1->overlay(Marker).visible = false;
    Picture1->setFrameStyle(QFrame::NoFrame);
    for (QLabel *l : LblPct)
        setLabelColor(l, Qt::black);
    for (QLabel *l : LblT)
        setLabelColor(l, Qt::black);
    // The value labels stand on the white paper beside the plot: black, also where a saved
    // picture keeps the dark plot and its yellow line (yellow on white was pale). The legend's
    // "Balance" keeps its shade made for a light background.
    for (size_t i = 0; i < 6; ++i)
        setLabelColor(LblBal[i], Qt::black);
    placePaperCaption();
    TxtCaption->show();
    TxtCaption->raise();
}

// The caption above the plot, centred on it. The plot's end dates stand above its corners: a
// caption that would run into them (a long one, "... - After Taxes - Net of Fees") keeps to the
// room between them, in a smaller font (down to three quarters of the window's) where that
// fits it on one line, else wrapped onto as many lines as it needs, its last line just above
// the plot.
void Graph::placePaperCaption()
{
    TxtCaption->setWordWrap(false);
    TxtCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    TxtCaption->setFont(font());
    setLabelText(TxtCaption, windowTitle());
    const QRect plot = Picture1->geometry();
    const int gap = 4;
    int roomLeft = plot.left();
    int roomRight = plot.right();
    for (QLabel *date : {LblT[1], LblT[0]}) {
        const QRect r = date->geometry();
        if (date->isHidden() || r.top() >= plot.top())
            continue;
        if (r.center().x() < plot.center().x())
            roomLeft = std::max(roomLeft, r.right() + 1 + gap);
        else
            roomRight = std::min(roomRight, r.left() - 1 - gap);
    }
    const int room = std::max(roomRight - roomLeft + 1, 1);
    const double size = font().pointSizeF();
    for (double step = size - 0.5; TxtCaption->width() > room && step >= 0.75 * size; step -= 0.5) {
        QFont smaller = font();
        smaller.setPointSizeF(step);
        TxtCaption->setFont(smaller);
        TxtCaption->adjustSize();
    }
    QRect caption(QPoint(), TxtCaption->size());
    if (caption.width() > room) {
        TxtCaption->setWordWrap(true);
        caption.setSize({room, TxtCaption->heightForWidth(room)});
    }
    caption.moveLeft(std::clamp(plot.left() + (plot.width() - caption.width()) / 2, roomLeft,
                                std::max(roomLeft, roomRight + 1 - caption.width())));
    caption.moveBottom(plot.top() - 2);
    if (caption.top() < 0)
        caption.moveTop(0);
    TxtCaption->setGeometry(caption);
}

void Graph::EndPrint()
{
    m_paperPlot = false;
    setPalette(m_kept.palette);
    PicYr->setBackColor(m_kept.stripBack);
    PicMo->setBackColor(m_kept.stripBack);
    PicPct->setBackColor(m_kept.pctBack);
    TxtCaption->hide();
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdPrint, HScroll1, Shape1})
        w->show();
    cmdZoom->setVisible(m_kept.zoomShown);
    CmdMkrDte->setVisible(m_kept.markerShown);
    for (QLabel *l : LblPct)
        setLabelColor(l, Qt::white);
    for (QLabel *l : LblT)
        setLabelColor(l, Qt::white);
    build();
    Picture1->overlay(Marker).visible = m_kept.markerShown;
    Picture1->update();
    cmdPrint->setEnabled(true);
}

// Draws `w`'s visible children at their places: pictures as their images, labels as text (so a
// printer or PDF gets real text), frames by their own children.
static void paintChildren(QPainter &painter, const QWidget *w, const QPoint &origin)
{
    for (QObject *o : w->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        if (!child || child->isHidden() || child->isWindow())
            continue;
        const QRect r(origin + child->pos(), child->size());
        if (auto *pic = qobject_cast<GraphPicture *>(child)) {
            painter.fillRect(r, pic->backColor());
            if (!pic->image().isNull())
                painter.drawImage(r.topLeft() + pic->contentsRect().topLeft(), pic->image());
        } else if (auto *l = qobject_cast<QLabel *>(child)) {
            // In the widget's pixels: the painter's scale fits them to the page.
            QFont f = l->font();
            f.setPixelSize(QFontInfo(l->font()).pixelSize());
            painter.setFont(f);
            painter.setPen(l->palette().color(QPalette::WindowText));
            const int wrap = l->wordWrap() ? int(Qt::TextWordWrap) : 0;
            painter.drawText(r.adjusted(l->margin(), 0, -l->margin(), 0),
                             int(l->alignment()) | wrap, l->text());
        }
        paintChildren(painter, child, r.topLeft());
    }
}

bool Graph::renderPaper(QPainter &painter, const QRectF &area)
{
    const QSize src = size();
    if (src.isEmpty() || area.isEmpty())
        return false;
    const double scale = std::min(area.width() / src.width(), area.height() / src.height());
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRect(QPoint(), src), Qt::white);
    paintChildren(painter, this, QPoint());
    painter.restore();
    return true;
}

QImage Graph::paperImage()
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPaper(painter, QRectF(QPointF(0, 0), QSizeF(size())));
    return image;
}

bool Graph::printTo(QPrinter &printer, bool prepared)
{
    if (!prepared) {
        cmdPrint->setEnabled(false);
        PrepPrint();
    }
    QPainter painter;
    bool ok = Dialogs::beginPrinting(painter, printer);
    if (ok) {
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        ok = renderPaper(painter, QRectF(QPointF(0, 0), page.size()));
        ok = painter.end() && ok;
    }
    if (!prepared)
        EndPrint();
    return ok;
}

void Graph::printGraph()
{
    if (!m_built || m_closed)
        return;
    // The dialog offers the page the picture's shape: landscape for a graph wider than tall.
    const std::optional<Dialogs::PrinterChoice> choice = VNCOM::PicturePrtSetup(width() > height());
    if (!choice)
        return;
    if (!choice->toFile) {
        if (!printTo(VNCOM::printerDevice()))
            Messages::show(QStringLiteral("The graph could not be printed."), Messages::OkOnly,
                           Messages::Exclamation);
        return;
    }
    // The bitmap is made before the save dialog, so that no window over the graph shows. Its
    // plot has the screen's colours: a picture saved from the window shows its lines as the user
    // sees them.
    cmdPrint->setEnabled(false);
    PrepPrint(true);
    const QImage image = paperImage();
    EndPrint();
    Dialogs::FileRequest f;
    f.title = QStringLiteral("Save File As");
    f.filter = QStringLiteral("Graph Files (*.bmp)|*.bmp|Graph Files (*.png)|*.png");
    f.fileName = QStringLiteral("DAZGraph.bmp");
    f.defaultExt = QStringLiteral("bmp");
    f.overwritePrompt = true;
    f.remembered = QStringLiteral("GraphPicture");
    const std::optional<QString> path = Dialogs::saveFile(f);
    if (!path)
        return;
    // An old file is replaced only by a complete new one.
    const QByteArray format = QFileInfo(*path).suffix().toLower() == u"png" ? "PNG" : "BMP";
    QSaveFile out(*path);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, format.constData()) || !out.commit())
        Messages::show(QStringLiteral("The graph could not be saved."), Messages::OkOnly,
                       Messages::Exclamation);
}
