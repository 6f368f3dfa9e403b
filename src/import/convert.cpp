// Field conversion of import records.
#include "import/convert.h"

#include "common/state.h"
#include "common/typedinput.h"
#include "platform/daynum.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace ImportConvert {
namespace {

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The value of a run of at most nine checked digits.
int digitsValue(QStringView digits)
{
    int value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

// A whole number written in digits (blanks around allowed); -1 when it is none.
int wholeNumber(QStringView text)
{
    text = text.trimmed();
    if (!allDigits(text) || text.size() > 6)
        return -1;
    return digitsValue(text);
}

// The month a name stands for (regional or English, long or short); 0 when none.
int monthOfName(QStringView name)
{
    name = name.trimmed();
    if (name.isEmpty())
        return 0;
    for (const QLocale &locale : {QLocale(), QLocale::c()})
        for (int m = 1; m <= 12; ++m)
            for (auto format : {QLocale::LongFormat, QLocale::ShortFormat})
                if (name.compare(locale.monthName(m, format), Qt::CaseInsensitive) == 0)
                    return m;
    return 0;
}

int windowedYear(int year)
{
    if (year < 30)
        return 2000 + year;
    if (year < 100)
        return 1900 + year;
    return year;
}

// The value at a 1-based column with its length, clipped to the record's end; empty when the
// record ends before it.
QStringView cut(QStringView record, int loc, int len)
{
    if (loc < 1 || len < 1 || loc > record.size())
        return {};
    return record.mid(loc - 1, std::min<qsizetype>(len, record.size() - (loc - 1)));
}

Conversion invalid(const QString &reason)
{
    Conversion c;
    c.verdict = Conversion::Invalid;
    c.reason = reason;
    return c;
}

// An amount or tax item (`text`, as `item` without its thousands separators) read into `value`;
// the reason it is refused, empty when it is read.
QString itemReason(const QString &what, const QString &item, const QString &text, Currency *value)
{
    switch (readAmount(text, value)) {
    case AmountText::Amount:
        return QString();
    case AmountText::NotNumber:
        break;
    case AmountText::OutOfRange:
        return outOfRangeReason(what, item);
    }
    return QStringLiteral("%1 \"%2\" is not a number").arg(what, item.trimmed());
}

// The shared part of the converters: the type, date, amount, tax and memo texts of a record
// whose ID has been checked.
Conversion finish(const QString &id, QStringView typeText, const QString &dateText,
                  const ImportDefs::ImpLayout &layout, bool hasAmount, const QString &amountText,
                  bool hasTax, const QString &taxText, const QString &memoText)
{
    Conversion c;
    c.record.id = id;
    if (const QString why = typeFault(typeText); !why.isEmpty())
        return invalid(why);
    c.record.type = typeText.trimmed().at(0).toUpper();
    if (const QString why = dateFault(dateText, layout.DateTyp, &c.record.day); !why.isEmpty())
        return invalid(why);
    if (const QString why = amountFault(hasAmount ? amountText : QString(), &c.record.amount);
        !why.isEmpty())
        return invalid(why);
    // Deposits, withdrawals and balances are positive whatever the file says: the smallest
    // amount has no positive counterpart in the range.
    if (c.record.type != u'F' && c.record.type != u'T' && c.record.amount.raw() < 0) {
        const std::optional<Currency> positive = c.record.amount.negated();
        if (!positive)
            return invalid(QStringLiteral("amount \"%1\" is stored positive, beyond the largest "
                                          "amount, %2")
                               .arg(amountText.trimmed(), Currency::max().toDecimalString()));
        c.record.amount = *positive;
    }
    if (const QString why = taxFault(hasTax ? taxText : QString(), &c.record.tax); !why.isEmpty())
        return invalid(why);
    c.record.memo = fileMemo(memoText);
    c.verdict = Conversion::Valid;
    return c;
}

} // namespace

QString typeFault(QStringView item)
{
    const QStringView type = item.trimmed();
    if (type.isEmpty())
        return QStringLiteral("no type");
    if (!QStringView(u"BDWFT").contains(type.front().toUpper()))
        return QStringLiteral("type \"%1\" is no transaction type: its first letter must be B, D, "
                              "W, F or T")
            .arg(type);
    return QString();
}

QString dateFault(const QString &item, int dateType, int *dayNumber)
{
    int day = 0;
    if (CnvDte(item, dateType, dayNumber ? dayNumber : &day))
        return QString();
    return QStringLiteral("date \"%1\" is not a date").arg(item.trimmed());
}

QString amountFault(const QString &item, Currency *amount)
{
    Currency value;
    const QString text = RemThouSep(item, u',');
    if (text.trimmed().isEmpty())
        return QStringLiteral("no amount");
    return itemReason(QStringLiteral("amount"), item, text, amount ? amount : &value);
}

QString taxFault(const QString &item, Currency *tax)
{
    return blankOrNumberFault(QStringLiteral("tax"), item, tax);
}

QString blankOrNumberFault(const QString &what, const QString &item, Currency *value)
{
    Currency ignored;
    Currency *const out = value ? value : &ignored;
    *out = Currency();
    const QString text = RemThouSep(item, u',');
    if (text.trimmed().isEmpty())
        return QString();
    return itemReason(what, item, text, out);
}

QString fileMemo(const QString &item)
{
    return Common::BlankCtrlChars(item);
}

bool CnvDte(const QString &input, int dateType, int *dayNumber)
{
    QString text = input.trimmed();
    if (text.isEmpty() || text.size() > 40)
        return false;
    if (dateType == 3) {
        // One whole day number, no more, no less.
        if (!allDigits(text) || text.size() > 7)
            return false;
        const int day = digitsValue(text);
        if (!DayNum::toDate(day).isValid() || day < 1)
            return false;
        *dayNumber = day;
        return true;
    }
    QChar sep;
    for (QChar c : {QChar(u'.'), QChar(u'-'), QChar(u'/')})
        if (text.contains(c)) {
            sep = c;
            break;
        }
    QStringView p1, p2, p3;
    const int typeLen = ImportDefs::GetDTypLen(dateType);
    if (!sep.isNull()) {
        const qsizetype first = text.indexOf(sep);
        const qsizetype second = text.indexOf(sep, first + 1);
        if (second < 0)
            return false;
        p1 = QStringView(text).left(first);
        p2 = QStringView(text).mid(first + 1, second - first - 1);
        p3 = QStringView(text).mid(second + 1);
    } else {
        if (text.size() < typeLen)
            text.prepend(u'0');
        if (text.size() != typeLen)
            return false;
        p1 = QStringView(text).mid(0, 2);
        p2 = QStringView(text).mid(2, 2);
        p3 = QStringView(text).mid(4);
    }
    QStringView yearText, monthText, dayText;
    switch (dateType) {
    case 4:
    case 11:
    case 12:
        yearText = p1, monthText = p2, dayText = p3;
        break;
    case 5:
        yearText = QStringView(text).mid(0, 4), monthText = QStringView(text).mid(4, 2),
        dayText = QStringView(text).mid(6, 2);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        dayText = p1, monthText = p2, yearText = p3;
        break;
    case 0:
    case 1:
    case 2:
    case 6:
        monthText = p1, dayText = p2, yearText = p3;
        break;
    default:
        return false;
    }
    int month = wholeNumber(monthText);
    if (month < 0)
        month = monthOfName(monthText);
    const int day = wholeNumber(dayText);
    int year = wholeNumber(yearText);
    if (month < 1 || month > 12 || day < 1 || year < 0)
        return false;
    year = windowedYear(year);
    // No roll-over: 30 February is no date.
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    const int number = DayNum::fromDate(date);
    if (number == 0 && date != QDate(1899, 12, 30))
        return false;
    *dayNumber = number;
    return true;
}

namespace {

// The group separators of the region's files: `sep` where the decimal symbol is ".", the full
// stop and the blank where it is ","; and the region's own, as the amount boxes read them (a sheet
// saved in a French region groups "1 234 567,89" with a no-break space, one saved in a Swiss
// region "1'234'567.89" with the straight apostrophe). Built again only when the region or `sep`
// changes, not for every amount of a file.
const QString &fileGroupSeparators(QChar sep)
{
    struct Built
    {
        QChar decSep, thouSep, sep;
        bool operator==(const Built &) const = default;
    };
    thread_local std::optional<Built> builtFor;
    thread_local QString seps;
    const Built now{DecSep, ThouSep, sep};
    if (builtFor != now) {
        seps = (DecSep == u',' ? QStringLiteral(". ") : QString(sep)) + Common::groupSeparators();
        builtFor = now;
    }
    return seps;
}

} // namespace

QString RemThouSep(const QString &text, QChar sep)
{
    const QString trimmed = text.trimmed();
    // A separator that groups no digits is left in: the text then reads as no number.
    return Common::ungroupedNumber(trimmed, fileGroupSeparators(sep)).value_or(trimmed);
}

AmountText readAmount(const QString &input, Currency *amount)
{
    const QStringView text = QStringView(input).trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Digits, at most one decimal symbol, nothing else.
    const qsizetype wholeBegin = i;
    qsizetype decimal = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == DecSep && decimal < 0)
            decimal = i;
        else
            return AmountText::NotNumber;
    }
    QStringView whole = text.mid(wholeBegin, (decimal < 0 ? text.size() : decimal) - wholeBegin);
    const QStringView fraction = decimal < 0 ? QStringView() : text.mid(decimal + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return AmountText::NotNumber;
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.mid(1);
    // Sixteen whole digits are beyond the range already; the magnitude is taken in the width of
    // a sum, so that the sign decides the range as it does for the smallest amount.
    if (whole.size() > 16)
        return AmountText::OutOfRange;
    CurrencySum::Raw units = 0;
    for (QChar c : whole)
        units = units * 10 + (c.unicode() - u'0');
    // Half to even at four decimals, on the digits themselves.
    std::int64_t frac = 0;
    for (int k = 0; k < 4; ++k)
        frac = frac * 10 + (k < fraction.size() ? fraction[k].unicode() - u'0' : 0);
    bool up = false;
    if (fraction.size() > 4) {
        const QChar next = fraction[4];
        bool tail = false;
        for (QChar c : fraction.mid(5))
            tail = tail || c != u'0';
        up = next > u'5' || (next == u'5' && (tail || (frac % 2) == 1));
    }
    frac += up ? 1 : 0;
    const CurrencySum::Raw magnitude = units * Currency::Scale + frac;
    const std::optional<Currency> value =
        CurrencySum::fromRaw(negative ? -magnitude : magnitude).value();
    if (!value)
        return AmountText::OutOfRange;
    *amount = *value;
    return AmountText::Amount;
}

