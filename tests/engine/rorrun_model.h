// Test model of the rate-of-return run: the records a test database holds, and the returns a report
// on them must print, worked out here on their own (a plain bisection on the money-weighted
// return equation) so that the engine's solver is checked, not restated.
#pragma once

#include "platform/daynum.h"
#include "report/state.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>
#include <optional>

namespace RorModel {

// Day numbers of a date and of the last day of a month.
inline int day(int y, int m, int d)
{
    return DayNum::fromYmd(y, m, d);
}

inline int monthEnd(int y, int m)
{
    return DayNum::fromYmd(y, m + 1, 0);
}

struct Rec
{
    QString id;
    int date = 0;
    QChar type;
    double amount = 0; // the four asset amounts together
    double tax = 0;    // the four tax amounts together (Balances)
};

struct Options
{
    bool tax = false;
    bool fee = false;
    double cmpdDays = 365.25;
};

// A period's two returns before tax and, with tax, after tax; NaN where the report shows "N/A".
struct Returns
{
    double per[2] = {NAN, NAN};
    double ann[2] = {NAN, NAN};
};

// Growth factor over t days at the per-day rate d.
inline double growth(double d, double t, double c)
{
    return std::pow(1 + d * c, t / c);
}

struct Flow
{
    int t = 0;
    double amount = 0;
};

// The period and annualized return of one pass, or nothing where no return exists.
inline std::optional<std::pair<double, double>> solve(double beg, double end, int days,
                                                      const QList<Flow> &flows, double c)
{
    if (beg <= 0 || days <= 0)
        return std::nullopt;
    if (flows.isEmpty()) {
        // Each figure is capped on its own: a huge period return may annualize to less.
        const double tot = end / beg - 1;
        const double ann = (std::pow(1 + tot, c / days) - 1) * 365.25 / c;
        return std::make_pair(tot > 99999 ? 999999.0 : tot, ann > 99999 ? 999999.0 : ann);
    }
    // Future value of what went in, less the ending value: rises with the rate.
    auto excess = [&](double d) {
        double fv = beg * growth(d, days, c);
        for (const Flow &f : flows)
            fv += f.amount * growth(d, days - f.t, c);
        return fv - end;
    };
    double lo = (std::pow(1e-4, c / 365.25) - 1) / c; // keeps 0.01 % a year
    double hi = 1.0;                                  // 36525 % a year
    if (excess(lo) > 0 || excess(hi) < 0)
        return std::nullopt;
    for (int k = 0; k < 400 && hi - lo > 1e-16; ++k) {
        const double mid = (lo + hi) / 2;
        (excess(mid) > 0 ? hi : lo) = mid;
    }
    const double d = (lo + hi) / 2;
    return std::make_pair(growth(d, days, c) - 1, 365.25 * d);
}

// Returns of portfolio id from its Balance on beg to its Balance on end.
inline Returns periodReturns(const QList<Rec> &recs, const QString &id, int beg, int end,
                             const Options &o)
{
    double begVal = 0, endVal = 0, endTax = 0;
    QList<Flow> flows[2];
    for (const Rec &r : recs) {
        if (r.id != id)
            continue;
        if (r.type == u'B') {
            if (r.date == beg)
                begVal = r.amount;
            if (r.date == end) {
                endVal = r.amount;
                endTax = r.tax;
            }
            continue;
        }
        if (r.date <= beg || r.date > end || r.amount == 0)
            continue;
        double money = 0, taxes = 0;
        if (r.type == u'D')
            money = r.amount;
        else if (r.type == u'W')
            money = -r.amount;
        else if (r.type == u'F' && o.fee)
            money = r.amount;
        else if (r.type == u'T' && o.tax)
            taxes = r.amount;
        if (money != 0)
            flows[0].append({r.date - beg, money});
        if (money + taxes != 0)
            flows[1].append({r.date - beg, money + taxes});
    }
    begVal = std::round(begVal * 100) / 100;
    Returns out;
    if (auto r = solve(begVal, std::round(endVal * 100) / 100, end - beg, flows[0], o.cmpdDays)) {
        out.per[0] = r->first;
        out.ann[0] = r->second;
    }
    if (o.tax) {
        const double endAT = std::round((endVal - endTax) * 100) / 100;
        if (auto r = solve(begVal, endAT, end - beg, flows[1], o.cmpdDays)) {
            out.per[1] = r->first;
            out.ann[1] = r->second;
        }
    }
    return out;
}

// The 8-character return cell for a fraction, as the report prints a return.
inline QString returnCell(double v)
{
    if (std::isnan(v))
        return QStringLiteral("     N/A");
    if (v > 99999.99)
        return QStringLiteral(" >99,999");
    if (v < -1)
        return QStringLiteral(" <-99.99");
    QString s = QString::number(v * 100, 'f', v > 99 ? 1 : 2);
    if (s.startsWith(u"0."))
        s.remove(0, 1);
    else if (s.startsWith(u"-0."))
        s.remove(1, 1);
    return s.rightJustified(8);
}

// Walks the result lines of a report (columns as the run laid them out, dates "MM/dd/yy") and
// compares every return cell with the model's return over the dates the row shows: the
// beginning date of its beginning line or of the row itself, the ending date at RptColC (none:
// the row must show "N/A"). Rows under a portfolio heading whose ID is in `ids` are checked;
// rows under a composite heading ("AAA BBB - Composite ...") against `composite`(its members,
// beginning, ending) when one is given, else not at all. Dispersion lines are no return rows.
// Gives the first difference found, or an empty text when every cell agrees; `checked` counts
// the rows compared.
using CompositeModel = std::function<Returns(const QStringList &members, int beg, int end)>;
inline QString checkReturnCells(const QStringList &lines, const QList<Rec> &recs,
                                const QStringList &ids, const Options &o, int *checked,
                                const CompositeModel &composite = {})
{
    QString pf;
    QStringList members;
    int begDate = 0;
    *checked = 0;
    const QRegularExpression heading(QStringLiteral("^([A-Z]{1,3}) +[A-Z][a-z]"));
    const QString compositeMark = QStringLiteral("- Composite");
    auto dateAt = [](const QString &line, int col) -> int {
        if (col < 1 || line.size() < col + 7)
            return 0;
        const QDate d = QDate::fromString(line.mid(col - 1, 8), QStringLiteral("MM/dd/yy"));
        return d.isValid() ? DayNum::fromDate(d.addYears(100)) : 0;
    };
    for (const QString &line : lines) {
        if (line.contains(compositeMark)) {
            pf = composite ? QStringLiteral("cmp") : QString();
            members = line.left(line.indexOf(compositeMark)).split(u' ', Qt::SkipEmptyParts);
            continue;
        }
        if (line.contains(QStringLiteral("Dispersion")))
            continue;
        // The portfolios left out close the report: no returns follow.
        if (line.startsWith(QStringLiteral("Not in this report")))
            break;
        const auto m = heading.match(line);
        if (m.hasMatch()) {
            pf = ids.contains(m.captured(1)) ? m.captured(1) : QString();
            continue;
        }
        if (pf.isEmpty())
            continue;
        const bool isResult = RptColE > 0 && !line.mid(RptColE - 1, 8).trimmed().isEmpty();
        const int lineDate = dateAt(line, 1);
        if (!isResult) {
            // A beginning line: its date at column 1 and the beginning value beside it.
            if (lineDate && !line.mid(RptColB - 1, RptColA).trimmed().isEmpty())
                begDate = lineDate;
            continue;
        }
        if (RptColC != 1 && lineDate)
            begDate = lineDate;
        const int endDate = dateAt(line, RptColC);
        if (!begDate)
            return QStringLiteral("no beginning date for: ") + line;
        const Returns want = pf == u"cmp" ? composite(members, begDate, endDate)
                                          : periodReturns(recs, pf, begDate, endDate, o);
        const int cols[4] = {RptColE, RptColF, RptColG, RptColH};
        const double values[4] = {want.per[0], want.ann[0], want.per[1], want.ann[1]};
        for (int k = 0; k < (o.tax ? 4 : 2); ++k) {
            const QString got = line.mid(cols[k] - 1, 8);
            const QString expected = returnCell(values[k]);
            if (got == expected)
                continue;
            // Both sides round to the printed decimals; allow a member's last digit to differ
            // (its return comes from a search). A composite's must match to the digit.
            bool ok1 = false, ok2 = false;
            const double g = got.toDouble(&ok1), e = expected.toDouble(&ok2);
            const double slack = pf == u"cmp" ? 0 : 0.011;
            if (!(ok1 && ok2 && std::abs(g - e) <= slack))
                return QStringLiteral("%1 %2: cell %3 is '%4', expected '%5'")
                    .arg(pf, line.left(8))
                    .arg(k)
                    .arg(got, expected);
        }
        ++*checked;
        begDate = 0;
    }
    return {};
}

} // namespace RorModel
