// The report entry window's date lists and portfolio list size.
#include "common/ui/datelists.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "platform/ui/screen.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace Common {

namespace {

std::optional<int> dateOfText(const QComboBox *combo)
{
    return combo ? parseRegionalDate(combo->currentText()) : std::nullopt;
}

// Refills a list with dates; filling is no choice by the user, so the window's handler does not
// run.
void refill(QComboBox *combo, const QList<int> &dates)
{
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const int date : dates)
        combo->addItem(formatDay(date, DateFmt));
    combo->setCurrentIndex(-1);
}

void selectEntry(QComboBox *combo, int index)
{
    if (combo && index >= 0)
        combo->setCurrentIndex(index);
}

// Pixels of rows and frame the list needs to show every row.
int heightForAllRows(const QListWidget *list)
{
    int rows = 0;
    for (int k = 0; k < list->count(); ++k)
        rows += list->sizeHintForRow(k);
    return rows + 2 * list->frameWidth();
}

} // namespace

void FillDateLists(const EntryForm &form, const BalDtArray &array)
{
    const YearEndLists lists =
        yearEndLists(array, dateOfText(form.CboDt[0]), dateOfText(form.CboDt[1]));
    refill(form.CboDt[0], lists.begDates);
    refill(form.CboDt[1], lists.endDates);
    InSetup = true;
    selectEntry(form.CboDt[0], lists.begSelected);
    selectEntry(form.CboDt[1], lists.endSelected);
    InSetup = false;
}

void SelectDates(const EntryForm &form, int begin, int end)
{
    if (begin == 0 || end == 0)
        return;
    const auto select = [](QComboBox *combo, int date) {
        for (int k = 0; combo && k < combo->count(); ++k) {
            if (parseRegionalDate(combo->itemText(k)) == date) {
                combo->setCurrentIndex(k);
                return;
            }
        }
    };
    select(form.CboDt[0], begin);
    select(form.CboDt[1], end);
}

void FitListHeight(QListWidget *list, int maximum)
{
    if (!list || maximum < 0)
        return;
    const int step = 7;
    const int maxPixels = maximum / Screen::TppY();
    const int needed = heightForAllRows(list);
    // The steps grow by one step each time, as the list is stretched until its last row shows.
    int height = step;
    int grow = step;
    while (height < needed) {
        height += grow;
        if (height > maxPixels)
            break;
        grow += step;
    }
    height = std::min(height, maxPixels);
    // Resized in place: hiding the list would take the keyboard focus from it, and letting
    // events run here would run the opener's waiting events in the middle of a window's load.
    const bool wasInSetup = InSetup;
    InSetup = true;
    const int top = list->count() > 0 ? list->indexAt(QPoint(0, 0)).row() : -1;
    list->resize(list->width(), height);
    // The first row becomes current without touching the selection.
    if (list->count() > 0)
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                QItemSelectionModel::NoUpdate);
    if (top >= 0)
        list->scrollToItem(list->item(top), QAbstractItemView::PositionAtTop);
    InSetup = wasInSetup;
}

int ListRowsHeight(const QListWidget *list, int rows)
{
    // An empty list's rows are as high as its first row will be: a line of its font.
    const int row = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    return (rows * row + 2 * list->frameWidth()) * Screen::TppY();
}

bool ListFitsAll(const QListWidget *list)
{
    if (!list || list->count() == 0)
        return true;
    return heightForAllRows(list) <= list->height();
}

} // namespace Common
