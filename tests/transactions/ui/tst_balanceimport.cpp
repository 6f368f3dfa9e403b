// The balance button of both transaction windows: the start folder from the settings (this
// program's, then the two other products'), the splash window, the file dialog and the names it
// gives, the Balance added in the single-portfolio window, the amount put into the
// multi-portfolio window's editor.
#include "transactions/ui/balanceimport.h"

#include "app/state.h"
#include "common/state.h"
#include "db/state.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/weblink.h"
#include "support/dbfixture.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"
#include "transactions/balancefilewriter.h"
#include "transactions/storedrecords.h"
#include "transactions/ui/portfmult.h"
#include "transactions/ui/portfwindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// A Sablemere file with a balance of 773.25, by default on 31 March 2024.
QByteArray sablemereFile(float packedDate = 33124)
{
    BalanceFiles::Sablemere f(15);
    f.setDate(packedDate);
    f.unpriced(750.5f);
    f.priced(1, 10, 2.275f);
    return f.bytes();
}

const QString NoBalance = QStringLiteral("Could not obtain balance from ");

} // namespace

class TestBalanceImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { WindowTest::initProgram(); }
    void init()
    {
        WindowTest::initTest();
        DecSep = u'.';
        ThouSep = u',';
        BalanceImport::splashForTest() = nullptr;
    }
    void cleanup()
    {
        BalanceImport::splashForTest() = nullptr;
        WindowTest::cleanupTest();
    }

    void startFolder_data();
    void startFolder();
    void splashWindow();
    void namesAsChosen_data();
    void namesAsChosen();
    void notRegularFiles_data();
    void notRegularFiles();
    void balanceAdded();
    void balanceSettlesOpenRecord_data();
    void balanceSettlesOpenRecord();
    void balanceOnTakenDate();
    void balanceStoreFails();
    void multiPortfolio();

private:
    QTemporaryDir m_dir;
};

void TestBalanceImport::startFolder_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("sablemere");
    QTest::addColumn<QString>("dunnockay");
    QTest::addColumn<QString>("folder");
    QTest::newRow("ImportPath first") << "/data/own"
                                      << "/data/sm"
                                      << "/data/dp"
                                      << "/data/own";
    QTest::newRow("then Sablemere") << ""
                                    << "/data/sm"
                                    << "/data/dp"
                                    << "/data/sm";
    QTest::newRow("then Dunnockay Pro") << ""
                                        << ""
                                        << "/data/dp"
                                        << "/data/dp";
}

// The dialog opens in the first folder known; cancelling it ends the action without a message
// and writes no setting of the other products.
void TestBalanceImport::startFolder()
{
    QFETCH(QString, own);
    QFETCH(QString, sablemere);
    QFETCH(QString, dunnockay);
    QFETCH(QString, folder);
    if (!own.isEmpty())
        Settings::saveSetting(QStringLiteral("ImportPath"), own);
    Settings::Test::saveOtherSetting(QStringLiteral("Sablemere"), QStringLiteral("FilePath"),
                                     sablemere);
    Settings::Test::saveOtherSetting(QStringLiteral("Dunnockay Pro"), QStringLiteral("FilePath"),
                                     dunnockay);
    Dialogs::Test::answerCancel();
    QVERIFY(!BalanceImport::chooseAndRead(nullptr));
    const Dialogs::Shown shown = Dialogs::Test::shown().last();
    QCOMPARE(shown.file.folder, folder);
    QCOMPARE(shown.file.filterIndex, 0);
    QCOMPARE(shown.file.filter,
             QStringLiteral("Sablemere/Dunnockay (.dtb, .wrb)|*.dtb;*.wrb|Sablemere (.dtb)|*.dtb|"
                            "Dunnockay Pro (.wrb)|*.wrb|All Files|*.*"));
    QCOMPARE(Settings::getSetting(QStringLiteral("ImportPath")), own);
    QCOMPARE(Settings::getOtherSetting(QStringLiteral("Sablemere"), QStringLiteral("FilePath")),
             sablemere);
}

