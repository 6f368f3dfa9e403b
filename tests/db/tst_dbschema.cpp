// Tests of the transaction database format, its creation and the in-place upgrade of older files.
#include "app/state.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/schema.h"
#include "db/state.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/filehelpers.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

using dao::FieldType;

namespace {
// A field as the format describes it: "Name:T3" Text(3) without empty text, "Account:T15z" with
// it, "Memo:Mz" Memo with empty text, "C" Currency, "D" Date, "I" Integer, "S" Single.
QString describe(const dao::FieldDef &field)
{
    // The size is part of the text only for Text fields, and the flags follow in a fixed order,
    // "z" before "r". A required Text(9) field without empty text would read "Name:T9r". No
    // expected list in these tests has an "r", so a field that became required makes the
    // comparison fail.
    QString type;
    switch (field.type) {
    case FieldType::Text:
        type = QStringLiteral("T%1").arg(field.size);
        break;
    case FieldType::Memo:
        type = QStringLiteral("M");
        break;
    case FieldType::Currency:
        type = QStringLiteral("C");
        break;
    case FieldType::Date:
        type = QStringLiteral("D");
        break;
    case FieldType::Integer:
        type = QStringLiteral("I");
        break;
    case FieldType::Single:
        type = QStringLiteral("S");
        break;
    default:
        // A type without a letter of its own reads "?", which no expected list holds, so it shows
        // up as a failed comparison with the field's name beside it.
        type = QStringLiteral("?");
    }
    if (field.allowZeroLength)
        type += QLatin1Char('z');
    if (field.required)
        type += QLatin1Char('r');
    return field.name + QLatin1Char(':') + type;
}

// The fields keep the order of the table. Comparing the whole list therefore checks positions too,
// which matters because rows are also read and written by field number, as with PfType at 15.
QStringList describeFields(const dao::TableDef &def)
{
    QStringList fields;
    for (const dao::FieldDef &field : def.fields)
        fields.append(describe(field));
    return fields;
}

// The key fields stand in index order, separated by commas, and the two flags are added only when
// set: "NameIDIndex(NmeID) unique primary", but plain "PFIndeX(PF ID,Tran Date,Tran Type)" for an
// index that allows duplicates.
QStringList describeIndexes(const dao::TableDef &def)
{
    QStringList indexes;
    for (const dao::IndexDef &index : def.indexes)
        indexes.append(QStringLiteral("%1(%2)%3%4")
                           .arg(index.name, index.fields.join(QLatin1Char(',')),
                                index.unique ? QStringLiteral(" unique") : QString(),
                                index.primary ? QStringLiteral(" primary") : QString()));
    return indexes;
}

// A file of an older version: NameInfo with the given fields, Portf and RepTitle, and the
// group tables asked for.
void makeOldFile(const QString &path, int nameInfoFields, bool pfTypeAllowsEmpty, bool macroId,
                 bool macroFile)
{
    // The file is made through a local handle and not through TranDb, so the opener under test
    // starts with nothing open.
    dao::Database db = dao::Database::create(path);
    Schema::TableSpec nameInfo = Schema::nameInfo();
    // Keeping 15 fields takes indexes 0 to 14 and so drops PfType, the last one at index 15;
    // keeping 16 leaves the table as the current format has it, apart from the flag set below.
    nameInfo.fields = nameInfo.fields.mid(0, nameInfoFields);
    // Index 15 exists only when more than 15 fields were kept, so a shorter table must not reach
    // this assignment.
    if (nameInfoFields > 15)
        nameInfo.fields[15].allowZeroLength = pfTypeAllowsEmpty;
    Schema::createTable(db, nameInfo);
    Schema::createTable(db, Schema::portf());
    Schema::createTable(db, Schema::repTitle());
    if (macroId)
        Schema::createTable(db, Schema::macroId());
    if (macroFile)
        Schema::createTable(db, Schema::macroFile());
    // Two rows go in so that the upgrade has data to preserve. With 16 fields, A gets PfType "Q"
    // and B leaves it unset, which gives one stored value and one null; with 15 fields neither row
    // has the column.
    dao::Recordset rs = db.openTable(QStringLiteral("NameInfo"));
    for (const char *id : {"A", "B"}) {
        rs.addNew();
        rs.setField(0, QString::fromLatin1(id));
        rs.setField(1, QStringLiteral("P"));
        rs.setField(2, QStringLiteral("Fund ") + QString::fromLatin1(id));
        if (nameInfoFields > 15 && id[0] == 'A')
            rs.setField(15, QStringLiteral("Q"));
        rs.update();
    }
    // The recordset and the database are closed here because the callers open the same path again,
    // one of them from a second process.
    rs.close();
    db.close();
}

// A folder where "{TMP}.MDB" should be: the file can be neither deleted nor created.
struct BlockedTmpFile
{
    BlockedTmpFile()
    {
        // A file left by an earlier test has to go first, since a folder cannot be made at a path
        // that a file occupies.
        QFile::remove(tmpDbPath());
        QDir().mkpath(tmpDbPath());
    }
    // Without this the folder would outlive the test and NewDB would fail in the tests that
    // follow.
    ~BlockedTmpFile() { QDir(tmpDbPath()).removeRecursively(); }
};

// A file that cannot be opened reads as empty, so for the missing file the comparison before and
// after the opener is between two empty arrays.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Null and empty text are kept apart, as "<null>" and "", because the upgrade tests depend on
// which of the two a row holds. TranDb must be open.
QStringList columnValues(const QString &table, int field)
{
    QStringList values;
    dao::Recordset rs = TranDb.openTable(table);
    for (; !rs.eof(); rs.moveNext())
        values.append(rs.field(field).isNull() ? QStringLiteral("<null>")
                                               : rs.field(field).toString());
    return values;
}
} // namespace

class TestDbSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    // Qt Test calls this before each test function and again for each data row. The tests set
    // globals such as ProEdition, GaugeStep and CurDbPath and leave them changed, relying on this
    // reset and the one in cleanup().
    void init() { resetAllState(); }
    void cleanup()
    {
        resetAllState();
        TestEnv::checkUiScripts();
    }

    void newFileHoldsTheFormat();
    void newDbReplacesEarlierTmpAndStepsTheGauge();
    void newDbWithoutGauge();
    void newDbInProfessionalEdition();
    void emptyText_data();
    void emptyText();
    void duplicates_data();
    void duplicates();
    void addNameRec();
    void upgradeAddsPfType();
    void upgradeTurnsOnEmptyTextOfPfType();
    void upgradeAddsGroupTables_data();
    void upgradeAddsGroupTables();
    void openerRefusesOtherFiles_data();
    void openerRefusesOtherFiles();
    void openerTellsFileInUse();
    void newDbWhileAnotherIsOpen();
    void newDbFailsWhileAnotherIsOpen();
    void newDbFailsAfterClose();
    void newDbFailsAtStartUp();
    void newDbThatCannotBeMadeWholeIsRemoved_data();
    void newDbThatCannotBeMadeWholeIsRemoved();
    void closeTwice();
};

void TestDbSchema::newFileHoldsTheFormat()
{
    DbFixture db;
    // The lists are compared in order, so the order in which the tables are reported is part of
    // the check, not just their presence.
    QCOMPARE(TranDb.tableNames(),
             QStringList({"RepTitle", "MacroID", "MacroFile", "NameInfo", "Portf", "Allocation"}));

    // The expected format is written out here instead of being taken from Schema, so a change to
    // the table specifications fails this test until the lists are changed as well.
    const QMap<QString, QStringList> fields{
        {"RepTitle", {"TitleLne:T60z"}},
        {"MacroID",
         {"Name:T9", "1:T3z", "2:T3z", "3:T3z", "4:T3z", "5:T3z", "6:T3z", "7:T3z", "8:T3z",
          "9:T3z", "10:T3z", "11:T3z", "12:T3z", "13:T3z", "14:T3z", "15:T3z", "16:T3z",
          "Memo:Mz"}},
        {"MacroFile",
         {"Name:T9",       "AA:T1",       "FileType:T1", "Mult/Single:T1", "RecLen:I",
          "NumFlds:I",     "PfLoc:I",     "PfLen:I",     "TypeLoc:I",      "DateLoc:I",
          "DateTyp:T1",    "MemoLoc:I",   "MemoLen:I",   "EqyLoc:I",       "FixLoc:I",
          "EqvLoc:I",      "CashLoc:I",   "EqyLen:I",    "FixLen:I",       "EqvLen:I",
          "CashLen:I",     "EqyTaxLoc:I", "FixTaxLoc:I", "EqvTaxLoc:I",    "CashTaxLoc:I",
          "EqyTaxLen:I",   "FixTaxLen:I", "EqvTaxLen:I", "CashTaxLen:I",   "FileName:T50z",
          "PathName:T50z", "Memo:Mz"}},
        {"NameInfo",
         {"NmeID:T3", "NameType:T1", "Name:T30", "Account:T15z", "TaxId:T11z", "Address 1:T20z",
          "Address 2:T20z", "Address 3:T20z", "City:T20z", "State:T2z", "Zip:T10z", "Country:T20z",
          "Phone:T12z", "Allocation Code:T1z", "Memo:Mz", "PfType:T1z"}},
        {"Portf",
         {"PF ID:T3", "Tran Date:D", "Tran Type:T1", "Equities:C", "Fixed Income:C",
          "Cash Equivalents:C", "Cash:C", "Equities Adj:C", "Fixed Income Adj:C",
          "Cash Equivalents Adj:C", "Cash Adj:C", "Equities Tax:C", "Fixed Income Tax:C",
          "Cash Equivalents Tax:C", "Cash Tax:C", "Memo:Mz"}},
        {"Allocation",
         {"Alc ID:T3", "Alc Date:D", "Equities:S", "Fixed:S", "Cash Eqiv:S", "Cash:S"}},
    };
    // Portf is the exception among the indexed tables: its index is neither unique nor primary, so
    // transactions with the same ID, date and type may stand side by side. RepTitle has no index
    // at all.
    const QMap<QString, QStringList> indexes{
        {"RepTitle", {}},
        {"MacroID", {"MacroIDIndex(Name) unique primary"}},
        {"MacroFile", {"MacroFileIndex(Name) unique primary"}},
        {"NameInfo", {"NameIDIndex(NmeID) unique primary"}},
        {"Portf", {"PFIndeX(PF ID,Tran Date,Tran Type)"}},
        {"Allocation", {"Alc Index(Alc ID,Alc Date) unique primary"}},
    };
    // The check runs over the tables really in the file. A name absent from the maps would yield
    // an empty expected list and fail on its fields.
    for (const QString &table : TranDb.tableNames()) {
        const dao::TableDef def = TranDb.tableDef(table);
        QCOMPARE(describeFields(def), fields.value(table));
        QCOMPARE(describeIndexes(def), indexes.value(table));
        QCOMPARE(TranDb.openTable(table).recordCount(), 0);
    }
    // The opener left its table recordsets open on their indexes.
    QCOMPARE(NameInfoTbl.index(), QStringLiteral("NameIDIndex"));
    QCOMPARE(PortfTbl.index(), QStringLiteral("PFIndeX"));
    QCOMPARE(MacroIDTbl.index(), QStringLiteral("MacroIDIndex"));
    QCOMPARE(MacroFileTbl.index(), QStringLiteral("MacroFileIndex"));
    QVERIFY(RepTitleTbl.isOpen());
    // The fixture's database is made without the professional edition, so this recordset has
    // nothing to open.
    QVERIFY(!ActiveIDXTbl.isOpen());
    QVERIFY(!OpCancelled);
}

