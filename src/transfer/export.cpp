// The export of portfolio records and transactions in the transfer format.
#include "transfer/export.h"

#include "app/state.h"
#include "common/assetsum.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "db/commondb.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/schema.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/messages.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace MODULE1 {
namespace {
// The export's own state for one run.
struct ExportRun
{
    // Not owned: it points at the Writer local to ExportFile, which outlives the run.
    TextFile::Writer *file = nullptr;
    // True until the heading line is written, so a run over several portfolios gets one heading.
    bool ExpHdrPending = true;
    // One portfolio's share of the gauge; ExportTran divides it further among that portfolio's
    // rows.
    double GaugeInc = 0;
};

bool delimited()
{
    return ExportFmt != QLatin1String("N");
}

// The portfolio-record file is always comma-separated: it holds no amounts, and the portfolio
// import reads it at commas whatever the decimal symbol.
void writePfLine(ExportRun &run, const QList<QVariant> &values)
{
    QString line;
    for (const QVariant &value : values)
        line += Common::ExportField(value, u',');
    // Each delimited field brings its own closing separator, so the last one is cut off; the text
    // format has none to cut.
    if (delimited())
        line.chop(1);
    run.file->writeLine(line);
}

void ExportPfID(ExportRun &run)
{
    Common::StepGauge();
    if (run.ExpHdrPending) {
        run.ExpHdrPending = false;
        QList<QVariant> words;
        for (const char *word :
             {"NmeID", "NameType", "Name", "Account", "TaxID", "Address 1", "Address 2",
              "Address 3", "City", "State", "ZIP", "Country", "Phone"})
            words << QString::fromLatin1(word);
        // Outside the Pro edition the two headings become blanks instead of being left out, so the
        // heading always has 13 + 3 = 16 columns, matching fields 0 to 14 plus the type below.
        words << (ProEdition ? QStringLiteral("Allocation PF") : QStringLiteral(" "))
              << QStringLiteral("Memo")
              << (ProEdition ? QStringLiteral("Pf Type") : QStringLiteral(" "));
        writePfLine(run, words);
    }
    QList<QVariant> values;
    // A Null field is passed on as an empty QVariant, which keeps its column in place.
    for (int field = 0; field <= 14; ++field)
        values << (NameInfoTbl.isNull(field) ? QVariant() : QVariant(NameInfoTbl.fieldText(field)));
    // The type comes from field 16, which a table may not have, so the field count is tested
    // before the field is read. A missing, Null or blank type is written as one space.
    QString type = QStringLiteral(" ");
    if (ProEdition && NameInfoTbl.fieldCount() > 16 && !NameInfoTbl.isNull(16) &&
        !NameInfoTbl.fieldText(16).trimmed().isEmpty())
        type = NameInfoTbl.fieldText(16);
    values << type;
    writePfLine(run, values);
}

void ExportTran(ExportRun &run)
{
    // With a comma as decimal symbol, amounts contain commas themselves, so the columns are
    // separated by tabs instead.
    const QString sep = DecSep == u',' ? QStringLiteral("\t") : QStringLiteral(",");
    const bool delim = delimited();
    if (run.ExpHdrPending) {
        // Written before the rows are counted, so an export without any transactions still has its
        // heading.
        run.ExpHdrPending = false;
        QString header;
        for (const char *word :
             {"Portfolio", "Name", "Date", "Type", "Amount", "Tax Amount", "Memo"})
            header += Common::ExportField(QString::fromLatin1(word));
        run.file->writeLine(header);
    }
    OpenTranRange(CurPf, RptBegDte, RptEndDte, TypeFilter);
    // Returning on zero rows also protects the division below.
    const qint64 rows = BalRs.recordCount();
    if (rows == 0)
        return;
    // Spreads the portfolio's share over its rows: a share of 20 over 8 rows steps the gauge by
    // 2.5 a row.
    GaugeStep = run.GaugeInc / double(rows);
    // Built once because it is the same on each line of the portfolio. Transactions whose
    // portfolio record is not found are still exported, with an empty name.
    const QString name = Common::ExportField(
        PfNotFound || NameInfoTbl.isNull(2) ? QVariant() : QVariant(NameInfoTbl.fieldText(2)));
    for (; !BalRs.eof(); BalRs.moveNext()) {
        Common::StepGauge();
        const QString ExpCurType = BalRs.fieldText(2);
        // A record stored with amounts that add past the range is written with its exact sum,
        // which the import refuses as beyond the range rather than reading a wrong number.
        const CurrencySum amount = Common::SumAssetFlds(3, BalRs);
        const CurrencySum tax = Common::SumAssetFlds(11, BalRs);
        const int day = BalRs.fieldDay(1);
        const QString word = TranTypeName(ExpCurType);
        const bool hasMemo = !BalRs.isNull(15);
        const QVariant memo = hasMemo ? QVariant(BalRs.fieldText(15)) : QVariant();
        QString line = Common::ExportField(BalRs.fieldText(0)) + name;
        if (delim) {
            // The date is written in the user's format here, but as the plain day number in the
            // text format below. The line already ends in a separator, so a Null memo simply
            // leaves the last column empty.
            line += Common::formatDay(day, DateFmt) + sep + word + sep +
                    Common::amountText(amount) + sep + Common::amountText(tax) + sep;
            if (hasMemo)
                line += Common::ExportField(memo);
        } else {
            line += QString::number(day) + Common::ExportField(word) + u' ' +
                    Common::amountText(amount) + u' ' + Common::amountText(tax) + u' ' +
                    Common::ExportField(memo);
        }
        run.file->writeLine(line);
    }
}

void ExportLoop(ExportRun &run)
{
    run.ExpHdrPending = true;
    // The selection is counted from 1 and entry 0 is skipped, so NumSelPf = 3 needs four entries;
    // the size test stops the loop early if the list is shorter.
    for (int i = 1; i <= NumSelPf && size_t(i) < SelPfIDs.size(); ++i) {
        CurPf = SelPfIDs[size_t(i)];
        // Sets PfNotFound and places NameInfoTbl on the record, which both export functions rely
        // on. A portfolio without a record is skipped in XPfID mode only.
        SeekNameInfo(CurPf);
        if (FuncMode == Mode::XPfID) {
            if (!PfNotFound)
                ExportPfID(run);
        } else if (FuncMode == Mode::XPfTran) {
            ExportTran(run);
        }
    }
}

// Permission refused: the target (or, for a new file, its folder) cannot be written.
bool permissionRefused(const QString &path)
{
    const QFileInfo target(path);
    const QByteArray name =
        QFile::encodeName(target.exists() ? target.absoluteFilePath() : target.absolutePath());
    // errno is meaningful only after access has failed, so the order of the two tests matters.
    // Failures for other reasons, such as a read-only file system, return false and get the
    // general message.
    return ::access(name.constData(), W_OK) != 0 && errno == EACCES;
}

void showError(const QString &text)
{
    Messages::show(text, Messages::OkOnly, Messages::Critical);
}
} // namespace

