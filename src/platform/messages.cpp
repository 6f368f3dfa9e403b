// The message service: the box on screen through the presenter, queued answers in tests.
#include "platform/messages.h"

#include "platform/uiscript.h"

namespace Messages {
namespace {

UiScript::Script<Box, Answer> &script()
{
    static UiScript::Script<Box, Answer> instance{QStringLiteral("message box")};
    return instance;
}

QList<Answer> answersOf(Buttons buttons)
{
    switch (buttons) {
    case OkOnly:
        return {Ok};
    case OkCancel:
        return {Ok, Cancel};
    case YesNo:
        return {Yes, No};
    case YesNoCancel:
        return {Yes, No, Cancel};
    case RetryCancel:
        return {Retry, Cancel};
    case AbortRetryIgnore:
        return {Abort, Retry, Ignore};
    }
    return {Ok};
}

Presenter &presenter()
{
    static Presenter instance = nullptr;
    return instance;
}

QString describe(const Box &box)
{
    QStringList names;
    for (Answer answer : answersOf(box.buttons))
        names.append(answerName(answer));
    return QStringLiteral("message box \"%1\" [%2]").arg(box.text, names.join(u'/'));
}

} // namespace

Answer safeAnswer(Buttons buttons)
{
    const QList<Answer> answers = answersOf(buttons);
    for (Answer preferred : {Cancel, No, Abort})
        if (answers.contains(preferred))
            return preferred;
    return Ok;
}

bool offers(Buttons buttons, Answer answer)
{
    return answersOf(buttons).contains(answer);
}

void setPresenter(Presenter onScreen)
{
    presenter() = onScreen;
}

QList<Answer> answers(Buttons buttons)
{
    return answersOf(buttons);
}

QString answerName(Answer answer)
{
    static const char *const names[] = {"OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return QString::fromLatin1(names[answer]);
}

Answer show(const QString &text, Buttons buttons, Icon icon, DefaultButton defaultButton,
            const QString &title)
{
    return showWithDetails(text, QString(), buttons, icon, defaultButton, title);
}

Answer showWithDetails(const QString &text, const QString &details, Buttons buttons, Icon icon,
                       DefaultButton defaultButton, const QString &title)
{
    Box box{title, text, buttons, icon, defaultButton, Ok, details};
    if (!script().isOn()) {
        if (presenter())
            return presenter()(box);
        // A program without windows has nobody to ask; it goes on as if the box had been declined.
        qWarning("Message box without a user interface: %s", qUtf8Printable(box.text));
        return safeAnswer(buttons);
    }

    // The queued answer when it fits the box, else the safe one. (Written without resetting
    // the optional: the optimiser took the reset value for one that may be uninitialized.)
    const QString description = describe(box);
    box.answer = safeAnswer(buttons);
    if (const std::optional<Answer> queued = script().take(description)) {
        if (offers(buttons, *queued))
            box.answer = *queued;
        else
            script().problem(
                QStringLiteral("answer %1 does not fit %2").arg(answerName(*queued), description));
    }
    script().record(box);
    return box.answer;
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
void answer(Answer answer, const QString &expectText)
{
    script().queue(answer, expectText);
}
const QList<Box> &shown()
{
    return script().shown();
}
QStringList shownTexts()
{
    QStringList texts;
    for (const Box &box : shown())
        texts.append(box.text);
    return texts;
}
QStringList finish()
{
    return script().finish();
}
} // namespace Test

} // namespace Messages
