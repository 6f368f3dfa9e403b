// The grid's cell items: made on request and counted in grid rows, as TextMatrix counts them.
#include "platform/ui/grid.h"
#include "support/ui/windowtest.h"

#include <QTest>

namespace {

// Every cell reads "r<row>c<col>" in grid rows, so a cell read through the wrong row shows.
class Source : public GridCellSource
{
public:
    QString cellText(int row, int col) const override
    {
        return QStringLiteral("r%1c%2").arg(row).arg(col);
    }
};

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    // The layouts the windows use: the transaction grids' one heading row, a grid without one,
    // and the report grid's frozen heading block.
    void itemsCountGridRows_data()
    {
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<int>("row");
        QTest::newRow("one heading row: first body row") << 1 << false << 1;
        QTest::newRow("one heading row: a later row") << 1 << false << 4;
        QTest::newRow("one heading row: the heading") << 1 << false << 0;
        QTest::newRow("no heading row") << 0 << false << 0;
        QTest::newRow("three frozen rows: one of them") << 3 << true << 2;
        QTest::newRow("three frozen rows: first body row") << 3 << true << 3;
    }
    void itemsCountGridRows()
    {
        QFETCH(int, fixedRows);
        QFETCH(bool, frozen);
        QFETCH(int, row);
        Source source;
        Grid grid;
        if (frozen)
            grid.setFrozenRows();
        grid.setCols(3);
        grid.setRows(6);
        grid.setFixedRows(fixedRows);
        grid.setCellSource(&source);
        const int col = 1;

        QVERIFY(!grid.existingItem(row, col) || row < fixedRows);
        QTableWidgetItem *made = grid.makeItem(row, col);
        QVERIFY(made);
        QCOMPARE(grid.existingItem(row, col), made);
        QCOMPARE(grid.makeItem(row, col), made);
        // The item is the cell TextMatrix and cellForeColor read, not the one of another row.
        made->setText(QStringLiteral("mine"));
        made->setForeground(QColor(0x12, 0x34, 0x56));
        QCOMPARE(grid.TextMatrix(row, col), QStringLiteral("mine"));
        QCOMPARE(grid.cellForeColor(row, col), QColor(0x12, 0x34, 0x56).rgba());
        for (int r = fixedRows; r < grid.Rows(); ++r)
            if (r != row)
                QCOMPARE(grid.TextMatrix(r, col), source.cellText(r, col));
        // Only the cell asked for got an item.
        for (int r = fixedRows; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c)
                QVERIFY2(!grid.existingItem(r, c) || (r == row && c == col),
                         qPrintable(QStringLiteral("row %1 col %2").arg(r).arg(c)));
    }

    void outsideTheGrid_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("row past the last") << 4 << 0;
        QTest::newRow("negative row") << -1 << 0;
        QTest::newRow("column past the last") << 1 << 2;
        QTest::newRow("negative column") << 1 << -1;
    }
    void outsideTheGrid()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        Grid grid;
        grid.setCols(2);
        grid.setRows(4);
        QVERIFY(!grid.makeItem(row, col));
        QVERIFY(!grid.existingItem(row, col));
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestGrid)
#include "tst_grid.moc"
