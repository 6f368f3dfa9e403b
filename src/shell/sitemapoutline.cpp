// The site map's nodes, headings and printed outline.
#include "shell/sitemapoutline.h"

#include "entry/state.h"
#include "report/state.h"
#include "report/vncom.h"

namespace SiteMap {
namespace {

// Keeps two independent tables of text, the clickable nodes and the printed lines, with the
// look-ups and the print loop that work on them. The nodes are built once, on the first call of
// nodes(), and nodeOf searches them by exact text. isHeading and printedOutline hold captions of
// their own, so a changed caption must be followed up in each list by hand. Printing takes the
// lines from printedOutline through the shared RptLine to VNCOM::PrtLine and does not read the
// nodes.
Node node(int level, const char *text, const char *array = "", int index = -1)
{
    return Node{level, QString::fromLatin1(text),  QString(),
                false, QString::fromLatin1(array), index};
}

// A node that other nodes hang under.
Node parent(int level, const char *text, const char *key, bool expanded)
{
    // The menu array stays empty and the index -1, so a node made here names no handler to run.
    return Node{level, QString::fromLatin1(text), QString::fromLatin1(key), expanded, QString(),
                -1};
}

} // namespace

// The list is built on the first call and lives until the program ends, so references and node
// pointers into it stay valid. The text is the search key, which is why twins carry trailing
// blanks: "User Defined" is mnuCnv 3 and "User Defined " is mnuUndo 3. Help is written out in full
// because it has both a key and a command, which neither helper can give.
const QList<Node> &nodes()
{
    // clang-format off
    static const QList<Node> list = {
        parent(1, "File", "f", true),
        node(2, "New Database", "mnuFile", 0),
        node(2, "Open Database", "mnuFile", 1),
        node(2, "Save Database As", "mnuFile", 2),
        parent(2, "Export", "Exp", true),
        node(3, "Portfolio Data", "mnuExport", 0),
        node(3, "Transaction Data", "mnuExport", 1),
        parent(2, "Import", "Imp", true),
        parent(3, "Varnolt format", "ImpW", true),
        node(4, "Portfolio ID Data ", "mnuVNWin", 0),
        node(4, "Transaction Data ", "mnuVNWin", 1),
        node(3, "Tessaline Database", "mnuCnv", 1),
        node(3, "Holdarin Database", "mnuCnv", 2),
        node(3, "User Defined", "mnuCnv", 3),
        parent(2, "Undo Transaction Data Import", "Undo", true),
        node(3, "Varnolt Format  ", "mnuUndo", 0),
        node(3, "Tessaline Database  ", "mnuUndo", 1),
        node(3, "Holdarin Database  ", "mnuUndo", 2),
        node(3, "User Defined ", "mnuUndo", 3),
        node(2, "Backup Database", "mnuFile", 7),
        node(2, "Restore Database", "mnuFile", 8),
        node(2, "Make Anonymous Database", "mnuFile", 9),
        node(2, "Set Data Path", "mnuFile", 11),
        node(2, "Load Sample Data", "mnuFile", 13),
        node(2, "Repair Database", "mnuFile", 15),
        parent(1, "Portfolio", "pf", true),
        node(2, "Add Portfolio", "mnuPF", 0),
        node(2, "Change/Delete ", "mnuPF", 1),
        node(2, "Merge Portfolios", "mnuPF", 3),
        node(2, "Duplicate Portfolio", "mnuPF", 4),
        node(2, "Change Portfolio ID", "mnuPF", 5),
        parent(1, "Transactions", "t", true),
        node(2, "Single Portfolio-Add/Change/Delete", "mnuTran", 0),
        node(2, "Multiple Portfolios-Add", "mnuTran", 1),
        parent(1, "Performance", "p", true),
        parent(2, "Graph", "PGr", true),
        node(3, "Balance/Deposits/Withdrawals", "mnuGraph", 0),
        node(3, "Total Return", "mnuGraph", 1),
        node(3, "Rolling Period Average", "mnuGraph", 2),
        node(2, "Rate of Return", "mnuPerformance", 1),
        node(2, "Portfolio Gain/Loss", "mnuPerformance", 2),
        parent(1, "Listings", "l", true),
        node(2, "Transaction", "mnuReports", 0),
        node(2, "Portfolio ID's", "mnuReports", 1),
        node(2, "Report Title", "mnuReports", 3),
        parent(1, "Options", "o", false),
        Node{1, QStringLiteral("Help"), QStringLiteral("h"), false, QStringLiteral("MnuHelp"), 0},
    };
    // clang-format on
    return list;
}

// The match is exact, letter case and blanks included: "Varnolt format" is a heading, while
// "Varnolt Format  " under the undo branch is a command and gives false.
bool isHeading(const QString &text)
{
    static const QStringList headings = {
        QStringLiteral("File"),
        QStringLiteral("Export"),
        QStringLiteral("Import"),
        QStringLiteral("Varnolt format"),
        QStringLiteral("Undo Transaction Data Import"),
        QStringLiteral("Portfolio"),
        QStringLiteral("Transactions"),
        QStringLiteral("Performance"),
        QStringLiteral("Graph"),
        QStringLiteral("Listings"),
    };
    return headings.contains(text);
}

// The caller must pass the text with its trailing blanks. Trimmed, "Tessaline Database  " would
// find the import command mnuCnv 1 in place of the undo command mnuUndo 1.
const Node *nodeOf(const QString &text)
{
    // The loop variable has to be a reference: the address handed out is that of the list's own
    // node, and a copy would be gone on return.
    for (const Node &n : nodes()) {
        if (n.text == text)
            return &n;
    }
    return nullptr;
}

// The wording is kept apart from the tree's: the tree's "New Database" prints as "Create New
// Database", and the trailing blanks that tell twins apart are not needed here.
const QStringList &printedOutline()
{
    static const QStringList lines = [] {
        // The number is the count of leading blanks, three for each level below the top: {6,
        // "Total Return"} becomes six blanks and the text.
        const QList<std::pair<int, const char *>> outline = {
            {0, "File"},
            {3, "Create New Database"},
            {3, "Open Database"},
            {3, "Save Database As"},
            {3, "Export"},
            {6, "Portfolio Data"},
            {6, "Transaction Data"},
            {3, "Import"},
            {6, "Varnolt format"},
            {9, "Portfolio ID Data"},
            {9, "Transaction Data"},
            {6, "Tessaline Database"},
            {6, "Holdarin Database"},
            {6, "User Defined"},
            {3, "Undo Transaction Data Import"},
            {6, "Varnolt Format"},
            {6, "Tessaline Database"},
            {6, "Holdarin Database"},
            {6, "User Defined"},
            {3, "Backup Database"},
            {3, "Restore Database"},
            {3, "Make Anonymous Database"},
            {3, "Load Sample Data"},
            {3, "Repair Database"},
            {0, "Portfolio"},
            {3, "Add Portfolio"},
            {3, "Change/Delete"},
            {3, "Merge Portfolios"},
            {3, "Duplicate Portfolio"},
            {3, "Change Portfolio ID"},
            {0, "Transactions"},
            {3, "Single Portfolio-Add/Change/Delete"},
            {3, "Multiple Portfolios-Add"},
            {0, "Performance"},
            {3, "Graph"},
            {6, "Balance/Deposits/Withdrawals"},
            {6, "Total Return"},
            {6, "Rolling Period Average"},
            {3, "Rate of Return"},
            {3, "Portfolio Gain/Loss Report"},
            {0, "Listings"},
            {3, "Transaction"},
            {3, "Portfolio ID's"},
            {3, "Report Header"},
            {0, "Options"},
            {0, "Help"},
        };
        QStringList result;
        for (const auto &[blanks, text] : outline)
            result.append(QString(blanks, QLatin1Char(' ')) + QString::fromLatin1(text));
        return result;
    }();
    return lines;
}

void PrintRoutine()
{
    // The heading is shared report state; it is set before the first line goes out and stays set
    // after the return.
    RptHdg = PrintHeading;
    for (const QString &line : printedOutline()) {
        // RptLine is shared too and starts blank for every outline line, so that nothing of a
        // longer text before it is left behind a shorter one.
        RptLine = blankLine(RptWidth);
        // Each text goes in at position 1; the indent comes from the blanks within the text.
        VNCOM::putText(1, line);
        VNCOM::PrtLine();
    }
}

} // namespace SiteMap
