// The portfolio identification window RORID: picks one portfolio (two in a merge) and a new ID,
// then starts the whole-portfolio operation of its function code.
#pragma once

#include "app/modes.h"
#include "common/ui/formcontrols.h"
#include "common/ui/typedentries.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class RORID : public QDialog, public TypedEntries
{
    Q_OBJECT

public:
    // Typed entries: in a merge, a duplicate and a change of ID, boxes changed since the window
    // opened or its last operation. A pick of a portfolio to change, delete or import into holds
    // none.
    bool holdsTypedEntries() const override;

    // The one window, made for `mode` on first use: the function code of the command that
    // opens it ("PFChgDel", "PFMerge", "PFDup", "PFReName", "ImpUserTranID") is its face for as
    // long as it is open, whatever mode a later command sets.
    static RORID *open(const FuncModeValue &mode);
    // The open window, or null.
    static RORID *instance();
    // Closes the window (an unload the program asks for, which is no cancel).
    static void unload();

    // Builds the window for its mode; false when the database holds no portfolio (OpCancelled).
    bool Form_Load();
    int helpContextId() const { return m_helpId; }

    void CheckOK();
    void DupOK();
    void MergeOK();
    void ChkAcct2();
    static QString GetID(const QComboBox *combo, const QRadioButton *optA,
                         const QRadioButton *optB);
    void CmdOK_Click();
    // OK in "PFDup": TxtID's portfolio copied to TxtNew; in "PFReName": TxtID's portfolio renamed
    // to TxtNew. A failure is shown, nothing is written and every entry stays.
    void DupPf();
    void RenamePf();
    // OK in "PFMerge": the question, the merge of TxtID and TxtID2 into TxtNew, then the new
    // portfolio becomes the first.
    void MergePf();
    // The type of the portfolio's first record other than "A" ("" when none).
    static QString FirstRec(const QString &PfId);

    QGroupBox *FrmPf, *FrmPf2;
    std::array<QRadioButton *, 8> OptPf{};
    QComboBox *CboID, *CboID2;
    QLabel *LblID, *LblAcct, *LblID2, *LblAcct2, *LblNew;
    QLineEdit *TxtID, *TxtAcct, *TxtID2, *TxtAcct2, *TxtNew;
    QPushButton *CmdOK, *CmdExit;
    bool ClickPicks = false;
    QString AcctOnEntry;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit RORID(const FuncModeValue &mode);
    Common::PickerForm form() const;
    void OptPf_Click(int index);
    void CboID_Click();
    void TxtID_Change();
    // Leaving an ID box: an ID not in the database is refused and the list's ID put back; a
    // known one selects its line; an empty box is left as it is (OK stays grey while the first
    // one is empty). base: 0 for the first picker, 4 for the second.
    void leaveIdBox(QLineEdit *box, QComboBox *combo, int base);
    void TxtID2_Change();
    void TxtAcct_Enter();
    void TxtNew_Change();
    void showInfo(const QString &message);

    FuncModeValue m_mode;
    int m_helpId = 2010;
    bool m_programClose = false;
};
