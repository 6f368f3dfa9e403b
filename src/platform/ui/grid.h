// The grid control of the windows: a QTableWidget that offers the cell-grid properties the layout
// and editing routines use, with sizes and positions in twips.
#pragma once

#include <QList>
#include <QString>
#include <QTableWidget>
#include <functional>
#include <optional>

class QTableView;

// Texts and colours of cells kept outside the grid, so that a grid of many rows needs no item per
// cell: the grid asks the source for every cell below the heading strip it holds no text of its
// own for, to draw it and for TextMatrix (with frozen rows, the frozen rows too). Rows are grid
// rows (the fixed rows counted).
class GridCellSource
{
public:
    virtual ~GridCellSource() = default;
    virtual QString cellText(int row, int col) const = 0;
    // The text colour as 0xRRGGBB; a negative value keeps the grid's own. A colour given to the
    // cell itself (setCellForeColor) wins.
    virtual int cellColor(int row, int col) const
    {
        Q_UNUSED(row)
        Q_UNUSED(col)
        return -1;
    }
};

// Rows are counted with the fixed rows: rows 0 .. FixedRows() - 1 stay on top while the body
// scrolls, the body rows follow. Normally there is at most one fixed row, shown as the column
// heading strip. With frozen rows (setFrozenRows) any number of ordinary rows stay on top instead,
// drawn like the body: the report window keeps its heading block so.
// TextArray(i) addresses cell i counted row by row over all rows, so for i below Cols() it is the
// heading of column i when there is a fixed row.
class Grid : public QTableWidget
{
    Q_OBJECT
public:
    // ScrollBars values.
    enum { ScrollNone = 0, ScrollHorizontal = 1, ScrollVertical = 2, ScrollBoth = 3 };
    // ColAlignment values: left, centre, right (all centred vertically) and general.
    enum { AlignLeft = 1, AlignCenter = 4, AlignRight = 7, AlignGeneral = 9 };

    explicit Grid(QWidget *parent = nullptr);

    int Rows() const;
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    // 0 or 1; any number from 0 with frozen rows.
    void setFixedRows(int fixedRows);
    // Switches frozen rows on; call before rows are added. The fixed rows become ordinary rows kept
    // on top of the view.
    void setFrozenRows();
    bool frozenRows() const { return m_frozenView != nullptr; }

    // What cells show of their text (the text itself stays as set); null shows the text.
    void setShownText(std::function<QString(const QString &)> shown);
    // Text colour of one cell: its own, else the cell source's, else the grid's.
    void setCellForeColor(int row, int col, QRgb color);
    QRgb cellForeColor(int row, int col) const;

    // The first body row shown below the fixed rows.
    int TopRow() const;
    void setTopRow(int row);
    // The current cell, in grid rows.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);

    // Width of column i and height of row i in twips; a width of 0 hides the column.
    int ColWidth(int i) const;
    void setColWidth(int i, int twips);
    int RowHeight(int i) const;
    void setRowHeight(int i, int twips);

    QString TextArray(int i) const;
    void setTextArray(int i, const QString &text);
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // The current cell's text.
    QString Text() const;
    void setText(const QString &text);

    // The source of the cells the grid holds no text for (not owned; null for none). Setting it
    // redraws the grid.
    void setCellSource(const GridCellSource *source);
    const GridCellSource *cellSource() const { return m_cellSource; }
    // Grid row of a row of the table's model (and of the frozen rows' view).
    int gridRow(int modelRow) const { return modelRow + offset(); }

    // The item of a cell in grid rows (a heading-strip cell's is the column's heading item), for
    // code that scrolls to a cell, measures it or colours it. makeItem() gives a cell that has
    // none an empty one, still drawn from the cell source; only the cells asked for get one, and
    // null comes back outside the grid. existingItem() never makes one.
    QTableWidgetItem *makeItem(int row, int col);
    QTableWidgetItem *existingItem(int row, int col) const;

    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    int ScrollBars() const { return m_scrollBars; }
    void setScrollBars(int value);
    // 0: column widths are fixed; 1: the user may drag them.
    int AllowUserResizing() const { return m_allowUserResizing; }
    void setAllowUserResizing(int value);
    // Lines between the cells: 1 drawn, 0 none.
    int GridLines() const { return showGrid() ? 1 : 0; }
    void setGridLines(int value) { setShowGrid(value > 0); }

    QString FontName() const { return font().family(); }
    void setFontName(const QString &name);
    double FontSize() const { return font().pointSizeF(); }
    void setFontSize(double points);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool bold);

    // Placement inside the parent, in twips.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);

    // The current cell's place inside the grid and its size without its grid lines, in twips.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // The share of the grid width each column had when the shares were last stored (one more
    // element than there were columns); nothing until the first store. Kept per grid.
    const std::optional<QList<double>> &ColWidPct() const { return m_colWidPct; }
    void setColWidPct(const QList<double> &shares) { m_colWidPct = shares; }

    Qt::Alignment qtAlignment(int col) const;
    const std::function<QString(const QString &)> &shownText() const { return m_shownText; }

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void updateGeometries() override;

private:
    // QTableWidget's item() counts rows of the table's model, which start below the heading strip:
    // out of reach, so that every caller counts grid rows (makeItem, existingItem).
    using QTableWidget::item;
    // Grid row of model row 0: the heading strip is not a model row.
    int offset() const { return m_frozenView ? 0 : m_fixedRows; }
    void syncFrozenView();
    void syncHeaderHeight();

    int m_fixedRows = 1;
    int m_scrollBars = ScrollBoth;
    int m_allowUserResizing = 0;
    QList<int> m_alignments;
    std::optional<QList<double>> m_colWidPct;
    QTableView *m_frozenView = nullptr;
    const GridCellSource *m_cellSource = nullptr;
    std::function<QString(const QString &)> m_shownText;
};
