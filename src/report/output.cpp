// Destinations of report lines.
#include "report/output.h"

#include "entry/state.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/textfile.h"
#include "report/state.h"
#include "report/writer_p.h"

#include <memory>

using ReportWriterPrivate::printing;
using ReportWriterPrivate::toPrinter;

namespace ReportOutput {
namespace {
// The open report file of the run; abortOutput() closes it, and resetReportState() through it.
struct FileState
{
    std::unique_ptr<TextFile::Writer> file;
    bool failed = false;
    QString error; // why the file could not be opened or written
};

FileState &out()
{
    static FileState s;
    return s;
}
} // namespace

QString reportFilePath()
{
    return Folders::userFile(QStringLiteral("{RPT}.TMP"));
}

bool openReportFile(const QString &path)
{
    abortOutput();
    auto file = std::make_unique<TextFile::Writer>(path, TextFile::LineEnd::CrLf);
    if (!file->isOpen()) {
        out().failed = true;
        out().error = file->errorString();
        return false;
    }
    out().file = std::move(file);
    out().failed = false;
    out().error.clear();
    return true;
}

bool reportFileOpen()
{
    return out().file != nullptr;
}

void writeLine(const QString &line)
{
    if (toPrinter()) {
        if (Printer)
            Printer->printLine(line);
        else
            out().failed = true;
        return;
    }
    // A failed write makes the commit fail, so endOutput() learns of it.
    if (out().file)
        out().file->writeLine(line);
    else
        out().failed = true;
}

bool endOutput()
{
    bool ok = !out().failed;
    if (toPrinter()) {
        ok = Printer && Printer->endDoc() && ok;
        Printer.reset();
    } else if (out().file) {
        ok = out().file->commit() && ok;
        out().file.reset();
    } else {
        ok = false;
    }
    out().failed = false;
    if (!ok && printing())
        Messages::show(QStringLiteral("The report could not be printed."), Messages::OkOnly,
                       Messages::Exclamation);
    return ok;
}

bool saveReportFile(QString *error)
{
    bool ok = !out().failed && out().file;
    QString reason = out().error;
    if (out().file) {
        ok = out().file->commit() && ok;
        if (!ok && reason.isEmpty())
            reason = out().file->errorString();
        out().file.reset();
    }
    out().failed = false;
    out().error.clear();
    if (!ok && error)
        *error = reason;
    return ok;
}

void abortOutput()
{
    if (Printer && toPrinter())
        Printer->abortDoc();
    if (toPrinter())
        Printer.reset();
    // A writer dropped before its commit leaves the old file as it was.
    out().file.reset();
    out().failed = false;
}

} // namespace ReportOutput
