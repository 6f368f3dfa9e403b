// The data-access layer: definitions, values, text rules, seek, recordsets, SQL and transactions.
#include "platform/dao/dao.h"
#include "platform/dao/engine.h"
#include "support/daohelpers.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace dao;
using DaoHelpers::errorOf;

using DbCall = std::function<void(Database &)>;
using FieldRead = std::function<void(const Recordset &, int)>;
// Drives the data-access layer on a database file made afresh for each test: init() creates Portf
// and NameInfo with their indexes, cleanup() closes the handle. Tests write through recordsets or
// SQL and often read back another way (a reopened file, a snapshot, quote() of the stored cells),
// so that what was stored is compared and not merely what was set. Failures are expected as codes
// from errorOf(), where 0 means no error. The metatypes below let values, key lists and callables
// travel as columns of test data.
Q_DECLARE_METATYPE(dao::Value)
Q_DECLARE_METATYPE(dao::Params)
Q_DECLARE_METATYPE(DbCall)
Q_DECLARE_METATYPE(FieldRead)

namespace {

// The tests use these fields by position: 0 to 2 are ID, date and type, 3 to 6 the amounts, 7 the
// memo. Moving one breaks fieldCurrencySum(3, 4), wholeNumbers(3, 4, ...) and the outside
// positions -1 and 8 in typedReadErrors().
QList<FieldDef> portfFields()
{
    QList<FieldDef> f{FieldDef::text(QStringLiteral("PF ID"), 3),
                      FieldDef::of(QStringLiteral("Tran Date"), FieldType::Date),
                      FieldDef::text(QStringLiteral("Tran Type"), 1)};
    for (const char *name : {"Equities", "Fixed Income", "Cash Equivalents", "Cash"})
        f << FieldDef::of(QString::fromLatin1(name), FieldType::Currency);
    // The true lets the memo hold an empty text, which the two text fields above refuse.
    f << FieldDef::memo(QStringLiteral("Memo"), true);
    return f;
}

// Stores a row without making it current; a caller that needs it next goes there by
// lastModified(). Equities, Fixed Income, Cash Equivalents and Memo are not set and so stay Null,
// while Cash gets a real zero when the argument is left out. An error from setField() or update()
// passes to the caller.
void addPortf(Recordset &rs, const QString &id, int day, const QString &type, qint64 cash = 0)
{
    rs.addNew();
    rs.setField(0, id);
    rs.setField(1, Value::fromDay(day));
    rs.setField(2, type);
    rs.setField(QStringLiteral("Cash"), Currency::fromUnits(cash));
    rs.update();
}

// Every row of a snapshot as its fields' texts joined by "|", a Null as "null".
QStringList rowTexts(Recordset all)
{
    QStringList rows;
    // The walk begins at the current row, which is the first one in a recordset just opened. An
    // empty recordset is at eof at once and gives an empty list.
    for (; !all.eof(); all.moveNext()) {
        QStringList row;
        // fieldText() gives an empty text for a Null, so isNull() is asked first to keep the two
        // apart.
        for (int i = 0; i < all.fieldCount(); ++i)
            row << (all.isNull(i) ? QStringLiteral("null") : all.fieldText(i));
        rows << row.join(u'|');
    }
    return rows;
}
} // namespace

class TestDao : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_count = 0;
    // Declared after m_dir and so destroyed before it, while the folder with the file still
    // exists.
    Database m_db;

    // The count goes up before it is used and is not reset between tests: the first file is
    // db1.mdb, and a test that makes a second database gets a file of its own.
    QString freshPath() { return m_dir.filePath(QStringLiteral("db%1.mdb").arg(++m_count)); }

    // A database with Portf and its non-unique three-field index, and NameInfo with a unique one.
    Database makeDb()
    {
        Database db = Database::create(freshPath());
        db.createTable(QStringLiteral("Portf"), portfFields());
        // The two flags are unique and primary. With both off, rows with equal keys are stored
        // side by side; the order is by ID, then date, then type.
        db.createIndex(
            QStringLiteral("Portf"),
            {QStringLiteral("PFIndeX"),
             {QStringLiteral("PF ID"), QStringLiteral("Tran Date"), QStringLiteral("Tran Type")},
             false,
             false});
        // Account and Allocation Code accept an empty text, NmeID and Name refuse it. textRules()
        // and zeroLengthTurnedOnLater() rest on this difference.
        db.createTable(QStringLiteral("NameInfo"),
                       {FieldDef::text(QStringLiteral("NmeID"), 3),
                        FieldDef::text(QStringLiteral("Name"), 30),
                        FieldDef::text(QStringLiteral("Account"), 15, true),
                        FieldDef::text(QStringLiteral("Allocation Code"), 1, true)});
        // Unique and primary, so a second NmeID that compares equal is refused.
        db.createIndex(QStringLiteral("NameInfo"),
                       {QStringLiteral("NameIDIndex"), {QStringLiteral("NmeID")}, true, true});
        return db;
    }

