// The checks of the Set Data Path panel, without widgets.
#pragma once

#include <QString>

namespace DataPath {

enum class Verdict {
    Empty,   // the program folder is to be used
    Invalid, // "Enter valid data path."
    Missing, // path + " is not a valid Data Path name."
    Valid,
};

// A non-empty text must be an absolute path other than the root alone, naming an existing folder.
Verdict check(const QString &text);
// The confirmation before the path is stored and the program ends.
QString confirmText(const QString &text, const QString &programFolder);

} // namespace DataPath
