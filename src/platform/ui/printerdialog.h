// The program's own printer dialog: the offered printers, copies, orientation and print to file.
#pragma once

#include "platform/ui/dialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

class PrinterDialog : public QDialog
{
    Q_OBJECT
public:
    PrinterDialog(const Dialogs::PrinterRequest &request, QWidget *parent = nullptr);
    Dialogs::PrinterChoice choice() const;

    QComboBox *CboPrinter = nullptr;
    QSpinBox *SpinCopies = nullptr;
    QComboBox *CboOrient = nullptr;
    QCheckBox *ChkToFile = nullptr;
};
