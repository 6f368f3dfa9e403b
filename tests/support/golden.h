// Golden files: expected output kept in a test's data/ folder, compared byte for byte.
#pragma once

#include <QByteArray>
#include <QString>

namespace Golden {

// Compares `actual` byte for byte with the golden file at `path`. On a difference it prints the
// first differing lines and leaves the actual text beside the test programs (actual-<name>).
//
// With VARNOLT_UPDATE_GOLDEN=1 in the environment the golden file is rewritten with `actual`
// instead and the comparison passes, so one run rewrites every golden file it reaches; the
// program then fails at its end, so that a run that rewrites can never pass.
bool matches(const QString &path, const QByteArray &actual);

// The first lines (at most `count`) where the texts differ, as "line N: expected ... / actual ...".
QStringList firstDifferences(const QByteArray &expected, const QByteArray &actual, int count = 5);

#ifdef VARNOLT_TEST_DATA
// The golden file `name` in the running test's data/ folder.
inline bool matchesGolden(const QString &name, const QByteArray &actual)
{
    return matches(QStringLiteral(VARNOLT_TEST_DATA "/") + name, actual);
}
#endif

} // namespace Golden
