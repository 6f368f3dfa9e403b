// Typed dates and amounts, value conversions and the text shaping of captions and export fields.
#include "common/typedinput.h"

#include "common/notify.h"
#include "common/periodends.h"
#include "common/regional.h"
#include "common/state.h"
#include "platform/clock.h"
#include "platform/daynum.h"

#include <QDate>

#include <algorithm>
#include <optional>

namespace Common {

namespace {

// Blanks only: a Tab or line end in a typed text is not trimmed away.
QStringView trimBlanks(QStringView text)
{
    // The result is a view into the caller's string, so that string must outlive it.
    while (!text.isEmpty() && text.front() == u' ')
        text = text.mid(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

// Tests the range '0' to '9' because QChar::isDigit also accepts digits of other scripts.
bool isAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

} // namespace

// Rewrites only a text that parses as a date and that LacksYear reports as having no year.
// Anything else, unreadable text included, comes back exactly as typed.
QString CompleteDate(const QString &Text)
{
    if (Text.isEmpty())
        return Text;
    const std::optional<int> day = parseRegionalDate(Text);
    if (!day)
        return Text;
    if (LacksYear(Text))
        return FillInYear(Text);
    // FillInYear yields a day no later than today, so only a text that brings its own year is
    // checked here. The box merely informs: the later date is still returned.
    if (*day > Clock::todayNum())
        showMessage(QStringLiteral("Exercise Date entry is later than current system date."),
                    MsgIcon::Information);
    return Text;
}

// Looks at separators alone and does not validate, so CompleteDate calls it after the text has
// parsed. With a dotted DateFmt fewer than two dots mean no year. Otherwise a second "-" or "/"
// must follow the first: "3/15" gives true, "3/15/24" false.
bool LacksYear(const QString &Text)
{
    if (DateFmt.contains(u'.'))
        return Text.count(u'.') < 2;
    const qsizetype a = Text.indexOf(u'-');
    const qsizetype b = Text.indexOf(u'/');
    qsizetype start = 0;
    // With both signs present the search resumes after the earlier one, so "3-15/24" still finds
    // its second separator. An absent sign has index -1, which is why the next branch takes the
    // larger of the two.
    if (a >= 0 && b >= 0)
        start = std::min(a, b) + 1;
    else if (a >= 0 || b >= 0)
        start = std::max(a, b) + 1;
    for (qsizetype i = start; i < Text.size(); ++i) {
        if (Text[i] == u'/' || Text[i] == u'-')
            return false;
    }
    return true;
}

// Picks the latest year in which the typed day is not after today. On 10 March 2025 "12/24"
// becomes 24 December 2024, while "3/10" stays in 2025. A text that does not parse comes back with
// only its outer blanks removed.
QString FillInYear(const QString &Text)
{
    const QString trimmed = trimBlanks(Text).toString();
    const std::optional<int> parsed = parseRegionalDate(trimmed);
    if (!parsed)
        return trimmed;
    const int now = Clock::todayNum();
    const int month = DayNum::month(*parsed);
    const int dayOfMonth = DayNum::day(*parsed);
    int year = DayNum::year(now);
    if (DayNum::fromYmd(year, month, dayOfMonth) > now) {
        // 29 February steps back to the last leap year rather than rolling over into March.
        do {
            // On 15 January 2024 a typed 29 February is still ahead, so the loop passes 2023, 2022
            // and 2021 as invalid and stops at 2020.
            --year;
        } while (!QDate::isValid(year, month, dayOfMonth));
    }
    return formatDay(DayNum::fromYmd(year, month, dayOfMonth), DateFmt);
}

// The strict reader: blank text gives 0 with CellBad false, refused text gives 0 with CellBad
// true. Value alone cannot tell the two apart, so a caller has to look at CellBad before the next
// call resets it.
void ParseCellAmount(const QString &Text, Currency &Value)
{
    CellBad = false;
    Value = Currency();
    const QStringView s = trimAmountBlanks(Text);
    if (s.isEmpty())
        return;
    // A fraction, a text with letters or a misplaced group separator has no value here; storing
    // it as 0 (or as another number) would lose the entry without a word, so it is refused.
    const std::optional<Currency> number = regionalNumber(s);
    if (!number) {
        showMessage(QStringLiteral("Data field entry is invalid."), MsgIcon::Exclamation);
        CellBad = true;
        return;
    }
    Value = *number;
}

// The lenient counterpart of ParseCellAmount: it shows no message and leaves CellBad alone. With
// "." as decimal and "," as thousands separator, "1,234.50 USD" loses its comma, is cut at the
// blank and gives 1234.5. What still cannot be read, such as "1.2.3", gives 0.
Currency ParseAmount(const QString &Text)
{
    if (trimBlanks(Text).isEmpty())
        return {};
    const QString number = LeadingNumber(RemoveChar(Text, ThouSep));
    return decimalToCurrency(number, DecSep).value_or(Currency());
}

// Characters that are not part of a number are skipped, not treated as an end. Only a blank or a
// minus after the first kept character stops the scan: "$ 12x3 4" gives "123" and "12-3" gives
// "12". The result may still be no number, so ParseAmount passes it through decimalToCurrency.
QString LeadingNumber(const QString &Text)
{
    QString result;
    for (QChar ch : Text) {
        if (isAsciiDigit(ch) || ch == DecSep || ch == u'-') {
            if (ch == u'-' && !result.isEmpty())
                break;
            result += ch;
        } else if (ch == u' ' && !result.isEmpty()) {
            break;
        }
    }
    return result;
}

QString RemoveChar(const QString &Text, QChar Ch)
{
    QString result = Text;
    // A null Ch stands for a region without a thousands separator; the text is then only trimmed.
    // Trimming comes last so that blanks uncovered by the removal go too.
    if (!Ch.isNull())
        result.remove(Ch);
    return trimBlanks(result).toString();
}

// Turns invalid, null and unreadable values into 0, so a caller cannot tell them from a real zero.
double NzNum(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return 0;
    // Currency is a custom type whose id is assigned at run time, so it cannot be a case label of
    // the switch below.
    if (Value.metaType() == QMetaType::fromType<Currency>())
        return Value.value<Currency>().toDouble();
    switch (Value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return Value.toDouble();
    default:
        break;
    }
    const std::optional<Currency> number = regionalNumber(Value.toString());
    return number ? number->toDouble() : 0.0;
}

// Works on digits and integers throughout, with no detour through double, so no binary rounding
// creeps in. Four decimals are kept and the rest is rounded half to even. Grouping must already be
// gone, since any character besides one leading sign, digits and one decSep gives nothing.
std::optional<Currency> decimalToCurrency(QStringView text, QChar decSep)
{
    QStringView t = text;
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    // Only the first separator splits the text; a second one lands in frac and fails the digit
    // test.
    const qsizetype sepAt = t.indexOf(decSep);
    const QStringView whole = sepAt < 0 ? t : t.left(sepAt);
    const QStringView frac = sepAt < 0 ? QStringView() : t.mid(sepAt + 1);
    // "5." and ".5" are accepted, but a lone sign or separator is not a number.
    if (whole.isEmpty() && frac.isEmpty())
        return std::nullopt;
    for (QStringView part : {whole, frac}) {
        for (QChar ch : part) {
            if (!isAsciiDigit(ch))
                return std::nullopt;
        }
    }
    const QStringView kept = frac.left(4);
    const QStringView rest = frac.mid(4);
    QString normal = negative ? QStringLiteral("-") : QString();
    normal += whole.isEmpty() ? QStringView(u"0") : whole;
    if (!kept.isEmpty())
        normal += u'.' + kept.toString();
    bool ok = false;
    const Currency truncated = Currency::fromDecimalString(normal, &ok);
    if (!ok)
        return std::nullopt;
    if (rest.isEmpty())
        return truncated;
    // rest is not empty here, so skipping its first digit is valid; it also means that kept holds
    // four digits and kept.back() below exists.
    const bool tailNonZero =
        std::any_of(rest.begin() + 1, rest.end(), [](QChar ch) { return ch != u'0'; });
    const QChar first = rest.front();
    // A tail of exactly one half goes to the even fourth decimal: "1.00005" stays 1.0000 and
    // "1.00015" becomes 1.0002. Any non-zero digit after the 5 rounds up, so "1.000051" becomes
    // 1.0001.
    const bool up =
        first > u'5' || (first == u'5' && (tailNonZero || kept.back().digitValue() % 2 == 1));
    if (!up)
        return truncated;
    std::int64_t raw;
    // The step follows the typed sign, not that of truncated: "-0.00006" truncates to zero and
    // must still become -0.0001. A step beyond the 64-bit range gives nothing instead of wrapping.
    if (__builtin_add_overflow(truncated.raw(), negative ? -1 : 1, &raw))
        return std::nullopt;
    return Currency::fromRaw(raw);
}

// Unlike trimBlanks, this also takes off the no-break and narrow no-break spaces found in
// regionally formatted amounts. A Tab is a control character and stays.
QStringView trimAmountBlanks(QStringView text)
{
    const auto blank = [](QChar ch) { return ch.category() == QChar::Separator_Space; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// The reference is to a string owned by the calling thread, whose content is replaced once ThouSep
// has changed; copy it if it must outlast that.
const QString &groupSeparators()
{
    // Built again only when the region's separator changes: the amount boxes ask at every key,
    // the imports at every amount.
    thread_local std::optional<QChar> builtFor;
    thread_local QString seps;
    // An empty builtFor differs even from a null ThouSep, so the first call on each thread gets
    // past this line.
    if (builtFor == ThouSep)
        return seps;
    builtFor = ThouSep;
    seps.clear();
    if (ThouSep.isNull())
        return seps;
    // The kinds of character whose every member the region's programs write for its separator.
    static const QString blanks = QStringLiteral(" \u00A0\u202F");
    static const QString apostrophes = QStringLiteral("'\u2019");
    // The region's own separator comes first, followed by its relatives: an apostrophe brings the
    // typographic one along, whereas a comma stands alone.
    seps = ThouSep;
    const QString *kind = ThouSep.category() == QChar::Separator_Space ? &blanks
                          : apostrophes.contains(ThouSep)              ? &apostrophes
                                                                       : nullptr;
    if (kind) {
        for (const QChar ch : *kind) {
            if (!seps.contains(ch))
                seps += ch;
        }
    }
    return seps;
}

// Removes grouping only where it is well formed. With "," grouping and "." decimal,
// "-1,234,567.89" becomes "-1234567.89", while "12,34" and "1234,567" give nothing. Sign and
// decimal separator are kept for the next reader.
std::optional<QString> ungroupedNumber(QStringView text, QStringView groupSeps)
{
    const QStringView t = trimAmountBlanks(text);
    const auto isGroup = [groupSeps](QChar ch) {
        // Where both separators are the same character, it counts as the decimal one.
        return !ch.isNull() && ch != DecSep && groupSeps.contains(ch);
    };
    // A text without grouping is handed back trimmed but unchecked, so even letters pass. Callers
    // must still run decimalToCurrency or isDecimalText on the result.
    if (std::none_of(t.begin(), t.end(), isGroup))
        return t.toString();
    const qsizetype sepAt = t.indexOf(DecSep);
    const qsizetype wholeEnd = sepAt < 0 ? t.size() : sepAt;
    // After the decimal separator nothing is grouped.
    if (std::any_of(t.begin() + wholeEnd, t.end(), isGroup))
        return std::nullopt;
    // The whole part: a sign, a leading group of one to three digits, then a separator and
    // exactly three digits, as many times as there are separators.
    qsizetype i = 0;
    if (i < wholeEnd && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype lead = i;
    while (i < wholeEnd && isAsciiDigit(t[i]))
        ++i;
    if (i == lead || i - lead > 3)
        return std::nullopt;
    QString out = t.left(i).toString();
    out.reserve(t.size());
    for (; i < wholeEnd; i += 4) {
        // The length test keeps the three reads below inside the whole part: in "12,34" only three
        // characters remain at the comma, so it is refused.
        if (!isGroup(t[i]) || wholeEnd - i < 4)
            return std::nullopt;
        for (qsizetype k = i + 1; k <= i + 3; ++k) {
            if (!isAsciiDigit(t[k]))
                return std::nullopt;
        }
        out += t.mid(i + 1, 3);
    }
    out += t.mid(wholeEnd);
    return out;
}

std::optional<QString> ungroupedNumber(QStringView text)
{
    return ungroupedNumber(text, groupSeparators());
}

// Accepts the shapes decimalToCurrency accepts with DecSep, such as "-.5" and "5.", but does not
// test the range.
bool isDecimalText(QStringView text)
{
    QStringView t = text;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+'))
        t = t.mid(1);
    bool digit = false;
    bool sep = false;
    for (QChar ch : t) {
        if (isAsciiDigit(ch))
            digit = true;
        else if (ch == DecSep && !sep)
            sep = true;
        else
            return false;
    }
    return digit;
}

bool isAmountText(QStringView text)
{
    const std::optional<QString> number = ungroupedNumber(text);
    return number && isDecimalText(*number);
}

bool groupAfterDecimal(QStringView text)
{
    const qsizetype sepAt = text.indexOf(DecSep);
    if (sepAt < 0)
        return false;
    const QString &seps = groupSeparators();
    return std::any_of(text.begin() + sepAt + 1, text.end(),
                       [&seps](QChar ch) { return ch != DecSep && seps.contains(ch); });
}

// Gives nothing for empty text, bad grouping, foreign characters or a value outside Currency's
// range. With "." grouping and "," decimal, "1.234,5" passes through "1234,5" to 1234.5.
std::optional<Currency> regionalNumber(QStringView text)
{
    const std::optional<QString> number = ungroupedNumber(text);
    if (!number)
        return std::nullopt;
    return decimalToCurrency(*number, DecSep);
}

// Gives the digit's value as decimal text: "7" stays "7" and "c" becomes "12". Upper-case letters
// and texts of any other length give an empty string.
QString HexDigit(const QString &Code)
{
    if (Code.size() != 1)
        return {};
    const QChar ch = Code.front();
    if (isAsciiDigit(ch))
        return Code;
    if (ch >= u'a' && ch <= u'f')
        return QString::number(ch.unicode() - u'a' + 10);
    return {};
}

// Removes codes below 32, Tabs and line ends included, so neighbouring words can join.
// BlankCtrlChars instead keeps the length and also covers codes 127 to 159.
QString StripCtrlChars(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (QChar ch : Text) {
        if (ch.unicode() >= 32)
            result += ch;
    }
    return result;
}

QString BlankCtrlChars(const QString &Text)
{
    const auto control = [](QChar c) { return c.category() == QChar::Other_Control; };
    if (std::none_of(Text.begin(), Text.end(), control))
        return Text; // the common case: no copy
    QString result = Text;
    std::replace_if(result.begin(), result.end(), control, QChar(u' '));
    return result;
}

QString WeekdayName(int Date)
{
    static const char *const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    // The names are English in every region. The table starts at Sunday, so weekday() has to
    // return 1 for Sunday through 7 for Saturday.
    return QString::fromLatin1(names[DayNum::weekday(Date) - 1]);
}

// In a Qt caption a single ampersand marks the shortcut letter, and a doubled one shows as itself.
QString DoubleAmp(const QString &Text)
{
    QString s = trimBlanks(Text).toString();
    if (!s.contains(u'&'))
        return s;
    // p is a 0-based scan position; the loop runs while the 1-based position is below the length.
    qsizetype p = 0;
    while (p + 1 < s.size()) {
        const qsizetype found = s.indexOf(u'&', p);
        if (found < 0) {
            ++p;
        } else if (found + 1 < s.size() && s[found + 1] == u'&') {
            p = found + 3;
        } else {
            // "R&D" becomes "R&&D" and the scan goes on behind the pair. The text grows by one
            // while p moves by at least two, so the loop ends.
            s.insert(found + 1, u'&');
            p = found + 2;
        }
    }
    return s;
}

QString amountText(CurrencySum amount)
{
    QString text = amount.toDecimalString();
    // Relies on toDecimalString writing a decimal point: "100.0000" shrinks to "100." and then
    // "100", but a bare "100" would lose its own zeros.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', DecSep);
}

QString valueText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return amountText(value.value<Currency>());
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written as 0.3. From 1e15
        // upwards this format switches to an exponent.
        return QString::number(value.toDouble(), 'g', 15).replace(u'.', DecSep);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return formatDay(DayNum::fromDate(value.toDate()), DateFmt);
    default:
        return value.toString();
    }
}

QString ExportField(const QVariant &Value)
{
    // A Tab separates the fields where the comma is the decimal separator, so that an amount such
    // as 12,5 stays in one field.
    return ExportField(Value, DecSep == u',' ? u'\t' : u',');
}

QString ExportField(const QVariant &Value, QChar sep)
{
    // Control characters are blanked before the separator is looked for, so a Tab or line end
    // inside a value cannot split a field or a record.
    QString field = Value.isNull() ? QString() : BlankCtrlChars(valueText(Value));
    if (field.isEmpty())
        field = QStringLiteral(" ");
    // A quote inside a quoted value is doubled, and a value holding a quote is quoted, so that
    // every value reads back as written.
    const auto quoted = [&field] {
        return u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    // The text layout quotes every field and adds no separator, leaving that to the caller. The
    // delimited layout below ends each field, the last of a record included, with sep.
    if (ExportFmt == u"N")
        return quoted();
    if (field.contains(sep) || field.contains(u'"'))
        return quoted() + sep;
    return field + sep;
}

namespace {

const QString numericRequired = QStringLiteral("Numeric entry required");
const QString positiveRequired = QStringLiteral("Positive entry required");

KeyVerdict refuse(const QString &message)
{
    return {KeyVerdict::Refuse, message};
}

} // namespace

// An empty verdict lets the key through, Drop swallows it without a word and Refuse carries a
// message. The key is judged alone, without its position in the text; checkAmountChange looks at
// the resulting text.
KeyVerdict checkKey(char16_t code, int mode)
{
    switch (code) {
    case 3:  // Ctrl+C
    case 22: // Ctrl+V
    case 24: // Ctrl+X
    case 26: // Ctrl+Z
    case 8:  // Backspace
    case 27: // Esc
        return {};
    default:
        break;
    }
    if (code < 32)
        return {KeyVerdict::Drop, {}};

    const QChar ch(code);
    // An amount as the program writes it: its grouping is read (or refused) with the amount.
    if ((mode == KeyPositiveAmount || mode == KeySignedAmount) && ch != DecSep &&
        groupSeparators().contains(ch))
        return {};
    switch (mode) {
    case KeyPositiveAmount:
        if (ch == u' ' || ch == u'/')
            return refuse(numericRequired);
        if (ch == u'-')
            return refuse(positiveRequired);
        break;
    case KeySignedAmount:
        if (ch == u' ' || ch == u'/')
            return refuse(numericRequired);
        break;
    case KeyWholeNumber:
        if (ch == u' ' || ch == u',' || ch == u'.' || ch == u'/')
            return refuse(numericRequired);
        if (ch == u'-')
            return refuse(positiveRequired);
        break;
    case KeyDate:
        if (!DateFmt.contains(u'.')) {
            if (ch == u' ')
                return {KeyVerdict::Drop, {}};
            if (ch == u'.')
                return refuse(QStringLiteral("Use \" / \" or \" - \""));
        } else {
            if (ch == u'-' || ch == u'/')
                return refuse(QStringLiteral("Use \" . \" as separator"));
            // Returns at once because the decimal check at the end would refuse the dot in a
            // region with a decimal comma.
            if (ch == u'.')
                return {};
        }
        break;
    default:
        break;
    }

    const bool numberChar = ch == u' ' || ch == u',' || ch == u'-' || ch == u'.' || ch == u'/' ||
                            (ch >= u'0' && ch <= u'9');
    if (!numberChar)
        return refuse(numericRequired);
    // Of comma and dot, only the one matching the decimal separator gets past here; grouping
    // characters in amounts have already been let through above.
    if (DecSep == u',' ? ch == u'.' : ch == u',')
        return refuse(numericRequired);
    return {};
}

KeyVerdict checkAmountChange(QStringView newText, qsizetype inserted, int mode)
{
    // Deletions pass unchecked, since removing a digit from "1,234" has to be possible although
    // "1,23" is badly grouped.
    if ((mode != KeyPositiveAmount && mode != KeySignedAmount) || inserted <= 0)
        return {};
    // A single character may leave an unfinished amount, such as "1,2" on the way to "1,234", so
    // only grouping after the decimal separator is refused. A longer insertion must leave a
    // complete amount or nothing but blanks.
    if (inserted == 1)
        return groupAfterDecimal(newText) ? refuse(numericRequired) : KeyVerdict{};
    if (!trimAmountBlanks(newText).isEmpty() && !isAmountText(newText))
        return refuse(numericRequired);
    return {};
}

} // namespace Common
