// Tests of the regional formats read from locales and profiles, and of typed date reading.
#include "common/regional.h"
#include "common/state.h"
#include "platform/clock.h"
#include "platform/daynum.h"
#include "support/testenv.h"

#include <QTest>

using Common::IntlProfile;

namespace {
// Holds what ReadIntlSettings should leave in the six shared settings, in the order compareState
// checks them. The settings come from a QLocale or from an IntlProfile of raw texts, and both ways
// are compared through this one type. Formatting and reading of dates then work from those shared
// settings, so tests of typed dates set DateFmt themselves, and the round trip over the locales
// first reads the settings and then writes and reads today's date with them.
struct Formats
{
    QChar decSep, thouSep, currSym;
    QString dateFmt, dateFmtYY, mkrDteFmt;
};
} // namespace
// Both declarations specialise a Qt template, so they stand outside the unnamed namespace. They
// let addColumn and QFETCH carry the two types.
Q_DECLARE_METATYPE(Formats)
Q_DECLARE_METATYPE(Common::IntlProfile)

class TestRegional : public QObject
{
    Q_OBJECT

    static void compareState(const Formats &want)
    {
        // A failed QCOMPARE returns from this helper only, not from the test that called it, so
        // the callers make it their last step.
        QCOMPARE(DecSep, want.decSep);
        QCOMPARE(ThouSep, want.thouSep);
        QCOMPARE(CurrSym, want.currSym);
        QCOMPARE(DateFmt, want.dateFmt);
        QCOMPARE(DateFmtYY, want.dateFmtYY);
        QCOMPARE(MkrDteFmt, want.mkrDteFmt);
    }

private slots:
    void initTestCase() { TestEnv::isolate(); }
    // ReadIntlSettings and the direct writes to DateFmt change settings shared by the whole
    // program, so each row starts and ends with a reset.
    void init() { resetCommonState(); }
    void cleanup()
    {
        resetCommonState();
        // parseRegionalDate() pins another day; this puts back the time the rest of the tests run
        // under.
        Clock::setFixedNow(TestEnv::FixedNow);
    }

