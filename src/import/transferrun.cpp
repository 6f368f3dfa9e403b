// The transfer format's transaction import and undo.
#include "import/transferrun.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/state.h"
#include "entry/state.h"
#include "import/readers.h"
#include "import/run.h"
#include "import/transferread.h"
#include "platform/busy.h"
#include "platform/messages.h"
#include "report/state.h"
#include "transfer/staging.h"
#include "transfer/state.h"
#include "transfer/undo.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace TransferRun {
namespace {

enum class Pass { Stage, Undo };

int lastHeaders = 0;

void stageNine(const TransferRead::JQRow &row)
{
    ImpLastPfID = row.id;
    RptEndDte = row.day;
    IsBalRow = row.balance;
    StageTyp = row.type;
    for (int i = 3; i <= 14; ++i)
        TranAmts[std::size_t(i)] = row.amounts[std::size_t(i)];
    GrpMemo = row.memo;
    RowPfName = row.name;
    RowPfAlloc = row.alloc;
    ImportStaging::UpTempDB();
}

// A row of a 9-column file undone: the rows the import posted as Balances (a balance's class
// lines and its "Bal Adj" lines) are left alone; every other row is matched as it was posted.
void undoNine(const TransferRead::JQRow &row)
{
    if (row.balance)
        return;
    // Asset amounts whose sum leaves the range were refused by the import (nothing of such a
    // file was posted), so no row can match them.
    std::optional<Currency> amount = Currency();
    for (int i = 3; i <= 6; ++i)
        amount = addChecked(amount, row.amounts[std::size_t(i)]);
    if (amount)
        ImportUndo::DelMatchTran(row.id, row.day, row.type, *amount, row.memo);
}

void notValidFile(const QString &path)
{
    Messages::show(path + QStringLiteral(" is not a valid Varnolt Transaction Data Import file."),
                   Messages::OkOnly, Messages::Critical);
    OpCancelled = true;
}

// In a comma file the ID begins each record: one with a lower-case letter or more than three
// characters means the file is no transfer file (a Tab file counts such a line invalid).
bool badCommaId(const QStringList &fields)
{
    const QString id = fields.size() > 1 ? fields.at(1).trimmed() : QString();
    return id.size() > 3 || std::any_of(id.begin(), id.end(), [](QChar c) { return c.isLower(); });
}

ImportRun::PassResult readPass(const QString &path, bool nine, Pass pass)
{
    const RequestDatesKept keep; // each staged record passes its date in RptBegDte or RptEndDte
    ImportRun::PassResult result;
    ImportRead::DataFile file;
    if (!file.open(path, &result.error)) {
        result.opened = false;
        return result;
    }
    ImportDefs::ImpLayout layout = TransferRead::jqLayout(nine);
    layout.NumFlds += 1; // the trailing item the writer leaves after the last separator
    const bool comma = layout.FileType == ImportDefs::KindComma;
    const bool dropSeventh = nine && comma;
    ImportRead::RecordReader reader(file, layout, 0);
    ImportRead::RawRecord raw;
    TransferRead::DateSettler dates;
    TransferRead::NineColumnReader nineReader([pass](const TransferRead::JQRow &row) {
        Common::StepGauge();
        if (pass == Pass::Stage)
            stageNine(row);
        else
            undoNine(row);
    });
    restartEventTimer();
    while (reader.next(&raw)) {
        if (raw.ok && raw.text.trimmed().isEmpty())
            continue; // a blank line (the file's last) is no record
        // A comma file's heading was checked before the pass and is no record; a Tab file's
        // heading is read as one and counted invalid, as a leading line.
        if (comma && raw.number == 1)
            continue;
        if (comma && raw.ok && badCommaId(raw.fields)) {
            notValidFile(path);
            result.cancelled = true;
            return result;
        }
        ++result.records;
        if (dropSeventh)
            TransferRead::dropEmptySeventh(&raw.fields);
        QString reason;
        bool valid = raw.ok;
        if (!valid) {
            reason = raw.reason;
        } else if (nine) {
            // The undo reads a 9-column file as the import does, so that it matches the rows
            // the import posted.
            valid = nineReader.line(raw.fields, dates, false, &reason);
        } else {
            // The undo converts a line as the import does, so that it looks for the record as
            // the import stored it (its memo, a Deposit's or Withdrawal's amount made positive).
            const TransferRead::JQConversion c = TransferRead::convertLine(raw.fields, dates);
            valid = c.conversion.verdict == ImportConvert::Conversion::Valid;
            reason = c.conversion.reason;
            if (valid && pass == Pass::Stage)
                ImportRun::stageRecord(c.conversion.record, c.name);
            else if (valid && pass == Pass::Undo)
                ImportRun::undoRecord(c.conversion.record);
            else
                Common::StepGauge();
        }
        if (!valid)
            result.countInvalid(raw.number, reason, raw.undecodable);
        if (OpCancelled) {
            result.cancelled = true;
            return result;
        }
        letEventsRunOnTimer();
    }
    if (nine)
        nineReader.finish();
    result.cancelled = OpCancelled;
    return result;
}

// The heading: true when the first item is "Portfolio"; `nine` when its fifth is "Sub-Type".
// False with *error set when the file cannot be read (what is not a regular file among them).
bool readHeading(const QString &path, bool *nine, QString *error)
{
    ImportRead::DataFile file;
    if (!file.open(path, error))
        return false;
    ImportDefs::ImpLayout layout = TransferRead::jqLayout(true);
    ImportRead::RecordReader reader(file, layout, 0);
    ImportRead::RawRecord raw;
    if (!reader.next(&raw) || !raw.ok || !TransferRead::isHeading(raw.fields))
        return false;
    *nine = TransferRead::nineColumns(raw.fields);
    return true;
}

} // namespace

