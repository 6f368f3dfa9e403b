// Reading the transfer format's 7-column transaction files.
#include "import/transferread.h"

#include "common/regional.h"
#include "common/state.h"
#include "platform/daynum.h"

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
    l.FieldValues = QStringList(11);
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
    const ImportDefs::ImpLayout base = jqLayout(false);
    QStringList items = fields;
    if (items.size() > base.DateLoc)
        items[base.DateLoc] = dates.settle(items.at(base.DateLoc));
    ImportDefs::ImpLayout layout = base;
    layout.DateTyp = dates.dateType();
    layout.DateLen = ImportDefs::GetDTypLen(layout.DateTyp);
    JQConversion out;
    out.conversion = ImportConvert::CnvLim(items, layout, QString());
    out.name = items.size() > 2 ? items.at(2).trimmed() : QString();
    return out;
}

} // namespace TransferRead
