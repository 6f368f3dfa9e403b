// A list box that keeps its entries in alphabetical order, the way shared routines sort texts.
#pragma once

#include <QListWidget>

class SortedList : public QListWidget
{
    Q_OBJECT
public:
    explicit SortedList(QWidget *parent = nullptr);

    // Inserts text after every entry that sorts before or equal to it, ignoring letter case, so
    // entries with the same key keep the order in which they came.
    void AddItem(const QString &text);
    int ListCount() const { return count(); }
    QString List(int index) const;
};
