// Import definitions without widgets: date types, the definition check, the working layout and
// the MacroFile row written and read back.
#include "import/importdefs.h"

#include "db/state.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

using namespace ImportDefs;

// Builds DefScreen values and sends them through the import-definition functions: checkParams for
// the verdict, layoutOf for the working layout, and saveRow then loadRow for the trip through
// MacroFileTbl. The declaration here lets a DefScreen travel in a test data column and come back
// through QFETCH. Tests that use the table create a DbFixture first, and shared state is reset
// around each test. Stored rows are found again with seek before their fields are read.
Q_DECLARE_METATYPE(ImportDefs::DefScreen)

namespace {

// A screen from its kind and the six locations and lengths, as a user types them.
DefScreen screenOf(QChar kind, bool multiple, const QString &type, const QString &date,
                   int dateType, const QString &amt, const QString &amtLen = {},
                   const QString &pf = {}, const QString &pfLen = {}, const QString &memo = {},
                   const QString &memoLen = {}, const QString &tax = {}, const QString &taxLen = {})
{
    // Record length, number of fields, file name, path and comment are not parameters. Rows that
    // need them set them afterwards, so here they keep their defaults.
    DefScreen s;
    s.kind = kind;
    s.multiple = multiple;
    s.typeLoc = type;
    s.dateLoc = date;
    s.dateType = dateType;
    s.amtLoc = amt;
    s.amtLen = amtLen;
    s.pfLoc = pf;
    s.pfLen = pfLen;
    s.memoLoc = memo;
    s.memoLen = memoLen;
    s.taxLoc = tax;
    s.taxLen = taxLen;
    return s;
}

// Works on a copy and returns it, so it can wrap a screenOf call inside a data row.
DefScreen withRecLen(DefScreen s, const QString &recLen)
{
    s.recLen = recLen;
    return s;
}

DefScreen withNumFlds(DefScreen s, const QString &numFlds)
{
    s.numFlds = numFlds;
    return s;
}

} // namespace

