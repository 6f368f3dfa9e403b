// The message service on screen: each box a QMessageBox over the active window.
#include "platform/ui/services.h"

#include <QApplication>
#include <QMessageBox>

namespace Ui {
using namespace Messages;

namespace {

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Ok:
        return QMessageBox::Ok;
    case Cancel:
        return QMessageBox::Cancel;
    case Abort:
        return QMessageBox::Abort;
    case Retry:
        return QMessageBox::Retry;
    case Ignore:
        return QMessageBox::Ignore;
    case Yes:
        return QMessageBox::Yes;
    case No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case NoIcon:
        return QMessageBox::NoIcon;
    case Critical:
        return QMessageBox::Critical;
    case Question:
        return QMessageBox::Question;
    case Exclamation:
        return QMessageBox::Warning;
    case Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Answer showBox(const Box &box)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // A run without windows has nobody to ask; it goes on as if the box had been declined.
        qWarning("Message box without a user interface: %s", qUtf8Printable(box.text));
        return safeAnswer(box.buttons);
    }
    QMessageBox dialog(QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(box.title);
    dialog.setTextFormat(Qt::PlainText);
    dialog.setText(box.text);
    dialog.setIcon(boxIcon(box.icon));
    if (!box.details.isEmpty())
        dialog.setDetailedText(box.details);
    const QList<Answer> answers = Messages::answers(box.buttons);
    QMessageBox::StandardButtons standard;
    for (Answer answer : answers)
        standard |= standardButton(answer);
    dialog.setStandardButtons(standard);
    const qsizetype defaultIndex = qMin<qsizetype>(box.defaultButton, answers.size() - 1);
    dialog.setDefaultButton(standardButton(answers.at(defaultIndex)));
    const Answer escape = safeAnswer(box.buttons);
    dialog.setEscapeButton(standardButton(escape));
    dialog.exec();
    const QMessageBox::StandardButton pressed = dialog.standardButton(dialog.clickedButton());
    for (Answer answer : answers)
        if (standardButton(answer) == pressed)
            return answer;
    return escape;
}

} // namespace Ui
