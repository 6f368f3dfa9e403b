// Portfolio Groups and the saved selection of the report entry window's portfolio list.
#include "common/ui/groups.h"

#include "app/state.h"
#include "common/listtext.h"
#include "common/notify.h"
#include "db/state.h"
#include "entry/state.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace Common {

// Translates between the portfolio rows of a list, the group records in MacroIDTbl and the group
// names in a combo. Rows and members are matched by trimmed portfolio ID, so each lookup walks the
// list through GetListPfID. SelGroupPf turns a record into a selection, SaveSelPf a selection into
// a record, and FillCboMac rebuilds the names and restores the one held in CurGrpID. They share
// the table's current row, which seeks and moves change, and InSetup, which makes SelGroupPf
// return at once.
QString GetListPfID(const EntryForm &form, const QListWidget *list, int row)
{
    const QListWidgetItem *item = list ? list->item(row) : nullptr;
    if (!item || !form.LblList)
        return QString();
    return listRowPfID(form.LblList->text(), item->text());
}

void SelGroupPf(const EntryForm &form, QListWidget *list, QComboBox *combo)
{
    if (InSetup || !list || !combo)
        return;
    InSetup = true;
    list->clearSelection();
    const auto idOf = [&form, list](int row) { return GetListPfID(form, list, row).trimmed(); };

    int firstShown = 0;
    if (MacroIDTbl.seek({combo->currentText().trimmed()})) {
        // Members fill the fields from 1 upwards, so the first null ends the group; a blank one is
        // skipped. The fields before GroupMemoField hold one ID each, that field a run of IDs.
        for (int field = 1; field <= GroupMemoField; ++field) {
            const dao::Value value = MacroIDTbl.field(field);
            if (value.isNull())
                break;
            const QString member = value.toString().trimmed();
            if (member.isEmpty())
                continue;
            if (FuncMode == Mode::GraphRet && list->selectedItems().size() >= 5) {
                showMessage(QStringLiteral("A maximum of 5 Portfolios may be selected."),
                            MsgIcon::Information);
                // Clearing the combo while InSetup is still set keeps a change signal from
                // re-entering here. This exit leaves CurGrpID as it was and the rows selected so
                // far stay selected.
                combo->setCurrentIndex(-1);
                InSetup = false;
                return;
            }
            if (field < GroupMemoField) {
                for (int row = 0; row < list->count(); ++row) {
                    if (idOf(row) == member) {
                        list->item(row)->setSelected(true);
                        // The list scrolls to the group's first member found, in field order,
                        // which need not be the topmost selected row.
                        if (list->selectedItems().size() == 1)
                            firstShown = row;
                        break;
                    }
                }
            } else {
                QStringList slices;
                // Cut from the untrimmed value, since IDs sit at fixed steps of three: " 12345"
                // gives "12" and "345", while trimming first would give "123" and "45".
                for (qsizetype at = 0; at < value.toString().size(); at += 3)
                    slices.append(value.toString().mid(at, 3).trimmed());
                for (int row = 0; row < list->count(); ++row)
                    if (slices.contains(idOf(row)))
                        list->item(row)->setSelected(true);
            }
        }
    }
    InSetup = false;
    CurGrpID = combo->currentText();
    if (QListWidgetItem *top = list->item(firstShown))
        list->scrollToItem(top, QAbstractItemView::PositionAtTop);
}

namespace {

// Whether a group is offered: while the list has rows, only a group with one of the selected
// portfolios. Before any selection was collected every group is offered.
bool offered(const EntryForm &form, const QStringList &members)
{
    // IDs in SelPfIDs start at index 1, so a size of 1 still means nothing collected.
    if (!form.PfList || form.PfList->count() == 0 || SelPfIDs.size() <= 1)
        return true;
    for (size_t k = 1; k < SelPfIDs.size(); ++k)
        if (members.contains(SelPfIDs[k].trimmed()))
            return true;
    return false;
}

} // namespace

void FillCboMac(const EntryForm &form)
{
    // Stays disabled unless CurGrpID is found again at the end.
    if (form.CmdDel)
        form.CmdDel->setEnabled(false);
    if (form.CboMac) {
        const QSignalBlocker quiet(form.CboMac);
        form.CboMac->clear();
    }
    try {
        if (MacroIDTbl.recordCount() == 0)
            return;
        MacroIDTbl.moveFirst();
    } catch (const dao::DaoError &) {
        return;
    }
    QStringList names;
    while (!MacroIDTbl.eof()) {
        try {
            const QString name = MacroIDTbl.field(0).toString();
            if (name.isEmpty() || name.front() == QChar(0)) {
                MacroIDTbl.deleteRecord(); // a row this program never writes
            } else if (name != SavedSelectionName && offered(form, groupMembers(MacroIDTbl))) {
                names.insert(sortedInsertPos(
                                 int(names.size()), [&names](int k) { return names.at(k); }, name),
                             name);
            }
            // Also steps on after a deletion. Inside the try, so a failing move ends the loop
            // instead of repeating the same row.
            MacroIDTbl.moveNext();
        } catch (const dao::DaoError &) {
            break; // the rows read so far are offered
        }
    }
    if (!form.CboMac)
        return;
    {
        const QSignalBlocker quiet(form.CboMac);
        form.CboMac->addItems(names);
        // Adding items to an empty combo picks the first one; this undoes that while signals are
        // still blocked.
        form.CboMac->setCurrentIndex(-1);
    }
    const QString current = CurGrpID.trimmed();
    if (current.isEmpty())
        return;
    for (int k = 0; k < form.CboMac->count(); ++k) {
        if (form.CboMac->itemText(k).trimmed() == current) {
            // Signals are not blocked here, so InSetup keeps a resulting SelGroupPf call from
            // replacing the list's selection.
            InSetup = true;
            form.CboMac->setCurrentIndex(k);
            if (form.CmdDel)
                form.CmdDel->setEnabled(true);
            InSetup = false;
            return;
        }
    }
}

void SaveSelPf(const EntryForm &form)
{
    InSetup = true;
    QListWidget *list = form.PfList;
    // isHidden() tells whether the list itself was hidden, so a list in a window that is merely
    // closed still counts.
    if (!list || list->isHidden()) {
        InSetup = false;
        return;
    }
    const qsizetype selected = list->selectedItems().size();
    InSetup = false;
    if (selected == 0)
        return;

    if (MacroIDTbl.seek({SavedSelectionName})) {
        MacroIDTbl.edit();
    } else {
        MacroIDTbl.addNew();
        MacroIDTbl.setField(0, SavedSelectionName);
    }
    if (SelPfKey.toUpper() == u"ALLPF") {
        MacroIDTbl.setField(1, QStringLiteral("[[["));
    } else {
        QStringList ids;
        // IDs are taken in list order, and the walk ends once the last selected row is found.
        for (int row = 0; row < list->count() && ids.size() < selected; ++row)
            if (list->item(row)->isSelected())
                ids.append(GetListPfID(form, list, row));
        setGroupMembers(MacroIDTbl, ids);
    }
    MacroIDTbl.update();
}

} // namespace Common