// QTest runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, so the two must be renamed together.
class TestImportDefs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    // Runs before each data row as well as each plain test, so no row depends on what an earlier
    // one left behind.
    void init() { resetAllState(); }
    void cleanup() { resetAllState(); }

    // The thirteen types: names, lengths and both code rules.
    void dateTypes()
    {
        QCOMPARE(dateTypeNames().size(), DateTypeCount);
        QCOMPARE(dateTypeNames().first(), QStringLiteral("mmddyy"));
        QCOMPARE(dateTypeNames().at(3), QStringLiteral("Serial"));
        QCOMPARE(dateTypeNames().last(), QStringLiteral("yyyy-mm-dd"));
        // Indexed by date type, so the order must follow dateTypeNames: entry 3, Serial, is 5 long
        // and entry 12, yyyy-mm-dd, is 10. A new type needs an entry here, or the loop reads past
        // the array.
        const int lengths[] = {6, 8, 10, 5, 6, 8, 8, 6, 8, 8, 10, 8, 10};
        for (int i = 0; i < DateTypeCount; ++i) {
            QCOMPARE(GetDTypLen(i), lengths[i]);
            // Going from index to code and back must return the same index, which also proves that
            // no two types share a code.
            QCOMPARE(dateTypeIndex(dateTypeCode(i)), i);
        }
        // A code is one character: digits up to index 9, then letters from "a", so 10 gives "a"
        // and 12 gives "c".
        QCOMPARE(dateTypeCode(9), QStringLiteral("9"));
        QCOMPARE(dateTypeCode(10), QStringLiteral("a"));
        QCOMPARE(dateTypeCode(12), QStringLiteral("c"));
        // Indexes just outside 0 to 12 on either side have length 0.
        QCOMPARE(GetDTypLen(-1), 0);
        QCOMPARE(GetDTypLen(13), 0);
        // Codes that name no type load as mmddyy: upper case, blank, "d" to "f", two characters.
        for (const char *odd : {"A", "C", " ", "", "d", "e", "f", "g", "10", "-"})
            QCOMPARE(dateTypeIndex(QString::fromLatin1(odd)), 0);
    }

    // ChkParams: the verdict and, for delimited kinds, the rewritten Number of Fields.
    void checkParams_data()
    {
        QTest::addColumn<DefScreen>("screen");
        QTest::addColumn<bool>("ok");
        // Compared only for accepted delimited screens; in the other rows the value is a blank
        // filler.
        QTest::addColumn<QString>("numFlds"); // after the check
        const QChar C = KindComma, T = KindTab, F = KindFixed, V = KindLines;
        // The locations are 2, 1 and 5, so a typed count of 3 is too small and becomes 5.
        QTest::newRow("delimited Single, fields raised to the largest location")
            << withNumFlds(screenOf(C, false, "2", "1", 0, "5"), "3") << true << "5";
        // 7 exceeds the largest location, 3, and is kept, but it is rewritten as a plain number
        // without its leading zero.
        QTest::newRow("delimited, more fields than locations kept")
            << withNumFlds(screenOf(T, false, "2", "1", 0, "3"), "07") << true << "7";
        QTest::newRow("delimited, blank fields become the largest location")
            << screenOf(C, true, "2", "3", 0, "4", {}, "1", {}, "6", {}, "5") << true << "6";
        QTest::newRow("Amount missing") << screenOf(C, false, "2", "1", 0, "") << false << "";
        // A location of 0 counts as missing, just as a blank one does.
        QTest::newRow("Date missing") << screenOf(C, false, "2", "0", 0, "3") << false << "";
        QTest::newRow("Type missing") << screenOf(C, false, "", "1", 0, "3") << false << "";
        QTest::newRow("Multiple without portfolio location")
            << screenOf(C, true, "2", "1", 0, "3") << false << "";
        // The portfolio box holds 2, the same as Type, yet there is no clash because a Single
        // definition leaves that box out of the check.
        QTest::newRow("Single ignores the hidden portfolio box")
            << screenOf(C, false, "2", "1", 0, "3", {}, "2") << true << "3";
        QTest::newRow("neighbours equal (Type, Date)")
            << screenOf(C, false, "1", "1", 0, "3") << false << "";
        QTest::newRow("non-neighbours equal (Type, Amount)")
            << screenOf(C, false, "2", "1", 0, "2") << false << "";
        QTest::newRow("non-neighbours equal (Date, Tax)")
            << screenOf(C, false, "2", "1", 0, "3", {}, {}, {}, {}, {}, "1") << false << "";
        // Both hold 0, which means not present, so they do not count as two fields at one
        // location.
        QTest::newRow("Memo and Tax 0 accepted")
            << screenOf(C, false, "2", "1", 0, "3", {}, {}, {}, "0", {}, "0") << true << "3";
        // Type takes column 2 and Memo columns 2-3, so they overlap; Date 4-9 and Amount 12-16 are
        // clear of both.
        QTest::newRow("Type, Memo and Memo length all 2 refused")
            << screenOf(V, false, "2", "4", 0, "12", "5", {}, {}, "2", "2") << false << "";
        // Fixed kinds: Date mmddyy covers columns 1-6.
        QTest::newRow("fixed: Date 1-6, Type 7, Amount 8-17")
            << screenOf(V, false, "7", "1", 0, "8", "10") << true << "";
        QTest::newRow("fixed: Type 4 inside the date")
            << screenOf(V, false, "4", "1", 0, "8", "10") << false << "";
        QTest::newRow("fixed: Type on the date's last column")
            << screenOf(V, false, "6", "1", 0, "8", "10") << false << "";
        // Amount covers 8-10 and Memo 10-14: sharing the single column 10 is enough to refuse.
        QTest::newRow("fixed: Memo on the Amount's last column")
            << screenOf(V, false, "7", "1", 0, "8", "3", {}, {}, "10", "5") << false << "";
        QTest::newRow("fixed: Amount 8-10, Memo from 11")
            << screenOf(V, false, "7", "1", 0, "8", "3", {}, {}, "11", "5") << true << "";
        // Memo covers 13-32 and so swallows Type at 20 and the portfolio at 30-32. Comparing a
        // field only with the next one by position could miss the second overlap.
        QTest::newRow("fixed: a long field over two later ones")
            << screenOf(V, true, "20", "1", 2, "11", "2", "30", "3", "13", "20") << false << "";
        QTest::newRow("fixed: Amount length missing")
            << screenOf(V, false, "7", "1", 0, "8") << false << "";
        QTest::newRow("fixed: Multiple without portfolio length")
            << screenOf(V, true, "7", "1", 0, "8", "5", "14") << false << "";
        // Amount ends at column 12 and the portfolio starts at 14: an unused column between fields
        // is allowed.
        QTest::newRow("fixed: Multiple with portfolio 14-16")
            << screenOf(V, true, "7", "1", 0, "8", "5", "14", "3") << true << "";
        // The date's length comes from its type: 10 columns reach Type at column 10, where a
        // six-character date would not.
        QTest::newRow("fixed: date type yyyy-mm-dd is 10 long")
            << screenOf(V, false, "10", "1", 12, "12", "5") << false << "";
        QTest::newRow("kind F, record length 20")
            << withRecLen(screenOf(F, false, "7", "1", 0, "8", "10"), "20") << true << "";
        QTest::newRow("kind F, blank record length")
            << screenOf(F, false, "7", "1", 0, "8", "10") << false << "";
        QTest::newRow("kind F, record length 0")
            << withRecLen(screenOf(F, false, "7", "1", 0, "8", "10"), "0") << false << "";
        QTest::newRow("kind F, record length beyond the stored range")
            << withRecLen(screenOf(F, false, "7", "1", 0, "8", "10"), "40000") << false << "";
    }
    void checkParams()
    {
        QFETCH(DefScreen, screen);
        QFETCH(bool, ok);
        QFETCH(QString, numFlds);
        // The check may rewrite the Number of Fields box in the screen itself, so the typed text
        // is kept to prove that refused and fixed-position screens leave it alone.
        const QString before = screen.numFlds;
        // The qualifier is needed: inside this class the bare name finds the test slot, not the
        // function under test.
        QCOMPARE(ImportDefs::checkParams(screen), ok);
        if (ok && isDelimited(screen.kind))
            QCOMPARE(screen.numFlds, numFlds);
        else
            QCOMPARE(screen.numFlds, before);
    }

    // GetLayout: positions by kind, the portfolio only with Multiple, the field slots.
    void layout()
    {
        // Lengths are given although the kind is delimited, so the same screen can show them
        // ignored here and used after the switch to lines below.
        DefScreen s =
            screenOf(KindComma, true, "2", "3", 2, "4", "9", "1", "3", "6", "20", "5", "7");
        s.numFlds = "6";
        ImpLayout l = layoutOf(s);
        QCOMPARE(l.FileType, QChar(KindComma));
        QCOMPARE(l.PfLoc, 1);
        // The portfolio length is carried over even for a delimited kind, unlike the cash and memo
        // lengths.
        QCOMPARE(l.PfLen, 3);
        QCOMPARE(l.TypeLoc, 2);
        QCOMPARE(l.DateLoc, 3);
        QCOMPARE(l.DateTyp, 2);
        // Taken from date type 2, mm-dd-yyyy; the screen has no box for it.
        QCOMPARE(l.DateLen, 10);
        QCOMPARE(l.CashLoc, 4);
        QCOMPARE(l.CashTaxLoc, 5);
        QCOMPARE(l.MemoLoc, 6);
        QCOMPARE(l.NumFlds, 6);
        // Delimited fields are taken whole: no lengths.
        QCOMPARE(l.CashLen, 0);
        QCOMPARE(l.MemoLen, 0);
        // Six fields plus two extra slots.
        QCOMPARE(l.FieldValues.size(), 8);

        // The boxes keep their text, so the zeros below come from the kind and the Single choice:
        // the portfolio still reads 1 and 3, and the number of fields 6.
        s.kind = KindLines;
        s.multiple = false;
        l = layoutOf(s);
        QCOMPARE(l.PfLoc, 0);
        QCOMPARE(l.PfLen, 0);
        QCOMPARE(l.CashLen, 9);
        QCOMPARE(l.CashTaxLen, 7);
        QCOMPARE(l.MemoLen, 20);
        QCOMPARE(l.NumFlds, 0);
        QVERIFY(l.FieldValues.isEmpty());
    }

    // Saved then read back, field by field, for each kind and both portfolio choices.
    void rowRoundTrip_data()
    {
        QTest::addColumn<DefScreen>("screen");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("multSingle");
        QTest::addColumn<QVariant>("recLen"); // null: not written
        DefScreen comma = screenOf(KindComma, true, "2", "3", 0, "4", {}, "1", {}, "6", {}, "5");
        comma.numFlds = "6";
        comma.fileName = "bank.csv";
        comma.pathName = "/home/u/data";
        comma.comment = "monthly statement";
        QTest::newRow("BANKCSV") << comma << "C"
                                 << "M" << QVariant();
        DefScreen tab = screenOf(KindTab, false, "1", "2", 12, "3");
        tab.numFlds = "3";
        QTest::newRow("tab, Single, yyyy-mm-dd") << tab << "T"
                                                 << "S" << QVariant();
        // These positions need not pass checkParams, which this test does not call: date type 11
        // is 8 long, columns 1-8, and Type 7 lies inside it.
        DefScreen fixed =
            screenOf(KindFixed, true, "7", "1", 11, "10", "9", "4", "3", "25", "30", "19", "6");
        fixed.recLen = "80";
        QTest::newRow("fixed length, yy-mm-dd") << fixed << "F"
                                                << "M" << QVariant(80);
        const DefScreen lines = screenOf(KindLines, false, "9", "1", 8, "10", "12");
        QTest::newRow("lines, ddmmyyyy") << lines << "V"
                                         << "S" << QVariant();
    }
    void rowRoundTrip()
    {
        QFETCH(DefScreen, screen);
        QFETCH(QString, fileType);
        QFETCH(QString, multSingle);
        QFETCH(QVariant, recLen);
        DbFixture db;
        MacroFileTbl.addNew();
        // The name is passed with blanks around it and sought without them, so saveRow has to trim
        // it.
        saveRow(MacroFileTbl, QStringLiteral(" BANKCSV "), screen);
        MacroFileTbl.update();
        QVERIFY(MacroFileTbl.seek({QStringLiteral("BANKCSV")}));
        const dao::Recordset &rs = MacroFileTbl;
        QCOMPARE(rs.field(0).toString(), QStringLiteral("BANKCSV"));
        QCOMPARE(rs.field(1).toString(), QStringLiteral("N"));
        QCOMPARE(rs.field(2).toString(), fileType);
        QCOMPARE(rs.field(3).toString(), multSingle);
        QCOMPARE(rs.field(4).isNull(), recLen.isNull());
        if (!recLen.isNull())
            QCOMPARE(rs.field(4).toInt(), recLen.toInt());
        // toInt gives 0 for a blank box, so blank locations and lengths are expected to read as 0.
        const auto num = [](const QString &box) { return box.toInt(); };
        QCOMPARE(rs.field(5).toInt(), num(screen.numFlds));
        // A Single definition must store no portfolio position, whatever its boxes hold.
        QCOMPARE(rs.field(6).toInt(), screen.multiple ? num(screen.pfLoc) : 0);
        QCOMPARE(rs.field(7).toInt(), screen.multiple ? num(screen.pfLen) : 0);
        QCOMPARE(rs.field(8).toInt(), num(screen.typeLoc));
        QCOMPARE(rs.field(9).toInt(), num(screen.dateLoc));
        // The column holds the one-character code, not the index: type 12 is stored as "c", type
        // 11 as "b".
        QCOMPARE(rs.field(10).toString(), dateTypeCode(screen.dateType));
        QCOMPARE(rs.field(11).toInt(), num(screen.memoLoc));
        QCOMPARE(rs.field(12).toInt(), num(screen.memoLen));
        QCOMPARE(rs.field(16).toInt(), num(screen.amtLoc));
        QCOMPARE(rs.field(20).toInt(), num(screen.amtLen));
        QCOMPARE(rs.field(24).toInt(), num(screen.taxLoc));
        QCOMPARE(rs.field(28).toInt(), num(screen.taxLen));
        QCOMPARE(rs.field(29).toString(), screen.fileName);
        QCOMPARE(rs.field(30).toString(), screen.pathName);
        QCOMPARE(rs.field(31).toString(), screen.comment);
        // The unused asset-class fields stay empty.
        for (int unused : {13, 14, 15, 17, 18, 19, 21, 22, 23, 25, 26, 27})
            QVERIFY2(rs.field(unused).isNull(), qPrintable(QString::number(unused)));
        QVERIFY(isListed(rs));

        // Read back: the boxes as they were typed (delimited kinds show no record length).
        DefScreen back = loadRow(rs);
        DefScreen expected = screen;
        if (isDelimited(screen.kind))
            expected.recLen.clear();
        // Compares whole screens, so a location left blank must come back blank and not as "0".
        QCOMPARE(back, expected);
    }

    // Editing a row with a blank memo location clears the old memo columns.
    void memoCleared()
    {
        DbFixture db;
        // Memo starts out at column 20 with length 15, so the first save has values to clear.
        DefScreen s = screenOf(KindLines, false, "7", "1", 0, "8", "10", {}, {}, "20", "15");
        MacroFileTbl.addNew();
        saveRow(MacroFileTbl, QStringLiteral("M"), s);
        MacroFileTbl.update();
        // Only the location is blanked. The length box still says 15, so the zero expected in
        // field 12 shows that saveRow drops a length without a location.
        s.memoLoc.clear();
        QVERIFY(MacroFileTbl.seek({QStringLiteral("M")}));
        // Edits the row that seek made current, where addNew would start a second one.
        MacroFileTbl.edit();
        saveRow(MacroFileTbl, QStringLiteral("M"), s);
        MacroFileTbl.update();
        QVERIFY(MacroFileTbl.seek({QStringLiteral("M")}));
        QCOMPARE(MacroFileTbl.field(11).toInt(), 0);
        QCOMPARE(MacroFileTbl.field(12).toInt(), 0);
        const DefScreen back = loadRow(MacroFileTbl);
        QVERIFY(back.memoLoc.isEmpty());
        QVERIFY(back.memoLen.isEmpty());
    }

    // Rows of another kind and rows with odd date type codes, stored by other means.
    void storedRows_data()
    {
        QTest::addColumn<int>("typeLoc");
        QTest::addColumn<int>("memoLoc");
        QTest::addColumn<int>("memoLen");
        QTest::addColumn<QString>("dateTyp");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("dateType");
        // Type location, memo location and memo length all being 2 marks a row that is not an
        // import definition, so it is not listed.
        QTest::newRow("benchmark row") << 2 << 2 << 2 << "0" << false << 0;
        // One differing value is enough for the row to be listed.
        QTest::newRow("two of three") << 2 << 2 << 3 << "0" << true << 0;
        QTest::newRow("code b") << 1 << 0 << 0 << "b" << true << 11;
        // Codes are case-sensitive, so "A" is not index 10 and falls back to 0.
        QTest::newRow("upper-case A") << 1 << 0 << 0 << "A" << true << 0;
        QTest::newRow("code d") << 1 << 0 << 0 << "d" << true << 0;
        QTest::newRow("code f") << 1 << 0 << 0 << "f" << true << 0;
        QTest::newRow("blank code") << 1 << 0 << 0 << " " << true << 0;
    }
    void storedRows()
    {
        QFETCH(int, typeLoc);
        QFETCH(int, memoLoc);
        QFETCH(int, memoLen);
        QFETCH(QString, dateTyp);
        QFETCH(bool, listed);
        QFETCH(int, dateType);
        DbFixture db;
        // Plain SQL goes around saveRow, which could not produce codes such as "A" or a blank.
        // Columns left out of the statement stay null, and the blank-box checks at the end rely on
        // that.
        TranDb.execute(QStringLiteral("INSERT INTO [MacroFile] ([Name], [AA], [FileType], "
                                      "[Mult/Single], [TypeLoc], [MemoLoc], [MemoLen], "
                                      "[DateTyp]) VALUES (?, 'N', 'C', 'S', ?, ?, ?, ?)"),
                       {QStringLiteral("ODD"), typeLoc, memoLoc, memoLen, dateTyp});
        QVERIFY(MacroFileTbl.seek({QStringLiteral("ODD")}));
        QCOMPARE(isListed(MacroFileTbl), listed);
        const DefScreen s = loadRow(MacroFileTbl);
        QCOMPARE(s.dateType, dateType);
        // Null numbers show as blank boxes.
        QVERIFY(s.amtLoc.isEmpty());
        QVERIFY(s.numFlds.isEmpty());
    }

    void helpTopics()
    {
        QCOMPARE(helpTopic(Help::ImportWindow, false), QStringLiteral("Import_Data"));
        // For the import window the second argument changes the topic, here to the one with a
        // portfolio ID.
        QCOMPARE(helpTopic(Help::ImportWindow, true),
                 QStringLiteral("Transaction_Data_Import-User_Defined,_with_Portfolio_ID"));
        QCOMPARE(helpTopic(Help::UndoWindow, true), QStringLiteral("Undo_Transaction_Data_Import"));
        // An id without a topic gives an empty string, not a default page.
        QVERIFY(helpTopic(4030, false).isEmpty());
    }
};

// Runs on a core application, so no display is needed. The moc file is included after the class
// because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestImportDefs)
#include "tst_importdefs.moc"
