// The closing message of a transaction import or undo.
#include "import/ui/importsummary.h"

#include "db/state.h"

#include <QSet>

#include <limits>

namespace ImportSummary {
namespace {

// The leading lines a pass could not read as records, by their numbers: "Line 2 was skipped: it
// could not be read as a record." They are not called headings: a leading line may be anything
// that is no record, a record with a fault among them. A format whose heading is known names
// none: its only leading line is that heading.
QString skippedText(const ImportRun::PassResult &pass)
{
    if (pass.headers == 0 || pass.headingLines != std::numeric_limits<int>::max())
        return QString();
    if (pass.headers == 1)
        return QStringLiteral("Line %1 was skipped: it could not be read as a record.")
            .arg(pass.firstHeaderLine);
    return QStringLiteral("Lines %1 to %2 were skipped: they could not be read as records.")
        .arg(pass.firstHeaderLine)
        .arg(pass.lastHeaderLine);
}

// "7", "7 and 9", "7, 9 and 12", "7, 9, 12 and 4 more".
QString numbersText(const QList<int> &numbers, int more)
{
    QStringList items;
    for (const int number : numbers)
        items << QString::number(number);
    if (more > 0)
        items << QStringLiteral("%1 more").arg(more);
    if (items.size() < 2)
        return items.join(QString());
    const QString last = items.takeLast();
    return items.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The lines after the leading ones that a pass could not read as records, by their numbers
// whatever lines lead the file, with what became of them: an import goes on without them once the
// user has chosen not to cancel it, an undo leaves them alone.
QString passedOverText(const ImportRun::PassResult &pass, const QString &oneFate,
                       const QString &manyFate)
{
    const int others = pass.invalid - pass.headers;
    if (others <= 0)
        return QString();
    QList<int> numbers;
    for (const ImportRun::InvalidLine &line : pass.firstInvalid)
        numbers << line.number;
    const QString lines = numbersText(numbers, others - int(numbers.size()));
    return others == 1
               ? QStringLiteral("Line %1 could not be read as a record and %2.").arg(lines, oneFate)
               : QStringLiteral("Lines %1 could not be read as records and %2.")
                     .arg(lines, manyFate);
}

// The Balance records an undo passed over: it deletes none, so a Balance that the import added,
// or whose stored values it replaced, keeps what the import wrote.
QString balancesKeptText(const ImportRun::PassResult &pass)
{
    if (pass.balancesKept == 0)
        return QString();
    return pass.balancesKept == 1
               ? QStringLiteral("1 Balance record was left alone: an undo deletes no Balance, so "
                                "a Balance the import added or replaced keeps the imported "
                                "values.")
               : QStringLiteral("%1 Balance records were left alone: an undo deletes no Balance, "
                                "so the Balances the import added or replaced keep the imported "
                                "values.")
                     .arg(pass.balancesKept);
}

// What `part` of the `whole` records imported were: "1 of them is a ...", "2 of them are ...",
// "It is a ..." when the one record imported was.
QString partText(qint64 part, qint64 whole, const QString &one, const QString &many)
{
    if (part == whole)
        return part == 1 ? QStringLiteral("It is ") + one + u'.'
                         : QStringLiteral("All of them are ") + many + u'.';
    return part == 1 ? QStringLiteral("1 of them is ") + one + u'.'
                     : QStringLiteral("%1 of them are ").arg(part) + many + u'.';
}

QString countText(const ImportStaging::Posted &posted)
{
    const qint64 imported = posted.imported();
    QStringList sentences{imported == 1 ? QStringLiteral("1 record imported.")
                                        : QStringLiteral("%1 records imported.").arg(imported)};
    // What the records that did more than add a row did, each by what it changed.
    struct Part
    {
        qint64 count;
        const char *one;
        const char *many;
    };
    const Part parts[] = {
        {posted.replaced,
         "a Balance that replaced the Balance stored for its portfolio and date, its amounts, "
         "adjustments, taxes and memo",
         "Balances that replaced the Balances stored for their portfolios and dates, their "
         "amounts, adjustments, taxes and memos"},
        {posted.amountsReplaced,
         "a Balance whose amount replaced the amount of the Balance stored for its portfolio and "
         "date; that Balance kept its adjustments, taxes and memo",
         "Balances whose amounts replaced the amounts of the Balances stored for their portfolios "
         "and dates; those Balances kept their adjustments, taxes and memos"},
        {posted.adjusted,
         "a Deposit or Withdrawal of no amount that set the adjustments and taxes of the Balance "
         "of its date",
         "Deposits or Withdrawals of no amount that set the adjustments and taxes of the Balances "
         "of their dates"},
    };
    for (const Part &part : parts) {
        if (part.count > 0)
            sentences << partText(part.count, imported, QString::fromLatin1(part.one),
                                  QString::fromLatin1(part.many));
    }
    if (posted.unplaced == 1)
        sentences << QStringLiteral("1 Deposit or Withdrawal of no amount was left out: its date "
                                    "has no Balance to take its adjustments and taxes.");
    else if (posted.unplaced > 1)
        sentences << QStringLiteral("%1 Deposits or Withdrawals of no amount were left out: their "
                                    "dates have no Balance to take their adjustments and taxes.")
                         .arg(posted.unplaced);
    return sentences.join(QStringLiteral("  "));
}

QString completed(QStringList lines)
{
    lines.removeAll(QString());
    return QStringLiteral("Operation completed\n\n") + lines.join(u'\n');
}

} // namespace

QStringList portfolioIds()
{
    QStringList ids;
    if (!TranDb.isOpen())
        return ids;
    dao::Recordset rs =
        TranDb.openSnapshot(QStringLiteral("SELECT [NmeID] FROM [NameInfo] ORDER BY [NmeID]"));
    for (; !rs.eof(); rs.moveNext())
        ids << rs.fieldText(0).trimmed();
    return ids;
}

QString importedText(const ImportRun::PassResult &pass, const QStringList &before,
                     const QStringList &after, const ImportStaging::Posted &posted)
{
    QStringList lines{skippedText(pass), passedOverText(pass, QStringLiteral("was not imported"),
                                                        QStringLiteral("were not imported"))};
    const QSet<QString> known(before.cbegin(), before.cend());
    QStringList created;
    for (const QString &id : after) {
        if (!known.contains(id))
            created << id;
    }
    if (created.size() == 1)
        lines << QStringLiteral("New portfolio created for an ID the database did not hold: %1.  "
                                "An undo of this import keeps it.")
                     .arg(created.constFirst());
    else if (created.size() > 1)
        lines << QStringLiteral("New portfolios created for IDs the database did not hold: %1.  "
                                "An undo of this import keeps them.")
                     .arg(created.join(QStringLiteral(", ")));
    lines << countText(posted);
    return completed(lines);
}

QString undoneText(const ImportRun::PassResult &pass, qint64 deleted)
{
    return completed(
        {skippedText(pass),
         passedOverText(pass, QStringLiteral("was left alone"), QStringLiteral("were left alone")),
         balancesKeptText(pass),
         deleted == 0   ? QStringLiteral("No records were deleted.")
         : deleted == 1 ? QStringLiteral("1 record deleted.")
                        : QStringLiteral("%1 records deleted.").arg(deleted)});
}

} // namespace ImportSummary
