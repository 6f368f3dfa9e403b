// Field conversion and record readers of the user-defined import: dates of the thirteen types,
// amounts in both decimal symbols, IDs, the sign rule, and small files cut into records.
#include "import/convert.h"
#include "import/readers.h"
#include "import/run.h"

#include "common/state.h"
#include "platform/daynum.h"
#include "support/allstate.h"
#include "support/filehelpers.h"
#include "support/importlayouts.h"
#include "support/testenv.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <limits>
#include <optional>

using namespace ImportConvert;
using namespace ImportRead;
using ImportDefs::ImpLayout;
using ImportLayouts::bankCsv;

namespace {

// A fixed layout: ID 1-3, type 4, date 5-10 (mmddyy), amount 11-20, memo 21-30.
ImpLayout fixedLayout(QChar kind)
{
    ImpLayout l;
    l.FileType = kind;
    l.PfLoc = 1;
    l.PfLen = 3;
    l.TypeLoc = 4;
    l.DateLoc = 5;
    l.DateTyp = 0;
    l.DateLen = 6;
    l.CashLoc = 11;
    l.CashLen = 10;
    l.MemoLoc = 21;
    l.MemoLen = 10;
    return l;
}

QStringList slotsOf(const QStringList &items)
{
    QStringList s{QString()};
    s += items;
    s.append(QString());
    return s;
}

// Every record of a file as "number:verdict:id type date amount tax memo" or "number:reason".
QStringList readAll(const QString &path, const ImpLayout &layout, int recLen = 0)
{
    DataFile file;
    QString error;
    if (!file.open(path, &error))
        return {QStringLiteral("open failed: ") + error};
    RecordReader reader(file, layout, recLen);
    RawRecord raw;
    QStringList out;
    while (reader.next(&raw)) {
        Conversion c;
        if (!raw.ok)
            c.reason = raw.reason;
        else if (ImportDefs::isDelimited(layout.FileType))
            c = CnvLim(raw.fields, layout, QString());
        else
            c = CnvFixRec(raw.text, layout, QString());
        if (c.verdict != Conversion::Valid) {
            out.append(QStringLiteral("%1:%2").arg(raw.number).arg(c.reason));
            continue;
        }
        const ImpRecord &r = c.record;
        out.append(QStringLiteral("%1:%2 %3 %4 %5 %6 %7")
                       .arg(raw.number)
                       .arg(r.id, QString(r.type), DayNum::toDate(r.day).toString(Qt::ISODate))
                       .arg(r.amount.toDouble())
                       .arg(r.tax.toDouble())
                       .arg(r.memo));
    }
    return out;
}

// Text as a spreadsheet program saves "Unicode text": UTF-16 little endian after its byte-order
// mark, written code unit by code unit (so a lone surrogate half goes in as it is).
QByteArray unicodeText(const QString &text)
{
    QByteArray bytes("\xff\xfe", 2);
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// The reasons of records holding what the file could not give as text, as the user reads them.
const QString OddByte = QStringLiteral("text that cannot be decoded (the file ends inside a "
                                       "UTF-16 character: its last byte has no pair)");
const QString NotUtf8 = QStringLiteral("text that cannot be decoded (bytes that are not UTF-8, "
                                       "in a file read as UTF-8)");

// Writes a data file for a test; false when it cannot.
bool writeBytes(const QString &path, const QList<QByteArray> &parts)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &part : parts)
        f.write(part);
    return true;
}

// The lines of an open file from where it stands.
QStringList linesOf(DataFile &file)
{
    QStringList lines;
    QString line;
    bool tooLong = false;
    while (file.readLine(&line, &tooLong, 1 << 20))
        lines << line;
    return lines;
}

// Writes `bytes` to a file in `dir` and opens it for reading.
bool openWritten(const QTemporaryDir &dir, const QByteArray &bytes, DataFile *file)
{
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    QString error;
    return writeBytes(path, {bytes}) && file->open(path, &error);
}

} // namespace

class TestImportRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        DecSep = u'.';
    }
    void cleanup()
    {
        DecSep = u'.';
        ThouSep = QChar();
    }

    void dates_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date"); // "" no date
        QTest::newRow("mmddyy with separators") << 0 << "12/31/04"
                                                << "2004-12-31";
        QTest::newRow("mmddyy") << 0 << "123104"
                                << "2004-12-31";
        QTest::newRow("mmddyy one short, 0 in front") << 0 << "12314"
                                                      << "2014-01-23";
        QTest::newRow("mm-dd-yy") << 1 << "12-31-04"
                                  << "2004-12-31";
        QTest::newRow("mm-dd-yyyy") << 2 << "12-31-2004"
                                    << "2004-12-31";
        QTest::newRow("mm-dd-yyyy with dots") << 2 << "12.31.2004"
                                              << "2004-12-31";
        QTest::newRow("Serial") << 3 << "38352"
                                << "2004-12-31";
        QTest::newRow("Serial with separators") << 3 << "12/31/2004"
                                                << "";
        QTest::newRow("Serial with a fraction") << 3 << "38352.5"
                                                << "";
        QTest::newRow("Serial of eight digits") << 3 << "38352100"
                                                << "";
        QTest::newRow("yymmdd") << 4 << "041231"
                                << "2004-12-31";
        QTest::newRow("yyyymmdd") << 5 << "20041231"
                                  << "2004-12-31";
        QTest::newRow("mmddyyyy") << 6 << "12312004"
                                  << "2004-12-31";
        QTest::newRow("ddmmyy") << 7 << "311204"
                                << "2004-12-31";
        QTest::newRow("ddmmyyyy") << 8 << "31122004"
                                  << "2004-12-31";
        QTest::newRow("dd-mm-yy") << 9 << "31-12-04"
                                  << "2004-12-31";
        QTest::newRow("dd-mm-yyyy month name") << 10 << "31-Dec-2004"
                                               << "2004-12-31";
        QTest::newRow("yy-mm-dd") << 11 << "04-12-31"
                                  << "2004-12-31";
        QTest::newRow("yyyy-mm-dd") << 12 << "2004-12-31"
                                    << "2004-12-31";
        QTest::newRow("year 29 is 2029") << 0 << "12/31/29"
                                         << "2029-12-31";
        QTest::newRow("year 30 is 1930") << 0 << "12/31/30"
                                         << "1930-12-31";
        QTest::newRow("30 February") << 0 << "02/30/2004"
                                     << "";
        QTest::newRow("29 February of a leap year") << 0 << "02/29/2004"
                                                    << "2004-02-29";
        QTest::newRow("month 13") << 0 << "13/01/2004"
                                  << "";
        QTest::newRow("month 0") << 0 << "00/10/2004"
                                 << "";
        QTest::newRow("day 0") << 0 << "01/00/2004"
                               << "";
        QTest::newRow("one separator") << 0 << "12/31"
                                       << "";
        QTest::newRow("letters") << 0 << "ab/cd/ef"
                                 << "";
        QTest::newRow("blank") << 0 << "  "
                               << "";
        QTest::newRow("too long undivided") << 0 << "1231044"
                                            << "";
    }
    void dates()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, date);
        int day = -1;
        const bool ok = CnvDte(text, type, &day);
        QCOMPARE(ok, !date.isEmpty());
        if (ok)
            QCOMPARE(DayNum::toDate(day).toString(Qt::ISODate), date);
    }

    // Amounts by the regional number format, over the whole range of amounts: the smallest is
    // taken as the largest is, and a number beyond either end is out of range, not "no number".
    void amounts_data()
    {
        QTest::addColumn<QString>("decSep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<AmountText>("verdict");
        QTest::addColumn<qint64>("raw"); // ten-thousandths
        const auto row = [](const char *name, const char *decSep, const char *text,
                            AmountText verdict, qint64 raw = 0) {
            QTest::newRow(name) << decSep << text << verdict << raw;
        };
        constexpr AmountText ok = AmountText::Amount;
        constexpr AmountText nan = AmountText::NotNumber;
        constexpr AmountText beyond = AmountText::OutOfRange;
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        row("thousands, dot", ".", "1,234.50", ok, 12345000);
        row("thousands, comma", ",", "1.234,50", ok, 12345000);
        row("negative", ".", "-250", ok, -2500000);
        row("plus", ".", "+3", ok, 30000);
        row("half to even down", ".", "0.00005", ok, 0);
        row("half to even up", ".", "0.00015", ok, 2);
        row("above half", ".", "0.000051", ok, 1);
        row("letters", ".", "12a", nan);
        row("two decimal symbols", ".", "1.2.3", nan);
        row("blank inside", ".", "1 234", nan);
        // A group separator that groups no digits makes no number: read without it the text
        // was another amount ("2,50" as 250, "1,234.56" under a decimal comma as 1.2346).
        row("group of two, dot", ".", "2,50", nan);
        row("decimal comma under a dot", ".", "2.500,00", nan);
        row("group after the point", ".", "1.234,5", nan);
        row("leading group of four, dot", ".", "1234,567.5", nan);
        row("group of four, dot", ".", "1,2345", nan);
        row("separator first, dot", ".", ",500", nan);
        row("two groups, dot", ".", "-1,234,567.25", ok, -12345672500);
        row("decimal point under a comma", ",", "1,234.56", nan);
        row("group of two, comma", ",", "2.50", nan);
        row("two decimal symbols, comma", ",", "1,234,5", nan);
        row("blank groups, comma", ",", "1 234 567,5", ok, 12345675000);
        row("blank group of two, comma", ",", "12 34,5", nan);
        row("largest amount", ".", "922337203685477.5807", ok, largest);
        // Half to even: .58065 rounds to .5806, .58075 to .5808 (beyond the largest).
        row("largest amount rounded down", ".", "922337203685477.58065", ok, largest - 1);
        row("smallest amount", ".", "-922337203685477.5808", ok, smallest);
        row("smallest amount, grouped", ".", "-922,337,203,685,477.5808", ok, smallest);
        row("smallest amount, comma", ",", "-922.337.203.685.477,5808", ok, smallest);
        row("smallest amount with zeros", ".", "-0922337203685477.58080000", ok, smallest);
        row("one above the largest", ".", "922337203685477.5808", beyond);
        row("one below the smallest", ".", "-922337203685477.5809", beyond);
        row("rounded beyond the largest", ".", "922337203685477.58075", beyond);
        row("rounded beyond the smallest", ".", "-922337203685477.580851", beyond);
        row("whole part beyond the range", ".", "922337203685478", beyond);
        row("sixteen digits", ".", "9999999999999999", beyond);
        row("beyond the currency range", ".", "99999999999999999999", beyond);
        row("beyond, negative and grouped", ",", "-99.999.999.999.999.999,5", beyond);
        row("sign only", ".", "-", nan);
        // A file's padding around an amount is every white space, not only the blanks an
        // amount box takes around one: a Tab, a next line, a line separator.
        row("Tab around", ".", "\t12.5\t", ok, 125000);
        row("next line and line separator around", ",", "\u0085-3,25\u2028", ok, -32500);
        row("paragraph separator and blanks around", ".", "\u2029 \u00A07\u202F\r", ok, 70000);
    }
    void amounts()
    {
        QFETCH(QString, decSep);
        QFETCH(QString, text);
        QFETCH(AmountText, verdict);
        QFETCH(qint64, raw);
        DecSep = decSep.at(0);
        Currency amount;
        QCOMPARE(readAmount(RemThouSep(text, u','), &amount), verdict);
        QCOMPARE(parseAmount(RemThouSep(text, u','), &amount), verdict == AmountText::Amount);
        if (verdict == AmountText::Amount)
            QCOMPARE(amount.raw(), raw);
    }

    // An amount grouped the region's own way is read as the amount boxes read it: with the
    // region's group separator, and where that is a blank of any kind with the plain blank, the
    // no-break space and the narrow no-break space alike (a sheet saved in a French region writes
    // "1 234 567,89" with either). Misgrouped, it stays no number. The no-break spaces were not
    // group separators of the import at all: every amount grouped with them was no number.
    void regionsOwnGroupSeparators_data()
    {
        QTest::addColumn<QChar>("decSep");
        QTest::addColumn<QChar>("thouSep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<AmountText>("verdict");
        QTest::addColumn<qint64>("raw"); // ten-thousandths, by hand
        const QChar comma(u','), point(u'.');
        const QChar nbsp(0x00A0), narrow(0x202F), apostrophe(u'\''), blank(u' ');
        constexpr AmountText ok = AmountText::Amount;
        constexpr AmountText nan = AmountText::NotNumber;
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        row("no-break space region, no-break spaces")
            << comma << nbsp << QStringLiteral("1\u00A0234\u00A0567,89") << ok
            << qint64(12345678900);
        row("no-break space region, narrow ones")
            << comma << nbsp << QStringLiteral("-1\u202F234\u202F567,89") << ok
            << qint64(-12345678900);
        row("narrow no-break space region, no-break spaces")
            << comma << narrow << QStringLiteral("1\u00A0234,5") << ok << qint64(12345000);
        row("narrow no-break space region, mixed blanks")
            << comma << narrow << QStringLiteral("1 234\u00A0567\u202F890,5") << ok
            << qint64(12345678905000);
        row("plain blank region, narrow no-break spaces")
            << comma << blank << QStringLiteral("12\u202F345,67") << ok << qint64(123456700);
        row("no-break space region, decimal point")
            << point << nbsp << QStringLiteral("1\u00A0234.5") << ok << qint64(12345000);
        row("apostrophe region") << point << apostrophe << QStringLiteral("1'234'567.25") << ok
                                 << qint64(12345672500);
        // A Swiss region groups with the typographic apostrophe, its spreadsheets with the
        // straight one: both group there. Grouped with the straight one, every amount was no
        // number.
        const QChar typographic(0x2019);
        row("typographic apostrophe region, straight ones")
            << point << typographic << QStringLiteral("1'234'567.89") << ok << qint64(12345678900);
        row("typographic apostrophe region, typographic ones")
            << point << typographic << QStringLiteral("-1\u2019234\u2019567.89") << ok
            << qint64(-12345678900);
        row("typographic apostrophe region, both")
            << point << typographic << QStringLiteral("12\u2019345'678") << ok
            << qint64(123456780000);
        row("apostrophe region, typographic ones")
            << point << apostrophe << QStringLiteral("1\u2019234.5") << ok << qint64(12345000);
        row("no-break space region, every blank around")
            << comma << nbsp << QStringLiteral("\u202F\u00A0 1\u00A0234,5 \u00A0\u202F") << ok
            << qint64(12345000);
        row("typographic apostrophe region, straight group of two")
            << point << typographic << QStringLiteral("12'34.5") << nan << qint64(0);
        row("typographic apostrophe region, typographic after the point")
            << point << typographic << QStringLiteral("1.234\u2019567") << nan << qint64(0);
        row("typographic apostrophe region, straight leading group of four")
            << point << typographic << QStringLiteral("1234'567.5") << nan << qint64(0);
        row("no-break space region, group of two")
            << comma << nbsp << QStringLiteral("12\u00A034,5") << nan << qint64(0);
        row("no-break space region, after the comma")
            << comma << nbsp << QStringLiteral("1,234\u00A0567") << nan << qint64(0);
        row("no-break space region, leading group of four")
            << comma << narrow << QStringLiteral("1234\u202F567,5") << nan << qint64(0);
        row("full stop region, no-break space")
            << comma << point << QStringLiteral("1\u00A0234,5") << nan << qint64(0);
        row("apostrophe region, group of two")
            << point << apostrophe << QStringLiteral("12'34.5") << nan << qint64(0);
    }
    void regionsOwnGroupSeparators()
    {
        QFETCH(QChar, decSep);
        QFETCH(QChar, thouSep);
        QFETCH(QString, text);
        QFETCH(AmountText, verdict);
        QFETCH(qint64, raw);
        DecSep = decSep;
        ThouSep = thouSep;
        Currency amount;
        QCOMPARE(readAmount(RemThouSep(text, u','), &amount), verdict);
        if (verdict == AmountText::Amount)
            QCOMPARE(amount.raw(), raw);
        // The item readers of both imports give the same verdict.
        QCOMPARE(amountFault(text).isEmpty(), verdict == AmountText::Amount);
        QCOMPARE(blankOrNumberFault(QStringLiteral("tax"), text).isEmpty(),
                 verdict == AmountText::Amount);
    }

    // Delimited records: IDs, the sign rule, blank and bad amounts and taxes, memos.
    void delimited_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("result");
        const auto row = [](const char *name, QStringList items, const char *result) {
            QTest::newRow(name) << items << QString::fromUtf8(result);
        };
        row("deposit", {"AB", "d", "12/31/04", "1,234.50", "", "Rent"},
            "AB D 2004-12-31 1234.5 0 Rent");
        row("withdrawal positive", {"AB", "W", "01/15/2005", "-250", "3", ""},
            "AB W 2005-01-15 250 3 ");
        row("fee keeps its sign", {"CD", "F", "123104", "-5", "", "Fee"},
            "CD F 2004-12-31 -5 0 Fee");
        row("tax keeps its sign", {"CD", "B", "123104", "10", "-3", ""}, "CD B 2004-12-31 10 -3 ");
        row("leading blank ID", {" AB", "D", "123104", "1", "", ""}, "AB D 2004-12-31 1 0 ");
        row("lower-case ID", {"abc", "D", "123104", "1", "", ""}, "has lower-case");
        row("four-character ID", {"ABCD", "D", "123104", "1", "", ""}, "longer than 3");
        row("blank inside ID", {"A B", "D", "123104", "1", "", ""}, "blank, apostrophe");
        row("apostrophe in ID", {"A'B", "D", "123104", "1", "", ""}, "blank, apostrophe");
        row("control character in ID", {"A\x01", "D", "123104", "1", "", ""}, "blank, apostrophe");
        row("blank ID", {"", "D", "123104", "1", "", ""}, "no portfolio ID");
        row("blank amount", {"AB", "D", "123104", "", "", ""}, "no amount");
        row("amount not a number", {"AB", "D", "123104", "x1", "", ""}, "is not a number");
        row("tax not a number", {"AB", "D", "123104", "1", "x", ""}, "tax \"x\"");
        row("bad date", {"AB", "D", "02/30/2004", "1", "", ""}, "is not a date");
        row("memo None", {"AB", "D", "123104", "1", "", "None"}, "AB D 2004-12-31 1 0 ");
        row("control characters in memo", {"AB", "D", "123104", "1", "", "a\tb\x07"},
            "AB D 2004-12-31 1 0 a b ");
    }
    void delimited()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, result);
        const Conversion c = CnvLim(slotsOf(items), bankCsv(), QString());
        if (c.verdict != Conversion::Valid) {
            QVERIFY2(c.reason.contains(result), qPrintable(c.reason));
            return;
        }
        const ImpRecord &r = c.record;
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(r.id, QString(r.type), DayNum::toDate(r.day).toString(Qt::ISODate))
                     .arg(r.amount.toDouble())
                     .arg(r.tax.toDouble())
                     .arg(r.memo),
                 result);
    }

    // Records at the ends of the range of amounts, delimited and at fixed positions: the
    // converted amount and tax as exact decimals, or the reason the record is invalid. A Deposit,
    // Withdrawal or Balance is made positive, which the smallest amount cannot be.
    void amountsAtTheEnds_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("tax"); // delimited records only
        QTest::addColumn<QString>("result");
        const QString largest = QStringLiteral("922337203685477.5807");
        const QString smallest = QStringLiteral("-922337203685477.5808");
        const QString range = QStringLiteral(" is beyond the range of amounts, "
                                             "-922337203685477.5808 to 922337203685477.5807");
        for (const bool fixed : {false, true}) {
            const auto row = [fixed](const char *name, const char *type, const QString &amount,
                                     const QString &tax, const QString &result) {
                QTest::addRow("%s, %s", fixed ? "fixed" : "delimited", name)
                    << fixed << type << amount << tax << result;
            };
            row("Fee of the smallest amount", "F", smallest, "", smallest + "|0.0000");
            row("Tax of the largest amount", "T", largest, "", largest + "|0.0000");
            row("Deposit of the largest amount", "D", largest, "", largest + "|0.0000");
            row("Withdrawal of minus the largest", "W", "-" + largest, "", largest + "|0.0000");
            row("Deposit of the smallest amount", "D", smallest, "",
                "amount \"" + smallest + "\" is stored positive, beyond the largest amount, " +
                    largest);
            row("amount one above the largest", "F", "922337203685477.5808", "",
                "amount \"922337203685477.5808\"" + range);
            row("amount one below the smallest", "F", "-922337203685477.5809", "",
                "amount \"-922337203685477.5809\"" + range);
            row("amount far beyond", "D", "-123456789012345678901", "",
                "amount \"-123456789012345678901\"" + range);
            if (fixed)
                continue;
            row("Balance with the smallest tax", "B", "1", smallest, "1.0000|" + smallest);
            row("Balance with the largest tax", "B", "1", largest, "1.0000|" + largest);
            row("tax one below the smallest", "B", "1", "-922337203685477.5809",
                "tax \"-922337203685477.5809\"" + range);
        }
    }
    void amountsAtTheEnds()
    {
        QFETCH(bool, fixed);
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QString, tax);
        QFETCH(QString, result);
        Conversion c;
        if (fixed) {
            // ID 1-3, type 4, date 5-10, amount 11-32, memo 33-42.
            ImpLayout l = fixedLayout(ImportDefs::KindFixed);
            l.CashLen = 22;
            l.MemoLoc = 33;
            const QString record = QStringLiteral("AB ") + type + QStringLiteral("123104") +
                                   amount.rightJustified(22, u' ') +
                                   QStringLiteral("memo").leftJustified(10, u' ');
            c = CnvFixRec(record, l, QString());
        } else {
            c = CnvLim(slotsOf({"AB", type, "123104", amount, tax, "memo"}), bankCsv(), QString());
        }
        if (c.verdict != Conversion::Valid) {
            QCOMPARE(c.reason, result);
            return;
        }
        QCOMPARE(c.record.amount.toDecimalString() + u'|' + c.record.tax.toDecimalString(), result);
    }

    // A Single definition: every record belongs to the chosen portfolio; no type field cancels.
    void singleAndNoType()
    {
        ImpLayout l = bankCsv();
        l.PfLoc = 0;
        Conversion c = CnvLim(slotsOf({"x", "D", "123104", "7"}), l, QStringLiteral("QQ"));
        QCOMPARE(c.verdict, Conversion::Valid);
        QCOMPARE(c.record.id, QStringLiteral("QQ"));
        l.TypeLoc = 0;
        c = CnvLim(slotsOf({"x", "D", "123104", "7"}), l, QStringLiteral("QQ"));
        QCOMPARE(c.verdict, Conversion::Cancel);
    }

    // Files cut into records and converted, as the run's passes read them.
    void files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("recLen");
        QTest::addColumn<QStringList>("records");
        const QByteArray example = "ID,Type,Date,Amount,Tax,Memo\r\n"
                                   "AB,d,12/31/04,\"1,234.50\",,Rent\r\n"
                                   "AB,W,01/15/2005,-250,3,\r\n"
                                   "CD,F,123104,-5,,Fee\r\n";
        const QStringList exampleRecords{"1:date \"Date\" is not a date",
                                         "2:AB D 2004-12-31 1234.5 0 Rent",
                                         "3:AB W 2005-01-15 250 3 ", "4:CD F 2004-12-31 -5 0 Fee"};
        QTest::newRow("the example, CR LF") << example << "C" << 0 << exampleRecords;
        QByteArray lf = example;
        lf.replace("\r\n", "\n");
        QTest::newRow("the example, LF") << lf << "C" << 0 << exampleRecords;
        QByteArray cr = example;
        cr.replace("\r\n", "\r");
        QTest::newRow("the example, CR") << cr << "C" << 0 << exampleRecords;
        QTest::newRow("surplus and short lines")
            << QByteArray("AB,D,123104,1,,x,EXTRA,MORE\nAB,W,123104\nCD,D,123104,2,,\n") << "C" << 0
            << QStringList{"1:AB D 2004-12-31 1 0 x", "2:no amount", "3:CD D 2004-12-31 2 0 "};
        QTest::newRow("quoted quote and comma")
            << QByteArray("AB,D,123104,2,,\"He said \"\"hi, there\"\"\"\n") << "C" << 0
            << QStringList{"1:AB D 2004-12-31 2 0 He said \"hi, there\""};
        QTest::newRow("empty lines and a trailing one")
            << QByteArray("\nAB,D,123104,2,,\n\n") << "C" << 0
            << QStringList{"1:no portfolio ID", "2:AB D 2004-12-31 2 0 ", "3:no portfolio ID"};
        QTest::newRow("short tab line")
            << QByteArray("AB\tD\t123104\t9\nAB\tD\t123104\t9\t1\tm\textra\n") << "T" << 0
            << QStringList{"1:AB D 2004-12-31 9 0 ", "2:AB D 2004-12-31 9 1 m"};
        QTest::newRow("Windows-1252 memo")
            << QByteArray("AB,D,123104,2,,Caf\xe9\n") << "C" << 0
            << QStringList{QString::fromUtf8("1:AB D 2004-12-31 2 0 Caf\u00e9")};
        QTest::newRow("UTF-8 memo with a byte-order mark")
            << QByteArray("\xef\xbb\xbf"
                          "AB,D,123104,2,,Caf\xc3\xa9\n")
            << "C" << 0 << QStringList{QString::fromUtf8("1:AB D 2004-12-31 2 0 Caf\u00e9")};
        // "Unicode text" of a spreadsheet program: UTF-16 after its byte-order mark (here
        // written by hand, code unit by code unit).
        const QString unicode = QString::fromUtf8("AB,D,123104,2,,Caf\u00e9 \u20ac\r\n"
                                                  "CD,W,123104,3,,\r\n");
        const QStringList unicodeRecords{
            QString::fromUtf8("1:AB D 2004-12-31 2 0 Caf\u00e9 \u20ac"), "2:CD W 2004-12-31 3 0 "};
        QByteArray utf16le("\xff\xfe", 2), utf16be("\xfe\xff", 2);
        for (const QChar c : unicode) {
            const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
            utf16le.append(low).append(high);
            utf16be.append(high).append(low);
        }
        QTest::newRow("UTF-16 little endian with a byte-order mark")
            << utf16le << "C" << 0 << unicodeRecords;
        QTest::newRow("UTF-16 big endian with a byte-order mark")
            << utf16be << "C" << 0 << unicodeRecords;
        // A spreadsheet's "Unicode text" is Tab-separated and quotes a text holding a separator or
        // a quote, or every text: the quotes go, "" is one quote; a quote inside stays.
        QTest::newRow("Unicode text of a spreadsheet, quoted texts")
            << unicodeText(
                   QStringLiteral("\"AB\"\t\"D\"\t123104\t2\t\t\"Withdrawal, \"\"cash\"\"\"\r\n"
                                  "\"CD\"\t\"W\"\t\"123104\"\t3\t\"\"\tsay \"hi\" now\r\n"
                                  "EF\tF\t123104\t\"-1\"\t\t\"\"\"\"\r\n"))
            << "T" << 0
            << QStringList{"1:AB D 2004-12-31 2 0 Withdrawal, \"cash\"",
                           "2:CD W 2004-12-31 3 0 say \"hi\" now", "3:EF F 2004-12-31 -1 0 \""};
        // Text a UTF-16 file cannot decode (half of a character pair) makes its record invalid;
        // a whole pair is a character like any other.
        const QString halfPair = ImportRead::undecodableReason();
        QTest::newRow("UTF-16 with lone surrogate halves")
            << unicodeText(QStringLiteral("\xd800"
                                          "B\tD\t123104\t2\t\tx\r\n"
                                          "AB\tD\t123104\t2\t\tbad\xdc00x\r\n"
                                          "AB\tD\t123104\t2\t\tend\xd83d\r\n"
                                          "AB\tD\t123104\t2\t\tok \xd83d\xde00\r\n"))
            << "T" << 0
            << QStringList{"1:" + halfPair, "2:" + halfPair, "3:" + halfPair,
                           QString::fromUtf8("4:AB D 2004-12-31 2 0 ok \U0001F600")};
        QTest::newRow("UTF-16 comma file with a lone surrogate half")
            << unicodeText(QStringLiteral("AB,D,123104,2,,\xdfffm\r\nCD,D,123104,2,,m\r\n")) << "C"
            << 0 << QStringList{"1:" + halfPair, "2:CD D 2004-12-31 2 0 m"};
        QTest::newRow("UTF-16 fixed length with a lone surrogate half")
            << unicodeText(QStringLiteral("AB D1231040000012.50R\xd800nt      "
                                          "CD F123104     -5.00Fee       "))
            << "F" << 30 << QStringList{"1:" + halfPair, "2:CD F 2004-12-31 -5 0 Fee       "};
        // A UTF-16 file whose last byte has no pair: that byte stands for a character that
        // cannot be read, and the record it ends is invalid (it lost its last letter unseen).
        QByteArray oddLast =
            unicodeText(QStringLiteral("AB,D,123104,2,,One\r\nCD,D,123104,3,,TwoA"));
        oddLast.chop(1);
        QTest::newRow("UTF-16 with an odd last byte")
            << oddLast << "C" << 0 << QStringList{"1:AB D 2004-12-31 2 0 One", "2:" + OddByte};
        QTest::newRow("UTF-16 with an odd byte after the last line end")
            << unicodeText(QStringLiteral("AB,D,123104,2,,One\r\n")) + "X"
            << "C" << 0 << QStringList{"1:AB D 2004-12-31 2 0 One", "2:" + OddByte};
        // A UTF-8 file with bytes that are not UTF-8 in one line or record: that one is invalid,
        // the others keep their characters.
        QTest::newRow("UTF-8 with a line that is not UTF-8")
            << QByteArray("AB,D,123104,2,,Caf\xc3\xa9\nCD,D,123104,3,,x\xc0\xafy\n"
                          "EF,D,123104,4,,Caf\xc3\xa9\n")
            << "C" << 0
            << QStringList{QString::fromUtf8("1:AB D 2004-12-31 2 0 Caf\u00e9"), "2:" + NotUtf8,
                           QString::fromUtf8("3:EF D 2004-12-31 4 0 Caf\u00e9")};
        QTest::newRow("UTF-8 fixed length, one record not UTF-8")
            << QByteArray("AB D1231040000012.50R\xe9nt      "
                          "CD F123104     -5.00Caf\xc3\xa9      ")
            << "F" << 30
            << QStringList{"1:" + NotUtf8,
                           QString::fromUtf8("2:CD F 2004-12-31 -5 0 Caf\u00e9      ")};
        // Fixed length: two records of 30 characters, then a CR LF shorter than a record.
        const QByteArray fixed = "AB D1231040000012.50Rent      "
                                 "CD F123104     -5.00Fee       \r\n";
        QTest::newRow("fixed length, trailing line end ignored")
            << fixed << "F" << 30
            << QStringList{"1:AB D 2004-12-31 12.5 0 Rent      ",
                           "2:CD F 2004-12-31 -5 0 Fee       "};
        QTest::newRow("fixed length, records separated by line ends shift")
            << QByteArray("AB D1231040000012.50Rent      \r\nCD F123104     -5.00Fee       ") << "F"
            << 30
            << QStringList{"1:AB D 2004-12-31 12.5 0 Rent      ", "2:date \"F1231\" is not a date"};
        QTest::newRow("lines, short and empty")
            << QByteArray("AB D1231040000012.50Rent\n\nCD F123104  -5\n") << "V" << 0
            << QStringList{"1:AB D 2004-12-31 12.5 0 Rent", "2:no portfolio ID",
                           "3:CD F 2004-12-31 -5 0 "};
    }
    void files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QFETCH(int, recLen);
        QFETCH(QStringList, records);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.txt"));
        QVERIFY(writeBytes(path, {bytes}));
        const QChar k = kind.at(0);
        const ImpLayout layout = ImportDefs::isDelimited(k) ? bankCsv(k) : fixedLayout(k);
        QCOMPARE(readAll(path, layout, recLen), records);
    }

    // The reader hands out one field list for the whole file: every line must leave exactly its
    // own items there (unreached slots null), whatever the line before held, and a copy kept
    // from an earlier line must not change.
    void fieldsFromLineToLine_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("comma") << "C"
                               << QByteArray("ABC,Deposit,123104,1000.25,7,long memo\n"
                                             "AB,W,1231,5\n"
                                             "Q,\"a, \"\"b\"\"\",,\n");
        QTest::newRow("tab") << "T"
                             << QByteArray("ABC\tDeposit\t123104\t1000.25\t7\tlong memo\n"
                                           "AB\tW\t1231\t5\n"
                                           "Q\ta, \"b\"\t\t\n");
    }
    void fieldsFromLineToLine()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        DataFile file;
        QVERIFY(openWritten(dir, bytes, &file));
        RecordReader reader(file, bankCsv(kind.at(0)), 0);
        RawRecord raw;
        QVERIFY(reader.next(&raw));
        const QStringList first = raw.fields;
        const QStringList firstExpected =
            slotsOf({"ABC", "Deposit", "123104", "1000.25", "7", "long memo"});
        QCOMPARE(first, firstExpected);
        QVERIFY(reader.next(&raw));
        QCOMPARE(raw.fields, slotsOf({"AB", "W", "1231", "5", "", ""}));
        for (int slot : {5, 6, 7})
            QVERIFY2(raw.fields.at(slot).isNull(), qPrintable(QString::number(slot)));
        QVERIFY(reader.next(&raw));
        QCOMPARE(raw.fields, slotsOf({"Q", "a, \"b\"", "", "", "", ""}));
        QVERIFY(!raw.fields.at(3).isNull());
        QVERIFY(raw.fields.at(5).isNull());
        QCOMPARE(first, firstExpected);
        QVERIFY(!reader.next(&raw));
    }

    // The encoding is UTF-8 unless a byte sequence says otherwise, wherever it stands among runs
    // of plain ASCII.
    void encodingScan_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("UTF-8 after eight ASCII bytes")
            << QByteArray("ABCDEFGH\xC3\xA9z") << QStringLiteral("ABCDEFGH\u00E9z");
        QTest::newRow("UTF-8 across an eight-byte step") << QByteArray("ABCDEFG\xC3\xA9"
                                                                       "ABCDEFGH")
                                                         << QStringLiteral("ABCDEFG\u00E9ABCDEFGH");
        QTest::newRow("Windows-1252 after ASCII runs")
            << QByteArray("ABCDEFGHIJKLMNOPQ\xE9"
                          "ABCDEFGH")
            << QStringLiteral("ABCDEFGHIJKLMNOPQ\u00E9ABCDEFGH");
        QTest::newRow("lead byte cut at the end")
            << QByteArray("ABCDEFGHIJKLMNOP\xC3") << QStringLiteral("ABCDEFGHIJKLMNOP\u00C3");
        // Byte sequences of UTF-8's form that stand for no character: the file is not UTF-8.
        QTest::newRow("encoded surrogate half")
            << QByteArray("ABCDEFGH\xED\xA0\x80z") << QStringLiteral("ABCDEFGH\u00ED\u00A0\u20ACz");
        QTest::newRow("overlong form of a slash")
            << QByteArray("AB\xE0\x80\xAFz") << QStringLiteral("AB\u00E0\u20AC\u00AFz");
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("AB\xF4\x90\x80\x80") << QStringLiteral("AB\u00F4\u0090\u20AC\u20AC");
        QTest::newRow("highest character stays UTF-8")
            << QByteArray("AB\xF4\x8F\xBF\xBFz") << QString::fromUcs4(U"AB\U0010FFFFz");
    }
    void encodingScan()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        QTemporaryDir dir;
        DataFile file;
        QVERIFY(openWritten(dir, bytes, &file));
        QString text;
        bool tooLong = false;
        QVERIFY(file.readLine(&text, &tooLong, 1000));
        QCOMPARE(text, line);
    }

    // Only the file's byte-order mark is no text: a U+FEFF anywhere else is a character of its
    // line, wherever the blocks of the reading begin (Qt's UTF-8 decoding drops one in front of
    // every piece it is given, so one beginning the text carried into the next block, or the
    // last line without its line end, was lost).
    void byteOrderMarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QByteArray mark = "\xef\xbb\xbf";
        const QString feff = QStringLiteral("\uFEFF");
        QTest::newRow("UTF-8, a second mark in front") << mark + mark + "a\nb\n"
                                                       << QStringList{feff + "a", "b"};
        QTest::newRow("UTF-8, a mark inside a line") << "a" + mark + "b\n"
                                                     << QStringList{"a" + feff + "b"};
        QTest::newRow("UTF-8, a mark beginning the last line without a line end")
            << "a\n" + mark + "b" << QStringList{"a", feff + "b"};
        // The first block ends two bytes after the mark: the line goes on in the second block.
        const QByteArray longLine(65530, 'x');
        QTest::newRow("UTF-8, a mark beginning a line carried past the first block")
            << longLine + "\n" + mark + "yyyy\n"
            << QStringList{QString::fromLatin1(longLine), feff + "yyyy"};
        QTest::newRow("UTF-16, a second mark in front") << QByteArray("\xff\xfe\xff\xfe"
                                                                      "a\0\n\0b\0",
                                                                      10)
                                                        << QStringList{feff + "a", "b"};
    }
    void byteOrderMarks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        DataFile file;
        QVERIFY(openWritten(dir, bytes, &file));
        QCOMPARE(linesOf(file), lines);
    }

    // A file read twice (the counting pass, then the converting one) gives the second pass only
    // what the first counted: a pass told the counting pass's stamp reads nothing of a file
    // changed since (grown, rewritten, or another file by its name). The question said 3
    // records and 5 were posted.
    void passesReadOneFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("refused");
        QTest::newRow("unchanged") << "" << false;
        QTest::newRow("grown") << "grow" << true;
        QTest::newRow("rewritten, same size, a later time") << "rewrite" << true;
        QTest::newRow("another file by its name, same bytes") << "replace" << true;
    }
    void passesReadOneFile()
    {
        QFETCH(QString, change);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.csv"));
        const QByteArray three = "AB,D,123104,1,,\nAB,D,123104,2,,\nAB,D,123104,3,,\n";
        QVERIFY(writeBytes(path, {three}));
        const ImportRun::PassResult counted =
            ImportRun::readFile(path, bankCsv(), 0, QString(), ImportRun::Pass::Count);
        QCOMPARE(counted.records, 3);
        if (change == QLatin1String("grow")) {
            QVERIFY(writeBytes(path, {three, "AB,D,123104,4,,\nAB,D,123104,5,,\n"}));
        } else if (change == QLatin1String("rewrite")) {
            // Two writes may share a tick of the file system's clock: the time is set apart.
            QVERIFY(writeBytes(path, {QByteArray(three).replace('3', '7')}));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(10),
                                     QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("replace")) {
            const QString other = dir.filePath(QStringLiteral("other.csv"));
            QVERIFY(writeBytes(other, {three}));
            QVERIFY(::rename(QFile::encodeName(other).constData(),
                             QFile::encodeName(path).constData()) == 0);
        }
        const ImportRun::PassResult second = ImportRun::readFile(
            path, bankCsv(), 0, QString(), ImportRun::Pass::Count, &counted.stamp);
        QCOMPARE(second.changed, refused);
        QCOMPARE(second.opened, !refused);
        QCOMPARE(second.records, refused ? 0 : 3);
        QCOMPARE(second.error, refused ? ImportRun::changedFileText(path) : QString());
    }

    // A pass reads what the file held when it was opened, however it grows while it is read.
    void readsWhatWasThereAtOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.csv"));
        QVERIFY(writeBytes(path, {"a\nb\n"}));
        DataFile file;
        QVERIFY(file.open(path));
        QFile more(path);
        QVERIFY(more.open(QIODevice::Append));
        QVERIFY(more.write("c\nd\n") == 4);
        more.close();
        QCOMPARE(linesOf(file), (QStringList{"a", "b"}));
    }

    // A file written as UTF-8 is read as UTF-8 even when some of its lines are not: those lines
    // are invalid records and the others keep their text (one bad pair in the last of 2,000
    // lines made every "Caf\u00e9" of the file "Caf\u00c3\u00a9"). Only a file without a single
    // UTF-8 character beyond ASCII is read as Windows-1252. Good lines are 22 bytes, so line
    // 2,979 begins at byte 65,516 and runs past the first 64 KB block.
    void damagedUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("invalid"); // line numbers
        QTest::addColumn<int>("valid");
        QTest::addColumn<QStringList>("memos"); // the valid records' memos, each once
        const QByteArray good = "AB,D,123104,1,,Caf\xc3\xa9\r\n";
        const QStringList cafe{QString::fromUtf8("Caf\u00e9")};
        QTest::newRow("an overlong pair in the last of 2,000 lines")
            << good.repeated(1999) + "AB,D,123104,1,,Caf\xc1\xa9\r\n"
            << QList<int>{2000} << 1999 << cafe;
        // Its bad byte at 65,516 + 21 = 65,537: in the second block, its line begun in the first.
        QTest::newRow("a damaged line across the first block border")
            << good.repeated(2978) + "AB,D,123104,1,,Cafe  \xff\r\n" + good.repeated(20)
            << QList<int>{2979} << 2998 << cafe;
        // After a first line of 23 bytes the "\xc3" of line 2,979 is byte 65,535, the last of
        // the block, and its "\xa9" the first of the next.
        QTest::newRow("a character across the first block border")
            << "AB,D,123104,1,,Cafe12\r\n" + good.repeated(3000) << QList<int>{} << 3001
            << QStringList{"Cafe12", cafe.first()};
        QTest::newRow("Windows-1252 throughout")
            << QByteArray("AB,D,123104,1,,Caf\xe9\r\n").repeated(2000) << QList<int>{} << 2000
            << cafe;
    }
    void damagedUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, invalid);
        QFETCH(int, valid);
        QFETCH(QStringList, memos);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.csv"));
        QVERIFY(writeBytes(path, {bytes}));
        QList<int> invalidLines;
        QStringList validMemos;
        int validCount = 0;
        for (const QString &record : readAll(path, bankCsv())) {
            const int number = record.section(u':', 0, 0).toInt();
            if (record.section(u':', 1, -1) == NotUtf8) {
                invalidLines << number;
                continue;
            }
            QVERIFY2(record.contains(QStringLiteral(" 2004-12-31 1 0 ")), qPrintable(record));
            ++validCount;
            const QString memo = record.section(u' ', 5);
            if (!validMemos.contains(memo))
                validMemos << memo;
        }
        QCOMPARE(invalidLines, invalid);
        QCOMPARE(validCount, valid);
        QCOMPARE(validMemos, memos);
    }

    // What is not a regular file is refused before it is opened: a pipe without a writer kept
    // the import waiting for good. Every reason names the file once, wherever it is shown (the
    // system's own reason came without the file's name, and the Import window put the name in
    // front of a refusal that held it already).
    void notRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // after the path
        const QString notRegular =
            QStringLiteral(" is not a regular file (a folder, a device or a pipe), so it cannot be "
                           "read.");
        QTest::newRow("a pipe") << "pipe" << notRegular;
        QTest::newRow("a folder") << "folder" << notRegular;
        // Said as every import's file step says it: the portfolio-record import said "<path>: No
        // such file or directory" where the transaction imports said "<path> not found".
        QTest::newRow("no such file") << "gone"
                                      << " not found";
    }
    void notRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(kind);
        std::optional<FileHelpers::Pipe> pipe;
        if (kind == QLatin1String("pipe")) {
            pipe.emplace(path);
            QVERIFY(pipe->isMade());
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(kind));
        }
        DataFile file;
        QString error;
        QVERIFY(!file.open(path, &error));
        QCOMPARE(error, path + reason);
    }

    // Untrusted files: a line of 1 MB is one invalid record; a binary file ends.
    void hostileFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.csv"));
        QVERIFY(writeBytes(
            path, {"AB,D,123104,1,,", QByteArray(1024 * 1024, 'x'), "\nCD,D,123104,2,,ok\n"}));
        const QStringList records = readAll(path, bankCsv());
        QCOMPARE(records.size(), 2);
        QVERIFY2(records.at(0).contains(QStringLiteral("longer than 65536")),
                 qPrintable(records.at(0)));
        QCOMPARE(records.at(1), QStringLiteral("2:CD D 2004-12-31 2 0 ok"));

        const QString item = dir.filePath(QStringLiteral("item.csv"));
        QVERIFY(writeBytes(item, {"AB,D,123104,1,,", QByteArray(40 * 1024, 'y'), "\n"}));
        QVERIFY(readAll(item, bankCsv()).at(0).contains(QStringLiteral("an item longer")));

        const QString binary = dir.filePath(QStringLiteral("binary.dat"));
        QByteArray noise(200 * 1024, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 256);
        QVERIFY(writeBytes(binary, {noise}));
        for (const QChar kind : {QChar(u'C'), QChar(u'T'), QChar(u'V')}) {
            const QStringList out =
                readAll(binary, ImportDefs::isDelimited(kind) ? bankCsv(kind) : fixedLayout(kind));
            QVERIFY(!out.isEmpty());
            for (const QString &r : out)
                QVERIFY2(!r.contains(QStringLiteral(" 2004-")), qPrintable(r));
        }
        QVERIFY(!readAll(binary, fixedLayout(u'F'), 100).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImportRead)
#include "tst_importread.moc"
