// The key filter of amount, date and count boxes, and its hook-up to line edits.
#pragma once

#include "common/typedinput.h"

#include <QString>
#include <functional>

class QLineEdit;
class QObject;

namespace Common {

// Sets KeyAscii to 0 when the key is to be dropped, after a warning for a refused key. Enter is
// dropped and moves the focus to the next control, except in the grid cell editors ("Text1").
void KeyFilter(char16_t &KeyAscii, int Mode);

// Filters what is typed into the box, and checks text pasted or dropped into it the same way
// when it is committed: a refused character refuses the whole insertion with its message, a
// dropped one is left out. The returned object belongs to the box.
QObject *installKeyFilter(QLineEdit *edit, int mode);
// The same with a mode that depends on the box's state at each key (NoKeyFilter: no filtering).
QObject *installKeyFilter(QLineEdit *edit, std::function<int()> modeOf);

} // namespace Common
