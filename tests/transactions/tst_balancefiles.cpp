// The readers of Sablemere and Dunnockay Pro data files: record places by version and year, the
// holdings' values summed in money, packed dates, and every file that gives no balance with its
// message. Each file is written by the test.
#include "transactions/balancefiles.h"

#include "platform/daynum.h"
#include "platform/messages.h"
#include "support/testenv.h"
#include "transactions/balancefilewriter.h"

#include <QTemporaryDir>
#include <QTest>
#include <limits>

using BalanceFiles::Sablemere;

namespace {

const QString NotCompatibleSablemere =
    QStringLiteral("This data file is not compatible for importing.  Sablemere data files must "
                   "be from Sablemere version 9 or later.");
// A notice, not a refusal: the version 9 and 13 rows expect it and still a balance.
const QString OlderSablemere = QStringLiteral("This Sablemere data file is from an older version");
const QString NotCompatibleDunnockay =
    QStringLiteral("This data file is not compatible for importing.  Dunnockay data files must "
                   "be from Dunnockay Pro version 12 or later.");

} // namespace

// Each reader row holds a whole file as bytes, the messages it must raise and the balance and date
// it must give. The _data functions build the files in memory; readAndCheck puts each on disk and
// runs the reader on it.
class TestBalanceFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    // Runs after each data row, so a queued message that was not shown is charged to the row that
    // queued it.
    void cleanup() { TestEnv::checkUiScripts(); }

    void textNumbers_data();
    void textNumbers();
    void sablemere_data();
    void sablemere();
    void sablemereLargeBalanceExact();
    void dunnockay_data();
    void dunnockay();

private:
    // The current row's file read by reader: its messages, and its balance and date or none.
    void readAndCheck(const QString &name, bool (*reader)(const QString &, int &, Currency &))
    {
        // QFETCH finds columns by name and type, so both reader _data functions must declare these
        // four alike.
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, messages);
        QFETCH(QString, balance);
        QFETCH(QString, date);
        const QString path = file(name, bytes);
        // Queued before the read, since the messages come up inside that call.
        for (const QString &m : messages)
            Messages::Test::answer(Messages::Ok, m);
        // A start value that a successful read must overwrite, or the day comparison below fails.
        int day = -1;
        Currency amount;
        const bool read = reader(path, day, amount);
        // The balance column doubles as the expected answer: "773" asks for true, an empty text
        // for false.
        QCOMPARE(read, !balance.isEmpty());
        if (!read) {
            // Without a balance the amount must still be zero, even if the reader stopped partway
            // through the holdings. The return below keeps the empty date from being split.
            QCOMPARE(amount, Currency());
            return;
        }
        QCOMPARE(amount, Currency::fromDecimalString(balance));
        // Fixed places: "2024-03-31" splits into 2024, 03 and 31, so months and days need their
        // leading zeros.
        QCOMPARE(day, DayNum::fromYmd(date.left(4).toInt(), date.mid(5, 2).toInt(),
                                      date.right(2).toInt()));
    }
    // Replaces what an earlier row left under the same name. QVERIFY returns no value and so
    // cannot be used here; a failed write ends the program instead.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        if (!BalanceFiles::write(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QTemporaryDir m_dir;
};

void TestBalanceFiles::textNumbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    // Blanks are skipped, not taken as the end: " 1 4 " is 14, not 1.
    QTest::newRow("blanks anywhere") << QByteArray(" 1 4 ") << 14.0;
    QTest::newRow("up to a letter") << QByteArray("15abc") << 15.0;
    QTest::newRow("decimals") << QByteArray("  2014.5") << 2014.5;
    QTest::newRow("sign") << QByteArray("-3") << -3.0;
    QTest::newRow("exponent") << QByteArray("1E3") << 1000.0;
    QTest::newRow("no number") << QByteArray("abc") << 0.0;
    QTest::newRow("empty") << QByteArray() << 0.0;
}

void TestBalanceFiles::textNumbers()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QCOMPARE(acctTypes::textNumber(text), value);
}

