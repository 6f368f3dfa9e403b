// The report entry window's saved Report Design choice and its help topics.
#include "entry/designhelp.h"

#include <QHash>

namespace Entry {

// Turns check boxes 1 to 8 into a string of their digits and back, and looks up the topic name of
// a help id. designSetting and designBoxes undo each other for these boxes: 1, 3 and 8 checked
// give "138", which checks the same three again. A box's index is its digit, one character long,
// so both loops must keep the same range and a box 10 would not fit the form.
QString designSetting(const std::array<bool, 9> &boxes)
{
    QString s;
    for (int i = 1; i <= 8; ++i)
        if (boxes[i])
            s += QChar(u'0' + i);
    return s;
}

// Each box is looked for in the whole text, so order and repeats do not matter: "8331x" checks
// boxes 1, 3 and 8 just as "138" does. An empty setting leaves every box clear, so a caller that
// finds no stored setting must pass DefaultDesign to get them all checked.
std::array<bool, 9> designBoxes(const QString &setting)
{
    std::array<bool, 9> boxes{};
    for (int i = 1; i <= 8; ++i)
        boxes[i] = setting.contains(QChar(u'0' + i));
    return boxes;
}

// The table is built on the first call and kept for later ones. Some ids share a topic, as 2903
// and 3315 both give "Report_Period", so a topic does not lead back to one id.
QString helpTopic(int id)
{
    // An id can have only one row, and the rows are not strictly in number order (3302 stands
    // before 3100), so search the whole table before adding one.
    static const QHash<int, QString> topics = {
        {3, QStringLiteral("Calendar_Periods")},
        {32, QStringLiteral("Backup_Databases")},
        {2501, QStringLiteral("Total_Return_Graph_-_Portfolio/Account_Selection")},
        {2505, QStringLiteral("Create_a_Graph_-_Total_Return")},
        {2506, QStringLiteral("Create_a_Graph_-_Roll")},
        {2900, QStringLiteral("Create_a_Portfolio_Gain/Loss_Report")},
        {2901, QStringLiteral("Portfolio_Gain/Loss_Report_-_Portfolio_Selection")},
        {2902, QStringLiteral("Beginning_&_Ending_Dates")},
        {2903, QStringLiteral("Report_Period")},
        {2904, QStringLiteral("After_Tax")},
        {2905, QStringLiteral("Net_of_Fees")},
        {2906, QStringLiteral("Report_Type")},
        {2907, QStringLiteral("Report_Mode")},
        {3000, QStringLiteral("Create_a_Rate_of_Return_Report")},
        {3002, QStringLiteral("Rate_of_Return_Report_-_Extended_Report")},
        {3020, QStringLiteral("Rate_of_Return_Report_-_Period_Returns")},
        {3025, QStringLiteral("Rate_of_Return_Report_-_Composite_Report")},
        {3026, QStringLiteral("Rate_of_Return_Report_-_Cumulative_From_Beginning_Date")},
        {3027, QStringLiteral("Rate_of_Return_Report_-_Cumulative_To_Ending_Date")},
        {3030, QStringLiteral("Rate_of_Return_Report_-_Report_Type")},
        {3035, QStringLiteral("Rate_of_Return_Report_-_Beginning_&_Ending_Dates")},
        {3040, QStringLiteral("Rate_of_Return_Report_-_Portfolio_Selection")},
        {3041, QStringLiteral("Rate_of_Return_Report_-_Portfolio_Group")},
        {3050, QStringLiteral("Rate_of_Return_Report_-_Report_Width")},
        {3060, QStringLiteral("Rate_of_Return_Report_-_Before/After_Tax")},
        {3070, QStringLiteral("Rate_of_Return_Report_-_Net_of_Fees")},
        {3071, QStringLiteral("Rate_of_Return_Report_-_Include_Cents")},
        {3080, QStringLiteral("Rate_of_Return_Report_-_Compounding_Frequency")},
        {3084, QStringLiteral("Rate_of_Return_Report_-_Report_Mode")},
        {3302, QStringLiteral("Rate_of_Return_Report_-_Multi-Year_Report")},
        {3100, QStringLiteral("Create_a_Transaction_Listing")},
        {3101, QStringLiteral("Portfolio_ID_Wild_Card_Entry")},
        {3102, QStringLiteral("Portfolio_Group")},
        {3105, QStringLiteral("Transaction_Listing_-_Portfolio_Selection")},
        {3110, QStringLiteral("Transaction_Listing_-_Report_Mode")},
        {3200, QStringLiteral("Create_a_Portfolio_Data_Listing")},
        {3205, QStringLiteral("Portfolio_ID_Listing_-_Portfolio_Selection")},
        {3210, QStringLiteral("Portfolio_ID_Listing_-_Report_Mode")},
        {3300, QStringLiteral("Create_a_Portfolio_Gain/Loss_Report")},
        {3305, QStringLiteral("Portfolio_Gain/Loss_Report_-_Portfolio_Selection")},
        {3310, QStringLiteral("Beginning_&_Ending_Dates")},
        {3315, QStringLiteral("Report_Period")},
        {3320, QStringLiteral("After_Tax")},
        {3325, QStringLiteral("Net_of_Fees")},
        {3330, QStringLiteral("Report_Type")},
        {4010, QStringLiteral("Export_Portfolio_Data")},
        {4015, QStringLiteral("Export_Portfolio_Data_-_Portfolio_Selection")},
        {4020, QStringLiteral("Export_Transaction_Data")},
        {4025, QStringLiteral("Export_Transaction_Data_-_Portfolio_Selection")},
    };
    return topics.value(id);
}

} // namespace Entry
