// Whether a read-only text box shows its whole text without much empty room below it.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace TextFit {
// Empty when the last line is in sight and less than three lines of room are left below it;
// else what was measured, for a failure message.
QString problem(const QPlainTextEdit *text);
} // namespace TextFit
