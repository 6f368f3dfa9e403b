// Report cell formats: amounts, percentages and return cells with their fall-backs.
#include "common/regional.h"
#include "common/state.h"
#include "engine/formats.h"
#include "engine/state.h"
#include "entry/state.h"

#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

// The formats as first written (printf digits and string rounding), kept as the reference the
// faster formats must match character for character.
namespace Reference {

// A number as decimal text, the common form in which doubles and Currency amounts reach the
// rounding. Its value is the first digit, a point, the other digits, times ten to the exponent:
// "12345" with exponent 1 is 12.345.
struct Digits
{
    // Kept apart from the digits, so a value that rounds to zero can still show its minus.
    bool negative = false;
    std::string digits;
    // Power of ten of the first digit, not of the last; a carry past the front raises it by one.
    int exponent = 0;
};

// Goes through printf's 15 significant digits, so a double is first rounded to the number a person
// would write and then to the cell's decimals. 2.675 is stored slightly below the tie, but becomes
// 267500000000000 here and ends as 2.68.
Digits digitsOf(double value)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    Digits d;
    // Negative zero does not compare below zero, so -0.0 gets no sign, while -0.00004 does.
    d.negative = value < 0;
    const char *p = buf;
    // Takes digits alone, so the decimal point, whatever the C locale makes of it, drops out; the
    // loop stops at the e that starts the exponent.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
    d.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return d;
}

// Takes the digits straight from the integer count of ten-thousandths, with no double in between,
// so large amounts keep every digit.
Digits digitsOf(Currency value)
{
    const std::int64_t raw = value.raw();
    // Negating in unsigned arithmetic gives the right magnitude even for the lowest 64-bit value,
    // where negating the signed number would overflow.
    const std::uint64_t mag = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    Digits d{raw < 0, std::to_string(mag), 0};
    // Four of the digits stand after the point, so five digits mean exponent 0: raw 12345 is
    // 1.2345, and raw 5 has exponent -4, which is 0.0005.
    d.exponent = int(d.digits.size()) - 5;
    return d;
}

