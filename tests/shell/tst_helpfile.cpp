// The help file: an anchor for every topic a window asks for (collected from the program's code,
// so a later window's new topic is checked too, and the topics the design names), UTF-8, and
// every contents link leads to an anchor.
#include "platform/folders.h"
#include "support/filehelpers.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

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

QTEST_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
