// The dialog service: Qt's file, print and font dialogs on screen, queued answers in tests.
#include "platform/dialogs.h"

#include "platform/printerdialog.h"
#include "platform/uiscript.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace Dialogs {
namespace {

struct Answer
{
    enum Type { Cancel, Path, Print, Font, Printer } type = Cancel;
    QString path;
    QFont font;
    PrinterChoice printer;
};

UiScript::Script<Shown, Answer> &script()
{
    static UiScript::Script<Shown, Answer> instance{QStringLiteral("dialog")};
    return instance;
}

QString kindName(Kind kind)
{
    static const char *const names[] = {"open", "save", "folder", "print", "font", "printer"};
    return QString::fromLatin1(names[kind]);
}

Answer::Type answerTypeFor(Kind kind)
{
    switch (kind) {
    case Open:
    case Save:
    case Folder:
        return Answer::Path;
    case Print:
        return Answer::Print;
    case Font:
        return Answer::Font;
    case Printer:
        return Answer::Printer;
    }
    return Answer::Cancel;
}

// The scripted answer for a dialog, or a cancel when it is missing or of the wrong kind.
Answer scripted(const Shown &shown, const QString &title)
{
    const QString description = QStringLiteral("%1 dialog \"%2\"").arg(kindName(shown.kind), title);
    script().record(shown);
    std::optional<Answer> answer = script().take(description);
    if (answer && answer->type != Answer::Cancel && answer->type != answerTypeFor(shown.kind)) {
        script().problem(QStringLiteral("answer of the wrong kind for %1").arg(description));
        answer.reset();
    }
    return answer.value_or(Answer{});
}

QWidget *parentWindow()
{
    return QApplication::activeWindow();
}

bool haveUserInterface()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    // A headless run has nobody to ask; it goes on as if the dialog had been cancelled.
    qWarning("Dialog without a user interface");
    return false;
}

bool hasWildcard(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?');
}

QString initialPath(const FileRequest &request)
{
    // A proposed "*.mdb" is a filter, which the filter list shows already, not a name.
    if (request.fileName.isEmpty() || hasWildcard(request.fileName))
        return request.folder;
    if (request.folder.isEmpty())
        return request.fileName;
    return QDir(request.folder).filePath(request.fileName);
}

std::optional<QString> fileDialog(const FileRequest &request, bool save)
{
    if (script().isOn()) {
        const Answer answer = scripted({save ? Save : Open, request, {}, {}, {}}, request.title);
        if (answer.type != Answer::Path)
            return std::nullopt;
        return withDefaultExt(answer.path, request.defaultExt);
    }
    if (!haveUserInterface())
        return std::nullopt;

    const QStringList filters = qtNameFilters(request.filter);
    QFileDialog dialog(parentWindow(), request.title, initialPath(request));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex));
    dialog.setDefaultSuffix(request.defaultExt);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        const QString name = QFileInfo(chosen).fileName();
        if (!hasWildcard(name))
            return withDefaultExt(chosen, request.defaultExt);
        // A typed pattern such as "*.txt" filters the list instead of naming a file.
        dialog.setNameFilter(name);
        dialog.selectFile(QString());
    }
}

// Each pattern as written, then in lower and in upper case, so that "VN.MDB" shows beside "vn.mdb".
QStringList qtPatterns(const QString &patterns)
{
    QStringList result;
    for (QString pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern.isEmpty())
            continue;
        if (pattern == u"*.*")
            pattern = QStringLiteral("*");
        for (const QString &variant : {pattern, pattern.toLower(), pattern.toUpper()})
            if (!result.contains(variant))
                result.append(variant);
    }
    if (result.isEmpty())
        result.append(QStringLiteral("*"));
    return result;
}

} // namespace

QStringList qtNameFilters(const QString &filter)
{
    QStringList result;
    if (filter.trimmed().isEmpty())
        return result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        // The dialog reads the patterns from the last parentheses and, with details hidden,
        // shows what stands before them: the description as written.
        result.append(QStringLiteral("%1 (%2)").arg(description, qtPatterns(patterns).join(u' ')));
    }
    return result;
}

QString withDefaultExt(const QString &path, const QString &defaultExt)
{
    if (defaultExt.isEmpty() || path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + defaultExt;
}

std::optional<QString> openFile(const FileRequest &request)
{
    return fileDialog(request, false);
}

std::optional<QString> saveFile(const FileRequest &request)
{
    return fileDialog(request, true);
}

std::optional<QString> chooseFolder(const QString &title, const QString &folder)
{
    if (script().isOn()) {
        FileRequest request;
        request.title = title;
        request.folder = folder;
        const Answer answer = scripted({Folder, request, {}, {}, {}}, title);
        if (answer.type != Answer::Path)
            return std::nullopt;
        return answer.path;
    }
    if (!haveUserInterface())
        return std::nullopt;
    const QString chosen = QFileDialog::getExistingDirectory(parentWindow(), title, folder);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

bool print(QPrinter &printer, const PrintRequest &request)
{
    if (script().isOn()) {
        const Answer answer = scripted({Print, {}, request, {}, {}}, request.title);
        if (answer.type != Answer::Print)
            return false;
        if (!answer.path.isEmpty())
            printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer.path);
        return true;
    }
    if (!haveUserInterface())
        return false;
    QPrintDialog dialog(&printer, parentWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
    if (request.offerPrintToFile)
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> chooseFont(const FontRequest &request)
{
    if (script().isOn()) {
        const Answer answer = scripted({Font, {}, {}, request, {}}, request.title);
        if (answer.type != Answer::Font)
            return std::nullopt;
        return answer.font;
    }
    if (!haveUserInterface())
        return std::nullopt;
    QFontDialog dialog(request.initial, parentWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (request.fixedPitchOnly)
        dialog.setOption(QFontDialog::MonospacedFonts);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

std::optional<PrinterChoice> choosePrinter(const PrinterRequest &request)
{
    if (script().isOn()) {
        Shown shown{Printer, {}, {}, {}, request};
        const Answer answer = scripted(shown, request.title);
        if (answer.type != Answer::Printer)
            return std::nullopt;
        return answer.printer;
    }
    if (!haveUserInterface())
        return std::nullopt;
    PrinterDialog dialog(request, parentWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

namespace Test {
void begin()
{
    script().begin();
}
void end()
{
    script().end();
}
bool isScripted()
{
    return script().isOn();
}
void answerPath(const QString &path, const QString &expectTitle)
{
    script().queue({Answer::Path, path, {}, {}}, expectTitle);
}
void answerCancel(const QString &expectTitle)
{
    script().queue({Answer::Cancel, {}, {}, {}}, expectTitle);
}
void answerPrint(const QString &printToFile, const QString &expectTitle)
{
    script().queue({Answer::Print, printToFile, {}, {}}, expectTitle);
}
void answerFont(const QFont &font, const QString &expectTitle)
{
    script().queue({Answer::Font, {}, font, {}}, expectTitle);
}
void answerPrinter(const PrinterChoice &choice, const QString &expectTitle)
{
    script().queue({Answer::Printer, {}, {}, choice}, expectTitle);
}
const QList<Shown> &shown()
{
    return script().shown();
}
QStringList finish()
{
    return script().finish();
}
} // namespace Test

} // namespace Dialogs
