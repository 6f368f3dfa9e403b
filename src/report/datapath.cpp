// The checks of the Set Data Path panel.
#include "report/datapath.h"

#include <QDir>
#include <QFileInfo>

namespace DataPath {

// The form is judged on the trimmed text, so blanks alone give Invalid and not Empty, while the
// folder test takes the text as typed. cleanPath resolves dots first: "/data/.." becomes "/" and
// is refused as the root.
Verdict check(const QString &text)
{
    if (text.isEmpty())
        return Verdict::Empty;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !QDir::isAbsolutePath(trimmed) || QDir::cleanPath(trimmed) == u"/")
        return Verdict::Invalid;
    return QFileInfo(text).isDir() ? Verdict::Valid : Verdict::Missing;
}

QString confirmText(const QString &text, const QString &programFolder)
{
    // Expects a text that check() passed: Empty selects the program folder message.
    if (!text.isEmpty())
        return QStringLiteral("New data path will be saved and program will close.  When program "
                              "is next opened, new data path will be in effect.");
    return QStringLiteral("Data path will be ") + programFolder +
           QStringLiteral(".  Program will close and when next opened, this data path will be "
                          "in effect.");
}

} // namespace DataPath
