// The program's own printer dialog.
#include "platform/ui/printerdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

// Builds a modal form from the request and later reads the same controls back as a PrinterChoice.
// The constructor fills the controls; OK and Cancel only end the dialog with their result code.
// choice() therefore returns what the controls hold even after a cancel, so the caller has to look
// at the dialog's result before using it.
PrinterDialog::PrinterDialog(const Dialogs::PrinterRequest &request, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterDialog"));
    setWindowTitle(request.title.isEmpty() ? QStringLiteral("Print") : request.title);
    setWindowModality(Qt::ApplicationModal);

    CboPrinter = new QComboBox(this);
    CboPrinter->setObjectName(QStringLiteral("CboPrinter"));
    CboPrinter->addItems(request.printers);
    // indexOf gives -1 for a current printer that is not in the list; raised to 0, it selects the
    // first one. An empty list leaves nothing selected, and choice() then returns an empty printer
    // name.
    CboPrinter->setCurrentIndex(std::max(0, int(request.printers.indexOf(request.current))));
    SpinCopies = new QSpinBox(this);
    SpinCopies->setObjectName(QStringLiteral("SpinCopies"));
    // A new spin box holds 0, so this range also lifts the starting value to 1 copy.
    SpinCopies->setRange(1, 999);
    CboOrient = new QComboBox(this);
    CboOrient->setObjectName(QStringLiteral("CboOrient"));
    // The order matters: choice() takes index 1 as landscape.
    CboOrient->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    CboOrient->setCurrentIndex(request.landscape ? 1 : 0);
    ChkToFile = new QCheckBox(QStringLiteral("Print to &file"), this);
    ChkToFile->setObjectName(QStringLiteral("ChkToFile"));
    ChkToFile->setVisible(request.offerPrintToFile);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), CboPrinter);
    form->addRow(QStringLiteral("&Copies:"), SpinCopies);
    form->addRow(QStringLiteral("&Orientation:"), CboOrient);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ChkToFile);
    layout->addWidget(buttons);
}

Dialogs::PrinterChoice PrinterDialog::choice() const
{
    Dialogs::PrinterChoice c;
    c.printer = CboPrinter->currentText();
    c.copies = SpinCopies->value();
    c.landscape = CboOrient->currentIndex() == 1;
    // Read after the dialog has closed: the box counts when it was offered, not when it shows.
    c.toFile = !ChkToFile->isHidden() && ChkToFile->isChecked();
    return c;
}