// No folder known: `splash` first. Closed, nothing more; "Browse..." opens the dialog in this
// program's own folder.
void TestBalanceImport::splashWindow()
{
    int shown = 0;
    BalanceImport::splashForTest() = [&](splash &) {
        ++shown;
        return int(QDialog::Rejected);
    };
    QVERIFY(!BalanceImport::chooseAndRead(nullptr));
    QCOMPARE(shown, 1);
    QVERIFY(Dialogs::Test::shown().isEmpty());

    Settings::saveSetting(QStringLiteral("SablemereAddress"),
                          QStringLiteral("https://sablemere.example/product"));
    BalanceImport::splashForTest() = [&](splash &window) {
        ++shown;
        // The link with an address is offered and opens it; the one without is hidden.
        [&] {
            QVERIFY(window.LinkSablemere->isVisibleTo(&window));
            QVERIFY(!window.LinkDunnockay->isVisibleTo(&window));
            QCOMPARE(window.LblText->text(),
                     QStringLiteral("There are no Sablemere or Dunnockay files in your KRQ "
                                    "program folder."));
            QTest::mouseClick(window.LinkSablemere, Qt::LeftButton);
            QCOMPARE(WebLink::Test::opened(), QStringList{"https://sablemere.example/product"});
        }();
        window.Command1->click();
        return window.result();
    };
    Dialogs::Test::answerCancel();
    QVERIFY(!BalanceImport::chooseAndRead(nullptr));
    QCOMPARE(shown, 2);
    QCOMPARE(Dialogs::Test::shown().last().file.folder, Folders::userFolder());
}

void TestBalanceImport::namesAsChosen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("upper-case extension") << "Acct Data/Family.DTB" << QStringList{};
    QTest::newRow("text file") << "Acct Data/Family.TXT"
                               << QStringList{" is not a Sablemere or Dunnockay data file.",
                                              NoBalance};
}

// The name is used as chosen (letter case kept), the extension compared without case, and the
// folder kept as "ImportPath" in its own spelling.
void TestBalanceImport::namesAsChosen()
{
    QFETCH(QString, name);
    QFETCH(QStringList, messages);
    const QString path = m_dir.filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(BalanceFiles::write(path, sablemereFile()));
    Settings::saveSetting(QStringLiteral("ImportPath"), m_dir.path());
    Dialogs::Test::answerPath(path);
    for (const QString &m : messages)
        Messages::Test::answer(Messages::Ok, m);
    const std::optional<BalanceImport::Balance> balance = BalanceImport::chooseAndRead(nullptr);
    QCOMPARE(bool(balance), messages.isEmpty());
    if (balance)
        QCOMPARE(balance->amount, Currency::fromDecimalString(u"773.25"));
    QCOMPARE(Settings::getSetting(QStringLiteral("ImportPath")), m_dir.filePath("Acct Data"));
    if (!messages.isEmpty())
        QCOMPARE(Messages::Test::shownTexts().last(),
                 NoBalance + path + QStringLiteral(".  Check the file for valid data."));
}

void TestBalanceImport::notRegularFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a pipe named as a Sablemere file") << "data.dtb" << true;
    QTest::newRow("a pipe named as a Dunnockay file") << "data.wrb" << true;
    QTest::newRow("a folder named as a Sablemere file") << "folder.dtb" << false;
}

// What is not a regular file is refused at once with the imports' message, then the balance's
// own: a pipe without a writer kept the program waiting for good.
void TestBalanceImport::notRegularFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, pipe);
    const QString path = m_dir.filePath(name);
    std::optional<FileHelpers::Pipe> fifo;
    if (pipe)
        QVERIFY(fifo.emplace(path).isMade());
    else
        QVERIFY(QDir().mkdir(path));
    Settings::saveSetting(QStringLiteral("ImportPath"), m_dir.path());
    Dialogs::Test::answerPath(path);
    const QString refusal =
        path + QStringLiteral(" is not a regular file (a folder, a device or a pipe), so it "
                              "cannot be read.");
    Messages::Test::answer(Messages::Ok, refusal);
    Messages::Test::answer(Messages::Ok, NoBalance);
    QVERIFY(!BalanceImport::chooseAndRead(nullptr));
    QCOMPARE(Messages::Test::shownTexts(),
             (QStringList{refusal,
                          NoBalance + path + QStringLiteral(".  Check the file for valid data.")}));
}

