// The report title lines of the open database.
#include "report/titlestore.h"

#include "db/recordhelpers.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "report/state.h"
#include "report/titles.h"

namespace TitleStore {
namespace {
// save() calls the hook before adding each row, inside the transaction, so a DaoError thrown from
// it takes the same path as a failed write.
std::function<void(int)> &rowHook()
{
    static std::function<void(int)> hook;
    return hook;
}

bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ');
}
} // namespace

// Removes the blanks storedLine() pads with, and leading ones too. Every row, even an empty one,
// becomes a line ending in CR LF, so linesOf() gives back the same number of rows.
QString editorText()
{
    QString text;
    for (const QString &row : ReportTitles::rows()) {
        qsizetype begin = 0;
        qsizetype end = row.size();
        while (begin < end && isBlank(row[begin]))
            ++begin;
        while (end > begin && isBlank(row[end - 1]))
            --end;
        text += row.mid(begin, end - begin) + QStringLiteral("\r\n");
    }
    return text;
}

// The result has exactly LineLength characters: longer text is cut, shorter text padded.
QString storedLine(const QString &line)
{
    return line.left(LineLength).leftJustified(LineLength, QLatin1Char(' '));
}

QStringList linesOf(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString unified = text;
    // CR LF pairs must go first; replacing single CRs earlier would turn each pair into two line
    // breaks.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!unified.endsWith(QLatin1Char('\n')))
        unified += QLatin1Char('\n');
    QStringList lines = unified.split(QLatin1Char('\n'));
    // The text now ends in a line feed, so split() yields an empty last element that is no line:
    // "A\r\nB" becomes "A", "B" and "", and two lines remain.
    lines.removeLast();
    return lines;
}

// Gives the 0-based index of the first line that storedLine() would cut, or -1. Trailing blanks do
// not count, as cutting them loses no text.
int firstLongLine(const QString &text)
{
    const QStringList lines = linesOf(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        qsizetype end = lines[i].size();
        while (end > 0 && isBlank(lines[i][end - 1]))
            --end;
        if (end > LineLength)
            return int(i);
    }
    return -1;
}

bool save(const QString &text, QString *message)
{
    // Reset before any write, so the count is 0 after a failed save as well.
    RptTitleLines = 0;
    const QStringList lines = linesOf(text);
    try {
        // The delete and all the new rows share one transaction, committed only after the last row
        // is written.
        dao::Transaction trans(TranDb);
        TranDb.execute(QStringLiteral("DELETE FROM RepTitle"));
        for (int i = 0; i < lines.size(); ++i) {
            if (rowHook())
                rowHook()(i);
            RepTitleTbl.addNew();
            RepTitleTbl.setField(0, storedLine(lines[i]));
            RepTitleTbl.update();
        }
        trans.commit();
    } catch (const dao::DaoError &error) {
        // The failure may have come between addNew() and update(), so the pending record is
        // dropped.
        if (RepTitleTbl.isOpen())
            RepTitleTbl.cancelUpdate();
        if (message)
            *message = MODULE1::WriteFailureText(error);
        return false;
    }
    // Skipped when no lines were saved, since an empty table has no last record to move to.
    if (RepTitleTbl.isOpen() && !lines.isEmpty())
        RepTitleTbl.moveLast();
    return true;
}

void setRowHook(std::function<void(int line)> hook)
{
    rowHook() = std::move(hook);
}

} // namespace TitleStore
