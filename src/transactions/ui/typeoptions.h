// What the two transaction entry windows share on their widgets: the record-type options of the
// "Add Record Type" frame, their keys, and text colours of controls.
#pragma once

#include <QList>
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

// Places the options side by side in the frame at their captions' widths (in the font they have
// now) and widens the frame when they need more than minFrameWidth twips.
void layOutOptions(QGroupBox *frame, const QList<QRadioButton *> &options, int minFrameWidth);

// Keys on record-type option `index`: Enter selects it and runs apply; Up and Down select the
// option before or after it (round the row), and Left and Right move the selection unless
// sideArrowsApply; those moves run with InSetup set, so the option change starts nothing. The
// option's Alt key clicks it at once. True when the event was used.
bool typeOptionKey(const std::array<QRadioButton *, 5> &options, int index, QEvent *event,
                   const std::function<void()> &apply, bool sideArrowsApply = false);

} // namespace TransactionsUi
