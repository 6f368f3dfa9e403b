// Typed dates and amounts, value conversions and the text shaping of captions and export fields.
#pragma once

#include "platform/currency.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace Common {

// --- Dates typed into date boxes (regional order of DateFmt, "today" from the Clock) ---

// The typed date with its year filled in when it has none; a date after today is kept as typed
// after an information message. Empty and non-date texts come back unchanged.
QString CompleteDate(const QString &Text);
// A date with at most one separator of the regional kind is day and month without a year.
bool LacksYear(const QString &Text);
// Day and month take the latest year in which that day is not after today; written with DateFmt.
QString FillInYear(const QString &Text);

// --- Typed keys: the one rule of every amount, date and count box ---

// Modes of the key filter, by the kind of box.
constexpr int NoKeyFilter = 0;       // the box is not filtered
constexpr int KeyPositiveAmount = 1; // digits and DecSep
constexpr int KeyDate = 2;           // digits and the regional date separators
constexpr int KeyWholeNumber = 4;    // digits
constexpr int KeySignedAmount = 6;   // digits, DecSep and "-"

// What the filter does with one character; message is set when the key is refused.
struct KeyVerdict
{
    enum Kind { Pass, Drop, Refuse };
    Kind kind = Pass;
    QString message;
};

// The verdict on a character other than Enter, without showing anything. Every box that takes
// typed numbers or dates uses it (through the key filter of common/ui/keyfilter.h). An amount
// box (modes 1 and 6) takes the region's group separators (groupSeparators), so that an amount
// can be typed or pasted as the program writes it ("2,500.00"); the reading of the amount drops
// them where they group digits (ungroupedNumber). A count box (mode 4) still refuses them.
KeyVerdict checkKey(char16_t code, int mode);
// The verdict on the text an amount box (modes 1 and 6) would hold after a change, once each
// character has passed checkKey; other modes always pass. A key (one character) is refused with
// "Numeric entry required" when it leaves the group separator after the decimal separator, where
// it groups no digits; a paste or a drop (more characters) is refused whole when the text it
// leaves is not one number as isAmountText reads it, so that it is never cut or read as another.
KeyVerdict checkAmountChange(QStringView newText, qsizetype inserted, int mode);

// --- Amounts ---

// Checks an amount typed into a grid cell. Value is the amount, 0 for an empty text; a text that
// is not one plain number (fractions, trailing letters and group separators that group no digits
// included) shows "Data field entry is invalid." and sets CellBad.
void ParseCellAmount(const QString &Text, Currency &Value);
// The first number in an amount text, thousands separators removed; 0 when there is none or it
// does not fit a Currency.
Currency ParseAmount(const QString &Text);
// The characters of the first number in Text: digits, DecSep and a leading "-".
QString LeadingNumber(const QString &Text);
// Text without any Ch, trimmed of blanks; QChar(0) (an unset ThouSep) removes nothing.
QString RemoveChar(const QString &Text, QChar Ch);
// 0 for a null, empty, blank, "-" or non-numeric value, else the value as a double.
double NzNum(const QVariant &Value);

// The text without the blanks of every kind around it (the plain blank, the no-break space,
// the narrow no-break space, every Unicode space separator), Tabs and line ends kept: the trim
// of an amount's blanks, typed, pasted or read from a file. (An import trims every white space
// around a file's item before, Tabs and line ends too: a file's padding.)
QStringView trimAmountBlanks(QStringView text);

// The region's group separators, as the amount boxes and the imports alike read them: ThouSep
// with every character of its kind, since the region's programs write any of them for it. Where
// ThouSep is a blank of any kind, the plain blank, the no-break space (U+00A0) and the narrow
// no-break space (U+202F) ("1 234 567,89"); where it is an apostrophe, the straight one (U+0027)
// and the typographic one (U+2019) ("1'234'567.89", "1’234.50"). Empty where the region
// has none. Built once for the region's separator, not at each call.
const QString &groupSeparators();

// The one reading of a number's grouping, for the amount boxes and the imports alike. The text,
// blanks around it trimmed (trimAmountBlanks), with its group separators (the characters of
// groupSeps other than DecSep) taken out where they group the digits of the whole part: after a
// sign, a leading group of one to three digits, then each separator followed by exactly three
// digits, up to the next separator, DecSep or the end ("2,500.00", "-1,234,567"). Nothing when a
// separator stands anywhere else ("2,5", ",500", "1,2345", "1234,567", "2.500,00" where DecSep is
// "."): taken out, it would make another number of what the text shows. A text without one comes
// back trimmed.
std::optional<QString> ungroupedNumber(QStringView text, QStringView groupSeps);
// The same with the region's group separators (groupSeparators): the reading of typed and pasted
// amounts.
std::optional<QString> ungroupedNumber(QStringView text);
// An optional sign, ASCII digits and at most one DecSep, at least one digit: a plain decimal
// number of any size.
bool isDecimalText(QStringView text);
// A text that shows one number in the regional convention: grouped as ungroupedNumber reads it,
// then a plain decimal number of any size (the range is the reader's to check).
bool isAmountText(QStringView text);
// Whether one of the region's group separators stands after DecSep in the text, where it can
// group no digits.
bool groupAfterDecimal(QStringView text);

// Exact decimal text to money: an optional sign, digits and at most one decSep, at least one
// digit; more than four decimals round half to even. Nothing when the text is not such a number
// or does not fit.
std::optional<Currency> decimalToCurrency(QStringView text, QChar decSep);
// The platform's numeric test: a decimal number in the regional format, blanks around it and
// group separators where they group the whole part's digits accepted (ungroupedNumber).
std::optional<Currency> regionalNumber(QStringView text);

// --- Small value helpers ---

// "0".."9" give themselves, "a".."f" give "10".."15"; anything else gives the empty text.
QString HexDigit(const QString &Code);
// Characters below code 32 removed.
QString StripCtrlChars(const QString &Text);
// Every control character (codes below 32, 127 and 128 to 159) replaced by a blank: what a value
// that is to be read back line by line holds in place of line ends and Tabs.
QString BlankCtrlChars(const QString &Text);
// "Sunday" .. "Saturday", always in English.
QString WeekdayName(int Date);
// Trimmed, with single "&" doubled so that a caption shows them.
QString DoubleAmp(const QString &Text);

// One field of an export line. ExportFmt "N" (the text layout): the field in double quotes and no
// separator; otherwise the field, quoted when it holds the separator or a double quote, then the
// separator (a Tab when DecSep is ",", else a comma). A quoted field has its quotes doubled. Null
// and "" are written as one blank. Control characters are written as blanks (BlankCtrlChars):
// the imports end a record at every line end and cut a Tab file at every Tab, quoted or not.
QString ExportField(const QVariant &Value);
// The same with the separator given (the portfolio-record file is always comma-separated).
QString ExportField(const QVariant &Value, QChar sep);
// A value as the export and the captions write it: numbers with DecSep, no grouping.
QString valueText(const QVariant &value);
// An amount or a sum of amounts as valueText writes an amount: its exact decimals, trailing zeros
// dropped, DecSep for the point; a sum past the range of amounts is written whole.
QString amountText(CurrencySum amount);

} // namespace Common
