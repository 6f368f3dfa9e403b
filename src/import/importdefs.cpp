// Import definitions: date types, the check, the working layout and the MacroFile row.
#include "import/importdefs.h"

#include "platform/dao/dao.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace ImportDefs {
namespace {

// Holds import definitions as rules and conversions, with no state beyond constant tables. A
// definition moves between three forms: loadRow turns a MacroFile row into a DefScreen of box
// texts, saveRow writes one back, and layoutOf turns the texts into the numbers a reader works
// with. checkParams judges the screen and may raise its field count, so it belongs before layoutOf
// and saveRow, which check nothing themselves. Blank, zero and Null all mean "not set" throughout,
// and boxNumber and boxText keep that the same in both directions.
struct DateTypeInfo
{
    const char *name;
    int length;
};

// The position in this table is what dateTypeCode stores, so reordering or inserting entries would
// change the meaning of rows already saved. New types can only go at the end, together with
// DateTypeCount and the letter range in dateTypeIndex.
constexpr std::array<DateTypeInfo, DateTypeCount> DateTypes{{
    {"mmddyy", 6},
    {"mm-dd-yy", 8},
    {"mm-dd-yyyy", 10},
    {"Serial", 5},
    {"yymmdd", 6},
    {"yyyymmdd", 8},
    {"mmddyyyy", 8},
    {"ddmmyy", 6},
    {"ddmmyyyy", 8},
    {"dd-mm-yy", 8},
    {"dd-mm-yyyy", 10},
    {"yy-mm-dd", 8},
    {"yyyy-mm-dd", 10},
}};

// MacroFile fields by position.
enum Field {
    FName = 0,
    FAA = 1,
    FFileType = 2,
    FMultSingle = 3,
    FRecLen = 4,
    FNumFlds = 5,
    FPfLoc = 6,
    FPfLen = 7,
    FTypeLoc = 8,
    FDateLoc = 9,
    FDateTyp = 10,
    FMemoLoc = 11,
    FMemoLen = 12,
    // From here the positions jump: 13 to 15, 17 to 19, 21 to 23 and 25 to 27 are columns that
    // loadRow and saveRow leave alone. The numbers must therefore stay explicit.
    FCashLoc = 16,
    FCashLen = 20,
    FCashTaxLoc = 24,
    FCashTaxLen = 28,
    FFileName = 29,
    FPathName = 30,
    FMemo = 31,
};

// A stored number as a box shows it: 0 and Null are blank.
QString boxText(const dao::Recordset &rs, int field)
{
    const dao::Value value = rs.field(field);
    const qint64 number = value.toLongLong();
    return number == 0 ? QString() : QString::number(number);
}

} // namespace

const QStringList &dateTypeNames()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const QStringList names = [] {
        QStringList list;
        for (const DateTypeInfo &type : DateTypes)
            list.append(QString::fromLatin1(type.name));
        return list;
    }();
    return names;
}

int GetDTypLen(int dateType)
{
    if (dateType < 0 || dateType >= DateTypeCount)
        return 0;
    return DateTypes[std::size_t(dateType)].length;
}

// One character per type: 9 gives "9", 10 gives "a" and 12 gives "c". An index out of range is
// stored as "0" and so reads back as type 0.
QString dateTypeCode(int dateType)
{
    if (dateType < 0 || dateType >= DateTypeCount)
        return QStringLiteral("0");
    if (dateType < 10)
        return QString::number(dateType);
    return QString(QChar(u'a' + (dateType - 10)));
}

int dateTypeIndex(const QString &code)
{
    // Hexadecimal digits, lower case only; "d" to "f" name no date type and count as type 0 too.
    if (code.size() != 1)
        return 0;
    const QChar c = code.at(0);
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    // The reverse of dateTypeCode: "b" gives 10 + 1 = 11, which is yy-mm-dd.
    if (c >= u'a' && c <= u'c')
        return 10 + (c.unicode() - u'a');
    return 0;
}

// Blanks around the number are ignored, but the rest must be a number as a whole: " 12 " gives 12,
// "12a" gives 0, and so does a value too large for an int.
int boxNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? number : 0;
}

