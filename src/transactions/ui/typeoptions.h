// What the two transaction entry windows share on their widgets: the record-type options of the
// "Add Record Type" frame, their keys, and text colours of controls.
#pragma once

#include <QRgb>
#include <array>
#include <functional>

class QEvent;
class QGroupBox;
class QObject;
class QRadioButton;
class QWidget;

namespace TransactionsUi {

inline constexpr QRgb Red = 0xFF0000u;
inline constexpr QRgb Blue = 0x0000FFu;

// The text colour of a control (text, label and button roles).
void setTextColor(QWidget *w, QRgb rgb);

// The five options "&Balance" .. "&Tax" (OptType0 .. OptType4) in the frame, Balance selected.
std::array<QRadioButton *, 5> makeTypeOptions(QGroupBox *frame);

// Keys on a record-type option: Enter selects it and runs apply; Up and Down (and Left and Right
// unless sideArrowsApply) only move the selection: InSetup is set while the key is down, so the
// option change starts nothing. True when the event was used.
bool typeOptionKey(QRadioButton *option, QEvent *event, const std::function<void()> &apply,
                   bool sideArrowsApply = false);

} // namespace TransactionsUi
