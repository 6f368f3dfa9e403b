// The grid control over QTableWidget: the fixed row is the heading strip, sizes are in twips.
#include "platform/ui/grid.h"

#include "platform/ui/screen.h"

#include <QHeaderView>
#include <QScrollBar>

Grid::Grid(QWidget *parent) : QTableWidget(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // One line of the font with a little room, as a grid row of the desktop's own grids.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    syncHeaderHeight();
    setScrollBars(ScrollBoth);
}

int Grid::Rows() const
{
    return rowCount() + m_fixedRows;
}

void Grid::setRows(int rows)
{
    setRowCount(qMax(0, rows - m_fixedRows));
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
    const int rows = Rows();
    m_fixedRows = qBound(0, fixedRows, 1);
    horizontalHeader()->setVisible(m_fixedRows > 0);
    setRows(rows);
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
    return qMax(0, currentRow()) + m_fixedRows;
}

void Grid::setRow(int row)
{
    setCurrentCell(row - m_fixedRows, qMax(0, currentColumn()));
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
}

int Grid::RowHeight(int i) const
{
    if (i < m_fixedRows)
        return Screen::pixelsToTwipsY(horizontalHeader()->height());
    const int body = i - m_fixedRows;
    return Screen::pixelsToTwipsY(body < rowCount() ? rowHeight(body)
                                                    : verticalHeader()->defaultSectionSize());
}

void Grid::setRowHeight(int i, int twips)
{
    const int pixels = qMax(1, Screen::twipsToPixelsY(twips));
    if (i < m_fixedRows) {
        horizontalHeader()->setFixedHeight(pixels);
        return;
    }
    verticalHeader()->setDefaultSectionSize(pixels);
    if (i - m_fixedRows < rowCount())
        QTableWidget::setRowHeight(i - m_fixedRows, pixels);
}

QTableWidgetItem *Grid::cell(int row, int col) const
{
    if (col < 0 || col >= columnCount() || row < 0)
        return nullptr;
    if (row < m_fixedRows)
        return horizontalHeaderItem(col);
    return item(row - m_fixedRows, col);
}

QTableWidgetItem *Grid::ensureCell(int row, int col)
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= Rows())
        return nullptr;
    if (QTableWidgetItem *existing = cell(row, col))
        return existing;
    auto *made = new QTableWidgetItem;
    made->setTextAlignment(qtAlignment(col));
    if (row < m_fixedRows)
        setHorizontalHeaderItem(col, made);
    else
        setItem(row - m_fixedRows, col, made);
    return made;
}

QString Grid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem *it = cell(row, col);
    return it ? it->text() : QString();
}

void Grid::setTextMatrix(int row, int col, const QString &text)
{
    if (QTableWidgetItem *it = ensureCell(row, col))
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
    if (Row() < m_fixedRows)
        return Screen::pixelsToTwipsY(horizontalHeader()->y());
    return Screen::pixelsToTwipsY(viewport()->y() + rowViewportPosition(Row() - m_fixedRows));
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
    return Row() >= m_fixedRows && showGrid() ? height - Screen::TppY() : height;
}

void Grid::syncHeaderHeight()
{
    horizontalHeader()->setFixedHeight(verticalHeader()->defaultSectionSize());
}
