// Tests of the standard look (fonts, frames, stretching) and of the desktop tools.
#include "app/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formlook.h"
#include "common/ui/formtwips.h"
#include "entry/state.h"
#include "platform/messages.h"
#include "platform/tools.h"
#include "platform/ui/screen.h"
#include "report/vncom.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// Each test builds a small form by hand, with the object names and fonts the look code goes by,
// runs one or more calls on it and checks the widgets afterwards. The desktop tools are tested
// through replacements for the search path, the message boxes, the help navigator and the print
// set-up.
class TestFormLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fonts();
    void stretch();
    void frames();
    void enableFrameOpts_data();
    void enableFrameOpts();
    void ruler();
    void calculator_data();
    void calculator();
    void help();
    void printSiteMap_data();
    void printSiteMap();
};

void TestFormLook::initTestCase()
{
    TestEnv::isolate();
}

void TestFormLook::init()
{
    resetAppState();
    // One twip per pixel makes twips and pixels the same number, so the expected positions below
    // need no conversion. It comes after the state reset and is repeated before each test.
    Screen::setTwipsPerPixelForTest(1, 1);
}

void TestFormLook::cleanup()
{
    TestEnv::checkUiScripts();
    // Runs after a failed test as well, so a calculator script started by calculator() does not
    // outlive it.
    Tools::endCalculators();
}

void TestFormLook::fonts()
{
    QWidget form;
    auto *list = new QLabel(&form);
    list->setObjectName(QStringLiteral("PfList"));
    auto *console = new QLabel(&form);
    console->setObjectName(QStringLiteral("CboID"));
    // This label and the next differ in the case of the family name. The lower-case spelling keeps
    // its family and its 13 points, while "Lucida Console" is replaced by the fixed font at 10
    // points.
    console->setFont(QFont(QStringLiteral("lucida console"), 13));
    auto *capital = new QLabel(&form);
    capital->setObjectName(QStringLiteral("CboID2"));
    capital->setFont(QFont(QStringLiteral("Lucida Console"), 13));
    auto *text = new QLineEdit(&form);
    text->setObjectName(QStringLiteral("TxtID"));
    // For the text fields the size stays at 11 points: Tahoma gives way to the dialog font, and
    // Courier New is kept.
    text->setFont(QFont(QStringLiteral("Tahoma"), 11));
    auto *courier = new QLineEdit(&form);
    courier->setObjectName(QStringLiteral("TxtAcct"));
    courier->setFont(QFont(QStringLiteral("Courier New"), 11));
    Common::StdFormFonts(&form);
    QCOMPARE(list->font().family(), Common::FixedFontName());
    QCOMPARE(list->font().pointSizeF(), 10.0);
    QCOMPARE(console->font().family(), QStringLiteral("lucida console"));
    QCOMPARE(console->font().pointSizeF(), 13.0);
    QCOMPARE(capital->font().family(), Common::FixedFontName());
    QCOMPARE(capital->font().pointSizeF(), 10.0);
    QCOMPARE(text->font().family(), Common::dialogFontName());
    QCOMPARE(text->font().pointSizeF(), 11.0);
    QCOMPARE(courier->font().family(), QStringLiteral("Courier New"));
    // Here no candidate is installed: an installed fixed-pitch family.
    QVERIFY(QFontDatabase::hasFamily(Common::FixedFontName()));
    // QFont accepts names of families that are not installed and silently substitutes another, so
    // the name alone would not show that columns line up.
    QVERIFY(QFontDatabase::isFixedPitch(Common::FixedFontName()));
}