QString extensionError(const QString &path, bool portfolioFile)
{
    const QString upper = path.trimmed().toUpper();
    if (DecSep != u'.' && !portfolioFile)
        return upper.endsWith(QLatin1String(".TXT")) ? QString()
                                                     : QStringLiteral("File must be tab delimited");
    return upper.endsWith(QLatin1String(".CSV")) ? QString()
                                                 : QStringLiteral("File must be comma delimited");
}

int skippedHeaders()
{
    return lastHeaders;
}

Outcome runTransactions(const QString &path, bool undo)
{
    lastHeaders = 0;
    bool nine = false;
    QString error;
    if (!readHeading(path, &nine, &error)) {
        if (error.isEmpty()) {
            notValidFile(path);
        } else {
            Messages::show(error, Messages::OkOnly, Messages::Exclamation);
            OpCancelled = true;
        }
        Messages::show(QStringLiteral("Import Cancelled"), Messages::OkOnly, Messages::Exclamation);
        return Outcome::Cancelled;
    }
    JQLayout = nine ? QStringLiteral("PRO") : QStringLiteral("DAZ");
    GaugeStep = ImportRun::gaugeInc(1000, QFileInfo(path).size(), GaugeStep);
    RecCnt = 0;
    ImpLastPfID.clear();
    const auto failed = [](const ImportRun::PassResult &r) {
        if (!r.opened) {
            Messages::show(r.error, Messages::OkOnly, Messages::Exclamation);
            OpCancelled = true;
        }
        if (OpCancelled)
            Messages::show(QStringLiteral("Import Cancelled"), Messages::OkOnly,
                           Messages::Exclamation);
        return OpCancelled;
    };

    if (undo) {
        ImportUndo::startUndo(path); // the lists start empty on every run
        const ImportRun::PassResult done = readPass(path, nine, Pass::Undo);
        if (failed(done)) {
            ImportUndo::abandonUndo();
            return Outcome::Cancelled;
        }
        if (ImportUndo::finishUndo()) {
            ImportUndo::UndoDelRecList(0, int(DelRecs.size()));
            ImportUndo::UndoDelRecList(-1, int(NoDelRecs.size()));
        }
        return OpCancelled ? Outcome::Cancelled : Outcome::Completed;
    }

    // One pass stages the valid records and counts the invalid ones; when the user stops at the
    // question about them, the staged rows are thrown away with their store.
    ImpLastPfID.clear();
    if (!ImportStaging::MakeImpDB())
        return Outcome::Cancelled;
    TranAmts.fill(Currency());
    TaxAmts.fill(Currency());
    bool stopped = false;
    ImportStaging::withinMemory(path, [&] {
        const ImportRun::PassResult staged = readPass(path, nine, Pass::Stage);
        RecCnt = staged.records;
        lastHeaders = staged.headers;
        if (failed(staged))
            return;
        // A file of headings or invalid lines alone: "Operation completed" would call nothing a
        // success.
        if (staged.valid() == 0) {
            Messages::show(ImportRun::noTransferRecordText(path), Messages::OkOnly,
                           Messages::Exclamation);
            OpCancelled = true;
            return;
        }
        stopped = ImportRun::needsQuestion(staged) &&
                  Messages::showWithDetails(ImportRun::invalidQuestion(staged),
                                            ImportRun::invalidDetails(staged), Messages::YesNo,
                                            Messages::Question) == Messages::Yes;
        if (!stopped) {
            ImpSingle = false;
            ImportStaging::PostPfs();
        }
    });
    BalRs.close();
    ImportStaging::CloseImpDB();
    RecCnt = 0;
    if (stopped)
        return Outcome::Stopped;
    return OpCancelled ? Outcome::Cancelled : Outcome::Completed;
}

} // namespace TransferRun
