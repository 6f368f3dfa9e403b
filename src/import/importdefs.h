// Import definitions without widgets: date types, file kinds, the definition as the editor
// shows it, its check, its working layout and its stored row in MacroFile.
#pragma once

#include <QString>
#include <QStringList>

namespace dao {
class Recordset;
}

namespace ImportDefs {

// File kinds (MacroFile.FileType): comma or tab separated lines, fixed-length records without
// line ends, fixed positions one record per line.
constexpr char16_t KindComma = u'C';
constexpr char16_t KindTab = u'T';
constexpr char16_t KindFixed = u'F';
constexpr char16_t KindLines = u'V';
inline bool isDelimited(QChar kind)
{
    return kind == KindComma || kind == KindTab;
}

// The thirteen date types by index 0..12.
constexpr int DateTypeCount = 13;
// The names in list order ("mmddyy", "mm-dd-yy", ... "yyyy-mm-dd").
const QStringList &dateTypeNames();
// Characters the date takes in a fixed-position record; 0 outside 0..12 (GetDTypLen).
int GetDTypLen(int dateType);
// The stored code of an index: "0".."9", "a", "b", "c".
QString dateTypeCode(int dateType);
// The index of a stored code; anything but "0".."9" and "a".."c" gives 0 (mmddyy).
int dateTypeIndex(const QString &code);

// A definition as its boxes on the Import window hold it: location and length boxes as typed
// (digits or blank), the date type as its list position.
struct DefScreen
{
    bool multiple = true;
    QChar kind = KindComma;
    QString recLen, numFlds;
    QString pfLoc, pfLen;
    QString typeLoc;
    QString dateLoc;
    int dateType = 0;
    QString amtLoc, amtLen;
    QString taxLoc, taxLen;
    QString memoLoc, memoLen;
    QString fileName, pathName, comment;

    bool operator==(const DefScreen &) const = default;
};

// A box's text as a whole number; blank or not a number gives 0.
int boxNumber(const QString &text);

// The largest record length the stored definition can hold (an Integer field).
constexpr int MaxRecLen = 32767;

// Checks the definition (ChkParams). Type, Date and Amount locations are required, the portfolio
// location with Multiple; no two of the six locations may be equal. Delimited kinds: the Number
// of Fields box becomes its own number raised to the largest location. Fixed kinds: the Amount
// length (and with Multiple the portfolio length) is required, no two fields may share a column,
// and kind F needs a record length of 1 to MaxRecLen.
bool checkParams(DefScreen &screen);

// The working layout of a test or run, taken from the screen (GetLayout).
struct ImpLayout
{
    QChar FileType = KindComma;
    int PfLoc = 0, PfLen = 0;
    int TypeLoc = 0;
    int DateLoc = 0;
    int DateTyp = 0;
    int DateLen = 0;
    int CashLoc = 0, CashLen = 0;
    int CashTaxLoc = 0, CashTaxLen = 0;
    int MemoLoc = 0, MemoLen = 0;
    int NumFlds = 0;
    // Slots 0 .. NumFlds + 1; a delimited reader puts one record's fields into 1 .. NumFlds.
    QStringList FieldValues;
};
ImpLayout layoutOf(const DefScreen &screen);

// MacroFile rows. A row whose TypeLoc, MemoLoc and MemoLen are all 2 belongs to another kind of
// definition and is never listed.
bool isListed(const dao::Recordset &macroFile);
// The current row as the editor shows it: zero and empty numbers give blank boxes, the texts
// trimmed, an unknown date type code type 0.
DefScreen loadRow(const dao::Recordset &macroFile);
// Writes the screen into the row being added or edited (SaveMacro): the name trimmed, AA "N",
// RecLen for kind F only, blank boxes as 0 (a blank memo location clears MemoLoc and MemoLen).
// The twelve unused asset-class fields are not touched.
void saveRow(dao::Recordset &macroFile, const QString &name, const DefScreen &screen);

// Help context ids of the Import window and their topics.
namespace Help {
constexpr int ImportWindow = 4033;
constexpr int UndoWindow = 4060;
constexpr int Portfolios = 4032;
constexpr int Sizes = 4038;
constexpr int OneRecLine = 4041;
constexpr int Positions = 4042;
constexpr int Descriptions = 4044;
constexpr int DataFileName = 40301;
constexpr int DataFilePath = 40302;
constexpr int Comment = 40303;
constexpr int Separator = 40304;
} // namespace Help
// The topic of a help id ("" opens the help file at its start); 4033 depends on the edition.
QString helpTopic(int helpId, bool proEdition);

} // namespace ImportDefs