void ExportFile(const QString &path)
{
    const QString refused = QStringLiteral("File - ") + path +
                            QStringLiteral(" - cannot be used as it is being used by another "
                                           "Program.");
    // The file as it is stays until the whole export is written: a file the user may not
    // change is refused before anything is read.
    if (QFileInfo::exists(path) && permissionRefused(path)) {
        showError(refused);
        return;
    }
    TextFile::Writer file(path, TextFile::LineEnd::CrLf);
    if (!file.isOpen()) {
        // The earlier test covered only an existing file; for a new one, this is where a folder
        // without write permission is noticed.
        showError(permissionRefused(path) ? refused
                                          : QStringLiteral("Error opening File - ") + path);
        return;
    }
    ExportRun run;
    run.file = &file;
    ProgressGauge *gauge = MainForm ? MainForm->gauge1() : nullptr;
    // The test guards against dividing by zero and against a missing gauge. A gauge maximum of 100
    // with 4 portfolios gives 25 each.
    run.GaugeInc = NumSelPf > 0 && gauge ? gauge->max() / NumSelPf : 0;
    GaugeStep = run.GaugeInc;
    QString failure;
    try {
        ExportLoop(run);
    } catch (const dao::DaoError &error) {
        failure = error.text();
    }
    // commit is reached only when the loop reported no database error, so a partial export never
    // replaces the target. If commit itself fails, failure is still empty and the writer supplies
    // the reason.
    if (failure.isEmpty() && file.commit())
        return;
    if (failure.isEmpty())
        failure = file.errorString();
    showError(QStringLiteral("Error writing File - ") + path + QLatin1Char('\n') + failure);
}

} // namespace MODULE1
