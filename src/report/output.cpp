// Destinations of report lines.
#include "report/output.h"

#include "entry/state.h"
#include "report/messages.h"
#include "report/state.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <memory>

namespace ReportOutput {
namespace {
struct FileState
{
    std::unique_ptr<QSaveFile> file;
    bool failed = false;
};

FileState &out()
{
    static FileState s;
    return s;
}

bool toPrinter()
{
    return ToPrinter == QLatin1String("Y");
}
} // namespace

QString reportFilePath()
{
    // The per-user folder plays the program folder for every file the program writes.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(QStringLiteral("{RPT}.TMP"));
}

bool openReportFile(const QString &path)
{
    abortOutput();
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        out().failed = true;
        return false;
    }
    out().file = std::move(file);
    out().failed = false;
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
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (!out().file || out().file->write(bytes) != bytes.size())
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
    if (!ok && PrintOpt == QLatin1String("Y"))
        ReportMessage::show(QStringLiteral("The report could not be printed."),
                            ReportMessage::Icon::Exclamation);
    return ok;
}

void abortOutput()
{
    if (Printer && toPrinter())
        Printer->abortDoc();
    if (toPrinter())
        Printer.reset();
    if (out().file) {
        out().file->cancelWriting();
        out().file.reset();
    }
    out().failed = false;
}

} // namespace ReportOutput
