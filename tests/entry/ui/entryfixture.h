// Report entry windows for the window tests: loaded for a function code and shown, and a list
// selection made as the user makes it. Header only.
#pragma once

#include "app/state.h"
#include "common/listtext.h"
#include "entry/ui/dazentry.h"

#include <QLabel>
#include <QListWidget>
#include <functional>
#include <memory>

namespace EntryFixture {

// A loaded window for mode, kept by the caller; null when the load ended with its message.
inline std::unique_ptr<DAZEntry> open(const QString &mode)
{
    FuncMode.setText(mode);
    auto w = std::make_unique<DAZEntry>(FuncMode);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!w->Form_Load())
        return nullptr;
    w->show();
    return w;
}

// Selects exactly the rows for which chosen(row) holds, then one click, as the user would.
inline void select(DAZEntry &w, const std::function<bool(int row)> &chosen)
{
    InSetup = true;
    w.PfList->clearSelection();
    for (int row = 0; row < w.PfList->count(); ++row)
        if (chosen(row))
            w.PfList->item(row)->setSelected(true);
    InSetup = false;
    w.PfList_Click();
}

// The IDs of the selected rows, top to bottom.
inline QStringList selectedIds(const DAZEntry &w)
{
    QStringList ids;
    for (int row = 0; row < w.PfList->count(); ++row)
        if (w.PfList->item(row)->isSelected())
            ids.append(Common::listRowPfID(w.LblList->text(), w.PfList->item(row)->text()));
    return ids;
}

// Selects exactly the rows of ids, then one click.
inline void selectIds(DAZEntry &w, const QStringList &ids)
{
    select(w, [&w, &ids](int row) {
        return ids.contains(Common::listRowPfID(w.LblList->text(), w.PfList->item(row)->text()));
    });
}

} // namespace EntryFixture
