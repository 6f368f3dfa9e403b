// A list box that keeps its entries in alphabetical order.
#include "shell/sortedlist.h"

#include "common/listtext.h"

SortedList::SortedList(QWidget *parent) : QListWidget(parent) {}

void SortedList::AddItem(const QString &text)
{
    insertItem(Common::sortedInsertPos(
                   count(), [this](int k) { return item(k)->text(); }, text),
               text);
}

QString SortedList::List(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}
