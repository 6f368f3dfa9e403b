// Reading the transfer format's 7-column transaction files.
#include "import/transferread.h"

#include "common/regional.h"
#include "common/state.h"
#include "db/recordhelpers.h"
#include "platform/daynum.h"

#include <array>

namespace TransferRead {
namespace {

// The regional date separator: the first character of DateFmt that is no pattern letter.
QChar regionalSeparator()
{
    for (QChar c : DateFmt)
        if (c != u'M' && c != u'D' && c != u'Y')
            return c;
    return u'/';
}

// The date type of the regional order.
int regionalType()
{
    const QString order = DateFmt.toUpper();
    if (order.startsWith(u'D'))
        return 7; // ddmmyy, split at the separator
    if (order.startsWith(u'Y'))
        return 4; // yymmdd, split at the separator
    return 1;     // mm-dd-yy
}

// The type letter of a type item ("Balance", "D", ...): its first letter in upper case, the
// common ones without building a string.
QString typeLetter(const QString &item)
{
    const QStringView text = QStringView(item).trimmed();
    if (text.isEmpty())
        return QString();
    static const std::array<QString, 5> common{QStringLiteral("B"), QStringLiteral("D"),
                                               QStringLiteral("W"), QStringLiteral("F"),
                                               QStringLiteral("T")};
    if (text.front().unicode() < 0x80) {
        const QChar upper = text.front().toUpper();
        for (const QString &letter : common)
            if (letter.front() == upper)
                return letter;
    }
    return text.toString().toUpper().left(1);
}

// A line's amount or tax item: 0 when blank; false with the reason when it is no number (a
// group separator that groups no digits included: never read as another amount) or a number
// beyond the range of amounts.
bool lineAmount(const QString &item, const QString &what, Currency *value, QString *reason)
{
    *reason = ImportConvert::blankOrNumberFault(what, item, value);
    return reason->isEmpty();
}

// A sum as exact decimal text, "-1234.5678" as Currency writes an amount.
QString sumText(CurrencySum sum)
{
    const bool negative = sum.raw() < 0;
    QString digits;
    for (CurrencySum::Raw rest = negative ? -sum.raw() : sum.raw(); rest != 0 || digits.size() < 5;
         rest /= 10)
        digits.prepend(QChar(u'0' + int(rest % 10)));
    digits.insert(digits.size() - 4, u'.');
    return negative ? QStringLiteral("-") + digits : digits;
}

} // namespace

ImportDefs::ImpLayout jqLayout(bool nine)
{
    ImportDefs::ImpLayout l;
    l.FileType = DecSep == u',' ? ImportDefs::KindTab : ImportDefs::KindComma;
    l.PfLoc = 1;
    l.DateLoc = 3;
    l.TypeLoc = 4;
    l.CashLoc = nine ? 6 : 5;
    l.CashTaxLoc = nine ? 7 : 6;
    l.MemoLoc = nine ? 8 : 7;
    l.NumFlds = nine ? 9 : 7;
    l.DateTyp = 3;
    l.DateLen = ImportDefs::GetDTypLen(3);
    return l;
}

QChar separator()
{
    return DecSep == u',' ? QChar(u'\t') : QChar(u',');
}

bool isHeading(const QStringList &fields)
{
    return fields.size() > 1 && fields.at(1).trimmed() == u"Portfolio";
}

bool nineColumns(const QStringList &headingFields)
{
    return headingFields.size() > 5 && headingFields.at(5).trimmed() == u"Sub-Type";
}

void dropEmptySeventh(QStringList *fields)
{
    if (fields->size() > 10 && fields->at(7).trimmed().isEmpty() &&
        !fields->at(10).trimmed().isEmpty()) {
        fields->removeAt(7);
        fields->append(QString());
    }
}

QString DateSettler::settle(const QString &item)
{
    const QString text = item.trimmed();
    const QChar sep = regionalSeparator();
    QString normal = text;
    if (sep != u'/' && sep != u'-' && sep != u'.')
        normal.replace(sep, u'/');
    if (m_type == 3 && !text.isEmpty()) {
        const std::optional<int> day = Common::parseRegionalDate(text);
        // A day number reads back as its own text; a regional date does not.
        if (day && QString::number(*day) != text)
            m_type = regionalType();
    }
    return normal;
}

JQConversion convertLine(const QStringList &fields, DateSettler &dates)
{
    ImportDefs::ImpLayout layout = jqLayout(false);
    const bool hasDate = fields.size() > layout.DateLoc;
    const QString date = hasDate ? dates.settle(fields.at(layout.DateLoc)) : QString();
    layout.DateTyp = dates.dateType();
    layout.DateLen = ImportDefs::GetDTypLen(layout.DateTyp);
    JQConversion out;
    // The items are copied only when settling changed the date's text.
    if (hasDate && date != fields.at(layout.DateLoc)) {
        QStringList items = fields;
        items[layout.DateLoc] = date;
        out.conversion = ImportConvert::CnvLim(items, layout, QString());
    } else {
        out.conversion = ImportConvert::CnvLim(fields, layout, QString());
    }
    out.name = fields.size() > 2 ? fields.at(2).trimmed() : QString();
    return out;
}

NineColumnReader::NineColumnReader(std::function<void(const JQRow &)> stage)
    : m_stage(std::move(stage))
{
}

bool NineColumnReader::line(const QStringList &fields, DateSettler &dates, bool last,
                            QString *reason)
{
    static const QString none;
    const auto item = [&fields](int i) -> const QString & {
        return i < fields.size() ? fields.at(i) : none;
    };
    QString id;
    if (QStringView(item(1)).left(3).trimmed() == u"Por") {
        *reason = QStringLiteral("a heading line");
        return false;
    }
    if (!ImportConvert::checkId(item(1), true, &id, reason))
        return false;
    // A line of another type would be posted as a row no report reads.
    if (const QString why = ImportConvert::typeFault(item(4)); !why.isEmpty()) {
        *reason = why;
        return false;
    }
    static const QStringList classes{QStringLiteral("Equity"), QStringLiteral("Fix Inc."),
                                     QStringLiteral("Cash Eq."), QStringLiteral("Cash")};
    const int column = int(classes.indexOf(item(5).trimmed()));
    if (column < 0) {
        *reason = QStringLiteral("asset class \"%1\" is none of the four").arg(item(5).trimmed());
        return false;
    }
    const QString type = typeLetter(item(4));
    int day = 0;
    const QString dateText = dates.settle(item(3));
    if (!ImportConvert::CnvDte(dateText, dates.dateType(), &day)) {
        *reason = QStringLiteral("date \"%1\" is not a date").arg(item(3).trimmed());
        return false;
    }
    Currency value;
    if (!lineAmount(item(6), QStringLiteral("amount"), &value, reason))
        return false;
    Currency tax;
    if (type == u"B" && !lineAmount(item(7), QStringLiteral("tax"), &tax, reason))
        return false;
    const bool adjustment =
        (type == u"D" || type == u"W") && QStringView(item(8)).trimmed() == u"Bal Adj";
    const bool balance = type == u"B" || (adjustment && m_previousBalance);
    // The lines of one balance (its classes and their "Bal Adj" lines, one portfolio and date)
    // make one row: staged one by one, each would replace the balance the one before wrote.
    const bool joins =
        m_hasPrevious && m_previousBalance && balance && id == m_row.id && day == m_row.day;
    if (joins) {
        if (m_row.memo.trimmed().isEmpty() && !adjustment)
            m_row.memo = ImportConvert::fileMemo(item(8));
    } else {
        if (m_hasPrevious)
            stagePrevious();
        m_hasPrevious = true;
        m_row.id = id;
        m_row.day = day;
        m_row.memo = adjustment ? m_row.memo : ImportConvert::fileMemo(item(8));
        m_row.type = type;
        m_row.name = item(2).trimmed();
        m_row.alloc = item(9).trimmed();
        m_previousBalance = balance;
    }

    const int plain = 3 + column;
    const std::size_t into = (balance || type == u"T") && (type == u"D" || type == u"W")
                                 ? std::size_t(plain) + 4
                             : balance && type == u"T" ? std::size_t(plain) + 8
                                                       : std::size_t(plain);
    // The lines of a row add up in the width of a sum: the staging checks the totals.
    m_row.amounts[into] +=
        into == std::size_t(plain) + 4 && type == u"W" ? -CurrencySum(value) : CurrencySum(value);
    if (type == u"B")
        m_row.amounts[std::size_t(plain) + 8] += tax;
    if (last)
        finish();
    return true;
}

void NineColumnReader::finish()
{
    if (!m_hasPrevious)
        return;
    stagePrevious();
    m_hasPrevious = false;
}

void NineColumnReader::stagePrevious()
{
    JQRow row = m_row;
    row.balance = m_previousBalance;
    m_stage(row);
    m_row.amounts.fill(CurrencySum());
}

QString JQRow::rangeError() const
{
    static const std::array<QString, 4> classes{QStringLiteral("Equity"),
                                                QStringLiteral("Fix Inc."),
                                                QStringLiteral("Cash Eq."), QStringLiteral("Cash")};
    for (std::size_t field = 3; field <= 14; ++field) {
        if (amounts[field].inRange())
            continue;
        const QString what = field <= 6    ? QStringLiteral("amounts")
                             : field <= 10 ? QStringLiteral("\"Bal Adj\" amounts")
                                           : QStringLiteral("taxes");
        return QStringLiteral("The %1 %2 of the %3 of %4 on %5 add up to %6, beyond the range of "
                              "amounts Varnolt can hold, %7 to %8.")
            .arg(classes[(field - 3) % 4], what,
                 MODULE1::TranTypeName(balance ? QStringLiteral("B") : type), id,
                 Common::formatDay(day, DateFmt), sumText(amounts[field]),
                 Currency::min().toDecimalString(), Currency::max().toDecimalString());
    }
    return QString();
}

} // namespace TransferRead
