// The help file: an anchor for every topic a window asks for (collected from the program's code,
// so a later window's new topic is checked too, and the topics the design names), UTF-8, and
// every contents link leads to an anchor. What the pages name on the screen exists: every menu
// path (marked <span class="menu">) is a path of the menu table with its shortcut, and every name
// of a window, control or toolbar button (marked <i>) is a text the widget code shows. No help
// page holds a merge left unresolved.
#include "platform/folders.h"
#include "shell/menutree.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

QString sourceRoot()
{
    return QDir(QStringLiteral(VARNOLT_TEST_DATA "/../../..")).canonicalPath();
}

QString helpText()
{
    const QString path =
        QDir(Folders::assetFolder()).filePath(QStringLiteral("help/Varnolt Help.htm"));
    return QString::fromUtf8(FileHelpers::bytesOf(path));
}

// Every anchor name of the page as the help browser reads it.
QSet<QString> anchorsOf(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    QSet<QString> names;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (const QString &name : it.fragment().charFormat().anchorNames())
                names.insert(name);
        }
    }
    return names;
}

// The topics the program's code hands to the help: every string literal that looks like a
// topic on a line of src/ that calls ShowHelp or speaks of a topic.
QMap<QString, QString> topicsInCode()
{
    static const QRegularExpression literal(QStringLiteral("\"([A-Za-z][A-Za-z0-9_&/,()'.-]*)\""));
    QMap<QString, QString> topics; // topic -> where
    QDirIterator it(sourceRoot() + QStringLiteral("/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QStringList lines = QString::fromUtf8(FileHelpers::bytesOf(path)).split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (!line.contains(QLatin1String("ShowHelp")) && !line.contains(QLatin1String("opic")))
                continue;
            for (auto match = literal.globalMatch(line); match.hasNext();) {
                const QString topic = match.next().captured(1);
                topics.insert(topic, QDir(sourceRoot()).relativeFilePath(path) + ':' +
                                         QString::number(i + 1));
            }
        }
    }
    return topics;
}

// A name as the help writes it: a caption without its accelerator mark, the dots of a command
// that opens a window, a label's colon or the star of a required field, blanks as one.
QString screenName(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(':')) ||
           text.endsWith(QLatin1Char('*')))
        text = text.chopped(1).trimmed();
    return text;
}

// The plain text of a piece of the page, entities decoded, blanks as one.
QString plainText(const QString &html)
{
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text.simplified();
}

// The plain texts of every piece of the page that `marked` captures.
QStringList markedTexts(const QString &html, const QRegularExpression &marked)
{
    QStringList texts;
    for (auto match = marked.globalMatch(html); match.hasNext();) {
        const QString text = plainText(match.next().captured(1));
        if (!texts.contains(text))
            texts.append(text);
    }
    return texts;
}

