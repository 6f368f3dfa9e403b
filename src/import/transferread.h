// Reading the transfer format's transaction files (the 7-column layout): the fixed layouts, the
// heading, the settling of the date type and the conversion of one line. No widgets.
#pragma once

#include "import/convert.h"
#include "import/importdefs.h"

#include <QString>
#include <QStringList>

namespace TransferRead {

// The layout of a transfer transaction file (SetJQLayout): 7 columns (ID, name, date, type,
// amount, tax, memo) or 9 (ID, name, date, type, class, amount, tax, memo, allocation); comma
// separated, or Tab separated when the regional decimal symbol is ",".
ImportDefs::ImpLayout jqLayout(bool nineColumns);
// The file's separator by the regional decimal symbol.
QChar separator();

// The heading line: its first item must be "Portfolio"; its fifth "Sub-Type" marks 9 columns.
bool isHeading(const QStringList &fields);
bool nineColumns(const QStringList &headingFields);

// Own-format dates are day numbers or regional dates. The date type starts as Serial and, at the
// first date item that is not its own day number, becomes the regional order (mm-dd-yy, ddmmyy or
// yymmdd by DateFmt) for the rest of the run, whatever the regional separator.
class DateSettler
{
public:
    // The item as CnvDte is to read it (the regional separator made "/"); settles the type.
    QString settle(const QString &item);
    int dateType() const { return m_type; }

private:
    int m_type = 3;
};

// One line of the 7-column layout (fields in slots 1 ..): the record, the portfolio name of
// item 2 (for a new portfolio) and the verdict.
struct JQConversion
{
    ImportConvert::Conversion conversion;
    QString name;
};
JQConversion convertLine(const QStringList &fields, DateSettler &dates);

} // namespace TransferRead
