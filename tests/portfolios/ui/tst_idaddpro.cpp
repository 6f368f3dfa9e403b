// The portfolio record window in the professional edition: its look and type row, the Save rule,
// the type list and its resets, the type stored, the stored type shown in change mode and the
// duplicate warning answered No and Yes.
#include "portfolios/ui/idadd.h"

#include "app/state.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/messages.h"
#include "portfolios/pffixture.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Messages::Test::answer;

namespace {

using PfFixture::nameRow;
using PfFixture::ProDb;

IDAdd *openAdd()
{
    IDAdd::showAdd();
    return IDAdd::instance();
}

QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

class TestIDAddPro : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowTest::initProgram(); }
    void init() { WindowTest::initTest(); }
    void cleanup()
    {
        if (IDAdd *w = IDAdd::instance())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowTest::cleanupTest();
    }

    void look()
    {
        ProDb pro(true);
        pro.db.addPortfolio("A");
        IDAdd *w = openAdd();
        const auto label = [w](const char *name) {
            return w->findChild<QLabel *>(QString::fromLatin1(name));
        };
        QCOMPARE(label("LblName")->text(), QStringLiteral("Portfolio Name*"));
        QCOMPARE(label("LblAcct")->text(), QStringLiteral("Account Number*"));
        QVERIFY(label("LblAcct")->font().bold());
        QCOMPARE(w->LblStar->text(), QStringLiteral("*Either\nPortfolio ID,\nPortfolio Name or\n"
                                                    "Account Number is required"));
        QVERIFY(w->TxtAcct->toolTip().startsWith(
            QStringLiteral("Enter up to 15 alpha-numeric characters. Default entry is 1 space")));
        QVERIFY(w->LblPfType->isVisible());
        QVERIFY(w->CboPfType->isVisible());
        QCOMPARE(w->LblPfType->text(), QStringLiteral("Portfolio Type"));
        // The type row right below the account box, Address 1 below the type row.
        QCOMPARE(w->CboPfType->y(), w->TxtAcct->geometry().bottom() + 1);
        QCOMPARE(w->LblPfType->y(), w->CboPfType->y());
        QVERIFY(w->TxtAddr1->y() > w->CboPfType->geometry().bottom());
        QVERIFY(w->LblStar->geometry().bottom() < w->height());
        QCOMPARE(items(w->CboPfType), (QStringList{" None", "Bonds", "Equity", "Real Estate"}));
        QCOMPARE(w->CboPfType->currentIndex(), -1);
    }

    // Save needs an ID, a name or an account; typing into the ID box puts the type back to
    // " None", emptying it leaves no type chosen.
    void saveRuleAndTypeReset()
    {
        ProDb pro(true);
        IDAdd *w = openAdd();
        QVERIFY(!w->CmdOK->isEnabled());
        w->TxtAcct->setText(QStringLiteral("12-345"));
        QVERIFY(w->CmdOK->isEnabled());
        w->TxtAcct->clear();
        w->TxtName->setText(QStringLiteral("Growth"));
        QVERIFY(w->CmdOK->isEnabled());
        w->CboPfType->setCurrentIndex(2);
        QTest::keyClicks(w->TxtID, QStringLiteral("g"));
        QCOMPARE(w->CboPfType->currentText(), QStringLiteral(" None"));
        w->CboPfType->setCurrentIndex(3);
        w->TxtID->clear();
        QCOMPARE(w->CboPfType->currentIndex(), -1);
    }

    // The stored type: the chosen type's code, " " for none or " None".
    void storedType_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("code");
        QTest::newRow("no type") << -1 << " ";
        QTest::newRow("None") << 0 << " ";
        QTest::newRow("Equity") << 2 << "EQ";
        QTest::newRow("Real Estate") << 3 << "RE";
    }
    void storedType()
    {
        QFETCH(int, choice);
        QFETCH(QString, code);
        ProDb pro(true);
        pro.db.addPortfolio("A");
        IDAdd *w = openAdd();
        w->TxtName->setText(QStringLiteral("Growth"));
        w->CboPfType->setCurrentIndex(choice);
        w->CmdOK_Click();
        QVERIFY(!IDAdd::instance());
        const QList<dao::Value> r = nameRow(QStringLiteral("1"));
        QCOMPARE(r.value(2).toString(), QStringLiteral("Growth"));
        QCOMPARE(r.value(3).toString(), QStringLiteral(" "));
        QCOMPARE(r.value(16).toString(), code);
    }

    // Change mode shows the stored type.
    void changeModeType()
    {
        ProDb pro(true);
        pro.db.addPortfolio("A");
        TranDb.execute(QStringLiteral("UPDATE [NameInfo] SET [PfBigType] = 'RE'"));
        NameInfoTbl = TranDb.openTable(QStringLiteral("NameInfo"));
        NameInfoTbl.setIndex(QStringLiteral("NameIDIndex"));
        FuncMode = Mode::PFChgDel;
        CurPfID = QStringLiteral("A  ");
        QString shown;
        QTimer::singleShot(0, [&shown] {
            IDAdd *w = IDAdd::instance();
            shown = w->CboPfType->currentText();
            w->close();
        });
        QVERIFY(IDAdd::showChange());
        QCOMPARE(shown, QStringLiteral("Real Estate"));
    }

    // A database without the type table: the message, and only " None" to choose.
    void noTypeTable()
    {
        ProDb pro;
        answer(Messages::Ok, "Database pointers have been moved... please restart Varnolt Pro");
        IDAdd *w = openAdd();
        QCOMPARE(items(w->CboPfType), QStringList{" None"});
    }

    // The same name, account and type stored already, the ID left empty: No keeps the window
    // with its entries, Yes stores the portfolio under the first free ID.
    void duplicateWarning_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void duplicateWarning()
    {
        QFETCH(bool, yes);
        ProDb pro(true);
        pro.db.addPortfolio("1", "Growth", "AC");
        TranDb.execute(QStringLiteral("UPDATE [NameInfo] SET [PfBigType] = 'EQ'"));
        IDAdd *w = openAdd();
        w->TxtName->setText(QStringLiteral("Growth"));
        w->TxtAcct->setText(QStringLiteral("AC"));
        w->CboPfType->setCurrentIndex(2); // Equity
        answer(Messages::Ok, "Portfolio with same Name, Account Number and Type is already in "
                             "data file - ID = 1, Name = Growth");
        answer(yes ? Messages::Yes : Messages::No, "Add/change this Portfolio anyway?");
        w->CmdOK_Click();
        QCOMPARE(IDAdd::instance() != nullptr, !yes);
        QCOMPARE(nameRow(QStringLiteral("2")).isEmpty(), !yes);
        if (!yes) {
            QCOMPARE(w->TxtName->text(), QStringLiteral("Growth"));
            QCOMPARE(w->CboPfType->currentText(), QStringLiteral("Equity"));
        }
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestIDAddPro)
#include "tst_idaddpro.moc"
