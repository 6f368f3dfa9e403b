// The Multi-Year date lists, selecting given dates and the portfolio list's height.
#include "common/ui/datelists.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "platform/ui/screen.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>

using Common::BalDtArray;

namespace {

int ye(int year)
{
    // The year goes into an ISO date text, so ye(2003) is the day number of 2003-12-31.
    return DbFixture::day(QStringLiteral("%1-12-31").arg(year));
}

int mid(int year)
{
    return DbFixture::day(QStringLiteral("%1-06-30").arg(year));
}

QString text(int date)
{
    return Common::formatDay(date, DateFmt);
}

CurrencySum units(qint64 n)
{
    return Currency::fromUnits(n);
}

// Rows with year ends 2001 to 2005 and half-year dates between them.
BalDtArray fiveYearEnds()
{
    // The rows ascend and both start and end on a half-year date: 2001-06-30, 2001-12-31,
    // 2002-06-30 and so on to 2005-12-31 and 2006-06-30. Neither the first nor the last row is a
    // year end, so taking the outer rows as list entries would show. The amounts only fill the
    // rows; no expected value depends on them.
    BalDtArray rows{{mid(2001), units(1)}};
    for (int y = 2001; y <= 2005; ++y) {
        rows.push_back({ye(y), units(10)});
        rows.push_back({mid(y + 1), units(1)});
    }
    return rows;
}

QStringList entries(const QComboBox &combo)
{
    QStringList texts;
    for (int k = 0; k < combo.count(); ++k)
        texts.append(combo.itemText(k));
    return texts;
}

QStringList texts(const QList<int> &years)
{
    QStringList list;
    for (int y : years)
        list.append(text(ye(y)));
    // The order of the years is kept, and QCOMPARE on string lists compares order as well as
    // content.
    return list;
}

} // namespace

class TestDateLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    // The flag is global and yearEndLists() sorts index changes by it, so each test has to start
    // with it off.
    void init() { InSetup = false; }
    void cleanup() { TestEnv::checkUiScripts(); }

    void yearEndLists_data()
    {
        QTest::addColumn<BalDtArray>("rows");
        QTest::addColumn<QString>("begText");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<QStringList>("begList");
        QTest::addColumn<QStringList>("endList");
        QTest::addColumn<QString>("begChosen");
        QTest::addColumn<QString>("endChosen");
        // Each list is bounded by the other box's date: with 2002 and 2004 typed, the begin list
        // stops at 2003, the year end before 2004, and the end list starts at 2003, the one after
        // 2002.
        QTest::newRow("both year ends kept")
            << fiveYearEnds() << text(ye(2002)) << text(ye(2004)) << texts({2001, 2002, 2003})
            << texts({2003, 2004, 2005}) << text(ye(2002)) << text(ye(2004));
        // A date that is in the rows but is no year end cannot stay. The begin box falls back to
        // the first year end, 2001, and the end list therefore starts at 2002.
        QTest::newRow("begin no year end")
            << fiveYearEnds() << text(mid(2002)) << text(ye(2004)) << texts({2001, 2002, 2003})
            << texts({2002, 2003, 2004, 2005}) << text(ye(2001)) << text(ye(2004));
        QTest::newRow("begin no date")
            << fiveYearEnds() << "soon" << text(ye(2004)) << texts({2001, 2002, 2003})
            << texts({2002, 2003, 2004, 2005}) << text(ye(2001)) << text(ye(2004));
        // Begin and end may not be the same year end. Begin keeps 2003 and end moves to the last
        // one, 2005; the lists then follow from that pair, up to 2004 and from 2004.
        QTest::newRow("equal texts")
            << fiveYearEnds() << text(ye(2003)) << text(ye(2003)) << texts({2001, 2002, 2003, 2004})
            << texts({2004, 2005}) << text(ye(2003)) << text(ye(2005));
        // One year end gives no pair with begin before end, so both lists and both texts come out
        // empty.
        QTest::newRow("single year end")
            << BalDtArray{{mid(2001), units(1)}, {ye(2001), units(2)}, {mid(2002), units(3)}}
            << text(mid(2001)) << text(mid(2002)) << QStringList() << QStringList() << ""
            << "";
    }
    void yearEndLists()
    {
        QFETCH(BalDtArray, rows);
        QFETCH(QString, begText);
        QFETCH(QString, endText);
        QFETCH(QStringList, begList);
        QFETCH(QStringList, endList);
        QFETCH(QString, begChosen);
        QFETCH(QString, endChosen);
        QComboBox beg;
        QComboBox end;
        // Only an editable combo box takes setEditText(), which these cases need for texts that
        // are in no list yet.
        beg.setEditable(true);
        end.setEditable(true);
        beg.setEditText(begText);
        end.setEditText(endText);
        int clicksInSetup = 0;
        int clicksOutside = 0;
        // Connected before the lists are filled, so that index changes made by the filling itself
        // are counted.
        for (QComboBox *combo : {&beg, &end})
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [&] { ++(InSetup ? clicksInSetup : clicksOutside); });
        Common::EntryForm form;
        form.CboDt = {&beg, &end};
        Common::FillDateLists(form, rows);
        QCOMPARE(entries(beg), begList);
        QCOMPARE(entries(end), endList);
        QCOMPARE(beg.currentText(), begChosen);
        QCOMPARE(end.currentText(), endChosen);
        // Index changes caused by filling must arrive while InSetup is on, so that handlers can
        // tell them from the user's choice; afterwards the flag must be off again.
        QCOMPARE(clicksOutside, 0);
        QVERIFY(!InSetup);
    }

    void selectDates_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("begIndex");
        QTest::addColumn<int>("endIndex");
        QTest::newRow("both found") << ye(2002) << ye(2004) << 1 << 1;
        // The end date 2004 is in the list at index 1, yet index 0 is expected: a begin of 0 keeps
        // the end date from being selected too.
        QTest::newRow("begin 0") << 0 << ye(2004) << 0 << 0;
        QTest::newRow("end absent") << ye(2003) << ye(2009) << 2 << 0;
    }
    void selectDates()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, begIndex);
        QFETCH(int, endIndex);
        QComboBox beg;
        QComboBox last;
        beg.addItems(texts({2001, 2002, 2003}));
        last.addItems(texts({2003, 2004, 2005}));
        Common::EntryForm form;
        form.CboDt = {&beg, &last};
        Common::SelectDates(form, begin, end);
        QCOMPARE(beg.currentIndex(), begIndex);
        QCOMPARE(last.currentIndex(), endIndex);
    }

    void listHeight()
    {
        // At 15 twips to the pixel, the heights passed below are twips while list.height() is in
        // pixels.
        Screen::setTwipsPerPixelForTest(15, 15);
        QWidget window;
        QListWidget list(&window);
        QVERIFY(Common::ListFitsAll(&list));
        for (int k = 0; k < 40; ++k)
            list.addItem(QStringLiteral("Row %1").arg(k));
        list.resize(200, 300);
        const QSize before = list.size();
        // A negative height leaves the list as it is.
        Common::FitListHeight(&list, -1);
        QCOMPARE(list.size(), before);
        Common::FitListHeight(&list, 5 * 15); // below one step of 7 pixels
        QCOMPARE(list.height(), 5);
        QVERIFY(!Common::ListFitsAll(&list));
        Common::FitListHeight(&list, 32000);
        QVERIFY(Common::ListFitsAll(&list));
        // 32000 twips are 2133 pixels, more than the 40 rows need; the list must stop short of
        // that instead of taking the whole height offered.
        QVERIFY(list.height() < 32000 / 15);
        QVERIFY(!InSetup);
        Screen::setTwipsPerPixelForTest(0, 0);
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestDateLists)
#include "tst_datelists.moc"