const QRegularExpression MenuMark(QStringLiteral("<span class=\"menu\">(.*?)</span>"),
                                  QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression ScreenMark(QStringLiteral("<i>(.*?)</i>"),
                                    QRegularExpression::DotMatchesEverythingOption);

// Every text the windows can show: the string literals of the widget code (src/shell/ and every
// ui/ folder), as screenName() writes them. Captions set per function, tool tips and the texts
// of the program's own dialogs are literals there too.
QSet<QString> screenTexts()
{
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression character(QStringLiteral("'(?:[^'\\\\]|\\\\.)'"));
    QSet<QString> texts;
    QDirIterator it(sourceRoot() + QStringLiteral("/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QLatin1String("/ui/")) && !path.contains(QLatin1String("/src/shell/")))
            continue;
        // Line by line, character literals ('"') taken out first, so that a stray quote cannot
        // pair the wrong quotes for the rest of a file.
        const QStringList lines = QString::fromUtf8(FileHelpers::bytesOf(path)).split(u'\n');
        for (QString line : lines) {
            line.remove(character);
            for (auto match = literal.globalMatch(line); match.hasNext();)
                texts.insert(screenName(match.next().captured(1)));
        }
    }
    return texts;
}

// Every text of src/ the program can say: its string literals, those written side by side
// joined, "\n" as a blank, blanks as one. A literal with arguments ("%1 records%2") is kept as a
// pattern in which each argument stands for any text, when it has text enough of its own.
struct ProgramTexts
{
    QSet<QString> plain;
    QList<QRegularExpression> patterns;
    bool says(const QString &text) const
    {
        if (plain.contains(text))
            return true;
        return std::any_of(patterns.cbegin(), patterns.cend(),
                           [&](const QRegularExpression &p) { return p.match(text).hasMatch(); });
    }
};

// Adds one text the program says, joined from its literals.
void addProgramText(ProgramTexts &texts, QString text)
{
    static const QRegularExpression argument(QStringLiteral("%\\d"));
    text.replace(QLatin1String("\\n"), QLatin1String(" "));
    text.replace(QLatin1String("\\\""), QLatin1String("\""));
    text = text.simplified();
    if (!text.contains(argument)) {
        texts.plain.insert(text);
        return;
    }
    // Arguments with little text around them ("%1: %2") would take any quote.
    const QStringList fixed = text.split(argument);
    if (fixed.join(QString()).simplified().size() < 8)
        return;
    QStringList parts;
    for (const QString &part : fixed)
        parts.append(QRegularExpression::escape(part));
    texts.patterns.append(
        QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QLatin1String(".+")))));
}