void TestDbSchema::newDbReplacesEarlierTmpAndStepsTheGauge()
{
    // The form has to exist before NewDB runs, because its gauge is what NewDB moves.
    FakeMainForm main;
    main.Gauge1.Value = 0;
    GaugeStep = 10;
    MODULE2::NewDB();
    QCOMPARE(CurDbPath, tmpDbPath());
    QCOMPARE(TgtDbPath, tmpDbPath());
    QVERIFY(CurDbPath.endsWith(QStringLiteral("/{TMP}.MDB")));
    // The record "OLD" marks the first file. If the second NewDB reused that file instead of
    // replacing it, the record count below would be 1, not 0.
    MODULE2::AddNameRec(QStringLiteral("OLD"));
    MODULE1::CloseDB();

    // The gauge moved four times by the step, then jumped to 100.
    main.Gauge1.Value = 0;
    // With a maximum of 1000, the four steps of 10 reach at most 40 and stay inside the range, so
    // this run shows the plain case before the low maximum is tried.
    main.Gauge1.Max = 1000;
    MODULE2::NewDB();
    QCOMPARE(main.Gauge1.Value, 100.0);
    QVERIFY(!OpCancelled);
    QCOMPARE(NameInfoTbl.recordCount(), 0);

    // Four steps of 10 pass a maximum of 35 after the third one; the end value is still 100.
    MODULE1::CloseDB();
    main.Gauge1.Value = 0;
    main.Gauge1.Max = 35;
    MODULE2::NewDB();
    QCOMPARE(main.Gauge1.Value, 100.0);
}

void TestDbSchema::newDbWithoutGauge()
{
    FakeMainForm main;
    // The step is not zero, so NewDB has progress to report but no gauge to show it on; it must
    // still finish and leave its tables open.
    main.hasGauge1 = false;
    GaugeStep = 25;
    MODULE2::NewDB();
    QVERIFY(!OpCancelled);
    QVERIFY(NameInfoTbl.isOpen());
}

void TestDbSchema::newDbInProfessionalEdition()
{
    // The edition is set before NewDB because it decides at creation whether the file gets the
    // ActiveIDX table.
    ProEdition = true;
    MODULE2::NewDB();
    QVERIFY(TranDb.hasTable(QStringLiteral("ActiveIDX")));
    QCOMPARE(describeFields(TranDb.tableDef(QStringLiteral("ActiveIDX"))),
             QStringList{"Symbol:T9"});
    QVERIFY(TranDb.tableDef(QStringLiteral("ActiveIDX")).indexes.isEmpty());
    // Version 10 has no PfBigType even in this edition, and AddNameRec writes no field 16.
    QCOMPARE(TranDb.tableDef(QStringLiteral("NameInfo")).fields.size(), 16);
    QVERIFY(ActiveIDXTbl.isOpen());
    MODULE2::AddNameRec(QStringLiteral("X12"));
    QVERIFY(NameInfoTbl.seek({QStringLiteral("X12")}));
    QCOMPARE(NameInfoTbl.fieldCount(), 16);

    // Without the edition the table stays in the file but is never opened.
    MODULE1::CloseDB();
    // The edition changes while nothing is open, so the next open works under the new setting.
    // CurDbPath still names the file just made, which is why that one is opened again.
    ProEdition = false;
    MODULE1::OpenDBSetDir();
    QVERIFY(!OpCancelled);
    QVERIFY(!ActiveIDXTbl.isOpen());
    QVERIFY(TranDb.hasTable(QStringLiteral("ActiveIDX")));
    QCOMPARE(LastDbDir, QFileInfo(tmpDbPath()).path());
}

