// The grid control over QTableWidget: the fixed row is the heading strip, sizes are in twips.
#include "platform/ui/grid.h"

#include "platform/ui/screen.h"

#include <QColor>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {
// Gives `view` a hidden row header whose rows are all `pixels` high, sized only by the grid.
void setRowHeader(QTableView *view, int pixels)
{
    auto *rows = new QHeaderView(Qt::Vertical, view);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(pixels);
    view->setVerticalHeader(rows);
    rows->hide();
}

// Every row of `view` takes the height `pixels`. A grid's rows are only ever sized all together
// and never hidden, so an unchanged height leaves nothing to do, and a new one comes with a new
// row header: it makes all its rows at that height in one go, where the present header would
// resize its rows one by one with a signal for each (about 40 ns a row). The view then lays
// itself out and repaints once.
void setDefaultRowHeight(QTableView *view, int pixels)
{
    if (view->verticalHeader()->defaultSectionSize() == pixels)
        return;
    setRowHeader(view, pixels);
    view->doItemsLayout();
    view->viewport()->update();
}

// Draws a cell through the grid: body cells without a text of their own come from the grid's
// cell source, and every text passes the grid's shown-text function when one is set.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(Grid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        const auto &shown = m_grid->shownText();
        return shown ? shown(value.toString()) : QStyledItemDelegate::displayText(value, locale);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const GridCellSource *source = m_grid->cellSource();
        if (!source || index.data(Qt::DisplayRole).isValid())
            return;
        const int row = m_grid->gridRow(index.row());
        const QString text = source->cellText(row, index.column());
        const auto &shown = m_grid->shownText();
        option->text = shown ? shown(text) : text;
        option->features |= QStyleOptionViewItem::HasDisplay;
        option->displayAlignment = m_grid->qtAlignment(index.column());
        const int rgb =
            index.data(Qt::ForegroundRole).isValid() ? -1 : source->cellColor(row, index.column());
        if (rgb >= 0)
            option->palette.setColor(QPalette::Text, QColor::fromRgb(QRgb(rgb)));
    }

private:
    Grid *m_grid;
};

} // namespace

Grid::Grid(QWidget *parent) : QTableWidget(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // One line of the font with a little room, as a grid row of the desktop's own grids.
    setRowHeader(this, fontMetrics().height() + 6);
    syncHeaderHeight();
    setScrollBars(ScrollBoth);
    setItemDelegate(new GridDelegate(this));
}

void Grid::setCellSource(const GridCellSource *source)
{
    m_cellSource = source;
    viewport()->update();
}

int Grid::Rows() const
{
    return rowCount() + offset();
}

void Grid::setRows(int rows)
{
    setRowCount(qMax(0, rows - offset()));
    syncFrozenView();
}

void Grid::setCols(int cols)
{
    const int old = columnCount();
    setColumnCount(qMax(0, cols));
    m_alignments.resize(columnCount(), AlignGeneral);
    for (int c = old; c < columnCount(); ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

void Grid::setFixedRows(int fixedRows)
{
    if (m_frozenView) {
        m_fixedRows = qMax(0, fixedRows);
        syncFrozenView();
        return;
    }
    const int rows = Rows();
    m_fixedRows = qBound(0, fixedRows, 1);
    horizontalHeader()->setVisible(m_fixedRows > 0);
    setRows(rows);
}

void Grid::setFrozenRows()
{
    if (m_frozenView)
        return;
    const int rows = Rows();
    m_fixedRows = 0;
    horizontalHeader()->setVisible(false);
    m_frozenView = new QTableView(this);
    m_frozenView->setObjectName(QStringLiteral("frozenRows"));
    // The frozen rows keep their own current cell and selection: a cell made current in the
    // body would otherwise scroll them with it, so that body rows showed twice and the heading
    // rows scrolled away for good.
    m_frozenView->setModel(model());
    m_frozenView->setItemDelegate(itemDelegate());
    m_frozenView->setFocusPolicy(Qt::NoFocus);
    m_frozenView->setAutoScroll(false);
    m_frozenView->setSelectionMode(QAbstractItemView::NoSelection);
    m_frozenView->setFrameStyle(QFrame::NoFrame);
    m_frozenView->horizontalHeader()->hide();
    m_frozenView->verticalHeader()->hide();
    m_frozenView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozenView->verticalHeader()->setMinimumSectionSize(1);
    m_frozenView->horizontalHeader()->setMinimumSectionSize(1);
    m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_frozenView->setWordWrap(false);
    m_frozenView->setShowGrid(showGrid());
    m_frozenView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_frozenView->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozenView->verticalScrollBar(), &QScrollBar::valueChanged, m_frozenView,
            [this](int value) {
                if (value != 0)
                    m_frozenView->verticalScrollBar()->setValue(0);
            });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int size) { m_frozenView->setColumnWidth(col, size); });
    setRows(rows);
    syncFrozenView();
}