void TestFormLook::stretch()
{
    QWidget form;
    form.resize(400, 3000);
    auto *button = new QPushButton(&form);
    button->setObjectName(QStringLiteral("CmdOK"));
    button->setGeometry(10, 1500, 80, 25);
    auto *frame = new QGroupBox(QStringLiteral("Dates"), &form);
    frame->setObjectName(QStringLiteral("FrmDates"));
    frame->setGeometry(10, 100, 300, 1000);
    Common::StretchForm(&form, 200);
    // The form grows from 3000 to 3260, and positions and heights grow by the same ratio: 1500 *
    // 3260 / 3000 = 1630 for the button, 108.67 rounded to 109 for the frame's top and 1086.67
    // rounded to 1087 for its height.
    QCOMPARE(Common::formHeight(&form), 3260);
    QCOMPARE(button->y(), 1630);
    QCOMPARE(frame->y(), 109);
    QCOMPARE(frame->height(), 1087);
    QCOMPARE(frame->font().pointSizeF(), 9.0);
    // The box fits the stretched frame below its caption.
    auto *box = frame->findChild<QFrame *>(QStringLiteral("myRect"));
    QVERIFY(box);
    // The box starts 105 down, leaving room for the caption, and ends at the frame's bottom: 105 +
    // 982 = 1087.
    QCOMPARE(box->geometry(), QRect(0, 105, 300, 1087 - 105));
}

void TestFormLook::frames()
{
    QWidget form;
    form.resize(500, 500);
    auto *outer = new QGroupBox(QStringLiteral("Dates"), &form);
    outer->setObjectName(QStringLiteral("FrmDates"));
    outer->setGeometry(10, 10, 400, 400);
    // A frame within a frame: it must get a box and a label of its own, apart from those of the
    // outer frame.
    auto *inner = new QGroupBox(QStringLiteral("Period"), outer);
    inner->setObjectName(QStringLiteral("FrmPeriod"));
    inner->setGeometry(10, 150, 300, 200);
    auto *plain = new QGroupBox(QStringLiteral("None"), &form);
    plain->setObjectName(QStringLiteral("FrmPlain"));
    // BorderStyle 0 marks a frame without a border, which gets neither box nor caption label even
    // though it has a title.
    plain->setProperty("BorderStyle", 0);
    auto *empty = new QGroupBox(QString(), &form);
    empty->setObjectName(QStringLiteral("FrmEmpty"));
    empty->setGeometry(10, 420, 200, 60);
    auto *coloured = new QLabel(&form);
    coloured->setObjectName(QStringLiteral("LblRed"));
    QPalette red = coloured->palette();
    // A colour of its own must survive when the form's background is set.
    red.setColor(coloured->backgroundRole(), Qt::red);
    coloured->setPalette(red);

    Common::StdFormFonts(&form);
    Common::StretchForm(&form, 0);
    // One box per bordered frame and one label per caption, however often called.
    QCOMPARE(form.findChildren<QFrame *>(QRegularExpression("^myRect1*$")).size(), 3);
    // The pattern also accepts names with 1s at the end. Three boxes belong to the outer, inner
    // and empty frames; only two labels exist, since the empty frame has no caption and the plain
    // one no border.
    const QList<QLabel *> labels = form.findChildren<QLabel *>(QRegularExpression("^myLbl1*$"));
    QCOMPARE(labels.size(), 2);
    // The caption moves to the label, and the group box keeps a single space, so the text is not
    // drawn twice.
    QCOMPARE(outer->title(), QStringLiteral(" "));
    // The inner frame is a descendant of the outer one, so a search through all levels could
    // return the inner frame's label.
    auto *label = outer->findChild<QLabel *>(QStringLiteral("myLbl"), Qt::FindDirectChildrenOnly);
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral(" Dates "));
    QCOMPARE(label->pos(), QPoint(105, 0));
    QCOMPARE(label->font().pointSizeF(), 9.0);
    // QLabel derives from QFrame, so this rules out a caption label as well as a box.
    QVERIFY(!plain->findChild<QFrame *>());
    QVERIFY(!empty->findChild<QLabel *>());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(0xEE, 0xEE, 0xEE));
    QCOMPARE(coloured->palette().color(coloured->backgroundRole()), QColor(Qt::red));

    // A taller frame: FlatFrames brings the box down to its new bottom.
    outer->resize(400, 450);
    acctTypes::FlatFrames(&form);
    auto *box = outer->findChild<QFrame *>(QStringLiteral("myRect"), Qt::FindDirectChildrenOnly);
    QVERIFY(box);
    // Only the height follows the frame: 450 - 105 = 345, with the top still at 105.
    QCOMPARE(box->geometry(), QRect(0, 105, 400, 450 - 105));

    // The caption is given without the blanks the label carries around it; the replacement keeps
    // them.
    acctTypes::ReplaceLblCaption(&form, QStringLiteral("Dates"), QStringLiteral("Periods"));
    QCOMPARE(label->text(), QStringLiteral(" Periods "));
    auto *bare = new QLabel(QStringLiteral("Dates"), &form);
    bare->setObjectName(QStringLiteral("LblBare"));
    acctTypes::ReplaceLblCaption(&form, QStringLiteral("Periods"), QStringLiteral("Dates"));
    QCOMPARE(bare->text(), QStringLiteral("Dates"));

    // The professional edition's background.
    ProEdition = true;
    // BoxFrames reads the edition when it is called, so the flag is set first; a new form shows
    // the grey without any palette left from the calls above.
    QWidget pro;
    Common::BoxFrames(&pro);
    QCOMPARE(pro.palette().color(QPalette::Window), QColor(0xE4, 0xE4, 0xE4));
}

