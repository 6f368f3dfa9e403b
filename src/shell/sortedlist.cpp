// A list box that keeps its entries in alphabetical order.
#include "shell/sortedlist.h"

SortedList::SortedList(QWidget *parent) : QListWidget(parent) {}

void SortedList::AddItem(const QString &text)
{
    int lo = 0;
    int hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(item(mid)->text(), text, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    insertItem(lo, text);
}

QString SortedList::List(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}
