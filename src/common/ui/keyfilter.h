// The key filter of amount, date and count boxes, and its hook-up to line edits.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QObject;

namespace Common {

// Modes of KeyFilter, by the kind of box.
constexpr int NoKeyFilter = 0;       // for installKeyFilter only: the box is not filtered
constexpr int KeyPositiveAmount = 1; // digits and DecSep
constexpr int KeyDate = 2;           // digits and the regional date separators
constexpr int KeyWholeNumber = 4;    // digits
constexpr int KeySignedAmount = 6;   // digits, DecSep and "-"

// What the filter does with one character; message is set when the key is refused.
struct KeyVerdict
{
    enum Kind { Pass, Drop, Refuse };
    Kind kind = Pass;
    QString message;
};

// The verdict on a character other than Enter, without showing anything.
KeyVerdict checkKey(char16_t code, int mode);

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