void TestBalanceImport::balanceAdded()
{
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    const QString path = m_dir.filePath(QStringLiteral("import.dtb"));
    QVERIFY(BalanceFiles::write(path, sablemereFile(43024)));
    Settings::saveSetting(QStringLiteral("ImportPath"), m_dir.path());
    auto w = PortfWindow::open();
    QVERIFY(w->balanceBtn->isVisible());
    QVERIFY(w->balanceBtn->isEnabled());
    QCOMPARE(w->balanceBtn->text(),
             QStringLiteral("Add Balance Record from Sablemere™ or Dunnockay™"));
    QCOMPARE(w->balanceBtn->toolTip(),
             QStringLiteral("Import Balance from a Sablemere or Dunnockay file"));
    DataChanged = false;
    Dialogs::Test::answerPath(path);
    w->balanceBtn->click();
    QVERIFY(StoredRecords::all().contains(
        QStringLiteral("'A  ' B 2024-04-30 773.25 0 others=0 'Imported Balance'")));
    QVERIFY(DataChanged);
    QCOMPARE(w->Grid1->Rows(), 2 + 9);
}

void TestBalanceImport::balanceSettlesOpenRecord_data()
{
    QTest::addColumn<int>("row"); // the row whose amount is changed and committed
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("kept"); // the changed record as stored afterwards, "" when none
    QTest::addColumn<bool>("imported");
    QTest::newRow("stored row, OK") << 5 << true << "'A' B 2024-06-30 99 30 others=0 ''" << true;
    QTest::newRow("stored row, Cancel") << 5 << false << "" << true;
    QTest::newRow("entry row, OK") << 1 << true << "'A  ' D 2024-08-31 99 0 others=0 ''" << true;
    QTest::newRow("entry row, Cancel") << 1 << false << "" << false;
}

// A record with a committed cell not saved, then the Balance button: the reload after the added
// Balance dropped the record without a word. It is settled first, as a move to another row
// settles it; Cancel on the entry row keeps it and adds nothing.
void TestBalanceImport::balanceSettlesOpenRecord()
{
    QFETCH(int, row);
    QFETCH(bool, accept);
    QFETCH(QString, kept);
    QFETCH(bool, imported);
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    const QString path = m_dir.filePath(QStringLiteral("open.dtb"));
    QVERIFY(BalanceFiles::write(path, sablemereFile(43024)));
    Settings::saveSetting(QStringLiteral("ImportPath"), m_dir.path());
    auto w = PortfWindow::open();
    QStringList expected = StoredRecords::all();
    if (row == 1) {
        w->OptType[1]->click();
        PortfWindow::commit(*w, QStringLiteral("8/31/2024"));
    } else {
        PortfWindow::clickCell(*w, row, 2);
    }
    PortfWindow::commit(*w, QStringLiteral("99"));
    QVERIFY(w->RecChanged);
    Messages::Test::answer(accept ? Messages::Ok : Messages::Cancel,
                           QStringLiteral("Accept this Record?"));
    if (imported)
        Dialogs::Test::answerPath(path);
    w->balanceBtn->click();
    QCOMPARE(Messages::Test::shownTexts(), QStringList{QStringLiteral("Accept this Record?")});
    if (!kept.isEmpty()) {
        if (row >= 2)
            expected.removeAll(QStringLiteral("'A' B 2024-06-30 1200 30 null"));
        expected.append(kept);
    }
    if (imported)
        expected.append(QStringLiteral("'A  ' B 2024-04-30 773.25 0 others=0 'Imported Balance'"));
    QStringList after = StoredRecords::all();
    std::sort(expected.begin(), expected.end());
    std::sort(after.begin(), after.end());
    QCOMPARE(after, expected);
    QCOMPARE(w->RecChanged, row == 1 && !accept);
    if (row == 1 && !accept)
        QCOMPARE(w->Grid1->TextMatrix(1, 2), QStringLiteral("99.00"));
}

