// Test doubles of the main window and of the window in front.
#include "support/fakemainform.h"

FakeMainForm::FakeMainForm()
{
    MainForm = this;
    ActiveWindow = this;
}

FakeMainForm::~FakeMainForm()
{
    resetWindowHosts();
}

std::optional<QString> FakeMainForm::showFileDialog(const MainFileDialogRequest &request)
{
    dialogsShown.append(request);
    if (dialogAnswers.isEmpty())
        return std::nullopt;
    return dialogAnswers.takeFirst();
}