void TestBalanceFiles::sablemere_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("messages"); // in order, parts of their texts
    QTest::addColumn<QString>("balance");      // empty: no balance
    QTest::addColumn<QString>("date");

    // The same five holdings for each version, so the sum stays 250.5 + 10 x 12.25 + 4 x 100 = 773
    // while the record places change. The last two add nothing but are included in the file's
    // count.
    const auto mixed = [](int version) {
        Sablemere f(version);
        f.unpriced(250.5f);        // valued at its quantity
        f.priced(1, 10, 12.25f);   // 122.50
        f.priced(3, 4, 100.0f, 2); // 400, a longer price block
        f.unpriced(0);             // a quantity of 0 does not count
        f.priced(2, -5, 3.0f);     // nor does a negative one
        return f.bytes();
    };
    QTest::newRow("version 15") << mixed(15) << QStringList{} << "773"
                                << "2024-03-31";
    // Version 14 has a tax code after each asset class code; a reader that missed it would be one
    // record off from the second holding on.
    QTest::newRow("version 14, tax codes") << mixed(14) << QStringList{} << "773"
                                           << "2024-03-31";
    // Before version 14, S is in record 1506 instead of 1507: (1506 - 1) x 4 = byte 6020, with the
    // count at 6024.
    QTest::newRow("version 13, counts at byte 6020")
        << mixed(13) << QStringList{OlderSablemere} << "773"
        << "2024-03-31";
    QTest::newRow("version 9") << mixed(9) << QStringList{OlderSablemere} << "773"
                               << "2024-03-31";
    {
        // One below the oldest version accepted above; the holding would otherwise give 10.
        Sablemere f(8);
        f.unpriced(10);
        QTest::newRow("version 8") << f.bytes() << QStringList{NotCompatibleSablemere} << ""
                                   << "";
    }
    {
        // The counts of a version 13 file read at byte 6024 would be wrong: here they are not
        // there.
        Sablemere f(13);
        f.unpriced(10);
        QByteArray bytes = f.bytes();
        QTest::newRow("version 13 one holding") << bytes << QStringList{OlderSablemere} << "10"
                                                << "2024-03-31";
    }
    {
        Sablemere f(15);
        f.unpriced(10);
        f.setCount(101);
        QTest::newRow("H = 101") << f.bytes() << QStringList{"x.dtb is not a Sablemere data file"}
                                 << ""
                                 << "";
    }
    {
        Sablemere f(15);
        f.unpriced(10);
        f.setCount(0);
        QTest::newRow("H = 0") << f.bytes() << QStringList{"is not a Sablemere data file"} << ""
                               << "";
    }
    {
        // No quantity above 0 gives no balance, but no message either.
        Sablemere f(15);
        f.unpriced(0);
        f.priced(1, 0, 5);
        QTest::newRow("all quantities 0") << f.bytes() << QStringList{} << ""
                                          << "";
    }
    {
        Sablemere f(15);
        f.unpriced(10);
        f.setDate(0);
        QTest::newRow("date 0") << f.bytes() << QStringList{"Type mismatch"} << ""
                                << "";
    }
    {
        Sablemere f(15);
        f.unpriced(10);
        f.setDate(133124); // month 13
        QTest::newRow("month 13") << f.bytes() << QStringList{"Type mismatch"} << ""
                                  << "";
    }
    {
        Sablemere f(15);
        f.unpriced(10);
        // Two-digit years span two centuries: 99 is 1999 here, while the 24 in the default date is
        // 2024.
        f.setDate(123199); // 12/31/99
        QTest::newRow("two-digit year 99") << f.bytes() << QStringList{} << "10"
                                           << "1999-12-31";
    }
    {
        Sablemere f(15);
        f.unpriced(10);
        f.priced(1, 2, 3);
        QByteArray bytes = f.bytes();
        // Cuts records 1542 and 1543. The second holding's price, in record 1538, is still there,
        // but its asset class code is gone.
        bytes.chop(8);
        QTest::newRow("truncated") << bytes << QStringList{"Input past end of file"} << ""
                                   << "";
    }
    {
        Sablemere f(15);
        // Comparisons such as "above 0" are false for NaN, so it could pass for a holding that
        // does not count; an error is expected instead.
        f.unpriced(std::numeric_limits<float>::quiet_NaN());
        QTest::newRow("NaN quantity") << f.bytes() << QStringList{"Overflow"} << ""
                                      << "";
    }
    {
        Sablemere f(15);
        f.unpriced(10);
        f.setCount(std::numeric_limits<float>::quiet_NaN());
        QTest::newRow("NaN count") << f.bytes() << QStringList{"Overflow"} << ""
                                   << "";
    }
    {
        Sablemere f(15);
        f.unpriced(5);
        // Key 0 places the price 6 x 3 + 8 = 26 records after the holding's start at 1518, in
        // record 1544; the file ends with record 1519.
        f.keyOnly(0, 5);
        QTest::newRow("price key pointing past the end")
            << f.bytes() << QStringList{"Input past end of file"} << ""
            << "";
    }
    {
        Sablemere f(15);
        // The price in record 1538 can be read, but the length 1e9 moves the next place to record
        // 2,000,001,540, about byte 8 billion, more than a 32-bit offset holds.
        f.priced(0, 1, 2.5f, 1e9f, false); // the block's end lies past the end of the file
        QTest::newRow("price block past the end")
            << f.bytes() << QStringList{"Input past end of file"} << ""
            << "";
    }
    {
        // Each holding is in range, their sum is not: refused with a reason (it was an
        // exception out of the reader).
        Sablemere f(15);
        // 6e14 is below the limit of about 9.22e14; two of them make 1.2e15.
        f.unpriced(6e14f);
        f.unpriced(6e14f);
        QTest::newRow("holdings adding past the range")
            << f.bytes()
            << QStringList{"x.dtb add up to more than Varnolt can hold (amounts from "
                           "-922337203685477.5808 to 922337203685477.5807)."}
            << ""
            << "";
    }
    {
        Sablemere f(14);
        f.unpriced(10);
        // Must follow unpriced, as it overwrites the code stored with the last holding.
        f.setLastTaxCode(31);
        QTest::newRow("tax code 31") << f.bytes() << QStringList{"Invalid tax type code"} << ""
                                     << "";
    }
}

