// Report entry windows for the window tests: loaded for a function code and shown, and a list
// selection made as the user makes it. Header only.
#pragma once

#include "entry/ui/dazentry.h"
#include "shell/state.h"

#include <QListWidget>
#include <functional>
#include <memory>

namespace EntryFixture {

// A loaded window for mode, kept by the caller; null when the load ended with its message.
inline std::unique_ptr<DAZEntry> open(const QString &mode)
{
    FuncMode = mode;
    auto w = std::make_unique<DAZEntry>();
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

} // namespace EntryFixture
