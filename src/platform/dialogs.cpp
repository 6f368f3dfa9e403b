// The dialog service: the dialogs on screen through the presenter, queued answers in tests.
#include "platform/dialogs.h"

#include "platform/uiscript.h"

#include <QFileInfo>

namespace Dialogs {
namespace {

using Answer = ScriptedAnswer;

UiScript::Script<Shown, Answer> &script()
{
    static UiScript::Script<Shown, Answer> instance{QStringLiteral("dialog")};
    return instance;
}

QString kindName(Kind kind)
{
    static const char *const names[] = {"open", "save", "folder", "print", "font"};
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
    }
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
    default:
        return shown.file.title;
    }
}

std::optional<QString> fileDialog(const FileRequest &request, bool save)
{
    if (script().isOn()) {
        const Answer answer = scripted({save ? Save : Open, request, {}, {}});
        if (answer.type != Answer::Path)
            return std::nullopt;
        return withDefaultExt(answer.path, request.defaultExt);
    }
    if (!presenter().file) {
        qWarning("Dialog without a user interface");
        return std::nullopt;
    }
    return presenter().file(request, save);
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
        const Answer answer = scripted({Folder, request, {}, {}});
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
    presenter() = onScreen;
}

ScriptedAnswer scripted(const Shown &shown)
{
    const QString description =
        QStringLiteral("%1 dialog \"%2\"").arg(kindName(shown.kind), titleOf(shown));
    script().record(shown);
    std::optional<Answer> answer = script().take(description);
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
    script().queue({Answer::Path, path, {}}, expectTitle);
}
void answerCancel(const QString &expectTitle)
{
    script().queue({Answer::Cancel, {}, {}}, expectTitle);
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
    return script().finish();
}
} // namespace Test

} // namespace Dialogs
