// Tests of typed amounts and dates, value conversions, caption and export texts.
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "engine/periods.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/clock.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "support/testenv.h"

#include <QTest>

namespace {
// Compared word for word with the text shown, so a change of wording in the program has to be made
// here too.
const QString invalidEntry = QStringLiteral("Data field entry is invalid.");
const QString laterThanToday =
    QStringLiteral("Exercise Date entry is later than current system date.");

Currency money(const char *text)
{
    // These decimal strings use a point under both conventions: the rows with comma decimals also
    // write their expected amounts as "12.5".
    return Currency::fromDecimalString(QString::fromLatin1(text));
}

// Sets the separators of one of the two number conventions the tables use.
void useSeparators(const QString &convention)
{
    // Both separators are set together, so they can't end up the same character. A convention
    // other than a comma gives point decimals.
    if (convention == u",") {
        DecSep = u',';
        ThouSep = u'.';
    } else {
        DecSep = u'.';
        ThouSep = u',';
    }
}
} // namespace

// Checks the readers of typed amounts and dates, the value conversions, and the caption and export
// texts. Much of this code takes its rules from shared settings and not from arguments: DecSep,
// ThouSep, DateFmt, ExportFmt and the clock. A test therefore sets those first, queues an answer
// for each message it expects, makes the call, and then compares the result, the flags and the
// messages shown. init and cleanup reset the shared state around every row.
class TestTypedInput : public QObject
{
    Q_OBJECT

