// Tests of the function modes: the list, FuncMode's comparisons and the families of modes.
#include "app/modes.h"
#include "app/state.h"

#include <QSet>
#include <QTest>

class TestModes : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetAppState(); }
    void cleanup() { resetAppState(); }

    void listHasEachModeOnce();
    void comparesWithModes();
    void families_data();
    void families();
};

void TestModes::listHasEachModeOnce()
{
    QSet<QString> seen;
    for (ModeName mode : Mode::all) {
        QVERIFY2(!mode.text().isEmpty(), "a mode without a name");
        QVERIFY2(!seen.contains(mode.toString()), qPrintable(mode.toString()));
        seen.insert(mode.toString());
        QVERIFY(Mode::isMode(mode.text()));
    }
    // The menu commands of the main window set 31 modes (counted by hand from its menus).
    QCOMPARE(seen.size(), 31);
    QVERIFY(!Mode::isMode(u"PfGainLos"));
    QVERIFY(!Mode::isMode(u""));
    QVERIFY(!Mode::isMode(u"daz"));
}

void TestModes::comparesWithModes()
{
    QVERIFY(FuncMode.isEmpty());
    QVERIFY(FuncMode != Mode::DAZ);
    FuncMode = Mode::PfGainLoss;
    QVERIFY(FuncMode == Mode::PfGainLoss);
    QVERIFY(FuncMode != Mode::DAZ);
    QCOMPARE(FuncMode.text(), QStringLiteral("PfGainLoss"));
    // A mode held as text (a table row, a hand-over) compares with the named modes too.
    const QString held = FuncMode;
    QVERIFY(held == Mode::PfGainLoss);
    QVERIFY(Mode::PfGainLoss == held);
    QVERIFY(held != Mode::GrfPf);
    FuncMode.setText(QStringLiteral("TranList"));
    QVERIFY(FuncMode == Mode::TranList);
    FuncMode.clear();
    QVERIFY(FuncMode.isEmpty());
}

void TestModes::families_data()
{
    // Which menu commands share a family, by their menus: the rolling graph, the two listings,
    // the four undo commands, the two imports of the transfer format.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("rolling");
    QTest::addColumn<bool>("listing");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<bool>("transferImport");
    const auto row = [](const char *mode, bool rolling, bool listing, bool undo, bool import) {
        QTest::newRow(mode) << QString::fromLatin1(mode) << rolling << listing << undo << import;
    };
    row("GraphRollRet", true, false, false, false);
    row("GraphRet", false, false, false, false);
    row("TranList", false, true, false, false);
    row("IDList", false, true, false, false);
    row("UndoJQTran", false, false, true, false);
    row("UndoTLTran", false, false, true, false);
    row("UndoHDTran", false, false, true, false);
    row("UndoUserTranID", false, false, true, false);
    row("ImpJQPf", false, false, false, true);
    row("ImpJQTran", false, false, false, true);
    row("ImpUserTranID", false, false, false, false);
    row("DAZ", false, false, false, false);
    row("", false, false, false, false);
}

void TestModes::families()
{
    QFETCH(QString, mode);
    QFETCH(bool, rolling);
    QFETCH(bool, listing);
    QFETCH(bool, undo);
    QFETCH(bool, transferImport);
    FuncMode.setText(mode);
    QCOMPARE(FuncMode.isRolling(), rolling);
    QCOMPARE(FuncMode.isListing(), listing);
    QCOMPARE(FuncMode.isUndo(), undo);
    QCOMPARE(FuncMode.isTransferImport(), transferImport);
}

QTEST_GUILESS_MAIN(TestModes)
#include "tst_modes.moc"