void TestFormLook::enableFrameOpts_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enable") << true;
    QTest::newRow("disable") << false;
}

void TestFormLook::enableFrameOpts()
{
    QFETCH(bool, enabled);
    QWidget form;
    auto *frame = new QGroupBox(QStringLiteral("Options"), &form);
    frame->setObjectName(QStringLiteral("FrmOpt"));
    auto *chk = new QCheckBox(frame);
    chk->setObjectName(QStringLiteral("ChkTax"));
    chk->setChecked(true);
    auto *opt = new QRadioButton(frame);
    opt->setObjectName(QStringLiteral("OptA"));
    opt->setChecked(true);
    auto *nested = new QGroupBox(frame);
    nested->setObjectName(QStringLiteral("FrmInner"));
    auto *inner = new QCheckBox(nested);
    inner->setObjectName(QStringLiteral("ChkInner"));
    inner->setChecked(true);
    Common::EnableFrameOpts(&form, frame, enabled);
    QCOMPARE(frame->isEnabled(), enabled);
    QCOMPARE(chk->isEnabled(), enabled);
    // The check box is cleared in both cases: enabling a frame does not bring back or keep a tick
    // in it.
    QVERIFY(!chk->isChecked());
    // An exclusive option button is really unselected when the frame is disabled.
    QCOMPARE(opt->isChecked(), enabled);
    // With exclusivity left off, several option buttons of one frame could be selected together.
    QVERIFY(opt->autoExclusive());
    // Clearing stops at the frame's own controls; a check box in a nested frame keeps its tick.
    QVERIFY(inner->isChecked());
}

void TestFormLook::ruler()
{
    QWidget form;
    auto *ones = new QLabel(&form);
    ones->setObjectName(QStringLiteral("LblOnes"));
    auto *tens = new QLabel(&form);
    tens->setObjectName(QStringLiteral("LblTens"));
    Common::ImportRuler(&form);
    // The ruler covers 260 columns, one character each in the ones row, and the tens row closes
    // with the number of the last column.
    QCOMPARE(ones->text().size(), 260);
    QVERIFY(tens->text().endsWith(QLatin1String("260")));
}

void TestFormLook::calculator_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("starts");
    // The script must still be running when it is counted. With exec, sleep takes the place of the
    // shell, so ending the started process ends the sleep too.
    QTest::newRow("found") << "xcalc" << QByteArray("#!/bin/sh\nexec sleep 30\n") << true;
    QTest::newRow("none") << "" << QByteArray() << false;
    // A file with a name that is looked for but contents that cannot run: the failed start must
    // give the same message as no calculator at all.
    QTest::newRow("failed start") << "kcalc" << QByteArray("\x7f\x45\x4c\x46garbage") << false;
}

