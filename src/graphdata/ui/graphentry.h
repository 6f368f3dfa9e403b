// The balance/deposit/withdrawal graph selection window GraphEntry: one portfolio, a beginning and
// an ending date among its Balance dates, the tax and fee options; Graph opens a graph window.
#pragma once

#include "common/ui/formcontrols.h"
#include "graphdata/handover.h"

#include <QWidget>
#include <array>
#include <vector>

class Graph;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class GraphEntry : public QWidget
{
    Q_OBJECT

public:
    // The one window while it is open (null when none).
    static GraphEntry *current();
    // The main window's command: loads the window once, gives it the icon, shows it and puts the
    // focus on the portfolio list; a load that found no portfolio to list closes it again.
    static void open(const QIcon &icon);
    // Closes the window, if any.
    static void unload();

    // The load step; false when no portfolio can be graphed (after the message).
    bool Form_Load();

    void OptPf_Click(int index);
    void CboID_Click();
    void FillDtList(int index);
    void LoadDtLists();
    void FillDtArray();
    void CboDt_Click(int index);
    // Graph: opens a new graph window and hands it the request; returns it (null when Graph was
    // not enabled).
    Graph *CmdOK_Click();
    // Exit (and Esc): closes the window, only while Graph is enabled.
    void CmdExit_Click();

    const GrfDateRows &dtArray() const { return DtArray; }
    bool dtListBusy() const { return DtListBusy; }
    int helpContextId() const { return 2500; }

    QGroupBox *FrmPf = nullptr;
    std::array<QRadioButton *, 4> OptPf{};
    QComboBox *CboID = nullptr;
    QLabel *LblID = nullptr;
    QLineEdit *TxtID = nullptr;
    QLabel *LblAcct = nullptr;
    QLineEdit *TxtAcct = nullptr;
    QGroupBox *FrmBegDte = nullptr;
    QGroupBox *FrmEndDte = nullptr;
    std::array<QComboBox *, 2> CboDt{};
    QGroupBox *FrmAsset = nullptr;
    QComboBox *CboAsset = nullptr;
    QCheckBox *ChkTax = nullptr;
    QCheckBox *ChkFees = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdExit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    GraphEntry();
    Common::PickerForm form() const;
    // The day a date list shows (0 when it shows none).
    static int shownDay(const QComboBox *list);
    void setDates(QComboBox *list, const std::vector<int> &days);
    // Graph enabled exactly when both lists show dates no more than the limit apart.
    void updateGraphEnabled();
    void setGrfDates();
    void showSpanMessage();
    void TxtID_Enter();
    void TxtID_LostFocus();
    void TxtID_Change();
    void TxtAcct_Enter();
    void TxtAcct_LostFocus();
    void restoreTypedBoxes();
    void fitTexts();
    void layoutForm();
    void keepOnScreen();

    bool DtListBusy = false;
    GrfDateRows DtArray;
    QString PrevAcctText;
    bool m_layingOut = false;
};
