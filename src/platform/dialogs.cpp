// The dialog service: the dialogs on screen through the presenter, queued answers in tests.
#include "platform/dialogs.h"

#include "platform/folders.h"
#include "platform/uiscript.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace Dialogs {
namespace {

using Answer = ScriptedAnswer;

// Constructed on first use, and the one instance shared by the dialogs and the Test functions, so
// an answer queued by a test is the one a later dialog takes.
UiScript::Script<Shown, Answer> &script()
{
    static UiScript::Script<Shown, Answer> instance{QStringLiteral("dialog")};
    return instance;
}

QString kindName(Kind kind)
{
    // Indexed by the enumerator's value, so the order must stay that of Kind: Folder is 2 and
    // gives "folder". A new kind needs its name at the same position.
    static const char *const names[] = {"open", "save", "folder", "print", "font", "printer"};
    return QString::fromLatin1(names[kind]);
}

// Open, save and folder dialogs share one answer type, as each is answered with a path.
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
    // Reached only with a value outside the enumerators; scripted() then accepts nothing but a
    // cancel.
    return Answer::Cancel;
}

Presenter &presenter()
{
    static Presenter instance;
    return instance;
}

QString titleOf(const Shown &shown)
{
    switch (shown.kind) {
    case Print:
        return shown.print.title;
    case Font:
        return shown.font.title;
    case Printer:
        return shown.printer.title;
    // Open, Save and Folder all carry their title in the file request.
    default:
        return shown.file.title;
    }
}

// The folder each remembered dialog was last answered in, for this run of the program.
QHash<QString, QString> &lastFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

bool inWorkFolder(const QString &folder)
{
    // Both sides are cleaned, so that a trailing slash or a ".." does not defeat the text
    // comparison below.
    const QString work = QDir::cleanPath(Folders::userFolder());
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The added slash keeps a sibling out: with work folder "/a/work", "/a/work/x" is inside but
    // "/a/work2" is not.
    return path == work || path.startsWith(work + u'/');
}

std::optional<QString> shownFileDialog(const FileRequest &request, bool save)
{
    if (script().isOn()) {
        const Answer answer = scripted({save ? Save : Open, request, {}, {}, {}});
        if (answer.type != Answer::Path)
            return std::nullopt;
        // The presenter receives the whole request, default extension included; a scripted path
        // gets its extension here instead.
        return withDefaultExt(answer.path, request.defaultExt);
    }
    if (!presenter().file) {
        qWarning("Dialog without a user interface");
        return std::nullopt;
    }
    return presenter().file(request, save);
}

// Takes the request by value because the folder and name may be replaced before it is shown. A
// request with no remembered name goes through unchanged and leaves no trace in lastFolders().
std::optional<QString> fileDialog(FileRequest request, bool save)
{
    if (request.remembered.isEmpty())
        return shownFileDialog(request, save);
    // A folder outside the work folder is the caller's own choice and wins over the remembered
    // one.
    if (request.folder.trimmed().isEmpty() || inWorkFolder(request.folder)) {
        const QString last = lastFolders().value(request.remembered);
        request.folder = last.isEmpty() ? QDir::homePath() : last;
        // A proposed name that carries a folder would take the dialog back there.
        if (!request.fileName.isEmpty())
            request.fileName = QFileInfo(request.fileName).fileName();
    }
    const std::optional<QString> chosen = shownFileDialog(request, save);
    // A cancel keeps the folder remembered before. The folder is stored even when the caller had
    // named one, so the next request without a folder opens there.
    if (chosen)
        lastFolders().insert(request.remembered, QFileInfo(*chosen).absolutePath());
    return chosen;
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
        // The check for duplicates covers the whole entry: "*.mdb;*.MDB" gives just "*.mdb" and
        // "*.MDB".
        for (const QString &variant : {pattern, pattern.toLower(), pattern.toUpper()})
            if (!result.contains(variant))
                result.append(variant);
    }
    // An entry without a usable pattern shows every file.
    if (result.isEmpty())
        result.append(QStringLiteral("*"));
    return result;
}

} // namespace

// Takes the parts in pairs: "Data|*.mdb|All|*.*" gives "Data (*.mdb *.MDB)" and "All (*)". A blank
// filter gives an empty list.
QStringList qtNameFilters(const QString &filter)
{
    QStringList result;
    if (filter.trimmed().isEmpty())
        return result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        // A last description without patterns still makes an entry, which then matches everything.
        const QString patterns = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        // The dialog reads the patterns from the last parentheses and, with details hidden,
        // shows what stands before them: the description as written.
        result.append(QStringLiteral("%1 (%2)").arg(description, qtPatterns(patterns).join(u' ')));
    }
    return result;
}

QString withDefaultExt(const QString &path, const QString &defaultExt)
{
    // Any suffix counts, not just the default one: with "txt", "report" becomes "report.txt" but
    // "report.v2" stays.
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

// Bypasses fileDialog(), so the given folder is used as it is and the chosen one is not
// remembered.
std::optional<QString> chooseFolder(const QString &title, const QString &folder)
{
    if (script().isOn()) {
        FileRequest request;
        request.title = title;
        request.folder = folder;
        const Answer answer = scripted({Folder, request, {}, {}, {}});
        if (answer.type != Answer::Path)
            return std::nullopt;
        return answer.path;
    }
    if (!presenter().folder) {
        qWarning("Dialog without a user interface");
        return std::nullopt;
    }
    return presenter().folder(title, folder);
}

void setPresenter(const Presenter &onScreen)
{
    // Replaces both functions together; one left null makes its dialog cancel with a warning.
    presenter() = onScreen;
}

ScriptedAnswer scripted(const Shown &shown)
{
    const QString description =
        QStringLiteral("%1 dialog \"%2\"").arg(kindName(shown.kind), titleOf(shown));
    // Recorded before the answer is looked up, so a dialog that ends up cancelled for want of an
    // answer is listed too.
    script().record(shown);
    std::optional<Answer> answer = script().take(description);
    // A cancel suits every kind of dialog; any other answer must match. A mismatched one is
    // already taken from the queue, so the next dialog does not meet it again.
    if (answer && answer->type != Answer::Cancel && answer->type != answerTypeFor(shown.kind)) {
        script().problem(QStringLiteral("answer of the wrong kind for %1").arg(description));
        answer.reset();
    }
    return answer.value_or(Answer{});
}

namespace Test {
void begin()
{
    script().begin();
    // Scripted dialogs remember folders as well, so what an earlier test chose must not decide
    // where this one's dialogs open.
    lastFolders().clear();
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
    // The kind of dialog is not known yet; whether a path suits it is checked in scripted() when
    // the answer is taken.
    script().queue({Answer::Path, path, {}, {}}, expectTitle);
}
void answerCancel(const QString &expectTitle)
{
    script().queue({Answer::Cancel, {}, {}, {}}, expectTitle);
}
void queue(const ScriptedAnswer &answer, const QString &expectTitle)
{
    script().queue(answer, expectTitle);
}
const QList<Shown> &shown()
{
    return script().shown();
}
QStringList finish()
{
    lastFolders().clear();
    return script().finish();
}
} // namespace Test

} // namespace Dialogs