// Every text field with its empty-text rule; the other fields of the row hold valid values.
void TestDbSchema::emptyText_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("accepted");
    // Each pair is a table and the fields to try in it. The sixteen numbered fields of MacroID are
    // represented by the first, a middle one and the last: "1", "8" and "16".
    const QList<std::pair<const char *, QStringList>> accepted{
        {"NameInfo",
         {"Account", "TaxId", "Address 1", "Address 2", "Address 3", "City", "State", "Zip",
          "Country", "Phone", "Allocation Code", "Memo", "PfType"}},
        {"Portf", {"Memo"}},
        {"RepTitle", {"TitleLne"}},
        {"MacroID", {"1", "8", "16", "Memo"}},
        {"MacroFile", {"FileName", "PathName", "Memo"}},
    };
    const QList<std::pair<const char *, QStringList>> refused{
        {"NameInfo", {"NmeID", "NameType", "Name"}},
        {"Portf", {"PF ID", "Tran Type"}},
        {"Allocation", {"Alc ID"}},
        {"MacroID", {"Name"}},
        {"MacroFile", {"Name", "AA", "FileType", "Mult/Single", "DateTyp"}},
    };
    // The row name is built from table and field, for example "NameInfo.Account accepted", so a
    // failure names the field at once.
    for (const auto &[table, names] : accepted)
        for (const QString &name : names)
            QTest::addRow("%s.%s accepted", table, qPrintable(name)) << table << name << true;
    for (const auto &[table, names] : refused)
        for (const QString &name : names)
            QTest::addRow("%s.%s refused", table, qPrintable(name)) << table << name << false;
}

void TestDbSchema::emptyText()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(bool, accepted);
    DbFixture db;
    // These are the fields that have to be filled before a row can be stored. Allocation also
    // needs its date, which is part of the primary key, while the index of Portf is not primary
    // and its row goes without one. RepTitle needs nothing.
    const QMap<QString, QList<std::pair<QString, dao::Value>>> validRow{
        {"NameInfo", {{"NmeID", "A"}, {"NameType", "P"}, {"Name", "Fund"}}},
        {"Portf", {{"PF ID", "A"}, {"Tran Type", "B"}}},
        {"RepTitle", {}},
        {"Allocation", {{"Alc ID", "A"}, {"Alc Date", dao::Value::fromDay(45000)}}},
        {"MacroID", {{"Name", "G"}}},
        {"MacroFile",
         {{"Name", "M"}, {"AA", "N"}, {"FileType", "C"}, {"Mult/Single", "M"}, {"DateTyp", "0"}}},
    };
    dao::Recordset rs = TranDb.openTable(table);
    rs.addNew();
    for (const auto &[name, value] : validRow.value(table))
        rs.setField(name, value);
    // The tested field is written last so that it overrides a valid value set by the loop: in the
    // row for NameInfo.NmeID, the "A" is replaced by the empty text.
    rs.setField(field, QString());
    // Either outcome can be the right one. A store that goes through must have been expected, and
    // an error must have been expected and carry the number for empty text, so a refusal for some
    // other reason does not pass.
    try {
        rs.update();
        QVERIFY2(accepted, "the empty text was stored");
        QCOMPARE(rs.recordCount(), 1);
    } catch (const dao::DaoError &error) {
        QVERIFY2(!accepted, qPrintable(error.text()));
        QCOMPARE(error.number(), dao::Err::ZeroLength);
    }
}

// Only the Portf row expects its second copy to be stored, in line with its index not being
// unique; the other four tables have a unique index on the fields given.
void TestDbSchema::duplicates_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("secondStored");
    QTest::newRow("Portf same ID, date and type")
        << "INSERT INTO [Portf] ([PF ID], [Tran Date], [Tran Type]) VALUES ('A', 45000, 'B')"
        << true;
    QTest::newRow("NameInfo same ID")
        << "INSERT INTO [NameInfo] ([NmeID], [NameType], [Name]) VALUES ('A', 'P', 'N')" << false;
    QTest::newRow("MacroID same name") << "INSERT INTO [MacroID] ([Name]) VALUES ('G')" << false;
    QTest::newRow("MacroFile same name")
        << "INSERT INTO [MacroFile] ([Name], [AA], [FileType], [Mult/Single], [DateTyp]) "
           "VALUES ('M', 'N', 'C', 'M', '0')"
        << false;
    QTest::newRow("Allocation same ID and date")
        << "INSERT INTO [Allocation] ([Alc ID], [Alc Date]) VALUES ('A', 45000)" << false;
}

