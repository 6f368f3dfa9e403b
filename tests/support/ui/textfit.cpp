/*
 * Measures where the document's last line ends against the visible height, and returns the numbers
 * as text when the fit is bad.
 */
#include "support/ui/textfit.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace TextFit {

QString problem(const QPlainTextEdit *text)
{
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    // cursorRect answers in viewport coordinates, so its bottom compares directly with the
    // viewport's height.
    const int lastLine = text->cursorRect(end).bottom();
    const int room = text->viewport()->height();
    const int line = text->fontMetrics().lineSpacing();
    if (lastLine <= room && room - lastLine < 3 * line)
        return QString();
    const QWidget *box = text->window();
    return QStringLiteral("last line ends at %1 of %2 px, a line is %3 px, box %4x%5")
        .arg(lastLine)
        .arg(room)
        .arg(line)
        .arg(box->width())
        .arg(box->height());
}

} // namespace TextFit
