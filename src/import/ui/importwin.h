// The Import window: the user-defined import's definition editor, record preview and run button,
// set up anew from FuncMode at every opening.
#pragma once

#include "common/ui/typedentries.h"
#include "import/importdefs.h"
#include "import/readers.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;

class Import : public QDialog, public TypedEntries
{
    Q_OBJECT

public:
    // What the window is for: the user-defined import ("ImpUserTranID") or its undo
    // ("UndoUserTranID"), as its opener asks.
    enum class Face { Import, Undo };
    // A new window of that face, loaded and shown modeless; it deletes itself when closed.
    static Import *openUserDefined(QWidget *mainWindow, Face face);

    explicit Import(Face face);
    // Builds the window for its face.
    void Form_Load();

    // The definition editor.
    void FillMacroList();
    void CboMac_Click();
    void LoadMacro();
    void CmdAdd_Click();
    void CmdSave_Click();
    void CmdDel_Click();
    void CmdExit_Click();
    // Checks the definition on the screen; shows "Parameters not correct" when it fails.
    bool ChkParams();
    // The definition on the screen into ImportLayout.
    void GetLayout();
    QChar GetFileTy() const;
    // The boxes as the definition's texts, and back.
    ImportDefs::DefScreen screen() const;

    // The run: Import (or Undo) performs one complete run over one data file.
    void CmdImp_Click();
    // Chooses and checks the data file; false (OpCancelled set) when there is none.
    bool SelImpFile();
    void ImportInit();
    // The record preview.
    void CmdTest_Click();
    void CmdNext_Click();
    // Record text and ruler from column `scroll` + 1.
    void showFromColumn(int scroll);

    // Screens per file kind and mode.
    void ResetScreen();
    void ClearSettings();
    void SetFileKindScreen();
    void AdjScreen();
    void SetLblDispTop();
    void ImportInit0();
    void placeGauge();
    int valueColumnLeft() const;
    void placeValueColumn();
    // The record preview's visibility helpers.
    void SetLblDispVisible(bool on);
    void SetLblValVisible(bool on);
    void ClearFldVals();
    void HideFldVals();

    bool undoMode() const { return UndoMode; }
    int ownHelpId() const { return m_ownHelpId; }
    int currentHelpId() const { return m_helpId; }
    QChar fileKind() const { return FileKind; }
    const QString &currentDefinition() const { return CurMacName; }
    const QString &macroSaved() const { return MacroSaved; }
    bool macroChanged() const { return MacroChanged; }

    // Controls, with the names and captions of the design.
    QGroupBox *FrmImpDesc, *FrmPrtf, *FrmName, *FrmPath, *FrmComment, *FrmType;
    QComboBox *CboMac;
    QPushButton *CmdAdd, *CmdSave, *CmdDel;
    std::array<QRadioButton *, 2> OptPf{};
    QLineEdit *TxtFile, *TxtPath, *TxtComment, *TxtHelp;
    QRadioButton *OptComma, *OptTabs, *OptNone;
    QCheckBox *ChkNewLine;
    QLabel *LblRecLen, *LblNumFlds;
    QLineEdit *TxtRecLen, *TxtNumFlds;
    QLabel *LblLocPos, *LblLength, *LbLVal;
    QLabel *LblPf, *LblPfVal, *LblTy, *LblTyVal, *LblDte, *LblDteVal, *LblMem, *LblMemVal;
    QLineEdit *TxtPf, *TxtPfLen, *TxtCode, *TxtDte, *TxtMemo, *TxtMemoLen;
    QComboBox *CboDteType;
    // The amount and tax rows are element 6 (the cash column) of their arrays; no other
    // element exists.
    static constexpr int CashCol = 6;
    std::array<QLabel *, 7> LblAmt{}, LblTax{}, LblAmtVal{}, LblTaxVal{};
    std::array<QLineEdit *, 7> TxtAmt{}, TxtAmtLen{}, TxtTax{}, TxtTaxLen{};
    QPushButton *CmdNext, *CmdTest, *CmdImp, *CmdExit;
    QLabel *LblDisp, *LblTens, *LblOnes, *LblNegMsg, *LblSize;
    QScrollBar *HScroll1;
    QProgressBar *Gauge1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void InitScrTran();
    void InitTest();
    void FillDteTypes();
    void SetDTypLens();
    void stackFrames();
    void placeWindow();
    // The Multiple/Single rows: the portfolio row shown or hidden, the headings above it.
    void showPfRow();
    bool ChkMacro(const QString &name);
    void SaveMacro(const QString &name);
    void selectListEntry(const QString &name);

    void OptPf_Click(int index);
    void OptComma_Click();
    void OptTabs_Click();
    void OptNone_Click();
    void ChkNewLine_Click();
    void CboMac_Change();
    void boxChanged();
    void separatorHelp();
    void setHelp(int helpId) { m_helpId = helpId; }
    void backgroundTouched();
    // Preview helpers: each value as the run reads it, "Invalid" for an item it would refuse.
    void showDelimitedValues(const QStringList &fields);
    void showFixedValues(QStringView record);
    void showId(const QString &text, bool cut);
    void showType(const QString &text);
    void showDate(const QString &text);
    void fitMemo(const QString &memo);
    void lowerCaseMessage();

    // Window state.
    bool UndoMode = false;
    QChar FileKind;
    QString MacroSaved = QStringLiteral("N");
    bool MacroChanged = false;
    bool AddingMacro = false;
    // The definition last loaded or saved (kept apart from the entry window's group name).
    QString CurMacName;
    std::array<int, ImportDefs::DateTypeCount> DateLens{};
    int m_ownHelpId = ImportDefs::Help::ImportWindow;
    Face m_face;
    int m_helpId = ImportDefs::Help::ImportWindow;
    bool m_exiting = false;
    // The preview's data file, its reader and the record shown.
    ImportRead::DataFile m_previewFile;
    std::unique_ptr<ImportRead::RecordReader> m_previewReader;
    int m_recLen = 0;
    QString m_recordText;
};