void TestDbSchema::duplicates()
{
    QFETCH(QString, sql);
    QFETCH(bool, secondStored);
    DbFixture db;
    // The first insert stands outside the try block: it has to succeed for every row, and an error
    // here must not be mistaken for the refusal of a duplicate.
    TranDb.execute(sql);
    try {
        TranDb.execute(sql);
        QVERIFY(secondStored);
    } catch (const dao::DaoError &error) {
        QVERIFY2(!secondStored, qPrintable(error.text()));
        QCOMPARE(error.number(), dao::Err::DuplicateKey);
    }
}

void TestDbSchema::addNameRec()
{
    DbFixture db;
    MODULE2::AddNameRec(QStringLiteral("X12"));
    QVERIFY(NameInfoTbl.seek({QStringLiteral("X12")}));
    QStringList stored;
    // toString() gives "" for a null as well as for empty text, so this list cannot tell them
    // apart; the separate isNull() check on field 3 does that for Account.
    for (int field = 0; field < NameInfoTbl.fieldCount(); ++field)
        stored.append(NameInfoTbl.field(field).toString());
    // The ID also becomes the name (fields 0 and 2), the type is "P", and Allocation Code at index
    // 13 is "N". The remaining fields are empty text.
    QCOMPARE(stored,
             QStringList({"X12", "P", "X12", "", "", "", "", "", "", "", "", "", "", "N", "", ""}));
    QVERIFY(!NameInfoTbl.field(3).isNull());

    // Another row with that ID is refused and nothing is stored.
    try {
        // The ID differs from the stored "X12" only in case. The unique index ignores case, so
        // this counts as the same key.
        MODULE2::AddNameRec(QStringLiteral("x12"));
        QFAIL("a second X12 was stored");
    } catch (const dao::DaoError &error) {
        QCOMPARE(error.number(), dao::Err::DuplicateKey);
    }
    QCOMPARE(NameInfoTbl.recordCount(), 1);
    // The ID is stored as given, neither trimmed nor filled up.
    MODULE2::AddNameRec(QStringLiteral("B"));
    QVERIFY(NameInfoTbl.seek({QStringLiteral("B")}));
    QCOMPARE(NameInfoTbl.field(0).toString(), QStringLiteral("B"));
}

void TestDbSchema::upgradeAddsPfType()
{
    QTemporaryDir dir;
    CurDbPath = dir.filePath(QStringLiteral("old.mdb"));
    // Both group tables are present, so adding PfType is the only upgrade of these that the file
    // needs.
    makeOldFile(CurDbPath, 15, false, true, true);
    MODULE1::OpenDB();
    QVERIFY(!OpCancelled);
    const dao::TableDef def = TranDb.tableDef(QStringLiteral("NameInfo"));
    QCOMPARE(def.fields.size(), 16);
    QCOMPARE(describe(def.fields.at(15)), QStringLiteral("PfType:T1z"));
    // Rows that were there before the field was added receive empty text, not null.
    QCOMPARE(columnValues(QStringLiteral("NameInfo"), 15), QStringList({"", ""}));

    // A second open finds the field in place and changes no value.
    TranDb.execute(QStringLiteral("UPDATE [NameInfo] SET [PfType] = 'Z' WHERE [NmeID] = 'A'"));
    MODULE1::CloseDB();
    MODULE1::OpenDB();
    QVERIFY(!OpCancelled);
    QCOMPARE(columnValues(QStringLiteral("NameInfo"), 15), QStringList({"Z", ""}));
}

void TestDbSchema::upgradeTurnsOnEmptyTextOfPfType()
{
    QTemporaryDir dir;
    CurDbPath = dir.filePath(QStringLiteral("old.mdb"));
    // The file has PfType, but with empty text turned off, so only the property of the field has
    // to change.
    makeOldFile(CurDbPath, 16, false, true, true);
    MODULE1::OpenDB();
    QVERIFY(!OpCancelled);
    QCOMPARE(describe(TranDb.tableDef(QStringLiteral("NameInfo")).fields.at(15)),
             QStringLiteral("PfType:T1z"));
    // Changing the property must leave the data alone: A keeps "Q" and B keeps its null. This
    // differs from an added field, where the existing rows are filled with empty text.
    QCOMPARE(columnValues(QStringLiteral("NameInfo"), 15), QStringList({"Q", "<null>"}));
}

void TestDbSchema::upgradeAddsGroupTables_data()
{
    QTest::addColumn<bool>("macroId");
    QTest::addColumn<bool>("macroFile");
    // The case with both tables present is missing here because the two PfType upgrade tests use
    // such files.
    QTest::newRow("neither") << false << false;
    QTest::newRow("MacroFile only") << false << true;
    QTest::newRow("MacroID only") << true << false;
}

