// The passes of a user-defined import or undo over one data file, without widgets: the counting
// pass, the converting pass that stages each valid record (or has its match deleted), the
// invalid-records question and the progress step.
#pragma once

#include "import/convert.h"
#include "import/importdefs.h"
#include "import/readers.h"

#include <QList>
#include <QString>
#include <limits>

namespace ImportRun {

enum class Pass {
    Count, // converts and counts, writes nothing
    Stage, // stages every valid record (AddTempRec)
    Undo   // hands every valid non-Balance record to DelMatchTran
};

struct InvalidLine
{
    int number = 0; // line (or fixed-length record) number
    QString reason;
};

// How many invalid records the question's details list: so many of the leading lines, and so
// many of the others.
constexpr int ListedInvalid = 10;

struct PassResult
{
    bool opened = true;
    QString error; // why the file could not be read
    // Not read: the file is not as the pass it had to match read it (error says so).
    bool changed = false;
    ImportRead::FileStamp stamp; // the file as this pass read it
    int records = 0;
    int invalid = 0;
    // Invalid records before the first valid one, none of them or before them undecodable: a
    // line the file could not decode is no heading, whatever its place, and is always asked
    // about and listed.
    int headers = 0;
    int firstHeaderLine = 0; // the line numbers of the first and last of them
    int lastHeaderLine = 0;
    // How many leading lines can be headings: any number in a file of a user-defined layout;
    // in a file of a format whose heading is known (one line, or none where it is read apart),
    // an invalid record after it is a record and is asked about.
    int headingLines = std::numeric_limits<int>::max();
    QList<InvalidLine> leadingInvalid; // the first of the `headers` lines
    QList<InvalidLine> firstInvalid;   // the first invalid records that are not among them
    int balancesKept = 0;              // Balance records an undo passed over (it deletes none)
    bool cancelled = false;            // OpCancelled was raised (a converter, staging or the undo)
    bool notValid = false;             // the file is none of the format's (said by the caller)
    int valid() const { return records - invalid; }
    // Counts the invalid record just counted in `records`; `undecodable` as RawRecord's.
    void countInvalid(int number, const QString &reason, bool undecodable);
};

// Stages one converted record (AddTempRec); `name` names a new portfolio (empty: its ID).
void stageRecord(const ImportConvert::ImpRecord &record, const QString &name);

// Undoes one converted record (DelMatchTran with the values its import stored): a Balance is
// left alone, and false says so. The record must come from the converter its import used, so
// that the undo looks for exactly what was stored (memo as stored, a Deposit's or Withdrawal's
// amount made positive).
bool undoRecord(const ImportConvert::ImpRecord &record);

// Reads the whole file once with the reader of the layout's kind, converting every record.
// `singleId` is the portfolio of a Single definition. Every loop ends at the file's end; the
// active window's gauge steps by GaugeStep per record; events run now and then. With `counted`
// (the stamp of the counting pass) the pass reads only the file that pass read: a file changed
// since (another file by the name, another size or time of change), or while this pass read it,
// gives `changed` and the message, and what the pass staged must not be posted.
PassResult readFile(const QString &path, const ImportDefs::ImpLayout &layout, int recLen,
                    const QString &singleId, Pass pass,
                    const ImportRead::FileStamp *counted = nullptr);

// The message of a file changed between the passes of one run.
QString changedFileText(const QString &path);

// The question after a counting pass whose invalid records are not all leading lines, and the
// details that list the first of the leading lines and the first of the others, each by number.
bool needsQuestion(const PassResult &result);
QString invalidQuestion(const PassResult &result);
QString invalidDetails(const PassResult &result);

// What an import says when its file holds no record that the definition can read (an empty or
// binary file, one of headings only, another layout): nothing can be imported, and the run ends
// cancelled rather than completed. `definition` may be empty (a definition not yet saved).
QString noRecordText(const QString &path, const QString &definition);
// The same for a transaction file of the transfer format.
QString noTransferRecordText(const QString &path);

// The progress step: the gauge's maximum over (file bytes x 4 / 65); `previous` for an empty
// file.
double gaugeInc(double max, qint64 bytes, double previous);

} // namespace ImportRun