// Rounds half away from zero; the whole part ("" for 0) and exactly `decimals` digits.
std::pair<std::string, std::string> rounded(const Digits &in, int decimals, bool &negative)
{
    std::string digits = in.digits;
    int exponent = in.exponent;
    // Number of leading digits that survive: those before the point plus the decimals. 12.345 has
    // exponent 1, so two decimals keep 4 digits and the fifth decides the rounding.
    const int keep = exponent + 1 + decimals;
    // The first digit lies beyond the deciding place, so the value is under a tenth of the last
    // unit shown and becomes zero.
    if (keep < 0) {
        digits.clear();
    } else if (keep < int(digits.size())) {
        // One digit is enough to decide, because a half goes away from zero whatever follows it.
        // With keep at 0 this is the very first digit: 0.005 to two decimals looks at the 5.
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        int i = keep - 1;
        // The carry turns trailing nines to zeros until it meets a digit it can raise. Without a
        // round-up the loop ends at once and the digits stay as cut.
        for (; up && i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (up && i >= 0)
            ++digits[i];
        else if (up) {
            // Every kept digit was a nine, or none was kept, so the carry becomes a new first
            // digit and the exponent moves with it. 9.996 to two decimals goes from 999 to 000 to
            // 1000 with exponent 1, that is 10.00.
            digits.insert(digits.begin(), '1');
            ++exponent;
        }
    } else {
        // Places past the known digits are filled with zeros: 1e20 has 15 digits here and needs 21
        // in whole units, so six are added.
        digits.append(keep - digits.size(), '0');
    }
    const int wholeCount = exponent + 1;
    if (int(digits.size()) < wholeCount + decimals)
        digits.append(wholeCount + decimals - digits.size(), '0');
    std::string whole, fraction;
    if (wholeCount > 0) {
        whole = digits.substr(0, wholeCount);
        fraction = digits.substr(wholeCount);
    } else {
        // Below one, the zeros between the point and the first digit are put back: 0.05 has one
        // digit left and a wholeCount of -1, giving "05".
        fraction = std::string(-wholeCount, '0') + digits;
        // Cuts surplus zeros when the value was far below the last place: 0.00001 builds "0000"
        // and keeps "00" for two decimals.
        fraction = fraction.substr(fraction.size() - decimals);
    }
    // A whole part of zeros becomes empty, so the callers decide whether a 0 stands before the
    // point.
    const auto nonZero = whole.find_first_not_of('0');
    whole = nonZero == std::string::npos ? std::string() : whole.substr(nonZero);
    // The sign is that of the input, not of the rounded result, which is why -0.004 reads -0.00.
    negative = in.negative;
    return {whole, fraction};
}

// Judges the rounded text, not the value: 0.4 counts as zero in whole units but not with one
// decimal. The sign plays no part.
bool isZero(const std::pair<std::string, std::string> &f)
{
    return f.first.empty() && f.second.find_first_not_of('0') == std::string::npos;
}

// Puts sign, grouped whole part and decimals together with the regional separators. The result has
// no padding; the callers fit it to a width.
QString fixedText(const Digits &d, int decimals, bool group, bool leadingZero, bool blankZero)
{
    bool negative = false;
    const auto f = rounded(d, decimals, negative);
    if (blankZero && isZero(f))
        return {};
    // A minus needs at least one digit after it. -0.004 in whole units without a leading zero
    // gives an empty text, not a lone "-".
    const bool anyDigit = !f.first.empty() || leadingZero || decimals > 0;
    QString s = negative && anyDigit ? QStringLiteral("-") : QString();
    for (std::size_t i = 0; i < f.first.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of three: for 1234567
        // before the 2 and before the 5. The test on i keeps one from standing in front of a
        // number such as 123456.
        if (group && i > 0 && (f.first.size() - i) % 3 == 0)
            s += VNCOM::thousandsSeparator();
        s += QChar(f.first[i]);
    }
    if (f.first.empty() && leadingZero)
        s += QLatin1Char('0');
    if (decimals > 0)
        s += VNCOM::decimalSeparator() + QString::fromStdString(f.second);
    return s;
}

// Writes one digit, two decimals and a signed exponent of at least two digits, for example
// 1.23E+05.
QString scientificText(const Digits &d)
{
    const auto nonZero = d.digits.find_first_not_of('0');
    if (nonZero == std::string::npos)
        return QStringLiteral("0") + VNCOM::decimalSeparator() + QStringLiteral("00E+00");
    bool negative = false;
    // The mantissa is rounded as a number of its own with exponent 0 and no sign; the sign is
    // taken from the original further down.
    auto m = rounded(Digits{false, d.digits.substr(nonZero), 0}, 2, negative);
    int e = d.exponent - int(nonZero);
    // A mantissa such as 9.996 rounds to 10.00, which is two digits before the point, so it is
    // written 1.00 with the exponent one higher.
    if (m.first.size() > 1) {
        m = {"1", "00"};
        ++e;
    }
    return (d.negative ? QStringLiteral("-") : QString()) + QString::fromStdString(m.first) +
           VNCOM::decimalSeparator() + QString::fromStdString(m.second) + QLatin1Char('E') +
           (e < 0 ? u'-' : u'+') + QStringLiteral("%1").arg(std::abs(e), 2, 10, QLatin1Char('0'));
}

// Right-aligns the text; one that is too long is replaced by stars filling the width, and one of
// exactly the width comes back unchanged, with no blank before it.
QString justified(const QString &s, int width)
{
    if (s.size() > width)
        return QString(width, QLatin1Char('*'));
    return QString(width - s.size(), QLatin1Char(' ')) + s;
}

// The digits decide the text, while approx serves the zero band alone; a Currency caller therefore
// passes both its exact digits and a double of the same amount.
QString amount(const Digits &d, double approx, int width, bool showZero)
{
    // The band is open at both ends: 0.00005 is blanked, 0.0001 itself is written as 0.00.
    if (!showZero && approx > -0.0001 && approx < 0.0001)
        return QString(width, QLatin1Char(' '));
    QString s = fixedText(d, 2, true, true, false);
    // Whole units are rounded again from the full digits, not from the text with cents. 0.496
    // gives a blank this way, where going through 0.50 would make it 1.
    if (EntryCtl.origin == RequestOrigin::ReportEntry && !EntryCtl.ChkCents)
        s = fixedText(d, 0, true, false, true);
    // One blank always stands before the text; the cell widens for it where it must.
    if (!s.isEmpty() && s.size() >= width)
        return QLatin1Char(' ') + s;
    return justified(s, width);
}

// Tries the form with one or two decimals, then fewer decimals, then whole units, then stars, and
// takes the first that suits the width. The leading blank is added last and takes no part in that
// choice.
QString percent(double value, int width, int mode)
{
    // Tests the product, because a finite value such as 1e307 overflows once it is multiplied by
    // 100.
    if (!std::isfinite(value * 100))
        return QString(width, QLatin1Char(' '));
    const Digits d = digitsOf(value * 100);
    const int decimals = mode == 1 ? 1 : 2;
    const QString s = fixedText(d, decimals, false, false, false);
    const int len = int(s.size());
    // Characters before the separator, a minus included: "-.00" has a whole of 1.
    const int whole = len - (decimals + 1);
    const QString wholeUnits = fixedText(d, 0, false, false, true);
    QString out;
    // With no place left, or one, there is no room for a separator and a digit, so whole units are
    // used. 12340.0 has a whole of 5 and turns into 12340 at widths 5 and 6.
    if (whole == width || whole + 1 == width) {
        out = wholeUnits;
    } else {
        const int p = int(s.indexOf(VNCOM::decimalSeparator())) + 1;
        // Even the whole part is too wide. Whole units would not fit either, and a shortened
        // number would read as another value.
        if (p - 1 > width) {
            out = QString(width, QLatin1Char('*'));
        } else if (len > width) {
            // From here on width is at least whole + 2, so one decimal would fit and only the
            // two-decimal form arrives. 1234.56 in 6 has p = 5 and starts at k = 1, giving 1234.6.
            for (int k = width - p; k >= 1 && (out.isEmpty() || out.size() > width); --k)
                out = fixedText(d, k, false, false, false);
            // Rounding to fewer decimals can carry and lengthen the text: 99.99 in 4 becomes
            // 100.0, five characters, and so ends as 100.
            if (out.isEmpty() || out.size() > width)
                out = wholeUnits;
        } else {
            out = s;
        }
    }
    // One blank always stands before the form; the cell widens for it where the form fills it.
    const QString cell = justified(out, width);
    // The empty test must come first, since front() needs a character; width 0 with a zero in
    // whole units gives an empty cell.
    return cell.isEmpty() || cell.front() == u' ' ? cell : QLatin1Char(' ') + cell;
}

} // namespace Reference

