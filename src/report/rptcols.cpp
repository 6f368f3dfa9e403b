// Column layout of the rate-of-return report for the width and options of the run.
#include "entry/state.h"
#include "report/rptcommon.h"
#include "report/state.h"

namespace {
// The constants below fill this by position. As the members are all int, reordering them would
// still compile but silently move columns in every layout.
struct Layout
{
    int A, B, C, D, E, F, G, H, I;
    int dA, dB, dE, dF, dG, dH, dV;
};

// Member order: RptColA..RptColI, then DazColA, DazColB, DazColE, DazColF, DazColG, DazColH,
// DazColV (RptColJ and DazColD are 0 in every layout).
constexpr Layout Sum80One{15, 12, 32, 42, 64, 73, 0, 0, 0, 54, 0, 0, 0, 0, 0, 0};
constexpr Layout Sum80Comp{15, 9, 29, 37, 64, 73, 0, 0, 0, 0, 0, 54, 54, 0, 0, 0};
constexpr Layout Sum80OneTax{14, 9, 1, 9, 49, 57, 65, 73, 0, 54, 27, 40, 40, 0, 27, 27};
// Differs from Sum80OneTax in having no DazColA and in using column 23 where that layout has 27.
constexpr Layout Sum80CompTax{14, 9, 1, 9, 49, 57, 65, 73, 0, 0, 23, 40, 40, 0, 23, 23};
constexpr Layout Det80{18, 9, 1, 9, 64, 73, 0, 0, 0, 45, 45, 54, 54, 27, 0, 27};
constexpr Layout Det80Fees{18, 9, 1, 9, 64, 73, 0, 0, 0, 0, 45, 54, 54, 27, 0, 27};
// The only layout that sets RptColI.
constexpr Layout Det80Tax{13, 9, 1, 9, 49, 57, 65, 73, 45, 45, 35, 54, 54, 22, 37, 35};
constexpr Layout Sum132One{15, 13, 34, 46, 99, 108, 116, 125, 0, 0, 0, 86, 86, 0, 61, 79};
// Differs from Sum132One only in RptColD, 45 instead of 46.
constexpr Layout Sum132Comp{15, 13, 34, 45, 99, 108, 116, 125, 0, 0, 0, 86, 86, 0, 61, 79};
constexpr Layout Sum132Fees{15, 11, 28, 38, 99, 108, 116, 125, 0, 0, 83, 86, 0, 0, 53, 70};
constexpr Layout Det132One{15, 13, 1, 13, 99, 108, 116, 125, 0, 0, 83, 0, 86, 33, 55, 75};
constexpr Layout Det132Comp{15, 13, 1, 13, 99, 108, 116, 125, 0, 0, 0, 0, 86, 33, 61, 79};
constexpr Layout Det132Fees{15, 15, 1, 15, 99, 108, 116, 125, 0, 0, 80, 0, 0, 33, 50, 65};

// Any width other than 80 takes a 132-column layout. TaxOpt counts only at width 80. FeeOpt is
// ignored in the 80-column summary, and CompFlg in 80-column detail and in both 132-column fee
// layouts. For example, width 132 with FeeOpt and detail "D" gives Det132Fees whatever CompFlg is.
const Layout &chooseLayout()
{
    if (RptWidth == 80) {
        if (RptDetail == QLatin1String("S")) {
            if (TaxOpt)
                return CompFlg ? Sum80CompTax : Sum80OneTax;
            return CompFlg ? Sum80Comp : Sum80One;
        }
        // Tax comes before fees: with both options on, Det80Tax is used.
        if (TaxOpt)
            return Det80Tax;
        return FeeOpt ? Det80Fees : Det80;
    }
    const bool detail = RptDetail == QLatin1String("D");
    if (FeeOpt)
        return detail ? Det132Fees : Sum132Fees;
    if (detail)
        return CompFlg ? Det132Comp : Det132One;
    return CompFlg ? Sum132Comp : Sum132One;
}
} // namespace

namespace Common {

// Assigns the whole column set, so no column of an earlier layout survives. It reads the options
// at the time of the call and must run again after one changes.
void SetRptCols()
{
    const Layout &l = chooseLayout();
    RptColA = l.A;
    RptColB = l.B;
    RptColC = l.C;
    RptColD = l.D;
    RptColE = l.E;
    RptColF = l.F;
    RptColG = l.G;
    RptColH = l.H;
    RptColI = l.I;
    RptColJ = 0;
    DazColA = l.dA;
    DazColB = l.dB;
    DazColD = 0;
    DazColE = l.dE;
    DazColF = l.dF;
    DazColG = l.dG;
    DazColH = l.dH;
    DazColV = l.dV;
}

} // namespace Common