    void fromLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<Formats>("want");
        // Both arrays hold the full format, the one with a two-digit year and the short one
        // without leading zeros, in that order.
        const QString us[] = {"MM/DD/YYYY", "MM/DD/YY", "M/D/YY"};
        const QString dots[] = {"DD.MM.YYYY", "DD.MM.YY", "D.M.YY"};
        QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates)
                                       << Formats{u'.', u',', u'$', us[0], us[1], us[2]};
        QTest::newRow("Germany: day first with dots, comma decimals")
            << QLocale(QLocale::German, QLocale::Germany)
            << Formats{u',', u'.', QChar(0x20AC), dots[0], dots[1], dots[2]};
        // The currency setting holds one character, so "kr" becomes k, as CHF becomes C below.
        // 0x00A0 is the no-break space that groups Swedish digits.
        QTest::newRow("Sweden: ISO year first, currency kr cut to k")
            << QLocale(QLocale::Swedish, QLocale::Sweden)
            << Formats{u',', QChar(0x00A0), u'k', "YYYY-MM-DD", "YY-MM-DD", "YY-M-D"};
        // 0xFFE5 is the full-width yen sign.
        QTest::newRow("Japan: year first with slashes")
            << QLocale(QLocale::Japanese, QLocale::Japan)
            << Formats{u'.', u',', QChar(0xFFE5), "YYYY/MM/DD", "YY/MM/DD", "YY/M/D"};
        QTest::newRow("Switzerland: currency CHF cut to C")
            << QLocale(QLocale::German, QLocale::Switzerland)
            << Formats{u'.', QChar(0x2019), u'C', dots[0], dots[1], dots[2]};
        // The C locale supplies the point and the comma, while the currency sign and the date
        // formats fall back to $ and month first with slashes.
        QTest::newRow("C locale: separators only, the rest defaults")
            << QLocale::c() << Formats{u'.', u',', u'$', us[0], us[1], us[2]};
        // 0x202F is the narrow no-break space, a different character from Sweden's 0x00A0, so code
        // that looks for one of them misses the other.
        QTest::newRow("France: narrow blank grouping, day first with slashes")
            << QLocale(QLocale::French, QLocale::France)
            << Formats{u',', QChar(0x202F), QChar(0x20AC), "DD/MM/YYYY", "DD/MM/YY", "D/M/YY"};
    }
    void fromLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(Formats, want);
        Common::ReadIntlSettings(locale);
        compareState(want);
    }

    void pinnedDefaultLocaleIsRead()
    {
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // setDefault replaces it.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Common::ReadIntlSettings();
        // Put back ahead of the comparisons: a failed QCOMPARE leaves the test at once and would
        // let the German default leak into later tests.
        QLocale::setDefault(before);
        QCOMPARE(DecSep, QChar(u','));
        QCOMPARE(DateFmt, QStringLiteral("DD.MM.YYYY"));
    }

    void fromProfile_data()
    {
        QTest::addColumn<IntlProfile>("profile");
        QTest::addColumn<Formats>("want");
        // The group separator is the one setting without a fallback: it stays QChar(0), meaning no
        // grouping.
        QTest::newRow("everything missing gives the defaults")
            << IntlProfile{} << Formats{u'.', QChar(0), u'$', "MM/DD/YYYY", "MM/DD/YY", "M/D/YY"};
        // The short date pattern decides the order of day, month and year and nothing more. Its yy
        // and single M do not shorten the full format, which is still DD/MM/YYYY.
        QTest::newRow("lower-case d selects day first")
            << IntlProfile{".", ",", "$", "d/M/yy", "/"}
            << Formats{u'.', u',', u'$', "DD/MM/YYYY", "DD/MM/YY", "D/M/YY"};
        // The pattern begins with a quote and not with d or y, so the later d is not looked at and
        // month first applies. The hyphen still comes from the date separator.
        QTest::newRow("a quoted literal first gives month first")
            << IntlProfile{".", ",", "$", "'day' d/M/yy", "-"}
            << Formats{u'.', u',', u'$', "MM-DD-YYYY", "MM-DD-YY", "M-D-YY"};
        // A blank is kept as group separator, where regions do use one, but counts as missing in
        // the other three places.
        QTest::newRow("blank date separator, decimal and currency take defaults")
            << IntlProfile{" ", " ", " ", "yyyy MM dd", " "}
            << Formats{u'.', u' ', u'$', "YYYY/MM/DD", "YY/MM/DD", "YY/M/D"};
        QTest::newRow("longer values are cut to one character")
            << IntlProfile{",,", ". ", "kr", "dd.MM.yyyy", ".-"}
            << Formats{u',', u'.', u'k', "DD.MM.YYYY", "DD.MM.YY", "D.M.YY"};
        // U+200F is the invisible right-to-left mark. Kept as the separator, it would put a
        // character nobody can see or type into the formats.
        QTest::newRow("a direction mark as date separator counts as none")
            << IntlProfile{".", ",", "$", "d/M/y", QStringLiteral("\u200F/")}
            << Formats{u'.', u',', u'$', "DD/MM/YYYY", "DD/MM/YY", "D/M/YY"};
    }
    void fromProfile()
    {
        QFETCH(IntlProfile, profile);
        QFETCH(Formats, want);
        Common::ReadIntlSettings(profile);
        compareState(want);
    }

    void formatDay_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<QString>("text");
        // 7 March has a one-digit month and day, so padded and unpadded formats give different
        // texts, 03 against 3.
        QTest::newRow("four-digit year") << "MM/DD/YYYY"
                                         << "03/07/2024";
        QTest::newRow("two-digit year") << "DD.MM.YY"
                                        << "07.03.24";
        QTest::newRow("no leading zeros") << "YY-M-D"
                                          << "24-3-7";
    }
    void formatDay()
    {
        QFETCH(QString, fmt);
        QFETCH(QString, text);
        QCOMPARE(Common::formatDay(DayNum::fromYmd(2024, 3, 7), fmt), text);
    }

    void parseRegionalDate_data()
    {
        QTest::addColumn<QString>("dateFmt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("day"); // 0: not a date
        // Has to be the year that parseRegionalDate() pins the clock to, or the rows without a
        // year would expect the wrong day.
        const int thisYear = 2026;
        QTest::newRow("US full") << "MM/DD/YYYY"
                                 << "12/31/2025" << DayNum::fromYmd(2025, 12, 31);
        // Hyphens are read though the format has slashes. Two-digit years turn over between 29 and
        // 30: 29 is 2029, and 30 in the next row is 1930.
        QTest::newRow("US hyphens, two-digit year 29") << "MM/DD/YYYY"
                                                       << "1-2-29" << DayNum::fromYmd(2029, 1, 2);
        QTest::newRow("two-digit year 30 is 1930") << "MM/DD/YYYY"
                                                   << "1/2/30" << DayNum::fromYmd(1930, 1, 2);
        QTest::newRow("US without year takes this year")
            << "MM/DD/YYYY"
            << "3/4" << DayNum::fromYmd(thisYear, 3, 4);
        // A text that starts with a four-digit year is read year first, whatever order DateFmt
        // has.
        QTest::newRow("US ISO text") << "MM/DD/YYYY"
                                     << "2024-02-29" << DayNum::fromYmd(2024, 2, 29);
        QTest::newRow("German order") << "DD.MM.YYYY"
                                      << "3.4.2024" << DayNum::fromYmd(2024, 4, 3);
        QTest::newRow("German, blanks after dots") << "DD.MM.YYYY"
                                                   << "3. 4. 2024" << DayNum::fromYmd(2024, 4, 3);
        QTest::newRow("year first") << "YYYY-MM-DD"
                                    << "24-3-4" << DayNum::fromYmd(2024, 3, 4);
        // Without a year the rest keeps the order of the format, here month and then day.
        QTest::newRow("year first without year") << "YYYY-MM-DD"
                                                 << "3-4" << DayNum::fromYmd(thisYear, 3, 4);
        // A month out of range is refused; the first two groups are not swapped to make 13 a day.
        QTest::newRow("month 13") << "MM/DD/YYYY"
                                  << "13/1/2024" << 0;
        QTest::newRow("29 February of a common year") << "MM/DD/YYYY"
                                                      << "2/29/2025" << 0;
        QTest::newRow("letters") << "MM/DD/YYYY"
                                 << "1/2/x" << 0;
        // Digits without separators are not split up by position.
        QTest::newRow("one group") << "MM/DD/YYYY"
                                   << "12312024" << 0;
        QTest::newRow("four groups") << "MM/DD/YYYY"
                                     << "1/2/3/4" << 0;
        // The empty group after the last dot makes the text no date; it is not taken as a year
        // left out.
        QTest::newRow("trailing separator") << "DD.MM.YYYY"
                                            << "31.12." << 0;
        QTest::newRow("empty") << "MM/DD/YYYY"
                               << "" << 0;
    }
    void parseRegionalDate()
    {
        QFETCH(QString, dateFmt);
        QFETCH(QString, text);
        QFETCH(int, day);
        Clock::setFixedNow(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
        DateFmt = dateFmt;
        // A refused text gives no value, which value_or turns into the 0 of the table.
        QCOMPARE(Common::parseRegionalDate(text).value_or(0), day);
    }

    // Under every locale Qt knows, today's date written in each of the three formats reads back
    // as today, and the formats hold only visible characters (no direction marks).
    void everyLocaleReadsItsOwnDates_data()
    {
        QTest::addColumn<QLocale>("locale");
        const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        // Guards against a locale list so short that the test would pass having tried next to
        // nothing.
        QVERIFY(locales.size() > 300);
        for (const QLocale &locale : locales)
            QTest::addRow("%s", qPrintable(locale.bcp47Name() + u' ' +
                                           QLocale::territoryToCode(locale.territory())))
                << locale;
    }
    void everyLocaleReadsItsOwnDates()
    {
        QFETCH(QLocale, locale);
        // Comes first because both steps below depend on it: the formats are taken from the shared
        // settings, and parseRegionalDate reads the order of the parts from DateFmt.
        Common::ReadIntlSettings(locale);
        const int today = Clock::todayNum();
        // Two of the formats carry a two-digit year, so reading back today's date relies on the
        // clock standing between 1930 and 2029.
        for (const QString &fmt : {DateFmt, DateFmtYY, MkrDteFmt}) {
            // isPrint turns down direction marks and control characters, and isSpace the blanks
            // that isPrint lets through.
            for (QChar ch : fmt)
                QVERIFY2(ch.isPrint() && !ch.isSpace(), qPrintable(fmt));
            const QString text = Common::formatDay(today, fmt);
            QVERIFY2(Common::parseRegionalDate(text) == today,
                     qPrintable(locale.dateFormat(QLocale::ShortFormat) +
                                QStringLiteral(" wrote ") + text));
        }
    }
};

// Needs a core application but no window system, as the functions under test work on texts and
// shared settings.
QTEST_GUILESS_MAIN(TestRegional)
#include "tst_regional.moc"
