// The return solver's bounds, each as the claim it is, against present values computed in long
// double (64-bit significands, eleven bits beyond a double's); and the shortcuts against the plain
// searches over periods drawn towards the bounds' edges: roots near the floor rate, flows on the
// last day, flow counts around the one at which estimates start.
#include "enginefixture.h"
#include "exactequation.h"

#include "engine/calcirr.h"
#include "engine/flows.h"
#include "engine/formats.h"
#include "engine/periods.h"
#include "engine/rorrun.h"
#include "engine/solver.h"
#include "engine/state.h"
#include "entry/state.h"
#include "support/allstate.h"

#include <QTest>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace {

using Solver::P;

struct GenFlow
{
    int day;
    double amount;
};

// One period: its days, compounding, values and flows.
struct Period
{
    int days;
    double cmpd;
    double beg;
    double end;
    std::vector<GenFlow> flows;
};

double cents(double v)
{
    return std::round(v * 100) / 100;
}

// Periods drawn towards the edges of the solver's bounds, compact and fast: no text, no resets.
class PeriodGenerator
{
public:
    explicit PeriodGenerator(std::uint64_t seed) : rng(seed) {}

    double uniform(double lo, double hi)
    {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // `lastDayDeposits`: every flow a deposit on the last day (the floor bound's equality case).
    const Period &next(bool lastDayDeposits = false)
    {
        static const int lengths[] = {1,  2,  5,   10,  28,  30,  31,  89,
                                      90, 91, 182, 364, 365, 366, 730, 3652};
        Period &p = period;
        p.flows.clear();
        p.days = pick(0, 3) == 0 ? pick(1, 4000) : lengths[pick(0, 15)];
        p.cmpd = pick(0, 1) ? 365.25 : 1.0;
        p.beg = cents(std::pow(10.0, uniform(0, 7)));
        // The estimates start at 8 flows: 7, 8 and 9 are drawn most.
        const int kind = pick(0, 9);
        const int count = kind < 4 ? pick(7, 9) : kind < 7 ? pick(0, 6) : pick(10, 40);
        double invested = p.beg;
        for (int k = 0; k < count; ++k) {
            const int where = lastDayDeposits ? 0 : pick(0, 7);
            const int day = where == 0 ? p.days : where == 1 ? 0 : pick(0, p.days);
            const double amount = cents((lastDayDeposits ? uniform(0, 0.5) : uniform(-0.3, 0.5)) *
                                        p.beg / std::max(count, 1));
            p.flows.push_back({day, amount});
            invested += amount;
        }
        // The flow table is in date order.
        std::sort(p.flows.begin(), p.flows.end(),
                  [](const GenFlow &a, const GenFlow &b) { return a.day < b.day; });
        // What money keeps at the floor rate: 0.0001 over a year, or over the period if shorter.
        const double years = std::max(p.days / 365.25, 1.0);
        const double floorKeeps = std::pow(1e-4, years);
        const int ending = pick(0, 9);
        const double factor = ending < 4   ? floorKeeps * (1 + uniform(-0.05, 0.3))
                              : ending < 6 ? std::pow(10.0, -uniform(0, 3))
                              : ending < 8 ? uniform(0.95, 1.0)
                                           : uniform(1.0, 1.3);
        p.end = std::max(cents(std::max(invested, 1.0) * factor), 0.01);
        return p;
    }

private:
    std::mt19937_64 rng;
    Period period; // its flows keep their storage from period to period
};

// Puts a period into the solver's inputs; the run arrays were sized once (initTestCase).
void load(const Period &p)
{
    CmpdDays = p.cmpd;
    PerBegDte = 45000;
    PerEndDte = 45000 + p.days;
    FlowCnt = FlowFirst = 1;
    FlowDte[1] = PerBegDte;
    FlowAmt[1] = Currency::fromDouble(p.beg);
    TranTaxAmt = TranFeeAmt = Currency();
    for (const GenFlow &f : p.flows) {
        RecDte = PerBegDte + f.day;
        TranAmt = Currency::fromDouble(f.amount);
        VNROI::AddCashFlow();
    }
    VNROI::AddFlowEndMark();
    IrrBegVal = p.beg;
    IrrEndVal = p.end;
    TaxCalc = FeeCalc = false;
}

// The generator's next period, put into the solver's inputs and loaded as a solve loads it.
const Period &loadNext(PeriodGenerator &gen, bool lastDayDeposits = false)
{
    const Period &p = gen.next(lastDayDeposits);
    load(p);
    Solver::loadPeriod();
    return p;
}

// The present value at growth log L in long double: every flow (the loss side) or those after the
// first day (the gain side); `size` the sum of the terms' sizes.
struct Exact
{
    long double pv;
    long double size;
    long double weighted; // sum of t·term over the terms: the slope d pv / d rate times g
};

Exact exactAtLog(long double logG, bool lossSide)
{
    const long double c = P.c;
    Exact e{P.end * expl(-logG * P.n / c), 0, 0};
    e.size = fabsl(e.pv);
    e.weighted = -(long double)P.n * e.pv;
    for (const Solver::Flow &f : P.flows) {
        if (!lossSide && f.t < 1)
            continue;
        const long double term = f.amount * expl(-logG * (long double)f.t / c);
        e.pv -= term;
        e.size += fabsl(term);
        e.weighted += (long double)f.t * term;
    }
    return e;
}

// At the rate itself: rate × c is exact in long double (53 + 11 bits).
Exact exactAt(long double rate)
{
    return exactAtLog(log1pl(rate * P.c), true);
}

long double exactSlopeAt(long double rate)
{
    return exactAt(rate).weighted / (1 + rate * P.c);
}

// The floor rate, from its definition: money keeps 0.0001 over a year, or over the period if that
// is shorter.
double floorRateOf(const Period &p)
{
    const double span = Common::SpanUnderYear(PerBegDte, PerEndDte) ? p.days : 365.25;
    return (std::pow(0.0001, p.cmpd / span) - 1) / p.cmpd;
}

// A loss-side rate whose present value has no discount near overflow: growth factors from 1e-15
// up to 1, more of them near the bottom.
double lossRate(PeriodGenerator &gen)
{
    const double lowest = std::max(std::log(1e-15), -600 / P.wn);
    const double logG = lowest * std::pow(gen.uniform(0, 1), 0.3);
    return std::expm1(logG) / P.c;
}

// The present value falls faster than rel·size rises at rates up to 0 (the shortcut's condition):
// the ending value's days outweigh the deposits'.
bool falls(double rel)
{
    double depositDays = 0;
    for (const Solver::Flow &f : P.flows)
        depositDays += f.amount > 0 ? f.amount * f.t : 0;
    return rel < 1e-6 && P.end * P.n * (1 - rel) > depositDays * (1 + rel);
}

QString describe(const Period &p)
{
    QString flows;
    for (const GenFlow &f : p.flows)
        flows += QStringLiteral("%1:%2;").arg(f.day).arg(f.amount, 0, 'f', 2);
    return QStringLiteral("%1 days, c %2, %3 -> %4, flows %5")
        .arg(p.days)
        .arg(p.cmpd)
        .arg(p.beg, 0, 'f', 2)
        .arg(p.end, 0, 'f', 2)
        .arg(flows);
}

// A record as a portfolio holds it: its amount as decimal text (a Withdrawal's positive).
TranRow record(int date, QChar type, const QString &amount)
{
    return {date, true, type, Currency::fromDecimalString(amount), CurrencySum()};
}

// The period's return as a report's period computes it from the portfolio's records (VNROI::Main,
// the ranges checked there: its beginning Balance, its flows "day:amount;...", Deposits and
// Withdrawals by sign, and its ending Balance) and as its cell prints it, before tax.
QString periodCellFromRecords(double cmpd, int days, const QString &beg, const QString &end,
                              const QString &flows)
{
    resetAllState();
    NumSelPf = 1;
    CmpdDays = cmpd;
    RptDetail = QStringLiteral("S");
    VNCOM::DimRptArrays();
    VNROI::DimRunArrays();
    PerBegDte = 45000;
    PerEndDte = 45000 + days;
    BegVal[0][1] = Currency::fromDecimalString(beg);
    EndVal[0][1] = EndVal[1][1] = Currency::fromDecimalString(end);
    TranRecs = {};
    TranRecs.rows.push_back(record(PerBegDte, u'B', beg));
    for (const QString &entry : flows.split(u';', Qt::SkipEmptyParts)) {
        const QString amount = entry.section(u':', 1);
        TranRecs.rows.push_back(record(PerBegDte + entry.section(u':', 0, 0).toInt(),
                                       amount.startsWith(u'-') ? u'W' : u'D',
                                       amount.startsWith(u'-') ? amount.mid(1) : amount));
    }
    TranRecs.rows.push_back(record(PerEndDte, u'B', end));
    VNROI::PeriodRoutines routines;
    routines.printRow = [](int) {};
    const VNROI::PeriodRoutinesScope scope(routines);
    VNROI::Main(1);
    VNROI::loadIrrResult(0, 1, false);
    VNCOM::FmtDaz();
    return FmtOut.trimmed();
}

// Solves the period from the solver's inputs, by the plain searches or with their shortcuts.
void solvePeriod(double cmpd, int days, double beg, double end, const QString &flows, bool shortcut)
{
    EngineFixture::setUpPeriod(beg, end, 45000, 45000 + days, flows, cmpd);
    VNROI::DimRunArrays();
    Common::setRateShortcut(shortcut);
    Common::CalcIrr();
    Common::setRateShortcut(true);
}

// The period's return from the solver's inputs, by the plain searches or with their shortcuts,
// as its cell prints it; `annualized`, the annualized return's cell.
QString periodCellFromSolver(double cmpd, int days, const QString &beg, const QString &end,
                             const QString &flows, bool shortcut, bool annualized = false)
{
    EngineFixture::setUpPeriod(beg.toDouble(), end.toDouble(), 45000, 45000 + days, flows, cmpd);
    VNROI::DimRunArrays();
    // As a report hands them over: the amounts exact besides their doubles.
    Common::setIrrBegVal(Currency::fromDecimalString(beg));
    Common::setIrrEndVal(Currency::fromDecimalString(end));
    Common::setRateShortcut(shortcut);
    Common::CalcIrr();
    Common::setRateShortcut(true);
    VNROI::keepIrrResult(0, 1);
    VNROI::loadIrrResult(0, 1, annualized);
    VNCOM::FmtDaz();
    return FmtOut.trimmed();
}

// A return as its cell prints it: two decimals rounded half away from zero, no leading zero, a
// loss that rounds to zero "-.00".
QString returnText(long double r)
{
    const double rounded = double(std::round(r * 10000) / 100);
    if (rounded == 0)
        return std::signbit(r) ? QStringLiteral("-.00") : QStringLiteral(".00");
    QString text = QString::number(rounded, 'f', 2);
    if (text.startsWith(u"0."))
        text.remove(0, 1);
    else if (text.startsWith(u"-0."))
        text.remove(1, 1);
    return text;
}

// The log of the floor's growth over the period: money keeping 0.0001 of itself over a year, or
// over the period when that is shorter.
ExactRef::Big floorLog(int days)
{
    const long double span = Common::SpanUnderYear(45000, 45000 + days) ? days : 365.25L;
    return ExactRef::log(ExactRef::Big(0.0001L)) * ExactRef::Big(days / span);
}

// The period's growth from the money-weighted equation itself (ExactRef::Equation), as its log,
// solved by bisection between the floor and 1 (no loss), or e^60 for a gain, whose equation leaves
// out the flows of the first day. Nothing where it does not change side over that bracket.
std::optional<ExactRef::Big> exactLogGrowth(int days, const QString &beg, const QString &end,
                                            const QString &flows, bool gain = false)
{
    return ExactRef::Equation(days, beg, end, flows, gain)
        .root(floorLog(days), ExactRef::Big(gain ? 60.0L : 0.0L));
}

// The same as long double; NaN where there is no root.
long double logGrowthByBisection(int days, const QString &beg, const QString &end,
                                 const QString &flows, bool gain = false)
{
    const auto u = exactLogGrowth(days, beg, end, flows, gain);
    return u ? u->ld() : std::numeric_limits<long double>::quiet_NaN();
}

// The period's return from the equation's root (logGrowthByBisection).
long double lossByBisection(int days, const QString &beg, const QString &end, const QString &flows)
{
    return expm1l(logGrowthByBisection(days, beg, end, flows));
}

// A gain's return from the equation's root (logGrowthByBisection), as its cell prints it.
QString gainByBisection(int days, const QString &beg, const QString &end, const QString &flows)
{
    return returnText(expm1l(logGrowthByBisection(days, beg, end, flows, true)));
}

// The annualized return as its cell prints it, from the period's growth log over its days: the
// growth a compounding period of c days takes, over a year of 365.25 days as that many periods.
QString annualText(double cmpd, int days, long double logGrowth)
{
    const long double r = 365.25L / cmpd * expm1l(logGrowth * cmpd / days);
    return r < -1 ? QStringLiteral("<-99.99") : returnText(r);
}

// The period's and the annualized return's cells from the exact log of the period's growth.
QString exactCells(double cmpd, int days, const ExactRef::Big &logGrowth)
{
    using ExactRef::Big;
    const Big annual = Big(365.25L / cmpd) *
                       ExactRef::expm1(logGrowth * Big((long double)cmpd) / Big((long double)days));
    const auto text = [](long double r) { return returnText(r); };
    return ExactRef::cellOf(ExactRef::expm1(logGrowth), text) + QStringLiteral(" / ") +
           (annual.ld() < -1 ? QStringLiteral("<-99.99") : ExactRef::cellOf(annual, text));
}

// The columns of a table of periods: cmpd, days, beg, end, flows.
void addGainColumns()
{
    QTest::addColumn<double>("cmpd");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("beg");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("flows");
}

// Gains of a month that grew by a factor of 1.5 to 3.0 with the gain taken out again, so that the
// ending value is about the beginning one: the gain side's present value is strongly convex over
// the rate (its root lies at thousands of percent a year), and chords anchored at the low end
// move a small part of the way to the root each step. Columns: cmpd, days, beg, end, flows.
void addLargeGrowthRows()
{
    const double A = 365.25;
    QTest::newRow("grown by 1.5 in 31 days, the gain taken out on the 15th") << A << 31 << "9910.00"
                                                                             << "9980.00"
                                                                             << "15:-3962.59";
    QTest::newRow("grown by 3.0 in 28 days, taken out on the 14th") << A << 28 << "10049.99"
                                                                    << "9960.00"
                                                                    << "14:-11656.68";
    QTest::newRow("grown by 2.5, taken out in halves on the 10th and 20th")
        << A << 31 << "10120.00"
        << "10029.99"
        << "10:-4706.47;20:-4706.47";
    QTest::newRow("grown by 3.0, taken out on the first night") << A << 30 << "9960.00"
                                                                << "10100.00"
                                                                << "1:-6839.26";
    QTest::newRow("grown by 1.8, taken out two days before the end") << A << 31 << "10029.99"
                                                                     << "9940.00"
                                                                     << "29:-7812.05";
    QTest::newRow("grown by 2.2, taken out beside a Fee and a Tax")
        << A << 31 << "9940.00"
        << "10009.99"
        << "15:-7864.80;20:-12.50;25:-23.00";
    QTest::newRow("grown by 2.0 under daily compounding") << 1.0 << 30 << "10100.00"
                                                          << "9990.00"
                                                          << "15:-7219.56";
}

// The columns of a table of periods whose printed return is checked (checkPrintedReturn).
void addPeriodColumns()
{
    addGainColumns();
    QTest::addColumn<bool>("records");
    QTest::addColumn<QString>("expected");
}

// The period's printed return against `expected`: from the portfolio's records where
// `records`, else from the solver's inputs by the plain searches and with their shortcuts.
void checkPrintedReturn()
{
    QFETCH(double, cmpd);
    QFETCH(int, days);
    QFETCH(QString, beg);
    QFETCH(QString, end);
    QFETCH(QString, flows);
    QFETCH(bool, records);
    QFETCH(QString, expected);
    const QString period = QStringLiteral("%1 days, c %2, %3 -> %4, flows %5")
                               .arg(days)
                               .arg(cmpd)
                               .arg(beg, end, flows);
    if (records) {
        const QString cell = periodCellFromRecords(cmpd, days, beg, end, flows);
        QVERIFY2(cell == expected, qPrintable(period + QStringLiteral(": ") + cell +
                                              QStringLiteral(", expected ") + expected));
        return;
    }
    for (const bool shortcut : {true, false}) {
        const QString cell = periodCellFromSolver(cmpd, days, beg, end, flows, shortcut);
        QVERIFY2(cell == expected, qPrintable(period +
                                              (shortcut ? QStringLiteral(", shortcuts: ")
                                                        : QStringLiteral(", plain searches: ")) +
                                              cell + QStringLiteral(", expected ") + expected));
    }
}

} // namespace

