// Field conversion of an import record: dates by the thirteen date types, amounts in the regional
// number format, portfolio IDs, and the record converters of delimited, fixed-length and line
// records. No widgets and no database: a converter turns text into a record or a reason.
#pragma once

#include "import/importdefs.h"
#include "platform/currency.h"

#include <QString>
#include <QStringList>

namespace ImportConvert {

// Limits on untrusted input: a record (line or fixed-length record) and one item.
constexpr int MaxRecordChars = 64 * 1024;
constexpr int MaxItemChars = 32 * 1024;

// A date text by date type (0..12) into a day number (CnvDte). Separated dates take ".", "-" or
// "/" (the first of these found), two separators; undivided ones the type's length, one "0" put
// in front of a text one short. A month name stands for its month. Two-digit years 0-29 are
// 2000-2029, 30-99 1930-1999. Impossible dates (30 February, month 0, day 0) are refused; a
// Serial date is one whole day number. False when the text is no date.
bool CnvDte(const QString &text, int dateType, int *dayNumber);

// The text trimmed of every white space around it (QString::trimmed: blanks, Tabs, line ends,
// U+0085, U+2028, U+2029: a file's padding, which the amount boxes refuse) and without its
// thousands separators (RemThouSep), by the regional decimal
// symbol DecSep: `sep` with ".", the full stop and the blank with ","; and with either the
// region's own (Common::groupSeparators: every kind of blank where it is a blank, both apostrophes
// where it is an apostrophe), built once for the region, not for each amount. They are taken
// out only where they group the whole part's digits in threes (Common::ungroupedNumber, as the
// amount boxes read them); a text with one anywhere else (after the decimal symbol, before a
// group that is not of three digits) comes back with it, so that it reads as no number and its
// record is invalid, never another amount.
QString RemThouSep(const QString &text, QChar sep);
// An amount in the regional number format (DecSep): optional sign, digits, one decimal symbol;
// rounded half to even at four decimals. The range is Currency's whole range, the smallest amount
// (-922337203685477.5808) as much as the largest; a number beyond it is OutOfRange, not NotNumber.
enum class AmountText { Amount, NotNumber, OutOfRange };
AmountText readAmount(const QString &text, Currency *amount);
// readAmount's Amount: false when the text is not a number or beyond the range.
bool parseAmount(const QString &text, Currency *amount);
// The reason an import gives for an amount item beyond the range: "<what> "<item>" is beyond the
// range of amounts, <smallest> to <largest>".
QString outOfRangeReason(const QString &what, const QString &item);

// A portfolio ID from a file: trimmed and cut to its first three characters (`cut`) or refused
// when longer; refused when blank, with a lower-case letter, a blank inside, an apostrophe or a
// control character. The reason is set when refused.
bool checkId(const QString &raw, bool cut, QString *id, QString *reason);

// The checks of a record's items, as every converter makes them: the reason an item is refused,
// empty when it is taken (and its value stored where asked). The type's first letter must be one
// of B, D, W, F and T (letter case aside); an amount must be there, a tax may be blank; each a
// number within the range of amounts. The preview marks every item refused; a converter gives
// the first.
QString typeFault(QStringView item);
QString dateFault(const QString &item, int dateType, int *dayNumber = nullptr);
QString amountFault(const QString &item, Currency *amount = nullptr);
QString taxFault(const QString &item, Currency *tax = nullptr);
// An item that may be blank (read as 0) but is otherwise a number within the range: the reason
// "<what> "<item>" is not a number" or the range's reason when it is refused, empty when taken.
QString blankOrNumberFault(const QString &what, const QString &item, Currency *value = nullptr);

// A memo item as an import stores it, and so as its undo looks for it: every control character
// made a blank, nothing trimmed (blanks at either end stay part of the text).
QString fileMemo(const QString &item);

// One converted record.
struct ImpRecord
{
    QString id;  // trimmed, 1-3 characters
    int day = 0; // day number
    QChar type;  // first character of the type item, upper case
    Currency amount;
    Currency tax;
    QString memo;
};

struct Conversion
{
    enum Verdict { Valid, Invalid, Cancel };
    Verdict verdict = Invalid;
    QString reason; // why Invalid or Cancel
    ImpRecord record;
};

// A delimited record: `fields` holds the items in slots 1 .. (slot 0 unused; missing slots are
// empty). `singleId` is the portfolio of a Single definition (PfLoc 0).
Conversion CnvLim(const QStringList &fields, const ImportDefs::ImpLayout &layout,
                  const QString &singleId);
// A fixed-length record or a line of fixed positions (CnvFixRec, CnvLineRec): values at 1-based
// columns with their lengths, clipped where a line ends early.
Conversion CnvFixRec(QStringView record, const ImportDefs::ImpLayout &layout,
                     const QString &singleId);

} // namespace ImportConvert
