// The help file's pages as the help browser shows them, for tests that hold a window to what its
// help page says.
#pragma once

#include "platform/folders.h"
#include "support/filehelpers.h"

#include <QDir>
#include <QString>
#include <QTextDocumentFragment>

namespace HelpText {

// The plain text of the page of `topic` (an anchor name), blanks as one: from the topic's
// heading to the next heading. Empty when the file has no such anchor.
inline QString topicText(const QString &topic)
{
    const QString html = QString::fromUtf8(FileHelpers::bytesOf(
        QDir(Folders::assetFolder()).filePath(QStringLiteral("help/Varnolt Help.htm"))));
    const qsizetype from = html.indexOf(QStringLiteral("<a name=\"%1\">").arg(topic));
    if (from < 0)
        return QString();
    const qsizetype to = html.indexOf(u"<h3", from);
    return QTextDocumentFragment::fromHtml(html.mid(from, to < 0 ? -1 : to - from))
        .toPlainText()
        .simplified();
}

} // namespace HelpText
