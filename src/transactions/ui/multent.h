// The window "Recurring Entries" (MultEnt): a record type, amount, tax and memo repeated on every
// date of a daily to yearly schedule between two dates, written for the current portfolio.
#pragma once

#include "common/ui/typedentries.h"
#include "transactions/recurring.h"

#include <QDialog>

#include <array>

class Portf;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

class MultEnt : public QDialog, public TypedEntries
{
    Q_OBJECT

public:
    // The button "Recurrin&g Entries..." of the transaction window: a record being typed in the
    // entry row is dropped, the window is shown beside it (an open one comes to the front), and
    // once it closes the grid is loaded again unless it was closed with its close box
    // (OpCancelled).
    static void openFrom(Portf *portf);

    explicit MultEnt(QWidget *opener = nullptr);

    int helpContextId() const { return m_helpId; }
    int stepDays() const { return m_step; }
    Recurring::Frequency frequency() const;

    void SetOKEnabled();
    void CmdOK_Click();

    QGroupBox *FrmBegDte, *FrmEndDte, *FrmType, *FrmPeriod;
    QLineEdit *TxtBegDt, *TxtEndDt, *TxtDtSav;
    QScrollBar *VscBegDt, *VscEndDt;
    QComboBox *CboType;
    QRadioButton *OptDaily, *OptWeekly, *OptBiWeekly, *OptMonthly, *OptQuarterly, *OptYearly;
    QLabel *LblAmt, *LblTax, *LblMemo;
    QLineEdit *TxtAmt, *TxtTax, *TxtMemo;
    QPushButton *CmdOK, *CmdExit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load(QWidget *opener);
    void CboType_Click();
    void amountChanged(QLineEdit *box);
    void leaveAmount(QLineEdit *box);
    bool leaveDate(QLineEdit *box);
    void stepDate(QLineEdit *box, int days);
    void scrolled(QScrollBar *bar, int value);
    void setStepFromFrequency();
    void enterMoves(QObject *watched);
    void colourType();
    void unload();

    int m_step = 31;
    std::array<int, 2> m_lastScroll{0, 0};
    int m_helpId = 2102;
    // The portfolio the window was opened for: the transaction window stays usable while this
    // one is open, so the current portfolio may change before OK. The title and the question
    // before a run name it (m_pfLabel: its ID and name).
    QString m_pfId;
    QString m_pfLabel;
    bool m_programClose = false;
    bool m_leaving = false;
};
