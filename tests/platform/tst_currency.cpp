// Currency: rounding, exact sums and overflow detection.
#include "platform/currency.h"
#include "platform/currencytext.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <random>

// Checks amounts held as 64-bit counts of ten-thousandths, and the wider sums built from them.
// Data slots hand whole counts to the test of the same name, so a rounding slip shows as a wrong
// count and not as a near miss. Sums are taken in CurrencySum and narrowed by value(), which is
// empty past the range, while products, quotients and conversions from double throw
// CurrencyOverflow. Random runs hold the wide sum against a separate model made of two halves.
class TestCurrency : public QObject
{
    Q_OBJECT
private slots:
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("whole") << 12.0 << qint64(120000);
        QTest::newRow("smallest unit") << 0.0001 << qint64(1);
        // 0.00005 is half a unit and goes to the even 0; 0.00015 is 1.5 units and goes to the even
        // 2.
        QTest::newRow("half rounds to even down") << 0.00005 << qint64(0);
        QTest::newRow("half rounds to even up") << 0.00015 << qint64(2);
        // 1.00015 is 10001.5 units and 1.00025 is 10002.5, and both go to 10002. Neither double is
        // exactly that half, so the tie is one of the decimal value.
        QTest::newRow("decimal half") << 1.00015 << qint64(10002);
        QTest::newRow("decimal half even") << 1.00025 << qint64(10002);
        QTest::newRow("below half") << 1.000149 << qint64(10001);
        // -1.5 units go to -2: ties take the even neighbour on both sides of zero, not the higher
        // one.
        QTest::newRow("negative half") << -0.00015 << qint64(-2);
        QTest::newRow("negative") << -1234.5678 << qint64(-12345678);
        QTest::newRow("cents") << 19.99 << qint64(199900);
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(qint64, raw);
        QCOMPARE(Currency::fromDouble(value).raw(), raw);
    }

    void decimalText_data()
    {
        // `number`: read as programs print numbers (exponent, any number of decimals rounded
        // half to even), else as plain decimal text; the ten-thousandths by hand.
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("smallest") << false << "0.0001" << true << "0.0001";
        QTest::newRow("large") << false << "922337203685.4775" << true << "922337203685.4775";
        QTest::newRow("max") << false << "922337203685477.5807" << true << "922337203685477.5807";
        QTest::newRow("negative") << false << "-42.5" << true << "-42.5000";
        QTest::newRow("no decimals") << false << "7" << true << "7.0000";
        // Plain text with a fifth decimal is refused, not rounded.
        QTest::newRow("five decimals") << false << "1.23456" << false << "";
        QTest::newRow("letters") << false << "12a" << false << "";
        QTest::newRow("two dots") << false << "1.2.3" << false << "";
        QTest::newRow("too large") << false << "922337203685477.5808" << false << "";
        // INT64_MIN ten-thousandths. Without the sign these digits are one unit above the largest
        // amount, so the sign has a part in the range check.
        QTest::newRow("min") << false << "-922337203685477.5808" << true << "-922337203685477.5808";
        QTest::newRow("below min") << false << "-922337203685477.5809" << false << "";
        QTest::newRow("exponent") << false << "1e3" << false << "";
        QTest::newRow("empty") << false << "" << false << "";
        // 1e+15 is 10^19 ten-thousandths, above INT64_MAX at about 9.22 * 10^18; 9.2e+14 is 9.2 *
        // 10^18 and fits.
        QTest::newRow("number: exponent up") << true << "1e+15" << false << "";
        QTest::newRow("number: exponent up, in range")
            << true << "9.2e+14" << true << "920000000000000.0000";
        // Half a unit goes to the even 0; 0.50000001 of a unit in the next row goes up to 1.
        QTest::newRow("number: exponent down, half to even") << true << "5e-05" << true << "0.0000";
        QTest::newRow("number: exponent down, above half")
            << true << "5.0000001e-05" << true << "0.0001";
        // Too small for a double to hold. It rounds to zero, and the zero prints without a minus
        // sign.
        QTest::newRow("number: exponent down, far") << true << "-3e-400" << true << "0.0000";
        // 20001.5 units leave the odd 20001 for 20002. The next row lies below that half only in
        // digits a double would lose.
        QTest::newRow("number: many decimals, half to odd neighbour")
            << true << "2.00015" << true << "2.0002";
        QTest::newRow("number: many decimals, below half")
            << true << "2.000149999999999999999" << true << "2.0001";
        // INT64_MAX and 0.4 of a unit come down to INT64_MAX. With 0.5 the even neighbour is 2^63,
        // which does not fit, so the next row fails.
        QTest::newRow("number: max and a part of a unit below half")
            << true << "922337203685477.58074" << true << "922337203685477.5807";
        QTest::newRow("number: rounds past max") << true << "922337203685477.58075" << false << "";
        QTest::newRow("number: min")
            << true << "-922337203685477.5808" << true << "-922337203685477.5808";
        // Zero stays zero whatever its exponent, so a huge exponent alone is no overflow.
        QTest::newRow("number: zero with a huge exponent")
            << true << "0e999999999999" << true << "0.0000";
        QTest::newRow("number: leading zeros")
            << true << "0000000000000000000000012.5" << true << "12.5000";
        QTest::newRow("number: exponent without digits") << true << "1e" << false << "";
        QTest::newRow("number: no digits") << true << ".e5" << false << "";
        QTest::newRow("number: infinity") << true << "inf" << false << "";
    }
    void decimalText()
    {
        QFETCH(bool, number);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, canonical);
        bool parsed = false;
        const Currency c = number ? CurrencyText::fromNumber(text, &parsed)
                                  : Currency::fromDecimalString(text, &parsed);
        QCOMPARE(parsed, ok);
        // A refused text has no canonical form; its flag is checked and nothing else.
        if (ok)
            QCOMPARE(c.toDecimalString(), canonical);
    }

    void exactSums()
    {
        // A tenth of a cent a thousand times is exactly one unit, unlike floating point.
        CurrencySum sum;
        for (int i = 0; i < 10000; ++i)
            sum += Currency::fromRaw(1);
        QCOMPARE(sum.value(), std::optional(Currency::fromUnits(1)));
        QCOMPARE(Currency::min().toDecimalString(), QStringLiteral("-922337203685477.5808"));
    }

    void roundedToCents_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("exact") << qint64(12300) << qint64(12300);
        // A cent is 100 raw: 12250 is 122.5 cents and goes to 122, 12350 is 123.5 and goes to 124.
        QTest::newRow("half to even down") << qint64(12250) << qint64(12200);
        QTest::newRow("half to even up") << qint64(12350) << qint64(12400);
        QTest::newRow("above half") << qint64(12251) << qint64(12300);
        QTest::newRow("negative half") << qint64(-12350) << qint64(-12400);
        QTest::newRow("negative half even") << qint64(-12250) << qint64(-12200);
        // -122.49 cents is nearer to -122; the even rule is for exact halves.
        QTest::newRow("negative below half") << qint64(-12249) << qint64(-12200);
    }
    void roundedToCents()
    {
        QFETCH(qint64, raw);
        QFETCH(qint64, expected);
        QCOMPARE(Currency::fromRaw(raw).roundedToCents().raw(), expected);
    }

    void scaling()
    {
        QCOMPARE((Currency::fromUnits(100) * 0.05).raw(), qint64(50000));
        // 100000 raw over 3 is 33333.33, rounded to the nearest count.
        QCOMPARE((Currency::fromUnits(10) / 3.0).raw(), qint64(33333));
        QCOMPARE((Currency::fromRaw(5) * std::int64_t(3)).raw(), qint64(15));
    }

    // Sums at the ends of the range: INT64_MAX ten-thousandths is 922,337,203,685,477.5807,
    // INT64_MIN one further below zero.
    void checkedSums_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("subtract");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("expected");
        const qint64 top = std::numeric_limits<qint64>::max();
        const qint64 bottom = std::numeric_limits<qint64>::min();
        QTest::newRow("largest plus 0") << top << qint64(0) << false << true << top;
        QTest::newRow("largest plus 0.0001") << top << qint64(1) << false << false << qint64(0);
        // The ends have opposite signs, so INT64_MIN + INT64_MAX is -1 and fits.
        QTest::newRow("smallest plus largest") << bottom << top << false << true << qint64(-1);
        QTest::newRow("smallest less 0.0001") << bottom << qint64(1) << true << false << qint64(0);
        // 0 - INT64_MIN is 2^63, one past the largest count.
        QTest::newRow("0 less smallest") << qint64(0) << bottom << true << false << qint64(0);
        QTest::newRow("largest less largest") << top << top << true << true << qint64(0);
        // Two deposits of 500,000,000,000,000: each in range, their sum 10^15 is not.
        QTest::newRow("two halves of 10^15")
            << qint64(5000000000000000000) << qint64(5000000000000000000) << false << false
            << qint64(0);
    }
    void checkedSums()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(bool, subtract);
        QFETCH(bool, fits);
        QFETCH(qint64, expected);
        const Currency x = Currency::fromRaw(a);
        const Currency y = Currency::fromRaw(b);
        const std::optional<Currency> r =
            (subtract ? CurrencySum(x) - y : CurrencySum(x) + y).value();
        QCOMPARE(r.has_value(), fits);
        // Rows that do not fit carry 0 in expected, which is not compared.
        if (fits)
            QCOMPARE(r->raw(), expected);
        // A wide total past the range comes back into it exactly: the smallest amount added
        // after a sum above the largest.
        if (!subtract && !fits)
            QCOMPARE(
                (CurrencySum(x) + y + Currency::min()).value(),
                std::optional(Currency::fromRaw(a + (b + std::numeric_limits<qint64>::min()))));
    }

    // Wide sums against an independent exact model: each amount split into its high 32 bits
    // (signed) and low 32 bits (unsigned), the two halves summed apart in 64 bits, which cannot
    // overflow for fewer than 2^31 terms. The sum is in range exactly when the model's value is.
    void wideSumsAreExact()
    {
        // A fixed seed makes a failure repeatable from the run number in its message.
        std::mt19937_64 random(20261216);
        const qint64 ends[] = {std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint64>::min(), -1, 0, 1};
        for (int run = 0; run < 2000; ++run) {
            CurrencySum sum;
            std::int64_t high = 0;
            std::int64_t low = 0;
            const int terms = 1 + int(random() % 40);
            for (int k = 0; k < terms; ++k) {
                const std::uint64_t pick = random();
                // One pick in four takes an end of the range or a value near zero. The others are
                // shifted right by at least one place, since pick % 64 is not 0 when pick % 4 is
                // not, so they are never negative; negative terms come from the ends and from
                // subtraction.
                const qint64 amount =
                    pick % 4 == 0 ? ends[pick / 4 % 5] : qint64(random() >> (pick % 64));
                const bool subtract = (pick >> 8) % 3 == 0;
                // The shift keeps the sign, so h * 2^32 + l gives the amount back for negatives
                // too: -1 splits into h = -1 and l = 4294967295.
                const std::int64_t h = amount >> 32;
                const std::int64_t l = std::int64_t(std::uint64_t(amount) & 0xffffffffu);
                if (subtract) {
                    sum -= Currency::fromRaw(amount);
                    high -= h;
                    low -= l;
                } else {
                    sum += Currency::fromRaw(amount);
                    high += h;
                    low += l;
                }
            }
            // The model's value, normalised so that `low` lies in 0 .. 2^32 - 1.
            high += low >> 32;
            // The mask comes after the carry has gone into high; done first it would lose the
            // carry. A low of -1 carries -1 and leaves 4294967295.
            low &= 0xffffffff;
            // In range exactly when high lies in -2^31 .. 2^31 - 1.
            const bool fits = high >= INT32_MIN && high <= INT32_MAX;
            QVERIFY2(sum.inRange() == fits, qPrintable(QStringLiteral("run %1").arg(run)));
            if (fits) {
                // Joined as unsigned, which avoids shifting a negative value left; the cast then
                // reads the bits as a signed count.
                const std::int64_t expected =
                    std::int64_t(std::uint64_t(high) << 32 | std::uint64_t(low));
                QCOMPARE(sum.value()->raw(), expected);
            } else {
                QVERIFY(!sum.value());
            }
        }
    }

    // Scaling a wide sum rounds as the amount's own scaling does while it is in range, and stays
    // exact past it.
    void wideScaling()
    {
        // Both ends of the range, and -5, whose half is -2.5: a tie that both ways of scaling must
        // round alike.
        const Currency amounts[] = {Currency::fromRaw(123456789), Currency::max(), Currency::min(),
                                    Currency::fromRaw(-5)};
        const double factors[] = {0.5, 1.0 / 3.0, 0.999999, 0.0, -0.25};
        for (const Currency a : amounts)
            for (const double f : factors) {
                const std::optional<CurrencySum> s = CurrencySum(a).scaled(f);
                // An empty result means a factor that cannot be used; a total past the range shows
                // later, in value().
                QVERIFY(s);
                // Every product here is in range: |f| <= 1.
                QCOMPARE(s->value(), std::optional(a * f));
            }
        // 2^63 ten-thousandths (one past the largest amount) halved: 2^62, in range again.
        const Currency quarter = Currency::fromRaw(std::int64_t(1) << 62);
        const CurrencySum twice = CurrencySum(quarter) + quarter;
        QVERIFY(!twice.inRange());
        QCOMPARE(twice.scaled(0.5)->value(), std::optional(quarter));
        // An infinite factor gives an empty result here, not an exception.
        QVERIFY(!twice.scaled(std::numeric_limits<double>::infinity()));
    }

    void overflowIsReported()
    {
        // A sum past the range is no amount, and the smallest amount has no positive counterpart.
        QVERIFY(!(CurrencySum(Currency::max()) + Currency::fromRaw(1)).value());
        QVERIFY(!(CurrencySum(Currency::min()) - Currency::fromRaw(1)).value());
        QVERIFY(!Currency::min().negated());
        // -INT64_MAX is one above INT64_MIN, so the largest amount does have an opposite.
        QCOMPARE(Currency::max().negated(), std::optional(Currency::fromRaw(-INT64_MAX)));
        QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, Currency::max() * std::int64_t(2));
        // 1e16 units would be 10^20 ten-thousandths.
        QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, Currency::fromDouble(1e16));
        QVERIFY_THROWS_EXCEPTION(CurrencyOverflow,
                                 Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, Currency::fromUnits(1) / 0.0);
    }
};

QTEST_APPLESS_MAIN(TestCurrency)
#include "tst_currency.moc"