void TestDbSchema::upgradeAddsGroupTables()
{
    QFETCH(bool, macroId);
    QFETCH(bool, macroFile);
    QTemporaryDir dir;
    CurDbPath = dir.filePath(QStringLiteral("old.mdb"));
    // NameInfo is already in its current form, with all 16 fields and empty text allowed, so the
    // rows of this test differ only in the group tables.
    makeOldFile(CurDbPath, 16, true, macroId, macroFile);
    // The row "KEEP" shows that a MacroFile table already there is kept and not made anew. The
    // count expected further down is 1 in that case and 0 where the upgrade had to create the
    // table.
    if (macroFile) {
        dao::Database db = dao::Database::open(CurDbPath);
        db.execute(QStringLiteral("INSERT INTO [MacroFile] ([Name], [AA], [FileType], "
                                  "[Mult/Single], [DateTyp]) VALUES ('KEEP', 'N', 'C', 'M', '0')"));
        db.close();
    }
    MODULE1::OpenDB();
    QVERIFY(!OpCancelled);
    QCOMPARE(describeIndexes(TranDb.tableDef(QStringLiteral("MacroID"))),
             QStringList{"MacroIDIndex(Name) unique primary"});
    QCOMPARE(describeIndexes(TranDb.tableDef(QStringLiteral("MacroFile"))),
             QStringList{"MacroFileIndex(Name) unique primary"});
    // The 18 fields are Name, the sixteen numbered ones and Memo.
    QCOMPARE(TranDb.tableDef(QStringLiteral("MacroID")).fields.size(), 18);
    QCOMPARE(TranDb.tableDef(QStringLiteral("MacroFile")).fields.size(), 32);
    QCOMPARE(MacroIDTbl.index(), QStringLiteral("MacroIDIndex"));
    QCOMPARE(MacroFileTbl.index(), QStringLiteral("MacroFileIndex"));
    QCOMPARE(MacroFileTbl.recordCount(), macroFile ? 1 : 0);
    // The upgrade adds the group tables in either edition, but ActiveIDX stays out because the
    // professional edition is off here.
    QVERIFY(!TranDb.hasTable(QStringLiteral("ActiveIDX")));
}

void TestDbSchema::openerRefusesOtherFiles_data()
{
    QTest::addColumn<QString>("kind");
    // What the user reads after the file's path: only a file that is there is called corrupt.
    QTest::addColumn<QString>("words");
    const QString corrupt = QStringLiteral(" is corrupt or is not a Varnolt database.");
    QTest::newRow("text file") << "text" << corrupt;
    QTest::newRow("foreign SQLite file") << "sqlite" << corrupt;
    // This file is a proper database of the right kind but has no tables. The opener tells the
    // user the same as for a text file.
    QTest::newRow("our file without NameInfo") << "empty" << corrupt;
    QTest::newRow("missing file") << "missing" << QStringLiteral(" was not found.");
}

void TestDbSchema::openerRefusesOtherFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, words);
    QTemporaryDir dir;
    CurDbPath = dir.filePath(QStringLiteral("other.mdb"));
    // There is no branch for "missing": the path is set but no file is made there. In the text
    // branch the QFile closes at the end of its block, so the content is on disk before it is read
    // back.
    if (kind == u"text") {
        QFile file(CurDbPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Portfolio,Date,Amount\r\nA,01/31/2024,100\r\n");
    } else if (kind == u"sqlite") {
        QVERIFY(FileHelpers::writeForeignSqliteFile(CurDbPath));
    } else if (kind == u"empty") {
        dao::Database::create(CurDbPath).close();
    }
    // The bytes are taken before the opener sees the file, so the comparison at the end covers its
    // whole content.
    const QByteArray before = readFile(CurDbPath);
    // The answer has to be queued before OpenDB, which shows its message box while it runs. The
    // expected text starts with the file's path and ends with the words of the data row.
    Messages::Test::answer(Messages::Ok, QStringLiteral("Database ") + CurDbPath + words);
    MODULE1::OpenDB();
    QVERIFY(OpCancelled);
    QCOMPARE(Messages::Test::shown().constLast().icon, Messages::Exclamation);
    QVERIFY(!MacroIDTbl.isOpen());
    QVERIFY(!NameInfoTbl.isOpen());
    // The opener changed nothing in a file that is not ours.
    MODULE1::CloseDB();
    QCOMPARE(readFile(CurDbPath), before);
}