ProgramTexts programTexts()
{
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression character(QStringLiteral("'(?:[^'\\\\]|\\\\.)'"));
    // What may stand between two literals of one text: blanks, or the end of one
    // QStringLiteral and the start of the next added to it.
    static const QRegularExpression join(QRegularExpression::anchoredPattern(
        QStringLiteral("\\s*(\\)\\s*\\+\\s*QStringLiteral\\(\\s*)?")));
    ProgramTexts texts;
    QDirIterator it(sourceRoot() + QStringLiteral("/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString code = QString::fromUtf8(FileHelpers::bytesOf(it.next()));
        code.remove(character);
        QString text;
        qsizetype end = -1;
        for (auto match = literal.globalMatch(code); match.hasNext();) {
            const QRegularExpressionMatch next = match.next();
            if (end >= 0 && !join.match(code.mid(end, next.capturedStart() - end)).hasMatch()) {
                addProgramText(texts, text);
                text.clear();
            }
            text += next.captured(1);
            end = next.capturedEnd();
        }
        if (end >= 0)
            addProgramText(texts, text);
    }
    return texts;
}

// The texts the page puts in double quotes, each as the plain text shows it, blanks as one.
QStringList quotedTexts(const QString &html)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    // A file's own text in <code> (an exported line with its quoted fields) quotes no message.
    static const QRegularExpression code(QStringLiteral("<code>.*?</code>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString text = QTextDocumentFragment::fromHtml(QString(html).remove(code))
                             .toPlainText()
                             .replace(QChar::Nbsp, QLatin1Char(' '));
    QStringList quotes;
    for (auto match = quoted.globalMatch(text); match.hasNext();) {
        const QString quote = match.next().captured(1).simplified();
        if (!quotes.contains(quote))
            quotes.append(quote);
    }
    return quotes;
}

// A message the page quotes, as the program says it: "..." at either end of the quote leaves out
// the text there (the program's text then ends or begins with the rest).
bool programSays(const ProgramTexts &texts, QString quote)
{
    const bool cutFront = quote.startsWith(QLatin1String("..."));
    const bool cutEnd = quote.endsWith(QLatin1String("..."));
    if (cutFront)
        quote = quote.mid(3).trimmed();
    if (cutEnd)
        quote = quote.chopped(3).trimmed();
    if (!cutFront && !cutEnd)
        return texts.says(quote);
    return std::any_of(texts.plain.cbegin(), texts.plain.cend(), [&](const QString &said) {
        if (cutFront && cutEnd)
            return said.contains(quote);
        return cutFront ? said.endsWith(quote) : said.startsWith(quote);
    });
}

// A menu path of the table: the captions from the menu bar down, and the command's shortcut.
struct MenuPath
{
    QStringList names;
    QString shortcut;
};

QList<MenuPath> menuPaths()
{
    QList<MenuPath> paths;
    QStringList names;
    for (const MenuTree::Entry &entry : MenuTree::menuEntries()) {
        if (entry.caption == QLatin1String("-"))
            continue;
        names.resize(entry.level);
        names.append(screenName(entry.caption));
        paths.append({names, entry.shortcut});
    }
    return paths;
}

// The topics the windows of the program ask for by name, windows not built yet included.
const char *const namedTopics[] = {
    "New",
    "Site_Map",
    "Report_Setup",
    "Set_Data_Path",
    "Create_a_New_Transaction_Database",
    "Create_a_Report_Header_Title",
    "Backup_Databases",
    "Restore_Backup_Databases",
    "Make_Anonymous_Database",
    "Add_Transaction_Data_-_Single_Portfolio",
    "Edit_Transaction_Data",
    "Add_Transaction_Data_-_Multiple_Portfolios",
    "Create_a_Portfolio",
    "Delete_a_Portfolio",
    "Edit_Portfolio_ID_Data",
    "Merge_Portfolios",
    "Duplicate_a_Portfolio",
    "Change_a_Portfolio_ID",
    "Calendar_Periods",
    "Total_Return_Graph_-_Portfolio/Account_Selection",
    "Create_a_Graph_-_Total_Return",
    "Create_a_Graph_-_Roll",
    "Create_a_Portfolio_Gain/Loss_Report",
    "Portfolio_Gain/Loss_Report_-_Portfolio_Selection",
    "Beginning_&_Ending_Dates",
    "Report_Period",
    "After_Tax",
    "Net_of_Fees",
    "Report_Type",
    "Report_Mode",
    "Create_a_Rate_of_Return_Report",
    "Rate_of_Return_Report_-_Extended_Report",
    "Rate_of_Return_Report_-_Period_Returns",
    "Rate_of_Return_Report_-_Composite_Report",
    "Rate_of_Return_Report_-_Cumulative_From_Beginning_Date",
    "Rate_of_Return_Report_-_Cumulative_To_Ending_Date",
    "Rate_of_Return_Report_-_Report_Type",
    "Rate_of_Return_Report_-_Beginning_&_Ending_Dates",
    "Rate_of_Return_Report_-_Portfolio_Selection",
    "Rate_of_Return_Report_-_Portfolio_Group",
    "Rate_of_Return_Report_-_Report_Width",
    "Rate_of_Return_Report_-_Before/After_Tax",
    "Rate_of_Return_Report_-_Net_of_Fees",
    "Rate_of_Return_Report_-_Include_Cents",
    "Rate_of_Return_Report_-_Compounding_Frequency",
    "Rate_of_Return_Report_-_Report_Mode",
    "Rate_of_Return_Report_-_Multi-Year_Report",
    "Create_a_Transaction_Listing",
    "Portfolio_ID_Wild_Card_Entry",
    "Portfolio_Group",
    "Transaction_Listing_-_Portfolio_Selection",
    "Transaction_Listing_-_Report_Mode",
    "Create_a_Portfolio_Data_Listing",
    "Portfolio_ID_Listing_-_Portfolio_Selection",
    "Portfolio_ID_Listing_-_Report_Mode",
    "Export_Portfolio_Data",
    "Export_Portfolio_Data_-_Portfolio_Selection",
    "Export_Transaction_Data",
    "Export_Transaction_Data_-_Portfolio_Selection",
    "Transaction_Data_Import-User_Defined,_with_Portfolio_ID",
    "Import_Data",
    "Undo_Transaction_Data_Import",
    "Import_User-Defined_Data,_Portfolio(s)",
    "Import_User-Defined,_Record_Length/Number_of_Fields",
    "Import_User-Defined_Data,_One_Record/Line",
    "Import_User-Defined_Data,_Position_or_Location_&_Length",
    "Import_User-Defined_Data,_Import_Descriptions",
    "Import_File_-_Datafile_Name",
    "Import_File_-_Datafile_Path",
    "Import_User-Defined_Data,_Comment",
    "Import_User-Defined_Data,_Fields_separated_by",
    "Create_a_Graph_-_Balance/Deposits/Withdrawals",
    "Graphic_-_Portfolios,_Balance/Deposits/Withdrawals",
    "Graphic_-_Portfolios,_Total_Return",
    "Benchmark_Performance_Graph",
    "Create_a_Graph_-_Benchmark_Performance",
};

} // namespace

class TestHelpFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void cleanup() { TestEnv::checkUiScripts(); }

    void anchor_data()
    {
        QTest::addColumn<QString>("topic");
        for (const char *topic : namedTopics)
            QTest::addRow("named %s", topic) << QString::fromLatin1(topic);
        const QMap<QString, QString> inCode = topicsInCode();
        QVERIFY2(inCode.contains(QStringLiteral("Site_Map")), "the code scan finds no topic");
        for (auto it = inCode.cbegin(); it != inCode.cend(); ++it)
            QTest::addRow("%s at %s", qPrintable(it.key()), qPrintable(it.value())) << it.key();
    }
    void anchor()
    {
        QFETCH(QString, topic);
        static const QSet<QString> anchors = anchorsOf(helpText());
        QVERIFY2(anchors.contains(topic), qPrintable(topic));
    }

    // Only a drag with the right button zooms a graph: every passage that speaks of zooming
    // says so.
    void zoomNamesTheRightButton()
    {
        QTextDocument doc;
        doc.setHtml(helpText());
        int passages = 0;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            if (!text.contains(QLatin1String("zoom"), Qt::CaseInsensitive))
                continue;
            ++passages;
            QVERIFY2(text.contains(QLatin1String("right"), Qt::CaseInsensitive), qPrintable(text));
        }
        QVERIFY(passages > 0);
    }

    void menuPathExists_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList paths = markedTexts(helpText(), MenuMark);
        QVERIFY(paths.contains(QStringLiteral("Help > Site Map")));
        for (const QString &path : paths)
            QTest::addRow("%s", qPrintable(path)) << path;
    }
    // The path leads to an item of the menu table, and a shortcut the page gives is that item's.
    void menuPathExists()
    {
        QFETCH(QString, path);
        static const QRegularExpression withKey(QStringLiteral("^(.*) \\(([^()]+)\\)$"));
        QString names = path;
        QString key;
        if (const auto match = withKey.match(path); match.hasMatch()) {
            names = match.captured(1);
            key = match.captured(2);
        }
        const QStringList wanted = names.split(QStringLiteral(" > "));
        static const QList<MenuPath> table = menuPaths();
        const auto found = std::find_if(table.cbegin(), table.cend(),
                                        [&](const MenuPath &p) { return p.names == wanted; });
        QVERIFY2(found != table.cend(), qPrintable(path + QStringLiteral(": no such menu item")));
        if (!key.isEmpty())
            QCOMPARE(key, found->shortcut);
    }

    // A menu path the page writes without its mark would escape the check above.
    void everyMenuPathMarked()
    {
        QString rest = helpText();
        rest.remove(MenuMark);
        static const QRegularExpression path(QStringLiteral("\\w\\s*&gt;\\s*\\w"));
        const QRegularExpressionMatch match = path.match(rest);
        QVERIFY2(!match.hasMatch(),
                 qPrintable(rest.mid(std::max<qsizetype>(0, match.capturedStart() - 40), 80)));
    }

    void namedOnScreen_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList names = markedTexts(helpText(), ScreenMark);
        QVERIFY(names.contains(QStringLiteral("Recurring Entries")));
        for (const QString &name : names)
            QTest::addRow("%s", qPrintable(name)) << name;
    }
    // A window, control or button the page names is one the program shows.
    void namedOnScreen()
    {
        QFETCH(QString, name);
        static const QSet<QString> texts = screenTexts();
        QVERIFY2(texts.contains(QStringLiteral("Recurring Entries")),
                 "the code scan finds no text");
        QVERIFY2(texts.contains(name), qPrintable(name + QStringLiteral(": no window shows it")));
    }

    void quotedMessage_data()
    {
        QTest::addColumn<QString>("quote");
        const QStringList quotes = quotedTexts(helpText());
        QVERIFY(quotes.contains(QStringLiteral("Accept this Record?")));
        for (const QString &quote : quotes)
            QTest::addRow("%s", qPrintable(quote)) << quote;
    }
    // What the page quotes the program as saying is what the program says (it quoted a "No data"
    // that no window shows).
    void quotedMessage()
    {
        QFETCH(QString, quote);
        static const ProgramTexts texts = programTexts();
        QVERIFY2(programSays(texts, quote),
                 qPrintable(quote + QStringLiteral(": the program says no such text")));
    }

    // The scan and the table read what they should: a name no window shows and a path no menu
    // has are refused.
    void checksRefuseWhatDoesNotExist()
    {
        QVERIFY(!screenTexts().contains(QStringLiteral("Allocation Code")));
        const QList<MenuPath> table = menuPaths();
        const auto has = [&](const QStringList &names) {
            return std::any_of(table.cbegin(), table.cend(),
                               [&](const MenuPath &p) { return p.names == names; });
        };
        QVERIFY(has({QStringLiteral("File"), QStringLiteral("Save Database As")}));
        QVERIFY(has({QStringLiteral("Transactions"),
                     QStringLiteral("Single Portfolio - Add/Change/Delete")}));
        QVERIFY(!has({QStringLiteral("File"), QStringLiteral("Open")}));
        QCOMPARE(screenName(QStringLiteral("Recurrin&g Entries...")),
                 QStringLiteral("Recurring Entries"));
        // A message: as written, with its arguments, or cut at an end; never another one.
        const ProgramTexts texts = programTexts();
        QVERIFY(programSays(texts, QStringLiteral("Insufficient data for selected portfolio(s)")));
        QVERIFY(programSays(
            texts, QStringLiteral("Create approximately 3 Deposit records for A - Alpha Fund?")));
        QVERIFY(programSays(texts, QStringLiteral("... is not a valid Data Path name.")));
        QVERIFY(!programSays(texts, QStringLiteral("No data")));
        QVERIFY(!programSays(texts, QStringLiteral("Create approximately 3 Deposit records")));
    }

    // A merge left unresolved shows its markers and both sides on the page: no line of any help
    // page is a conflict marker.
    void noMergeMarkers()
    {
        static const QRegularExpression marker(QStringLiteral("^(<<<<<<< |>>>>>>> |=======\r?$)"));
        QDirIterator it(QDir(Folders::assetFolder()).filePath(QStringLiteral("help")), QDir::Files,
                        QDirIterator::Subdirectories);
        int pages = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            ++pages;
            const QStringList lines = QString::fromUtf8(FileHelpers::bytesOf(path)).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i)
                QVERIFY2(!marker.match(lines.at(i)).hasMatch(),
                         qPrintable(QStringLiteral("%1:%2: %3")
                                        .arg(QFileInfo(path).fileName())
                                        .arg(i + 1)
                                        .arg(lines.at(i))));
        }
        QVERIFY(pages > 0);
    }

    void wholeFile()
    {
        const QString path =
            QDir(Folders::assetFolder()).filePath(QStringLiteral("help/Varnolt Help.htm"));
        const QByteArray bytes = FileHelpers::bytesOf(path);
        QVERIFY(!bytes.isEmpty());
        // UTF-8 throughout, and it says so.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        QVERIFY(!decoder.hasError());
        QVERIFY(text.contains(QLatin1String("<meta charset=\"utf-8\">")));
        // Every link of the contents leads to an anchor of the file.
        const QSet<QString> anchors = anchorsOf(text);
        static const QRegularExpression link(QStringLiteral("href=\"#([^\"]*)\""));
        int links = 0;
        for (auto match = link.globalMatch(text); match.hasNext(); ++links) {
            QString target = match.next().captured(1);
            target.replace(QLatin1String("&amp;"), QLatin1String("&"));
            QVERIFY2(anchors.contains(target), qPrintable(target));
        }
        QVERIFY(links > int(std::size(namedTopics)));
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