bool parseAmount(const QString &text, Currency *amount)
{
    return readAmount(text, amount) == AmountText::Amount;
}

QString outOfRangeReason(const QString &what, const QString &item)
{
    return QStringLiteral("%1 \"%2\" is beyond the range of amounts, %3 to %4")
        .arg(what, item.trimmed(), Currency::min().toDecimalString(),
             Currency::max().toDecimalString());
}

bool checkId(const QString &raw, bool cutToThree, QString *id, QString *reason)
{
    QString text = raw;
    if (cutToThree)
        text = text.left(3);
    text = text.trimmed();
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (text.isEmpty())
        return refuse(QStringLiteral("no portfolio ID"));
    if (text.size() > 3)
        return refuse(QStringLiteral("portfolio ID \"%1\" is longer than 3").arg(text));
    for (QChar c : text) {
        if (c.unicode() > u' ' && c.unicode() < u'a' && c != u'\'')
            continue; // digits, capitals and signs: the common case, asked no further
        if (c.isLower())
            return refuse(QStringLiteral("portfolio ID \"%1\" has lower-case letters").arg(text));
        if (c.isSpace() || c == u'\'' || c.category() == QChar::Other_Control)
            return refuse(QStringLiteral("portfolio ID \"%1\" holds a blank, apostrophe or "
                                         "control character")
                              .arg(text));
    }
    *id = text;
    return true;
}

