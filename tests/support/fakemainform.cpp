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

std::optional<QString> FakeMainForm::showFileDialog(FileDialogKind kind,
                                                    Dialogs::FileRequest request)
{
    request.filter = QStringLiteral("Varnolt files *.mdb|*.mdb");
    request.defaultExt = QStringLiteral("MDB");
    return kind == FileDialogKind::Open ? Dialogs::openFile(request) : Dialogs::saveFile(request);
}