void Grid::setShownText(std::function<QString(const QString &)> shown)
{
    m_shownText = std::move(shown);
    viewport()->update();
    if (m_frozenView)
        m_frozenView->viewport()->update();
}

void Grid::setCellForeColor(int row, int col, QRgb color)
{
    if (QTableWidgetItem *it = makeItem(row, col))
        it->setForeground(QColor::fromRgb(color));
}

QRgb Grid::cellForeColor(int row, int col) const
{
    const QTableWidgetItem *it = existingItem(row, col);
    const QVariant fg = it ? it->data(Qt::ForegroundRole) : QVariant();
    if (fg.isValid())
        return fg.value<QBrush>().color().rgba();
    if (m_cellSource && row >= offset() && row < Rows() && col >= 0 && col < columnCount()) {
        const int rgb = m_cellSource->cellColor(row, col);
        if (rgb >= 0)
            return QColor::fromRgb(QRgb(rgb)).rgba();
    }
    return palette().color(QPalette::Text).rgba();
}

void Grid::updateGeometries()
{
    QTableWidget::updateGeometries();
    syncFrozenView();
}

// The frozen rows lie over the top of the view: while the body scrolls by k rows the rows under
// them are k .. k + FixedRows() - 1, so the first body row shown is FixedRows() + k.
void Grid::syncFrozenView()
{
    if (!m_frozenView)
        return;
    int height = 0;
    const int fixed = qMin(m_fixedRows, rowCount());
    for (int r = 0; r < fixed; ++r)
        height += rowHeight(r);
    m_frozenView->setVisible(fixed > 0);
    if (fixed == 0)
        return;
    m_frozenView->setShowGrid(showGrid());
    // The frozen view shows only the fixed rows, each sized here: its other rows keep whatever
    // height, so a change of the grid's row height costs no pass over all the rows there. While
    // they are sized its row header does not repaint: each repaint would first work out the
    // positions of all the rows again.
    QHeaderView *frozenRows = m_frozenView->verticalHeader();
    const bool repaints = frozenRows->updatesEnabled();
    frozenRows->setUpdatesEnabled(false);
    for (int r = 0; r < fixed; ++r)
        m_frozenView->setRowHeight(r, rowHeight(r));
    frozenRows->setUpdatesEnabled(repaints);
    for (int c = 0; c < columnCount(); ++c) {
        m_frozenView->setColumnHidden(c, isColumnHidden(c));
        if (!isColumnHidden(c))
            m_frozenView->setColumnWidth(c, columnWidth(c));
    }
    const QRect vp = viewport()->geometry();
    m_frozenView->setGeometry(vp.x(), vp.y(), vp.width(), qMin(height, vp.height()));
    m_frozenView->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_frozenView->raise();
}

// A body row under the frozen rows is brought into view below them.
void Grid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (m_frozenView && index.isValid() && index.row() >= m_fixedRows &&
        rowViewportPosition(index.row()) < m_frozenView->height()) {
        verticalScrollBar()->setValue(qMax(0, index.row() - m_fixedRows));
        hint = EnsureVisible;
    }
    if (!m_frozenView || index.row() >= m_fixedRows)
        QTableWidget::scrollTo(index, hint);
}

int Grid::TopRow() const
{
    return verticalScrollBar()->value() + m_fixedRows;
}

void Grid::setTopRow(int row)
{
    verticalScrollBar()->setValue(qMax(0, row - m_fixedRows));
}

int Grid::Row() const
{
    return qMax(0, currentRow()) + offset();
}

void Grid::setRow(int row)
{
    setCurrentCell(row - offset(), qMax(0, currentColumn()));
}

int Grid::Col() const
{
    return qMax(0, currentColumn());
}

void Grid::setCol(int col)
{
    setCurrentCell(qMax(0, currentRow()), col);
}

int Grid::ColWidth(int i) const
{
    if (i < 0 || i >= columnCount() || isColumnHidden(i))
        return 0;
    return Screen::pixelsToTwipsX(columnWidth(i));
}

void Grid::setColWidth(int i, int twips)
{
    if (i < 0 || i >= columnCount())
        return;
    const int pixels = Screen::twipsToPixelsX(twips);
    setColumnHidden(i, pixels <= 0);
    if (pixels > 0)
        setColumnWidth(i, pixels);
    syncFrozenView();
}

int Grid::RowHeight(int i) const
{
    if (i < offset())
        return Screen::pixelsToTwipsY(horizontalHeader()->height());
    const int body = i - offset();
    return Screen::pixelsToTwipsY(body < rowCount() ? rowHeight(body)
                                                    : verticalHeader()->defaultSectionSize());
}

