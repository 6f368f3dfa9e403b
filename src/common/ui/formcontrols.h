// The controls of a window that the shared picker, date-list and group routines work on. A window
// fills the members it has; a routine skips the steps whose control is missing (null).
#pragma once

#include <array>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace Common {

// A window with one or two portfolio pickers: the portfolio identification window, the graph
// selection window, the single-portfolio transaction window.
struct PickerForm
{
    QComboBox *CboID = nullptr;
    QComboBox *CboID2 = nullptr;              // the second picker, objectName "CboID2"
    std::array<QAbstractButton *, 8> OptPf{}; // 0-3 the order of CboID, 4-7 that of CboID2
    QLineEdit *TxtID = nullptr;
    QLineEdit *TxtAcct = nullptr;
    QLineEdit *TxtID2 = nullptr;
    QLineEdit *TxtAcct2 = nullptr;
};

// The report entry window's portfolio list, its heading, the Portfolio Group combo and its
// Delete button, and the Beginning and Ending Date lists.
struct EntryForm
{
    QListWidget *PfList = nullptr;
    QLabel *LblList = nullptr;
    QComboBox *CboMac = nullptr;
    QAbstractButton *CmdDel = nullptr;
    std::array<QComboBox *, 2> CboDt{};
};

} // namespace Common
