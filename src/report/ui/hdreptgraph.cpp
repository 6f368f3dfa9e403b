// The report window's graph selection, its Graph buttons' requests and its chart image.
#include "report/ui/hdrept.h"

#include "app/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "graph/ui/graphopen.h"
#include "graphdata/state.h"
#include "graphdata/store.h"
#include "graphdata/vngraph.h"
#include "platform/messages.h"
#include "platform/ui/grid.h"
#include "platform/ui/screen.h"
#include "platform/ui/waitcursor.h"
#include "report/rptcommon.h"
#include "report/ui/chart.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// Marks at most: five blocks in the standard edition, ten in the professional.
int markLimit()
{
    return ProEdition ? 10 : 5;
}

void info(const QString &text)
{
    Messages::show(text, Messages::OkOnly, Messages::Information);
}

GrfIdList oneBased(const std::vector<QString> &ids)
{
    GrfIdList list(1);
    list.insert(list.end(), ids.begin(), ids.end());
    return list;
}

GrfTaxPctRows bothTaxes(const GrfPctRows &pcts)
{
    GrfTaxPctRows rows;
    rows.reserve(pcts.size());
    for (const auto &row : pcts) {
        std::vector<std::array<double, 2>> r;
        r.reserve(row.size());
        for (double v : row)
            r.push_back({v, v});
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

void HdRept::setupGraphButtons()
{
    m_marks.rows = &m_report.rows;
    m_marks.highlight.assign(m_report.rows.size(), false);
    m_marks.hdgLines = m_req.hdgLines;
    CmdGraph->hide();
    CmdGraphAnn->hide();
    if (m_req.funcMode != Mode::DAZ)
        return;
    if (PerFreq == 0 && !RollAvg) {
        CmdGraph->show();
        CmdGraphAnn->setVisible(ProEdition);
    }
    if (m_req.chkMult || m_req.chkExtended || m_req.chkTrune) {
        CmdGraph->hide();
        CmdGraphAnn->hide();
    }
    if (GrfHaveData && ProEdition && NumSelPf + NumIdx < 11) {
        // The run produced the report's own series.
        m_grfPfIDs.assign((CompFlg ? SelPfIDs : ExclPfIDs).begin(),
                          (CompFlg ? SelPfIDs : ExclPfIDs).end());
        m_req.winGoodPfIDs = m_grfPfIDs;
        m_haveData = true;
        m_retDts = GrfRetDts;
        m_retPcts = GraphOpen::taxRows(GrfRetPcts);
        m_idxDts = GrfIdxDts;
        m_idxPcts = GrfIdxPcts;
        m_perFreq = PerFreq;
        m_cmpLinked = CmpLinked;
        CmdGraph->show();
        CmdGraphAnn->show();
        CmdGraph->setToolTip(QStringLiteral("Graph ") + PerName.toLower() +
                             QStringLiteral(" returns over report date range"));
    }
    if (m_req.chkExtended) {
        CmdGraph->hide();
        CmdGraphAnn->hide();
    }
    if (!CmdGraph->isHidden())
        Grid1->setToolTip(QStringLiteral(
            "Click Portfolio to select/deselect Portfolio to be included in Total Return graph"));
    cmdChart->setIcon(QIcon(Chart::chartPicture()));
    cmdChart->setIconSize(QSize(22, 22));
    cmdChart->setAutoRaise(true);
    cmdChart->setVisible(m_req.chartSlot >= 0 && m_report.rptPfCnt > 1);
}

void HdRept::gridMousePress(QMouseEvent *press)
{
    m_rightBtnDown = press->button() == Qt::RightButton;
    // The heading rows stay on top of the body: the first body row shown starts right below
    // them, and all of it belongs to the body (its upper half too: it is often the first
    // portfolio's name line).
    const QPoint at = Grid1->viewport()->mapFromGlobal(press->globalPosition().toPoint());
    m_mouseInHdg = at.y() < Grid1->rowViewportPosition(Grid1->TopRow());
}

void HdRept::GrfRowToggle()
{
    if (m_haveData || m_rightBtnDown || m_mouseInHdg || CmdGraph->isHidden())
        return;
    const RptMarks::Toggle t = RptMarks::GrfRowToggle(m_marks, Grid1->Row(), markLimit());
    if (t == RptMarks::Toggle::Limit)
        info(ProEdition ? QStringLiteral("Graph limited to total of 10 Portfolios and Benchmarks.")
                        : QStringLiteral("Graph limited to 5 Portfolios."));
    paintMarks();
}

void HdRept::paintMarks()
{
    const int col = textCol();
    const QPalette pal = QApplication::palette();
    for (int r = 0; r < int(m_report.rows.size()) && r < Grid1->Rows(); ++r) {
        const RptGrid::Row &row = m_report.rows[size_t(r)];
        const bool hl = size_t(r) < m_marks.highlight.size() && m_marks.highlight[size_t(r)];
        // The keys come from the rows themselves. A row that is not marked and never was is
        // drawn from its report line as it is; a marked row gets an item for its colours and
        // keeps it, restored to the line's own, once unmarked.
        if (!hl && !Grid1->existingItem(r, col))
            continue;
        QTableWidgetItem *it = Grid1->makeItem(r, col);
        const QRgb fore = hl ? pal.color(QPalette::HighlightedText).rgba() : row.color;
        if (Grid1->cellForeColor(r, col) != fore)
            Grid1->setCellForeColor(r, col, fore);
        const QBrush back = hl ? pal.brush(QPalette::Highlight) : QBrush(Qt::white);
        if (it->background() != back)
            it->setBackground(back);
    }
    // The key column shows the marks.
    Grid1->viewport()->update();
}

bool HdRept::readMarks()
{
    const int firstBody = m_report.fixedRows;
    const auto firstMarked = [&] {
        return firstBody < int(m_report.rows.size()) &&
               m_report.rows[size_t(firstBody)].key == RptMarks::MarkKey;
    };
    // A composite-only or one-portfolio report is graphed without marking.
    if (!firstMarked() && (m_req.winCompOnly || GraphRequest::upper(m_req.winPfIDs) == 1) &&
        !CmdGraph->isHidden()) {
        RptMarks::GrfRowToggle(m_marks, firstBody, markLimit());
        paintMarks();
    }
    bool more = false;
    m_grfPfIDs = RptMarks::readMarks(m_marks, firstBody, 10, &more);
    if (more)
        info(QStringLiteral("Only 10 Portfolio selections may be included in graph."));
    if (m_grfPfIDs.empty()) {
        info(QStringLiteral(
            "Click Portfolio ID-Name on report to select/deselect for inclusion in graph."));
        return false;
    }
    return true;
}

void HdRept::CmdGraphAnn_Click()
{
    m_annGrf = true;
    CmdGraph_Click();
    m_annGrf = false;
}

void HdRept::CmdGraph_Click()
{
    // The graph reads the marked portfolios' records, names and accounts.
    if (!ownDbOpen(QStringLiteral("graphing this report")))
        return;
    IrrNegEnd = false;
    if (m_haveData) {
        GrfStore.PassHaveData(m_retDts, m_retPcts, m_req.winBegDte, m_req.winEndDte,
                              m_req.winTaxOpt, m_req.winFeeOpt, m_req.winCompWgt, m_perFreq,
                              m_cmpLinked, m_req.winGoodPfIDs, m_req.winIndxInv, GrfIdList(1),
                              m_idxDts, m_idxPcts, m_annGrf ? 1 : 0, m_req.winDazMethod,
                              m_req.winCompFlg, m_req.winCompOnly, m_req.winNewFee, {}, {}, {}, {});
        GrfStore.PassLeftTop(Screen::pixelsToTwipsX(pos().x()), Screen::pixelsToTwipsY(pos().y()));
        if (NumRetGrf == 0)
            activateWindow();
        GraphOpen::GraphRetHaveData(Mode::DAZ.toString(), m_helpId);
        return;
    }
    if (!readMarks())
        return;
    int dt0 = 0, dt1 = 0;
    bool computed = false;
    if (m_grfPfIDs.back() != CmpEntry) {
        // The engine keeps the Balance dates by selection position.
        RptMarks::GetDates(m_grfPfIDs, m_req.winPfIDs, m_req.winBegBalDte, m_req.winEndBalDte, dt0,
                           dt1);
    } else {
        dt0 = m_req.winBegDte;
        dt1 = m_req.winEndDte;
        if (!m_cmpGrfDone) {
            RptGraphData::Options opt;
            opt.wgt = m_req.winCompWgt;
            opt.tax = m_req.winTaxOpt;
            opt.fee = m_req.winFeeOpt;
            opt.idxInv = m_req.winIndxInv;
            opt.newFee = m_req.winNewFee;
            // A composite run lists no computed portfolios of its own: its members are the
            // selection.
            const bool good = std::any_of(m_req.winGoodPfIDs.begin(), m_req.winGoodPfIDs.end(),
                                          [](const QString &id) { return !id.isEmpty(); });
            {
                const WaitCursor wait;
                m_cmp = RptGraphData::GrfSelPfs(good ? m_req.winGoodPfIDs : m_req.winPfIDs,
                                                m_req.winBegDte, m_req.winEndDte, opt, m_annGrf);
            }
            if (!m_cmp.ok)
                dt0 = dt1 = 0;
            else
                m_cmpGrfDone = computed = true;
        }
    }
    // In a composite report the kind of graph the composite data were computed for stays the
    // only one offered.
    if (computed && m_req.winCompFlg)
        (m_annGrf ? CmdGraph : CmdGraphAnn)->setEnabled(false);
    if (dt0 == 0 && dt1 == 0) {
        Messages::show(QStringLiteral("Insufficient data for graph."), Messages::OkOnly,
                       Messages::Critical);
        return;
    }
    VNGraph::SetGrfAnn(m_annGrf);
    GraphStore &st = GrfStore;
    const GrfIdList pf = oneBased(m_grfPfIDs);
    st.PassGrfArrays({}, {}, m_req.winBegDte, m_req.winEndDte, m_req.winTaxOpt, m_req.winFeeOpt,
                     m_req.winCompWgt, 0, QString(), pf, m_req.winIndxInv);
    st.PassDts(dt0, dt1, pf, GrfIdList(1), m_annGrf ? 1 : 0, m_req.winDazMethod, m_req.winCompFlg,
               m_req.winCompOnly);
    st.PassLeftTop(Screen::pixelsToTwipsX(pos().x()), Screen::pixelsToTwipsY(pos().y()));
    if (m_cmpGrfDone)
        st.PassComposArrays(m_cmp.dates, bothTaxes(m_cmp.pcts), m_req.winTaxOpt, m_req.winFeeOpt,
                            m_req.winCompWgt, m_report.rptPfIDs, {}, {});
    GraphOpen::GraphRetGrfOK(Mode::DAZ.toString(), m_helpId);
}

void HdRept::cmdChart_Click()
{
    // The chart's figures are the report's: shown only beside its own database, as its graphs.
    if (!ownDbOpen(QStringLiteral("charting this report")))
        return;
    auto *chart = new Chart;
    chart->PassChtRptNum(m_req.chartSlot, m_report.rptPfCnt, m_req.winTaxOpt, m_req.chartVals,
                         m_req.chartLbls);
    chart->showFromReport(this);
}
