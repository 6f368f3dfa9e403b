// Golden files: comparison, the report of a difference, and the switch that rewrites them.
#include "support/golden.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace Golden {
namespace {

bool updating()
{
    // Zero also comes back when the variable is unset or not a number, so a value such as "yes"
    // leaves the files compared, not rewritten.
    return qEnvironmentVariableIntValue("VARNOLT_UPDATE_GOLDEN") != 0;
}

// Ends the program with a failure once everything else has run; called at exit after a golden
// file was rewritten.
void failAfterRewriting()
{
    std::fputs("FAIL: golden files were rewritten (VARNOLT_UPDATE_GOLDEN is set); check them with "
               "git diff and run the tests again without the switch\n",
               stderr);
    // _Exit below does not flush stdio, so output still buffered would be lost without this.
    std::fflush(nullptr);
    // Calling exit() again from an exit handler is undefined; _Exit ends the process at once and
    // replaces the status main() returned.
    std::_Exit(EXIT_FAILURE);
}

void rewrite(const QString &path, const QByteArray &actual)
{
    // A static is initialised once, so however many files are rewritten the handler is registered
    // once. It comes before the write, so a failed write ends the run with a failure too.
    static const bool registered = std::atexit(failAfterRewriting) == 0;
    Q_UNUSED(registered);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(actual) != actual.size())
        qWarning("golden %s could not be written", qPrintable(path));
    else
        qWarning("golden %s rewritten", qPrintable(path));
}

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace

QStringList firstDifferences(const QByteArray &expected, const QByteArray &actual, int count)
{
    const QList<QByteArray> want = linesOf(expected);
    const QList<QByteArray> got = linesOf(actual);
    QStringList result;
    const qsizetype lines = std::max(want.size(), got.size());
    for (qsizetype i = 0; i < lines && result.size() < count; ++i) {
        // Null marks a line past the end of the shorter text, which is reported differently from
        // an empty line.
        const QByteArray *w = i < want.size() ? &want.at(i) : nullptr;
        const QByteArray *g = i < got.size() ? &got.at(i) : nullptr;
        if (w && g && *w == *g)
            continue;
        const auto shown = [](const QByteArray *line) {
            return line ? QStringLiteral("\"%1\"").arg(QString::fromUtf8(*line))
                        : QStringLiteral("(no line)");
        };
        // The actual line's quote right under the expected line's.
        const QString head = QStringLiteral("line %1: expected ").arg(i + 1);
        result.append(head + shown(w) + u'\n' +
                      QStringLiteral("actual ").rightJustified(head.size()) + shown(g));
    }
    // linesOf() drops a '\r' before the split point, so "a\r\n" and "a\n" differ in bytes but in
    // no line.
    if (result.isEmpty() && expected != actual)
        result.append(QStringLiteral("the line ends differ"));
    return result;
}

bool matches(const QString &path, const QByteArray &actual)
{
    if (updating()) {
        rewrite(path, actual);
        return true;
    }
    QFile golden(path);
    if (!golden.open(QIODevice::ReadOnly)) {
        qWarning("golden %s cannot be read; VARNOLT_UPDATE_GOLDEN=1 writes it", qPrintable(path));
        return false;
    }
    const QByteArray expected = golden.readAll();
    if (expected == actual)
        return true;
    QFile out(QStringLiteral(VARNOLT_TEST_BIN "/actual-") + QFileInfo(path).fileName());
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(actual);
    qWarning("golden %s differs (actual text in %s):\n%s", qPrintable(path),
             qPrintable(out.fileName()),
             qPrintable(firstDifferences(expected, actual).join(u'\n')));
    return false;
}

} // namespace Golden
