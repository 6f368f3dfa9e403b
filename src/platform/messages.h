// The message service: every message box the program shows, and its scripted form for tests.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Messages {

enum Buttons { OkOnly, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum Icon { NoIcon, Critical, Question, Exclamation, Information };
enum DefaultButton { DefaultFirst, DefaultSecond, DefaultThird };
enum Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

inline const QString DefaultTitle = QStringLiteral("Varnolt");

// One box as it was shown, with the answer it gave.
struct Box
{
    QString title;
    QString text;
    Buttons buttons = OkOnly;
    Icon icon = NoIcon;
    DefaultButton defaultButton = DefaultFirst;
    Answer answer = Ok;
    QString details; // a longer text the user may unfold below the message
};

// Shows an application-modal box over the active window and returns the button pressed. Closing
// the box without a button gives the answer of its Escape button (see safeAnswer).
Answer show(const QString &text, Buttons buttons = OkOnly, Icon icon = NoIcon,
            DefaultButton defaultButton = DefaultFirst, const QString &title = DefaultTitle);

// The same with details the user may unfold (a list of what the message is about).
Answer showWithDetails(const QString &text, const QString &details, Buttons buttons = OkOnly,
                       Icon icon = NoIcon, DefaultButton defaultButton = DefaultFirst,
                       const QString &title = DefaultTitle);

// Puts a box on screen and gives the button pressed. The user-interface library supplies it at
// start-up (platform/ui/services.h); without one a box outside scripted mode is logged and gets
// safeAnswer(), since a program without windows has nobody to ask.
using Presenter = Answer (*)(const Box &box);
void setPresenter(Presenter onScreen);

// The answer that cancels or declines: Cancel where offered, otherwise No, Abort or OK.
Answer safeAnswer(Buttons buttons);
bool offers(Buttons buttons, Answer answer);
// The answers of the buttons, in the order shown.
QList<Answer> answers(Buttons buttons);
QString answerName(Answer answer);

// Scripted mode for tests: no box is ever put on screen. Each box takes the next queued answer;
// a box with no answer queued, or whose answer does not fit its buttons, is a problem (handed to
// the failure handler of UiScript at once) and gets safeAnswer().
namespace Test {
void begin();
void end();
bool isScripted();
// Queues the answer for the next box; with expectText that box's text must contain it.
void answer(Answer answer, const QString &expectText = QString());
const QList<Box> &shown();
QStringList shownTexts();
// Problems not yet reported, plus one per queued answer left over; clears the record.
QStringList finish();
} // namespace Test

} // namespace Messages
