// Tests of the key filter: its verdicts, typed keys, Enter and pasted text on line edits.
#include "common/state.h"
#include "common/ui/keyfilter.h"
#include "platform/messages.h"
#include "support/testenv.h"
#include "support/ui/modalwait.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using Common::KeyVerdict;

namespace {
// These texts are compared in full with what the message boxes show, blanks and quotation marks
// included.
const QString numeric = QStringLiteral("Numeric entry required");
const QString positive = QStringLiteral("Positive entry required");
const QString slashOrHyphen = QStringLiteral("Use \" / \" or \" - \"");
const QString fullStop = QStringLiteral("Use \" . \" as separator");
} // namespace

class TestKeyFilter : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Both boxes belong to m_window, so these pointers are valid only until cleanup resets it.
    // modeFollowsTheBox builds its own window and does not use them.
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;

    // A window of two boxes, the first filtered in the given mode and focused.
    void makeWindow(int mode, const QString &firstName = QStringLiteral("TxtAmt"))
    {
        // The filter is installed before the window is shown and focused, so the first key already
        // meets it. The wait for activation matters because the Enter tests compare the focused
        // widget. A failed check in here ends this helper but not the test that called it.
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_first = new QLineEdit(m_window.get());
        m_first->setObjectName(firstName);
        m_second = new QLineEdit(m_window.get());
        layout->addWidget(m_first);
        layout->addWidget(m_second);
        Common::installKeyFilter(m_first, mode);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_first);
    }

    // Queues an OK for each message the step is expected to show, in order.
    static void expectMessages(const QStringList &texts)
    {
        // The answers have to be queued before the keys are sent, since the messages come up while
        // the keys are being handled.
        for (const QString &text : texts)
            Messages::Test::answer(Messages::Ok, text);
    }

    // What was shown, each box checked for the warning icon.
    static QStringList shownWarnings()
    {
        // A box with another icon or other buttons gives a one-entry list that names it, so the
        // caller's comparison fails and says which box was wrong. The texts add up over a test: a
        // second step is compared with the messages of both.
        for (const Messages::Box &box : Messages::Test::shown()) {
            if (box.icon != Messages::Exclamation || box.buttons != Messages::OkOnly)
                return {QStringLiteral("wrong box for ") + box.text};
        }
        return Messages::Test::shownTexts();
    }

    // decSep must not be empty, since its first character is taken. ThouSep is not touched here,
    // so tests of grouping set DecSep and ThouSep directly.
    static void setConvention(const QString &decSep, const QString &dateFmt)
    {
        DecSep = decSep.front();
        DateFmt = dateFmt;
    }

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetCommonState(); }
    void cleanup()
    {
        // The window goes first, so its filter is gone before the shared settings are reset.
        m_window.reset();
        TestEnv::checkUiScripts();
        resetCommonState();
    }

    // Mode 1 takes digits and the decimal separator, 6 also a hyphen, 4 digits alone, and 2 the
    // characters of a date. Drop clears the key without a word, while Refuse also shows a message.
    // A hyphen gets its own text in modes 1 and 4, since there the sign is what is wrong.
    void verdicts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("decSep");
        QTest::addColumn<QString>("dateFmt");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The kinds are turned into int because the table's column is of that type.
        const int pass = KeyVerdict::Pass, drop = KeyVerdict::Drop, refuse = KeyVerdict::Refuse;
        const QString us = "MM/DD/YYYY", de = "DD.MM.YYYY";
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        row("1: digit") << 1 << "." << us << int('7') << pass << "";
        row("1: full stop") << 1 << "." << us << int('.') << pass << "";
        row("1: comma") << 1 << "." << us << int(',') << refuse << numeric;
        row("1: hyphen") << 1 << "." << us << int('-') << refuse << positive;
        row("1: letter") << 1 << "." << us << int('a') << refuse << numeric;
        row("1: blank") << 1 << "." << us << int(' ') << refuse << numeric;
        row("1: slash") << 1 << "." << us << int('/') << refuse << numeric;
        // Backspace, Ctrl+V and Esc arrive as character codes 8, 22 and 27 and have to pass, or
        // the filter would block editing. Tab, Ctrl+A and line feed are dropped without a message,
        // as the user meant no text by them.
        row("1: Backspace") << 1 << "." << us << 8 << pass << "";
        row("1: Ctrl+V") << 1 << "." << us << 22 << pass << "";
        row("1: Esc") << 1 << "." << us << 27 << pass << "";
        row("1: Tab dropped silently") << 1 << "." << us << 9 << drop << "";
        row("1: Ctrl+A dropped silently") << 1 << "." << us << 1 << drop << "";
        row("6: line feed dropped silently") << 6 << "." << us << 10 << drop << "";
        // These line breaks lie outside the low control codes, so they are refused with a message
        // like other foreign characters instead of being dropped like a line feed.
        row("6: next line") << 6 << "." << us << 0x85 << refuse << numeric;
        row("6: line separator") << 6 << "." << us << 0x2028 << refuse << numeric;
        row("1: paragraph separator") << 1 << "." << us << 0x2029 << refuse << numeric;
        row("1, comma decimals: comma") << 1 << "," << us << int(',') << pass << "";
        row("1, comma decimals: full stop") << 1 << "," << us << int('.') << refuse << numeric;
        row("6, comma decimals: comma") << 6 << "," << us << int(',') << pass << "";
        row("6, comma decimals: hyphen") << 6 << "," << us << int('-') << pass << "";
        row("6, comma decimals: full stop") << 6 << "," << us << int('.') << refuse << numeric;
        row("6: blank") << 6 << "." << us << int(' ') << refuse << numeric;
        row("4: digit") << 4 << "." << us << int('0') << pass << "";
        row("4: hyphen") << 4 << "." << us << int('-') << refuse << positive;
        row("4: full stop") << 4 << "." << us << int('.') << refuse << numeric;
        // The comma is the decimal separator in this row and is refused all the same: a whole
        // number has no place for one.
        row("4: comma") << 4 << "," << us << int(',') << refuse << numeric;
        row("2, slashes: slash") << 2 << "." << us << int('/') << pass << "";
        row("2, slashes: hyphen") << 2 << "." << us << int('-') << pass << "";
        // With slashes in DateFmt a blank is dropped in silence, while with dots, further down, it
        // passes.
        row("2, slashes: blank vanishes") << 2 << "." << us << int(' ') << drop << "";
        // A full stop is taken for a wrong date separator and the message names the right ones. A
        // comma, like a letter, gets the general text.
        row("2, slashes: full stop") << 2 << "." << us << int('.') << refuse << slashOrHyphen;
        row("2, slashes: comma") << 2 << "." << us << int(',') << refuse << numeric;
        // A date box accepts the comma when it is the decimal separator, with either date format.
        // With a decimal point it is refused.
        row("2, slashes, comma decimals: comma") << 2 << "," << us << int(',') << pass << "";
        row("2, dots: full stop") << 2 << "," << de << int('.') << pass << "";
        row("2, dots: slash") << 2 << "," << de << int('/') << refuse << fullStop;
        row("2, dots: hyphen") << 2 << "," << de << int('-') << refuse << fullStop;
        row("2, dots: blank") << 2 << "," << de << int(' ') << pass << "";
        row("2, dots: comma with comma decimals") << 2 << "," << de << int(',') << pass << "";
        row("2, dots: comma with point decimals")
            << 2 << "." << de << int(',') << refuse << numeric;
        row("2: letter") << 2 << "." << us << int('x') << refuse << numeric;
        row("2: non-ASCII") << 2 << "." << us << 0xE9 << refuse << numeric;
    }
    void verdicts()
    {
        QFETCH(int, mode);
        QFETCH(QString, decSep);
        QFETCH(QString, dateFmt);
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(QString, message);
        // checkKey takes no convention as an argument. It reads the shared settings, which must
        // therefore be set first.
        setConvention(decSep, dateFmt);
        const KeyVerdict verdict = Common::checkKey(char16_t(code), mode);
        QCOMPARE(int(verdict.kind), kind);
        QCOMPARE(verdict.message, message);

        // KeyFilter shows the refusal and clears the key for every verdict but Pass.
        char16_t key = char16_t(code);
        // KeyFilter takes the key by reference and shows the message itself. A dropped key has no
        // message, so nothing is queued for it and the key must still come back as 0.
        expectMessages(message.isEmpty() ? QStringList{} : QStringList{message});
        Common::KeyFilter(key, mode);
        QCOMPARE(key, kind == KeyVerdict::Pass ? char16_t(code) : char16_t(0));
        QCOMPARE(shownWarnings(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    void typedKeys_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("decSep");
        QTest::addColumn<QString>("dateFmt");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        // The hyphen is refused as a sign, then the letter and the comma as not numeric, which
        // gives three messages in typing order. The keys between them are kept: 12, the point, 5
        // and 0 make 12.50.
        QTest::newRow("positive amount") << 1 << "."
                                         << "MM/DD/YYYY"
                                         << "12-a.5,0"
                                         << "12.50" << QStringList{positive, numeric, numeric};
        // The hyphen passes in this mode. The full stop is refused under a decimal comma, so the 5
        // after it joins the 12 and the text becomes -125,0.
        QTest::newRow("signed amount, comma decimals") << 6 << ","
                                                       << "MM/DD/YYYY"
                                                       << "-12.5,0"
                                                       << "-125,0" << QStringList{numeric};
        QTest::newRow("whole number") << 4 << "."
                                      << "MM/DD/YYYY"
                                      << "1-2.3"
                                      << "123" << QStringList{positive, numeric};
        // The blank vanishes without a message and the full stop is refused with one, leaving
        // 12/312-5. The filter judges single characters here and does not check that the result is
        // a date.
        QTest::newRow("date with slashes") << 2 << "."
                                           << "MM/DD/YYYY"
                                           << "12/ 31.2-5"
                                           << "12/312-5" << QStringList{slashOrHyphen};
        QTest::newRow("date with dots") << 2 << ","
                                        << "DD.MM.YYYY"
                                        << "31. 12/2"
                                        << "31. 122" << QStringList{fullStop};
    }
    void typedKeys()
    {
        QFETCH(int, mode);
        QFETCH(QString, decSep);
        QFETCH(QString, dateFmt);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        setConvention(decSep, dateFmt);
        makeWindow(mode);
        expectMessages(messages);
        QTest::keyClicks(m_first, typed);
        QCOMPARE(m_first->text(), text);
        QCOMPARE(shownWarnings(), messages);

        // Editing keys still work.
        QTest::keyClick(m_first, Qt::Key_Backspace);
        QTest::keyClick(m_first, Qt::Key_Home);
        QTest::keyClick(m_first, Qt::Key_Delete);
        // Backspace removed the last character and Delete, after Home, the first: 12.50 becomes
        // 2.5. The message list is unchanged, so none of these keys was refused.
        QCOMPARE(m_first->text(), text.mid(1, text.size() - 2));
        QCOMPARE(shownWarnings(), messages);

        // Ctrl+A selects the whole text, so the next key replaces it rather than joining it.
        QTest::keyClick(m_first, Qt::Key_A, Qt::ControlModifier);
        // checkKey drops the character code of Ctrl+A, yet in a real box the shortcut must still
        // select. If it did not, the 1 would be added to the text instead of replacing it.
        QTest::keyClicks(m_first, "1");
        QCOMPARE(m_first->text(), QStringLiteral("1"));
        QCOMPARE(shownWarnings(), messages);
    }

    // An amount typed or pasted as the program writes it keeps its group separators (the
    // reading of the amount drops them where they group digits); a count box refuses them.
    void groupSeparator_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QChar>("decSep");
        QTest::addColumn<QChar>("thouSep");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        // The comma groups thousands here and passes in an amount box, whereas the verdicts table
        // refuses it with ThouSep left alone.
        QTest::newRow("positive amount") << 1 << QChar(u'.') << QChar(u',') << "2,500.00"
                                         << "2,500.00" << QStringList{};
        QTest::newRow("signed amount, comma decimals")
            << 6 << QChar(u',') << QChar(u'.') << "-1.234,5"
            << "-1.234,5" << QStringList{};
        QTest::newRow("positive amount, blank grouping")
            << 1 << QChar(u',') << QChar(u' ') << "2 500,00"
            << "2 500,00" << QStringList{};
        // Where the region groups with a blank of some kind, every kind of blank groups: the
        // region's programs write the plain one, the no-break space and the narrow one alike.
        QTest::newRow("positive amount, narrow no-break space region, every blank")
            << 1 << QChar(u',') << QChar(0x202F) << QStringLiteral("1 234\u00A0567,5")
            << QStringLiteral("1 234\u00A0567,5") << QStringList{};
        QTest::newRow("signed amount, no-break space region, plain blank")
            << 6 << QChar(u',') << QChar(0x00A0) << "-12 345,5"
            << "-12 345,5" << QStringList{};
        // Where the region groups with an apostrophe, both apostrophes group: a Swiss region's
        // separator is the typographic one, its spreadsheets write the straight one.
        QTest::newRow("positive amount, apostrophe region, straight apostrophes")
            << 1 << QChar(u'.') << QChar(0x2019) << "1'234'567.89"
            << "1'234'567.89" << QStringList{};
        QTest::newRow("signed amount, apostrophe region, straight apostrophes")
            << 6 << QChar(u'.') << QChar(0x2019) << "-1'234'567.5"
            << "-1'234'567.5" << QStringList{};
        // Typed, the comma alone is refused and the digits around it stay, giving 2500. Pasted,
        // the same text is refused as a whole and the box stays empty.
        QTest::newRow("whole number refuses it") << 4 << QChar(u'.') << QChar(u',') << "2,500"
                                                 << "2500" << QStringList{numeric};
        // A full stop that groups and a decimal comma both pass, so the one message must come from
        // the semicolon.
        QTest::newRow("other characters still refused")
            << 1 << QChar(u',') << QChar(u'.') << "2.500,5;"
            << "2.500,5" << QStringList{numeric};
    }
    void groupSeparator()
    {
        QFETCH(int, mode);
        QFETCH(QChar, decSep);
        QFETCH(QChar, thouSep);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        DecSep = decSep;
        ThouSep = thouSep;
        makeWindow(mode);
        expectMessages(messages);
        QTest::keyClicks(m_first, typed);
        QCOMPARE(m_first->text(), text);
        QCOMPARE(shownWarnings(), messages);

        // Pasted, the same text is taken whole or refused whole.
        m_first->clear();
        // The queue is filled again because the typed keys used up the first answers. A refused
        // paste shows one message however many characters are wrong, which matches since no row
        // here expects more than one.
        expectMessages(messages);
        WindowTest::paste(m_first, typed);
        QCOMPARE(m_first->text(), messages.isEmpty() ? text : QString());
        // The second half of the list belongs to the paste. The messages of the typed keys are
        // still in the record.
        QCOMPARE(shownWarnings(), messages + messages);
    }

    // A group separator where it can group no digits: typed after the decimal separator (or
    // the decimal separator typed before one) it is refused at the key with the box's message,
    // the keys around it kept; a pasted text that is not one number is refused whole. It was
    // taken, and "2.500,00" typed or pasted under a decimal point became a text that read as
    // 2.5, or as another number once the separators were dropped. The box holds `start` with
    // its cursor at the "|" first.
    void groupSeparatorWithoutDigits_data()
    {
        // In rows with pasted set, text also marks where the cursor ends with a "|". In typed rows
        // it is the plain text.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QChar>("decSep");
        QTest::addColumn<QChar>("thouSep");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        const QChar point(u'.'), comma(u','), blank(u' ');
        const QStringList refused{numeric};
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        // 2.500 is taken, then the comma is refused because no group can follow the decimal point,
        // and the two zeros still arrive: 2.50000.
        row("point: comma typed after the point")
            << 1 << point << comma << "|" << false << "2.500,00"
            << "2.50000" << refused;
        row("point: comma typed after the point, signed")
            << 6 << point << comma << "|" << false << "-2.5,0"
            << "-2.50" << refused;
        // With the cursor between the 2 and the comma, the point would give 2.,500 and leave a
        // group after the decimal separator. The key is refused although the box holds no other
        // point.
        row("point: point typed before a group") << 1 << point << comma << "2|,500" << false << "."
                                                 << "2,500" << refused;
        row("point: grouped as written") << 1 << point << comma << "|" << false << "2,500.00"
                                         << "2,500.00" << QStringList{};
        // The same rule with the separators exchanged: 1,234 is read as a decimal fraction, so the
        // point after it cannot group and 1,23456 remains.
        row("comma: point typed after the comma")
            << 1 << comma << point << "|" << false << "1,234.56"
            << "1,23456" << refused;
        row("comma: blank typed after the comma") << 6 << comma << blank << "|" << false << "2,5 0"
                                                  << "2,50" << refused;
        row("comma: no-break space typed after the comma, blank region")
            << 1 << comma << QChar(0x202F) << "|" << false << QStringLiteral("2,5\u00A00") << "2,50"
            << refused;
        // After the blank come two digits and not three, so the pasted text is not one number and
        // nothing of it is kept.
        row("comma: misgrouped with a no-break space, pasted, blank region")
            << 1 << comma << QChar(0x202F) << "|" << true << QStringLiteral("12\u00A034,5") << "|"
            << refused;
        // A blank of any kind around a pasted amount is trimmed when it is read, as the plain
        // one is: a no-break space after it or a narrow one before it made the paste refused.
        row("comma: no-break space after, pasted, blank region")
            << 1 << comma << QChar(0x202F) << "|" << true << QStringLiteral("1234\u00A0")
            << QStringLiteral("1234\u00A0|") << QStringList{};
        row("comma: narrow no-break space before, pasted, blank region")
            << 6 << comma << QChar(0x202F) << "|" << true << QStringLiteral("\u202F-1 234,5")
            << QStringLiteral("\u202F-1 234,5|") << QStringList{};
        row("comma: plain blanks around, pasted, blank region")
            << 1 << comma << QChar(0x202F) << "|" << true << QStringLiteral(" 1\u00A0234,5 ")
            << QStringLiteral(" 1\u00A0234,5 |") << QStringList{};
        // The straight apostrophe counts as a separator in this region, so it has to group three
        // digits like the typographic one. Here 34 is a group of two.
        row("point: straight apostrophe misgrouping, pasted, apostrophe region")
            << 1 << point << QChar(0x2019) << "|" << true << "12'34.5"
            << "|" << refused;
        row("point: straight apostrophe typed after the point, apostrophe region")
            << 1 << point << QChar(0x2019) << "|" << false << "2.5'0"
            << "2.50" << refused;
        // Both kinds of apostrophe may occur in one number, and the text is kept as pasted,
        // without making them alike.
        row("point: both apostrophes pasted, apostrophe region")
            << 6 << point << QChar(0x2019) << "|" << true << QStringLiteral("-1\u2019234'567.5")
            << QStringLiteral("-1\u2019234'567.5|") << QStringList{};
        row("point: typographic apostrophes pasted, straight apostrophe region")
            << 1 << point << QChar(u'\'') << "|" << true << QStringLiteral("12\u2019345")
            << QStringLiteral("12\u2019345|") << QStringList{};
        // The paste is judged together with the 2.5 already in the box: an apostrophe after the
        // decimal point groups nothing.
        row("point: typographic apostrophe pasted after the point, apostrophe region")
            << 1 << point << QChar(0x2019) << "2.5|" << true << QStringLiteral("\u20190") << "2.5|"
            << refused;
        row("comma: grouped as written") << 6 << comma << point << "|" << false << "-1.234,5"
                                         << "-1.234,5" << QStringList{};
        row("point: decimal comma pasted") << 1 << point << comma << "|" << true << "2.500,00"
                                           << "|" << refused;
        // Read with a decimal comma this would be two and a half. Under a decimal point it is a
        // group of two digits, so it is refused rather than turned into 250.
        row("point: group of two pasted") << 1 << point << comma << "|" << true << "2,50"
                                          << "|" << refused;
        // The group at the end has three digits, but a leading group may have one to three, and
        // 1234 has four.
        row("point: leading group of four pasted")
            << 1 << point << comma << "|" << true << "1234,567"
            << "|" << refused;
        row("point: comma pasted after the point") << 1 << point << comma << "2.5|" << true << ","
                                                   << "2.5|" << refused;
        row("point: grouped amount pasted") << 1 << point << comma << "|" << true << "2,500.00"
                                            << "2,500.00|" << QStringList{};
        // The pasted part is no number by itself. What counts is the text that results, and 7 with
        // ,500.25 gives 7,500.25.
        row("point: the rest of a group pasted") << 1 << point << comma << "7|" << true << ",500.25"
                                                 << "7,500.25|" << QStringList{};
        row("comma: decimal point pasted") << 1 << comma << point << "|" << true << "1,234.56"
                                           << "|" << refused;
        // Each comma would be a decimal separator here, and a number has one at most.
        row("comma: two decimal commas pasted") << 6 << comma << point << "|" << true << "1,2,3"
                                                << "|" << refused;
        row("comma: grouped amount pasted") << 6 << comma << point << "|" << true << "-1.234,5"
                                            << "-1.234,5|" << QStringList{};
    }
    void groupSeparatorWithoutDigits()
    {
        QFETCH(int, mode);
        QFETCH(QChar, decSep);
        QFETCH(QChar, thouSep);
        QFETCH(QString, start);
        QFETCH(bool, pasted);
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        DecSep = decSep;
        ThouSep = thouSep;
        makeWindow(mode);
        // The marker is taken out of the text, and its index is the cursor position, since the
        // characters before it do not move.
        m_first->setText(QString(start).remove(u'|'));
        m_first->setCursorPosition(int(start.indexOf(u'|')));
        expectMessages(messages);
        if (pasted) {
            WindowTest::paste(m_first, input);
            // Putting the marker back at the cursor checks text and position in one comparison. A
            // refused paste must leave both as they were.
            QCOMPARE(m_first->text().insert(m_first->cursorPosition(), u'|'), text);
        } else {
            QTest::keyClicks(m_first, input);
            QCOMPARE(m_first->text(), text);
        }
        QCOMPARE(shownWarnings(), messages);
    }

    // Keys typed on while a refused key's message is up reach the message box, which has no
    // use for them; they go back to the box that refused the key once the message is gone, so
    // that what the box holds is not a prefix of what was typed. The Enter typed with them
    // answers the message and stores nothing.
    void keysTypedOnDuringRefusal()
    {
        makeWindow(Common::KeyPositiveAmount);
        // The scripted answers are switched off so that a real message box opens and can be sent
        // keys. They are switched on again once the typing is done.
        Messages::Test::end();
        QString shown;
        // The handler is set up before the keys are typed, because the call that types the x does
        // not return until the message is closed. It types on into the box, and its Return closes
        // it.
        ModalWait::whenShown<QMessageBox>([&shown](QMessageBox *box) {
            // The handler can be called with null when no message box appeared. The text then
            // stays empty and the comparison below fails.
            if (!box)
                return;
            shown = box->text();
            QTest::keyClicks(box, QStringLiteral("500.00"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        QSignalSpy returns(m_first, &QLineEdit::returnPressed);
        QTest::keyClicks(m_first, QStringLiteral("2x"));
        Messages::Test::begin();
        QCOMPARE(shown, numeric);
        // The keys come back through the event loop after the message has closed, so the text is
        // waited for: the 2 typed first, then 500.00. The refused x is not among them.
        QTRY_COMPARE(m_first->text(), QStringLiteral("2500.00"));
        QCOMPARE(returns.count(), 0);
        QCOMPARE(QApplication::focusWidget(), m_first);
    }

    void enterMovesToNextBox()
    {
        makeWindow(Common::KeyPositiveAmount);
        QTest::keyClicks(m_first, "42");
        // In an ordinary box the filter uses Enter up to move the focus, so returnPressed must not
        // be emitted. The spy is connected before the key is sent.
        QSignalSpy returns(m_first, &QLineEdit::returnPressed);
        QTest::keyClick(m_first, Qt::Key_Return);
        // The focus is waited for, not compared at once, as the move may be carried out after the
        // key event. The cursor of the box left behind goes back to the start.
        QTRY_COMPARE(QApplication::focusWidget(), m_second);
        QCOMPARE(m_first->text(), QStringLiteral("42"));
        QCOMPARE(m_first->cursorPosition(), 0);
        QCOMPARE(returns.count(), 0);
        QVERIFY(Messages::Test::shown().isEmpty());
    }

    // The object name Text1 marks the grid's cell editor. There Enter is passed on, so that
    // returnPressed is emitted once, and the focus stays.
    void enterReachesCellEditor()
    {
        makeWindow(Common::KeyPositiveAmount, QStringLiteral("Text1"));
        QSignalSpy returns(m_first, &QLineEdit::returnPressed);
        QTest::keyClick(m_first, Qt::Key_Enter);
        QCOMPARE(returns.count(), 1);
        // Pending events are run first, so that a focus move left in the queue would show in the
        // next check.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), m_first);
    }

    // The box holds `start` with the cursor at its "|" when the clipboard is pasted; `text` is
    // what it holds afterwards with its cursor at the "|".
    void pastedText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("dateFmt");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        // The paste goes in at the cursor after the 7 already there, and the cursor ends behind
        // it.
        QTest::newRow("amount") << 1 << "MM/DD/YYYY"
                                << "7|"
                                << "12.50"
                                << "712.50|" << QStringList{};
        QTest::newRow("fraction refused") << 1 << "MM/DD/YYYY"
                                          << "7|"
                                          << "1/2"
                                          << "7|" << QStringList{numeric};
        // The 12 before the letter would be accepted by itself, but a paste is not cut down to its
        // good part. It is refused whole with one message.
        QTest::newRow("trailing letter refused") << 1 << "MM/DD/YYYY"
                                                 << "7|"
                                                 << "12a"
                                                 << "7|" << QStringList{numeric};
        QTest::newRow("negative refused in a positive box") << 1 << "MM/DD/YYYY"
                                                            << "7|"
                                                            << "-5"
                                                            << "7|" << QStringList{positive};
        // Blanks and line ends are the characters that would be dropped without a message when
        // typed, so they are left out of the paste instead of causing a refusal: /31/2026 is added
        // to the 7.
        QTest::newRow("date blanks and line end left out") << 2 << "MM/DD/YYYY"
                                                           << "7|"
                                                           << "/3 1/2026\n"
                                                           << "7/31/2026|" << QStringList{};
        QTest::newRow("date with the wrong separator refused")
            << 2 << "MM/DD/YYYY"
            << "7|"
            << "/31.2026"
            << "7|" << QStringList{slashOrHyphen};
        // Line ends left out move the cursor back only by those before it.
        QTest::newRow("line ends between two digits") << 1 << "MM/DD/YYYY"
                                                      << "1|2"
                                                      << "3\r\r"
                                                      << "13|2" << QStringList{};
        // Two line ends follow the digit, but the cursor must stand at 1. Taking the number of
        // removed characters from its position would give a wrong place here.
        QTest::newRow("line ends into an empty box") << 1 << "MM/DD/YYYY"
                                                     << "|"
                                                     << "5\r\r"
                                                     << "5|" << QStringList{};
        // One line end comes before the digit and one after it. Only the first lies before the
        // cursor's final place, so the cursor stands behind the 3 and in front of the 2.
        QTest::newRow("line ends around a digit") << 1 << "MM/DD/YYYY"
                                                  << "1|2"
                                                  << "\r3\r"
                                                  << "13|2" << QStringList{};
        // Three blanks go and five characters remain, so the cursor stops at 5, just before the
        // year.
        QTest::newRow("blanks inside a pasted date") << 2 << "MM/DD/YYYY"
                                                     << "|2026"
                                                     << "7 / 31 /"
                                                     << "7/31/|2026" << QStringList{};
    }
    void pastedText()
    {
        QFETCH(int, mode);
        QFETCH(QString, dateFmt);
        QFETCH(QString, start);
        QFETCH(QString, clip);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        DateFmt = dateFmt;
        makeWindow(mode);
        // Text and cursor are put back for each of the two pastes, so the second does not build on
        // the first.
        const auto place = [this, &start] {
            m_first->setText(QString(start).remove(u'|'));
            m_first->setCursorPosition(int(start.indexOf(u'|')));
        };
        const auto shownText = [this] {
            return m_first->text().insert(m_first->cursorPosition(), u'|');
        };
        place();
        expectMessages(messages);
        WindowTest::paste(m_first, clip);
        QCOMPARE(shownText(), text);
        QCOMPARE(shownWarnings(), messages);

        // The context menu's paste takes the same path.
        place();
        expectMessages(messages);
        m_first->paste();
        // This paste does not arrive as a key, so events are run before the text is read, in case
        // the filter finishes its work on it from the queue.
        QCoreApplication::processEvents();
        QCOMPARE(shownText(), text);
        QCOMPARE(shownWarnings(), messages + messages);
    }

    void textSetByProgramStaysEditable()
    {
        makeWindow(Common::KeyPositiveAmount);
        // Text set by the program does not pass through the filter, so a comma is possible in it
        // without ThouSep being set in this test. Typing behind it must neither be refused nor
        // disturb what is there.
        m_first->setText(QStringLiteral("1,234.5"));
        m_first->end(false);
        QTest::keyClicks(m_first, "0");
        QCOMPARE(m_first->text(), QStringLiteral("1,234.50"));
        m_first->selectAll();
        QTest::keyClick(m_first, Qt::Key_Backspace);
        // Undo brings the whole text back in one step. The filter must not take this for a paste
        // and refuse it, so the text has to return with its comma and without a message.
        QTest::keyClick(m_first, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(m_first->text(), QStringLiteral("1,234.50"));
        QVERIFY(Messages::Test::shown().isEmpty());
    }

    // This form of installKeyFilter takes a function and not a fixed mode. It has to be asked
    // again as keys arrive, since the mode is changed after the filter is in place.
    void modeFollowsTheBox()
    {
        int mode = Common::NoKeyFilter;
        m_window = std::make_unique<QWidget>();
        auto *edit = new QLineEdit(m_window.get());
        Common::installKeyFilter(edit, [&mode] { return mode; });
        QTest::keyClicks(edit, "a-");
        QCOMPARE(edit->text(), QStringLiteral("a-"));
        mode = Common::KeySignedAmount;
        edit->clear();
        expectMessages({numeric});
        // The same two keys as before now meet the signed amount mode: the letter is refused with
        // a message and the hyphen stays.
        QTest::keyClicks(edit, "a-");
        QCOMPARE(edit->text(), QStringLiteral("-"));
        QCOMPARE(shownWarnings(), QStringList{numeric});
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestKeyFilter)
#include "tst_keyfilter.moc"