private slots:
    // Runs before each row of test data too, not just before each test, so rows do not see one
    // another's changes.
    void init() { m_db = makeDb(); }
    // Also runs after tests that closed m_db themselves, so a second close() must do no harm.
    void cleanup() { m_db.close(); }

    void definitionsKeepOrderAndSurviveReopen()
    {
        // Added after the table was made, so its place in the list after reopening shows that an
        // appended field is kept last.
        m_db.appendField(QStringLiteral("NameInfo"), FieldDef::text(QStringLiteral("PfType"), 1));
        m_db.setAllowZeroLength(QStringLiteral("NameInfo"), QStringLiteral("PfType"), true);
        const QString path = m_db.path();
        m_db.close();
        // Opening the file anew makes the checks below read the definitions that were stored, not
        // those held by the handle that made them.
        m_db = Database::open(path);

        QCOMPARE(m_db.tableNames(),
                 (QStringList{QStringLiteral("Portf"), QStringLiteral("NameInfo")}));
        // Table names match without regard to letter case, as the field name in fieldIndex()
        // further down does.
        const TableDef name = m_db.tableDef(QStringLiteral("nameinfo"));
        QStringList names;
        for (const FieldDef &f : name.fields)
            names << f.name;
        QCOMPARE(names, (QStringList{"NmeID", "Name", "Account", "Allocation Code", "PfType"}));
        QCOMPARE(name.fields[4].type, FieldType::Text);
        QCOMPARE(name.fields[4].size, 1);
        QVERIFY(name.fields[4].allowZeroLength);
        QVERIFY(!name.fields[0].allowZeroLength);
        QCOMPARE(name.indexes.size(), 1);
        QCOMPARE(name.indexes[0].name, QStringLiteral("NameIDIndex"));
        QVERIFY(name.indexes[0].unique && name.indexes[0].primary);

        const TableDef portf = m_db.tableDef(QStringLiteral("Portf"));
        QCOMPARE(portf.fields[1].type, FieldType::Date);
        QCOMPARE(portf.fields[6].type, FieldType::Currency);
        QCOMPARE(portf.fields[6].name, QStringLiteral("Cash"));
        QCOMPARE(portf.indexes[0].fields, (QStringList{"PF ID", "Tran Date", "Tran Type"}));
        QVERIFY(!portf.indexes[0].unique);

        // By position and by name in a recordset, the appended field last.
        Recordset rs = m_db.openTable(QStringLiteral("NameInfo"));
        QCOMPARE(rs.fieldCount(), 5);
        QCOMPARE(rs.fieldDef(4).name, QStringLiteral("PfType"));
        QCOMPARE(rs.fieldIndex(QStringLiteral("allocation code")), 3);
    }

    void definitionErrors_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<DbCall>("call");
        using Call = DbCall;
        // portf differs from Portf only in case and so clashes with it; nmeid in the next row does
        // the same with NmeID.
        QTest::newRow("table exists") << Err::TableExists << Call([](Database &db) {
            db.createTable(QStringLiteral("portf"), {FieldDef::text(QStringLiteral("X"), 1)});
        });
        QTest::newRow("field exists") << Err::FieldExists << Call([](Database &db) {
            db.appendField(QStringLiteral("NameInfo"), FieldDef::text(QStringLiteral("nmeid"), 3));
        });
        QTest::newRow("table missing")
            << Err::NotInCollection
            << Call([](Database &db) { db.openTable(QStringLiteral("MacroID")); });
        // A table of the layer's own answers as a missing one does. tableNames() leaves it out
        // too: the test above gets just the two tables made by makeDb().
        QTest::newRow("own tables hidden")
            << Err::NotInCollection
            << Call([](Database &db) { db.openTable(QStringLiteral("vn_sys_fields")); });
        QTest::newRow("index field missing") << Err::NotInCollection << Call([](Database &db) {
            db.createIndex(QStringLiteral("Portf"),
                           {QStringLiteral("X"), {QStringLiteral("Nope")}});
        });
        // openTable() succeeds in this row and the next two calls of its kind, so the error comes
        // from the name given to the recordset.
        QTest::newRow("index missing") << Err::NotInCollection << Call([](Database &db) {
            db.openTable(QStringLiteral("Portf")).setIndex(QStringLiteral("NoIndex"));
        });
        QTest::newRow("field missing") << Err::NotInCollection << Call([](Database &db) {
            db.openTable(QStringLiteral("Portf")).fieldIndex(QStringLiteral("Nope"));
        });
        QTest::newRow("flag of missing field") << Err::NotInCollection << Call([](Database &db) {
            db.setAllowZeroLength(QStringLiteral("NameInfo"), QStringLiteral("Nope"), true);
        });
        // init() leaves no level open, so there is nothing to commit.
        QTest::newRow("commit without begin")
            << Err::NotInTransaction << Call([](Database &db) { db.commitTrans(); });
    }
    void definitionErrors()
    {
        QFETCH(int, expected);
        QFETCH(DbCall, call);
        QCOMPARE(errorOf([&] { call(m_db); }), expected);
    }

    void textRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Value>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("fits") << "NmeID" << Value("ABC") << 0;
        QTest::newRow("too long") << "NmeID" << Value("ABCD") << Err::FieldTooSmall;
        QTest::newRow("empty refused") << "NmeID" << Value("") << Err::ZeroLength;
        // One blank is a character, so the rule against empty texts does not apply, although
        // trailing blanks are ignored when keys are compared.
        QTest::newRow("blank is not empty") << "NmeID" << Value(" ") << 0;
        QTest::newRow("null allowed") << "Name" << Value() << 0;
        QTest::newRow("empty allowed") << "Account" << Value("") << 0;
        // Three characters that take six bytes in UTF-8. They fit because the size of 3 counts
        // characters.
        QTest::newRow("characters, not bytes") << "NmeID" << Value("ÄÖÜ") << 0;
        QTest::newRow("accented too long") << "NmeID" << Value("ÄÖÜX") << Err::FieldTooSmall;
        // A number goes into a text field as its text, here two characters.
        QTest::newRow("number as text") << "NmeID" << Value(12) << 0;
        // A NUL character counts as one character like any other, and does not end the text.
        QTest::newRow("NUL, then too long")
            << "NmeID" << Value(QStringLiteral("A\u0000") + QString(50, u'x')) << 3163;
        // A, NUL and B are three characters, just the size of the field.
        QTest::newRow("NUL inside, fits") << "NmeID" << Value(QStringLiteral("A\u0000B")) << 0;
        QTest::newRow("NUL alone is not empty") << "NmeID" << Value(QStringLiteral("\u0000")) << 0;
    }
    void textRules()
    {
        QFETCH(QString, field);
        QFETCH(Value, value);
        QFETCH(int, expected);
        // Through a recordset and through SQL: the same rules.
        Recordset rs = m_db.openTable(QStringLiteral("NameInfo"));
        QCOMPARE(errorOf([&] {
                     rs.addNew();
                     rs.setField(QStringLiteral("NmeID"), QStringLiteral("K1"));
                     rs.setField(QStringLiteral("Name"), QStringLiteral("n"));
                     // Set last, so the value under test replaces K1 or n when it belongs to one
                     // of those fields; the row is valid in all other respects.
                     rs.setField(field, value);
                     rs.update();
                 }),
                 expected);
        // After a refusal the add is still pending and is dropped here. After a success nothing is
        // pending, and the call must do no harm.
        rs.cancelUpdate();
        QCOMPARE(rs.recordCount(), expected ? 0 : 1);
        // Removes the row stored above, so that the SQL half starts from an empty table as the
        // first half did.
        m_db.execute(QStringLiteral("DELETE FROM NameInfo"));
        QCOMPARE(errorOf([&] {
                     m_db.execute(
                         QStringLiteral("INSERT INTO NameInfo (NmeID, Name) VALUES ('K2', 'n')"));
                     // The INSERT is valid by itself, so an expected error comes from this UPDATE.
                     // The value is bound, which lets a NUL or an accent reach the field as it is.
                     m_db.execute(QStringLiteral("UPDATE NameInfo SET [") + field +
                                      QStringLiteral("] = ? WHERE NmeID = 'K2'"),
                                  {value});
                 }),
                 expected);
        Recordset check = m_db.openSnapshot(QStringLiteral("SELECT * FROM NameInfo"));
        const Value stored = check.field(field);
        // The refused rows of the data all concern NmeID, which then still holds K2. An accepted
        // number is compared as text: 12 reads back as the text 12.
        if (expected)
            QVERIFY(stored != value); // the refused change left the row as it was
        else
            QCOMPARE(stored, value.isNull() ? value : Value(value.toString()));
    }

    void zeroLengthTurnedOnLater()
    {
        Recordset rs = m_db.openTable(QStringLiteral("NameInfo"));
        for (const char *id : {"A", "B"}) {
            rs.addNew();
            rs.setField(0, QString::fromLatin1(id));
            rs.setField(1, QStringLiteral("Name ") + QString::fromLatin1(id));
            rs.update();
        }
        // Taken before the rule changes and used after it: the record has to keep its identity
        // while the table is rebuilt.
        const Bookmark second = rs.lastModified();
        // Run twice with the same SQL: refused while Name forbids an empty text, accepted once the
        // flag is on.
        auto emptyName = [&] {
            m_db.execute(QStringLiteral("UPDATE NameInfo SET Name = ? WHERE NmeID = 'A'"), {""});
        };
        QCOMPARE(errorOf(emptyName), Err::ZeroLength);
        // No recordset stands on the table while its definition changes; it is opened again
        // afterwards.
        rs.close();

        m_db.setAllowZeroLength(QStringLiteral("NameInfo"), QStringLiteral("Name"), true);
        QCOMPARE(errorOf(emptyName), 0);
        rs = m_db.openTable(QStringLiteral("NameInfo"));
        QCOMPARE(rs.recordCount(), 2);
        rs.setBookmark(second);
        QCOMPARE(rs.field(1), Value("Name B"));
        // The rebuilt table keeps its other rules and its index.
        rs.setIndex(QStringLiteral("NameIDIndex"));
        // The index still ignores letter case: the key a finds row A, whose Name is the empty text
        // just stored.
        QVERIFY(rs.seek({"a"}));
        QCOMPARE(rs.field(1), Value(""));
        // b equals the stored B in the unique index, and LONG has four characters for a size of
        // three.
        QCOMPARE(errorOf([&] { addRow(rs, "b"); }), Err::DuplicateKey);
        QCOMPARE(errorOf([&] { addRow(rs, "LONG"); }), Err::FieldTooSmall);
    }

    void nullIsNotEmpty()
    {
        // Row N leaves Account unset, which stores a Null; row E stores an empty text there. The
        // checks below tell the two apart by reading, by comparing values and by searching in SQL.
        Recordset rs = m_db.openTable(QStringLiteral("NameInfo"));
        rs.addNew();
        rs.setField(0, QStringLiteral("N"));
        rs.setField(1, QStringLiteral("x"));
        rs.update();
        rs.addNew();
        rs.setField(0, QStringLiteral("E"));
        rs.setField(1, QStringLiteral("x"));
        rs.setField(2, QStringLiteral(""));
        rs.update();
        rs.setIndex(QStringLiteral("NameIDIndex"));
        QVERIFY(rs.seek({"N"}));
        QVERIFY(rs.field(2).isNull());
        QVERIFY(rs.seek({"E"}));
        QVERIFY(!rs.field(2).isNull());
        QCOMPARE(rs.field(2), Value(""));
        // A Value made without arguments is Null, and neither an empty text nor a zero equals it.
        QVERIFY(Value("") != Value());
        QVERIFY(Value(0) != Value());
        auto count = [&](const char *where) {
            Recordset q = m_db.openSnapshot(QStringLiteral("SELECT * FROM NameInfo WHERE ") +
                                            QString::fromLatin1(where));
            return q.recordCount();
        };
        // One row for each condition: N is found by IS NULL and E by the empty text, with no
        // overlap.
        QCOMPARE(count("Account IS NULL"), 1);
        QCOMPARE(count("Account = ''"), 1);
        // A Null code is not different from "Y" in SQL: neither row is listed.
        QCOMPARE(count("[Allocation Code] <> 'Y'"), 0);
    }

    void duplicateKeys_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << "AB"
                              << "AB" << true;
        QTest::newRow("letter case") << "AB"
                                     << "ab" << true;
        // Blanks at the end of a key do not count in a comparison, while the leading blank in the
        // next row does.
        QTest::newRow("trailing blank") << "AB"
                                        << "Ab " << true;
        QTest::newRow("leading blank differs") << "AB"
                                               << " AB" << false;
        QTest::newRow("different") << "AB"
                                   << "AC" << false;
        // Case is ignored beyond ASCII too, which SQLite's built-in NOCASE does not do.
        QTest::newRow("accented case") << "ÄB"
                                       << "äb" << true;
    }
    void duplicateKeys()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, equal);
        // Unique index: the second equal key is refused and not stored.
        Recordset names = m_db.openTable(QStringLiteral("NameInfo"));
        addRow(names, first);
        // The key is compared when the row is stored; both rows have valid texts, so a refusal can
        // only come from the index.
        QCOMPARE(errorOf([&] { addRow(names, second); }), equal ? Err::DuplicateKey : 0);
        // Drops the refused add, so that the count covers stored rows only.
        names.cancelUpdate();
        QCOMPARE(names.recordCount(), equal ? 1 : 2);
        // Non-unique index: both rows stay, and seek finds them together.
        Recordset portf = m_db.openTable(QStringLiteral("Portf"));
        addPortf(portf, first, 36526, QStringLiteral("B"));
        addPortf(portf, second, 36526, QStringLiteral("B"));
        QCOMPARE(portf.recordCount(), 2);
        Recordset same =
            m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ?"), {first});
        // A comparison in SQL follows the same rule as the index: both rows come back for equal
        // IDs, otherwise just the first.
        QCOMPARE(same.recordCount(), equal ? 2 : 1);
    }

    void uniqueIndexOverDuplicates()
    {
        Recordset portf = m_db.openTable(QStringLiteral("Portf"));
        // A and a with a trailing blank, both on day 1, are equal keys for the index that is tried
        // below.
        addPortf(portf, QStringLiteral("A"), 1, QStringLiteral("B"));
        addPortf(portf, QStringLiteral("a "), 1, QStringLiteral("b"));
        portf.close();
        QCOMPARE(errorOf([&] {
                     m_db.createIndex(QStringLiteral("Portf"),
                                      {QStringLiteral("U"),
                                       {QStringLiteral("PF ID"), QStringLiteral("Tran Date")},
                                       true,
                                       false});
                 }),
                 Err::DuplicateKey);
        // The failed creation leaves nothing behind in the definitions: PFIndeX is still the one
        // index.
        QCOMPARE(m_db.tableDef(QStringLiteral("Portf")).indexes.size(), 1);
    }

    void seekCompositeKey_data()
    {
        QTest::addColumn<Params>("key");
        QTest::addColumn<QString>("memo"); // of the row found, "" for no match
        // Two rows have this key, and the one stored first is found.
        QTest::newRow("full key") << Params{"AB", Value::fromDay(200), "D"} << "ab-200-D-first";
        QTest::newRow("case and blanks")
            << Params{"ab ", Value::fromDay(200), "d"} << "ab-200-D-first";
        // A shorter key matches on the leading fields, and the lowest row in index order is taken:
        // on day 200 type B comes before D.
        QTest::newRow("two fields") << Params{"AB", Value::fromDay(200)} << "AB-200-B";
        // With the ID alone, day 100 comes before day 200.
        QTest::newRow("one field, first date") << Params{"Ab"} << "AB-100-B";
        QTest::newRow("short id padded") << Params{"X  "} << "X-100-W";
        // A plain number matches a date field by its day number.
        QTest::newRow("date as number") << Params{"AB", 100, "B"} << "AB-100-B";
        QTest::newRow("no such type") << Params{"AB", Value::fromDay(200), "W"} << "";
        QTest::newRow("no such id") << Params{"ZZ"} << "";
        // No row has a Null ID, so this key finds nothing; it is not an error.
        QTest::newRow("null key") << Params{Value()} << "";
    }
    void seekCompositeKey()
    {
        QFETCH(Params, key);
        QFETCH(QString, memo);
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        // addPortf() neither sets the memo nor moves to the new row, so the memo is written by a
        // second step that goes there by bookmark.
        auto add = [&](const char *id, int day, const char *type, const char *text) {
            addPortf(rs, QString::fromUtf8(id), day, QString::fromUtf8(type));
            rs.setBookmark(rs.lastModified());
            rs.edit();
            rs.setField(QStringLiteral("Memo"), QString::fromUtf8(text));
            rs.update();
        };
        // Stored out of order, with equal keys, a Null type and a neighbouring ID.
        add("X", 100, "W", "X-100-W");
        add("ab", 200, "D", "ab-200-D-first");
        add("AB", 200, "B", "AB-200-B");
        add("AB", 100, "B", "AB-100-B");
        add("AB ", 200, "D", "AB-200-D-second");
        add("AA", 300, "B", "AA-300-B");
        // Set after the rows are stored, so the index must already hold rows that were added while
        // it was not current.
        rs.setIndex(QStringLiteral("PFIndeX"));
        const bool found = rs.seek(key);
        QCOMPARE(found, !memo.isEmpty());
        QCOMPARE(rs.noMatch(), memo.isEmpty());
        // A failed seek leaves no current record. A read then fails, where it would otherwise give
        // the row that was current before.
        if (found)
            QCOMPARE(rs.field(QStringLiteral("Memo")).toString(), memo);
        else
            QCOMPARE(errorOf([&] { rs.field(0); }), Err::NoCurrentRecord);
    }

    // One recordset seeks with keys of each length and under each index in turn: every seek
    // matches on the leading fields of the index current at the time.
    void seekKeyLengthsAndIndexes()
    {
        // Date and type are fields 2 and 3 of PFIndeX but 1 and 2 of this index, so a seek still
        // using the former index's fields would match the wrong ones.
        m_db.createIndex(QStringLiteral("Portf"),
                         {QStringLiteral("DateIndex"),
                          {QStringLiteral("Tran Date"), QStringLiteral("Tran Type")},
                          false,
                          false});
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        addPortf(rs, QStringLiteral("A"), 300, QStringLiteral("D"));
        addPortf(rs, QStringLiteral("B"), 200, QStringLiteral("D"));
        addPortf(rs, QStringLiteral("B"), 300, QStringLiteral("B"));
        // The order of the steps counts: key lengths and indexes alternate on one recordset, so
        // anything wrongly kept from the seek before would show. The key B alone fits days 200 and
        // 300 and finds the lower. Day 300 under DateIndex finds type B before type D, so the row
        // of ID B is found and not that of A.
        const struct
        {
            const char *index;
            Params key;
            const char *found; // ID, day and type of the row found, "" for no match
        } steps[] = {
            {"PFIndeX", {"B", Value::fromDay(300), "B"}, "B-300-B"},
            {"PFIndeX", {"B"}, "B-200-D"},
            {"PFIndeX", {"b", Value::fromDay(300)}, "B-300-B"},
            {"PFIndeX", {"B", Value::fromDay(300), "D"}, ""},
            {"PFIndeX", {"A"}, "A-300-D"},
            {"DateIndex", {Value::fromDay(300)}, "B-300-B"},
            {"DateIndex", {Value::fromDay(300), "D"}, "A-300-D"},
            {"DateIndex", {Value::fromDay(200), "B"}, ""},
            {"", {"A"}, ""}, // no current index: 3019
            {"PFIndeX", {"B", Value::fromDay(200)}, "B-200-D"},
        };
        for (const auto &step : steps) {
            const QString index = QString::fromLatin1(step.index);
            // Set only on a change, so that seeks with keys of different lengths follow one
            // another under the same index with no setIndex() between them.
            if (rs.index() != index)
                rs.setIndex(index);
            QString found;
            // Without an index the seek fails with an error; found stays empty, which agrees with
            // the empty text in that step.
            if (index.isEmpty()) {
                QCOMPARE(errorOf([&] { rs.seek(step.key); }), Err::NoCurrentIndex);
            } else if (rs.seek(step.key)) {
                found = rs.field(0).toString().trimmed() + u'-' + rs.field(1).toString() + u'-' +
                        rs.field(2).toString();
            }
            QCOMPARE(found, QString::fromLatin1(step.found));
        }
    }

    void walkInIndexOrder()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        addPortf(rs, QStringLiteral("B"), 10, QStringLiteral("W"));
        addPortf(rs, QStringLiteral("A"), 20, QStringLiteral("B"));
        addPortf(rs, QStringLiteral("b"), 10, QStringLiteral("D"));
        rs.addNew(); // Null date and type sort first within their ID
        rs.setField(0, QStringLiteral("B"));
        rs.update();
        addPortf(rs, QStringLiteral("A"), 10, QStringLiteral("B"));
        rs.setIndex(QStringLiteral("PFIndeX"));
        // Trimmed and in upper case, since the index takes b for B. A Null gives an empty text, so
        // the row with nothing but its ID reads B--.
        auto key = [&] {
            return rs.field(0).toString().trimmed().toUpper() + u'-' + rs.field(1).toString() +
                   u'-' + rs.field(2).toString();
        };
        // Within B the Null date comes first, then type D before W on day 10, although W was
        // stored first and D's ID is in lower case.
        const QStringList expected{"A-10-B", "A-20-B", "B--", "B-10-D", "B-10-W"};
        QStringList forward;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            forward << key();
        QCOMPARE(forward, expected);
        QStringList backward;
        // Moving back from the first row sets bof, as moving on from the last sets eof. Each key
        // is put in front, so both walks compare with the same list.
        for (rs.moveLast(); !rs.bof(); rs.movePrevious())
            backward.prepend(key());
        QCOMPARE(backward, expected);

        // Changes in the middle of a walk: the walk goes on from the current key.
        QVERIFY(rs.seek({"A", Value::fromDay(20)}));
        addPortf(rs, QStringLiteral("A"), 15, QStringLiteral("T")); // before the current row
        addPortf(rs, QStringLiteral("A"), 25, QStringLiteral("T")); // after it
        QCOMPARE(key(), QStringLiteral("A-20-B"));
        // The additions did not move the current record. The move follows the order as it is now,
        // so day 25, added during the walk, comes next.
        rs.moveNext();
        QCOMPARE(key(), QStringLiteral("A-25-T"));
        // Two steps back from day 25: first to day 20, then to day 15, which was also added during
        // the walk.
        rs.movePrevious();
        rs.movePrevious();
        QCOMPARE(key(), QStringLiteral("A-15-T"));
        // An edit that changes the key moves the record within the order.
        rs.edit();
        rs.setField(1, Value::fromDay(30));
        rs.update();
        QCOMPARE(key(), QStringLiteral("A-30-T"));
        // The edited record stayed current and now stands after A-20 and A-25, so the next row is
        // the first one of B.
        rs.moveNext();
        QCOMPARE(key(), QStringLiteral("B--"));
        // A deleted record: no current record until the next move, which goes on after it.
        rs.deleteRecord();
        QCOMPARE(errorOf([&] { rs.field(0); }), Err::RecordDeleted);
        rs.moveNext();
        QCOMPARE(key(), QStringLiteral("B-10-D"));
        // Five rows at the start, two added, one deleted; the edit changed a key but not the
        // number of rows.
        QCOMPARE(rs.recordCount(), 6);
    }

    void positionErrors()
    {
        Recordset rs = m_db.openTable(QStringLiteral("NameInfo"));
        // An empty table is at both ends at once. The moves, reads, edit and deletion that follow
        // all find no current record.
        QVERIFY(rs.bof() && rs.eof());
        QCOMPARE(errorOf([&] { rs.moveFirst(); }), Err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs.moveNext(); }), Err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs.field(0); }), Err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs.edit(); }), Err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs.deleteRecord(); }), Err::NoCurrentRecord);
        // setField() and update() want an edit or an add begun first. That is checked before the
        // missing record, hence the different code.
        QCOMPARE(errorOf([&] { rs.setField(0, "A"); }), Err::UpdateWithoutEdit);
        QCOMPARE(errorOf([&] { rs.update(); }), Err::UpdateWithoutEdit);
        // No index is set yet, so the seek fails before the key is looked at.
        QCOMPARE(errorOf([&] { rs.seek({"A"}); }), Err::NoCurrentIndex);
        addRow(rs, QStringLiteral("A"));
        rs.moveFirst();
        rs.moveNext();
        // One step past the last row is allowed and sets eof but not bof; the next step fails.
        // Going back from there reaches the last row again, and the start of the table behaves the
        // same way.
        QVERIFY(rs.eof() && !rs.bof());
        QCOMPARE(errorOf([&] { rs.moveNext(); }), Err::NoCurrentRecord);
        rs.movePrevious();
        QCOMPARE(rs.field(0), Value("A"));
        rs.movePrevious();
        QVERIFY(rs.bof() && !rs.eof());
        QCOMPARE(errorOf([&] { rs.movePrevious(); }), Err::NoCurrentRecord);
        rs.setIndex(QStringLiteral("NameIDIndex"));
        // The index has one field, so a key of two values is a wrong argument and not just a key
        // without a match.
        QCOMPARE(errorOf([&] { rs.seek({"A", "B"}); }), Err::InvalidArgument);
    }

    void addNewKeepsCurrentRecord()
    {
        Recordset rs = m_db.openTable(QStringLiteral("NameInfo"));
        addRow(rs, QStringLiteral("A"));
        rs.moveFirst();
        addRow(rs, QStringLiteral("B"));
        QCOMPARE(rs.field(0), Value("A"));
        // The bookmark is the way to the row just added: the check before shows that A, current
        // when B was stored, stayed current.
        rs.setBookmark(rs.lastModified());
        QCOMPARE(rs.field(0), Value("B"));
        // During an edit fields read what was set; cancel drops it.
        rs.edit();
        rs.setField(1, QStringLiteral("changed"));
        QCOMPARE(rs.field(1), Value("changed"));
        QCOMPARE(rs.editMode(), Recordset::EditMode::Edit);
        rs.cancelUpdate();
        QCOMPARE(rs.field(1), Value("Name B"));
    }

    // Adds and edits that set different fields in turn, texts among them, and queries run again
    // with other texts: each statement binds the values of its own call.
    void changingFieldSetsAndTexts()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        const int memo = rs.fieldIndex(QStringLiteral("Memo"));
        // A dash leaves the field unset, which is not the same as setting it to Null: row B sets
        // two fields, row D four with the memo as Null. The set of fields therefore changes from
        // row to row.
        auto add = [&](const Params &values) { // PF ID, date, type, memo; a missing one not set
            rs.addNew();
            for (int i = 0; i < values.size(); ++i) {
                if (values[i] != Value(QStringLiteral("-")))
                    rs.setField(i < 3 ? i : memo, values[i]);
            }
            rs.update();
            return rs.lastModified();
        };
        const Bookmark a = add({"A", Value::fromDay(1), "B", "first"});
        const Bookmark b = add({"B", "-", "-", "second text, longer"});
        add({"C", Value::fromDay(3), "D", "third"});
        add({"D", Value::fromDay(4), "W", Value()});
        add({"E", "-", "-", "fifth"});
        // The edits set A's memo, then B's type, then A's memo again. The last has the same field
        // as the first but another text, so a value left over from the first would store edited in
        // place of again.
        rs.setBookmark(a);
        rs.edit();
        rs.setField(memo, QStringLiteral("edited"));
        rs.update();
        rs.setBookmark(b);
        rs.edit();
        rs.setField(2, QStringLiteral("T"));
        rs.update();
        rs.setBookmark(a);
        rs.edit();
        rs.setField(memo, QStringLiteral("again"));
        rs.update();

        const QStringList rows = rowTexts(
            m_db.openSnapshot(QStringLiteral("SELECT [PF ID], [Tran Date], [Tran Type], Memo "
                                             "FROM Portf ORDER BY [PF ID]")));
        QCOMPARE(rows, (QStringList{"A|1|B|again", "B|null|T|second text, longer", "C|3|D|third",
                                    "D|4|W|null", "E|null|null|fifth"}));
        // The same SQL text with three different values; each open must bind its own, not the one
        // used before.
        for (const char *id : {"C", "A", "E"}) {
            Recordset one = m_db.openSnapshot(
                QStringLiteral("SELECT [PF ID] FROM Portf WHERE [PF ID] = ?"), {id});
            QCOMPARE(one.fieldText(0), QString::fromLatin1(id));
        }
    }

    // A whole row added at once stores what addNew, setField of each value and update store, and
    // is refused with the same error; the values are set field by field as the reference.
    void addRowAsFieldByField_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Params>("values");
        // Values go by field position. Value() is a Null and Currency() a zero amount, so the row
        // has both in fields of one type.
        QTest::newRow("every kind")
            << "Portf"
            << Params{"AB",    Value::fromDay(36526), "D",   Currency(), Currency::fromRaw(-1),
                      Value(), Currency::fromRaw(5),  "memo"};
        QTest::newRow("fewer values: the rest Null") << "Portf" << Params{"AB"};
        // 12 becomes a text, 36526.75 the day 36526, 12.5 an amount, and 0.1 + 0.2 the amount
        // 0.3000 in spite of its binary remainder.
        QTest::newRow("text from a number, currency and day from texts and doubles")
            << "Portf" << Params{12, 36526.75, "B", "12.5", 0.1 + 0.2, Value(), Value(), "m"};
        QTest::newRow("empty memo, blank type")
            << "Portf"
            << Params{"A  ", Value::fromDay(1), " ", Value(), Value(), Value(), Value(), ""};
        QTest::newRow("accents and a NUL inside")
            << "NameInfo" << Params{"ÄÖÜ", QStringLiteral("n\u0000m"), "Ç", "Y"};
        QTest::newRow("text too long") << "NameInfo" << Params{"ABCD", "n"};
        QTest::newRow("accented text too long") << "NameInfo" << Params{"ÄÖÜX", "n"};
        QTest::newRow("empty text refused") << "NameInfo" << Params{"", "n"};
        // The bad text comes fourth, after three values that are accepted, so a row stored in part
        // would show in the comparison.
        QTest::newRow("bad currency text") << "Portf" << Params{"AB", 1, "D", "12a"};
        QTest::newRow("text to date") << "Portf" << Params{"AB", "1/1/2000"};
        QTest::newRow("duplicate key")
            << "NameInfo" << Params{"K", "first"}; // a row "K" is there already
    }
    void addRowAsFieldByField()
    {
        QFETCH(QString, table);
        QFETCH(Params, values);
        Recordset rs = m_db.openTable(table);
        // quote() writes a stored cell as an SQL literal: the number 12, the text 12 and a Null
        // look different, which the fields' own texts could hide. ORDER BY rowid keeps the rows in
        // a fixed order.
        const auto stored = [&] {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << QStringLiteral("quote([") + rs.fieldDef(i).name + QStringLiteral("])");
            return rowTexts(m_db.openSnapshot(
                QStringLiteral("SELECT ") + cells.join(QStringLiteral(",")) +
                QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY rowid")));
        };
        // One row there before: "K" (NameInfo) or "Z" (Portf).
        const auto start = [&] {
            m_db.execute(QStringLiteral("DELETE FROM ") + table);
            m_db.execute(
                table == QLatin1String("NameInfo")
                    ? QStringLiteral("INSERT INTO NameInfo (NmeID, Name) VALUES ('K', 'k')")
                    : QStringLiteral("INSERT INTO Portf ([PF ID]) VALUES ('Z')"));
        };
        start();
        // The reference run. The code it ends with, 0 or an error, is what addRow() has to give
        // for the same values.
        const int expected = errorOf([&] {
            rs.addNew();
            for (int i = 0; i < values.size(); ++i)
                rs.setField(i, values[i]);
            rs.update();
        });
        rs.cancelUpdate();
        // For a refused row this is the starting row alone.
        const QStringList reference = stored();

        // Back to the same starting row. It is also made current, to show later that addRow() does
        // not move.
        start();
        rs.moveFirst();
        const Value current = rs.field(0);
        QCOMPARE(errorOf([&] { rs.addRow(values); }), expected);
        QCOMPARE(stored(), reference);
        // addRow() leaves no add pending, whether it stored the row or refused it.
        QCOMPARE(rs.editMode(), Recordset::EditMode::None);
        // The current record stays; the new row is the last one changed.
        QCOMPARE(rs.field(0), current);
        // Compared as text, because a number given for a text field is stored as its text.
        if (!expected) {
            rs.setBookmark(rs.lastModified());
            QCOMPARE(rs.field(0).toString(), values[0].toString());
        }
    }

    // Rows added one after another by addRow, each repeating values of the row before or changing
    // them (to and from Null, ASCII and other texts, a refused row between): every row stores what
    // the same rows store added field by field.
    void addRowAfterRow()
    {
        // Cases in which something from the row before could slip into the next: the same row
        // twice, an amount going to Null and back, a letter beyond ASCII after a plain one, and
        // ABCD, refused for its length, whose day, type and amount the next row repeats. In the
        // last two rows 0.5 units and 5000 raw are the same amount.
        const QList<Params> rows{{"A", Value::fromDay(1), "B", Currency::fromRaw(10000), "m"},
                                 {"A", Value::fromDay(1), "B", Currency::fromRaw(10000), "m"},
                                 {"A", Value::fromDay(1), "B", Value(), "m"},
                                 {"Ä", Value::fromDay(1), "B", Currency::fromRaw(10000), Value()},
                                 {"Ä", Value::fromDay(2), "D", Currency::fromRaw(10000), "é"},
                                 {"ABCD", Value::fromDay(2), "D", Currency::fromRaw(1), "x"},
                                 {"AB", Value::fromDay(2), "D", Currency::fromRaw(1), "é"},
                                 {"B", Value(), "D", 0.5, "memo, longer"},
                                 {"B", Value(), "D", Currency::fromRaw(5000), "memo"}};
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        const int cash = rs.fieldIndex(QStringLiteral("Cash"));
        const int memo = rs.fieldIndex(QStringLiteral("Memo"));
        const auto stored = [&] {
            return rowTexts(m_db.openSnapshot(
                QStringLiteral("SELECT quote([PF ID]), quote([Tran Date]), quote([Tran Type]), "
                               "quote(Cash), quote(Memo) FROM Portf ORDER BY rowid")));
        };
        QList<int> refusals;
        for (const Params &row : rows) {
            refusals << errorOf([&] {
                rs.addNew();
                // The rows have five values: the first three go by position, the fourth to Cash
                // and the fifth to Memo. The three amounts between are not set and stay Null.
                for (int i = 0; i < row.size(); ++i)
                    rs.setField(i < 3 ? i : (i == 3 ? cash : memo), row[i]);
                rs.update();
            });
            // A refused row is dropped before the next begins; for a stored one there is nothing
            // to drop.
            rs.cancelUpdate();
        }
        const QStringList reference = stored();
        // One row of the nine, ABCD, is refused.
        QCOMPARE(refusals.count(0), rows.size() - 1);
        m_db.execute(QStringLiteral("DELETE FROM Portf"));
        for (int r = 0; r < rows.size(); ++r) {
            const Params &row = rows[r];
            // As wide as the table and Null throughout, so the fields a row does not mention are
            // stored as Null, as they are in the field-by-field run.
            Params whole(rs.fieldCount());
            for (int i = 0; i < row.size(); ++i)
                whole[i < 3 ? i : (i == 3 ? cash : memo)] = row[i];
            // Compared row by row, so a refusal must come at the same row and with the same code,
            // and must not disturb the rows after it.
            QCOMPARE(errorOf([&] { rs.addRow(whole); }), refusals[r]);
        }
        QCOMPARE(stored(), reference);
    }

    // addRow drops a pending edit and refuses more values than fields and recordsets other than
    // tables.
    void addRowLimits()
    {
        Recordset names = m_db.openTable(QStringLiteral("NameInfo"));
        // P belongs to an add that is still pending when addRow() is called. It is dropped, so Q
        // is the one row stored.
        names.addNew();
        names.setField(0, QStringLiteral("P"));
        names.addRow(Params{"Q", "q"});
        QCOMPARE(names.editMode(), Recordset::EditMode::None);
        QCOMPARE(rowTexts(m_db.openSnapshot(QStringLiteral("SELECT NmeID FROM NameInfo"))),
                 QStringList{"Q"});
        QCOMPARE(errorOf([&] {
                     // Five values for the four fields of NameInfo.
                     names.addRow(Params{"R", "r", "", "", "extra"});
                 }),
                 Err::InvalidArgument);
        Recordset snapshot = m_db.openSnapshot(QStringLiteral("SELECT * FROM NameInfo"));
        QCOMPARE(errorOf([&] { snapshot.addRow(Params{"S", "s"}); }), Err::NotSupported);
        // Neither refused call stored anything: Q is still alone.
        QCOMPARE(names.recordCount(), 1);
    }

    // Rows added one after another through one insert statement, each repeating some values of
    // the row before and changing others (to and from Null among them): every row keeps its own.
    void repeatedValuesFromRowToRow()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        const int cash = rs.fieldIndex(QStringLiteral("Cash"));
        const int memo = rs.fieldIndex(QStringLiteral("Memo"));
        // The amount goes to Null and back, then the memo does, then date and type change while
        // the rest stays. A value wrongly carried over would show in the row after the change.
        const QList<Params> rows{{"A", Value::fromDay(1), "B", Currency::fromRaw(10000), "m"},
                                 {"A", Value::fromDay(1), "B", Currency::fromRaw(10000), "m"},
                                 {"A", Value::fromDay(1), "B", Value(), "m"},
                                 {"A", Value::fromDay(1), "B", Currency::fromRaw(10000), Value()},
                                 {"A", Value::fromDay(2), "D", Currency::fromRaw(10000), Value()},
                                 {"B", Value::fromDay(2), "D", Currency::fromRaw(-1), "m"},
                                 {"B", Value(), "D", Currency::fromRaw(-1), "m"}};
        for (const Params &row : rows) {
            rs.addNew();
            for (int i = 0; i < row.size(); ++i)
                rs.setField(i < 3 ? i : (i == 3 ? cash : memo), row[i]);
            rs.update();
        }
        // The expected rows are written out here, whereas addRowAfterRow() compares two ways of
        // adding, which could both be wrong alike. 10000 raw reads 1.0000 and -1 raw reads
        // -0.0001.
        const QStringList stored = rowTexts(m_db.openSnapshot(QStringLiteral(
            "SELECT [PF ID], [Tran Date], [Tran Type], Cash, Memo FROM Portf ORDER BY rowid")));
        QCOMPARE(stored, (QStringList{"A|1|B|1.0000|m", "A|1|B|1.0000|m", "A|1|B|null|m",
                                      "A|1|B|1.0000|null", "A|2|D|1.0000|null", "B|2|D|-0.0001|m",
                                      "B|null|D|-0.0001|m"}));
    }

    void currencyExact_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::newRow("smallest") << qint64(1);
        QTest::newRow("negative smallest") << qint64(-1);
        // An odd number above 2^53, which a double cannot hold; an amount that passed through one
        // would come back changed.
        QTest::newRow("large") << qint64(9223372036854775);
        QTest::newRow("large negative") << qint64(-9223372036854775);
        QTest::newRow("max") << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << std::numeric_limits<qint64>::min();
        QTest::newRow("cents") << qint64(1234567);
    }
    void currencyExact()
    {
        QFETCH(qint64, raw);
        const Currency amount = Currency::fromRaw(raw);
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        rs.addNew();
        rs.setField(0, QStringLiteral("C"));
        rs.setField(QStringLiteral("Equities"), amount);
        rs.setField(QStringLiteral("Cash"), amount.toDecimalString()); // text converts exactly
        rs.update();
        // Read while the handle is open; the file is closed and opened again so that the amounts
        // come from what was stored.
        const QString path = m_db.path();
        rs.close();
        m_db.close();
        m_db = Database::open(path);
        rs = m_db.openTable(QStringLiteral("Portf"));
        // The field reads as a Currency and not as a bare number, in a database that was just
        // opened.
        QCOMPARE(rs.field(QStringLiteral("Equities")).kind(), Value::Kind::Currency);
        QCOMPARE(rs.field(QStringLiteral("Equities")).toCurrency().raw(), raw);
        QCOMPARE(rs.field(QStringLiteral("Cash")).toCurrency().raw(), raw);
        // A bound Currency compares exactly in SQL.
        Recordset q =
            m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf WHERE Equities = ?"), {amount});
        QCOMPARE(q.recordCount(), 1);
    }

    void valueConversions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Value>("value");
        QTest::addColumn<Value>("stored");
        QTest::addColumn<int>("expected");
        // Half of a ten-thousandth goes to the even neighbour, zero.
        QTest::newRow("double to currency, half even")
            << "Cash" << Value(0.00005) << Value(Currency()) << 0;
        QTest::newRow("double to currency")
            << "Cash" << Value(0.1 + 0.2) << Value(Currency::fromRaw(3000)) << 0;
        QTest::newRow("text to currency")
            << "Cash" << Value("12.5") << Value(Currency::fromRaw(125000)) << 0;
        QTest::newRow("bad text to currency")
            << "Cash" << Value("12a") << Value() << Err::TypeConversion;
        QTest::newRow("day number") << "Tran Date" << Value(36526) << Value::fromDay(36526) << 0;
        // The part of a day is cut off, not rounded: 36526.75 would otherwise become 36527.
        QTest::newRow("fraction of a day")
            << "Tran Date" << Value(36526.75) << Value::fromDay(36526) << 0;
        // A date written as text is not read as a date; here days come in as numbers.
        QTest::newRow("text to date")
            << "Tran Date" << Value("1/1/2000") << Value() << Err::TypeConversion;
        QTest::newRow("null stays null") << "Cash" << Value() << Value() << 0;
    }
    void valueConversions()
    {
        QFETCH(QString, field);
        QFETCH(Value, value);
        QFETCH(Value, stored);
        QFETCH(int, expected);
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        rs.addNew();
        rs.setField(0, QStringLiteral("V"));
        // A conversion fails in setField() already. The add stays open, and update() then stores
        // the row without that value.
        QCOMPARE(errorOf([&] { rs.setField(field, value); }), expected);
        rs.update();
        rs.moveFirst();
        if (!expected)
            QCOMPARE(rs.field(field), stored);
    }

    // The typed reads give what field() gives converted by Value, however the row is read: straight
    // from a running table scan, from the table's buffered row after a change, from the pending
    // edit, from a snapshot and from a dynaset. The stored values are bound into SQL, so that a
    // column also holds what only SQL puts there (a fraction in a Currency or Date field).
    void typedReads_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Value>("stored");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("currency"); // ten-thousandths
        QTest::addColumn<bool>("currencyOk");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("dayOk");
        // A Null converts to 0 and counts as a success. An empty text, two rows below, also gives
        // 0 but counts as a failure.
        QTest::newRow("null text")
            << "Memo" << Value() << true << "" << qint64(0) << true << 0 << true;
        QTest::newRow("text") << "Memo" << Value("Memo 1") << false << "Memo 1" << qint64(0)
                              << false << 0 << false;
        QTest::newRow("empty text")
            << "Memo" << Value("") << false << "" << qint64(0) << false << 0 << false;
        QTest::newRow("text beyond ASCII")
            << "Memo" << Value(QStringLiteral("M\u00e9mo \u00fc \u20ac")) << false
            << QStringLiteral("M\u00e9mo \u00fc \u20ac") << qint64(0) << false << 0 << false;
        QTest::newRow("text holding a NUL")
            << "Memo" << Value(QStringLiteral("a\u0000b")) << false << QStringLiteral("a\u0000b")
            << qint64(0) << false << 0 << false;
        // The blank in front is skipped. As an amount the text is 125000 raw, as a day the
        // fraction is dropped and leaves 12.
        QTest::newRow("number in a text")
            << "Memo" << Value(" 12.5") << false << " 12.5" << qint64(125000) << true << 12 << true;
        QTest::newRow("short text")
            << "PF ID" << Value("ab") << false << "ab" << qint64(0) << false << 0 << false;
        // -1234.5678 as a day is -1235: the fraction goes down, not toward zero.
        QTest::newRow("currency") << "Cash" << Value(Currency::fromRaw(-12345678)) << false
                                  << "-1234.5678" << qint64(-12345678) << true << -1235 << true;
        QTest::newRow("null currency")
            << "Cash" << Value() << true << "" << qint64(0) << true << 0 << true;
        QTest::newRow("fraction in a currency")
            << "Cash" << Value(0.1 + 0.2) << false << "0.3000" << qint64(3000) << true << 0 << true;
        // A text that is not a number stays a text in an amount or date column; the field reads
        // the number it starts with.
        QTest::newRow("text in a currency")
            << "Cash" << Value("12a") << false << "12.0000" << qint64(120000) << true << 12 << true;
        // A day read as an amount is that many whole units: 36526 gives 365260000 ten-thousandths.
        QTest::newRow("date") << "Tran Date" << Value::fromDay(36526) << false << "36526"
                              << qint64(365260000) << true << 36526 << true;
        QTest::newRow("fraction in a date") << "Tran Date" << Value(36526.75) << false << "36526"
                                            << qint64(365260000) << true << 36526 << true;
        QTest::newRow("null date")
            << "Tran Date" << Value() << true << "" << qint64(0) << true << 0 << true;
        QTest::newRow("text in a date") << "Tran Date" << Value("36526 days") << false << "36526"
                                        << qint64(365260000) << true << 36526 << true;
    }
    void typedReads()
    {
        QFETCH(QString, field);
        QFETCH(Value, stored);
        QFETCH(bool, null);
        QFETCH(QString, text);
        QFETCH(qint64, currency);
        QFETCH(bool, currencyOk);
        QFETCH(int, day);
        QFETCH(bool, dayOk);
        {
            // The block ends the recordset before the SQL below changes its row.
            Recordset rs = m_db.openTable(QStringLiteral("Portf"));
            addPortf(rs, QStringLiteral("T"), 1, QStringLiteral("B"));
        }
        m_db.execute(QStringLiteral("UPDATE Portf SET [") + field + QStringLiteral("] = ?"),
                     {stored});
        // A failed QVERIFY2 leaves this lambda and not the test, so the failure is recorded and
        // the next way of reading is still tried. The text in how tells which one failed.
        auto check = [&](const Recordset &rs, const char *how) {
            const int at = rs.fieldIndex(field);
            const Value value = rs.field(at);
            // Both flags start as the opposite of what is expected, so a read that does not set
            // its flag fails the check.
            bool ok = !currencyOk;
            bool valueOk = !currencyOk;
            QVERIFY2(rs.isNull(at) == null, how);
            QVERIFY2(rs.fieldText(at) == text, how);
            // A null QString and an empty one are equal under ==, so isNull() is compared on its
            // own.
            QVERIFY2(rs.fieldText(at).isNull() == value.toString().isNull(), how);
            // The bytes are optional: a recordset may give none, but those it gives must decode to
            // the same text.
            if (const auto bytes = rs.fieldUtf8(at))
                QVERIFY2(QString::fromUtf8(*bytes) == text, how);
            QVERIFY2(rs.fieldCurrency(at, &ok).raw() == currency && ok == currencyOk, how);
            QVERIFY2(value.toCurrency(&valueOk).raw() == currency && valueOk == currencyOk, how);
            ok = valueOk = !dayOk;
            QVERIFY2(rs.fieldDay(at, &ok) == day && ok == dayOk, how);
            QVERIFY2(value.toDay(&valueOk) == day && valueOk == dayOk, how);
            // The four amount fields from Equities to Cash (Cash among them) added as each
            // field's own read gives it: a Null as 0, a fraction converted.
            CurrencySum each;
            for (int k = 3; k < 7; ++k)
                each += rs.fieldCurrency(k);
            QVERIFY2(rs.fieldCurrencySum(3, 4) == each, how);
            // Taken out in one call as a whole number, a field gives what its own read gives
            // (a Null as 0, flagged), or the call declines and the field is read on its own.
            for (const dao::FieldType type : {dao::FieldType::Currency, dao::FieldType::Date}) {
                // The same cell is asked for once as an amount and once as a day. If both calls
                // take it, day 36526 comes out as 365260000 in one and as 36526 in the other.
                qint64 whole = -1;
                bool wholeNull = false;
                if (!rs.wholeNumbers(at, 1, type, &whole, &wholeNull))
                    continue;
                QVERIFY2(wholeNull == null, how);
                QVERIFY2(whole == (type == dao::FieldType::Date ? qint64(day) : currency), how);
            }
            // Taken out as stored (a snapshot's filter only), a field is Null, a day number or
            // an amount its own read gives, a text its stored bytes give, or Other, which only a
            // value the field's read converts is.
            using Stored = dao::Recordset::StoredField;
            // Outside a filter the call gives false and this block is passed over. The filter test
            // below checks with storedGiven that the call does succeed there.
            if (Stored f; rs.storedFields(at, 1, &f)) {
                const auto bytes = rs.fieldUtf8(at);
                switch (f.kind) {
                case Stored::Null:
                    QVERIFY2(null && f.whole == 0, how);
                    break;
                case Stored::Day:
                    QVERIFY2(dayOk && f.whole == day, how);
                    break;
                case Stored::Amount:
                    QVERIFY2(currencyOk && f.whole == currency, how);
                    break;
                case Stored::Text:
                    // The length comes from f.bytes, so a text with a NUL inside is compared
                    // whole.
                    QVERIFY2(bytes && QByteArrayView(f.text, f.bytes) == *bytes, how);
                    break;
                case Stored::Other:
                    // A fraction or a text in an amount column is of this kind: it is not Null,
                    // yet fieldUtf8() has no bytes for it, as its read converts the value.
                    QVERIFY2(!null && !bytes, how);
                    break;
                }
                // Whole numbers are what the program stores for amounts and days.
                QVERIFY2((f.kind == Stored::Amount) ==
                             (field == u"Cash" && stored.kind() == Value::Kind::Currency),
                         how);
                QVERIFY2((f.kind == Stored::Day) ==
                             (field == u"Tran Date" && stored.kind() == Value::Kind::Date),
                         how);
            }
            // So do the four amounts taken out together, when the call takes them.
            qint64 amounts[4];
            bool amountNull[4];
            if (rs.wholeNumbers(3, 4, dao::FieldType::Currency, amounts, amountNull)) {
                for (int k = 0; k < 4; ++k) {
                    QVERIFY2(amounts[k] == rs.fieldCurrency(3 + k).raw(), how);
                    QVERIFY2(amountNull[k] == rs.isNull(3 + k), how);
                }
            }
        };
        Recordset table = m_db.openTable(QStringLiteral("Portf"));
        check(table, "table, running scan");
        m_db.execute(QStringLiteral("DELETE FROM NameInfo")); // any change: the row is read again
        check(table, "table, after a change");
        // No field is set, so the pending edit must read as the stored row does.
        table.edit();
        check(table, "table, pending edit");
        table.cancelUpdate();
        const Recordset snapshot = m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf"));
        check(snapshot, "snapshot");
        // A snapshot gives a Null, and the amounts of the other fields, in one call.
        {
            qint64 whole[4];
            bool wholeNull[4];
            const bool amount = field == u"Equities" || field == u"Cash";
            // The snapshot has to take the call when the row holds a real amount. A Null, a
            // fraction or a text in the amount field is not insisted on here.
            QVERIFY(!amount || null || stored.kind() != Value::Kind::Currency ||
                    snapshot.wholeNumbers(3, 4, dao::FieldType::Currency, whole, wholeNull));
        }
        // A snapshot hands out a stored text's own bytes; other values are read as above.
        const bool textField = field == u"Memo" || field == u"PF ID";
        // A text in a text field has bytes to hand out. The text 12a in Cash has none, although it
        // is stored as text, because it reads as an amount.
        QCOMPARE(snapshot.fieldUtf8(snapshot.fieldIndex(field)).has_value(), textField && !null);
        check(m_db.openDynaset(QStringLiteral("SELECT * FROM Portf")), "dynaset");
        // In a snapshot's filter the reads take the query's row itself, a stored text's bytes
        // included; a row the filter keeps reads the same from the snapshot.
        for (const bool keep : {false, true}) {
            // What the filter finds is kept in these variables and checked after the open. A
            // failed check inside the filter could not end the test from there.
            int rowsSeen = 0;
            bool utf8Given = false;
            bool storedGiven = false;
            const Recordset kept = m_db.openSnapshot(
                QStringLiteral("SELECT * FROM Portf"), {}, [&](const Recordset &rs) {
                    ++rowsSeen;
                    dao::Recordset::StoredField f;
                    storedGiven = rs.storedFields(0, 1, &f);
                    check(rs, "snapshot filter, the query's row");
                    utf8Given = rs.fieldUtf8(rs.fieldIndex(field)).has_value();
                    return keep;
                });
            // Portf has one row, so the filter is called once, whether or not it keeps the row.
            QCOMPARE(rowsSeen, 1);
            QCOMPARE(utf8Given, textField && !null);
            QVERIFY(storedGiven);
            QCOMPARE(kept.recordCount(), keep ? 1 : 0);
            if (!keep)
                continue;
            check(kept, "snapshot filter, the row kept");
            // Every field of the kept row as a snapshot of the query holds it.
            for (int i = 0; i < snapshot.fieldCount(); ++i)
                QCOMPARE(kept.field(i), snapshot.field(i));
        }
    }

    // The typed reads fail as field() does.
    void typedReadErrors_data()
    {
        // Each row of data wraps one typed read and drops its result, so that the test can put all
        // of them through the same failures.
        QTest::addColumn<FieldRead>("read");
        QTest::newRow("isNull") << FieldRead([](const Recordset &rs, int at) { rs.isNull(at); });
        QTest::newRow("fieldText")
            << FieldRead([](const Recordset &rs, int at) { rs.fieldText(at); });
        QTest::newRow("fieldCurrency")
            << FieldRead([](const Recordset &rs, int at) { rs.fieldCurrency(at); });
        QTest::newRow("fieldDay") << FieldRead(
            [](const Recordset &rs, int at) { rs.fieldDay(at); });
        QTest::newRow("fieldCurrencySum")
            << FieldRead([](const Recordset &rs, int at) { rs.fieldCurrencySum(at, 1); });
    }

    // A sum of amounts beyond Currency's range is read exactly in the wide sum, from a
    // snapshot's kept row as from a running table scan: 922,337,203,685,477.5807 + 0.0001.
    void currencySumOverflow()
    {
        {
            Recordset rs = m_db.openTable(QStringLiteral("Portf"));
            addPortf(rs, QStringLiteral("T"), 1, QStringLiteral("B"));
        }
        // Equities is field 3 and Cash field 6, the two ends of the group that is summed. The two
        // Nulls between them count as 0.
        m_db.execute(QStringLiteral("UPDATE Portf SET Equities = ?, Cash = ?"),
                     {Value(Currency::max()), Value(Currency::fromRaw(1))});
        const CurrencySum past = CurrencySum(Currency::max()) + Currency::fromRaw(1);
        QVERIFY(!past.inRange());
        // == compares the wide totals. value() would be empty on both sides and prove nothing.
        QVERIFY(m_db.openTable(QStringLiteral("Portf")).fieldCurrencySum(3, 4) == past);
        QVERIFY(m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf")).fieldCurrencySum(3, 4) ==
                past);
    }
    void typedReadErrors()
    {
        QFETCH(FieldRead, read);
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        QCOMPARE(errorOf([&] { read(rs, 0); }), Err::NoCurrentRecord); // empty table
        addPortf(rs, QStringLiteral("T"), 1, QStringLiteral("B"));
        rs.moveFirst();
        QCOMPARE(errorOf([&] { read(rs, 0); }), 0);
        // Portf has the fields 0 to 7, so -1 and 8 are the nearest positions outside. The row is
        // current here, so the position alone is at fault.
        QCOMPARE(errorOf([&] { read(rs, -1); }), Err::NotInCollection);
        QCOMPARE(errorOf([&] { read(rs, 8); }), Err::NotInCollection);
        rs.moveNext();
        QCOMPARE(errorOf([&] { read(rs, 0); }), Err::NoCurrentRecord); // past the end
        rs.moveFirst();
        // Deleted by SQL while it is the recordset's current row. The next read notices this and
        // gives RecordDeleted, which differs from having no current record.
        m_db.execute(QStringLiteral("DELETE FROM Portf"));
        QCOMPARE(errorOf([&] { read(rs, 0); }), Err::RecordDeleted);
        rs.close();
        QCOMPARE(errorOf([&] { read(rs, 0); }), Err::ObjectClosed);
    }

    void smallTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Value>("value");
        QTest::addColumn<Value>("stored");
        QTest::addColumn<int>("expected");
        // The lowest value of a signed 16-bit number; 32768 in the next row is one above the
        // highest.
        QTest::newRow("integer") << int(FieldType::Integer) << Value(-32768) << Value(-32768) << 0;
        QTest::newRow("integer overflow")
            << int(FieldType::Integer) << Value(32768) << Value() << Err::NumericOverflow;
        // 2.5 lies halfway between 2 and 3 and goes to the even 2.
        QTest::newRow("integer rounds half even")
            << int(FieldType::Integer) << Value(2.5) << Value(2) << 0;
        // 2^31 is one above the largest signed 32-bit number.
        QTest::newRow("long overflow")
            << int(FieldType::Long) << Value(qint64(1) << 31) << Value() << Err::NumericOverflow;
        // 0.1 is narrowed to a float and widened again on reading, so it is compared with
        // double(0.1f), which differs from 0.1.
        QTest::newRow("single precision")
            << int(FieldType::Single) << Value(0.1) << Value(double(0.1f)) << 0;
        QTest::newRow("double") << int(FieldType::Double) << Value(0.1) << Value(0.1) << 0;
        // True is stored as -1, so a 5 reads back as -1.
        QTest::newRow("boolean") << int(FieldType::Boolean) << Value(5) << Value(-1) << 0;
    }
    void smallTypes()
    {
        QFETCH(int, type);
        QFETCH(Value, value);
        QFETCH(Value, stored);
        QFETCH(int, expected);
        m_db.createTable(QStringLiteral("Small"),
                         {FieldDef::of(QStringLiteral("N"), FieldType(type))});
        Recordset rs = m_db.openTable(QStringLiteral("Small"));
        rs.addNew();
        QCOMPARE(errorOf([&] { rs.setField(0, value); }), expected);
        // A refused value leaves the field unset; the row itself is still added.
        rs.update();
        rs.moveFirst();
        if (!expected)
            QCOMPARE(rs.field(0), stored);
    }

    void snapshotSortAndFilter()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        // The amounts 1 to 6 mark the rows, so that the list of amounts at the end tells which
        // came back and in what order.
        addPortf(rs, QStringLiteral("P1"), 300, QStringLiteral("W"), 3);
        addPortf(rs, QStringLiteral("P1"), 100, QStringLiteral("D"), 1);
        addPortf(rs, QStringLiteral("P1"), 300, QStringLiteral("B"), 2);
        addPortf(rs, QStringLiteral("P1"), 300, QStringLiteral("d"), 4);
        addPortf(rs, QStringLiteral("P1"), 999, QStringLiteral("D"), 5);
        addPortf(rs, QStringLiteral("P2"), 300, QStringLiteral("D"), 6);
        Recordset bal = m_db.openSnapshot(
            QStringLiteral(
                "SELECT * FROM Portf WHERE [PF ID] = ? AND [Tran Date] >= ? AND [Tran Date] <= ?"),
            {"p1 ", Value::fromDay(100), Value::fromDay(300)});
        // Both ends of the day range count, so days 100 and 300 are in. Day 999 and the row of P2
        // are out.
        QCOMPARE(bal.recordCount(), 4);
        // Sort and filter take effect through openRecordset() below, whose result replaces bal.
        bal.setSort(QStringLiteral("[Tran Date],  [Tran Type]"));
        bal.setFilter(QStringLiteral("[Tran Type] = ? or [Tran Type] = ?"), {"D", "W"});
        bal = bal.openRecordset();
        QList<qint64> cash;
        for (; !bal.eof(); bal.moveNext())
            cash << bal.field(QStringLiteral("Cash")).toCurrency().raw() / 10000;
        // Day 100 comes first, then on day 300 type d (4) before type W (3). The filter drops the
        // B row with 2 and takes d for D.
        QCOMPARE(cash, (QList<qint64>{1, 4, 3}));
        bal.moveFirst();
        QCOMPARE(bal.field(QStringLiteral("Tran Date")), Value::fromDay(100));
        // A snapshot can be neither edited nor searched by index, and each refusal has its own
        // code.
        QCOMPARE(errorOf([&] { bal.edit(); }), Err::ReadOnly);
        QCOMPARE(errorOf([&] { bal.seek({"P1"}); }), Err::NotSupported);

        // A query without rows opens normally; it is the moves that fail afterwards.
        Recordset none =
            m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf WHERE [Tran Date] > ?"), {5000});
        QVERIFY(none.bof() && none.eof());
        QCOMPARE(none.recordCount(), 0);
        QCOMPARE(errorOf([&] { none.moveFirst(); }), Err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { none.moveLast(); }), Err::NoCurrentRecord);

        Recordset wrong;
        // A placeholder without a value is an error when the query is opened; it is not taken for
        // a Null.
        QCOMPARE(errorOf([&] {
                     wrong =
                         m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ?"));
                 }),
                 Err::TooFewParameters);
        QCOMPARE(errorOf([&] { wrong = m_db.openSnapshot(QStringLiteral("SELECT * FROM Nope")); }),
                 Err::NoSuchTable);
        QCOMPARE(errorOf([&] { wrong = m_db.openSnapshot(QStringLiteral("SELEC * FROM Portf")); }),
                 Err::SyntaxError);
    }

    // A snapshot keeps the rows as they were when it opened: changes made afterwards, through
    // SQL or through the definitions, show only in a snapshot opened after them (the same query
    // opened again runs again and gets the table's new columns).
    void snapshotKeepsItsRows()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        addPortf(rs, QStringLiteral("P1"), 100, QStringLiteral("B"), 1);
        addPortf(rs, QStringLiteral("P1"), 200, QStringLiteral("D"), 2);
        const QString sql =
            QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ? ORDER BY [Tran Date]");
        Recordset before = m_db.openSnapshot(sql, {"p1"});
        // One row is changed, one is deleted and one is added, so a snapshot that followed the
        // table would show it in one way or another.
        m_db.execute(
            QStringLiteral("UPDATE Portf SET Cash = 99, Memo = 'changed' WHERE [Tran Date] = 100"));
        m_db.execute(QStringLiteral("DELETE FROM Portf WHERE [Tran Date] = 200"));
        addPortf(rs, QStringLiteral("P1"), 300, QStringLiteral("W"), 3);
        QCOMPARE(before.recordCount(), 2);
        QList<qint64> cash;
        for (before.moveFirst(); !before.eof(); before.moveNext()) {
            cash << before.fieldCurrency(before.fieldIndex(QStringLiteral("Cash"))).raw() / 10000;
            QVERIFY(before.isNull(before.fieldIndex(QStringLiteral("Memo"))));
        }
        // The amounts as they were at the open: 1 and not 99, and the deleted row with 2 still
        // there.
        QCOMPARE(cash, (QList<qint64>{1, 2}));
        QCOMPARE(errorOf([&] { before.fieldDay(1); }), Err::NoCurrentRecord); // past the end
        // The failed read left the position alone. One step back from the end is the row of day
        // 200, gone from the table but still held here.
        before.movePrevious();
        QCOMPARE(before.fieldDay(1), 200);
        QCOMPARE(before.field(QStringLiteral("Tran Type")), Value("D"));

        Recordset after = m_db.openSnapshot(sql, {"P1"});
        QCOMPARE(after.recordCount(), 2);
        QCOMPARE(after.fieldText(after.fieldIndex(QStringLiteral("Memo"))),
                 QStringLiteral("changed"));
        after.moveLast();
        QCOMPARE(after.fieldDay(1), 300);

        m_db.appendField(QStringLiteral("Portf"),
                         FieldDef::of(QStringLiteral("Extra"), FieldType::Long));
        // Extra is added through the layer and Plain by SQL alone. Both must appear as fields in a
        // new snapshot, which is why two are counted below.
        m_db.execute(QStringLiteral("ALTER TABLE Portf ADD COLUMN Plain INTEGER"));
        Recordset wider = m_db.openSnapshot(sql, {"P1"});
        QCOMPARE(wider.fieldCount(), after.fieldCount() + 2);
        QCOMPARE(wider.fieldDef(wider.fieldIndex(QStringLiteral("Extra"))).type, FieldType::Long);
        QVERIFY(wider.isNull(wider.fieldIndex(QStringLiteral("Plain"))));
        // The snapshots opened earlier keep the width they had, also after the table grew.
        QCOMPARE(before.fieldCount(), after.fieldCount());
        m_db.createTable(QStringLiteral("Gone"),
                         {FieldDef::of(QStringLiteral("N"), FieldType::Long)});
        // Run once while the table exists, so that a query kept from this open cannot answer for
        // the same SQL after the table is dropped.
        QCOMPARE(m_db.openSnapshot(QStringLiteral("SELECT * FROM Gone")).recordCount(), 0);
        m_db.execute(QStringLiteral("DROP TABLE Gone"));
        QCOMPARE(errorOf([&] { m_db.openSnapshot(QStringLiteral("SELECT * FROM Gone")); }),
                 Err::NoSuchTable);

        m_db.close();
        // Closing the database closes its snapshots too, although their rows were read long
        // before.
        QCOMPARE(errorOf([&] { before.fieldDay(1); }), Err::ObjectClosed);
        QCOMPARE(errorOf([&] { before.field(1); }), Err::ObjectClosed);
    }

    // A closed recordset leaves its row storage to the next one: each sees only its own rows,
    // texts and changed values, also when the one before held more.
    void rowStorageHandedOn()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        // day % 3 deals out the IDs: P1 gets days 1 to 49 in steps of three and P2 days 2 to 50,
        // 17 rows each, while P0 gets the other 16. Cash is as many units as the day.
        for (int day = 1; day <= 50; ++day)
            addPortf(rs, QStringLiteral("P%1").arg(day % 3), day, QStringLiteral("D"), day);
        const QString one =
            QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ? ORDER BY [Tran Date]");
        Recordset dyn = m_db.openDynaset(one, {"P1"});
        const int memo = dyn.fieldIndex(QStringLiteral("Memo"));
        // The second row of P1 is day 4; its memo is looked for again at the end of the test.
        dyn.moveNext();
        dyn.edit();
        dyn.setField(memo, QStringLiteral("edited"));
        dyn.update();
        QCOMPARE(dyn.fieldText(memo), QStringLiteral("edited"));
        dyn.close();
        // Fifty rows are read and let go at once, more than the next snapshot holds.
        QCOMPARE(m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf")).recordCount(), 50);

        Recordset small = m_db.openSnapshot(one, {"P2"});
        QCOMPARE(small.recordCount(), 17);
        QList<int> days;
        // Anything left over from the larger snapshot would show as another ID, as a memo, or as
        // an amount that does not match its day.
        for (; !small.eof(); small.moveNext()) {
            QCOMPARE(small.fieldText(0), QStringLiteral("P2"));
            QVERIFY(small.isNull(memo));
            QCOMPARE(small.fieldCurrency(small.fieldIndex(QStringLiteral("Cash"))).raw(),
                     qint64(small.fieldDay(1)) * 10000);
            days << small.fieldDay(1);
        }
        QCOMPARE(days.first(), 2);
        QCOMPARE(days.last(), 50);
        // The edit went into the table and not just into the storage of the closed dynaset: day 4
        // has the memo, its neighbours, days 1 and 7, have none.
        Recordset again = m_db.openDynaset(one, {"P1"});
        QVERIFY(again.isNull(memo));
        again.moveNext();
        QCOMPARE(again.fieldText(memo), QStringLiteral("edited"));
        again.moveNext();
        QVERIFY(again.isNull(memo));
    }

    // keepingRows: the kept rows as they were when the source opened, the source given back once
    // and whole, standing on its first row; closing the database closes both.
    void keepingRows()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        addPortf(rs, QStringLiteral("P1"), 100, QStringLiteral("B"), 1);
        addPortf(rs, QStringLiteral("P1"), 150, QStringLiteral("D"), 2);
        addPortf(rs, QStringLiteral("P1"), 200, QStringLiteral("b"), 3);
        Recordset all =
            m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf ORDER BY [Tran Date]"));
        // Moved away from the first row, to show further down that the source comes back standing
        // on its first row and not where it was left.
        all.moveLast();
        // The table is empty from here on, so the rows checked below can only come from those
        // already held.
        m_db.execute(QStringLiteral("DELETE FROM Portf"));
        Recordset bal = all.keepingRows([](const Recordset &r) {
            return r.fieldText(2).compare(QStringLiteral("B"), Qt::CaseInsensitive) == 0;
        });
        // keepingRows() takes the source over, so the handle it was called on is closed.
        QVERIFY(!all.isOpen());
        QCOMPARE(bal.recordCount(), 2);
        QCOMPARE(bal.fieldDay(1), 100);
        bal.moveNext();
        QCOMPARE(bal.field(QStringLiteral("Cash")), Value(Currency::fromUnits(3)));
        QCOMPARE(bal.fieldText(2), QStringLiteral("b"));
        // A recordset made by picking rows cannot be opened again, and a table's recordset cannot
        // have its rows picked.
        QCOMPARE(errorOf([&] { bal.openRecordset(); }), Err::NotSupported);
        QCOMPARE(errorOf([&] { rs.keepingRows([](const Recordset &) { return true; }); }),
                 Err::NotSupported);

        Recordset source = bal.takeSource();
        QCOMPARE(source.recordCount(), 3);
        QVERIFY(!source.bof() && !source.eof());
        QCOMPARE(source.fieldDay(1), 100);
        // The source can be taken once. A second call gives a closed recordset and no error.
        QVERIFY(!bal.takeSource().isOpen());
        // Keeping no row at all does not touch the source: it comes back with its rows, standing
        // on one.
        QVERIFY(!source.keepingRows([](const Recordset &) { return false; }).takeSource().bof());

        // The source is a temporary with no other handle, so the result must keep it alive by
        // itself.
        Recordset again = m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf"))
                              .keepingRows([](const Recordset &) { return true; });
        m_db.close();
        QVERIFY(!again.isOpen());
        // The database was closed before the source was taken, so it cannot be had any more, and
        // the call is an error.
        QCOMPARE(errorOf([&] { again.takeSource(); }), Err::ObjectClosed);
    }

    // A snapshot with a filter: the filter sees every row of the query in its order, read from
    // the query's row (an expression column by its storage class, as a snapshot reads it, its
    // text too; a field by its name); the snapshot holds the rows it kept as a snapshot of the
    // query holds them. A failure in the filter ends the open and leaves the query to run again.
    void snapshotFilter()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        addPortf(rs, QStringLiteral("P1"), 200, QStringLiteral("b"), 3);
        addPortf(rs, QStringLiteral("P1"), 100, QStringLiteral("B"), 1);
        addPortf(rs, QStringLiteral("P2"), 120, QStringLiteral("B"), 4);
        addPortf(rs, QStringLiteral("P1"), 150, QStringLiteral("D"), 2);
        // Twice and Half are expressions, so no field definition says how to read them.
        const QString sql = QStringLiteral("SELECT [PF ID], [Tran Date], [Tran Type], Cash, "
                                           "Cash * 2 AS Twice, Cash / 2.0 AS Half FROM Portf "
                                           "WHERE [PF ID] = ? ORDER BY [Tran Date]");
        QList<int> days;
        QList<Value> twice;
        QList<Value> cash;
        QStringList halves;
        Recordset bal = m_db.openSnapshot(sql, {"p1"}, [&](const Recordset &r) {
            days << r.fieldDay(1);
            twice << r.field(4);
            cash << r.field(QStringLiteral("Cash"));
            halves << r.fieldText(5);
            // Half is a number and has no text bytes to give. If it gave some, this entry would
            // make the list longer than the three texts expected below.
            if (r.fieldUtf8(5))
                halves << QStringLiteral("bytes of a number");
            return r.fieldText(2).compare(QStringLiteral("B"), Qt::CaseInsensitive) == 0;
        });
        // In the order of the query, not the order of storing. Day 120 is missing because its row
        // belongs to P2, which the WHERE clause leaves out before the filter is called.
        QCOMPARE(days, (QList<int>{100, 150, 200}));
        QCOMPARE(cash, (QList<Value>{Currency::fromUnits(1), Currency::fromUnits(2),
                                     Currency::fromUnits(3)}));
        // Cash 1, 2, 3 are kept as 10000, 20000, 30000 ten-thousandths: twice that, a number.
        QCOMPARE(twice.size(), 3);
        QCOMPARE(twice[0], Value(20000));
        QCOMPARE(twice[2], Value(60000));
        Recordset plain = m_db.openSnapshot(sql, {"p1"});
        // The filter and a plain snapshot have to agree on an expression's value as well as on its
        // text.
        QCOMPARE(plain.field(4), twice.first());
        // A number of no known type reads as a Value's text ("5000"), not SQLite's ("5000.0").
        QCOMPARE(halves.size(), 3);
        QCOMPARE(halves.first(), QStringLiteral("5000"));
        QCOMPARE(halves.first(), plain.fieldText(5));
        QCOMPARE(bal.recordCount(), 2);
        QCOMPARE(bal.fieldDay(1), 100);
        QCOMPARE(bal.fieldCurrency(3), Currency::fromUnits(1));
        bal.moveNext();
        QCOMPARE(bal.field(QStringLiteral("Cash")), Value(Currency::fromUnits(3)));
        QCOMPARE(bal.fieldText(2), QStringLiteral("b"));
        QCOMPARE(bal.field(4), Value(60000));
        // The second kept row was the last: the D row of day 150 was seen by the filter but not
        // stored.
        bal.moveNext();
        QVERIFY(bal.eof());

        const Recordset none =
            m_db.openSnapshot(sql, {"P1"}, [](const Recordset &) { return false; });
        QVERIFY(none.bof() && none.eof());
        // A filter that changes the database still reads the row the query gave.
        QList<Value> cashAfterChange;
        const Recordset afterChange = m_db.openSnapshot(sql, {"p1"}, [&](const Recordset &r) {
            // The change is made while the query is still running and before the row is read, so
            // the reads after it show whether the row survives.
            m_db.execute(QStringLiteral("DELETE FROM NameInfo"));
            cashAfterChange << r.field(QStringLiteral("Cash"));
            // One row passes: day 150 with type D and 2 units.
            return r.fieldDay(1) == 150 && r.fieldText(2) == u"D" &&
                   r.fieldCurrencySum(3, 1) == Currency::fromUnits(2);
        });
        QCOMPARE(cashAfterChange, cash);
        QCOMPARE(afterChange.recordCount(), 1);
        QCOMPARE(afterChange.fieldDay(1), 150);
        // The query has the columns 0 to 5, so reading field 9 throws inside the filter, and the
        // error comes out of openSnapshot().
        QCOMPARE(errorOf([&] {
                     m_db.openSnapshot(sql, {"P1"},
                                       [](const Recordset &r) { return r.field(9).isNull(); });
                 }),
                 Err::NotInCollection);
        // The same SQL again after the broken open: it starts from its first row and gives all
        // three rows of P1.
        QCOMPARE(
            m_db.openSnapshot(sql, {"P1"}, [](const Recordset &) { return true; }).recordCount(),
            3);
        m_db.close();
        QCOMPARE(errorOf([&] {
                     m_db.openSnapshot(sql, {"P1"}, [](const Recordset &) { return true; });
                 }),
                 Err::ObjectClosed);
    }

    void jetStyleSql()
    {
        Recordset names = m_db.openTable(QStringLiteral("NameInfo"));
        for (const char *n : {"c", "A", "b", "B "}) {
            names.addNew();
            // The row count is part of the ID, so the IDs differ, and b gets a lower one than B
            // with its trailing blank.
            names.setField(0,
                           QString::fromLatin1(n).left(1) + QString::number(names.recordCount()));
            names.setField(1, QString::fromLatin1(n));
            names.update();
        }
        Recordset sorted =
            m_db.openSnapshot(QStringLiteral("SELECT * FROM NameInfo ORDER BY [Name], [NmeID]"));
        QStringList order;
        for (; !sorted.eof(); sorted.moveNext())
            order << sorted.field(QStringLiteral("Name")).toString();
        // The two names b and B with a blank compare equal, so the second sort field decides and
        // puts the lower ID first. c comes last although it was stored first.
        QCOMPARE(order, (QStringList{"A", "b", "B ", "c"}));
        // DISTINCT goes by the same comparison: both spellings of B make one row.
        Recordset distinct = m_db.openSnapshot(
            QStringLiteral("SELECT DISTINCT [Name] FROM NameInfo WHERE [Name] = 'B'"));
        QCOMPARE(distinct.recordCount(), 1);
        Recordset portf = m_db.openTable(QStringLiteral("Portf"));
        addPortf(portf, QStringLiteral("ID"), 36526, QStringLiteral("B"), 7);
        // The keywords are in mixed case, and a text and a day number are written into the SQL
        // beside the bound ID.
        Recordset bal = m_db.openSnapshot(
            QStringLiteral(
                "SELECT * FROM Portf WHERE [PF ID]=? and [Tran Type]='B' and [Tran Date]= 36526"),
            {"id"});
        QCOMPARE(bal.recordCount(), 1);
        QCOMPARE(bal.field(QStringLiteral("Tran Date")).kind(), Value::Kind::Date);
        // Expressions come back by their stored kind.
        Recordset count =
            m_db.openSnapshot(QStringLiteral("SELECT count(*) AS n, max([Tran Date]) FROM Portf"));
        QCOMPARE(count.field(0), Value(1));
        // max() of a date comes back as a plain number, whereas the field itself kept its Date
        // kind above.
        QCOMPARE(count.field(1), Value(36526));
    }

    void dynasetWorksByBookmark()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        // The days run against the order of storing: d = 5 has day 95 and comes first by date, d =
        // 1 has day 99 and comes last.
        for (int d = 1; d <= 5; ++d)
            addPortf(rs, QStringLiteral("P"), 100 - d, QStringLiteral("D"), d);
        addPortf(rs, QStringLiteral("Q"), 1, QStringLiteral("D"), 99);
        Recordset work = m_db.openDynaset(
            QStringLiteral("SELECT * FROM Portf WHERE [PF ID]=? Order By [Tran Date]"), {"P"});
        QCOMPARE(work.recordCount(), 5);
        // In date order the marks stand for the rows with 5, 4, 3, 2 and 1 units, so marks[1] and
        // marks[2] are the rows with 4 and 3, and marks[3] is the one with 2.
        QList<Bookmark> marks;
        for (; !work.eof(); work.moveNext())
            marks << work.bookmark();
        // Delete rows 2 and 3 by bookmark; the other bookmarks stay good.
        work.setBookmark(marks[1]);
        work.deleteRecord();
        work.setBookmark(marks[2]);
        work.deleteRecord();
        // The bookmark of a deleted row is still recognised and gives RecordDeleted; it does not
        // lead to a neighbour.
        QCOMPARE(errorOf([&] { work.setBookmark(marks[1]); }), Err::RecordDeleted);
        work.setBookmark(marks[3]);
        QCOMPARE(work.field(QStringLiteral("Cash")).toCurrency(), Currency::fromUnits(2));
        work.edit();
        work.setField(QStringLiteral("Memo"), QStringLiteral("edited"));
        work.update();
        // A row added through the dynaset goes to its end whatever the ORDER BY says: day 50 would
        // sort first, but moveLast() finds it.
        work.addNew();
        work.setField(0, QStringLiteral("P"));
        work.setField(1, Value::fromDay(50));
        work.update();
        // Five rows, less the two deleted, plus the one added.
        QCOMPARE(work.recordCount(), 4);
        work.moveLast();
        QCOMPARE(work.field(1), Value::fromDay(50));
        work.moveFirst();
        QCOMPARE(work.field(QStringLiteral("Cash")).toCurrency(), Currency::fromUnits(5));
        // The deleted rows are stepped over: after day 95 comes day 98, whose memo was edited.
        work.moveNext();
        QCOMPARE(work.field(QStringLiteral("Memo")), Value("edited"));
        // Changes made elsewhere show when a row is read again.
        m_db.execute(QStringLiteral("UPDATE Portf SET Memo = ? WHERE Memo = ?"),
                     {"outside", "edited"});
        QCOMPARE(work.field(QStringLiteral("Memo")), Value("outside"));
        // Four rows of P and the one of Q, so the dynaset's changes are in the table.
        QCOMPARE(m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf")).recordCount(), 5);
        // Sort and filter reopen a dynaset as a dynaset.
        work.setFilter(QStringLiteral("[Tran Date] < ?"), {Value::fromDay(96)});
        work.setSort(QStringLiteral("[Tran Date] DESC"));
        Recordset narrowed = work.openRecordset();
        QCOMPARE(narrowed.type(), Recordset::Type::Dynaset);
        // Of the days 95, 98, 99 and 50, two lie below 96. Here the added row is found by the
        // query itself.
        QCOMPARE(narrowed.recordCount(), 2);
        narrowed.edit();
        narrowed.setField(QStringLiteral("Memo"), QStringLiteral("via filter"));
        narrowed.update();
        // The memo is found although the literal is in upper case, so texts compare without regard
        // to case in this field as in the keys.
        QCOMPARE(m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf WHERE Memo = 'VIA FILTER'"))
                     .recordCount(),
                 1);
    }

    void executeAndTransactions()
    {
        Recordset rs = m_db.openTable(QStringLiteral("Portf"));
        for (int d = 1; d <= 3; ++d)
            addPortf(rs, QStringLiteral("OLD"), d, QStringLiteral("B"));
        // execute() gives the number of rows it changed. The bound old matches the stored OLD.
        QCOMPARE(m_db.execute(QStringLiteral("UPDATE Portf SET [PF ID] = ? WHERE [PF ID] = ?"),
                              {"NEW", "old"}),
                 3);
        // The size of a text field is checked for SQL too. None of the three rows is changed, as
        // the ID read after the rollback is still NEW.
        QCOMPARE(errorOf([&] {
                     m_db.execute(QStringLiteral("UPDATE Portf SET [PF ID] = ?"), {"LONG"});
                 }),
                 Err::FieldTooSmall);
        // Two statements in one call are refused before the first one runs: the rows of Portf are
        // still counted below.
        QCOMPARE(errorOf([&] {
                     m_db.execute(QStringLiteral("DELETE FROM Portf; DELETE FROM NameInfo"));
                 }),
                 Err::SyntaxError);
        QCOMPARE(
            errorOf([&] { m_db.execute(QStringLiteral("DELETE FROM Portf WHERE [PF ID] = ?")); }),
            Err::TooFewParameters);

        {
            // Rolled back unless committed: also after a refused statement in the middle.
            Transaction t(m_db);
            Recordset names = m_db.openTable(QStringLiteral("NameInfo"));
            addRow(names, QStringLiteral("T"));
            // The refused statement fails alone and leaves the level open. The DELETE after it
            // runs inside the same level, and leaving the block without a commit undoes it
            // together with the added row.
            QCOMPARE(
                errorOf([&] { m_db.execute(QStringLiteral("UPDATE Portf SET [Tran Type] = ''")); }),
                Err::ZeroLength);
            m_db.execute(QStringLiteral("DELETE FROM Portf"));
        }
        // rs was opened before the transaction and sees the rows that the rollback brought back.
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(m_db.openTable(QStringLiteral("NameInfo")).recordCount(), 0);
        rs.moveFirst();
        QCOMPARE(rs.field(0), Value("NEW"));
        {
            Transaction outer(m_db);
            m_db.execute(QStringLiteral("DELETE FROM Portf WHERE [Tran Date] = 1"));
            {
                // Left without a commit, so its own DELETE is undone and nothing else. The outer
                // DELETE of day 1 stays, is committed, and leaves two rows.
                Transaction inner(m_db);
                m_db.execute(QStringLiteral("DELETE FROM Portf"));
            }
            QCOMPARE(m_db.transactionDepth(), 1);
            outer.commit();
        }
        QCOMPARE(m_db.transactionDepth(), 0);
        QCOMPARE(rs.recordCount(), 2);
    }

    // While the command running now has failed a step, every way of beginning a level or writing
    // gives StepFailed and changes nothing; reads, rollbacks and closing go on. Once it has ended
    // (the check says no more) the same calls write again.
    void failedCommandRefusesWrites_data()
    {
        QTest::addColumn<DbCall>("call");
        QTest::addColumn<bool>("refused");
        using Call = DbCall;
        const auto portf = [](Database &db) { return db.openTable(QStringLiteral("Portf")); };
        QTest::newRow("beginTrans") << Call([](Database &db) { db.beginTrans(); }) << true;
        QTest::newRow("a Transaction") << Call([](Database &db) { Transaction t(db); }) << true;
        QTest::newRow("a change by SQL")
            << Call([](Database &db) { db.execute(QStringLiteral("DELETE FROM Portf")); }) << true;
        QTest::newRow("a definition") << Call([](Database &db) {
            db.appendField(QStringLiteral("Portf"), FieldDef::text(QStringLiteral("More"), 3));
        }) << true;
        QTest::newRow("addNew and update") << Call([portf](Database &db) {
            Recordset rs = portf(db);
            addPortf(rs, QStringLiteral("NEW"), 2, QStringLiteral("D"));
        }) << true;
        QTest::newRow("addRow") << Call([portf](Database &db) {
            portf(db).addRow(std::vector<Value>{Value(QStringLiteral("NEW")), Value::fromDay(2),
                                                Value(QStringLiteral("D"))});
        }) << true;
        // The first row of a table just opened is current, so it can be deleted without a move.
        QTest::newRow("deleteRecord")
            << Call([portf](Database &db) { portf(db).deleteRecord(); }) << true;
        // A SELECT through execute() changes no row and gives 0, so it counts as a read and is let
        // through.
        QTest::newRow("a read") << Call([](Database &db) {
            QCOMPARE(db.openSnapshot(QStringLiteral("SELECT count(*) FROM Portf")).field(0).toInt(),
                     1);
            QCOMPARE(db.execute(QStringLiteral("SELECT * FROM Portf")), qint64(0));
        }) << false;
    }
    void failedCommandRefusesWrites()
    {
        QFETCH(DbCall, call);
        QFETCH(bool, refused);
        {
            Recordset rs = m_db.openTable(QStringLiteral("Portf"));
            addPortf(rs, QStringLiteral("OLD"), 1, QStringLiteral("B"));
        }
        const QStringList before =
            rowTexts(m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf")));
        // A level the command began before its step failed can still be rolled back.
        m_db.beginTrans();
        // Static, because the check below is a lambda without captures and so can reach no
        // ordinary local variable.
        static bool failed = false;
        failed = true;
        setFailedCommandCheck([] { return failed; });
        // The check applies beyond this test's own objects, so it is taken away on any way out,
        // also when a QCOMPARE returns early.
        const auto noCheck = qScopeGuard([] { setFailedCommandCheck(nullptr); });
        bool threw = false;
        // StepFailed is caught by its own type, so an error of another kind is not taken for the
        // refusal.
        try {
            call(m_db);
        } catch (const StepFailed &) {
            threw = true;
        }
        QCOMPARE(threw, refused);
        QCOMPARE(rowTexts(m_db.openSnapshot(QStringLiteral("SELECT * FROM Portf"))), before);
        // A refused beginTrans() or Transaction left no level behind: the one open level is the
        // one begun above.
        QCOMPARE(m_db.transactionDepth(), 1);
        // Runs while failed is still true, so a rollback has to go through after a failed step.
        m_db.rollback();
        failed = false;
        // The same call with the check giving false must now run without an exception. A level
        // that beginTrans() leaves open here ends when cleanup() closes the database.
        call(m_db);
    }

    // Each level knows who began it: the levels begun since a mark are those rolled back, on
    // every database; a Transaction whose level was rolled back already leaves the level outside
    // it alone; a level marked to be rolled back refuses its commit, rolling it back.
    void levelsKnowWhoBeganThem()
    {
        Database other = makeDb();
        const auto add = [](Database &db, const QString &id) {
            db.execute(QStringLiteral("INSERT INTO NameInfo (NmeID, Name) VALUES (?, 'n')"), {id});
        };
        const auto names = [](Database &db) {
            return db.openTable(QStringLiteral("NameInfo")).recordCount();
        };
        {
            Transaction outer(m_db);
            add(m_db, QStringLiteral("A"));
            {
                // Taken after outer began and before inner, so rolling back to it ends inner and
                // the level on the other database, but not outer.
                const quint64 mark = levelMark();
                Transaction inner(m_db);
                add(m_db, QStringLiteral("B"));
                other.beginTrans();
                add(other, QStringLiteral("C"));
                QVERIFY(rollBackTo(mark));
                // No level begun after the mark is left, so the second call has nothing to do and
                // says so.
                QVERIFY(!rollBackTo(mark));
                QCOMPARE(other.transactionDepth(), 0);
                QCOMPARE(m_db.transactionDepth(), 1);
                // The level of inner is already gone. Its commit must fail and not commit outer's
                // level in its place; the depth checked after the block shows that its end did not
                // touch outer either.
                QCOMPARE(errorOf([&] { inner.commit(); }), Err::NotInTransaction);
            }
            QCOMPARE(m_db.transactionDepth(), 1);
            outer.commit();
        }
        // Only A was committed: B and C went with the levels they were added in.
        QCOMPARE(names(m_db), 1);
        QCOMPARE(names(other), 0);

        // The count may already have grown, so just the increase is checked.
        const int dropped = droppedByErrors();
        const quint64 from = levelMark();
        Transaction marked(m_db);
        add(m_db, QStringLiteral("D"));
        // The level of marked began between the two marks, so it is the one that is marked. It
        // stays open until its commit.
        QVERIFY(markRollbackOnly(from, levelMark()));
        QCOMPARE(droppedByErrors(), dropped + 1);
        {
            // A level inside the marked one commits as usual, but its row depends on the level
            // around it.
            Transaction inner(m_db);
            add(m_db, QStringLiteral("E"));
            inner.commit();
        }
        // The commit rolls the level back and throws. Neither D nor E is stored, so the count
        // stays at the one row from before.
        QVERIFY_THROWS_EXCEPTION(StepFailed, marked.commit());
        QCOMPARE(m_db.transactionDepth(), 0);
        QCOMPARE(names(m_db), 1);
    }

    // The connection keeps a bounded number of prepared queries; a new one pushes out the one
    // kept longest ago, so the queries of the moment stay prepared in a long session.
    void keptQueriesMakeRoom()
    {
        // A bare connection to a database in memory is enough, since only its store of prepared
        // queries is looked at.
        dao::detail::Connection c;
        QCOMPARE(sqlite3_open(":memory:", &c.db), SQLITE_OK);
        // The SQL text is also the key under which the query is kept, so each k makes an entry of
        // its own and a repeated k finds the earlier one.
        const auto use = [&c](int k) {
            const QString sql = QStringLiteral("SELECT %1").arg(k);
            dao::detail::KeptQuery kept(c, sql, sql);
            QVERIFY(kept.query.statement.step());
        };
        // Forty different queries against room for 32. Query 0 is used again after each new one
        // and so stays, while query 1, not used since its turn, has been pushed out.
        for (int k = 0; k < 40; ++k) {
            use(k);
            use(0); // in use all along
        }
        QCOMPARE(c.queries.size(), size_t(32));
        QCOMPARE(c.queries.count(QStringLiteral("SELECT 0")), size_t(1));
        QCOMPARE(c.queries.count(QStringLiteral("SELECT 39")), size_t(1));
        QCOMPARE(c.queries.count(QStringLiteral("SELECT 1")), size_t(0));
    }

    void readOnlyAndClosedHandles()
    {
        Recordset rs = m_db.openTable(QStringLiteral("NameInfo"));
        addRow(rs, QStringLiteral("R"));
        const QString path = m_db.path();
        m_db.close();
        // The recordset was open when its database closed. It closes with it, and both handles
        // give the same code when used.
        QCOMPARE(errorOf([&] { rs.moveFirst(); }), Err::ObjectClosed);
        QVERIFY(!rs.isOpen());
        QCOMPARE(errorOf([&] { m_db.openTable(QStringLiteral("NameInfo")); }), Err::ObjectClosed);

        Database ro = Database::open(path, Database::OpenMode::ReadOnly);
        QVERIFY(ro.isReadOnly());
        Recordset r2 = ro.openTable(QStringLiteral("NameInfo"));
        // Reading works as usual in a database opened for reading only, with the first row current
        // from the start.
        QCOMPARE(r2.field(0), Value("R"));
        // Refused at edit() already, before a value is set. A change by SQL and a new table get
        // the same code.
        QCOMPARE(errorOf([&] { r2.edit(); }), Err::ReadOnly);
        QCOMPARE(errorOf([&] { ro.execute(QStringLiteral("DELETE FROM NameInfo")); }),
                 Err::ReadOnly);
        QCOMPARE(errorOf([&] {
                     ro.createTable(QStringLiteral("X"), {FieldDef::memo(QStringLiteral("M"))});
                 }),
                 Err::ReadOnly);
        // The read-only handle is let go before the file is opened for writing again.
        ro.close();
        m_db = Database::open(path);
    }

private:
    // Stores a NameInfo row, leaving Account and Allocation Code Null and the current record where
    // it was. The Name is made from the ID, so a test can tell by it which row it reads. Errors
    // pass to the caller, where errorOf() tells an ID that is too long from one that is there
    // already.
    void addRow(Recordset &names, const QString &id)
    {
        names.addNew();
        names.setField(0, id);
        names.setField(1, QStringLiteral("Name ") + id);
        names.update();
    }
};

QTEST_GUILESS_MAIN(TestDao)
#include "tst_dao.moc"