// The formatters under test leave their cell in the global FmtOut and read settings from other
// globals, so each test sets the globals it depends on, calls, and compares FmtOut before the next
// call overwrites it.
class TestFormats : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and every data row, so separators, entry
    // settings and return values changed by one row do not reach the next. The US locale supplies
    // the point and comma the expected texts are written with.
    void init()
    {
        resetEngineState();
        resetRequestState();
        Common::ReadIntlSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void fmtAmt_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("showZero");
        QTest::addColumn<bool>("wholeUnits"); // report entry without "&Include Cents"
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << 12.5 << 8 << true << false << "   12.50";
        QTest::newRow("grouping") << 1234567.891 << 13 << true << false << " 1,234,567.89";
        QTest::newRow("negative grouping") << -1234.5 << 10 << true << false << " -1,234.50";
        QTest::newRow("zero shown") << 0.0 << 6 << true << false << "  0.00";
        QTest::newRow("zero in whole units is blank") << 0.0 << 6 << true << true << "      ";
        QTest::newRow("whole units") << 1234.5 << 8 << true << true << "   1,235";
        // -2.5 goes to -3, where rounding half to even would give -2.
        QTest::newRow("half away from zero") << -2.5 << 4 << true << true << "  -3";
        QTest::newRow("zero band blank") << 0.00005 << 6 << false << false << "      ";
        QTest::newRow("band open at 0.0001") << 0.0001 << 6 << false << false << "  0.00";
        QTest::newRow("band open at -0.0001") << -0.0001 << 6 << false << false << " -0.00";
        // An amount that does not fit its cell with a blank before it is written whole, grouped,
        // after one blank: wider than the cell, never shortened, in exponent form or stars.
        QTest::newRow("filling the cell keeps a blank")
            << 1234567.891 << 12 << true << false << " 1,234,567.89";
        QTest::newRow("wider than the cell")
            << 1234567.891 << 10 << true << false << " 1,234,567.89";
        QTest::newRow("below one, wider") << 0.5 << 3 << true << false << " 0.50";
        QTest::newRow("9 x 10^14 in 18")
            << 900000000000000.0 << 18 << true << false << " 900,000,000,000,000.00";
        QTest::newRow("-9 x 10^14 in 17")
            << -900000000000000.0 << 17 << true << false << " -900,000,000,000,000.00";
        // All 13 kept digits are nines, so rounding to cents adds a digit and, with it, the third
        // separator.
        QTest::newRow("carry past the cell")
            << 99999999999.999 << 8 << true << false << " 100,000,000,000.00";
        QTest::newRow("far too narrow") << 123000000.123 << 5 << true << false << " 123,000,000.12";
        QTest::newRow("whole units, wider")
            << 1234567890123.4 << 8 << true << true << " 1,234,567,890,123";
        QTest::newRow("not a number") << std::nan("") << 6 << true << false << "      ";
        // 8 characters of text after 28 blanks, and a whole-units text after 31
        QTest::newRow("wide cell")
            << 1234.5 << 36 << true << false << QString(28, u' ') + QStringLiteral("1,234.50");
        QTest::newRow("wide cell in whole units")
            << -2.5 << 33 << true << true << QString(31, u' ') + QStringLiteral("-3");
        // A negative amount that rounds to zero keeps its sign; zero and negative zero have none.
        QTest::newRow("-0.004") << -0.004 << 6 << true << false << " -0.00";
        QTest::newRow("-0.00004") << -0.00004 << 6 << true << false << " -0.00";
        QTest::newRow("-0.0") << -0.0 << 6 << true << false << "  0.00";
        QTest::newRow("-0.004 in whole units") << -0.004 << 6 << true << true << "      ";
        QTest::newRow("-0.00004 in whole units") << -0.00004 << 6 << true << true << "      ";
        QTest::newRow("-0.0 in whole units") << -0.0 << 6 << true << true << "      ";
        QTest::newRow("-0.004, wider") << -0.004 << 4 << true << false << " -0.00";
        QTest::newRow("-0.00004, wider") << -0.00004 << 4 << true << false << " -0.00";
        QTest::newRow("-0.0 filling the cell") << -0.0 << 4 << true << false << " 0.00";
        QTest::newRow("-0.0, wider") << -0.0 << 3 << true << false << " 0.00";
        // -0.004 lies outside the band of 0.0001 around zero, so it is shown although it rounds to
        // zero; the next two rows lie inside it.
        QTest::newRow("-0.004 blank band") << -0.004 << 6 << false << false << " -0.00";
        QTest::newRow("-0.00004 blank band") << -0.00004 << 6 << false << false << "      ";
        QTest::newRow("-0.0 blank band") << -0.0 << 6 << false << false << "      ";
    }
    void fmtAmt()
    {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(bool, showZero);
        QFETCH(bool, wholeUnits);
        QFETCH(QString, expected);
        // The origin has to be the report entry, or the setting of ChkCents would have no effect.
        EntryCtl.origin = RequestOrigin::ReportEntry;
        EntryCtl.ChkCents = !wholeUnits;
        VNCOM::FmtAmt(value, width, showZero);
        QCOMPARE(FmtOut, expected);
        // The texts are already known to be equal, so this holds the table to its own rule: no
        // expected cell is narrower than its width.
        QCOMPARE(FmtOut.size(), std::max<qsizetype>(width, expected.size()));
    }

    void fmtAmtCurrencyIsExact()
    {
        // The amount has 16 significant digits, one more than the 15 a double is written with, so
        // the half cent counts only if the raw integer is formatted directly.
        VNCOM::FmtAmt(Currency::fromDecimalString(u"1000000000000.005"), 21, true);
        QCOMPARE(FmtOut, QStringLiteral(" 1,000,000,000,000.01"));
        VNCOM::FmtAmt(Currency::fromDecimalString(u"-0.005"), 6, true);
        QCOMPARE(FmtOut, QStringLiteral(" -0.01"));
        VNCOM::FmtAmt(Currency(), 6, false);
        QCOMPARE(FmtOut, QStringLiteral("      "));
    }

    // An amount that could not be computed (none: its sum left the range of amounts) reads "N/A"
    // at the cell's right edge, blanked zeros or not; a value reads as the amount itself.
    void fmtAmtWithoutValue()
    {
        VNCOM::FmtAmt(std::optional<Currency>(), 16, true);
        QCOMPARE(FmtOut, QString(13, u' ') + QStringLiteral("N/A"));
        // "N/A" may fill the cell without a blank before it, unlike an amount, which would widen
        // the cell.
        VNCOM::FmtAmt(std::optional<Currency>(), 3, false);
        QCOMPARE(FmtOut, QStringLiteral("N/A"));
        VNCOM::FmtAmt(std::optional(Currency::fromDecimalString(u"-0.005")), 6, true);
        QCOMPARE(FmtOut, QStringLiteral(" -0.01"));
    }

    // Whole units follow the report entry's box only for runs the report entry asked for.
    void wholeUnitsOnlyForTheEntry()
    {
        EntryCtl.origin = RequestOrigin::Graph;
        EntryCtl.ChkCents = false;
        VNCOM::FmtAmt(1234.5, 9, true);
        QCOMPARE(FmtOut, QStringLiteral(" 1,234.50"));
    }

    void fmtPct_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        // A form that fills its width keeps a blank before it, one character past the width.
        QTest::newRow("one decimal fewer") << 12.3456 << 6 << 3 << " 1234.6";
        QTest::newRow("stars") << 123.456 << 4 << 1 << " ****";
        QTest::newRow("zero, one decimal") << 0.0 << 5 << 1 << "   .0";
        // 12340.0 has five characters before the point, so neither width 5 nor, in the next row,
        // width 6 has room for a decimal.
        QTest::newRow("whole units at the width") << 123.4 << 5 << 1 << " 12340";
        QTest::newRow("whole units one short") << 123.4 << 6 << 1 << " 12340";
        // 99.99 is cut to one decimal, carries to 100.0, is again too long and falls back to 100.
        QTest::newRow("carry shortened again") << 0.9999 << 4 << 3 << " 100";
        // 99999.5 goes to whole units and carries to 100000, six characters in a cell of five,
        // hence the stars.
        QTest::newRow("carry in whole units") << 999.995 << 5 << 1 << " *****";
        QTest::newRow("two decimals at the width") << 142.3165 << 8 << 3 << " 14231.65";
        QTest::newRow("share of all the assets") << 1.0 << 5 << 1 << " 100.0";
        QTest::newRow("not a number") << std::nan("") << 5 << 3 << "     ";
        // 12.34 after 35 blanks
        QTest::newRow("wide cell")
            << 0.1234 << 40 << 3 << QString(35, u' ') + QStringLiteral("12.34");
        // value × 100: -0.4, -0.004 and -0.0.
        QTest::newRow("-0.004, one decimal") << -0.004 << 5 << 1 << "  -.4";
        QTest::newRow("-0.004, two decimals") << -0.004 << 5 << 3 << " -.40";
        QTest::newRow("-0.00004, one decimal") << -0.00004 << 5 << 1 << "  -.0";
        QTest::newRow("-0.00004, two decimals") << -0.00004 << 5 << 3 << " -.00";
        QTest::newRow("-0.0, one decimal") << -0.0 << 5 << 1 << "   .0";
        QTest::newRow("-0.0, two decimals") << -0.0 << 5 << 3 << "  .00";
        // "-.00" leaves one place beside its sign, so the whole-unit form is used, and that is
        // blank for a value rounding to zero.
        QTest::newRow("-0.00004 in whole units") << -0.00004 << 2 << 3 << "  ";
    }
    void fmtPct()
    {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        VNCOM::FmtPct(value, width, mode);
        QCOMPARE(FmtOut, expected);
    }

    // Values at and near the rounding ties of each form. The expected texts are the value's
    // 15-significant-digit text (Python's '%.14e') rounded half away from zero by hand; the
    // comments give the stored binary value where it lies on the other side of the tie, so
    // that a rounding of the stored value alone would print another text.
    void roundingTies_data()
    {
        QTest::addColumn<QString>("form"); // pct1, pct3, amount, currency (raw), fixed6, fixed0
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // value × 100 = 1.00499999999999989..., written 1.00500000000000
        QTest::newRow("percent below the tie, written at it") << "pct3" << 0.01005 << "    1.01";
        // value × 100 = -2.67499999999999982...
        QTest::newRow("negative percent below the tie") << "pct3" << -0.02675 << "   -2.68";
        // 1.25 and 0.125 exactly: half away from zero, not to even
        QTest::newRow("exact tie, one decimal") << "pct1" << 0.0125 << "     1.3";
        QTest::newRow("exact tie, two decimals") << "pct3" << 0.00125 << "     .13";
        QTest::newRow("just under a tie") << "pct3" << 0.00124999999999999 << "     .12";
        QTest::newRow("negative tie to a cent") << "pct3" << -0.00005 << "    -.01";
        QTest::newRow("near zero, under the tie") << "pct3" << 0.000049999999 << "     .00";
        // 99.9950000000000045...: the carry adds a digit
        QTest::newRow("tie with a carry") << "pct3" << 0.99995 << "  100.00";
        // 2.67499999999999982...
        QTest::newRow("amount below the tie") << "amount" << 2.675 << "        2.68";
        QTest::newRow("amount, exact binary tie") << "amount" << 1234567.125 << " 1,234,567.13";
        // 12.3449999999999988..., written 12.3450000000000
        QTest::newRow("amount, 17 digits at the tie")
            << "amount" << 12.344999999999999 << "       12.35";
        // The fifteenth digit is still a 9 and nothing is rounded into the tie, so the deciding
        // digit remains 4; the 17-digit value in the row above rounds up to the tie first.
        QTest::newRow("amount, 15 digits under the tie")
            << "amount" << 12.3449999999999 << "       12.34";
        // 0.284999999999999975...
        QTest::newRow("amount below one") << "amount" << 0.285 << "        0.29";
        // Currency amounts in ten-thousandths: exact digits
        QTest::newRow("currency tie") << "currency" << 12350.0 << "        1.24";
        QTest::newRow("negative currency tie") << "currency" << -12350.0 << "       -1.24";
        QTest::newRow("currency under the tie") << "currency" << 12349.0 << "        1.23";
        // Raw -49 is -0.0049, just under half a cent: it rounds to zero and keeps its sign.
        QTest::newRow("negative currency to zero") << "currency" << -49.0 << "       -0.00";
        // 1.00000049999999984..., written 1.00000050000000
        QTest::newRow("six decimals at the tie") << "fixed6" << 1.0000004999999998 << "1.000001";
        QTest::newRow("six decimals under the tie") << "fixed6" << 1.0000004999999 << "1.000000";
        QTest::newRow("whole units, tie") << "fixed0" << 2.5 << "3";
        QTest::newRow("whole units, negative tie") << "fixed0" << -0.5 << "-1";
    }
    // One table serves several formatters; the form column picks the call. Percentages are written
    // in width 8 and amounts in 12, which accounts for the blanks in the expected texts.
    void roundingTies()
    {
        QFETCH(QString, form);
        QFETCH(double, value);
        QFETCH(QString, expected);
        EntryCtl.origin = RequestOrigin::ReportEntry;
        EntryCtl.ChkCents = true;
        QString text;
        if (form == u"pct1" || form == u"pct3") {
            VNCOM::FmtPct(value, 8, form == u"pct1" ? 1 : 3);
            text = FmtOut;
        } else if (form == u"amount") {
            VNCOM::FmtAmt(value, 12, true);
            text = FmtOut;
        } else if (form == u"currency") {
            // The raw amount travels in the double column; whole numbers of this size are exact
            // there, so the conversion back loses nothing.
            VNCOM::FmtAmt(Currency::fromRaw(std::int64_t(value)), 12, true);
            text = FmtOut;
        } else {
            text = VNCOM::formatFixed(value, form == u"fixed6" ? 6 : 0, false, true);
        }
        QCOMPARE(text, expected);
    }

    // FmtDaz takes no arguments: it reads the return from IrrTot and the not-available mark from
    // IrrNegEnd. The rows cover each change of form as the return grows, and the markers at both
    // ends.
    void fmtDaz_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("negEnd");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12.34") << 0.1234 << false << "   12.34";
        QTest::newRow("zero") << 0.0 << false << "     .00";
        QTest::newRow("loss") << -0.0525 << false << "   -5.25";
        QTest::newRow("small loss") << -0.00525 << false << "    -.53";
        QTest::newRow("rounds as written") << 0.12345 << false << "   12.35";
        QTest::newRow("negative rounds as written") << -0.12345 << false << "  -12.35";
        QTest::newRow("half of the last digit") << 0.00005 << false << "     .01";
        // 99 itself still has two decimals (9900.00); the next row, above 99, has one.
        QTest::newRow("two decimals up to 99") << 99.0 << false << " 9900.00";
        QTest::newRow("one decimal above 99") << 150.0 << false << " 15000.0";
        // 100000.0 is 8 characters, so with the blank before it the cell is 9 long; the rows below
        // drop the decimal and then switch to the marker.
        QTest::newRow("fills the width") << 1000.0 << false << " 100000.0";
        QTest::newRow("largest with a decimal") << 9999.999 << false << " 999999.9";
        QTest::newRow("whole units") << 10000.0 << false << " 1000000";
        QTest::newRow("beyond range") << 100000.0 << false << " >99,999";
        QTest::newRow("beyond range marker") << 999999.0 << false << " >99,999";
        QTest::newRow("infinite") << inf << false << " >99,999";
        // A return of exactly -1 is still written as a number; -1.5 in the next row gets the
        // marker.
        QTest::newRow("total loss") << -1.0 << false << " -100.00";
        QTest::newRow("more than a total loss") << -1.5 << false << " <-99.99";
        // The mark wins over a return that could be written: 0.1234 alone would give 12.34.
        QTest::newRow("not available") << 0.1234 << true << "     N/A";
        QTest::newRow("not a number") << std::nan("") << false << "     N/A";
        QTest::newRow("-0.004") << -0.004 << false << "    -.40";
        QTest::newRow("-0.00004: a loss that rounds to zero") << -0.00004 << false << "    -.00";
        QTest::newRow("-0.0") << -0.0 << false << "     .00";
    }
    void fmtDaz()
    {
        QFETCH(double, value);
        QFETCH(bool, negEnd);
        QFETCH(QString, expected);
        IrrTot = value;
        IrrNegEnd = negEnd;
        VNCOM::FmtDaz();
        QCOMPARE(FmtOut, expected);
    }

    void formatFixedForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<bool>("leadingZero");
        QTest::addColumn<QString>("expected");
        // The digits before the rounding place are all nines, so the carry makes a seventh whole
        // digit and a second separator.
        QTest::newRow("carry adds a group") << 999999.995 << 2 << true << true << "1,000,000.00";
        QTest::newRow("tiny") << 1e-20 << 2 << false << true << "0.00";
        // Only 15 digits are taken from the double; the remaining six places are zeros.
        QTest::newRow("huge") << 1e20 << 0 << false << false << "100000000000000000000";
        QTest::newRow("1.005 as written") << 1.005 << 2 << false << true << "1.01";
        QTest::newRow("2.675 as written") << 2.675 << 2 << false << true << "2.68";
        QTest::newRow("-0.004, #.00") << -0.004 << 2 << false << false << "-.00";
        QTest::newRow("-0.004, 0.00") << -0.004 << 2 << true << true << "-0.00";
        QTest::newRow("-0.00004, #.00") << -0.00004 << 2 << false << false << "-.00";
        QTest::newRow("-0.00004, 0.00") << -0.00004 << 2 << true << true << "-0.00";
        QTest::newRow("-0.0, #.00") << -0.0 << 2 << false << false << ".00";
        QTest::newRow("-0.0, 0.00") << -0.0 << 2 << true << true << "0.00";
        QTest::newRow("-0.004, #.0") << -0.004 << 1 << false << false << "-.0";
        QTest::newRow("-0.004, whole units") << -0.004 << 0 << true << true << "-0";
        // With no decimals and no leading zero there is no digit to carry the minus, so the text
        // is empty.
        QTest::newRow("-0.004, whole units without a zero") << -0.004 << 0 << true << false << "";
    }
    void formatFixedForms()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, grouped);
        QFETCH(bool, leadingZero);
        QFETCH(QString, expected);
        QCOMPARE(VNCOM::formatFixed(value, decimals, grouped, leadingZero), expected);
    }

    // Random values of every size, near the rounding points and at exact ties, in every cell
    // form: the same text as the reference, character for character.
    void sameAsReference()
    {
        // A fixed seed repeats the same cases on each run with the same standard library, so a
        // failure can be reproduced.
        std::mt19937_64 rng(20261214);
        auto pick = [&rng](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        auto randomDouble = [&]() {
            switch (pick(0, 5)) {
            case 0: // a half on the rounding position of a percentage or an amount
                return (pick(-2000000, 2000000) + 0.5) / std::pow(10.0, pick(0, 6));
            case 1: // an exact tie at the 16th significant digit
                // Whole numbers up to 9e15 + 5 lie below 2^53 (9007199254740992), so the added 5
                // is exact and the tie is a true one.
                return double(pick(100000, 900000)) * 1e10 + 5 * pick(-1, 1);
            case 2: // any bit pattern of a finite double
                // Draws again while the bits form an infinity or a NaN. Very large values still
                // pass, so value × 100 can overflow and reach the blank cell of FmtPct.
                for (;;) {
                    const std::uint64_t bits = rng();
                    double v;
                    std::memcpy(&v, &bits, sizeof v);
                    if (std::isfinite(v))
                        return v;
                }
            case 3:
                return std::uniform_real_distribution<double>(-2, 2)(rng);
            // Serves two of the six draws, with sizes from far below a cent up to about 1e14.
            default:
                return std::uniform_real_distribution<double>(-1, 1)(rng) *
                       std::pow(10.0, pick(-12, 14));
            }
        };
        for (int n = 0; n < 40000; ++n) {
            const double v = randomDouble();
            // Starts at 0, so cells without any room are covered as well.
            const int width = pick(0, 22);
            const bool showZero = pick(0, 1);
            EntryCtl.origin = RequestOrigin(pick(0, 2));
            EntryCtl.ChkCents = pick(0, 1);
            // 17 significant digits identify a double exactly, so the message is enough to repeat
            // the failing call.
            const QString what = QStringLiteral("%1, width %2").arg(v, 0, 'g', 17).arg(width);

            const int mode = pick(0, 1) ? 1 : 3;
            VNCOM::FmtPct(v, width, mode);
            QVERIFY2(FmtOut == Reference::percent(v, width, mode),
                     qPrintable(what + QStringLiteral(" FmtPct ") + FmtOut));

            VNCOM::FmtAmt(v, width, showZero);
            QVERIFY2(FmtOut == Reference::amount(Reference::digitsOf(v), v, width, showZero),
                     qPrintable(what + QStringLiteral(" FmtAmt ") + FmtOut));

            // Shifting by 1 to 63 bits gives amounts of every size, from a few ten-thousandths to
            // the top of the range, and the shift of at least 1 keeps the number within a signed
            // 64-bit integer before the sign is applied.
            const Currency c =
                Currency::fromRaw(std::int64_t(rng() >> pick(1, 63)) * (pick(0, 1) ? 1 : -1));
            VNCOM::FmtAmt(c, width, showZero);
            QVERIFY2(FmtOut == Reference::amount(Reference::digitsOf(c),
                                                 c.isZero() ? 0.0 : c.toDouble(), width, showZero),
                     qPrintable(QString::number(c.raw()) + QStringLiteral(" FmtAmt ") + FmtOut));

            const int decimals = pick(0, 6);
            // Each flag is drawn separately, so combinations the cell formats do not use
            // themselves, such as grouping without a leading zero and with cents, are compared
            // too.
            const bool grouped = pick(0, 1), leadingZero = pick(0, 1), blankZero = pick(0, 1);
            QCOMPARE(VNCOM::formatFixed(v, decimals, grouped, leadingZero, blankZero),
                     Reference::fixedText(Reference::digitsOf(v), decimals, grouped, leadingZero,
                                          blankZero));
            QCOMPARE(VNCOM::formatScientific(v), Reference::scientificText(Reference::digitsOf(v)));
        }
    }

    // The separators a regional setting can give: the common cells in each, worked by hand.
    void regionalSeparators_data()
    {
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("thousands"); // QChar(0): the setting has none
        QTest::addColumn<QString>("amount");  // 1234567.891, double and currency, width 14
        QTest::addColumn<QString>("units");   // FmtAmt(-1234567.5, 12) in whole units
        QTest::addColumn<QString>("percent"); // FmtDaz for -0.0525 (-5.25 %)
        QTest::newRow("point, comma") << QChar(u'.') << QChar(u',') << "  1,234,567.89"
                                      << "  -1,234,568"
                                      << "   -5.25";
        QTest::newRow("comma, point") << QChar(u',') << QChar(u'.') << "  1.234.567,89"
                                      << "  -1.234.568"
                                      << "   -5,25";
        QTest::newRow("comma, no-break space")
            << QChar(u',') << QChar(u'\u00a0') << QStringLiteral("  1\u00a0234\u00a0567,89")
            << QStringLiteral("  -1\u00a0234\u00a0568") << "   -5,25";
        // Here the separator is the same character as the padding, so the leading blanks must be
        // counted: two before the 12 characters of the text.
        QTest::newRow("comma, blank") << QChar(u',') << QChar(u' ') << "  1 234 567,89"
                                      << "  -1 234 568"
                                      << "   -5,25";
        QTest::newRow("point, apostrophe") << QChar(u'.') << QChar(u'\'') << "  1'234'567.89"
                                           << "  -1'234'568"
                                           << "   -5.25";
        // Without separators the amount is 10 characters instead of 12, so the padding grows to
        // four blanks.
        QTest::newRow("point, no grouping") << QChar(u'.') << QChar(0) << "    1234567.89"
                                            << "    -1234568"
                                            << "   -5.25";
    }
    void regionalSeparators()
    {
        QFETCH(QChar, decimal);
        QFETCH(QChar, thousands);
        QFETCH(QString, amount);
        QFETCH(QString, units);
        QFETCH(QString, percent);
        // Sets the separators directly in place of reading a locale; init() restores the US ones
        // before the next row.
        DecSep = decimal;
        ThouSep = thousands;
        EntryCtl.origin = RequestOrigin::ReportEntry;
        EntryCtl.ChkCents = true;
        VNCOM::FmtAmt(1234567.891, 14, true);
        QCOMPARE(FmtOut, amount);
        // Raw 12345678910 is 1234567.8910, the same amount as the double above, so both routes
        // must give one text.
        VNCOM::FmtAmt(Currency::fromRaw(12345678910), 14, true);
        QCOMPARE(FmtOut, amount);
        EntryCtl.ChkCents = false;
        // The half goes away from zero: -1234567.5 becomes -1234568.
        VNCOM::FmtAmt(-1234567.5, 12, true);
        QCOMPARE(FmtOut, units);
        IrrTot = -0.0525;
        VNCOM::FmtDaz();
        QCOMPARE(FmtOut, percent);
    }

    // FmtOut keeps its buffer from cell to cell: a copy the caller kept of one cell, and the fixed
    // text a return cell can be, keep their text when the next cell of that width is written.
    void nextCellLeavesCopiesAlone()
    {
        IrrNegEnd = true;
        VNCOM::FmtDaz();
        const QString notAvailable = FmtOut;
        IrrNegEnd = false;
        IrrTot = 0.1234;
        VNCOM::FmtDaz();
        const QString returnCell = FmtOut;
        VNCOM::FmtAmt(Currency::fromRaw(12345), 8, true);
        QCOMPARE(FmtOut, QStringLiteral("    1.23"));
        QCOMPARE(returnCell, QStringLiteral("   12.34"));
        QCOMPARE(notAvailable, QStringLiteral("     N/A"));
    }

    // Report-sized amounts and percentages, at the widths where a text just fits, just does not
    // and fits easily, in each kind of separator: the same text as the reference. These cells
    // take the short route of integer digits, and fall back to the full one at the width's edge.
    void reportCellsSameAsReference_data()
    {
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("thousands");
        QTest::newRow("point, comma") << QChar(u'.') << QChar(u',');
        QTest::newRow("comma, point") << QChar(u',') << QChar(u'.');
        QTest::newRow("comma, blank") << QChar(u',') << QChar(u' ');
        QTest::newRow("point, no grouping") << QChar(u'.') << QChar(0);
    }
    // Chooses widths from the length of each text instead of at random, so most comparisons fall
    // where the form of the cell changes.
    void reportCellsSameAsReference()
    {
        QFETCH(QChar, decimal);
        QFETCH(QChar, thousands);
        DecSep = decimal;
        ThouSep = thousands;
        std::mt19937_64 rng(20261215);
        auto pick = [&rng](std::int64_t lo, std::int64_t hi) {
            return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
        };
        // The size is drawn first and the number within it second, so short numbers come up as
        // often as long ones; a sign of 0 makes about a third of the results zero.
        auto sized = [&](int maxDigits) { // a signed whole number of up to maxDigits digits
            return pick(-1, 1) * pick(0, std::int64_t(std::pow(10.0, double(pick(0, maxDigits)))));
        };
        // For an amount, length - 1 and length both widen the cell, and length + 1 is the first
        // width that holds it with its blank. The fourth width is unrelated to the text.
        auto widthsAround = [&](int length) {
            return std::array<int, 4>{length - 1, length, length + 1, int(pick(0, 20))};
        };
        for (int n = 0; n < 1500; ++n) {
            EntryCtl.origin = RequestOrigin(pick(0, 2));
            EntryCtl.ChkCents = pick(0, 1);
            const bool showZero = pick(0, 1);

            // Amounts: exact ten-thousandths, cents and half cents, any double of that size.
            const Currency c = Currency::fromRaw(sized(15) * (pick(0, 1) ? 1 : 50));
            // Either whole cents moved by half a cent or not at all, which gives values at a tie,
            // or any double below 1e11 in size.
            const double a = pick(0, 1) ? double(sized(12)) / 100 + 0.005 * double(pick(-1, 1))
                                        : std::uniform_real_distribution<double>(-1, 1)(rng) *
                                              std::pow(10.0, double(pick(-6, 11)));
            const Reference::Digits cd = Reference::digitsOf(c), ad = Reference::digitsOf(a);
            for (int width :
                 widthsAround(int(Reference::fixedText(cd, 2, true, true, false).size()))) {
                VNCOM::FmtAmt(c, width, showZero);
                QVERIFY2(FmtOut == Reference::amount(cd, c.isZero() ? 0.0 : c.toDouble(), width,
                                                     showZero),
                         qPrintable(QString::number(c.raw()) + QStringLiteral(", width ") +
                                    QString::number(width) + QStringLiteral(": ") + FmtOut));
            }
            for (int width :
                 widthsAround(int(Reference::fixedText(ad, 2, true, true, false).size()))) {
                VNCOM::FmtAmt(a, width, showZero);
                QVERIFY2(FmtOut == Reference::amount(ad, a, width, showZero),
                         qPrintable(QString::number(a, 'g', 17) + QStringLiteral(", width ") +
                                    QString::number(width) + QStringLiteral(": ") + FmtOut));
            }

            // Percentages: halves of the last place shown and returns of any size up to 1e6 %.
            const int mode = pick(0, 1) ? 1 : 3;
            const int decimals = mode == 1 ? 1 : 2;
            // A whole number plus a half, scaled so that the half falls just after the last
            // decimal of the mode: 12.5 in mode 1 is 0.0125, that is 1.25 %.
            const double p = pick(0, 1)
                                 ? (double(sized(6)) + 0.5) / std::pow(10.0, double(decimals)) / 100
                                 : std::uniform_real_distribution<double>(-1, 1)(rng) *
                                       std::pow(10.0, double(pick(-7, 4)));
            // Measured on value × 100, the number that is printed, with the decimals of the mode
            // and no leading zero, as FmtPct writes it.
            const int length = int(
                Reference::fixedText(Reference::digitsOf(p * 100), decimals, false, false, false)
                    .size());
            for (int width : widthsAround(length)) {
                VNCOM::FmtPct(p, width, mode);
                QVERIFY2(FmtOut == Reference::percent(p, width, mode),
                         qPrintable(QString::number(p, 'g', 17) + QStringLiteral(", width ") +
                                    QString::number(width) + QStringLiteral(": ") + FmtOut));
            }
        }
    }
};

// Runs the tests with a core application and no window system. The moc file included below holds
// the meta-object code for the Q_OBJECT class, which must be compiled here because the class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
