// The axes of a graph window, widget-free: the value scale and its labels, the percent labels,
// the IRR texts, the return range and the date axis's ticks and labels.
#pragma once

#include "graphdata/handover.h"
#include "platform/currency.h"

#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace GraphAxes {

// The value-axis labels of one scaling: LblBal(0..4) and LblDW(0..4), top to bottom, and the
// range they were made from as the labels' texts would give it back.
struct ValueScale
{
    Currency hi; // GrfHiVal after the scale (a logarithm on the logarithmic scale)
    Currency lo;
    std::array<QString, 5> bal;
    std::array<QString, 5> dw;
    std::array<double, 5> balValue{}; // the step values the labels show
    bool small = false;   // the labels use "$0.000" ("$#,0.00" for money); so do the amounts drawn
    bool refused = false; // the logarithmic scale was refused
};

// A value of the axis rounded half to even at the fourth decimal as an amount rounds, taken wide:
// the values an axis spans may pass the range of amounts (a top near the largest amount, a
// bottom below zero). A value that is not finite is 0.
CurrencySum wideMoney(double v);
// The axis's span, hi - lo, however far it passes the range of amounts.
double spanOf(Currency hi, Currency lo);
// How far the value v lies above the axis's bottom lo, rounded as wideMoney() rounds v.
double heightAbove(double v, Currency lo);
// A range one unit high that holds v: v to v + 1, or v - 1 to v at the top of the range of
// amounts (hi first).
std::pair<Currency, Currency> unitRange(Currency v);

// The amount in "$###,##0;;\0" (small: "$0.000;;\0", or "$0.00;;\0" for `amounts`): "$" literal,
// regional separators, a negative value with a leading "-", exactly zero "0".
QString valueText(double value, bool small, bool amounts = false);
// The same with the small format's decimals given.
QString valueText(double value, bool small, bool amounts, int decimals);
// Rounds hi..lo to four equal steps and writes the labels; on the logarithmic scale takes the
// logarithms of the rounded ends. A small percent axis shows the fewest decimals (up to three)
// that write all its steps exactly. A bottom at or below -100 % refuses the logarithmic scale.
// `amounts`: the axis of amounts (the balance graph): small when it spans less than 100 (and its
// ends are below a trillion, where the steps still hold exact cents), where
// whole units would round its steps and the amounts drawn; a small scale steps in whole cents and
// its labels show cents (grouped), never a third decimal. Each end is rounded outward, so the
// axis holds both; the steps are round values (1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of
// ten) from a bottom on a whole number of steps, except on the logarithmic scale and where such
// ends would leave the range of amounts. The axis spans at least minSpan (the balance graph:
// twice its largest bar, which half the axis holds).
ValueScale SetValScale(Currency hi, Currency lo, bool log, bool amounts = false,
                       Currency minSpan = Currency());
// The percent label of a value label's text ("$151" gives "  151%", "0" gives "  0%").
QString pctLabel(const QString &balText);
// The log origin: 0 on a linear scale, ln(1 + b/100) for the bottom step b, -10 at or below -100.
double GetOrdD(bool log, double bottom);

// A return of the IRR box as the report's return cell prints it (VNCOM::FmtDaz), followed by
// "%": ">99,999%" beyond range, "<-99.99%" below a total loss, one decimal above 9,900 %; a
// return that is not available (NaN: the period has none, as under the range rule)
// reads "N/A". At most nine characters.
QString irrText(double fraction);
// The end-date return of a legend: "#.00" (".50", "-.25", "1234.50").
QString endReturnText(double value);
// An amount in "#,0", or with `cents` in "#,0.00" (the labels of a small balance scale, where
// whole units would read 8.67 as "9").
QString wholeAmountText(double value, bool cents = false);

// Highest and lowest percentage of series 1..listUpper (points 1.. up to each series' last), 0
// always inside; nothing when a value lies beyond the money range.
std::optional<std::pair<Currency, Currency>> GetGraphRetHiLo(const GraphRequest &g, int listUpper);
// The range is wider than a graph can show (above 4,000,000,000).
bool excessiveRange(Currency hi, Currency lo);

// The fee and tax marks of one date's bar, as offsets from the mid line (the bar runs from 0 to
// net): where each mark starts; nothing for a mark that is not drawn. A date whose net flow is 0
// gets no marks.
struct BarMarks
{
    std::optional<double> feeFrom;
    std::optional<double> taxFrom;
};
BarMarks barMarks(double net, double fee, double tax);

// The tops of the two end labels of a balance graph (text `line` high, heights upwards), `a` and
// `b` as each label's own place gives them: where they would overlap they are moved apart
// evenly to one line between them, kept within low..high (the tops the plot allows).
std::pair<double, double> apartTops(double a, double b, double line, double low, double high);

// Where a pinned date's text starts: x clamped into the plot (span s, offsets halved when the
// window is maximised), y the text row n of plot height m.
double pinTextX(double v, double s, bool maximized);
double pinTextY(int n, double m);

// The date axis of a span.
struct DateLabel
{
    double x = 0; // left edge of the text, days from the start, before centring by its width
    double mid = 0;
    QString text;
};
struct DateAxis
{
    int tickStep = 1;          // months between ticks: 12, 3 or 1
    bool monthStrip = false;   // spans of at most 1,095 days
    std::vector<double> ticks; // x of every vertical grid line
    std::vector<double> monthSeps;
    std::vector<DateLabel> months; // centred at mid
    std::vector<double> yearSeps;
    std::vector<DateLabel> years; // centred at mid
};
// Months between ticks for a span of days.
int TickStep(int span);
// The last day of the month Typ months after the month of Dt.
int GetScaletDt(int Dt, int Typ);
// "Jan".."Dec" for 1..12, "" otherwise.
QString GetMonth(int Mo);
// The labels that keep at least `gap` between each other when each is drawn from its
// mid - lead and at most `width` wide: a label that would run into the one kept before it is left
// out.
std::vector<DateLabel> spacedLabels(const std::vector<DateLabel> &labels, double lead, double width,
                                    double gap);
// The labels of a strip `span` wide, each drawn from mid - lead and at most `width` wide: a label
// whose text would run past an end of the strip (the last year of a range ending in January) is
// moved inside it, then spaced as spacedLabels() does.
std::vector<DateLabel> stripLabels(const std::vector<DateLabel> &labels, double lead, double width,
                                   double gap, double span);
// The period end on or before beg for the step.
int startTick(int beg, int step);
DateAxis dateAxis(int beg, int end);

} // namespace GraphAxes
