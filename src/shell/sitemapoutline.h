// The site map's outline: the tree's nodes with the commands they run, the headings, and the
// fixed printed outline with its print routine. No widgets.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace SiteMap {

// One node of the tree, in display order. level 1 nodes are roots; every other node hangs under
// the nearest node above it one level up. Trailing blanks are part of the text: twins under
// different parents differ by them.
struct Node
{
    int level = 1;
    QString text;
    QString key;           // set only on nodes that other nodes hang under
    bool expanded = false; // expanded at load
    QString array;         // the main window's menu handler a click runs; empty: none
    int index = -1;
};
const QList<Node> &nodes();

// A heading runs nothing and keeps the site map open.
bool isHeading(const QString &text);
// The node a click on this text means: the first node with exactly this text; null when none.
const Node *nodeOf(const QString &text);

// The printed outline: fixed lines with their leading blanks, not read from the tree.
const QStringList &printedOutline();
// The report heading of the printed outline.
inline const QString PrintHeading = QStringLiteral("Varnolt Site Map");
// Writes the printed outline through the report line writer into the output the caller opened:
// RptHdg, then one PrtLine per outline line.
void PrintRoutine();

} // namespace SiteMap
