// Tests of the transaction type names and the transfer format's field texts.
#include "common/regional.h"
#include "common/state.h"
#include "db/recordhelpers.h"

#include <QTest>

// Compares the results of four MODULE1 text helpers with fixed strings. Three tests are table
// driven: Qt Test calls the _data function first, then the test of the same name once per row,
// which fetches its columns by name. restoreSep() runs its steps in order instead, since the last
// ones depend on the global DecSep it sets midway. Two helpers also change the string passed to
// them, so their tests check the argument too.
class TestRecordHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, so the DecSep that restoreSep() sets is
    // not carried on as leftover state.
    void cleanup() { resetCommonState(); }

    void tranTypeName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("B") << "B"
                           << "Balance";
        QTest::newRow("D") << "D"
                           << "Deposit";
        QTest::newRow("W") << "W"
                           << "Withdrawal";
        QTest::newRow("F") << "F"
                           << "Fee";
        QTest::newRow("T") << "T"
                           << "Tax";
        QTest::newRow("DW") << "DW"
                            << "Deposit-W/D";
        QTest::newRow("BDW") << "BDW"
                             << "Balance/Dep/W/D";
        // ALL gives an empty name, just as an empty or unknown code does, so the name alone cannot
        // tell these apart.
        QTest::newRow("ALL") << "ALL"
                             << "";
        QTest::newRow("empty") << ""
                               << "";
        // Codes match by exact case: "B" is Balance, "b" is unknown.
        QTest::newRow("lower case counts") << "b"
                                           << "";
        QTest::newRow("unknown") << "X"
                                 << "";
    }
    void tranTypeName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(MODULE1::TranTypeName(code), name);
    }

    void quoteIfSep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty") << ""
                               << ","
                               << "";
        QTest::newRow("holds the comma") << "a,b"
                                         << ","
                                         << "\"a,b\"";
        QTest::newRow("no separator") << "ab"
                                      << ","
                                      << "ab";
        // Only the separator passed in calls for quotes; a comma is plain text when fields are
        // split by tabs.
        QTest::newRow("comma with Tab separator") << "a,b"
                                                  << "\t"
                                                  << "a,b";
        // The text is wrapped as it stands, its inner quote neither doubled nor escaped.
        QTest::newRow("inner quotes unchanged") << "x\"y,z"
                                                << ","
                                                << "\"x\"y,z\"";
    }
    void quoteIfSep()
    {
        QFETCH(QString, text);
        QFETCH(QString, sep);
        QFETCH(QString, result);
        QCOMPARE(MODULE1::QuoteIfSep(text, sep), result);
    }

    void restoreSep()
    {
        QString plain = QStringLiteral("abc");
        QCOMPARE(MODULE1::RestoreSep(plain), QStringLiteral("abc"));
        // The literal is split because a hex escape takes in every hex digit after it: "\x01b"
        // would be the single character 0x1B.
        QString marked = QStringLiteral("a\x01"
                                        "b\x01");
        QCOMPARE(MODULE1::RestoreSep(marked), QStringLiteral("a,b,"));
        // With a comma as decimal separator, the marker \x01 turns into a tab instead of a comma.
        DecSep = u',';
        QString tabbed = QStringLiteral("a\x01"
                                        "b");
        QCOMPARE(MODULE1::RestoreSep(tabbed), QStringLiteral("a\tb"));
        QCOMPARE(tabbed, QStringLiteral("a\tb"));
    }

    void removeStr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("access key") << "&Name"
                                    << "Name";
        QTest::newRow("pair") << "A&&B"
                              << "A&B";
        // Neither dropping every & (AB) nor dropping just one (A&&B) passes this row.
        QTest::newRow("three") << "A&&&B"
                               << "A&B";
        QTest::newRow("none") << "Name"
                              << "Name";
    }
    void removeStr()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(MODULE1::RemoveStr(text, QStringLiteral("&")), result);
        QCOMPARE(text, result);
    }
};

QTEST_GUILESS_MAIN(TestRecordHelpers)
#include "tst_recordhelpers.moc"