Conversion CnvLim(const QStringList &fields, const ImportDefs::ImpLayout &layout,
                  const QString &singleId)
{
    const auto item = [&fields](int loc) {
        return loc >= 1 && loc < fields.size() ? fields.at(loc) : QString();
    };
    if (layout.TypeLoc == 0) {
        Conversion c;
        c.verdict = Conversion::Cancel;
        c.reason = QStringLiteral("no type field");
        return c;
    }
    QString id;
    QString reason;
    if (!checkId(layout.PfLoc != 0 ? item(layout.PfLoc) : singleId, false, &id, &reason))
        return invalid(reason);
    QString memo = layout.MemoLoc != 0 ? item(layout.MemoLoc) : QString();
    if (memo == u"None")
        memo.clear();
    return finish(id, item(layout.TypeLoc), item(layout.DateLoc), layout, layout.CashLoc != 0,
                  item(layout.CashLoc), layout.CashTaxLoc != 0, item(layout.CashTaxLoc), memo);
}

Conversion CnvFixRec(QStringView record, const ImportDefs::ImpLayout &layout,
                     const QString &singleId)
{
    QString id;
    QString reason;
    const QString raw =
        layout.PfLoc != 0 ? cut(record, layout.PfLoc, layout.PfLen).toString() : singleId;
    if (!checkId(raw, true, &id, &reason))
        return invalid(reason);
    const QString memo =
        layout.MemoLoc != 0 ? cut(record, layout.MemoLoc, layout.MemoLen).toString() : QString();
    const bool hasAmount = layout.CashLoc != 0 && layout.CashLen != 0;
    const bool hasTax = layout.CashTaxLoc != 0 && layout.CashTaxLen != 0;
    return finish(id, cut(record, layout.TypeLoc, 1),
                  cut(record, layout.DateLoc, layout.DateLen).toString(), layout, hasAmount,
                  cut(record, layout.CashLoc, layout.CashLen).toString(), hasTax,
                  cut(record, layout.CashTaxLoc, layout.CashTaxLen).toString(), memo);
}

} // namespace ImportConvert
