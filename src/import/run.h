// The passes of a user-defined import or undo over one data file, without widgets: the counting
// pass, the converting pass that stages each valid record (or has its match deleted), the
// invalid-records question and the progress step.
#pragma once

#include "import/convert.h"
#include "import/importdefs.h"

#include <QList>
#include <QString>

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

// How many invalid records the question's details list.
constexpr int ListedInvalid = 10;

struct PassResult
{
    bool opened = true;
    QString error; // why the file could not be read
    int records = 0;
    int invalid = 0;
    int headers = 0; // invalid records before the first valid one
    QList<InvalidLine> firstInvalid;
    bool cancelled = false; // OpCancelled was raised (a converter, staging or the undo)
    bool notValid = false;  // the file is none of the format's (said by the caller)
    int valid() const { return records - invalid; }
};

// Stages one converted record (AddTempRec); `name` names a new portfolio (empty: its ID).
void stageRecord(const ImportConvert::ImpRecord &record, const QString &name);

// Undoes one converted record (DelMatchTran with the values its import stored): a Balance is
// left alone. The record must come from the converter its import used, so that the undo looks
// for exactly what was stored (memo as stored, a Deposit's or Withdrawal's amount made positive).
void undoRecord(const ImportConvert::ImpRecord &record);

// Reads the whole file once with the reader of the layout's kind, converting every record.
// `singleId` is the portfolio of a Single definition. Every loop ends at the file's end; the
// active window's gauge steps by GaugeStep per record; events run now and then.
PassResult readFile(const QString &path, const ImportDefs::ImpLayout &layout, int recLen,
                    const QString &singleId, Pass pass);

// The question after a counting pass whose invalid records are not all leading lines, and the
// details that list the first of them.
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
