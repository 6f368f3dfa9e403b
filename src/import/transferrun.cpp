// The transfer format's transaction import and undo.
#include "import/transferrun.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/state.h"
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

// Check: reads a 9-column file for its rows' sums alone, before an undo begins its transaction.
enum class Pass { Check, Stage, Undo };

// A row whose amounts leave the range of amounts refuses the whole run before anything changes:
// an import's posting, an undo's transaction, neither has begun. False then.
bool rowInRange(const TransferRead::JQRow &row, bool undo)
{
    const QString error = row.rangeError();
    if (error.isEmpty())
        return true;
    Messages::show(error + (undo ? QStringLiteral("  Nothing was undone.")
                                 : QStringLiteral("  Nothing was imported.")),
                   Messages::OkOnly, Messages::Exclamation);
    OpCancelled = true;
    return false;
}

ImportRun::PassResult lastResult;

void stageNine(const TransferRead::JQRow &row)
{
    if (!rowInRange(row, false))
        return;
    ImportStaging::TempRow staged{row.id, row.day,  row.balance, row.type,
                                  {},     row.memo, row.name,    row.alloc};
    for (std::size_t field = 3; field <= 14; ++field)
        staged.amounts[field - 3] = *row.amounts[field].value();
    ImportStaging::UpTempDB(staged);
}

// A row of a 9-column file undone: the rows the import posted as Balances (a balance's class
// lines and its "Bal Adj" lines) are left alone, and false says so; every other row is matched
// as it was posted. Its rows' sums were checked before the undo began.
bool undoNine(const TransferRead::JQRow &row)
{
    if (row.balance)
        return false;
    CurrencySum amount;
    for (std::size_t field = 3; field <= 6; ++field)
        amount += row.amounts[field];
    if (const std::optional<Currency> stored = amount.value())
        ImportUndo::DelMatchTran(row.id, row.day, row.type, *stored, row.memo);
    return true;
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
    ImportRun::PassResult result;
    ImportRead::DataFile file;
    if (!file.open(path, &result.error)) {
        result.opened = false;
        return result;
    }
    ImportDefs::ImpLayout layout = TransferRead::jqLayout(nine);
    layout.NumFlds += 1; // the trailing item the writer leaves after the last separator
    const bool comma = layout.FileType == ImportDefs::KindComma;
    // The format's heading is its first line: a comma file's is read apart, a Tab file's is
    // counted as a record. Any other invalid line is asked about, whatever its place.
    result.headingLines = comma ? 0 : 1;
    const bool dropSeventh = nine && comma;
    ImportRead::RecordReader reader(file, layout, 0);
    ImportRead::RawRecord raw;
    TransferRead::DateSettler dates;
    TransferRead::NineColumnReader nineReader([pass, &result](const TransferRead::JQRow &row) {
        if (pass == Pass::Check) {
            rowInRange(row, true);
            return;
        }
        Common::StepGauge();
        if (pass == Pass::Stage)
            stageNine(row);
        else if (!undoNine(row))
            ++result.balancesKept;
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
            // Said by the caller, after an undo has rolled its transaction back.
            result.notValid = true;
            OpCancelled = true;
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
                result.balancesKept += ImportRun::undoRecord(c.conversion.record) ? 0 : 1;
            else if (pass != Pass::Check)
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

const ImportRun::PassResult &lastPass()
{
    return lastResult;
}

Outcome runTransactions(const QString &path, bool undo)
{
    lastResult = ImportRun::PassResult();
    bool nine = false;
    QString error;
    if (!readHeading(path, &nine, &error)) {
        if (!error.isEmpty()) {
            // A file that cannot be read is refused in one message, as the file step of the
            // Import window refuses it.
            Messages::show(error, Messages::OkOnly, Messages::Exclamation);
            OpCancelled = true;
            return Outcome::Unread;
        }
        notValidFile(path);
        Messages::show(QStringLiteral("Import Cancelled"), Messages::OkOnly, Messages::Exclamation);
        return Outcome::Cancelled;
    }
    JQLayout = nine ? QStringLiteral("PRO") : QStringLiteral("DAZ");
    GaugeStep = ImportRun::gaugeInc(1000, QFileInfo(path).size(), GaugeStep);
    RecCnt = 0;
    ImpLastPfID.clear();
    const auto failed = [&path](const ImportRun::PassResult &r) {
        if (r.notValid)
            notValidFile(path);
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
        // A 9-column file's sums are met before the transaction begins.
        if (nine && failed(readPass(path, nine, Pass::Check)))
            return Outcome::Cancelled;
        const ImportUndo::UndoRun undoing(path); // the lists start empty on every run
        const ImportRun::PassResult done = readPass(path, nine, Pass::Undo);
        lastResult = done;
        if (!done.opened || OpCancelled) {
            // A failed deletion was told where it failed, as a change not saved: one message.
            const bool told = ImportUndo::failureTold();
            ImportUndo::abandonUndo();
            if (!told)
                failed(done);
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
    const ImportStaging::Store store;
    if (!store.made())
        return Outcome::Cancelled;
    bool stopped = false;
    ImportStaging::withinMemory(path, [&] {
        const ImportRun::PassResult staged = readPass(path, nine, Pass::Stage);
        RecCnt = staged.records;
        lastResult = staged;
        if (failed(staged))
            return;
        // A file of headings or invalid lines alone: "Operation completed" would call nothing a
        // success.
        if (staged.valid() == 0) {
            Messages::showWithDetails(ImportRun::noTransferRecordText(path),
                                      ImportRun::invalidDetails(staged), Messages::OkOnly,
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