void TestFormLook::calculator()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, contents);
    QFETCH(bool, starts);
    QTemporaryDir bin;
    if (!program.isEmpty())
        QVERIFY(TestEnv::writeProgram(bin.path(), program, contents));
    // The lookup sees only the temporary folder, so a calculator installed on the machine cannot
    // change the result.
    Tools::setSearchPathForTest(bin.path());
    if (!starts)
        Messages::Test::answer(Messages::Ok, QStringLiteral("Calculator is not available."));
    Common::RunCalculator();
    QCOMPARE(Tools::runningCalculators(), starts ? 1 : 0);
    if (!starts)
        QCOMPARE(Messages::Test::shown().last().icon, Messages::Information);
    // Exit ends the calculators the program started.
    Common::EndToolTasks();
    QCOMPARE(Tools::runningCalculators(), 0);

    // The answer is set before the call that shows the message. It is needed in each of the three
    // cases, as the system information never depends on the program written above.
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("System Information Is Unavailable At This Time"));
    Common::RunSysInfo();
}

void TestFormLook::help()
{
    QStringList taken;
    // No navigator is set yet: the address is only remembered, with the topic after the "#".
    Common::ShowHelp(QStringLiteral("Site_Map"));
    QVERIFY(Common::lastHelpAddress().endsWith(QLatin1String("/help/Varnolt Help.htm#Site_Map")));
    Common::setHelpNavigator([&taken](const QString &address) { taken << address; });
    Common::ShowHelp(QString());
    // The navigator holds a reference to the local list, so it must be removed before the list
    // goes out of scope.
    Common::setHelpNavigator({});
    QCOMPARE(taken.size(), 1);
    // An empty topic still leaves the "#" at the end. The single entry also shows that the earlier
    // call did not reach the navigator.
    QVERIFY(taken.first().endsWith(QLatin1String("Varnolt Help.htm#")));
}

void TestFormLook::printSiteMap_data()
{
    QTest::addColumn<bool>("setUp");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("no set-up yet") << false << false;
    QTest::newRow("cancelled") << true << true;
    QTest::newRow("into a file") << true << false;
}

void TestFormLook::printSiteMap()
{
    QFETCH(bool, setUp);
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sitemap.rpt"));
    QWidget form;
    auto *print = new QPushButton(&form);
    print->setObjectName(QStringLiteral("cmdPrint"));
    auto *tree = new QTreeWidget(&form);
    tree->setObjectName(QStringLiteral("TreeView1"));
    // Starts as true, so that a set-up that is never called fails the check below just like one
    // called with the controls still enabled.
    bool printEnabledMeanwhile = true;
    if (setUp)
        Common::setPrintSetup([&] {
            // Sampled while the set-up runs: both the button and the tree have to be disabled for
            // this to become false.
            printEnabledMeanwhile = print->isEnabled() || tree->isEnabled();
            if (cancel) {
                // Cancelling is reported through the global flag, and the output settings stay
                // untouched.
                OpCancelled = true;
                return;
            }
            // Sends the report to the file alone, so no printer is needed.
            ToFile = QStringLiteral("Y");
            ToPrinter = QStringLiteral("N");
            RptFile = path;
        });
    else
        Common::setPrintSetup({});
    int lines = 0;
    // Stands in for the site map's own printing. The counter shows whether it was called: once
    // after a completed set-up, not at all when cancelled or when there is no set-up.
    Common::PrintSiteMap(&form, [&] {
        VNCOM::putText(1, QStringLiteral("Site Map"));
        VNCOM::PrtLine();
        ++lines;
    });
    QVERIFY(print->isEnabled());
    QVERIFY(tree->isEnabled());
    // The cancelled case has set this flag, so PrintSiteMap has to clear it again; left on, it
    // could pass for a cancel of the next operation.
    QVERIFY(!OpCancelled);
    if (setUp)
        QVERIFY(!printEnabledMeanwhile);
    QCOMPARE(lines, setUp && !cancel ? 1 : 0);
    QCOMPARE(QFile::exists(path), setUp && !cancel);
    if (setUp && !cancel) {
        QCOMPARE(RptWidth, 80);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Site Map"));
    }
    // The set-up holds references to locals of this test, so it must not stay registered after the
    // return.
    Common::setPrintSetup({});
}

VARNOLT_WINDOW_TEST_MAIN(TestFormLook)
#include "tst_formlook.moc"
