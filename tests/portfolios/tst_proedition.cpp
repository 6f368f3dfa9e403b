// The professional edition's portfolio record without the window: the first free ID, the type
// list's rows and the save with its name fallback and duplicate warning.
#include "portfolios/proedition.h"

#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/messages.h"
#include "portfolios/pffixture.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

using Messages::Test::answer;

namespace {

using PfFixture::nameRow;
using PfFixture::ProDb;

// Checks the free ID search, the reading of the type list and the saving of a portfolio against a
// fresh ProDb in each test. Rows put in by addIds() decide which ID AssignID() may return.
// ProAddUpdate() reports an outcome, which is compared with the row nameRow() reads back and with
// the number of rows. ProDb has to be constructed before anything touches TranDb. Since it changes
// global state, init() and cleanup() reset that state around every test.
void addIds(const QStringList &ids)
{
    // One transaction for the whole list, which can hold 27935 IDs when every family is taken, so
    // there is a single commit instead of one for each row.
    dao::Transaction t(TranDb);
    for (const QString &id : ids)
        TranDb.execute(QStringLiteral("INSERT INTO [NameInfo] ([NmeID], [NameType], [Name]) "
                                      "VALUES (?, 'P', ?)"),
                       {id, id});
    t.commit();
}

// The candidate families, written out independently of the code: numbers, letter + number,
// two letters + digit, three letters.
QStringList numbers()
{
    QStringList ids;
    for (int n = 1; n <= 999; ++n)
        ids << QString::number(n);
    return ids;
}
// The limit lastNumber applies to the last letter only: letterNumbers(u'B', 4) gives A0 to A99 and
// then B0 to B4. The defaults give 26 * 100 = 2600 IDs, A0 to Z99.
QStringList letterNumbers(QChar last = u'Z', int lastNumber = 99)
{
    QStringList ids;
    for (QChar a = u'A'; a <= last; a = QChar(a.unicode() + 1))
        for (int n = 0; n <= (a == last ? lastNumber : 99); ++n)
            ids << QString(a) + QString::number(n);
    return ids;
}
// 26 * 26 * 10 = 6760 IDs, AA0 to ZZ9, the last letter changing before the first.
QStringList twoLetters()
{
    QStringList ids;
    for (QChar a = u'A'; a <= u'Z'; a = QChar(a.unicode() + 1))
        for (QChar b = u'A'; b <= u'Z'; b = QChar(b.unicode() + 1))
            for (int n = 0; n <= 9; ++n)
                ids << QString(a) + b + QString::number(n);
    return ids;
}
// 26 * 26 * 26 = 17576 IDs, AAA to ZZZ.
QStringList threeLetters()
{
    QStringList ids;
    for (QChar a = u'A'; a <= u'Z'; a = QChar(a.unicode() + 1))
        for (QChar b = u'A'; b <= u'Z'; b = QChar(b.unicode() + 1))
            for (QChar c = u'A'; c <= u'Z'; c = QChar(c.unicode() + 1))
                ids << QString(a) + b + c;
    return ids;
}

// Counts the rows of NameInfo whatever their type, so a save that adds a row by mistake shows.
qint64 portfolios()
{
    return TranDb.openSnapshot(QStringLiteral("SELECT COUNT(*) FROM [NameInfo]"))
        .field(0)
        .toLongLong();
}

// Fills only the three entries these tests vary; the others keep what RecordEntries starts with.
Portfolios::RecordEntries entries(const QString &id, const QString &name, const QString &account)
{
    Portfolios::RecordEntries e;
    e.id = id;
    e.name = name;
    e.account = account;
    return e;
}

} // namespace