void TestDbSchema::openerTellsFileInUse()
{
    QTemporaryDir dir;
    CurDbPath = dir.filePath(QStringLiteral("held.mdb"));
    // The file lacks PfType and both group tables, so opening it means writing to it as well as
    // reading it.
    makeOldFile(CurDbPath, 15, false, false, false);
    QProcess holder;
    // The lock has to come from another process, so this test program starts itself again with
    // "--hold"; main() handles that mode.
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), CurDbPath});
    // The line "held" arrives only after the other process has opened the file. Calling OpenDB
    // without waiting for it could find the file still free.
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    ProEdition = true;
    Messages::Test::answer(Messages::Ok);
    MODULE1::OpenDB();
    // Closing the holder's input ends its read loop and so the process. This comes before the
    // checks because a failed check leaves the function at once, and it also frees the file for
    // the second open.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    QVERIFY(OpCancelled);
    const Messages::Box &box = Messages::Test::shown().constLast();
    QCOMPARE(box.icon, Messages::Exclamation);
    QVERIFY2(box.text.contains(QStringLiteral("in use")), qPrintable(box.text));
    QVERIFY(!MacroIDTbl.isOpen());
    QVERIFY(!MacroFileTbl.isOpen());
    QVERIFY(!ActiveIDXTbl.isOpen());

    // Once the other program let go, the file opens and is brought up to date.
    OpCancelled = false;
    MODULE1::OpenDB();
    QVERIFY(!OpCancelled);
    QVERIFY(MacroIDTbl.isOpen());
    QVERIFY(ActiveIDXTbl.isOpen());
    QCOMPARE(TranDb.tableDef(QStringLiteral("NameInfo")).fields.size(), 16);
}

void TestDbSchema::newDbWhileAnotherIsOpen()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    // NewDB is called without CloseDB before it, so it has to give up the open database by itself.
    MODULE2::NewDB();
    QVERIFY(!OpCancelled);
    QCOMPARE(CurDbPath, tmpDbPath());
    QCOMPARE(NameInfoTbl.recordCount(), 0);
    // The earlier database is released, whole.
    MODULE1::CloseDB();
    // The earlier file is opened through a handle of its own. One NameInfo row shows that the
    // portfolio survived and that the new, empty database was not written over it.
    dao::Database earlier = dao::Database::open(db.path());
    QCOMPARE(earlier.openTable(QStringLiteral("NameInfo")).recordCount(), 1);
    QVERIFY(!earlier.hasTable(QStringLiteral("ActiveIDX")));
    earlier.close();
}

void TestDbSchema::newDbFailsWhileAnotherIsOpen()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    BlockedTmpFile blocked;
    Messages::Test::answer(Messages::Ok, QStringLiteral("Could not create database"));
    MODULE2::NewDB();
    QVERIFY(OpCancelled);
    QCOMPARE(Messages::Test::shown().constLast().icon, Messages::Critical);
    // The open database stays current and open, and nothing was added to it.
    QCOMPARE(CurDbPath, db.path());
    // The seek works only if NameInfoTbl is still open on its index, so it proves more than the
    // unchanged path does.
    QVERIFY(NameInfoTbl.seek({QStringLiteral("A")}));
    // Six is the number of tables of a new file outside the professional edition; a table added by
    // the failed creation would raise it.
    QCOMPARE(TranDb.tableNames().size(), 6);
}

void TestDbSchema::newDbFailsAfterClose()
{
    // As the main window's File command does: close the current database, then create.
    DbFixture db;
    MODULE1::CloseDB();
    BlockedTmpFile blocked;
    Messages::Test::answer(Messages::Ok, QStringLiteral("Could not create database"));
    MODULE2::NewDB();
    QVERIFY(OpCancelled);
    // A failed creation leaves CurDbPath on the database closed before, but does not open that
    // file again.
    QCOMPARE(CurDbPath, db.path());
    QVERIFY(!TranDb.isOpen());
}

void TestDbSchema::newDbFailsAtStartUp()
{
    BlockedTmpFile blocked;
    CurDbPath = QStringLiteral("/nowhere/vn.mdb");
    Messages::Test::answer(Messages::Ok, QStringLiteral("Could not create database"));
    MODULE2::NewDB();
    // Here a failed creation does not set OpCancelled, unlike in the two tests above, where a
    // database had been opened beforehand. CurDbPath keeps the value it had at the start.
    QVERIFY(!OpCancelled);
    QCOMPARE(CurDbPath, QStringLiteral("/nowhere/vn.mdb"));
    QVERIFY(!TranDb.isOpen());
}

// A new database refused a table (by a command that failed a step before, or by an error of any
// kind while its tables are made or while the whole file is put in place) is no database: it is
// closed and removed with its journal, under its work name too, the user reads "Could not create
// database", nothing counts as open, and the next try makes a whole one.
void TestDbSchema::newDbThatCannotBeMadeWholeIsRemoved_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("step"); // the file step at which the error comes
    QTest::addColumn<int>("table");    // the time that step is reached; 0: none
    QTest::newRow("refused to a failed command") << "failed command"
                                                 << "table" << 0;
    // With six tables in a file, these are a failure after the first, one in the middle and one
    // after the last, when the tables are all made but the file is not yet in place.
    for (int table : {1, 3, 6}) {
        QTest::addRow("runtime_error after table %d", table) << "runtime_error"
                                                             << "table" << table;
        QTest::addRow("bad_alloc after table %d", table) << "bad_alloc"
                                                         << "table" << table;
        QTest::addRow("throw 42 after table %d", table) << "throw 42"
                                                        << "table" << table;
    }
    for (const char *how : {"runtime_error", "bad_alloc", "throw 42"})
        QTest::addRow("%s while put in place", how) << how << "place" << 1;
}