// The fixture already has a Balance on 31 March 2024: refused, nothing written.
void TestBalanceImport::balanceOnTakenDate()
{
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    const QString path = m_dir.filePath(QStringLiteral("taken.dtb"));
    QVERIFY(BalanceFiles::write(path, sablemereFile()));
    Settings::saveSetting(QStringLiteral("ImportPath"), m_dir.path());
    auto w = PortfWindow::open();
    const QStringList before = StoredRecords::all();
    Dialogs::Test::answerPath(path);
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("Multiple Balance records for same day not permitted."));
    w->balanceBtn->click();
    QCOMPARE(StoredRecords::all(), before);
    QVERIFY(!w->CmdOK->isEnabled());
}

// A store the database refuses: its message, nothing written, DataChanged left alone.
void TestBalanceImport::balanceStoreFails()
{
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [Portf] "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString path = m_dir.filePath(QStringLiteral("refused.dtb"));
    QVERIFY(BalanceFiles::write(path, sablemereFile(43024)));
    Settings::saveSetting(QStringLiteral("ImportPath"), m_dir.path());
    auto w = PortfWindow::open();
    const QStringList before = StoredRecords::all();
    DataChanged = false;
    Dialogs::Test::answerPath(path);
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("Error encountered in recording new balance record. ID = "
                                          "A  , Date = 04/30/2024, Amount = 773.25"));
    w->balanceBtn->click();
    QCOMPARE(StoredRecords::all(), before);
    QVERIFY(!DataChanged);
}

// The multi-portfolio window: the button only for Balance; the amount goes into the editor and
// is stored when committed; the grid is usable again after a cancel.
void TestBalanceImport::multiPortfolio()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Alpha"));
    const QString path = m_dir.filePath(QStringLiteral("multi.dtb"));
    QVERIFY(BalanceFiles::write(path, sablemereFile()));
    Settings::saveSetting(QStringLiteral("ImportPath"), m_dir.path());
    FuncMode = Mode::PFMult;
    PortfMult w;
    w.Form_Load();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.balanceBtn->isVisible());
    // This window words the button its own way, not as the single-portfolio window does.
    QCOMPARE(w.balanceBtn->text(),
             QStringLiteral("Add Balance Record from Sablemere or Dunnockay..."));
    QCOMPARE(w.balanceBtn->toolTip(),
             QStringLiteral("Import Balance from a Sablemere or Dunnockay file"));
    w.Grid1->setRow(1);
    w.Grid1->setCol(3);
    w.Grid1_Click();
    QVERIFY(w.balanceBtn->isEnabled());
    Dialogs::Test::answerCancel();
    w.balanceBtn->click();
    QVERIFY(w.Grid1->isEnabled());
    QCOMPARE(StoredRecords::all(), QStringList());

    w.Grid1_Click();
    Dialogs::Test::answerPath(path);
    w.balanceBtn->click();
    QVERIFY(w.Grid1->isEnabled());
    QVERIFY(w.Text1->isVisible());
    QCOMPARE(w.Text1->text(), QStringLiteral("773.25"));
    QTest::keyClick(w.Text1, Qt::Key_Return);
    QCOMPARE(StoredRecords::all(), QStringList{"'A  ' B 2026-06-15 773.25 0 others=0 ''"});

    w.OptType[1]->click();
    QVERIFY(!w.balanceBtn->isVisible());
}

VARNOLT_WINDOW_TEST_MAIN(TestBalanceImport)
#include "tst_balanceimport.moc"
