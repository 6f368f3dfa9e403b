// The single-portfolio transaction window driven as a user drives it: opened and active on the
// current portfolio, cells committed with Enter, clicks on grid cells. Header only.
#pragma once

#include "app/state.h"
#include "support/dbfixture.h"
#include "transactions/ui/portf.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

namespace PortfWindow {

// Portfolio "A" (or id) with eight records, shown newest first in grid rows 2 .. 9: Balances in
// rows 2, 5 and 8, a Withdrawal in row 3, Deposits in rows 4 and 7, a Fee in row 6, a Tax in
// row 9.
inline void addSampleRecords(DbFixture &db, const QString &id = QStringLiteral("A"))
{
    db.addPortfolio(id, QStringLiteral("Alpha"));
    db.addTran(id, "2024-09-30", "B", "1500", "-20", "q3");
    db.addTran(id, "2024-08-15", "W", "100");
    db.addTran(id, "2024-07-01", "D", "250.5", "", "july");
    db.addTran(id, "2024-06-30", "B", "1200", "30");
    db.addTran(id, "2024-05-10", "F", "12");
    db.addTran(id, "2024-04-01", "D", "0.5");
    db.addTran(id, "2024-03-31", "B", "1000", "10");
    db.addTran(id, "2024-02-01", "T", "7");
}

// The window opened as the Transactions command opens it, active, on the first portfolio.
inline std::unique_ptr<Portf> open()
{
    FuncMode = Mode::PFSingle;
    auto w = std::make_unique<Portf>();
    if (!w->Form_Load())
        return w;
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    w->CboID_Click();
    return w;
}

// The window opened on a test database holding portfolio "A" with the sample records.
inline std::unique_ptr<Portf> openOnSamples(DbFixture &db)
{
    addSampleRecords(db);
    return open();
}

// The editor's text replaced (typed or pasted) and committed with Enter.
inline void commit(Portf &w, const QString &text)
{
    w.Text1->setText(text);
    QTest::keyClick(w.Text1, Qt::Key_Return);
}

// A click on a grid cell as the mouse makes it: the press, the new current cell, the click.
inline void clickCell(Portf &w, int row, int col)
{
    w.Grid1_MouseDown(false);
    w.Grid1->setRow(row);
    w.Grid1->setCol(col);
    w.Grid1_Click();
}

inline QStringList rowTexts(const Portf &w, int row)
{
    QStringList out;
    for (int c = 0; c < w.Grid1->Cols(); ++c)
        out.append(w.Grid1->TextMatrix(row, c));
    return out;
}

} // namespace PortfWindow