void TestDbSchema::newDbThatCannotBeMadeWholeIsRemoved()
{
    QFETCH(QString, how);
    QFETCH(QString, step);
    QFETCH(int, table);
    DbFixture db;
    MODULE1::CloseDB();
    int made = 0;
    // Only calls for the wanted step are counted, and the one that brings the count to "table"
    // throws. With step "table" and 3, the first two calls return and the third throws. With 0 the
    // count can never match, so the hook never throws.
    FileCopy::Test::setStepHook([&made, table, how, step](const char *reached) {
        if (step != QLatin1String(reached) || ++made != table)
            return;
        if (how == QLatin1String("bad_alloc"))
            throw std::bad_alloc();
        // An int is no std::exception, so only a handler for any type at all can catch this one.
        if (how == QLatin1String("throw 42"))
            throw 42;
        throw std::runtime_error("the table broke");
    });
    // A failed check returns early, and the hook refers to the local "made". The guard is declared
    // after that variable, so it clears the hook while the variable still exists.
    const auto noHook = qScopeGuard([] { FileCopy::Test::setStepHook({}); });
    if (how == QLatin1String("failed command")) {
        // A step of the command failed before: its writes are refused from then on.
        Messages::Test::answer(Messages::Ok, QStringLiteral("the step broke"));
        Messages::Test::answer(Messages::Ok, QStringLiteral("Could not create database"));
        // The inner run() deals with its error and shows the first message, after which NewDB
        // still starts inside the outer one. The outer run() must report failure although its own
        // function lets no error out.
        QVERIFY(!EventGuard::run([] {
            EventGuard::run([] { throw std::runtime_error("the step broke"); });
            MODULE2::NewDB();
        }));
    } else {
        Messages::Test::answer(Messages::Ok, QStringLiteral("Could not create database"));
        MODULE2::NewDB();
    }
    // The hook has to be gone before the second NewDB below, which must reach the same steps
    // undisturbed.
    FileCopy::Test::setStepHook({});
    QVERIFY(OpCancelled);
    QCOMPARE(
        Messages::Test::shownTexts().filter(QStringLiteral("Could not create database")).size(), 1);
    QVERIFY(!TranDb.isOpen());
    QCOMPARE(CurDbPath, db.path());
    // The count equals the failing step, so no further step of that kind was reached after the
    // error. For the failed command it is 0: not even the first table was made.
    QCOMPARE(made, table);
    const QStringList left =
        QDir(Folders::userFolder())
            .entryList({QStringLiteral("*{TMP}.MDB*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList());

    OpCancelled = false;
    // The same call now has to succeed, which shows that the failure left neither a file nor any
    // state in the way.
    MODULE2::NewDB();
    QVERIFY(!OpCancelled);
    QCOMPARE(CurDbPath, tmpDbPath());
    QVERIFY(NameInfoTbl.isOpen());
    QVERIFY(PortfTbl.isOpen());
    QVERIFY(TranDb.hasTable(QStringLiteral("Allocation")));
    // The database is closed before its file is removed, so the next data row starts without a
    // "{TMP}.MDB".
    MODULE1::CloseDB();
    FileCopy::removeFile(tmpDbPath());
}

void TestDbSchema::closeTwice()
{
    LastPfID = QStringLiteral("A");
    // Nothing is open in this first part, yet CloseDB must still clear LastPfID, and a second call
    // must do no harm.
    MODULE1::CloseDB();
    MODULE1::CloseDB();
    QVERIFY(LastPfID.isEmpty());
    {
        // The same two calls are made again with a database open, so the second one meets what the
        // first has just closed. The fixture goes out of scope after that and finds its database
        // already closed.
        DbFixture db;
        LastPfID = QStringLiteral("A");
        MODULE1::CloseDB();
        MODULE1::CloseDB();
        QVERIFY(LastPfID.isEmpty());
        QVERIFY(!TranDb.isOpen());
        QVERIFY(!NameInfoTbl.isOpen());
    }
}

// "--hold <path>" makes this program the other program that holds a database: it opens the file,
// prints "held" and keeps it until its input closes.
int main(int argc, char **argv)
{
    // This mode is handled before any Qt Test code sees the arguments. Both "--hold" and a path
    // are needed, so argv[2] is read only when it exists.
    if (argc >= 3 && qstrcmp(argv[1], "--hold") == 0) {
        dao::Database db = dao::Database::open(QString::fromLocal8Bit(argv[2]));
        // std::endl flushes the output. Without that, the line could stay in the buffer of the
        // pipe while the test waits for it.
        std::cout << "held" << std::endl;
        // The lines themselves are ignored; the loop ends when the test closes its end of the
        // pipe. Returning then destroys the database object and the process ends.
        for (std::string line; std::getline(std::cin, line);) {}
        return 0;
    }
    // The application object must exist before the tests run, since applicationFilePath() and
    // QProcess are used in them.
    QCoreApplication app(argc, argv);
    TestDbSchema test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dbschema.moc"
