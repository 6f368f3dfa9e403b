// A window with handlers connected each way the check must tell apart.
#include "platform/eventguard.h"

// Wires the window's widgets in its constructor, mixing direct handler calls, guarded ones and
// connections that reach no _Click handler.
Demo::Demo()
{
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdNext, &QPushButton::clicked, this, &Demo::CmdNext_Click);
    connect(OptPf, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires when the button is switched off; the caption changes for on alone.
        if (on)
            Caption->setText(QStringLiteral("a ) in a text"));
    });
    // connect(CmdOld, &QPushButton::clicked, this, [this] { CmdOld_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, EventGuard::guarded([this] { CmdSave_Click(); }));
    connect(CboID, &QComboBox::activated, this,
            [this](int index) { EventGuard::run([this, index] { CboID_Click(index); }); });
    connect(Grid1, &QTableWidget::cellClicked, this, [this] { handle([this] { Grid1_Click(); }); });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { relayout(); });
    // The null slot matches any slot, so this also drops the CmdOK connection made above.
    disconnect(CmdOK, &QPushButton::clicked, this, nullptr);
}
