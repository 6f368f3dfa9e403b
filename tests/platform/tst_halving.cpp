// The halvings of a bracket of doubles taken as whole numbers, against the doubles' own halvings.
#include "platform/halving.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

struct Bracket
{
    double low, high;
    int halvings;
    friend bool operator==(const Bracket &, const Bracket &) = default;
};

// The doubles' halvings under the same rules: (low + high) / 2, low moving to a midpoint at or
// below `above`, high to one at or above `below`.
Bracket byDoubles(double low, double high, double above, double below, int most, double least)
{
    int k = 0;
    for (; k < most; ++k) {
        const double mid = (low + high) / 2;
        if (mid == low || mid == high || !(high - low >= least))
            break;
        if (mid <= above)
            low = mid;
        else if (mid >= below)
            high = mid;
        else
            break;
    }
    return {low, high, k};
}

Bracket byPlaces(double low, double high, double above, double below, int most, double least)
{
    const int k = Halving::whileKnown(low, high, above, below, most, least);
    return {low, high, k};
}

} // namespace

class TestHalving : public QObject
{
    Q_OBJECT
private slots:
    // Brackets of either sign, within one binade or reaching one as they narrow or never: the same
    // ends and count as the doubles' halvings, whichever limit ends them.
    void sameAsDoubles_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("above");
        QTest::addColumn<double>("below");
        QTest::addColumn<int>("most");
        QTest::addColumn<double>("least");
        QTest::addColumn<int>("halvings"); // the doubles' count, for the row's own sake
        // A loss rate's bracket towards a point in it, as the solver's halvings take it.
        const double low = -0x1.0a0db203276cep-10;
        const double high = -0x1.0a0db1f0p-10;
        const double root = -0x1.0a0db2000123p-10;
        QTest::newRow("negative, to the end") << low << high << root << root << 400 << 0.0 << 24;
        QTest::newRow("negative, between two rates")
            << low << high << root - 0x1p-50 << root + 0x1p-50 << 400 << 0.0 << 10;
        QTest::newRow("negative, the count ends it")
            << low << high << root << root << 5 << 0.0 << 5;
        QTest::newRow("negative, the width ends it")
            << low << high << root << root << 400 << 0x1p-48 << 11;
        QTest::newRow("positive") << 1.0 << 1.9999999999999998 << 1.3 << 1.3 << 400 << 0.0 << 52;
        QTest::newRow("positive, every midpoint low's")
            << 1.0 << 1.5 << inf << inf << 400 << 0.0 << 51;
        QTest::newRow("negative, every midpoint high's")
            << -1.5 << -1.0 << -inf << -inf << 400 << 0.0 << 51;
        QTest::newRow("a tie: ends three places apart")
            << 1.0 << std::nextafter(std::nextafter(std::nextafter(1.0, 2.0), 2.0), 2.0) << 1.0
            << 1.0 << 400 << 0.0 << 2;
        QTest::newRow("the first midpoint between") << 1.0 << 1.5 << 1.2 << 1.3 << 400 << 0.0 << 0;
        QTest::newRow("from the floor to 0, into the root's binade")
            << -0.0027 << 0.0 << root << root << 400 << 0.0 << 54;
        QTest::newRow("two binades to the end") << 1.0 << 2.5 << 2.0 << 2.0 << 400 << 0.0 << 52;
        QTest::newRow("both signs") << -1.0 << 1.0 << 0.3 << 0.3 << 400 << 0.0 << 55;
        QTest::newRow("subnormal")
            << 0x1p-1074 << 0x1p-1060 << 0x1p-1070 << 0x1p-1070 << 400 << 0.0 << 14;
        QTest::newRow("a binade whose unit is subnormal")
            << 0x1p-1000 << 0x1.8p-1000 << 0x1.3p-1000 << 0x1.3p-1000 << 400 << 0.0 << 51;
        QTest::newRow("infinite end") << 1.0 << inf << 2.0 << 2.0 << 400 << 0.0 << 0;
        QTest::newRow("the top binade, its sum overflowing")
            << 0x1p1023 << 0x1.8p1023 << 0x1.4p1023 << 0x1.4p1023 << 400 << 0.0 << 1;
    }
    void sameAsDoubles()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, above);
        QFETCH(double, below);
        QFETCH(int, most);
        QFETCH(double, least);
        QFETCH(int, halvings);
        const Bracket expected = byDoubles(low, high, above, below, most, least);
        QCOMPARE(expected.halvings, halvings);
        QCOMPARE(byPlaces(low, high, above, below, most, least), expected);
    }

    // Outside the precondition (low and high finite, above and below not NaN) no halving is
    // taken: a NaN bound compares false both ways, and the places' order would halve where the
    // doubles' loop would not.
    void outsidePrecondition_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("above");
        QTest::addColumn<double>("below");
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        const double root = -0x1.0a0db2000123p-10;
        const double low = -0x1.0a0db203276cep-10;
        const double high = -0x1.0a0db1f0p-10;
        QTest::newRow("above NaN") << low << high << nan << root;
        QTest::newRow("below NaN") << low << high << root << nan;
        QTest::newRow("both NaN") << low << high << nan << nan;
        QTest::newRow("below NaN, a bracket across binades") << -1.0 << 1.0 << 0.3 << nan;
        QTest::newRow("low NaN") << nan << high << root << root;
        QTest::newRow("high NaN") << low << nan << root << root;
        QTest::newRow("low infinite") << -inf << high << root << root;
    }
    void outsidePrecondition()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, above);
        QFETCH(double, below);
        double l = low;
        double h = high;
        QCOMPARE(Halving::whileKnown(l, h, above, below, 400, 0.0), 0);
        QVERIFY(std::bit_cast<std::uint64_t>(l) == std::bit_cast<std::uint64_t>(low));
        QVERIFY(std::bit_cast<std::uint64_t>(h) == std::bit_cast<std::uint64_t>(high));
    }

    // Random brackets of either sign towards random points, half of them within one binade, half
    // across a few: every one the same as the doubles' halvings.
    void sameAsDoublesAtRandom()
    {
        std::mt19937_64 random(20261218);
        std::uniform_real_distribution<double> unit(1.0, 2.0);
        std::uniform_int_distribution<int> exponent(-60, 60);
        for (int i = 0; i < 20000; ++i) {
            const double scale = std::ldexp(i % 2 ? -1.0 : 1.0, exponent(random));
            double low = unit(random) * scale;
            double high = unit(random) * scale * (i % 4 < 2 ? 1 : 8);
            if (high < low)
                std::swap(low, high);
            const double point = low + (high - low) * std::uniform_real_distribution<>()(random);
            const double gap = (high - low) * std::ldexp(1.0, -exponent(random) / 2 - 30);
            const double least = i % 3 ? 0.0 : (high - low) * 0x1p-30;
            const Bracket expected = byDoubles(low, high, point - gap, point + gap, 400, least);
            const Bracket walked = byPlaces(low, high, point - gap, point + gap, 400, least);
            if (!(walked == expected))
                QFAIL(qPrintable(QStringLiteral("bracket [%1, %2] towards %3 differs")
                                     .arg(low, 0, 'g', 17)
                                     .arg(high, 0, 'g', 17)
                                     .arg(point, 0, 'g', 17)));
        }
    }
};

QTEST_APPLESS_MAIN(TestHalving)
#include "tst_halving.moc"