class TestSolverBounds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        resetAllState();
        NumSelPf = 1;
        VNCOM::DimRptArrays();
    }
    void cleanupTestCase() { resetAllState(); }

    // A computed negative-side present value lies within pvErrorBound(r)·size of the exact one at
    // r and at every rate from r up to 0.
    void presentValueError()
    {
        PeriodGenerator gen(202612161);
        for (int n = 0; n < 4000; ++n) {
            const Period &p = loadNext(gen);
            if (!(P.wn > 0))
                continue;
            const double r = lossRate(gen);
            const double rel = Solver::pvErrorBound(r);
            for (const double x : {r, r * gen.uniform(0, 1), r * (1 - 1e-9)}) {
                const Solver::NegativePv v = Solver::negativePvAt(x);
                const Exact e = exactAt(x);
                if (!std::isfinite(v.pv) || !std::isfinite(rel))
                    continue;
                if (!(fabsl(v.pv - e.pv) <= rel * v.size))
                    QFAIL(qPrintable(describe(p) + QStringLiteral(": rate %1 (bound from %2), "
                                                                  "error %3 > %4")
                                                       .arg(x, 0, 'g', 17)
                                                       .arg(r, 0, 'g', 17)
                                                       .arg(double(fabsl(v.pv - e.pv)), 0, 'g', 4)
                                                       .arg(rel * v.size, 0, 'g', 4)));
            }
        }
    }

    // The halving points on either side of a certifying rate: below it the computed present value
    // is at least the one at the rate less sideMargin (the error bound taken at the lowest point
    // covered, (floor + rate) / 2), above it at most the one at the rate plus sideMargin. Points
    // a few units in the last place away show the rounding, points farther the bound itself.
    void sideMargin()
    {
        PeriodGenerator gen(202612162);
        int checked = 0;
        for (int n = 0; n < 4000; ++n) {
            const Period &p = loadNext(gen);
            if (!(P.wn > 0) || !(P.end > 0))
                continue;
            const double floor = floorRateOf(p);
            // Certifying rates lie between the floor and 0, most of them near the root.
            const double at = floor * std::pow(gen.uniform(0, 1), 2);
            if (!(at > floor))
                continue;
            const double relBelow = Solver::pvErrorBound((floor + at) / 2);
            const double relAbove = Solver::pvErrorBound(at);
            if (!falls(relBelow))
                continue;
            const Solver::NegativePv v = Solver::negativePvAt(at);
            // Where an estimate stands for the present value at the rate, its own err is added.
            const Solver::Estimate est = Solver::estimatePv(at, true);
            const double vpv = est.ok ? est.pv : v.pv;
            const double size = est.ok ? est.size : v.size;
            const double estErr = est.ok ? est.err : 0;
            const double lowMargin = Solver::sideMargin(relBelow, size, estErr);
            const double highMargin = Solver::sideMargin(relAbove, size, estErr);
            for (int k = 0; k < 8; ++k) {
                const double below = k < 4 ? at - (k + 1) * std::fabs(at) * 2.3e-16
                                           : at - gen.uniform(0, 0.5) * (at - floor);
                const double above =
                    k < 4 ? at + (k + 1) * std::fabs(at) * 2.3e-16 : at + gen.uniform(0, 1) * -at;
                const double pvBelow = Solver::negativePvAt(below).pv;
                const double pvAbove = Solver::negativePvAt(above).pv;
                if (!(pvBelow >= vpv - lowMargin) || !(pvAbove <= vpv + highMargin))
                    QFAIL(qPrintable(describe(p) + QStringLiteral(": %1 at %2; %3 below at %4, "
                                                                  "%5 above at %6")
                                                       .arg(vpv, 0, 'g', 17)
                                                       .arg(at, 0, 'g', 17)
                                                       .arg(pvBelow, 0, 'g', 17)
                                                       .arg(below, 0, 'g', 17)
                                                       .arg(pvAbove, 0, 'g', 17)
                                                       .arg(above, 0, 'g', 17)));
                ++checked;
            }
        }
        QVERIFY(checked > 4000);
    }

    // An estimate lies within its ownErr of the exact present value at the growth log it took;
    // the present value computed from that log within pvRoundingFromLog of the same; so the two
    // lie within err of each other. Gain and loss sides, rates up to where discounts near
    // overflow.
    void estimateError()
    {
        PeriodGenerator gen(202612163);
        int checked = 0;
        for (int n = 0; n < 4000; ++n) {
            const Period &p = loadNext(gen);
            if (!P.estimates)
                continue;
            const bool lossSide = gen.pick(0, 1);
            const double rate =
                lossSide ? lossRate(gen) : std::pow(10.0, gen.uniform(-4, 8)) / 365.25;
            const Solver::Estimate e = Solver::estimatePv(rate, lossSide);
            if (!e.ok)
                continue;
            const double logG = std::log1p(rate * P.c);
            const Exact exact = exactAtLog(logG, lossSide);
            const double computed =
                lossSide ? Solver::negativePvAt(rate).pv : Solver::positivePvAt(rate);
            const double flows = double(P.flows.size());
            if (!(fabsl(e.pv - exact.pv) <= e.ownErr) ||
                !(fabsl(computed - exact.pv) <=
                  Solver::pvRoundingFromLog(std::fabs(logG), flows) * exact.size) ||
                !(std::fabs(e.pv - computed) <= e.err))
                QFAIL(qPrintable(describe(p) + QStringLiteral(": rate %1, estimate %2, computed "
                                                              "%3, exact %4")
                                                   .arg(rate, 0, 'g', 17)
                                                   .arg(e.pv, 0, 'g', 17)
                                                   .arg(computed, 0, 'g', 17)
                                                   .arg(double(exact.pv), 0, 'g', 17)));
            ++checked;
        }
        QVERIFY(checked > 500);
    }

    // The present value at a rate bounded from the one computed at another (taylorTerms): each
    // term bounds its own difference, computed in long double, and the present value computed at
    // the second rate lies within the whole bound. Steps from a few units in the last place up to
    // the longest the bounds take, both ways; rates down to growth factors of 1e-15.
    void taylorBound()
    {
        PeriodGenerator gen(202612167);
        int checked = 0;
        for (int n = 0; n < 4000; ++n) {
            const Period &p = loadNext(gen);
            if (!(P.wn > 0))
                continue;
            // Rates where pvErrorBound gives a bound: h = (1 - g)/g from 1e-6 up to where
            // h·n/c reaches 600, drawn evenly in its log.
            const double h = std::exp(gen.uniform(std::log(1e-6), std::log(600 / P.wn)));
            const double r0 = (1 / (1 + h) - 1) / P.c;
            // Steps up to a little beyond the longest the bounds take (w = 0.5) either way: up,
            // (n/c)·d·c/g0 = 0.5; down, where g falls with the step, (n/c)·d·c/(g0 - d·c) = 0.5.
            const double g0 = 1 + r0 * P.c;
            const bool up = gen.pick(0, 1);
            const double longest = 0.5 * g0 / ((P.wn + (up ? 0 : 0.5)) * P.c);
            const double step = gen.uniform(0, 1.1) * std::pow(10.0, -gen.uniform(0, 12)) * longest;
            const double at = up ? std::min(r0 + step, 0.0) : r0 - step;
            const double rel = Solver::pvErrorBound(std::min(r0, at));
            // The long double sums' own error: the same bound with long double's epsilon, so
            // eleven bits below the double one.
            const auto ld = [rel](long double sizes) {
                return rel * (LDBL_EPSILON / DBL_EPSILON) * sizes;
            };
            const Solver::NegativePv v0 = Solver::negativePvAt(r0);
            const std::optional<Solver::TaylorTerms> t = Solver::taylorTerms(v0, r0, at, rel);
            if (!t)
                continue;
            const long double d = (long double)at - r0;
            const Exact e0 = exactAt(r0);
            const Exact e1 = exactAt(at);
            const long double slope0 = exactSlopeAt(r0);
            const long double between = r0 + d * gen.uniform(0, 1);
            const double centre = v0.pv + (at - r0) * v0.slope;
            const std::optional<Solver::PvNear> near = Solver::taylorPv(v0, r0, at, rel);
            const double computed = Solver::negativePvAt(at).pv;
            struct Claim
            {
                const char *name;
                long double difference;
                long double bound;
            } claims[] = {
                {"size at r0", e0.size, t->size},
                {"size at the rate", e1.size, t->size},
                {"size between", exactAt(between).size, t->size},
                {"pvError", fabsl(v0.pv - e0.pv), t->pvError + ld(e0.size)},
                {"slopeError", fabsl(v0.slope - slope0),
                 t->slopeError + ld(P.n * e0.size) / (1 + r0 * P.c)},
                {"remainder", fabsl(e1.pv - e0.pv - d * slope0),
                 t->remainder + ld(e0.size + e1.size + fabsl(d * slope0))},
                {"rounding", fabsl(centre - (v0.pv + d * v0.slope)), t->rounding},
                {"atError", fabsl(computed - e1.pv), t->atError + ld(e1.size)},
                {"computed at the rate", fabsl(computed - centre), near->err},
            };
            for (const Claim &c : claims)
                if (!(c.difference <= c.bound))
                    QFAIL(qPrintable(describe(p) + QStringLiteral(": %1 from %2 to %3: %4 > %5")
                                                       .arg(QLatin1String(c.name))
                                                       .arg(r0, 0, 'g', 17)
                                                       .arg(at, 0, 'g', 17)
                                                       .arg(double(c.difference), 0, 'g', 6)
                                                       .arg(double(c.bound), 0, 'g', 6)));
            ++checked;
        }
        QVERIFY(checked > 2000);
    }

    // The limits the searches stop at, each held by a period at its edge, whose printed return
    // changes when the limit is halved or set to 0 (or the range check left out): Closeness,
    // Tolerance, FloorCloseness and LeastBracket (solver.h), the gain side's ChordStep,
    // GainBracket, the chords' creep and BisectionTrials, the net flow's range rule and the money
    // put in taken wide. `records`: the period runs as a report's does, from the portfolio's
    // records (no report period holds a flow on its first day); else from the solver's inputs, by
    // the plain searches and with their shortcuts alike.
    void limits_data()
    {
        addPeriodColumns();
        const double A = 365.25;

        // The halvings reach a present value within Closeness (1e-7) of the beginning value 81.23,
        // 8.6e-8 from it: past the tolerance, 1e-9 of it, so they go on to a point within both
        // and print the true return, 103.89 / 106.93 - 1 (the first day's Deposit grows with the
        // beginning value). A search stopped at the closeness alone printed "N/A".
        QTest::newRow("Closeness: a point within it but outside the tolerance")
            << 1.0 << 1 << "81.23"
            << "103.89"
            << "0:25.70" << false << returnText(103.89L / 106.93L - 1);
        // Small flows over 91 days under daily compounding: the first present value within the
        // closeness lies within the tolerance, 1e-9 of the beginning value, and its rate prints
        // the root's -.93; a tolerance ten times wider ends the search a halving earlier, on -.92.
        QTest::newRow("Tolerance: small flows over 91 days")
            << 1.0 << 91 << "3.04"
            << "3.29"
            << "0:0.01;0:-0.02;0:0.07;6:0.07;7:-0.01;12:0.01;13:0.08;15:0.06;29:0.00;35:-0.05;"
               "37:-0.05;52:0.05;61:-0.04;70:0.03;76:0.03;91:-0.02;91:0.08;91:-0.02"
            << false
            << returnText(lossByBisection(
                   91, "3.04", "3.29",
                   "0:0.01;0:-0.02;0:0.07;6:0.07;7:-0.01;12:0.01;13:0.08;15:0.06;29:0.00;35:-0.05;"
                   "37:-0.05;52:0.05;61:-0.04;70:0.03;76:0.03;91:-0.02;91:0.08;91:-0.02"));
        // The floor's present value (money keeping 0.0001 of itself over a year) lies 0.15 % above
        // the beginning value: within FloorCloseness (0.2 %) of it, so the floor rate is taken as
        // found and the cell is the floor's return over 366 days, 0.0001^(366/365.25) - 1. The
        // true return, (432,584.21 / 442,963.09)^366 - 1, is -99.98 %, which half the closeness
        // finds.
        QTest::newRow("FloorCloseness: a floor present value 0.15 % above the beginning value")
            << 1.0 << 366 << "442963.09"
            << "0"
            << "1:-432584.21" << true << returnText(std::pow(0.0001L, 366 / 365.25L) - 1);
        // A near-total loss over 120 days: the halvings over rates stop at a bracket narrower than
        // LeastBracket (1e-18) before a present value meets the tolerance, and the search over
        // the growth log finds the root: the equation's long-double bisection.
        QTest::newRow("LeastBracket: a small bracket at a near-total loss")
            << A << 120 << "50.33"
            << "1.59"
            << "63:22.11" << true << returnText(lossByBisection(120, "50.33", "1.59", "63:22.11"));
        // The gain side's limits, each row a gain whose printed return is the root of its
        // equation (the first day's flows left out: gainByBisection).
        //
        // Over 1,127 days the chords stopped on a step under ChordStep (1e-9 a day) a cent from
        // the root; they creep, and the equation settles the rate; where the search ends,
        // `searchEnds` holds.
        QTest::newRow("Creep: a gain over 1,127 days")
            << A << 1127 << "124788.04"
            << "2555567.70"
            << "404:12033.21;604:1277.53;984:-762.25;1127:2198.83;1127:6227.60" << false
            << gainByBisection(1127, "124788.04", "2555567.70",
                               "404:12033.21;604:1277.53;984:-762.25;1127:2198.83;1127:6227.60");
        // A Withdrawal on the first day, whose chords went on to a rate below 0 and the bisection
        // (it stopped at a bracket under GainBracket, 1e-9 a day); they creep, and the equation
        // settles the rate; where the search ends, `searchEnds` holds.
        QTest::newRow("Creep: a Withdrawal on the first day, eight flows")
            << 1.0 << 366 << "18019.52"
            << "355402.35"
            << "0:-12024.52;33:408.63;145:-292.25;237:1145.49;242:673.33;275:718.49;289:-644.69;"
               "366:525.75"
            << false
            << gainByBisection(366, "18019.52", "355402.35",
                               "0:-12024.52;33:408.63;145:-292.25;237:1145.49;242:673.33;"
                               "275:718.49;289:-644.69;366:525.75");
        // The chords from the low anchor took between 50 and 100 rates to the root (after half as
        // many the bisection's end printed a cent away); they creep, and the equation settles the
        // rate.
        QTest::newRow("Creep: a gain the chords reach slowly")
            << 1.0 << 1103 << "148.44"
            << "2462.45"
            << "0:-121.69" << false << gainByBisection(1103, "148.44", "2462.45", "0:-121.69");
        // The bisection of a gain takes about 55 halvings from the probe rate to a bracket under
        // GainBracket: fewer than that as BisectionTrials ends it beyond range. A Withdrawal on
        // the first day puts the chords' first rate below 0, and the bisection decides.
        QTest::newRow("BisectionTrials: a gain the bisection decides after about 55 halvings")
            << A << 366 << "38.64"
            << "20.12"
            << "0:-20.63;277:4.46;330:-11.26" << false
            << gainByBisection(366, "38.64", "20.12", "0:-20.63;277:4.46;330:-11.26");
        // Eight flows over 577 days, whose bisection decided: the chords creep.
        QTest::newRow("Creep: eight flows over 577 days")
            << A << 577 << "1229.64"
            << "13926.02"
            << "0:0.60;6:-42.70;18:-10.49;115:31.26;131:-29.14;393:-34.95;429:-21.42;577:28.98"
            << false
            << gainByBisection(577, "1229.64", "13926.02",
                               "0:0.60;6:-42.70;18:-10.49;115:31.26;131:-29.14;393:-34.95;"
                               "429:-21.42;577:28.98");
        // Two Deposits of 600,000,000,000,000, each in range, add up past the range: the period's
        // net flow has no value, so the period has no return (docs/engine.md).
        QTest::newRow("net flow past the range, every flow in range")
            << A << 366 << "100000000000000"
            << "900000000000000"
            << "75:600000000000000;167:600000000000000" << true << "N/A";
        // The money put in, 800,000,000,000,000 and a Deposit of 200,000,000,000,000 on the first
        // day, passes the range; the ending value is the largest amount. It lies above the ending
        // value: a loss, every flow counting, whose return is end / (beg + deposit) - 1 (hand
        // arithmetic in long double). Wrapped in 64 bits it would lie below (a gain, the
        // first day's Deposit left out: +15.29 %); cut to the range it would equal it (.00).
        QTest::newRow("money put in past the range, the largest amount at the end")
            << A << 366 << "800000000000000"
            << "922337203685477.5807"
            << "0:200000000000000" << false << returnText(922337203685477.5807L / 1e15L - 1);
    }
    void limits() { checkPrintedReturn(); }

    // Losses over periods of one to four days under annual compounding, where the floor's growth
    // factor (0.0001 over the period, raised to the power 365.25 / days) underflows to 0: the
    // search over the growth log starts from the floor's log taken directly, and prints the loss,
    // not -100.00. Same columns as `limits`.
    void shortPeriodLosses_data()
    {
        addPeriodColumns();
        const double A = 365.25;
        // 100 and a Deposit of 10 on the first day grow to 90 by the next: the money put in all
        // grows over the whole period, so the return is 90 / 110 - 1 (closed form in long double).
        QTest::newRow("one day, a Deposit on the first day")
            << A << 1 << "100"
            << "90"
            << "0:10" << false << returnText(90 / 110.0L - 1);
        // A Deposit on the last day of a one-day period: the equation's long-double bisection.
        QTest::newRow("one day, a Deposit on the last day")
            << A << 1 << "100"
            << "111.11"
            << "1:20" << true << returnText(lossByBisection(1, "100", "111.11", "1:20"));
        // A Withdrawal between the two days: the equation's long-double bisection.
        QTest::newRow("two days, a Withdrawal on the first night")
            << A << 2 << "100"
            << "91.23"
            << "1:-4" << true << returnText(lossByBisection(2, "100", "91.23", "1:-4"));
        // A Deposit and a Withdrawal in four days, a loss of about 11 %: the equation's long-double
        // bisection.
        QTest::newRow("four days, a Deposit and a Withdrawal")
            << A << 4 << "1000"
            << "1003.17"
            << "1:250;3:-120.5" << false
            << returnText(lossByBisection(4, "1000", "1003.17", "1:250;3:-120.5"));
    }
    void shortPeriodLosses() { checkPrintedReturn(); }

    // Where the searches end, for the limits that decide it without changing a printed cent: the
    // halvings stop at the first present value within Closeness of the beginning value (here one
    // between half of it and it, so that a halved or no closeness goes on), a bracket under
    // LeastBracket ends the rate halvings (outside the closeness, within the tolerance) or leaves
    // a near-total loss to the search over the growth log, the rate halvings end within the
    // tolerance and a tenth of it; a gain's chords end at the first present value within
    // GainTolerance or on a step under ChordStep, its bisection on a bracket under GainBracket,
    // each between half the limit and it, and the equation then settles the rate: a gain's
    // distance is the exact present value's at the rate it ends on.
    void searchEnds_data()
    {
        QTest::addColumn<double>("cmpd");
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("beg");
        QTest::addColumn<double>("end");
        QTest::addColumn<QString>("flows");
        QTest::addColumn<bool>("logSolved");
        QTest::addColumn<double>("nearest");  // the least distance of the last present value
        QTest::addColumn<double>("farthest"); // and its greatest
        // What ended a gain's search before the equation settled it (Solver::Period::GainStop),
        // of a size above `stopAbove` and at most `stopAtMost`.
        QTest::addColumn<int>("stop");
        QTest::addColumn<double>("stopAbove");
        QTest::addColumn<double>("stopAtMost");
        using Stop = Solver::Period::GainStop;
        const int none = int(Stop::None);

        // 1,000 with 20 put in on day 10 ends at 952.22 after 30 days: the first present value
        // within the closeness lies 8.9e-8 from the beginning value.
        QTest::newRow("Closeness: the first present value within it ends the search")
            << 365.25 << 30 << 1000.0 << 952.22 << "10:20" << false << 0.5e-7 << 1e-7 << none << 0.0
            << 0.0;
        // A gain of 26 % in two days under daily compounding, 437.90 taken out on the first
        // night: the chords end on the first present value within GainTolerance (1e-9 of the
        // beginning value), 9.6e-10 of it from it, and the equation settles the rate (within
        // 1e-10 of the period's growth).
        QTest::newRow("GainTolerance: the first present value within it ends the chords")
            << 1.0 << 2 << 1385.75 << 1751.46 << "1:-437.90" << false << 0.0 << 1e-10 * 1385.75
            << int(Stop::Tolerance) << 0.5e-9 * 1385.75 << 1e-9 * 1385.75;
        // A Withdrawal on the first day, left out of the present values, puts the chords' first
        // rate below 0: once the bisection's bracket is under GainBracket the equation settles the
        // rate (within 1e-10 of the period's growth).
        QTest::newRow("GainBracket: the equation settles the bisection's end")
            << 365.25 << 366 << 38.64 << 20.12 << "0:-20.63;277:4.46;330:-11.26" << false << 0.0
            << 1e-10 * 38.64 << int(Stop::Bracket) << 0.5e-9 << 1e-9;
        // Chords whose steps stop halving, where they crept before: the equation settles the rate
        // from the nearest rates seen on either side (within 1e-10 of the period's growth). A
        // gain of 7.40 % in five days with a Withdrawal on the first day left out, whose chords
        // ended on a present value within GainTolerance; the "GainBracket" row of `limits`, whose
        // bisection's last rate alone lay 8.7e-4 from the beginning value; a month grown by 3.0
        // with the gain taken out, whose 100 chords and bisection took 168 present values.
        const double creepStep = std::numeric_limits<double>::max();
        QTest::newRow("Creep: five days, a Withdrawal on the first day")
            << 365.25 << 5 << 23637.17 << 25386.70 << "0:-1959.72" << false << 0.0
            << 1e-10 * 23637.17 << int(Stop::Creep) << 1e-9 << creepStep;
        QTest::newRow("Creep: a year under daily compounding, eight flows")
            << 1.0 << 366 << 18019.52 << 355402.35
            << "0:-12024.52;33:408.63;145:-292.25;237:1145.49;242:673.33;275:718.49;289:-644.69;"
               "366:525.75"
            << false << 0.0 << 1e-10 * 18019.52 << int(Stop::Creep) << 1e-9 << creepStep;
        QTest::newRow("Creep: grown by 3.0 in 28 days, the gain taken out on the 14th")
            << 365.25 << 28 << 10049.99 << 9960.00 << "14:-11656.68" << false << 0.0
            << 1e-10 * 10049.99 << int(Stop::Creep) << 1e-9 << creepStep;
        // 3.22 grows to 58,238.23 over 366 days with 0.01 taken out half-way and 58,235.80 put in
        // on the last day (taken off the ending value before any power): the search in doubles
        // ends on a present value between a tenth of the tolerance and the tolerance from it.
        QTest::newRow("Tolerance: a loss the doubles decide")
            << 365.25 << 366 << 3.22 << 58238.23 << "183:-0.01;366:58235.80" << false << 3.22e-10
            << 3.22e-9 << none << 0.0 << 0.0;
        // 21,618.41 grows to 60,899.03 in 31 days under daily compounding with 5,944.59 taken
        // out on the first night and 10,365.53 put in on the 14th: the chords end on a step
        // between half of ChordStep (1e-9 a day) and it, and the equation settles the rate.
        QTest::newRow("ChordStep: the chords end on a step under it")
            << 1.0 << 31 << 21618.41 << 60899.03 << "1:-5944.59;14:10365.53" << false << 0.0
            << 1e-10 * 21618.41 << int(Stop::Step) << 0.5e-9 << 1e-9;
        // The "ChordStep" row of `limits`, whose chords ended on such a step after many; they
        // creep.
        QTest::newRow("Creep: 1,127 days, five flows")
            << 365.25 << 1127 << 124788.04 << 2555567.70
            << "404:12033.21;604:1277.53;984:-762.25;1127:2198.83;1127:6227.60" << false << 0.0
            << 1e-10 * 124788.04 << int(Stop::Creep) << 1e-9 << creepStep;
        // A loss of 10 % a year over a century on 1e7: the present value moves by about
        // n·pv/g = 4.1e11 a unit of the daily rate, so the halvings reach a bracket under
        // LeastBracket (1e-18) with their present value up to 4.1e-7 from the beginning value;
        // here they end there 1.2e-7 from it, outside the closeness and within the tolerance.
        // Without that end they go on to a present value within the closeness.
        QTest::newRow("LeastBracket: the rate halvings end on their narrowest bracket")
            << 365.25 << 36525 << 1e7 << 26571.02 << "18262:1000.00" << false << 1e-7 << 4.5e-7
            << none << 0.0 << 0.0;
        // The "LeastBracket" row of `limits`: the rate halvings end on their narrowest bracket
        // outside the tolerance; the growth log's search meets it.
        QTest::newRow("LeastBracket: a near-total loss over 120 days")
            << 365.25 << 120 << 50.33 << 1.59 << "63:22.11" << true << 0.0 << 1e-7 << none << 0.0
            << 0.0;
    }
    void searchEnds()
    {
        QFETCH(double, cmpd);
        QFETCH(int, days);
        QFETCH(double, beg);
        QFETCH(double, end);
        QFETCH(QString, flows);
        QFETCH(bool, logSolved);
        QFETCH(double, nearest);
        QFETCH(double, farthest);
        QFETCH(int, stop);
        QFETCH(double, stopAbove);
        QFETCH(double, stopAtMost);
        for (const bool shortcut : {true, false}) {
            solvePeriod(cmpd, days, beg, end, flows, shortcut);
            QCOMPARE(int(P.gainStop), stop);
            QVERIFY2(P.gainStopSize >= stopAbove && P.gainStopSize <= stopAtMost &&
                         (stopAtMost == 0 || P.gainStopSize > stopAbove),
                     qPrintable(QStringLiteral("the gain's search stopped on %1")
                                    .arg(P.gainStopSize, 0, 'g', 6)));
            // A gain keeps no closest present value: its distance is the exact one's at the rate.
            const double distance =
                IrrBestPv ? std::fabs(beg - *IrrBestPv)
                          : double(fabsl(
                                beg - exactAtLog(log1pl((long double)IrrDayRate * P.c), false).pv));
            QCOMPARE(P.logSolved, logSolved);
            QVERIFY2(
                distance > nearest && distance <= farthest,
                qPrintable(QStringLiteral("%1 from the beginning value").arg(distance, 0, 'g', 6)));
        }
    }

    // A flow whose amount and fee each lie in the range of amounts and add up past it: the solver
    // takes it as their sum, 1,000,000,000,000,000.00, not as its 64 bits wrapped (a Withdrawal of
    // 844,674,407,370,955.16, which makes the period a gain). Its cells against the root of the
    // equation with the flow's exact amount.
    void flowPastRange()
    {
        const int days = 366;
        const QString beg = QStringLiteral("100000000000000.00");
        const QString end = QStringLiteral("922337203685477.58");
        const QString flow = QStringLiteral("100:900000000000000.00:0:100000000000000.00");
        ExactRef::Equation equation(days, Currency::fromDecimalString(beg).raw(),
                                    Currency::fromDecimalString(end).raw(), false);
        equation.add(100, ExactRef::Big(1e19L));
        const auto root = equation.root(floorLog(days), ExactRef::Big(0.0L));
        QVERIFY(root);
        const QString expected = exactCells(365.25, days, *root);
        for (const bool shortcut : {true, false}) {
            QStringList cells;
            for (const bool annualized : {false, true}) {
                EngineFixture::setUpPeriod(beg.toDouble(), end.toDouble(), 45000, 45000 + days,
                                           flow, 365.25, false, true);
                VNROI::DimRunArrays();
                Common::setIrrBegVal(Currency::fromDecimalString(beg));
                Common::setIrrEndVal(Currency::fromDecimalString(end));
                Common::setRateShortcut(shortcut);
                Common::CalcIrr();
                Common::setRateShortcut(true);
                VNROI::keepIrrResult(0, 1);
                VNROI::loadIrrResult(0, 1, annualized);
                VNCOM::FmtDaz();
                cells << FmtOut.trimmed();
            }
            QCOMPARE(cells.join(QStringLiteral(" / ")), expected);
        }
    }

    // The gain side's present value as a line (positiveLineAt, which ends the gain searches): the
    // exact present value at the rate and at a half-width either side, in long double, lies within
    // the line's error of the line. Growth from none to a thousandfold a year, half-widths from
    // the searches' own (1e-10 of the growth) to a thousand times wider.
    void gainLineBound()
    {
        PeriodGenerator gen(202612171);
        int checked = 0;
        for (int n = 0; n < 4000; ++n) {
            loadNext(gen);
            const double rate =
                std::expm1(std::log(1000.0) * gen.uniform(0, 1) * P.c / 365.25) / P.c;
            const double g = 1 + rate * P.c;
            const double half =
                1e-10 * std::pow(1000.0, gen.uniform(0, 1)) * std::min(1 / 365.25, g / P.n);
            const Solver::GainLine line = Solver::positiveLineAt(rate, half);
            if (!std::isfinite(line.err))
                continue;
            for (const double at : {rate - half, rate, rate + half}) {
                const long double exact = exactAtLog(log1pl((long double)at * P.c), false).pv;
                const long double onLine = line.pv + ((long double)at - rate) * line.slope;
                if (!(fabsl(exact - onLine) <= line.err))
                    QFAIL(qPrintable(QStringLiteral("period %1, rate %2 + %3: %4 off the line, "
                                                    "error %5")
                                         .arg(n)
                                         .arg(rate, 0, 'g', 17)
                                         .arg(at - rate, 0, 'g', 6)
                                         .arg(double(exact - onLine), 0, 'g', 6)
                                         .arg(line.err, 0, 'g', 6)));
            }
            ++checked;
        }
        QVERIFY(checked > 3000);
    }

    // The floor is the period's own whatever periods came before: a year from 04/18/2024 to the
    // same day of 2025 and 365 days across 02/29/2024 (under a year: the floor is over the days),
    // under both compoundings, in an order that repeats each length with the other test.
    void floorPerPeriod()
    {
        struct Case
        {
            int begin;
            int days;
            double c;
        };
        for (const Case k : {Case{45400, 365, 365.25}, Case{45000, 365, 365.25},
                             Case{45400, 365, 365.25}, Case{45000, 30, 365.25}, Case{45000, 365, 1},
                             Case{45400, 365, 1}, Case{45000, 365, 365.25}}) {
            EngineFixture::setUpPeriod(1000, 10, k.begin, k.begin + k.days, QString(), k.c);
            Solver::loadPeriod();
            const double span = Common::SpanUnderYear(PerBegDte, PerEndDte) ? k.days : 365.25;
            QCOMPARE(Solver::periodFloor().rate, (std::pow(0.0001, k.c / span) - 1) / k.c);
        }
    }

    // NegCalAnnRoi raises a trial rate whose present value overflows to the annual growth factors
    // 0.0011, 0.0021, ... until the value is finite: at the floor of a period of 40,000 days
    // (about 110 years) twice, of 60,000 days thirteen times, of one day once. Each raised rate is
    // the power of its own factor, whatever the solves before it computed: here worked out again
    // with std::pow, periods in an order that repeats a factor under the other compounding.
    void raisedTrials()
    {
        struct Case
        {
            int days;
            double c;
        };
        // Both compoundings in turn: the rate a guard raises to is the compounding's own.
        for (const auto [days, c] :
             {Case{40000, 365.25}, Case{60000, 365.25}, Case{1, 365.25}, Case{60000, 1},
              Case{40000, 365.25}, Case{1, 365.25}, Case{60000, 1}, Case{60000, 365.25}}) {
            EngineFixture::setUpPeriod(1000, 10, 45000, 45000 + days, QString(), c);
            Solver::loadPeriod();
            const double floor = (days < 365 ? std::pow(0.0001, c / days) - 1 : 0.0001 - 1) / c;
            double guard = 0.9999;
            double rate = floor;
            const auto overflows = [c = c, days = days](double r) {
                return !std::isfinite(10 * std::exp(-std::log1p(r * c) * days / c));
            };
            while (overflows(rate) && guard > 0.001) {
                guard -= 0.001;
                rate = (std::pow(1 - guard, c / 365.25) - 1) / c;
            }
            IrrTot = floor;
            double pv = 0;
            Common::NegCalAnnRoi(pv);
            QVERIFY2(IrrTot == rate && std::isfinite(pv),
                     qPrintable(QStringLiteral("%1 days: raised to %2, annual factor %3 expected")
                                    .arg(days)
                                    .arg(IrrTot, 0, 'g', 17)
                                    .arg(1 - guard, 0, 'g', 6)));
        }
    }

    // Losses over short periods at every scale of amounts, each printed return against the root of
    // the money-weighted equation solved independently (lossByBisection, long double): periods of
    // 1 to 90 days under annual and daily compounding, beginning values from 1 to 1e9, losses
    // from 0.5 % to 99.5 % with a small Deposit on the first night or a Withdrawal of a thousandth
    // half-way. The searches once stopped at a present value within 1e-7 of a beginning value
    // under about 100 that their tolerance (1e-9 of it) then refused, and under annual
    // compounding over one to four days took a present value computed at a raised rate for the
    // floor's own: both printed -100.00 or "N/A" for ordinary losses. Same columns as `limits`.
    void shortLosses_data()
    {
        addPeriodColumns();
        // A return within a millionth of a cent of a rounding tie is left out: the printed cent
        // there depends on the last digits of any computation.
        const auto nearTie = [](long double r) {
            const long double cents = r * 10000;
            return fabsl(cents - floorl(cents) - 0.5L) < 1e-6L;
        };
        const auto amount = [](long double v) { return QString::number(double(v), 'f', 2); };
        for (const double cmpd : {365.25, 1.0}) {
            for (const int days : {1, 2, 3, 4, 5, 30, 60, 90}) {
                for (const double beg : {1.0, 8.58, 50.0, 1000.0, 1e9}) {
                    for (const double loss : {0.005, 0.017, 0.053, 0.3, 0.6206, 0.95, 0.995}) {
                        for (const bool deposit : {true, false}) {
                            const long double flow =
                                deposit ? 0.03L : -std::max(0.01L, beg / 1000.0L);
                            const int day = deposit ? 1 : std::max(days / 2, 1);
                            const QString flows =
                                QStringLiteral("%1:%2").arg(day).arg(amount(flow));
                            const long double end = (beg + flow) * (1 - loss);
                            if (end < 0.01L)
                                continue;
                            const QString begText = amount(beg);
                            const QString endText = amount(end);
                            const long double root = lossByBisection(days, begText, endText, flows);
                            if (std::isnan(root) || nearTie(root))
                                continue;
                            QTest::addRow("c %g, %d days, %s -> %s, flows %s", cmpd, days,
                                          qPrintable(begText), qPrintable(endText),
                                          qPrintable(flows))
                                << cmpd << days << begText << endText << flows << false
                                << returnText(root);
                        }
                    }
                }
            }
        }
        // Books as a report reads them, from the portfolio's records. A loss of 62 % in four days
        // on a small balance, the same over 30 days, and a loss of 5.3 % in three days on
        // 1,000,000 and of 1.7 % in one day on 1,000: each printed -100.00.
        const struct
        {
            int days;
            const char *beg, *end, *flows;
        } books[] = {{4, "8.58", "3.27", "1:0.03"},       {30, "3.27", "1.24", "10:0.03"},
                     {3, "1000000", "946053", "1:-1000"}, {3, "1000000", "944055", "1:-1000"},
                     {1, "1000", "983", "1:0.01"},        {2, "1000", "983", "1:0.01"}};
        for (const auto &b : books)
            QTest::addRow("report, %d days, %s -> %s, flows %s", b.days, b.beg, b.end, b.flows)
                << 365.25 << b.days << b.beg << b.end << b.flows << true
                << returnText(lossByBisection(b.days, b.beg, b.end, b.flows));
    }
    void shortLosses() { checkPrintedReturn(); }

    // Losses whose present values are sums of terms far larger than the beginning value that
    // cancel: near the root no present value summed in doubles comes within the tolerance (their
    // rounding alone passes it), though the root lies well above the floor. Each printed return,
    // over the period and annualized, against the root of the money-weighted equation solved in
    // long double (logGrowthByBisection).
    void cancellingLosses_data()
    {
        QTest::addColumn<double>("cmpd");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("beg");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("flows");
        QTest::addColumn<bool>("orNone"); // "N/A" stands as well as the root
        const double A = 365.25;
        // From 23 May 1906 to 13 December 1999, two Deposits late in the period: the terms at the
        // root are about 4e5 times the beginning value.
        QTest::newRow("93 years, two late Deposits") << A << 34172 << "12992033.35"
                                                     << "71337.24"
                                                     << "27847:4134.87;30117:616678.14" << false;
        // A Deposit on the last day nearly all of the ending value: a loss of 99.85 % in a year.
        QTest::newRow("a year, daily, the ending value nearly all a last day's Deposit")
            << 1.0 << 365 << "1144.68"
            << "509245050.68"
            << "365:509245048.99" << false;
        // 1e12 at the start, 1e11 put in on the last day, 1,000 more at the end: the terms at the
        // root are 1e8 times the beginning value.
        for (const int days : {37986, 40177})
            for (const double cmpd : {A, 1.0})
                QTest::addRow("%d days, c %g, 1e11 put in on the last day", days, cmpd)
                    << cmpd << days << "1000000000000"
                    << "100000001000" << QStringLiteral("%1:100000000000").arg(days) << false;
        // Six years from 260,322.03 to 0.01: a loss of 100.00 % in the period, the terms at the
        // root about 1e9 times the beginning value.
        QTest::newRow("six years to a cent")
            << A << 2183 << "260322.03"
            << "0.01"
            << "0:23503.72;945:30979.32;991:27700.29;1343:20167.83" << false;
        // Losses towards the floor with one Deposit late in the period, over five to ten years:
        // the terms at the root from 1e9 to 1e20 times the beginning value.
        struct Book
        {
            double cmpd;
            int days;
            const char *beg, *end, *flows, *terms;
        };
        for (const Book &b : {Book{1, 1987, "850.18", "4.22", "1704:229.94", "1e9"},
                              Book{1, 3652, "466.16", "0.01", "2658:123.13", "1e10"},
                              Book{1, 3688, "128.51", "0.01", "2796:52.51", "1e11"},
                              Book{A, 2059, "8.80", "0.01", "1710:3.82", "1e12"},
                              Book{1, 3652, "18456.37", "0.01", "2848:8315.75", "1e20"}})
            QTest::addRow("%d days, terms %s times the beginning value", b.days, b.terms)
                << b.cmpd << b.days << b.beg << b.end << b.flows << false;
        // 1.00 at the start, 250,000,000,000 put in on the last day and an ending value 0.25
        // above it: a loss of 75 % whose terms are 1e12 times the beginning value. A present
        // value summed in doubles carries errors of 1e-4 of the beginning value, so the doubles'
        // own tolerance test accepted a point beside the root (-63.67 a year over 500 days,
        // -69.29 over 730 days compounded daily).
        for (const int days : {365, 500, 730})
            for (const double cmpd : {A, 1.0})
                QTest::addRow("%d days, c %g, a quarter left of 1.00 beside 2.5e11", days, cmpd)
                    << cmpd << days << "1.00"
                    << "250000000000.25" << QStringLiteral("%1:250000000000").arg(days) << false;
        // 3.22 grows to 58,238,884.23 over 366 days with 58,238,881.80 put in on the last day:
        // the terms at the root are 2e7 times the beginning value, past what a sum in doubles
        // decides to the tolerance.
        QTest::newRow("a year, 2e7 times the beginning value put in on the last day")
            << A << 366 << "3.22"
            << "58238884.23"
            << "366:58238881.80" << false;
        // An ending value past 2^39 reaches the solver as a double that has lost its cents: the
        // period is solved for what it was (a loss of 93.95 %) or not at all, never for what the
        // double says (94.19 %).
        QTest::newRow("an ending value past the cents of a double")
            << 1.0 << 45 << "2.15"
            << "83688427617059.80"
            << "45:83688427617059.67" << true;
    }
    void cancellingLosses()
    {
        QFETCH(double, cmpd);
        QFETCH(int, days);
        QFETCH(QString, beg);
        QFETCH(QString, end);
        QFETCH(QString, flows);
        QFETCH(bool, orNone);
        const long double logGrowth = logGrowthByBisection(days, beg, end, flows);
        QVERIFY(std::isfinite(logGrowth));
        const QString expected = returnText(expm1l(logGrowth)) + QStringLiteral(" / ") +
                                 annualText(cmpd, days, logGrowth);
        for (const bool shortcut : {true, false}) {
            const QString cells = periodCellFromSolver(cmpd, days, beg, end, flows, shortcut) +
                                  QStringLiteral(" / ") +
                                  periodCellFromSolver(cmpd, days, beg, end, flows, shortcut, true);
            QVERIFY2(cells == expected || (orNone && cells == QStringLiteral("N/A / N/A")),
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(shortcut ? QStringLiteral("shortcuts")
                                                  : QStringLiteral("plain searches"),
                                         cells, expected)));
        }
    }

    // Periods whose printed returns the doubles alone got wrong, each against the root of the
    // equation in 400-bit arithmetic from the amounts' decimal text, over the period and
    // annualized; where the equation has no root above the floor (a loss of more than the floor's
    // over the period), the floor's cells. `records`: the period is also run from the portfolio's
    // records, as a report runs it, and its period cell compared.
    void exactRoots_data()
    {
        QTest::addColumn<double>("cmpd");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("beg");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("flows");
        QTest::addColumn<bool>("records");
        const double A = 365.25;
        // A loss whose ending value equals the last day's Deposit: at the floor rate the doubles'
        // present value kept only the Deposit's cancellation against the ending value and put the
        // root below the floor ("-100.00 / -99.99"), where it is -75.00 over fifty years.
        for (const double cmpd : {A, 1.0})
            QTest::addRow("floor: ending value all a last day's Deposit, c %g", cmpd)
                << cmpd << 18262 << "1.00"
                << "1000000.00"
                << "9131:-0.50;18262:1000000.00" << true;
        QTest::newRow("floor: 4.6e9 put in on the last day, a Withdrawal before")
            << A << 687 << "0.04"
            << "4631152610.12"
            << "226:-0.03;687:4631152610.12" << true;
        // The ending value equal to two Deposits of its day: no root above the floor, where the
        // doubles found a point of their own (-51.25 a year).
        QTest::newRow("no root: the ending value all two Deposits of its day")
            << A << 36525 << "100.00"
            << "84275.60"
            << "36525:84125.68;36525:149.92" << false;
        // A token amount funded later: the chords' steps came under their least step long before
        // the root (">99,999 / 200.00" where the root is 217.49 / 2.34).
        for (const double cmpd : {A, 1.0})
            QTest::addRow("gain: a token beginning, a billion put in after twenty years, c %g",
                          cmpd)
                << cmpd << 18262 << "1.00"
                << "2000000000.00"
                << "7305:1000000000.00" << true;
        QTest::newRow("gain: a long period, a small Deposit halfway") << A << 24472 << "99.00"
                                                                      << "159.17"
                                                                      << "12236:0.99" << false;
        QTest::newRow("gain: growth of exactly 51 after a last day's Deposit")
            << A << 37986 << "0.01"
            << "3037.77"
            << "37986:3037.26" << false;
        // Amounts past 2^39, where a double has lost the cents.
        for (const char *big : {"782354217763", "549755813888"})
            QTest::addRow("past 2^39: %s.59 put in on the last day", big)
                << A << 488 << "0.50" << QStringLiteral("%1.60").arg(QLatin1String(big))
                << QStringLiteral("5:0.01;488:%1.59").arg(QLatin1String(big)) << true;
        QTest::newRow("past 2^39 over 45 days") << A << 45 << "2.15"
                                                << "600000000000.80"
                                                << "45:600000000000.67" << true;
        // The money put in a cent above the ending value past 2^51 ten-thousandths, where the two
        // are one double: a loss of half the beginning value, not "no change" (.00).
        QTest::newRow("the side of the ending value decided in exact amounts")
            << A << 36497 << "0.02"
            << "65186499154597.41"
            << "36497:65186499154597.40" << false;
        // 5e11 put in and taken out on one day before the end: their terms cancel in the doubles'
        // sum to its rounding, many times the beginning value, where the point the doubles accept
        // is not the root (doublesDecide sends it to the equation in exact amounts).
        for (const double cmpd : {A, 1.0})
            QTest::addRow("5e11 in and out on one day beside 0.01, c %g", cmpd)
                << cmpd << 730 << "0.01"
                << "0.005"
                << "300:500000000000.00;300:-499999999999.99" << false;
        // A Deposit on the last day only: 0.22 of 0.64 left, a loss of 65.625 % exactly, whose
        // half cent rounds away from zero; the search's point lay a hair inside it (-65.62).
        QTest::newRow("a root on a half cent, the Deposit on the last day")
            << 1.0 << 730 << "0.64"
            << "183625.02"
            << "730:183624.80" << true;
        // A root on a half cent with a Deposit on the first day besides: 0.09 of 4.80 left over a
        // day, a loss of 98.125 % exactly. The doubles' point meets their tolerance a hair inside
        // the half cent (-98.12); their bound (doublesDecide) refuses it, since the Deposits'
        // terms cancel against the ending value's, and the equation in exact amounts decides.
        QTest::newRow("a root on a half cent, Deposits on the first and the last day")
            << 1.0 << 1 << "3.92"
            << "0.70"
            << "0:0.88;1:0.61" << false;
        // Losses over 90 years: a beginning value of 1e7 - 1.3e8, Deposits of 1e3 - 1e6 in the
        // last tenth and an ending value of a share of the last one. Where little of the Deposit
        // is left, the beginning value's term is some 1e-35 of the Deposits' at the root: the
        // doubles cannot decide, and lines of the equation in exact amounts settle the root from
        // their point. Half of it left, the doubles decide; 1 % of one put in the day before the
        // end, no root lies above the floor.
        for (const double cmpd : {A, 1.0}) {
            QTest::addRow("long loss: 1 %% of the one Deposit left, c %g", cmpd)
                << cmpd << 32872 << "52345678.90"
                << "2500.00"
                << "31000:250000.00" << false;
            QTest::addRow("long loss: 10 %% of the last of three Deposits, c %g", cmpd)
                << cmpd << 32872 << "130000000.00"
                << "87654.32"
                << "29590:1234.56;30500:45678.90;32000:876543.21" << false;
            QTest::addRow("long loss: half the one Deposit left, c %g", cmpd)
                << cmpd << 32872 << "52345678.90"
                << "125000.00"
                << "31000:250000.00" << false;
            QTest::addRow("long loss: twice the Deposit taken out ten days before it, Withdrawals "
                          "in the last days, c %g",
                          cmpd)
                << cmpd << 32872 << "52345678.90"
                << "2500.00"
                << "30990:-500000.00;31000:250000.00;32857:-100.00;32862:-100.00;32867:-100.00"
                << false;
            QTest::addRow("long loss: 1 %% of a Deposit the day before the end, c %g", cmpd)
                << cmpd << 32872 << "10000000.00"
                << "9999.99"
                << "29600:1000.00;32871:999999.99" << false;
        }
        // The ending value a cent above, at and a cent below the money put in, on amounts of 1e12
        // and more: the root lies 1e-17 to 1e-14 of the capital from 0 and both cells round to
        // zero, ".00" for a gain or no change and "-.00" for a loss, as the exact sums decide (a
        // report takes a flow on the beginning Balance's day into its own period).
        struct NearZero
        {
            const char *name;
            int days;
            const char *beg;
            const char *flows;
            const char *putIn; // the beginning value and the flows, summed by hand
        };
        const NearZero nearZero[] = {
            {"a year, one Deposit", 365, "1000000000000.00", "100:500000000000.00",
             "1500000000000.00"},
            {"ten years, a Deposit and a Withdrawal", 3653, "7345678901234.56",
             "1000:2000000000000.00;2500:-345678901234.56", "9000000000000.00"},
            {"two days, a Withdrawal on the first night", 2, "25000000000000.00",
             "1:-1000000000000.00", "24000000000000.00"},
            {"a month, the Deposit on the first day", 30, "3000000000000.01", "0:1000000000000.00",
             "4000000000000.01"},
            {"ten years without flows", 3653, "1234567890123.45", "", "1234567890123.45"},
        };
        for (const NearZero &z : nearZero) {
            const std::int64_t putIn =
                Currency::fromDecimalString(QString::fromLatin1(z.putIn)).raw();
            const std::int64_t cent = Currency::Scale / 100;
            const std::pair<const char *, std::int64_t> ends[] = {
                {"a cent above", putIn + cent}, {"at", putIn}, {"a cent below", putIn - cent}};
            for (const auto &[where, endValue] : ends)
                for (const double cmpd : {A, 1.0})
                    QTest::addRow("near zero: %s, the ending value %s the money put in, c %g",
                                  z.name, where, cmpd)
                        << cmpd << z.days << QString::fromLatin1(z.beg)
                        << Currency::fromRaw(endValue).toDecimalString()
                        << QString::fromLatin1(z.flows) << !QByteArray(z.flows).startsWith("0:");
        }
        // Taken out on the first day, which a gain's equation leaves out: the money put in lies
        // below the ending value, the root below 0. Both cells on the root's side: a two-day
        // period printed ".00" beside "-.18".
        QTest::newRow("a year, 50.00 taken out on the first day, the root -0.03 %")
            << A << 365 << "1000.00"
            << "999.70"
            << "0:-50.00" << false;
        QTest::newRow("two days, 5.00 taken out on the first day, 0.01 lost") << A << 2 << "1000.00"
                                                                              << "999.99"
                                                                              << "0:-5.00" << false;
        // The ending value exactly what the gain's equation leaves of the money put in (the first
        // day's Withdrawal left out): the root is exactly 0, and both cells print ".00" where the
        // doubles' rounding printed "-.00" in one or both.
        QTest::newRow("two days, 5.00 taken out on the first day, no change") << A << 2 << "1000.00"
                                                                              << "1000.00"
                                                                              << "0:-5.00" << false;
        QTest::newRow("a year, 50.00 taken out on the first day, 200.00 put in, no change")
            << A << 365 << "1000.00"
            << "1200.00"
            << "0:-50.00;100:200.00" << false;
        QTest::newRow("a month under daily compounding, 0.01 taken out on the first day, no change")
            << 1.0 << 31 << "123456789.12"
            << "123456789.12"
            << "0:-0.01" << false;
        // Without flows: the annual rate's power taken from the growth end / beg itself, not from
        // 1 + the period's return, which has lost its digits near a total loss (-30.54 a year
        // printed -30.74).
        QTest::newRow("no flows, 0.01 left of 6.7e13 over a century")
            << A << 36525 << "66666666666666.66"
            << "0.01"
            << "" << false;
    }
    void exactRoots()
    {
        QFETCH(double, cmpd);
        QFETCH(int, days);
        QFETCH(QString, beg);
        QFETCH(QString, end);
        QFETCH(QString, flows);
        QFETCH(bool, records);
        CurrencySum invested = Currency::fromDecimalString(beg);
        for (const QString &entry : flows.split(u';', Qt::SkipEmptyParts))
            invested += Currency::fromDecimalString(entry.section(u':', 1));
        const bool gain = invested < CurrencySum(Currency::fromDecimalString(end));
        const auto root = exactLogGrowth(days, beg, end, flows, gain);
        const QString expected = exactCells(cmpd, days, root ? *root : floorLog(days));
        for (const bool shortcut : {true, false}) {
            const QString cells = periodCellFromSolver(cmpd, days, beg, end, flows, shortcut) +
                                  QStringLiteral(" / ") +
                                  periodCellFromSolver(cmpd, days, beg, end, flows, shortcut, true);
            QVERIFY2(cells == expected,
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(shortcut ? QStringLiteral("shortcuts")
                                                  : QStringLiteral("plain searches"),
                                         cells, expected)));
        }
        if (records) {
            const QString cell = periodCellFromRecords(cmpd, days, beg, end, flows);
            QCOMPARE(cell, expected.section(QStringLiteral(" / "), 0, 0));
        }
    }

    // The exact equation decides a loss at once (exactAtOnce) where the doubles' bound fails at
    // half the log of the excess's root, and the doubles' searches run where it holds there: a loss
    // of 90 years on 52,345,678.90 with 250,000.00 put in late, its ending value on either side of
    // that edge (between 38,000.00 and 40,000.00). Either way the cells are the root's; the rows
    // hold where the gate stands (its cost is the benchmarks'): a gate at a quarter or an eighth
    // of the log, or the floor's bound taken at g = 1, leaves the first to the doubles; one at the
    // whole log takes the second at once.
    void exactAtOnceGate_data()
    {
        addGainColumns();
        QTest::addColumn<bool>("atOnce");
        const double A = 365.25;
        QTest::newRow("just inside the gate") << A << 32872 << "52345678.90"
                                              << "38000.00"
                                              << "31000:250000.00" << true;
        QTest::newRow("just outside the gate") << A << 32872 << "52345678.90"
                                               << "40000.00"
                                               << "31000:250000.00" << false;
    }
    void exactAtOnceGate()
    {
        QFETCH(double, cmpd);
        QFETCH(int, days);
        QFETCH(QString, beg);
        QFETCH(QString, end);
        QFETCH(QString, flows);
        QFETCH(bool, atOnce);
        const auto root = exactLogGrowth(days, beg, end, flows);
        QVERIFY(root);
        const QString expected = exactCells(cmpd, days, *root);
        for (const bool shortcut : {true, false}) {
            const QString period = periodCellFromSolver(cmpd, days, beg, end, flows, shortcut);
            QCOMPARE(P.solvedAtOnce, atOnce);
            const QString cells = period + QStringLiteral(" / ") +
                                  periodCellFromSolver(cmpd, days, beg, end, flows, shortcut, true);
            QCOMPARE(cells, expected);
        }
    }

    // Gains whose cells the search's own stops left off the root, each against the cells of the
    // root of the equation in 400-bit arithmetic (the first day's flows left out), over the period
    // and annualized, each as the report's cell prints it. A two-day gain's annual rate raises the
    // period's growth to the power 182.6: a growth 1e-9 off the root (the chords' present value
    // within 1e-9 of the beginning value) moves its cell. The long periods put the root's period
    // return a few billionths of the growth from a rounding tie.
    void gainCells_data()
    {
        addGainColumns();
        const double A = 365.25;
        // The chords end on a present value within GainTolerance of the beginning value, its
        // growth about 1e-9 off the root: 741.49 a year where the root is 741.48.
        QTest::newRow("two days, 10.00 put in on the first night") << A << 2 << "1000.00"
                                                                   << "1021.79"
                                                                   << "1:10.00";
        // The same stop: 1,998,163 % a year where the root is 1,998,162.23 %.
        QTest::newRow("two days, 50.00 taken out on the first night") << A << 2 << "5000.00"
                                                                      << "5227.23"
                                                                      << "1:-50.00";
        // The root's period return 3,091.5050013 %, 4e-10 of the period's growth from the tie.
        QTest::newRow("a century from 0.01, 100.00 put in halfway") << A << 36525 << "0.01"
                                                                    << "565.28"
                                                                    << "18262:100.00";
        // 7,215.8349988 % a year under daily compounding, from a present value within
        // GainTolerance of the beginning value.
        QTest::newRow("two days, daily, 0.02 put in on the first night") << 1.0 << 2 << "0.06"
                                                                         << "0.11"
                                                                         << "1:0.02";
        // The root's period return 737,175.65002 %, 2.7e-11 of the period's growth from the tie,
        // which the bisection decides.
        QTest::newRow("97 years from 0.15, 0.02 put in after 41") << A << 35388 << "0.15"
                                                                  << "1109.27"
                                                                  << "15031:0.02";
        // The root's annual rate 5.2650000002480 %, 2.5e-12 above the tie: over a century the
        // period's growth within GrowthPrecision puts the annual rate within 1.05e-12 of the root,
        // and ten times that (1.05e-11) printed 5.26.
        QTest::newRow("a century from 1,000,000.00, 10,000,000.00 put in halfway")
            << A << 36525 << "1000000.00"
            << "299285563.35"
            << "18262:10000000.00";
        addLargeGrowthRows();
    }
    void gainCells()
    {
        QFETCH(double, cmpd);
        QFETCH(int, days);
        QFETCH(QString, beg);
        QFETCH(QString, end);
        QFETCH(QString, flows);
        using ExactRef::Big;
        const auto root =
            ExactRef::Equation(days, beg, end, flows, true).root(Big(0.0L), Big(4000.0L));
        QVERIFY(root);
        // The root's returns as their cells print them: the annual one from one compounding
        // period's growth, g = G^(c/n), 365.25/c periods a year.
        const auto cell = [](const Big &fraction) {
            IrrNegEnd = false;
            IrrTot = double(fraction.ld());
            VNCOM::FmtDaz();
            return FmtOut.trimmed();
        };
        const Big annual = Big(365.25L / cmpd) *
                           ExactRef::expm1(*root * Big((long double)cmpd) / Big((long double)days));
        const QString expected =
            cell(ExactRef::expm1(*root)) + QStringLiteral(" / ") + cell(annual);
        for (const bool shortcut : {true, false}) {
            const QString cells = periodCellFromSolver(cmpd, days, beg, end, flows, shortcut) +
                                  QStringLiteral(" / ") +
                                  periodCellFromSolver(cmpd, days, beg, end, flows, shortcut, true);
            QVERIFY2(cells == expected,
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(shortcut ? QStringLiteral("shortcuts")
                                                  : QStringLiteral("plain searches"),
                                         cells, expected)));
        }
    }

    // The gains of large monthly growth cost a bounded number of present values (values or lines,
    // Solver::GainPvs), with the shortcuts and without. Where the chords crept, 100 of them and a
    // bisection from the probe rate took 97 to 168; the chords now hand over to the equation at
    // their first step over half the one before.
    void largeGrowthCost_data()
    {
        addGainColumns();
        addLargeGrowthRows();
    }
    void largeGrowthCost()
    {
        QFETCH(double, cmpd);
        QFETCH(int, days);
        QFETCH(QString, beg);
        QFETCH(QString, end);
        QFETCH(QString, flows);
        // At most 9 rates before the chords: the probe, the step-down's first (5 % a year lies
        // below every row's root) and the step-up's tenfold annual rates from 2 to 2e6, past
        // every row's root (1.7e6 a year at most). At most 15 after them: where the chords creep
        // (these rows' steps shrink at a ratio of about 0.95), one chord's present value and the
        // equation's lines from the secant's start, Newton's steps on a convex present value that
        // leave the bracket at most once (its midpoint is taken) and then double their digits:
        // 4 to 8 here; where the chords halve their steps (daily compounding over a month, whose
        // present value is nearly straight) they end on a step under ChordStep: 14 here.
        constexpr long long MaxGainPvs = 24;
        for (const bool shortcut : {true, false}) {
            const long long before = Solver::GainPvs;
            solvePeriod(cmpd, days, beg.toDouble(), end.toDouble(), flows, shortcut);
            const long long pvs = Solver::GainPvs - before;
            QVERIFY2(pvs <= MaxGainPvs, qPrintable(QStringLiteral("%1 present values").arg(pvs)));
        }
    }

    // The last resort's root, where the doubles cannot decide: the double nearest the root of the
    // equation in exact amounts (not merely one of the two around it), from the doubles' point near
    // it and from none (the bracket's midpoint), so that both Newton's steps and the halvings reach
    // it. A search that stops short of adjacent doubles, or sums its amounts as doubles, misses it.
    void lastResortNearestDouble_data()
    {
        QTest::addColumn<double>("cmpd");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("beg");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("flows");
        for (const double cmpd : {365.25, 1.0}) {
            QTest::addRow("a last day's Deposit of 1,000,000.00, c %g", cmpd)
                << cmpd << 18262 << "1.00"
                << "1000000.00"
                << "9131:-0.50;18262:1000000.00";
            QTest::addRow("4.6e9 put in on the last day, c %g", cmpd)
                << cmpd << 687 << "0.04"
                << "4631152610.12"
                << "226:-0.03;687:4631152610.12";
            QTest::addRow("past 2^39, a Withdrawal of half, c %g", cmpd)
                << cmpd << 488 << "0.50"
                << "782354217763.60"
                << "5:-0.25;488:782354217763.59";
            QTest::addRow("9e11 in and out a day apart, c %g", cmpd)
                << cmpd << 730 << "0.05"
                << "0.02"
                << "300:900000000000.00;301:-900000000000.00";
            // Cents a double of 5e14 no longer holds decide the loss.
            QTest::addRow("5e14 put in on the first night, 0.30 lost, c %g", cmpd)
                << cmpd << 730 << "0.50"
                << "500000000000000.27"
                << "1:500000000000000.07";
        }
    }
    void lastResortNearestDouble()
    {
        QFETCH(double, cmpd);
        QFETCH(int, days);
        QFETCH(QString, beg);
        QFETCH(QString, end);
        QFETCH(QString, flows);
        const auto root = exactLogGrowth(days, beg, end, flows);
        QVERIFY(root);
        // The solver's u is the log of one compounding period's growth: U·c/n.
        const ExactRef::Big exact = *root * ExactRef::Big(cmpd) / ExactRef::Big(days);
        EngineFixture::setUpPeriod(beg.toDouble(), end.toDouble(), 45000, 45000 + days, flows,
                                   cmpd);
        Common::setIrrBegVal(Currency::fromDecimalString(beg));
        Common::setIrrEndVal(Currency::fromDecimalString(end));
        Solver::loadPeriod();
        const std::optional<Solver::WidePeriod> e = Solver::widePeriod();
        QVERIFY(e);
        const double floor = Solver::periodFloor().logGrowth;
        for (const double start : {double(exact.ld()) * (1 + 1e-6), 0.0}) {
            const double u = Solver::toDouble(e->root(floor, 0, start));
            // The root lies between the midpoints of u and its two neighbours.
            const ExactRef::Big half(0.5L);
            const ExactRef::Big below = (ExactRef::Big(std::nextafter(u, -HUGE_VAL)) + u) * half;
            const ExactRef::Big above = (ExactRef::Big(std::nextafter(u, HUGE_VAL)) + u) * half;
            QVERIFY2((below - exact).sign() <= 0 && (above - exact).sign() >= 0,
                     qPrintable(QStringLiteral("from %1: %2, the root %3")
                                    .arg(start, 0, 'g', 17)
                                    .arg(u, 0, 'g', 17)
                                    .arg(double(exact.ld()), 0, 'g', 17)));
        }
        // Its trials spent (two from the bracket's midpoint, where none of the solver's inputs
        // comes near its limit): the last point reached, inside the bracket, not taken for a root.
        const Solver::Wide last = e->root(floor, 0, 0.0, 2);
        QVERIFY(last > floor && last < 0);
        QVERIFY(Solver::toDouble(last) != Solver::toDouble(e->root(floor, 0, 0.0)));
    }

    // The root settled by lines of the equation from the doubles' point (rootNear): where the
    // equation has one root (oneRoot: every Deposit above 0, or a Withdrawal far from the root),
    // the double it gives is the one nearest the root, from a point as near as the doubles come
    // and from points up to 1e-5 off; from a point far off it gives that or nothing. Where a
    // Withdrawal lets the equation rise near the root, nothing: a line's bound holds for one root
    // only. The solve counts among those that reached the equation in exact amounts (the
    // benchmarks read that count).
    void rootFromLines_data()
    {
        QTest::addColumn<double>("cmpd");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("beg");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("flows");
        QTest::addColumn<bool>("oneRoot");
        // Every row's doubles cannot decide but the Withdrawal's beside a last day's Deposit, which
        // comes off the ending value before any power, and the daily two Deposits': there the
        // doubles' point stands.
        QTest::addColumn<bool>("reaches");
        for (const double cmpd : {365.25, 1.0}) {
            QTest::addRow("90 years, 1 %% of the one Deposit left, c %g", cmpd)
                << cmpd << 32872 << "52345678.90"
                << "2500.00"
                << "31000:250000.00" << true << true;
            QTest::addRow("90 years, three Deposits, 10 %% of the last left, c %g", cmpd)
                << cmpd << 32872 << "130000000.00"
                << "87654.32"
                << "29590:1234.56;30500:45678.90;32000:876543.21" << true << true;
            // 100.00 taken out halfway: its term is some e^-200 of the Deposit's at the root.
            QTest::addRow("90 years, a Withdrawal halfway, 1 %% of the Deposit left, c %g", cmpd)
                << cmpd << 32872 << "52345678.90"
                << "2500.00"
                << "16436:-100.00;31000:250000.00" << true << true;
            QTest::addRow("90 years, a Withdrawal halfway, a late small Deposit, c %g", cmpd)
                << cmpd << 32872 << "52345678.90"
                << "900.00"
                << "16436:-100.00;32842:1000.00" << true << true;
            // Withdrawals after the last Deposit: their slopes' terms come first and below 0, and
            // the excess shifted past them falls (pastLateWithdrawals).
            QTest::addRow("90 years, three Withdrawals after the Deposit, c %g", cmpd)
                << cmpd << 32872 << "52345678.90"
                << "2500.00"
                << "31000:250000.00;32797:-100.00;32827:-100.00;32857:-100.00" << true << true;
            // A Withdrawal of twice the last Deposit ten days before it: shifted past the late
            // Withdrawals its slope's term comes below 0 and outweighs the Deposit's, and a lower h
            // lies below the root; shifted half-way between the two, the excess falls
            // (fallsAtSomeShift). The doubles decide this one (a loss of 6 % a year).
            QTest::addRow("90 years, twice the Deposit taken out ten days before it, three "
                          "Withdrawals in the last days, c %g",
                          cmpd)
                << cmpd << 32872 << "52345678.90"
                << "2500.00"
                << "30990:-500000.00;31000:250000.00;32857:-100.00;32862:-100.00;32867:-100.00"
                << true << false;
            QTest::addRow("90 years, Withdrawals 1, 2 and 3 years before the end, c %g", cmpd)
                << cmpd << 32872 << "130000000.00"
                << "87654.32"
                << "29590:1234.56;30500:45678.90;31777:-100.00;32000:876543.21;32142:-100.00;"
                   "32507:-100.00"
                << true << true;
            QTest::addRow("5e14 put in on the first night, 0.30 lost, c %g", cmpd)
                << cmpd << 730 << "0.50"
                << "500000000000000.27"
                << "1:500000000000000.07" << true << true;
            QTest::addRow("a last day's Deposit and a Withdrawal, c %g", cmpd)
                << cmpd << 18262 << "1.00"
                << "1000000.00"
                << "9131:-0.50;18262:1000000.00" << false << false;
        }
        // From 1e-9 off, a line whose step came within a spacing of the root put its neighbours on
        // either side of it, and gave the double beside the nearest one.
        QTest::newRow("90 years, daily, two Deposits, a step a spacing off")
            << 1.0 << 32872 << "49034044.00"
            << "604737.00"
            << "30194:31041.20;31036:921658.40" << true << false;
    }
    void rootFromLines()
    {
        QFETCH(double, cmpd);
        QFETCH(int, days);
        QFETCH(QString, beg);
        QFETCH(QString, end);
        QFETCH(QString, flows);
        QFETCH(bool, oneRoot);
        QFETCH(bool, reaches);
        const auto root = exactLogGrowth(days, beg, end, flows);
        QVERIFY(root);
        const ExactRef::Big exact = *root * ExactRef::Big(cmpd) / ExactRef::Big(days);
        EngineFixture::setUpPeriod(beg.toDouble(), end.toDouble(), 45000, 45000 + days, flows,
                                   cmpd);
        Common::setIrrBegVal(Currency::fromDecimalString(beg));
        Common::setIrrEndVal(Currency::fromDecimalString(end));
        Solver::loadPeriod();
        const std::optional<Solver::WidePeriod> e = Solver::widePeriod();
        QVERIFY(e);
        const double floor = Solver::periodFloor().logGrowth;
        const double near = double(exact.ld());
        // The double nearest the root: the root between the points half-way to its neighbours.
        const auto nearest = [&](double u) {
            const ExactRef::Big half(0.5L);
            return ((ExactRef::Big(std::nextafter(u, -HUGE_VAL)) + u) * half - exact).sign() < 0 &&
                   ((ExactRef::Big(std::nextafter(u, HUGE_VAL)) + u) * half - exact).sign() > 0;
        };
        QCOMPARE(e->oneRoot(), oneRoot);
        for (const double off : {0.0, 1e-13, -1e-13, 1e-9, -1e-9, 1e-7, -1e-7, 1e-5, -1e-5, 0.3}) {
            if (!oneRoot)
                break;
            const auto found = e->rootNear(near * (1 + off), floor);
            const QString from = QStringLiteral("from %1 off").arg(off);
            QVERIFY2(found || off == 0.3, qPrintable(from + QStringLiteral(": nothing")));
            if (found)
                QVERIFY2(nearest(found->u), qPrintable(QStringLiteral("%1: %2, the root %3")
                                                           .arg(from)
                                                           .arg(found->u, 0, 'g', 17)
                                                           .arg(near, 0, 'g', 17)));
        }
        const long long before = Common::wideRootSearches();
        Common::CalcIrr();
        const long long after = before + (reaches ? 1 : 0);
        QCOMPARE(Common::wideRootSearches(), after);
        // An ordinary loss, which the doubles decide, does not count.
        EngineFixture::setUpPeriod(1000, 1200, 45000, 45365, QStringLiteral("182:500.00"), cmpd);
        Common::CalcIrr();
        QCOMPARE(Common::wideRootSearches(), after);
    }

    // oneRoot's two tests read sums in doubles against a margin their rounding cannot pass,
    // (K + 8 + |h|·n/c)·eps of the terms' sizes: a running sum of the slope's terms, or the excess
    // with the Withdrawals' gain, a hair on the wrong side of 0 where the doubles put it on the
    // right one is refused; four margins on the right side, it is taken. A Withdrawal 62 years
    // before the end of 90, a Deposit eight years before it and a beginning value, amounts near
    // 1e18 ten-thousandths, so that one ten-thousandth is 1e-18 of them, below a double's rounding.
    void oneRootMargin_data()
    {
        QTest::addColumn<bool>("atLowerH"); // the excess at the lower h, else the running sum at 0
        QTest::addColumn<bool>("hair");     // a hair on the wrong side, else four margins right
        QTest::newRow("the running sum a hair below 0") << false << true;
        QTest::newRow("the running sum four margins above 0") << false << false;
        QTest::newRow("the excess and gain a hair above 0") << true << true;
        QTest::newRow("the excess and gain four margins below 0") << true << false;
    }
    void oneRootMargin()
    {
        QFETCH(bool, atLowerH);
        QFETCH(bool, hair);
        using Solver::toDouble;
        using Solver::Wide;
        constexpr double eps = std::numeric_limits<double>::epsilon();
        const double c = 365.25;
        const Wide w2 = Wide(22872) / c;
        const Wide w1 = Wide(2872) / c;
        // The row's period with a beginning value and Deposit of `deposit`; nothing where its hair
        // cannot be put there (the doubles err the other way on those amounts).
        const auto period = [&](std::int64_t deposit) -> std::optional<Solver::WidePeriod> {
            Solver::WidePeriod e;
            e.wn = Wide(32872) / c;
            e.beg = Wide(deposit);
            const auto setFlows = [&](std::int64_t withdrawn) {
                e.flows = {{w2, Wide(-withdrawn)}, {w1, Wide(deposit)}};
            };
            if (!atLowerH) {
                // The running sum after the Withdrawal: deposit·w1 - withdrawn·w2.
                const auto gap = [&](std::int64_t withdrawn) {
                    return Wide(deposit) * w1 - Wide(withdrawn) * w2;
                };
                const double ratio = toDouble(Wide(deposit) * w1 / w2);
                std::int64_t withdrawn = std::llround(ratio * (1 - 8 * 12 * eps));
                if (hair) {
                    // The least Withdrawal whose exact running sum is not above 0.
                    withdrawn = std::llround(ratio) - 1000;
                    while (gap(withdrawn) > 0)
                        ++withdrawn;
                    if (!(toDouble(Wide(deposit)) * toDouble(w1) -
                              toDouble(Wide(withdrawn)) * toDouble(w2) >
                          0))
                        return std::nullopt;
                }
                setFlows(withdrawn);
                // An ending value that leaves the excess above 0 at every lower h.
                e.end = 4 * Wide(deposit);
                return e;
            }
            // Twice the Deposit's slope taken out: the running sum fails at 0 and holds at a
            // lower h.
            const std::int64_t withdrawn = std::llround(toDouble(2 * Wide(deposit) * w1 / w2));
            setFlows(withdrawn);
            const std::optional<double> h = e.fallsUpTo(0);
            if (!h || !(*h < 0) || e.fallsUpTo(*h) != *h)
                return std::nullopt;
            const Wide at = Wide(*h);
            // The excess at h with the Withdrawal's gain there: the ending value less the
            // beginning value's and the Deposit's terms, plus the Withdrawal.
            const Wide rest = e.beg * Solver::wideExp(at * e.wn) +
                              Wide(deposit) * Solver::wideExp(at * w1) - Wide(withdrawn);
            const double gained = toDouble(Wide(withdrawn)) * -std::expm1(toDouble(w2) * *h);
            std::int64_t end = std::llround(toDouble(rest));
            if (hair) {
                // The least ending value whose exact excess and gain are not below 0.
                end -= 1000;
                while (Wide(end) - rest < 0)
                    ++end;
                e.end = Wide(end);
                if (!(toDouble(e.lineAt(at).value) + gained < 0))
                    return std::nullopt;
            } else {
                e.end = Wide(end);
                const double margin = (12 + std::fabs(*h) * toDouble(e.wn)) * eps;
                end -= std::llround(4 * margin * (toDouble(e.lineAt(at).size) + gained));
            }
            e.end = Wide(end);
            return e;
        };
        std::optional<Solver::WidePeriod> e;
        for (std::int64_t deposit = 1000000000000000000; !e && deposit < 1000000000001000000;
             deposit += 997)
            e = period(deposit);
        QVERIFY(e);
        const std::optional<double> h = e->fallsUpTo(0);
        if (!atLowerH)
            QCOMPARE(h.has_value() && *h == 0, !hair);
        // The running sum a hair below 0 unshifted, the excess shifted half-way between the two
        // flows' exponents still falls (fallsAtSomeShift: the ending value's term outweighs both):
        // one root, proven by the shift.
        QCOMPARE(e->oneRoot(), !hair || !atLowerH);
    }

    // A return whose cell prints no digit takes the side of the root of the equation solved
    // (signedBySide); from the first fraction that prints a digit on, its digits stand whatever the
    // side (an equation of several roots can have the one found on the other side of 0). The
    // rows sit on either side of the cells' own edge, found from the cell's format.
    void printsNoDigit_data()
    {
        QTest::addColumn<bool>("digit"); // the least fraction that prints a digit, else the largest
                                         // that prints none
        QTest::addColumn<int>("sign");   // the return's sign
        QTest::addColumn<int>("side");   // the root's side, 1 a loss, -1 a gain, 0 no change
        QTest::newRow("no digit, above 0, a loss's root") << false << 1 << 1;
        QTest::newRow("no digit, below 0, a root of exactly 0") << false << -1 << 0;
        QTest::newRow("no digit, above 0, a root of exactly 0") << false << 1 << 0;
        QTest::newRow("no digit, below 0, a gain's root") << false << -1 << -1;
        QTest::newRow("no digit, below 0, a loss's root") << false << -1 << 1;
        QTest::newRow("a digit, above 0, a loss's root") << true << 1 << 1;
        QTest::newRow("a digit, below 0, a gain's root") << true << -1 << -1;
    }
    void printsNoDigit()
    {
        QFETCH(bool, digit);
        QFETCH(int, sign);
        QFETCH(int, side);
        const auto cell = [](double v) {
            VNCOM::FmtPct(v, 8, 3);
            return FmtOut.trimmed();
        };
        // The cells' edge by bisection over the doubles between 4e-5 (".00") and 6e-5 (".01").
        double none = 4e-5;
        double some = 6e-5;
        while (std::nextafter(none, 1.0) < some) {
            const double mid = none + (some - none) / 2;
            (cell(mid) == QStringLiteral(".00") ? none : some) = mid;
        }
        const double v = sign * (digit ? some : none);
        const QString expected = digit      ? cell(v)
                                 : side > 0 ? QStringLiteral("-.00")
                                            : QStringLiteral(".00");
        const double signedV = VNCOM::signedBySide(v, side);
        QVERIFY2(cell(signedV) == expected, qPrintable(QString::number(v, 'g', 17)));
        // A root of exactly 0 is no change at all: the return itself is 0, which sums and
        // comparisons read as such.
        if (side == 0 && !digit)
            QCOMPARE(signedV, 0.0);
    }

    // Where the amounts alone show the equation below 0 at every loss rate (noRootAboveFloor), it
    // has no root above the floor; a Withdrawal can lift it above 0 near the floor though the
    // ending value less its day's Deposit is below 0.
    void noRootAboveFloor_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("beg");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("flows");
        QTest::addColumn<bool>("noRoot");
        QTest::newRow("1e8 put in on the last day beside a Balance of 50")
            << 30 << "50.00"
            << "50.00"
            << "30:100000000.00" << true;
        QTest::newRow("as much taken out before: no root still")
            << 30 << "50.00"
            << "50.00"
            << "12:-99999950.00;30:100000000.00" << true;
        QTest::newRow("a Withdrawal the day before the end lifts it above 0")
            << 30 << "1.00"
            << "100.00"
            << "29:-0.50;30:100.10" << false;
        QTest::newRow("the ending value above its day's Deposit") << 30 << "1.00"
                                                                  << "100.20"
                                                                  << "30:100.10" << false;
    }
    void noRootAboveFloor()
    {
        QFETCH(int, days);
        QFETCH(QString, beg);
        QFETCH(QString, end);
        QFETCH(QString, flows);
        QFETCH(bool, noRoot);
        EngineFixture::setUpPeriod(beg.toDouble(), end.toDouble(), 45000, 45000 + days, flows,
                                   365.25);
        Common::setIrrBegVal(Currency::fromDecimalString(beg));
        Common::setIrrEndVal(Currency::fromDecimalString(end));
        Solver::loadPeriod();
        QCOMPARE(Solver::noRootAboveFloor(), noRoot);
        QCOMPARE(!exactLogGrowth(days, beg, end, flows).has_value(), noRoot);
    }

    // 400,000 generated periods of the families whose terms cancel past a double's digits, each
    // solved and its two cells held to the equation in exact amounts: the root lies where the
    // printed cells put it (between two points a hair either side of the solver's growth, whose
    // cells are the printed ones: a root nearer than that to a half cent may print either way),
    // "N/A" only where no root exists, the floor's cells only where no root lies above the floor
    // or the floor's own present value lies within its closeness of the beginning value.
    void scanAgainstExactRoots()
    {
        using ExactRef::Big;
        const mpfr_prec_t bitsBefore = ExactRef::Bits;
        ExactRef::Bits = 160;
        struct BitsBack
        {
            mpfr_prec_t bits;
            ~BitsBack() { ExactRef::Bits = bits; }
        } bitsBack{bitsBefore};
        std::mt19937_64 rng(202612170);
        const auto uniform = [&](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(rng);
        };
        const auto pick = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        // An amount of about 10^e, in ten-thousandths of whole cents.
        const auto amount = [&](double lo, double hi) {
            return std::max<long long>(100,
                                       std::llround(std::pow(10.0, uniform(lo, hi)) * 100) * 100);
        };
        static const int lengths[] = {1,   2,    5,    30,    31,    45,    89,
                                      90,  91,   182,  364,   365,   366,   488,
                                      730, 2183, 9131, 18262, 24472, 36525, 37986};
        struct ScanFlow
        {
            int day;
            long long amount;
            long long tax;
        };
        std::vector<ScanFlow> flows;
        int checked = 0;
#ifdef VARNOLT_TEST_WIDE_SOFTWARE
        // The software wide type under the sanitizers makes this scan nine tenths of the program's
        // run: the build of that type takes the generator's first eighth.
        constexpr int Scanned = 50000;
#else
        constexpr int Scanned = 400000;
#endif
        for (int n = 0; n < Scanned; ++n) {
            const int days = pick(0, 2) == 0 ? pick(1, 40000) : lengths[pick(0, 20)];
            const double cmpd = pick(0, 1) ? 365.25 : 1.0;
            const int family = pick(0, 3);
            const bool tax = pick(0, 3) == 0;
            flows.clear();
            long long beg = 0;
            long long lastDay = 0; // money put in on the last day
            if (family == 0) {
                // The floor with last-day Deposits: a small beginning value, maybe a Withdrawal
                // on the way, one to three Deposits on the last day near all of the ending value.
                beg = amount(-2, 6);
                if (pick(0, 1))
                    flows.push_back({pick(1, days), -std::min(beg, amount(-2, 5)), 0});
                for (int k = pick(1, 3); k > 0; --k)
                    flows.push_back({days, amount(2, 14), 0});
            } else if (family == 1) {
                // A token beginning value funded later with large amounts.
                beg = amount(-2, 1);
                for (int k = pick(1, 3); k > 0; --k)
                    flows.push_back({pick(0, days), amount(3, 12), 0});
            } else if (family == 2) {
                // Amounts from 1e11 to near the currency's limit.
                beg = amount(-2, 14.2);
                for (int k = pick(0, 3); k > 0; --k)
                    flows.push_back({pick(0, 3) == 0 ? days : pick(0, days), amount(11, 14.1), 0});
            } else {
                // A near-total cancellation on a day near the end.
                beg = amount(-2, 3);
                if (pick(0, 1))
                    flows.push_back({pick(0, days), amount(-2, 2), 0});
                flows.push_back({std::max(0, days - pick(0, 2)), amount(8, 14.3), 0});
            }
            if (tax)
                for (ScanFlow &f : flows)
                    f.tax = pick(0, 1) ? 0 : amount(-2, 2);
            std::sort(flows.begin(), flows.end(),
                      [](const ScanFlow &a, const ScanFlow &b) { return a.day < b.day; });
            long long invested = beg;
            for (const ScanFlow &f : flows) {
                invested += f.amount + (tax ? f.tax : 0);
                if (f.day == days)
                    lastDay += f.amount + (tax ? f.tax : 0);
            }
            // Endings: a few cents either side of the last day's money, a share of the money put
            // in, or near what the floor leaves.
            const int ending = pick(0, 3);
            const long double share =
                ending == 1   ? uniform(0.2, 2.5)
                : ending == 2 ? uniform(0.95, 1.05)
                              : std::pow(1e-4, std::max(days / 365.25, 1.0)) * uniform(0.5, 3);
            long double cents =
                ending == 0 && lastDay > 0
                    ? (long double)(lastDay / 100 + pick(-3, 3))
                    : roundl(invested * share / 100) + (ending == 3 ? lastDay / 100 : 0);
            // Within the currency's range.
            cents = std::clamp(cents, 1.0L, 9e16L);
            const long long end = (long long)cents * 100;
            if (end == invested)
                continue;

            CmpdDays = cmpd;
            PerBegDte = 45000;
            PerEndDte = 45000 + days;
            FlowCnt = FlowFirst = 1;
            FlowDte[1] = PerBegDte;
            FlowAmt[1] = Currency::fromRaw(beg);
            TranFeeAmt = Currency();
            for (const ScanFlow &f : flows) {
                RecDte = PerBegDte + f.day;
                TranAmt = Currency::fromRaw(f.amount);
                TranTaxAmt = Currency::fromRaw(f.tax);
                VNROI::AddCashFlow();
            }
            VNROI::AddFlowEndMark();
            Common::setIrrBegVal(Currency::fromRaw(beg));
            Common::setIrrEndVal(Currency::fromRaw(end));
            TaxCalc = tax;
            FeeCalc = false;
            Common::CalcIrr();
            const bool failed = tax ? IrrFailAT : IrrFail;
            const double tot = IrrTot;
            const double ann = IrrAnn;
            const bool noConv = IrrNoConv;

            const bool gain = invested < end;
            ExactRef::Equation eq(days, beg, end, gain);
            for (const ScanFlow &f : flows)
                eq.add(f.day, Big::tenThousandths(f.amount + (tax ? f.tax : 0)));
            const Big floor = floorLog(days);
            const auto describe = [&] {
                QString text = QStringLiteral("case %1: %2 days, c %3, tax %4, %5 -> %6, flows")
                                   .arg(n)
                                   .arg(days)
                                   .arg(cmpd)
                                   .arg(tax)
                                   .arg(Currency::fromRaw(beg).toDouble(), 0, 'f', 2)
                                   .arg(Currency::fromRaw(end).toDouble(), 0, 'f', 2);
                for (const ScanFlow &f : flows)
                    text += QStringLiteral(" %1:%2").arg(f.day).arg(
                        Currency::fromRaw(f.amount + (tax ? f.tax : 0)).toDouble(), 0, 'f', 2);
                return text + QStringLiteral(": %1 / %2").arg(tot, 0, 'g', 17).arg(ann, 0, 'g', 17);
            };
            if (failed || !std::isfinite(tot) || !std::isfinite(ann)) {
                // "N/A": the loss's equation has no root above the floor.
                if (gain || eq.side(floor) > 0)
                    QFAIL(qPrintable(QStringLiteral("N/A where a root exists, ") + describe()));
                continue;
            }
            if (gain && (tot >= 999999 || ann >= 999999))
                continue;
            // The growth's log from the period's return or from the annual rate's, whichever
            // growth lies further from 0 and so keeps more digits.
            const long double perCompounding = (long double)ann * cmpd / 365.25L;
            const long double u = 1 + tot >= 1 + perCompounding
                                      ? log1pl((long double)tot)
                                      : days / cmpd * log1pl(perCompounding);
            if (!gain && noConv) {
                // The floor's cells: no root above the floor, or the floor's present value
                // within its closeness of the beginning value.
                if (eq.side(floor) > 0) {
                    ExactRef::Equation near(days, std::llround(beg * (1 + 0.002)), end, false);
                    for (const ScanFlow &f : flows)
                        near.add(f.day, Big::tenThousandths(f.amount + (tax ? f.tax : 0)));
                    if (near.side(floor) > 0)
                        QFAIL(qPrintable(QStringLiteral("the floor where a root exists, ") +
                                         describe()));
                }
                continue;
            }
            // The root lies within a hair of the solver's growth, and the cells there are the
            // printed ones. The hair widens where the equation changes slowly, as far as the
            // searches' tolerance of the present value lets the growth lie from the root.
            const QString printed = returnText(tot) + QStringLiteral(" / ") +
                                    (ann < -1 ? QStringLiteral("<-99.99") : returnText(ann));
            long double hair = 2e-9L * std::max(1.0L, fabsl(u));
            Big low(u - hair);
            Big high(u + hair);
            while (eq.side(low) * eq.side(high) > 0 && hair < 1e-5L) {
                hair *= 8;
                low = Big(u - hair);
                high = Big(u + hair);
            }
            if (eq.side(low) * eq.side(high) > 0) {
                // Only the floor's closeness may stand beside the root.
                if (!(u - hair < floor.ld() + 1e-6L))
                    QFAIL(qPrintable(QStringLiteral("no root beside the return, ") + describe()));
                continue;
            }
            const QString atLow = exactCells(cmpd, days, low);
            const QString atHigh = exactCells(cmpd, days, high);
            if (atLow == atHigh && atLow != printed)
                QFAIL(qPrintable(
                    QStringLiteral("printed %1 where the root prints %2, ").arg(printed, atLow) +
                    describe()));
            ++checked;
        }
        QVERIFY2(checked > Scanned * 3 / 8, qPrintable(QString::number(checked)));
    }

    // A double beyond beg ± the closeness, rounded, lies more than the closeness from beg: the
    // shortcut's certificates compare with the rounded beg ± 1e-7 and need no margin for it.
    void closenessComparisons()
    {
        PeriodGenerator gen(202612165);
        const double closeness = 1e-7;
        for (int n = 0; n < 100000; ++n) {
            const double beg = std::pow(10.0, gen.uniform(-6, 13)) * (n % 7 == 0 ? -1 : 1);
            const double above = std::nextafter(beg + closeness, HUGE_VAL);
            const double below = std::nextafter(beg - closeness, -HUGE_VAL);
            if (!(std::fabs(beg - above) > closeness && std::fabs(beg - below) > closeness))
                QFAIL(qPrintable(QString::number(beg, 'g', 17)));
        }
    }

    // The loss side's equation in the wide type, held to the growth log of a period without flows
    // (log(end / beg) · c / n) and to the sides of the root found. The test build's _portable
    // programs must run it in the software arithmetic; the call of the solver's own WidePeriod in
    // this file's type links only to a solver compiled with the same type.
    void wideRoot_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("beg");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("flow"); // on day 1, 0 for none
        QTest::newRow("half lost over two years") << 730 << 100.0 << 50.0 << 0.0;
        QTest::newRow("a cent left of a million over a century")
            << 36525 << 1000000.0 << 0.01 << 0.0;
        QTest::newRow("a deposit, nearly all lost") << 400 << 5000.0 << 0.37 << 2500.0;
    }
    void wideRoot()
    {
#ifdef VARNOLT_TEST_WIDE_SOFTWARE
        static_assert(std::is_same_v<Solver::Wide, boost::multiprecision::cpp_bin_float_quad>);
#endif
        QFETCH(int, days);
        QFETCH(double, beg);
        QFETCH(double, end);
        QFETCH(double, flow);
        Period p{days, Solver::YearDays, beg, end, {}};
        if (flow != 0)
            p.flows.push_back({1, flow});
        load(p);
        Solver::loadPeriod();
        const std::optional<Solver::WidePeriod> e = Solver::widePeriod();
        QVERIFY(e);
        // excess falls as u rises: above 0 at a loss of 99.99999 % a year, below it at none.
        const Solver::Wide low = std::log(1e-7);
        QVERIFY(e->lineAt(low).value > 0);
        QVERIFY(e->lineAt(0).value < 0);
        const double u = Solver::toDouble(e->root(low, 0, -0.1));
        QVERIFY2(e->lineAt(std::nextafter(u, -HUGE_VAL)).value > 0 &&
                     e->lineAt(std::nextafter(u, HUGE_VAL)).value < 0,
                 qPrintable(QString::number(u, 'g', 17)));
        if (flow == 0) {
            const double exact =
                double(std::log(static_cast<long double>(end) / beg) * Solver::YearDays / days);
            QVERIFY2(
                std::fabs(u - exact) <= std::fabs(std::nextafter(u, 0.0) - u),
                qPrintable(
                    QStringLiteral("%1, expected %2").arg(u, 0, 'g', 17).arg(exact, 0, 'g', 17)));
        }
    }

    // wideExp within the units of rounding the solver's bounds allow an exp (16), and the software
    // form within the 7 its derivation gives: 20,000 exponents u·w (log growths down to -6, weights
    // up to a century) and the edges of its reduction, each against MPFR's exp of the exact Wide
    // number, read through three doubles (so within their range).
    void wideExpError()
    {
#if defined(VARNOLT_WIDE_SOFTWARE)
        constexpr double allowed = 7;
#else
        constexpr double allowed = 16;
#endif
        using Solver::Wide;
        const auto exactOf = [](const Wide &x) {
            // Three doubles hold the 113 bits.
            const double hi = Solver::toDouble(x);
            const double mid = Solver::toDouble(x - hi);
            return ExactRef::Big(hi) + ExactRef::Big(mid) +
                   ExactRef::Big(Solver::toDouble(x - hi - mid));
        };
        std::mt19937_64 rng(20261218);
        std::vector<Wide> xs = {
            0,  0.34657359027997264, -0.34657359027997264, 0.3465735902799727, -1e-30, 1e-30, -600,
            600};
        for (int k = 0; k < 20000; ++k) {
            const double u = -std::exp(std::uniform_real_distribution<double>(-12, 1.79)(rng));
            const double w = std::uniform_real_distribution<double>(0, 100)(rng);
            xs.push_back(Wide(u) * Wide(w));
        }
        double worst = 0;
        for (const Wide &x : xs) {
            const ExactRef::Big exact = ExactRef::exp(exactOf(x));
            const ExactRef::Big err = (exactOf(Solver::wideExp(x)) - exact) / exact;
            worst = std::max(worst, double(fabsl(err.ld())) / (Solver::WideEpsilon / 2));
        }
        QVERIFY2(worst <= allowed, qPrintable(QString::number(worst)));
    }

    // The shortcuts give bit for bit what the plain searches give: 100,000 periods from the
    // generator, every result and flag compared.
    void shortcutMatchesPlainSearch()
    {
        struct Result
        {
            double tot, ann, dayRate, bestPv;
            bool fail, noConv, negEnd;
            int totalLoss;
        };
        auto solveOnce = [](bool shortcut) {
            Common::setRateShortcut(shortcut);
            Common::CalcIrr();
            return Result{IrrTot,  IrrAnn,    IrrDayRate, IrrBestPv.value_or(-1.0),
                          IrrFail, IrrNoConv, IrrNegEnd,  TotalLoss};
        };
        auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        struct ShortcutBackOn
        {
            ~ShortcutBackOn() { Common::setRateShortcut(true); }
        } shortcutBackOn;
        PeriodGenerator gen(202612166);
        for (int n = 0; n < 100000; ++n) {
            const Period &p = gen.next(n % 8 == 0);
            load(p);
            const Result fast = solveOnce(true);
            const Result plain = solveOnce(false);
            if (!(same(fast.tot, plain.tot) && same(fast.ann, plain.ann) &&
                  same(fast.dayRate, plain.dayRate) && same(fast.bestPv, plain.bestPv) &&
                  fast.fail == plain.fail && fast.noConv == plain.noConv &&
                  fast.negEnd == plain.negEnd && fast.totalLoss == plain.totalLoss))
                QFAIL(qPrintable(QStringLiteral("case %1: %2: %3 %4 against %5 %6")
                                     .arg(n)
                                     .arg(describe(p))
                                     .arg(fast.tot, 0, 'g', 17)
                                     .arg(fast.ann, 0, 'g', 17)
                                     .arg(plain.tot, 0, 'g', 17)
                                     .arg(plain.ann, 0, 'g', 17)));
        }
    }
};

QTEST_GUILESS_MAIN(TestSolverBounds)
#include "tst_solverbounds.moc"