void TestBalanceFiles::sablemere()
{
    // The name matters: some rows expect "x.dtb" in the message.
    readAndCheck(QStringLiteral("x.dtb"), &acctTypes::SablemereBalance);
}

// Money sums exactly: 300,000.01 and 0.02 give 300,000.03 (single precision would not).
void TestBalanceFiles::sablemereLargeBalanceExact()
{
    // 1 x 300000 + 0.25 + 0.5 x 0.5 = 300000.5.
    Sablemere f(15);
    f.priced(1, 1, 300000.0f);
    f.unpriced(0.25f);
    f.priced(2, 0.5f, 0.5f);
    int day = 0;
    Currency amount;
    QVERIFY(acctTypes::SablemereBalance(file(QStringLiteral("big.dtb"), f.bytes()), day, amount));
    QCOMPARE(amount, Currency::fromDecimalString(u"300000.5"));
}

void TestBalanceFiles::dunnockay_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("date");
    // 1 January 2010 and T = 2: 730.5 + 0.1 days later, 1 January 2012.
    const float start = 1012010;
    // The start date packs month, day and four-digit year: 1012010 is 1, 01, 2010. The fraction of
    // the 730.6 days is dropped; 731 would end on 2 January.
    QTest::newRow("2015") << BalanceFiles::dunnockay("Dunnocka", 2015, 1234.5f, 2, start)
                          << QStringList{} << "1234.5"
                          << "2012-01-01";
    // A layout between its neighbours: the group count sits where 2015 has it, while the numbers
    // start at byte 140000 as in 2013.
    QTest::newRow("2014, record 18, 36 skipped")
        << BalanceFiles::dunnockay("Dunnocka", 2014, 99.75f, 0, 6152020) << QStringList{} << "99.75"
        << "2020-06-15";
    // With no groups the balance is at 140000 + 4 x (14 + 3) = byte 140068. One year adds 365
    // whole days, and 29 February 2024 lies among them, hence 30 March.
    QTest::newRow("2013") << BalanceFiles::dunnockay("Dunnocka", 2013, 10, 1, 3312023, 0)
                          << QStringList{} << "10"
                          << "2024-03-30";
    QTest::newRow("2012") << BalanceFiles::dunnockay("Dunnocka", 2012, 10, 0, 1012012)
                          << QStringList{} << "10"
                          << "2012-01-01";
    // Laid out like 2012, so the year in the header alone must cause the refusal.
    QTest::newRow("2011") << BalanceFiles::dunnockay("Dunnocka", 2011, 10, 0, start)
                          << QStringList{NotCompatibleDunnockay} << ""
                          << "";
    QTest::newRow("wrong signature") << BalanceFiles::dunnockay("Sparrowx", 2015, 10, 0, start)
                                     << QStringList{NotCompatibleDunnockay} << ""
                                     << "";
    {
        QByteArray bytes = BalanceFiles::dunnockay("Dunnocka", 2015, 10, 0, start);
        // Overwrites the group count with text of equal length, so nothing after it shifts.
        // 2000000000 fits a 32-bit integer, but puts the balance near byte 120 billion of a
        // 143,228-byte file.
        bytes.replace(17 * 200, 12, QByteArray("2000000000  "));
        QTest::newRow("huge N") << bytes << QStringList{"Input past end of file"} << ""
                                << "";
    }
    {
        QByteArray bytes = BalanceFiles::dunnockay("Dunnocka", 2015, 10, 0, start);
        // Here the count itself is too large for an integer, so overflow is expected, not the end
        // of the file.
        bytes.replace(17 * 200, 12, QByteArray("9e99        "));
        QTest::newRow("N beyond range") << bytes << QStringList{"Overflow"} << ""
                                        << "";
    }
    {
        QByteArray bytes = BalanceFiles::dunnockay("Dunnocka", 2015, 10, 0, start);
        // The start date is the last record, so these 4 bytes remove just that; balance and years
        // can still be read.
        bytes.chop(4);
        QTest::newRow("truncated") << bytes << QStringList{"Input past end of file"} << ""
                                   << "";
    }
    QTest::newRow("infinite balance")
        << BalanceFiles::dunnockay("Dunnocka", 2015, std::numeric_limits<float>::infinity(), 0,
                                   start)
        << QStringList{"Overflow"} << ""
        << "";
    QTest::newRow("no start date")
        << BalanceFiles::dunnockay("Dunnocka", 2015, 10, 0, 0) << QStringList{"Type mismatch"} << ""
        << "";
    // 1e30 is a finite float, but the days it makes fit no day number.
    QTest::newRow("years beyond range")
        << BalanceFiles::dunnockay("Dunnocka", 2015, 10, 1e30f, start) << QStringList{"Overflow"}
        << ""
        << "";
}

void TestBalanceFiles::dunnockay()
{
    readAndCheck(QStringLiteral("x.wrb"), &acctTypes::DunnockayBalance);
}

QTEST_GUILESS_MAIN(TestBalanceFiles)
#include "tst_balancefiles.moc"
