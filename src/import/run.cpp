// The passes of a user-defined import or undo.
#include "import/run.h"

#include "app/state.h"
#include "db/commondb.h"
#include "import/convert.h"
#include "import/readers.h"
#include "platform/busy.h"
#include "transfer/staging.h"
#include "transfer/state.h"
#include "transfer/undo.h"

namespace ImportRun {
namespace {

// Shared by noRecordText and noTransferRecordText, so the two messages differ only in what
// `reader` names; it is set between "no record that" and "can read" and must fit there as a noun.
QString nothingImported(const QString &path, const QString &reader)
{
    return QStringLiteral("No records were imported: ") + path +
           QStringLiteral(" holds no record that ") + reader + QStringLiteral(" can read.");
}

} // namespace

bool undoRecord(const ImportConvert::ImpRecord &r)
{
    // Steps before the Balance test, so a record that is passed over still moves the gauge.
    Common::StepGauge();
    // Balances are never undone.
    if (r.type == u'B')
        return false;
    ImportUndo::DelMatchTran(r.id, r.day, QString(r.type), r.amount, r.memo);
    return true;
}

void stageRecord(const ImportConvert::ImpRecord &r, const QString &name)
{
    ImportStaging::AddTempRec({r.id, r.day, QString(r.type), r.amount, r.tax, r.memo, name});
}

// Each record goes through the reader, then the converter, then the action of `pass`. A failure to
// open and a changed file both come back with `opened` false; `changed` tells them apart.
PassResult readFile(const QString &path, const ImportDefs::ImpLayout &layout, int recLen,
                    const QString &singleId, Pass pass, const ImportRead::FileStamp *counted)
{
    PassResult result;
    ImportRead::DataFile file;
    if (!file.open(path, &result.error)) {
        result.opened = false;
        return result;
    }
    result.stamp = file.stamp();
    const auto changed = [&result, &path] {
        result.opened = false;
        result.changed = true;
        result.error = changedFileText(path);
        return result;
    };
    // Compared before the first record is read, so a file that differs from the counted one stages
    // or undoes nothing.
    if (counted && result.stamp != *counted)
        return changed();
    ImportRead::RecordReader reader(file, layout, recLen);
    ImportRead::RawRecord raw;
    restartEventTimer();
    while (reader.next(&raw)) {
        ++result.records;
        ImportConvert::Conversion c;
        // A record the reader refused is not converted. Only its reason is set here, so its
        // handling below rests on the verdict a new Conversion starts with.
        if (!raw.ok)
            c.reason = raw.reason;
        else if (ImportDefs::isDelimited(layout.FileType))
            c = ImportConvert::CnvLim(raw.fields, layout, singleId);
        else
            c = ImportConvert::CnvFixRec(raw.text, layout, singleId);
        // The record is already in `records` but not in `invalid`, so valid() includes the one at
        // which the run was cancelled.
        if (c.verdict == ImportConvert::Conversion::Cancel) {
            OpCancelled = true;
            result.cancelled = true;
            break;
        }
        if (c.verdict == ImportConvert::Conversion::Invalid) {
            result.countInvalid(raw.number, c.reason, raw.undecodable);
            if (pass == Pass::Count)
                Common::StepGauge();
        } else if (pass == Pass::Count) {
            Common::StepGauge();
        } else if (pass == Pass::Stage) {
            // The undo is called in this condition, as the only pass left; a new Pass value would
            // end up here and delete matches unless it got its own branch first.
            stageRecord(c.record, QString()); // a new portfolio is named by its ID
        } else if (!undoRecord(c.record)) {
            ++result.balancesKept;
        }
        // Staging or the undo may have raised the flag while handling this record, so it is tested
        // before the next one is read.
        if (OpCancelled) {
            result.cancelled = true;
            break;
        }
        letEventsRunOnTimer();
    }
    // The opening check cannot see a change made during reading, so the open file is stamped again
    // after the last record. A cancelled pass keeps its cancelled result instead.
    if (counted && !result.cancelled && file.stampNow() != result.stamp)
        return changed();
    return result;
}

QString changedFileText(const QString &path)
{
    return path + QStringLiteral(" changed after its records were counted (its size or its time "
                                 "of change is not the same), so nothing was imported. Import it "
                                 "again.");
}

void PassResult::countInvalid(int number, const QString &reason, bool undecodable)
{
    ++invalid;
    // The leading lines are listed apart, so that they never take the places of the invalid
    // records after them: twelve of them hid a thirteenth invalid line from the list.
    QList<InvalidLine> *listed = &firstInvalid;
    if (!undecodable && headers + 1 == invalid && invalid == records && headers < headingLines) {
        if (++headers == 1)
            firstHeaderLine = number;
        lastHeaderLine = number;
        listed = &leadingInvalid;
    }
    // Only the list is capped; the counts go on, and invalidDetails gets its "more" figure from
    // them.
    if (listed->size() < ListedInvalid)
        listed->append({number, reason});
}

bool needsQuestion(const PassResult &result)
{
    // With headingLines 1 and two invalid lines at the head, headers is 1 and invalid 2, so the
    // question is asked.
    return result.invalid != 0 && result.invalid != result.headers;
}

QString invalidQuestion(const PassResult &result)
{
    QString text = QString::number(result.invalid) + QStringLiteral(" Invalid records");
    if (result.headers == 0)
        text += QStringLiteral("  ");
    else
        text += QStringLiteral(" (including %1 headers (?) ").arg(result.headers);
    return text + QStringLiteral(" out of total of ") + QString::number(result.records) +
           QStringLiteral(" found - cancel import ?");
}

QString invalidDetails(const PassResult &result)
{
    QStringList lines;
    const auto list = [&lines](const QList<InvalidLine> &listed, int count, const QString &more) {
        // The reason is filled in last, so a "%1" within it is not taken for a place marker.
        for (const InvalidLine &line : listed)
            lines.append(QStringLiteral("Line %1: %2").arg(line.number).arg(line.reason));
        // With 13 leading lines, 10 are listed and the closing line says 3 more.
        if (count > listed.size())
            lines.append(more.arg(count - listed.size()));
    };
    list(result.leadingInvalid, result.headers,
         QStringLiteral("... and %1 more of the lines at the head of the file"));
    list(result.firstInvalid, result.invalid - result.headers, QStringLiteral("... and %1 more"));
    return lines.join(u'\n');
}

QString noRecordText(const QString &path, const QString &definition)
{
    const QString which = definition.trimmed().isEmpty()
                              ? QStringLiteral("this definition")
                              : QStringLiteral("definition ") + definition.trimmed();
    return nothingImported(path, which);
}

QString noTransferRecordText(const QString &path)
{
    return nothingImported(path, QStringLiteral("the Varnolt transaction format"));
}

double gaugeInc(double max, qint64 bytes, double previous)
{
    const double units = double(bytes) * 4.0 / 65.0;
    // An empty file would make the division below one by zero.
    if (units <= 0.0)
        return previous;
    // For 6500 bytes the units are 400, so a maximum of 100 gives a step of 0.25.
    return max / units;
}

} // namespace ImportRun