void Grid::setRowHeight(int i, int twips)
{
    const int pixels = qMax(1, Screen::twipsToPixelsY(twips));
    if (i < offset()) {
        horizontalHeader()->setFixedHeight(pixels);
        return;
    }
    setDefaultRowHeight(this, pixels);
    if (i - offset() < rowCount())
        QTableWidget::setRowHeight(i - offset(), pixels);
    syncFrozenView();
}

QTableWidgetItem *Grid::existingItem(int row, int col) const
{
    if (col < 0 || col >= columnCount() || row < 0)
        return nullptr;
    if (row < offset())
        return horizontalHeaderItem(col);
    return item(row - offset(), col);
}

QTableWidgetItem *Grid::makeItem(int row, int col)
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= Rows())
        return nullptr;
    if (QTableWidgetItem *existing = existingItem(row, col))
        return existing;
    auto *made = new QTableWidgetItem;
    made->setTextAlignment(qtAlignment(col));
    if (row < offset())
        setHorizontalHeaderItem(col, made);
    else
        setItem(row - offset(), col, made);
    return made;
}

QString Grid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem *it = existingItem(row, col);
    if (it && it->data(Qt::DisplayRole).isValid())
        return it->text();
    if (m_cellSource && row >= offset() && row < Rows() && col >= 0 && col < columnCount())
        return m_cellSource->cellText(row, col);
    return QString();
}

void Grid::setTextMatrix(int row, int col, const QString &text)
{
    if (QTableWidgetItem *it = makeItem(row, col))
        it->setText(text);
}

QString Grid::TextArray(int i) const
{
    const int cols = columnCount();
    return cols > 0 && i >= 0 ? TextMatrix(i / cols, i % cols) : QString();
}

void Grid::setTextArray(int i, const QString &text)
{
    const int cols = columnCount();
    if (cols > 0 && i >= 0)
        setTextMatrix(i / cols, i % cols, text);
}

QString Grid::Text() const
{
    return TextMatrix(Row(), Col());
}

void Grid::setText(const QString &text)
{
    setTextMatrix(Row(), Col(), text);
}

int Grid::ColAlignment(int col) const
{
    return col >= 0 && col < m_alignments.size() ? m_alignments.at(col) : AlignGeneral;
}

Qt::Alignment Grid::qtAlignment(int col) const
{
    switch (ColAlignment(col)) {
    case AlignLeft:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case AlignCenter:
        return Qt::AlignCenter;
    case AlignRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void Grid::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= columnCount())
        return;
    m_alignments[col] = alignment;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem *it = item(r, col))
            it->setTextAlignment(qtAlignment(col));
}

void Grid::setScrollBars(int value)
{
    m_scrollBars = value;
    const bool vertical = value == ScrollVertical || value == ScrollBoth;
    const bool horizontal = value == ScrollHorizontal || value == ScrollBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void Grid::setAllowUserResizing(int value)
{
    m_allowUserResizing = value;
    horizontalHeader()->setSectionResizeMode(value > 0 ? QHeaderView::Interactive
                                                       : QHeaderView::Fixed);
}

void Grid::setFontName(const QString &name)
{
    QFont f = font();
    f.setFamily(name);
    setFont(f);
}

void Grid::setFontSize(double points)
{
    if (!(points > 0))
        return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void Grid::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

int Grid::Left() const
{
    return Screen::pixelsToTwipsX(x());
}

int Grid::Top() const
{
    return Screen::pixelsToTwipsY(y());
}

int Grid::Width() const
{
    return Screen::pixelsToTwipsX(width());
}

int Grid::Height() const
{
    return Screen::pixelsToTwipsY(height());
}

void Grid::setLeft(int twips)
{
    move(Screen::twipsToPixelsX(twips), y());
}

void Grid::setTop(int twips)
{
    move(x(), Screen::twipsToPixelsY(twips));
}

void Grid::setWidth(int twips)
{
    resize(qMax(0, Screen::twipsToPixelsX(twips)), height());
}

void Grid::setHeight(int twips)
{
    resize(width(), qMax(0, Screen::twipsToPixelsY(twips)));
}

int Grid::CellLeft() const
{
    const int col = Col();
    return Screen::pixelsToTwipsX(viewport()->x() + columnViewportPosition(col));
}

int Grid::CellTop() const
{
    if (Row() < offset())
        return Screen::pixelsToTwipsY(horizontalHeader()->y());
    return Screen::pixelsToTwipsY(viewport()->y() + rowViewportPosition(Row() - offset()));
}

// The cell without the grid line drawn along its right and bottom edges.
int Grid::CellWidth() const
{
    const int width = ColWidth(Col());
    return width > 0 && showGrid() ? width - Screen::TppX() : width;
}

int Grid::CellHeight() const
{
    const int height = RowHeight(Row());
    return Row() >= offset() && showGrid() ? height - Screen::TppY() : height;
}

void Grid::syncHeaderHeight()
{
    horizontalHeader()->setFixedHeight(verticalHeader()->defaultSectionSize());
}