class TestProEdition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetAllState(); }
    // ProDb switches ProEdition on and does not switch it back, so the reset here keeps one row's
    // settings out of the next.
    void cleanup()
    {
        TestEnv::checkUiScripts();
        resetAllState();
    }

    void assignId_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("id");
        QTest::newRow("empty database") << QStringList{} << "1";
        // The lowest gap is wanted, not the number after the highest one taken.
        QTest::newRow("2 and 3 taken") << QStringList{"2", "3"} << "1";
        // Trailing blanks do not make a different ID: "1  " already uses up 1.
        QTest::newRow("1 taken with trailing blanks") << QStringList{"1  "} << "2";
        QTest::newRow("1 to 999 taken") << numbers() << "A0";
        QTest::newRow("a stored a0 counts as taken") << (numbers() << "a0") << "A1";
        // The numbers behind a letter count upwards as numbers, so A10 follows A9 and B0 comes
        // only after A99.
        QTest::newRow("after A9") << (numbers() + letterNumbers(u'A', 9)) << "A10";
        QTest::newRow("after A99") << (numbers() + letterNumbers(u'A', 99)) << "B0";
        QTest::newRow("after Z99") << (numbers() + letterNumbers()) << "AA0";
        QTest::newRow("after ZZ9") << (numbers() + letterNumbers() + twoLetters()) << "AAA";
    }
    void assignId()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, id);
        ProDb pro;
        addIds(taken);
        QCOMPARE(Portfolios::AssignID(), id);
    }

    // Every ID taken: no ID is left, and the save reports the database's refusal of the empty
    // one and stores nothing.
    void noIdLeft()
    {
        ProDb pro;
        addIds(numbers() + letterNumbers() + twoLetters() + threeLetters());
        QCOMPARE(Portfolios::AssignID(), QString());
        // Counted after the fill, so that the comparison at the end sees only what the save did.
        const qint64 before = portfolios();
        const Portfolios::ProSaveOutcome out =
            Portfolios::ProAddUpdate(true, entries({}, QStringLiteral("Last"), {}), {});
        QVERIFY(!out.stored);
        QVERIFY2(out.message.startsWith(QStringLiteral("NameInfo 1-14 error. Error Number ")),
                 qPrintable(out.message));
        QCOMPARE(portfolios(), before);
    }

    void types()
    {
        ProDb pro;
        // This ProDb was made without types, so the table does not exist yet. The result is then
        // an empty optional, not an empty list.
        QVERIFY(!Portfolios::readPfBigTypes());
        TranDb.createTable(Portfolios::PfBigTypesTable,
                           {dao::FieldDef::text(QStringLiteral("Code"), 9),
                            dao::FieldDef::text(QStringLiteral("Description"), 255)});
        // Inserted out of order and with awkward texts: outer blanks, braces in a code and in a
        // description, and a description of 60 characters.
        for (const auto &[code, description] :
             QList<std::pair<QString, QString>>{{"EQ", " equity Funds "},
                                                {"BD{1", "Bonds {short}"},
                                                {"AA", "Annuities"},
                                                {"LONG", QString(60, u'x')}}) {
            TranDb.execute(QStringLiteral("INSERT INTO [PfBigTypes] VALUES (?, ?)"),
                           {code, description});
        }
        const std::optional<QList<Portfolios::PfBigType>> list = Portfolios::readPfBigTypes();
        QVERIFY(list);
        QStringList shown, codes;
        for (const Portfolios::PfBigType &t : *list) {
            shown << t.description;
            codes << t.code;
        }
        // The list comes back in this order rather than as inserted, with outer blanks removed and
        // the long description cut to 50 characters. Codes stay attached to their descriptions and
        // keep their braces.
        QCOMPARE(shown,
                 (QStringList{"Annuities", "Bonds {short}", "equity Funds", QString(50, u'x')}));
        QCOMPARE(codes, (QStringList{"AA", "BD{1", "EQ", "LONG"}));
    }

    // Only an account number: the name is the account, the ID the first free one; empty boxes
    // and no type are stored as one blank.
    void onlyAccount()
    {
        ProDb pro;
        const Portfolios::ProSaveOutcome out =
            Portfolios::ProAddUpdate(true, entries({}, QStringLiteral("  "), "12-345"), {});
        QVERIFY(out.stored);
        QCOMPARE(out.name, QStringLiteral("12-345"));
        // The database was empty, so the ID assigned is 1. Fields are read by position: 0 the ID,
        // 2 the name, 3 the account and 16 the type column ProDb appended.
        const QList<dao::Value> r = nameRow(QStringLiteral("1"));
        QCOMPARE(r.value(0).toString(), QStringLiteral("1"));
        QCOMPARE(r.value(2).toString(), QStringLiteral("12-345"));
        QCOMPARE(r.value(3).toString(), QStringLiteral("12-345"));
        QCOMPARE(r.value(15).toString(), QStringLiteral(" "));
        QCOMPARE(r.value(16).toString(), QStringLiteral(" "));

        // With neither name nor account the typed ID becomes the name, the last step of the
        // fallback from name to account to ID.
        QVERIFY(Portfolios::ProAddUpdate(true, entries("Q", {}, {}), QStringLiteral("EQ")).stored);
        const QList<dao::Value> q = nameRow(QStringLiteral("Q"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Q"));
        QCOMPARE(q.value(3).toString(), QStringLiteral(" "));
        QCOMPARE(q.value(16).toString(), QStringLiteral("EQ"));
    }

    // The warning before a second portfolio of the same name, account and type: only with the
    // ID to be assigned, only in add mode, and only for the very same name (not read as a
    // pattern, case counting).
    void duplicateWarning_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("addMode");
        QTest::addColumn<QString>("answerText"); // "" no warning, "Yes", "No"
        QTest::newRow("same, No") << "Growth"
                                  << "Growth"
                                  << "" << true << "No";
        QTest::newRow("same, Yes") << "Growth"
                                   << "Growth"
                                   << "" << true << "Yes";
        QTest::newRow("ID typed") << "Growth"
                                  << "Growth"
                                  << "Z" << true << "";
        QTest::newRow("change mode") << "Growth"
                                     << "Growth"
                                     << "" << false << "";
        QTest::newRow("differing in case") << "Growth"
                                           << "growth"
                                           << "" << true << "";
        // In a Like pattern [ opens a character list and # stands for a digit, so a name used as a
        // pattern would not match itself. The warning has to come all the same.
        QTest::newRow("a [") << "Fund [A"
                             << "Fund [A"
                             << "" << true << "No";
        QTest::newRow("a #") << "Fund #1"
                             << "Fund #1"
                             << "" << true << "No";
        QTest::newRow("[a]") << "Fund [a]"
                             << "Fund [a]"
                             << "" << true << "No";
        // The reverse case: read as a pattern, "Fund [a]" would match "Fund a", but these are two
        // different names.
        QTest::newRow("[a] against a") << "Fund [a]"
                                       << "Fund a"
                                       << "" << true << "";
    }
    void duplicateWarning()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, id);
        QFETCH(bool, addMode);
        QFETCH(QString, answerText);
        ProDb pro;
        // The ID X is typed, so storing the first portfolio brings no warning of its own.
        QVERIFY(Portfolios::ProAddUpdate(true, entries("X", stored, "AC"), QStringLiteral("EQ"))
                    .stored);
        // Change mode works on the table's current record, so the recordset has to stand on X
        // before the save.
        if (!addMode)
            NameInfoTbl.seek({QStringLiteral("X")});
        const qint64 before = portfolios();
        if (!answerText.isEmpty()) {
            // Two boxes follow each other, a notice and then the question, and the answers must be
            // queued in that order. Rows without a warning queue nothing, so a box that appears
            // there is an unexpected one.
            answer(Messages::Ok, "Portfolio with same Name, Account Number and Type is already in "
                                 "data file - ID = X, Name = " +
                                     stored);
            answer(answerText == u"Yes" ? Messages::Yes : Messages::No,
                   "Add/change this Portfolio anyway?");
        }
        const Portfolios::ProSaveOutcome out =
            Portfolios::ProAddUpdate(addMode, entries(id, typed, "AC"), QStringLiteral("EQ"));
        const bool declined = answerText == u"No";
        QCOMPARE(out.declined, declined);
        QCOMPARE(out.stored, !declined);
        // Only an add that was not declined brings a new row; change mode rewrites X and leaves
        // the count alone.
        QCOMPARE(portfolios(), before + (addMode && !declined ? 1 : 0));
        // X does not use up a number, so the second portfolio gets the ID 1.
        if (answerText == u"Yes")
            QCOMPARE(nameRow(QStringLiteral("1")).value(2).toString(), typed);
    }

    // Another type or another account is another portfolio.
    void otherTypeNoWarning()
    {
        ProDb pro;
        QVERIFY(Portfolios::ProAddUpdate(true, entries("X", "Growth", "AC"), QStringLiteral("EQ"))
                    .stored);
        // No answers are queued in this test, so a warning at either save would count as an
        // unexpected box. This save differs from the first in type only, the next one in account
        // only.
        QVERIFY(Portfolios::ProAddUpdate(true, entries({}, "Growth", "AC"), {}).stored);
        QVERIFY(Portfolios::ProAddUpdate(true, entries({}, "Growth", "AD"), QStringLiteral("EQ"))
                    .stored);
        QCOMPARE(portfolios(), 3);
    }
};

// Runs without a GUI application, so a message box cannot be shown here and its answer has to be
// scripted.
QTEST_GUILESS_MAIN(TestProEdition)
#include "tst_proedition.moc"