// The screen is written in one place only, just before a delimited definition passes, so a refused
// one keeps its boxes as typed.
bool checkParams(DefScreen &screen)
{
    const int typeLoc = boxNumber(screen.typeLoc);
    const int dateLoc = boxNumber(screen.dateLoc);
    // Without Multiple the portfolio boxes count as blank, so text left in them can neither clash
    // with another location nor be required.
    const int pfLoc = screen.multiple ? boxNumber(screen.pfLoc) : 0;
    const int memoLoc = boxNumber(screen.memoLoc);
    const int amtLoc = boxNumber(screen.amtLoc);
    const int taxLoc = boxNumber(screen.taxLoc);
    if (amtLoc == 0 || dateLoc == 0 || typeLoc == 0 || (screen.multiple && pfLoc == 0))
        return false;

    // Type, Date, Portfolio ID, Memo, Amount, Tax Amount: every pair, not only neighbours.
    const std::array<int, 6> locs{typeLoc, dateLoc, pfLoc, memoLoc, amtLoc, taxLoc};
    // Zeros are skipped, since several optional boxes may be blank at once. With date and tax
    // amount both at 2, the pair i = 1, j = 5 refuses the definition.
    for (std::size_t i = 0; i < locs.size(); ++i)
        for (std::size_t j = i + 1; j < locs.size(); ++j)
            if (locs[i] != 0 && locs[i] == locs[j])
                return false;

    if (isDelimited(screen.kind)) {
        // Each location is a field number here, so the count must reach the largest one. A count
        // of 4 with the amount at 7 becomes 7; a count of 9 stays 9.
        const int most = *std::max_element(locs.begin(), locs.end());
        screen.numFlds = QString::number(std::max(boxNumber(screen.numFlds), most));
        return true;
    }

    const int amtLen = boxNumber(screen.amtLen);
    const int pfLen = screen.multiple ? boxNumber(screen.pfLen) : 0;
    if (amtLen == 0 || (screen.multiple && pfLen == 0))
        return false;
    // Without a record length the fixed-length reader could never end a record.
    if (screen.kind == KindFixed) {
        const int recLen = boxNumber(screen.recLen);
        if (recLen < 1 || recLen > MaxRecLen)
            return false;
    }
    // Must keep the order of locs, because the two arrays are paired by index below. The type
    // takes a single column.
    const std::array<int, 6> lens{1,      GetDTypLen(screen.dateType),
                                  pfLen,  boxNumber(screen.memoLen),
                                  amtLen, boxNumber(screen.taxLen)};
    std::vector<std::pair<int, int>> fields;
    for (std::size_t i = 0; i < locs.size(); ++i)
        if (locs[i] != 0)
            fields.emplace_back(locs[i], lens[i]);
    // Sorting by location makes it enough to compare neighbours. A date at 1 of length 8 covers
    // columns 1 to 8, so an amount at 8 is refused (8 < 1 + 8) and one at 9 passes.
    std::sort(fields.begin(), fields.end());
    // A field covers the columns loc .. loc + len - 1; the next may begin only after them.
    for (std::size_t i = 0; i + 1 < fields.size(); ++i)
        if (fields[i + 1].first < fields[i].first + fields[i].second)
            return false;
    return true;
}

ImpLayout layoutOf(const DefScreen &screen)
{
    ImpLayout layout;
    layout.FileType = screen.kind;
    if (screen.multiple) {
        layout.PfLoc = boxNumber(screen.pfLoc);
        layout.PfLen = boxNumber(screen.pfLen);
    }
    layout.TypeLoc = boxNumber(screen.typeLoc);
    layout.DateLoc = boxNumber(screen.dateLoc);
    layout.DateTyp = screen.dateType;
    layout.DateLen = GetDTypLen(screen.dateType);
    layout.CashLoc = boxNumber(screen.amtLoc);
    layout.CashTaxLoc = boxNumber(screen.taxLoc);
    // Only the numbers the kind uses are filled in; the others keep their 0, whatever the boxes
    // hold.
    if (isDelimited(screen.kind)) {
        layout.NumFlds = boxNumber(screen.numFlds);
    } else {
        layout.CashLen = boxNumber(screen.amtLen);
        layout.CashTaxLen = boxNumber(screen.taxLen);
        layout.MemoLen = boxNumber(screen.memoLen);
    }
    layout.MemoLoc = boxNumber(screen.memoLoc);
    // NumFlds is set for delimited kinds only, so fixed kinds keep an empty list. Seven fields
    // give nine null strings.
    if (layout.NumFlds != 0)
        layout.FieldValues = QStringList(layout.NumFlds + 2);
    return layout;
}

// A definition that passed checkParams cannot be hidden by this test, since equal type and memo
// locations are refused there.
bool isListed(const dao::Recordset &macroFile)
{
    const auto two = [&](int field) { return macroFile.field(field).toLongLong() == 2; };
    return !(two(FTypeLoc) && two(FMemoLoc) && two(FMemoLen));
}

