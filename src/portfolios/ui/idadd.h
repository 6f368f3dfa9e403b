// The portfolio record window IDAdd: adds a portfolio, or changes or deletes one.
#pragma once

#include "common/ui/typedentries.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class IDAdd : public QDialog, public TypedEntries
{
    Q_OBJECT

public:
    // The one window, or null while none is open.
    static IDAdd *instance();

    // Portfolio > Add Portfolio: FuncMode "PFAdd", CurPfID blank, the window shown without
    // blocking. An open window only comes to the front. focusId puts the focus in the ID box.
    // With no database open it says so in one box and opens nothing.
    static void showAdd(bool focusId = false);
    // Change/Delete of the portfolio in CurPfID, modal. While the window is open (to add) it
    // comes to the front with its entries and nothing else happens; false then.
    static bool showChange();
    // Raises the open window and its notice (the start-up does so after the main window).
    static void bringToFront();

    // Opens the single-portfolio transaction window on NameInfoTbl's first portfolio: the
    // hand-over after the first portfolio of a database without transactions.
    static void setHandOver(std::function<void()> openTransactions);

    bool addMode() const { return m_addMode; }
    int helpContextId() const { return m_helpId; }

    QLineEdit *TxtID, *TxtName, *TxtAcct, *TxtAddr1, *TxtAddr2, *TxtAddr3, *TxtCity, *TxtState,
        *TxtZIP, *TxtCtry, *TxtPhone, *TxtTID;
    QPlainTextEdit *TxtMemo;
    QLabel *LblStar;
    QPushButton *CmdOK, *CmdDel, *CmdExit;
    // The professional edition's portfolio type row; TypeCodes(k) is the code of list entry k
    // (entry 0, " None", has none).
    QLabel *LblPfType;
    QComboBox *CboPfType;
    QStringList TypeCodes;

    void CmdOK_Click();
    void CmdDel_Click();
    // The type list from the type table, by description; the message when it cannot be read.
    void PfBigTypeList();
    // Selects the type stored in the current NameInfo row.
    void SetCboPfType();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The face its opener asks for: a new portfolio, or the one in CurPfID to change.
    enum class Face { Add, Change };
    explicit IDAdd(Face face);
    void Form_Load();
    void SetIDLayout();
    // The labels, boxes and buttons at their places for m_shift and m_grow.
    void placeControls();
    void SetPfData();
    void enableSave();
    void TxtID_LostFocus();
    void placeNotice();
    void proEditionLook();
    void afterSave(bool addMode);

    bool m_addMode = true;
    bool m_checkingId = false;
    bool m_closing = false;
    bool m_typeRowShown = false;
    int m_placeLeft = 0, m_placeTop = 0, m_placeWidth = 0;
    int m_shift = 0; // twips the label column grew by for its widest label
    int m_grow = 0;  // twips the boxes grew by where the window is wider than its controls
    int m_helpId = 2000;
    std::array<QLabel *, 13> m_labels{};
};
