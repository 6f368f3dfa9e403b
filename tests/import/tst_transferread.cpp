// Reading the transfer format's 7-column transaction lines: layouts, heading, date settling in
// several regional orders and separators, and the conversion of a line.
#include "import/readers.h"
#include "import/transferread.h"

#include "common/state.h"
#include "platform/daynum.h"
#include "support/allstate.h"
#include "support/testenv.h"

#include <QTest>

using namespace TransferRead;

namespace {

QStringList commaItems(const QString &line, int count)
{
    QStringList fields;
    QString reason;
    ImportRead::splitComma(line, count, &fields, &reason);
    return fields;
}

// Rows staged from 9-column lines, as "ID day B|type column=amount ... memo".
QStringList nineColumnRows(const QStringList &lines, bool markLast = true)
{
    QStringList rows;
    NineColumnReader reader([&rows](const JQRow &row) {
        QString text = row.id + " " + QString::number(row.day) + " " +
                       (row.balance ? QStringLiteral("B") : row.type);
        for (int i = 3; i <= 14; ++i)
            if (!row.amounts[std::size_t(i)].isZero())
                text += QStringLiteral(" %1=%2").arg(i).arg(row.amounts[std::size_t(i)].toDouble());
        rows << text + " " + row.memo;
    });
    DateSettler dates;
    for (int i = 0; i < lines.size(); ++i) {
        QString reason;
        if (!reader.line(commaItems(lines[i], 10), dates, markLast && i == lines.size() - 1,
                         &reason))
            rows << QStringLiteral("invalid: ") + reason;
    }
    reader.finish();
    return rows;
}

} // namespace

class TestTransferRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        DecSep = u'.';
        DateFmt = QStringLiteral("MM/DD/YYYY");
    }
    void cleanup() { resetAllState(); }

    void layouts()
    {
        ImportDefs::ImpLayout seven = jqLayout(false);
        QCOMPARE(seven.FileType, QChar(u'C'));
        QCOMPARE(seven.NumFlds, 7);
        QCOMPARE(seven.CashLoc, 5);
        QCOMPARE(seven.MemoLoc, 7);
        QCOMPARE(seven.DateTyp, 3);
        const ImportDefs::ImpLayout nine = jqLayout(true);
        QCOMPARE(nine.NumFlds, 9);
        QCOMPARE(nine.CashLoc, 6);
        QCOMPARE(nine.CashTaxLoc, 7);
        DecSep = u',';
        QCOMPARE(jqLayout(false).FileType, QChar(u'T'));
        QCOMPARE(separator(), QChar(u'\t'));

        const QStringList heading =
            commaItems(QStringLiteral("Portfolio,Name,Date,Type,Amount,Tax,Memo,"), 8);
        QVERIFY(isHeading(heading));
        QVERIFY(!nineColumns(heading));
        QVERIFY(nineColumns(commaItems(
            QStringLiteral("Portfolio,Name,Date,Type,Sub-Type,Amount,Tax,Memo,Alloc"), 9)));
        QVERIFY(!isHeading(commaItems(QStringLiteral("ID,Name"), 7)));
    }

    // Day numbers keep the Serial type; a regional date switches to the regional order for the
    // rest of the run, whatever the separator.
    void dateSettling_data()
    {
        QTest::addColumn<QString>("dateFmt");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("day numbers") << "MM/DD/YYYY" << QStringList{"38352", "38353"}
                                     << QStringList{"2004-12-31", "2005-01-01"};
        QTest::newRow("month first") << "MM/DD/YYYY" << QStringList{"12/31/2004", "01/02/2005"}
                                     << QStringList{"2004-12-31", "2005-01-02"};
        QTest::newRow("day first") << "DD/MM/YYYY" << QStringList{"31/12/2004", "02/01/2005"}
                                   << QStringList{"2004-12-31", "2005-01-02"};
        QTest::newRow("day first with dots")
            << "DD.MM.YYYY" << QStringList{"31.12.2004"} << QStringList{"2004-12-31"};
        QTest::newRow("year first")
            << "YYYY-MM-DD" << QStringList{"2004-12-31"} << QStringList{"2004-12-31"};
        QTest::newRow("day numbers before a regional date")
            << "DD/MM/YYYY" << QStringList{"38352", "31/12/2004"}
            << QStringList{"2004-12-31", "2004-12-31"};
    }
    void dateSettling()
    {
        QFETCH(QString, dateFmt);
        QFETCH(QStringList, items);
        QFETCH(QStringList, dates);
        DateFmt = dateFmt;
        DateSettler settler;
        for (int i = 0; i < items.size(); ++i) {
            const QStringList fields{QString(), "AB", "Alpha", items[i], "D", "5", "", "", ""};
            const JQConversion c = convertLine(fields, settler);
            QCOMPARE(c.conversion.verdict, ImportConvert::Conversion::Valid);
            QCOMPARE(DayNum::toDate(c.conversion.record.day).toString(Qt::ISODate), dates[i]);
        }
    }

    // A line as the export writes it (a separator after the last field) and without it give the
    // same record; the name comes with it; lower case and long IDs are invalid.
    void lines()
    {
        DateSettler settler;
        for (const char *line : {"AB,Alpha Fund,38352,D,1234.5,0,monthly,",
                                 "AB,Alpha Fund,38352,D,1234.5,0,monthly"}) {
            const JQConversion c = convertLine(commaItems(QString::fromLatin1(line), 8), settler);
            QCOMPARE(c.conversion.verdict, ImportConvert::Conversion::Valid);
            QCOMPARE(c.name, QStringLiteral("Alpha Fund"));
            QCOMPARE(c.conversion.record.amount.toDecimalString(), QStringLiteral("1234.5000"));
            QCOMPARE(c.conversion.record.memo, QStringLiteral("monthly"));
        }
        const JQConversion none =
            convertLine(commaItems(QStringLiteral("AB,A,38352,W,-3,1,None,"), 8), settler);
        QCOMPARE(none.conversion.record.memo, QString());
        QCOMPARE(none.conversion.record.amount.toDecimalString(), QStringLiteral("3.0000"));
        for (const char *bad : {"ab,A,38352,D,1,0,x,", "ABCD,A,38352,D,1,0,x,"})
            QCOMPARE(
                convertLine(commaItems(QString::fromLatin1(bad), 8), settler).conversion.verdict,
                ImportConvert::Conversion::Invalid);
    }

    // An empty seventh item ahead of a full line is dropped; a line of the layout is kept.
    void emptySeventh_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("items"); // items 6 to 10 afterwards
        QTest::newRow("extra empty item, trailing separator")
            << "AB,Alpha,38352,B,Cash,1000,,50,year end,N,"
            << QStringList{"1000", "50", "year end", "N", ""};
        QTest::newRow("extra empty item, no trailing separator")
            << "AB,Alpha,38352,B,Cash,1000,,50,year end,N"
            << QStringList{"1000", "50", "year end", "N", ""};
        QTest::newRow("empty tax of the layout")
            << "AB,Alpha,38352,W,Cash,30,,Bal Adj,N," << QStringList{"30", "", "Bal Adj", "N", ""};
        QTest::newRow("empty tax, no trailing separator")
            << "AB,Alpha,38352,D,Cash,30,,dep,N" << QStringList{"30", "", "dep", "N", ""};
        QTest::newRow("tax present")
            << "AB,Alpha,38352,B,Cash,1000,50,,N," << QStringList{"1000", "50", "", "N", ""};
    }
    void emptySeventh()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, items);
        QStringList fields = commaItems(line, 10);
        dropEmptySeventh(&fields);
        QCOMPARE(fields.mid(6, 5), items);
    }

    // The 9-column lines: a balance with its tax, a balance's classes and adjustments joined in
    // one row, a plain tax, an unknown class.
    void nineColumnLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("rows");
        // Columns: 3-6 Equities .. Cash, 7-10 their Adj, 11-14 their Tax.
        QTest::newRow("balance with tax, then another date")
            << QStringList{"AB,Alpha,38352,B,Cash,1000,50,year end,N",
                           "AB,Alpha,38353,D,Cash,20,,dep,N"}
            << QStringList{"AB 38352 B 6=1000 14=50 year end", "AB 38353 D 6=20 dep"};
        QTest::newRow("adjustment, then another date: one balance row")
            << QStringList{"AB,Alpha,38352,B,Cash,1000,50,year end,N",
                           "AB,Alpha,38352,W,Cash,30,,Bal Adj,N", "AB,Alpha,38353,D,Cash,20,,dep,N"}
            << QStringList{"AB 38352 B 6=1000 10=-30 14=50 year end", "AB 38353 D 6=20 dep"};
        QTest::newRow("adjustment, then a balance line of its date: one balance row")
            << QStringList{"AB,Alpha,38352,B,Cash,1000,50,year end,N",
                           "AB,Alpha,38352,W,Cash,30,,Bal Adj,N",
                           "AB,Alpha,38352,B,Equity,500,,year end,N"}
            << QStringList{"AB 38352 B 3=500 6=1000 10=-30 14=50 year end"};
        QTest::newRow("adjustment as the last line: one balance row")
            << QStringList{"AB,Alpha,38352,B,Cash,1000,,year end,N",
                           "AB,Alpha,38352,W,Cash,30,,Bal Adj,N"}
            << QStringList{"AB 38352 B 6=1000 10=-30 year end"};
        QTest::newRow("classes of one balance and an adjustment: one row holding each")
            << QStringList{"AB,Alpha,38352,B,Equity,1000,,,N", "AB,Alpha,38352,B,Cash,200,,,N",
                           "AB,Alpha,38352,D,Cash,50,,Bal Adj,N"}
            << QStringList{"AB 38352 B 3=1000 6=200 10=50 "};
        QTest::newRow("balances of two dates and two portfolios stay apart")
            << QStringList{"AB,Alpha,38352,B,Equity,1000,,,N", "AB,Alpha,38353,B,Cash,200,,,N",
                           "CD,Charlie,38353,B,Cash,300,,,N"}
            << QStringList{"AB 38352 B 3=1000 ", "AB 38353 B 6=200 ", "CD 38353 B 6=300 "};
        QTest::newRow("tax outside a balance: the plain column")
            << QStringList{"CD,Charlie,38352,T,Fix Inc.,-12,,tax,Y"}
            << QStringList{"CD 38352 T 4=-12 tax"};
        QTest::newRow("unknown class: invalid, nothing lost from the others")
            << QStringList{"AB,Alpha,38352,D,Gold,10,,x,N", "AB,Alpha,38352,D,Cash Eq.,5,,y,N"}
            << QStringList{"invalid: asset class \"Gold\" is none of the four", "AB 38352 D 5=5 y"};
        // An amount or tax past the range of amounts: the line is invalid with the range named,
        // the balance before it staged as it was. One that is no number is invalid too (it was
        // stored as 0).
        const QString range = QStringLiteral(" is beyond the range of amounts, "
                                             "-922337203685477.5808 to 922337203685477.5807");
        QTest::newRow("amount and tax beyond the range: invalid, nothing else lost")
            << QStringList{"AB,Alpha,38352,B,Cash,1000,,bal,N",
                           "AB,Alpha,38352,B,Equity,922337203685477.5808,,,N",
                           "AB,Alpha,38352,B,Equity,1,-922337203685477.5809,,N",
                           "AB,Alpha,38353,D,Cash,x,,d,N", "AB,Alpha,38354,D,Cash,5,,e,N"}
            << QStringList{"invalid: amount \"922337203685477.5808\"" + range,
                           "invalid: tax \"-922337203685477.5809\"" + range,
                           "invalid: amount \"x\" is not a number", "AB 38352 B 6=1000 bal",
                           "AB 38354 D 6=5 e"};
        QTest::newRow("heading and bad date")
            << QStringList{"Portfolio,Name,Date,Type,Sub-Type,Amount,Tax,Memo,Alloc",
                           "AB,Alpha,13/45/2004,D,Cash,5,,z,N"}
            << QStringList{"invalid: a heading line", "invalid: date \"13/45/2004\" is not a date"};
    }
    // A line's amount is the number it shows in the region's convention, or the line is
    // invalid with its reason listed: read without its separators "2,50" was stored as 250 and
    // "1,234.56" under a decimal comma as 1.2346.
    void groupedAmounts_data()
    {
        QTest::addColumn<QChar>("decSep");
        QTest::addColumn<QChar>("thouSep"); // the region's own
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("row");
        const auto refused = [](const char *amount) {
            return QStringLiteral("invalid: amount \"%1\" is not a number")
                .arg(QString::fromUtf8(amount));
        };
        QTest::newRow("point: grouped") << QChar(u'.') << QChar() << "1,234.5"
                                        << "AB 38352 D 6=1234.5 d";
        QTest::newRow("point: group of two") << QChar(u'.') << QChar() << "2,50" << refused("2,50");
        QTest::newRow("point: decimal comma")
            << QChar(u'.') << QChar() << "2.500,00" << refused("2.500,00");
        QTest::newRow("comma: grouped") << QChar(u',') << QChar() << "1.234,5"
                                        << "AB 38352 D 6=1234.5 d";
        QTest::newRow("comma: blank grouping") << QChar(u',') << QChar() << "1 234,5"
                                               << "AB 38352 D 6=1234.5 d";
        QTest::newRow("comma: decimal point")
            << QChar(u',') << QChar() << "1,234.56" << refused("1,234.56");
        QTest::newRow("comma: group of two") << QChar(u',') << QChar() << "2.50" << refused("2.50");
        QTest::newRow("comma: two decimal commas")
            << QChar(u',') << QChar() << "1,2,3" << refused("1,2,3");
        // Grouped with the region's blank: every kind of blank groups where the region's group
        // separator is one (the no-break spaces were no group separators of the import).
        QTest::newRow("comma, no-break space region: no-break space")
            << QChar(u',') << QChar(0x00A0) << QStringLiteral("12\u00A0345,5")
            << "AB 38352 D 6=12345.5 d";
        QTest::newRow("comma, no-break space region: narrow no-break space")
            << QChar(u',') << QChar(0x00A0) << QStringLiteral("1\u202F234,5")
            << "AB 38352 D 6=1234.5 d";
        // Grouped with either apostrophe where the region groups with one (a Swiss region's
        // typographic one, its spreadsheets' straight one).
        QTest::newRow("point, apostrophe region: straight apostrophes")
            << QChar(u'.') << QChar(0x2019) << "1'234.5"
            << "AB 38352 D 6=1234.5 d";
        QTest::newRow("point, apostrophe region: typographic apostrophe")
            << QChar(u'.') << QChar(0x2019) << QStringLiteral("12\u2019345.5")
            << "AB 38352 D 6=12345.5 d";
        QTest::newRow("point, apostrophe region: straight group of two")
            << QChar(u'.') << QChar(0x2019) << "12'34.5" << refused("12'34.5");
        QTest::newRow("point, apostrophe region: typographic group of four")
            << QChar(u'.') << QChar(0x2019) << QStringLiteral("1\u20192345")
            << refused("1\u20192345");
        QTest::newRow("comma, no-break space region: group of two")
            << QChar(u',') << QChar(0x00A0) << QStringLiteral("12\u00A034,5")
            << refused("12\u00A034,5");
    }
    void groupedAmounts()
    {
        QFETCH(QChar, decSep);
        QFETCH(QChar, thouSep);
        QFETCH(QString, amount);
        QFETCH(QString, row);
        DecSep = decSep;
        ThouSep = thouSep;
        const QString line = QStringLiteral("AB,Alpha,38352,D,Cash,\"%1\",,d,N").arg(amount);
        QCOMPARE(nineColumnRows({line}), QStringList{row});
    }

    void nineColumnLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, rows);
        QCOMPARE(nineColumnRows(lines), rows);
        // Without the last-line mark the end of the file stages what is waiting.
        QCOMPARE(nineColumnRows(lines, false), rows);
    }
};

QTEST_GUILESS_MAIN(TestTransferRead)
#include "tst_transferread.moc"
