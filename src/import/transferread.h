// Reading the transfer format's transaction files (the 7-column layout): the fixed layouts, the
// heading, the settling of the date type and the conversion of one line. No widgets.
#pragma once

#include "import/convert.h"
#include "import/importdefs.h"

#include "platform/currency.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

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

// A comma-separated 9-column line (items in slots 1 .. 10) holding an empty seventh item ahead of
// a full line's items: the empty item is dropped and items 8 to 10 become 7 to 9. A line is taken
// as such when its tenth item, beyond the layout and its trailing separator, is not empty; a
// line of the layout (an empty tax, then memo and allocation code) is left as it is.
void dropEmptySeventh(QStringList *fields);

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

// One row of a 9-column file as it is staged: a transaction of the previous line(s), with its
// twelve amounts by Portf position (3-6 the asset classes, 7-10 their "Adj", 11-14 their "Tax"),
// each the exact sum of its lines.
struct JQRow
{
    QString id;
    int day = 0;
    bool balance = false; // staged as "B"
    QString type;         // the line's own type letter
    std::array<CurrencySum, 15> amounts{};
    QString memo;
    QString name;  // item 2 of the row's own line
    QString alloc; // item 9 of the row's own line

    // Empty when each of the twelve amounts is within the range of amounts; else the refusal
    // that names the row, the amount's class and kind, its sum and the range.
    QString rangeError() const;
};

// The 9-column converter (CnvJQRec with SetCnvAWLimAmt): each line is one transaction of one
// asset class, staged one line late, because whether it is staged as a balance depends on the
// line after it. A balance's lines of one portfolio and date, its "Bal Adj" deposits and
// withdrawals among them (as its adjustments), are staged as one "B" row holding every class.
class NineColumnReader
{
public:
    explicit NineColumnReader(std::function<void(const JQRow &)> stage);
    // Converts one line (items in slots 1 ..); false with the reason when it is invalid (a blank
    // or bad ID, the heading, a bad date, an asset class that is none of the four, an amount or
    // tax beyond the range of amounts), which changes nothing. An amount or tax that is no
    // number counts 0. `last` stages the line at once.
    bool line(const QStringList &fields, DateSettler &dates, bool last, QString *reason);
    // Stages a line still waiting (the end of a file whose last line was not marked).
    void finish();

private:
    void stagePrevious();

    std::function<void(const JQRow &)> m_stage;
    bool m_hasPrevious = false;
    bool m_previousBalance = false;
    JQRow m_row; // the previous line(s), accumulated
};

} // namespace TransferRead