    // Queues an OK for each message the step is expected to show, in order.
    static void expectMessages(const QStringList &texts)
    {
        // Has to run before the call that shows the message, because the answer must be waiting
        // when the message comes up.
        for (const QString &text : texts)
            Messages::Test::answer(Messages::Ok, text);
    }

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetCommonState(); }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        // completeDate() moves the clock to other days, so the common test time is put back here.
        Clock::setFixedNow(TestEnv::FixedNow);
        resetCommonState();
        resetRequestState();
    }

    void parseCellAmount_data()
    {
        // The convention is the decimal separator, "." or ",". A refused text and a blank one both
        // give 0, and the bad column tells them apart.
        QTest::addColumn<QString>("convention");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("bad");
        QTest::newRow("plain") << "."
                               << "12.5"
                               << "12.5" << false;
        QTest::newRow("blanks around") << "."
                                       << "  -3.25 "
                                       << "-3.25" << false;
        // A cell with nothing but blanks is a valid 0 and brings no message.
        QTest::newRow("empty") << "."
                               << "   "
                               << "0" << false;
        QTest::newRow("grouped whole part") << "."
                                            << "1,234.5"
                                            << "1234.5" << false;
        // 0.00005 lies halfway between 0.0000 and 0.0001, and the even neighbour is 0.0000. The
        // extra decimal is rounded and is no reason to refuse.
        QTest::newRow("five decimals round half to even") << "."
                                                          << "0.00005"
                                                          << "0" << false;
        QTest::newRow("two dots") << "."
                                  << "1.2.3"
                                  << "0" << true;
        // Blanks are trimmed at the ends only; between digits a blank makes the text invalid under
        // this convention.
        QTest::newRow("blank between digits") << "."
                                              << "1 2"
                                              << "0" << true;
        QTest::newRow("begins with a slash") << "."
                                             << "/2"
                                             << "0" << true;
        QTest::newRow("slash and dot") << "."
                                       << "1/2.5"
                                       << "0" << true;
        // These three used to be stored as 0 without a word.
        QTest::newRow("fraction") << "."
                                  << "1/2"
                                  << "0" << true;
        QTest::newRow("whole and fraction") << "."
                                            << "1 3/4"
                                            << "0" << true;
        QTest::newRow("trailing letter") << "."
                                         << "12a"
                                         << "0" << true;
        // An amount beyond the range of Currency is refused like a bad text and not cut to the
        // largest value.
        QTest::newRow("too large for money") << "."
                                             << "99999999999999999"
                                             << "0" << true;
        QTest::newRow("comma decimals") << ","
                                        << "12,5"
                                        << "12.5" << false;
        QTest::newRow("comma decimals, dot grouping") << ","
                                                      << "1.234,5"
                                                      << "1234.5" << false;
        // A group separator that groups no digits made another number of the text ("12.5" as
        // 125 where "." groups); only whole groups of three are read.
        QTest::newRow("comma decimals, dot as decimal") << ","
                                                        << "12.5"
                                                        << "0" << true;
        // Grouping may repeat as long as each later group has three digits: 1, 234 and 567.
        QTest::newRow("comma decimals, two dot groups") << ","
                                                        << "1.234.567,5"
                                                        << "1234567.5" << false;
        QTest::newRow("amount as the program writes it") << "."
                                                         << "2,500.00"
                                                         << "2500" << false;
        // The sign stands before the leading group and does not count as one of its digits.
        QTest::newRow("negative, two groups") << "."
                                              << "-1,234,567.89"
                                              << "-1234567.89" << false;
        // Read without its comma this would be 250, though 2.50 may have been meant, so the text
        // is refused.
        QTest::newRow("separator before a group of two") << "."
                                                         << "2,50"
                                                         << "0" << true;
        QTest::newRow("separator before a group of four") << "."
                                                          << "2,5000.00"
                                                          << "0" << true;
        // Groups of three after a leading group of one to three digits: "1234,567" is no
        // number any region writes.
        QTest::newRow("leading group of four") << "."
                                               << "1234,567.5"
                                               << "0" << true;
        QTest::newRow("comma decimals, leading group of four") << ","
                                                               << "1234.567,5"
                                                               << "0" << true;
        // An amount in the other convention: here the comma is the decimal separator, and the
        // point after it would group digits among the decimals.
        QTest::newRow("comma decimals, point decimals") << ","
                                                        << "1,234.56"
                                                        << "0" << true;
        // A group separator needs a digit before it. The next row shows that a sign does not do
        // instead.
        QTest::newRow("separator first") << "."
                                         << ",500"
                                         << "0" << true;
        QTest::newRow("separator after the sign") << "."
                                                  << "-,500"
                                                  << "0" << true;
        QTest::newRow("separator last") << "."
                                        << "2,"
                                        << "0" << true;
        // The point is the decimal separator here, so the comma falls among the decimals, where no
        // grouping is allowed.
        QTest::newRow("separator in the decimals") << "."
                                                   << "2.500,00"
                                                   << "0" << true;
        QTest::newRow("comma decimals, two commas") << ","
                                                    << "1,2,3"
                                                    << "0" << true;
    }
    void parseCellAmount()
    {
        QFETCH(QString, convention);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(bool, bad);
        useSeparators(convention);
        // Starts as the opposite of what is expected, so ParseCellAmount has to write the flag for
        // good texts as well as bad ones.
        CellBad = !bad;
        // No row expects 99, so a refused text that left the old amount in place would fail here.
        // Refusal stores 0.
        Currency parsed = money("99");
        expectMessages(bad ? QStringList{invalidEntry} : QStringList{});
        Common::ParseCellAmount(text, parsed);
        QCOMPARE(parsed, Currency::fromDecimalString(value));
        QCOMPARE(CellBad, bad);
        // Good rows compare with an empty list, which shows that an accepted text brings no
        // message.
        QCOMPARE(Messages::Test::shownTexts(), bad ? QStringList{invalidEntry} : QStringList{});
        // front() needs an entry, and there is one only after a refusal.
        if (bad)
            QCOMPARE(Messages::Test::shown().front().icon, Messages::Exclamation);
    }

    // An amount as the region's own programs write it is read as it shows, in the region read
    // from its locale. A Swiss region groups with the typographic apostrophe, its spreadsheets
    // with the straight one: either groups there ("1'234'567.89" was refused). A blank of any
    // kind around an amount is trimmed, as the plain one is (a no-break space after an amount or
    // a narrow one before it made the text refused). A misgrouped amount stays refused.
    void regionsOwnAmounts_data()
    {
        QTest::addColumn<QLocale>("region");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // read by hand; empty: refused
        // Two languages of the same country, so the apostrophe rule is shown not to depend on
        // German alone.
        const QLocale deCH(QLocale::German, QLocale::Switzerland);
        const QLocale itCH(QLocale::Italian, QLocale::Switzerland);
        const QLocale frFR(QLocale::French, QLocale::France);
        // The return type is spelled out because a plain lambda would try to return a copy. The
        // values streamed in have to reach the very row that Qt Test keeps.
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        row("de_CH: straight apostrophes") << deCH << "1'234'567.89"
                                           << "1234567.89";
        row("de_CH: typographic apostrophes")
            << deCH << QStringLiteral("1\u2019234\u2019567.89") << "1234567.89";
        // Both apostrophes may group digits within one number: 12, 345 and 678 make 12345678.5.
        row("de_CH: both, negative")
            << deCH << QStringLiteral("-12'345\u2019678.5") << "-12345678.5";
        row("de_CH: straight, group of two") << deCH << "12'34.5"
                                             << "";
        // The apostrophe stands after the decimal point, where digits are not grouped, so even a
        // full group of three does not help.
        row("de_CH: typographic, after the point")
            << deCH << QStringLiteral("1.234\u2019567") << "";
        row("de_CH: straight, leading group of four") << deCH << "1234'567"
                                                      << "";
        row("it_CH: straight apostrophes") << itCH << "1'234'567.89"
                                           << "1234567.89";
        row("it_CH: typographic apostrophes")
            << itCH << QStringLiteral("-1\u2019234.5") << "-1234.5";
        row("it_CH: straight, group of four") << itCH << "1'2345.5"
                                              << "";
        // U+202F has two roles here: between digits it is the French group separator, and at
        // either end of the text it is trimmed like a plain blank.
        row("fr_FR: plain blanks around") << frFR << QStringLiteral(" 1\u202F234,5 ") << "1234.5";
        // Grouping is optional, so four digits in a row without a separator are accepted.
        row("fr_FR: no-break space after") << frFR << QStringLiteral("1234\u00A0") << "1234";
        row("fr_FR: no-break space after the decimals")
            << frFR << QStringLiteral("1\u202F234,5\u00A0") << "1234.5";
        row("fr_FR: narrow no-break space before")
            << frFR << QStringLiteral("\u202F1234,5") << "1234.5";
        row("fr_FR: every blank on both sides")
            << frFR << QStringLiteral("\u00A0 \u202F-12,5\u202F \u00A0") << "-12.5";
        // Once the blanks are trimmed nothing is left, which counts as an empty amount and not as
        // a refused one.
        row("fr_FR: blanks alone") << frFR << QStringLiteral("\u00A0\u202F ") << "0";
        row("fr_FR: no-break space misgrouping") << frFR << QStringLiteral("12\u00A034,5") << "";
        row("fr_FR: a Tab is no blank") << frFR << QStringLiteral("12,5\t") << "";
        // White space that is no blank stays: the amount boxes take none of it (an import trims
        // it as a file's padding).
        row("fr_FR: a next line is no blank") << frFR << QStringLiteral("\u008512,5") << "";
        row("fr_FR: a line separator is no blank") << frFR << QStringLiteral("12,5\u2028") << "";
        row("fr_FR: a paragraph separator is no blank")
            << frFR << QStringLiteral("\u2029 12,5") << "";
    }
    void regionsOwnAmounts()
    {
        QFETCH(QLocale, region);
        QFETCH(QString, text);
        QFETCH(QString, value);
        // Sets DecSep and ThouSep from the locale; the readers below take the separators from
        // there.
        Common::ReadIntlSettings(region);
        // The value column tells three cases apart: "0" is a blank text, an empty string a refused
        // one, and the rest are numbers. A row with a typed zero would be mistaken for a blank
        // text.
        const bool blank = value == u"0";
        const bool refused = value.isEmpty();
        // The reading of an amount box and its check of a pasted text.
        const std::optional<Currency> read = Common::regionalNumber(text);
        // regionalNumber gives no number for a blank text just as for a refused one, and
        // isAmountText says no to both. A grid cell differs: it takes a blank text as 0.
        QCOMPARE(read.has_value(), !refused && !blank);
        if (read)
            QCOMPARE(*read, Currency::fromDecimalString(value));
        QCOMPARE(Common::isAmountText(text), !refused && !blank);
        // A grid cell's amount.
        Currency cell = money("99");
        expectMessages(refused ? QStringList{invalidEntry} : QStringList{});
        Common::ParseCellAmount(text, cell);
        QCOMPARE(CellBad, refused);
        // A refused cell gets a zero amount in place of the 99 it started with.
        QCOMPARE(cell, refused ? Currency() : Currency::fromDecimalString(value));
        // One message at most also shows that regionalNumber and isAmountText refuse a text
        // silently; the message comes from ParseCellAmount.
        QCOMPARE(Messages::Test::shownTexts(), refused ? QStringList{invalidEntry} : QStringList{});
    }

    void parseAmount_data()
    {
        // ParseAmount is the lenient reader. It has no bad flag, and what it can't read becomes 0,
        // so a caller can't tell that from a typed zero.
        QTest::addColumn<QString>("convention");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "."
                               << ""
                               << "0";
        QTest::newRow("blanks") << "."
                                << "   "
                                << "0";
        // The commas are dropped without a look at the groups, which leaves 123.50.
        // ParseCellAmount refuses misplaced separators.
        QTest::newRow("separators removed wherever they stand") << "."
                                                                << "1,2,3.50"
                                                                << "123.5";
        QTest::newRow("currency symbol") << "."
                                         << "$12.56"
                                         << "12.56";
        QTest::newRow("leading hyphen") << "."
                                        << "-12.5"
                                        << "-12.5";
        // The number ends at a hyphen that follows digits, so a trailing minus does not make the
        // amount negative.
        QTest::newRow("trailing hyphen ignored") << "."
                                                 << "12.5-"
                                                 << "12.5";
        QTest::newRow("no digits") << "."
                                   << "abc"
                                   << "0";
        QTest::newRow("hyphen alone") << "."
                                      << "-"
                                      << "0";
        // The whole text counts as unreadable; the leading 1.2 is not used.
        QTest::newRow("two decimal separators") << "."
                                                << "1.2.3"
                                                << "0";
        // The part beyond four decimals, 0.00006, is more than half of 0.0001, so the last kept
        // digit goes up from 5 to 6.
        QTest::newRow("more than four decimals") << "."
                                                 << "1.23456"
                                                 << "1.2346";
        QTest::newRow("too large gives 0") << "."
                                           << "99999999999999999"
                                           << "0";
        // The point is the group separator here and is dropped, so 1.5 turns into 15.
        // ParseCellAmount refuses the like, such as "12.5", under this convention.
        QTest::newRow("comma: dot is grouping") << ","
                                                << "1.5"
                                                << "15";
        QTest::newRow("comma: decimals") << ","
                                         << "1.234,75"
                                         << "1234.75";
    }
    void parseAmount()
    {
        QFETCH(QString, convention);
        QFETCH(QString, text);
        QFETCH(QString, value);
        useSeparators(convention);
        QCOMPARE(Common::ParseAmount(text), Currency::fromDecimalString(value));
        // Holds for the unreadable rows too: this reader reports nothing to the user.
        QVERIFY(Messages::Test::shown().isEmpty());
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("convention");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        // Characters that can't belong to a number are passed over, but once the number has begun,
        // a blank or a hyphen ends it.
        QTest::newRow("currency symbol skipped") << "."
                                                 << "$12.56"
                                                 << "12.56";
        QTest::newRow("hyphen after digits ends") << "."
                                                  << "12-34"
                                                  << "12";
        QTest::newRow("blank after digits ends") << "."
                                                 << "1 234"
                                                 << "1";
        QTest::newRow("blank before digits skipped") << "."
                                                     << "  $ 5"
                                                     << "5";
        // The hyphen already begins the number, so the blank ends it and the hyphen is left alone.
        // In the row above, the blanks come before the number and are passed over. Callers have to
        // cope with a result that has no digit.
        QTest::newRow("blank after a hyphen ends") << "."
                                                   << "- 5"
                                                   << "-";
        // Parentheses are dropped without making the amount negative, as they would in
        // bookkeeping.
        QTest::newRow("parentheses skipped") << "."
                                             << "(50)"
                                             << "50";
        // The letter is skipped and does not end the number, so the digits on both sides join to
        // 15. It is not read as an exponent.
        QTest::newRow("letters skipped") << "."
                                         << "1e5"
                                         << "15";
        QTest::newRow("comma is not a number character") << "."
                                                         << "1,5"
                                                         << "15";
        // The result keeps the regional decimal separator, so it still has to be converted before
        // code that expects a point can use it.
        QTest::newRow("comma decimals") << ","
                                        << "1,5"
                                        << "1,5";
        QTest::newRow("comma decimals: dot skipped") << ","
                                                     << "1.5"
                                                     << "15";
    }
    void leadingNumber()
    {
        QFETCH(QString, convention);
        QFETCH(QString, text);
        QFETCH(QString, number);
        useSeparators(convention);
        QCOMPARE(Common::LeadingNumber(text), number);
    }

    void removeChar()
    {
        // The text is trimmed as well, so the outer blanks go though only the comma was named.
        QCOMPARE(Common::RemoveChar(" 1,234,5 ", u','), QStringLiteral("12345"));
        // QChar(0) is what ThouSep holds when a region has no group separator. Nothing is removed
        // then, but the blanks are still trimmed.
        QCOMPARE(Common::RemoveChar(" 1,234 ", QChar(0)), QStringLiteral("1,234"));
        // Upper and lower case count as different characters.
        QCOMPARE(Common::RemoveChar("aAa", u'a'), QStringLiteral("A"));
    }

    void nzNum_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("number");
        // Null, empty and blank values and a lone hyphen count as 0, so callers can do sums
        // without testing for them first.
        QTest::newRow("null") << QVariant() << 0.0;
        QTest::newRow("empty") << QVariant(QString()) << 0.0;
        QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << 0.0;
        QTest::newRow("hyphen") << QVariant(QStringLiteral("-")) << 0.0;
        QTest::newRow("text number") << QVariant(QStringLiteral("3.5")) << 3.5;
        QTest::newRow("grouped text") << QVariant(QStringLiteral("1,234.50")) << 1234.5;
        // A text that is not a number from end to end gives 0, not its leading 12.
        QTest::newRow("not numeric") << QVariant(QStringLiteral("12a")) << 0.0;
        QTest::newRow("double") << QVariant(2.25) << 2.25;
        QTest::newRow("integer") << QVariant(7) << 7.0;
        // Currency is a type of its own inside the QVariant and needs separate handling from the
        // built-in numbers.
        QTest::newRow("money") << QVariant::fromValue(money("-10.0001")) << -10.0001;
    }
    void nzNum()
    {
        QFETCH(QVariant, value);
        QFETCH(double, number);
        // Matters to the text rows: "1,234.50" reads as 1234.5 only while the comma groups digits.
        useSeparators(".");
        // QCOMPARE allows doubles a small relative difference, so -10.0001 need not match to the
        // last bit.
        QCOMPARE(Common::NzNum(value), number);
    }

    void decimalToCurrencyRounding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // empty: refused
        // Counted in steps of 0.0001 this is 2.5, and a tie goes to the even 2. The next row, 3.5,
        // goes to the even 4.
        QTest::newRow("half to even, down") << "0.00025"
                                            << "0.0002";
        QTest::newRow("half to even, up") << "0.00035"
                                          << "0.0004";
        // 2.51 steps is past the tie, so it goes up to 3. The digits after the fifth decimal have
        // to be looked at, or this would pass for a tie.
        QTest::newRow("above half") << "0.000251"
                                    << "0.0003";
        // Rounds by size, with the sign put aside: -3.5 steps becomes -4.
        QTest::newRow("negative up") << "-0.00035"
                                     << "-0.0004";
        // 99999.5 steps goes to the even 100000, so the carry runs through all the decimals into
        // the whole part.
        QTest::newRow("carry into units") << "9.99995"
                                          << "10";
        // Digits may be left out on one side of the separator, as the next two rows show, but not
        // on both.
        QTest::newRow("dot only") << "."
                                  << "";
        QTest::newRow("trailing separator") << "5."
                                            << "5";
        QTest::newRow("leading separator") << ".5"
                                           << "0.5";
        // A hyphen is taken as a sign in front only.
        QTest::newRow("inner hyphen") << "5-1"
                                      << "";
    }
    void decimalToCurrencyRounding()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        // The decimal separator is an argument here, so the result does not depend on DecSep.
        const std::optional<Currency> parsed = Common::decimalToCurrency(text, u'.');
        QCOMPARE(parsed.has_value(), !value.isEmpty());
        // Refused rows hold no value, and reading through the empty optional would be undefined.
        if (parsed)
            QCOMPARE(*parsed, Currency::fromDecimalString(value));
    }

    void lacksYear_data()
    {
        QTest::addColumn<QString>("dateFmt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lacks");
        // The answer comes from counting separators: two of them mean a year was typed, fewer mean
        // it is missing. Under a format with slashes, slashes and hyphens both count, even mixed,
        // as in "3-4/25".
        QTest::newRow("slash day and month") << "MM/DD/YYYY"
                                             << "3/4" << true;
        QTest::newRow("hyphen day and month") << "MM/DD/YYYY"
                                              << "3-4" << true;
        QTest::newRow("full with slashes") << "MM/DD/YYYY"
                                           << "3/4/25" << false;
        QTest::newRow("mixed separators") << "MM/DD/YYYY"
                                          << "3-4/25" << false;
        // The text is not checked for being a date; with no separator in it, the answer is simply
        // that the year is missing.
        QTest::newRow("no separator") << "MM/DD/YYYY"
                                      << "34" << true;
        QTest::newRow("dots: one") << "DD.MM.YYYY"
                                   << "3.4" << true;
        QTest::newRow("dots: two") << "DD.MM.YYYY"
                                   << "3.4.25" << false;
        // Under a dotted format the slashes are not counted, so this text with its three parts
        // counts as having no year.
        QTest::newRow("dots: slashes do not count") << "DD.MM.YYYY"
                                                    << "3/4/25" << true;
    }
    void lacksYear()
    {
        QFETCH(QString, dateFmt);
        QFETCH(QString, text);
        // LacksYear takes the separator to count from DateFmt, so it has to be set before the
        // call.
        DateFmt = dateFmt;
        QFETCH(bool, lacks);
        QCOMPARE(Common::LacksYear(text), lacks);
    }

    void completeDate_data()
    {
        QTest::addColumn<int>("today");
        QTest::addColumn<QString>("dateFmt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("warned");
        // The two days lie on either side of a change of year, where the choice between this year
        // and last year is easiest to get wrong.
        const int newYearsDay = DayNum::fromYmd(2027, 1, 1);
        const int newYearsEve = DayNum::fromYmd(2026, 12, 31);
        const QString us = "MM/DD/YYYY";
        QTest::newRow("empty") << newYearsDay << us << ""
                               << "" << false;
        // A text that is no date comes back unchanged and without a message, so the caller has to
        // check for that itself.
        QTest::newRow("not a date") << newYearsDay << us << "13/45"
                                    << "13/45" << false;
        // In this year it would be 31 December 2027, which is after today, so the year before is
        // taken. A date typed without a year thus never lands in the future.
        QTest::newRow("new year's day: yesterday is last year") << newYearsDay << us << "12/31"
                                                                << "12/31/2026" << false;
        // Today itself is not later than today and keeps this year. The result is written in the
        // full format, with leading zeros.
        QTest::newRow("new year's day: today is this year") << newYearsDay << us << "1/1"
                                                            << "01/01/2027" << false;
        // One day past today is enough: 2 January 2027 is still to come, so 2026 is used.
        QTest::newRow("new year's day: tomorrow is last year") << newYearsDay << us << "1-2"
                                                               << "01/02/2026" << false;
        QTest::newRow("new year's eve: today is this year") << newYearsEve << us << "12/31"
                                                            << "12/31/2026" << false;
        // Nearly a year back, yet not after today, so it stays in 2026: the nearer 1 January 2027
        // is not chosen.
        QTest::newRow("new year's eve: new year's day is this year") << newYearsEve << us << "1/1"
                                                                     << "01/01/2026" << false;
        // The blanks around the text are trimmed, and the day comes first in reading as well as in
        // writing.
        QTest::newRow("day first with dots") << newYearsDay << "DD.MM.YYYY"
                                             << " 2.1 "
                                             << "02.01.2026" << false;
        QTest::newRow("year first") << newYearsDay << "YYYY-MM-DD"
                                    << "12-31"
                                    << "2026-12-31" << false;
        // 29 February 2028 is after 10 February 2028, and 2027, 2026 and 2025 have no such day, so
        // the search goes back to 2024.
        QTest::newRow("29 February steps back to a leap year")
            << DayNum::fromYmd(2028, 2, 10) << us << "2/29"
            << "02/29/2024" << false;
        // A typed year is taken at its word: the text is neither moved to another year nor
        // rewritten with leading zeros, and the user is only told.
        QTest::newRow("full date after today is kept and warned") << newYearsDay << us << "1/2/2027"
                                                                  << "1/2/2027" << true;
        QTest::newRow("two-digit year 29 is after today") << newYearsDay << us << "1/2/29"
                                                          << "1/2/29" << true;
        // Read as 1930 and not as 2030, so there is nothing to warn about.
        QTest::newRow("two-digit year 30 is long past") << newYearsDay << us << "1/2/30"
                                                        << "1/2/30" << false;
        QTest::newRow("full date of today") << newYearsDay << us << "1/1/27"
                                            << "1/1/27" << false;
    }
    void completeDate()
    {
        QFETCH(int, today);
        QFETCH(QString, dateFmt);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(bool, warned);
        // One minute before midnight, so a comparison that let the time of day count, or rounded
        // it up to the next day, would fail.
        Clock::setFixedNow(QDateTime(DayNum::toDate(today), QTime(23, 59)));
        expectMessages(warned ? QStringList{laterThanToday} : QStringList{});
        DateFmt = dateFmt;
        QCOMPARE(Common::CompleteDate(text), result);
        // Rows without a warning compare with an empty list, so an unexpected message fails too.
        QCOMPARE(Messages::Test::shownTexts(),
                 warned ? QStringList{laterThanToday} : QStringList{});
        // front() needs a message to be there. The icon is Information, as the entry is accepted,
        // where a refused amount shows Exclamation.
        if (warned) {
            QCOMPARE(Messages::Test::shown().front().icon, Messages::Information);
            QCOMPARE(Messages::Test::shown().front().title, QStringLiteral("Varnolt"));
        }
    }

    void setMonthEndFlag_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<bool>("monthEnd");
        QTest::newRow("29 Feb of a leap year") << DayNum::fromYmd(2024, 2, 29) << true;
        // In 2024 the month still has a day to go, while in the common year 2025 the same date
        // closes it.
        QTest::newRow("28 Feb of a leap year") << DayNum::fromYmd(2024, 2, 28) << false;
        QTest::newRow("28 Feb of a common year") << DayNum::fromYmd(2025, 2, 28) << true;
        QTest::newRow("30 April") << DayNum::fromYmd(2025, 4, 30) << true;
        QTest::newRow("30 May") << DayNum::fromYmd(2025, 5, 30) << false;
        QTest::newRow("31 December") << DayNum::fromYmd(2025, 12, 31) << true;
    }
    void setMonthEndFlag()
    {
        QFETCH(int, date);
        QFETCH(bool, monthEnd);
        // Starts as the opposite of the expected value, so the test can't pass unless
        // SetMonthEndFlag writes the flag.
        MonEndFlag = !monthEnd;
        Common::SetMonthEndFlag(date);
        QCOMPARE(MonEndFlag, monthEnd);
    }

    void smallHelpers()
    {
        // The value comes back as decimal text, so c gives "12". Capitals and texts longer than
        // one digit give an empty text, as the checks below show.
        QCOMPARE(Common::HexDigit("c"), QStringLiteral("12"));
        QCOMPARE(Common::HexDigit("7"), QStringLiteral("7"));
        QVERIFY(Common::HexDigit("C").isEmpty());
        QVERIFY(Common::HexDigit("10").isEmpty());
        QCOMPARE(Common::StripCtrlChars(QStringLiteral("a\tb\r\nc")), QStringLiteral("abc"));
        // Each control character becomes one blank, so the length is kept and CR LF leaves two
        // blanks. StripCtrlChars above joins the parts instead.
        QCOMPARE(Common::BlankCtrlChars(QStringLiteral("a\tb\r\nc")), QStringLiteral("a b  c"));
        // The literal is split after \x7f because a hex escape takes in all the hex digits that
        // follow, and the b would become part of it. 0x7F and U+0085 both count as control
        // characters, while the accented letter stays.
        QCOMPARE(Common::BlankCtrlChars(QStringLiteral("a\x7f"
                                                       "b\u0085c\u00e9")),
                 QStringLiteral("a b c\u00e9"));
        // The two dates are six days apart and cover both ends of a week that starts on Sunday.
        QCOMPARE(Common::WeekdayName(DayNum::fromYmd(2026, 12, 13)), QStringLiteral("Sunday"));
        QCOMPARE(Common::WeekdayName(DayNum::fromYmd(2026, 12, 19)), QStringLiteral("Saturday"));
    }

    void doubleAmp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        // Captions treat a single ampersand as an access key mark, so it is doubled to show as
        // itself. The outer blanks are trimmed.
        QTest::newRow("single doubled") << " A & B "
                                        << "A && B";
        // A pair is taken as already doubled, so a caption without blanks around it can go through
        // twice and stay the same.
        QTest::newRow("pair kept") << "A&&B"
                                   << "A&&B";
        QTest::newRow("lone ampersand not scanned") << "&"
                                                    << "&";
        // The last character is covered too, though it has no neighbour to be compared with.
        QTest::newRow("at the end") << "AB&"
                                    << "AB&&";
        QTest::newRow("several") << "&A&B"
                                 << "&&A&&B";
        QTest::newRow("none") << "Smith"
                              << "Smith";
    }
    void doubleAmp()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QCOMPARE(Common::DoubleAmp(text), caption);
    }

    void exportField_data()
    {
        // The expected field includes the separator that follows it. "Y" is the delimited layout,
        // and "N" the text layout, which quotes the value and adds no separator.
        QTest::addColumn<QString>("convention");
        QTest::addColumn<QString>("exportFmt");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("field");
        // A null becomes one blank and not an empty field; an empty text gives the same.
        QTest::newRow("null, delimited") << "."
                                         << "Y" << QVariant() << " ,";
        QTest::newRow("empty text, delimited") << "."
                                               << "Y" << QVariant(QString()) << " ,";
        // With comma decimals the fields are parted by a Tab, so a comma inside a value is
        // harmless and needs no quotes.
        QTest::newRow("comma decimals: Tab separator")
            << ","
            << "Y" << QVariant(QStringLiteral("1,5")) << "1,5\t";
        QTest::newRow("text holding the comma is quoted")
            << "."
            << "Y" << QVariant(QStringLiteral("a,b")) << "\"a,b\",";
        // A reader of the file takes a doubled quote inside a quoted field as one quote, so the
        // text comes back as it was.
        QTest::newRow("inner quotes doubled")
            << "."
            << "Y" << QVariant(QStringLiteral("say \"hi\", then")) << "\"say \"\"hi\"\", then\",";
        QTest::newRow("a quote alone quotes the value")
            << "."
            << "Y" << QVariant(QStringLiteral("say \"hi\"")) << "\"say \"\"hi\"\"\",";
        // The six quotes are the outer pair and the two inner ones, each doubled.
        QTest::newRow("text layout: inner quotes doubled")
            << "."
            << "N" << QVariant(QStringLiteral("\"q\"")) << "\"\"\"q\"\"\"";
        // A Tab left in the text would begin a new field under this convention, so a blank takes
        // its place.
        QTest::newRow("comma decimals: a Tab in the text is a blank")
            << ","
            << "Y" << QVariant(QStringLiteral("a\tb")) << "a b\t";
        // Line ends are replaced one character at a time, so CR LF leaves two blanks. Left in,
        // they would break the record over several lines.
        QTest::newRow("line ends are blanks")
            << "."
            << "Y" << QVariant(QStringLiteral("a\rb\nc\r\nd")) << "a b c  d,";
        QTest::newRow("text layout: line ends are blanks")
            << "."
            << "N" << QVariant(QStringLiteral("say \"a\r\nb\"")) << "\"say \"\"a  b\"\"\"";
        // Money is written with the regional decimal separator, without grouping and without zeros
        // at the end.
        QTest::newRow("money with regional decimals")
            << ","
            << "Y" << QVariant::fromValue(money("-1234.5")) << "-1234,5\t";
        QTest::newRow("whole money") << "."
                                     << "Y" << QVariant::fromValue(money("100")) << "100,";
        QTest::newRow("text layout: quoted, no separator")
            << "."
            << "N" << QVariant(QStringLiteral("a,b")) << "\"a,b\"";
        // The blank that stands for a null is quoted like other values in this layout.
        QTest::newRow("text layout: null") << "."
                                           << "N" << QVariant() << "\" \"";
    }
    void exportField()
    {
        QFETCH(QString, convention);
        QFETCH(QString, exportFmt);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        // Decides two things for ExportField: the decimal separator of money and whether a comma
        // or a Tab ends a delimited field.
        useSeparators(convention);
        ExportFmt = exportFmt;
        QCOMPARE(Common::ExportField(value), field);
    }
};

// No window system is needed, because the messages are answered from the queue and not by a user.
QTEST_GUILESS_MAIN(TestTypedInput)
#include "tst_typedinput.moc"