DefScreen loadRow(const dao::Recordset &rs)
{
    DefScreen s;
    // Only the exact text "M" means Multiple; any other value, Null included, loads as single.
    s.multiple = rs.field(FMultSingle).toString() == u"M";
    const QString kind = rs.field(FFileType).toString().trimmed();
    // An empty kind, and below it an unknown letter, falls back to comma, so the screen always
    // holds one of the four kinds.
    s.kind = kind.isEmpty() ? QChar(KindComma) : kind.at(0);
    if (s.kind != KindComma && s.kind != KindTab && s.kind != KindFixed && s.kind != KindLines)
        s.kind = KindComma;
    if (isDelimited(s.kind))
        s.numFlds = boxText(rs, FNumFlds);
    if (s.kind == KindFixed)
        s.recLen = boxText(rs, FRecLen);
    if (s.multiple) {
        s.pfLoc = boxText(rs, FPfLoc);
        s.pfLen = boxText(rs, FPfLen);
    }
    s.typeLoc = boxText(rs, FTypeLoc);
    s.dateLoc = boxText(rs, FDateLoc);
    s.dateType = dateTypeIndex(rs.field(FDateTyp).toString());
    s.memoLoc = boxText(rs, FMemoLoc);
    s.memoLen = boxText(rs, FMemoLen);
    s.amtLoc = boxText(rs, FCashLoc);
    s.amtLen = boxText(rs, FCashLen);
    s.taxLoc = boxText(rs, FCashTaxLoc);
    s.taxLen = boxText(rs, FCashTaxLen);
    s.fileName = rs.field(FFileName).toString().trimmed();
    s.pathName = rs.field(FPathName).toString().trimmed();
    s.comment = rs.field(FMemo).toString();
    return s;
}

// Only sets field values; starting the add or edit and completing it are left to the caller.
void saveRow(dao::Recordset &rs, const QString &name, const DefScreen &s)
{
    rs.setField(FName, name.trimmed());
    rs.setField(FAA, QStringLiteral("N"));
    rs.setField(FFileType, QString(s.kind));
    rs.setField(FMultSingle, s.multiple ? QStringLiteral("M") : QStringLiteral("S"));
    // For other kinds the column keeps what the row held, which stays unseen because loadRow reads
    // it for kind F only.
    if (s.kind == KindFixed)
        rs.setField(FRecLen, boxNumber(s.recLen));
    rs.setField(FNumFlds, boxNumber(s.numFlds));
    rs.setField(FPfLoc, s.multiple ? boxNumber(s.pfLoc) : 0);
    rs.setField(FPfLen, s.multiple ? boxNumber(s.pfLen) : 0);
    rs.setField(FTypeLoc, boxNumber(s.typeLoc));
    rs.setField(FDateLoc, boxNumber(s.dateLoc));
    rs.setField(FDateTyp, dateTypeCode(s.dateType));
    // A blank memo location clears the memo columns, so that old ones do not come back.
    const int memoLoc = boxNumber(s.memoLoc);
    rs.setField(FMemoLoc, memoLoc);
    rs.setField(FMemoLen, memoLoc == 0 ? 0 : boxNumber(s.memoLen));
    rs.setField(FCashLoc, boxNumber(s.amtLoc));
    rs.setField(FCashLen, boxNumber(s.amtLen));
    rs.setField(FCashTaxLoc, boxNumber(s.taxLoc));
    rs.setField(FCashTaxLen, boxNumber(s.taxLen));
    rs.setField(FFileName, s.fileName);
    rs.setField(FPathName, s.pathName);
    rs.setField(FMemo, s.comment);
}

QString helpTopic(int helpId, bool proEdition)
{
    // The edition matters for the main window's topic alone; an unknown id gives an empty topic.
    switch (helpId) {
    case Help::ImportWindow:
        return proEdition
                   ? QStringLiteral("Transaction_Data_Import-User_Defined,_with_Portfolio_ID")
                   : QStringLiteral("Import_Data");
    case Help::UndoWindow:
        return QStringLiteral("Undo_Transaction_Data_Import");
    case Help::Portfolios:
        return QStringLiteral("Import_User-Defined_Data,_Portfolio(s)");
    case Help::Sizes:
        return QStringLiteral("Import_User-Defined,_Record_Length/Number_of_Fields");
    case Help::OneRecLine:
        return QStringLiteral("Import_User-Defined_Data,_One_Record/Line");
    case Help::Positions:
        return QStringLiteral("Import_User-Defined_Data,_Position_or_Location_&_Length");
    case Help::Descriptions:
        return QStringLiteral("Import_User-Defined_Data,_Import_Descriptions");
    case Help::DataFileName:
        return QStringLiteral("Import_File_-_Datafile_Name");
    case Help::DataFilePath:
        return QStringLiteral("Import_File_-_Datafile_Path");
    case Help::Comment:
        return QStringLiteral("Import_User-Defined_Data,_Comment");
    case Help::Separator:
        return QStringLiteral("Import_User-Defined_Data,_Fields_separated_by");
    default:
        return {};
    }
}

} // namespace ImportDefs
