// Lines of the single-portfolio window's portfolio list and its stored column widths.
#include "transactions/portflines.h"

#include "common/listtext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Transactions {

namespace {

// The last argument cuts longer texts, so "ABCD" at width 3 becomes "ABC" and later columns keep
// their positions.
QString field(const QString &text, int width)
{
    return text.leftJustified(width, u' ', true);
}

} // namespace

QString PortfListLine(int order, const QString &id, const QString &name, const QString &account,
                      const QString &typeText)
{
    const QString blank = QStringLiteral(" ");
    const QString type = field(typeText, 20);
    switch (order) {
    case 1:
        return field(name, 26) + blank + field(id, 3) + blank + field(account, 15) + blank + type;
    case 2:
        return field(account, 15) + blank + field(name, 26) + blank + field(id, 3) + blank + type;
    case 3:
        return type + blank + field(account, 15) + blank + field(name, 30) + QString(6, u' ') +
               field(id, 3);
    default:
        return field(id, 3) + blank + field(name, 26) + blank + field(account, 15) + blank + type;
    }
}

// Whole lines are compared, so the field that PortfListLine put first decides and the fields after
// it settle ties.
void sortListLines(QStringList &lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return Common::compareListText(a, b) < 0;
    });
}

int storedWidth(const QString &text, bool *ok)
{
    bool good = false;
    const double value = text.trimmed().toDouble(&good);
    // The range is checked before the conversion, since a double beyond int has no valid int
    // result. Both bounds are whole numbers, so a value that passes still fits once rounded:
    // "1200.6" gives 1201. Text reading as infinity or NaN is refused too, and a refused text
    // returns 0.
    good = good && std::isfinite(value) && value >= std::numeric_limits<int>::min() &&
           value <= std::numeric_limits<int>::max();
    if (ok)
        *ok = good;
    return good ? int(std::lround(value)) : 0;
}

} // namespace Transactions
