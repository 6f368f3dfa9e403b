// The application's guard at the event loop: an error of any type that escapes any event's
// delivery is shown in words and the program goes on; the command it stopped fails, what it had
// begun in the database is rolled back, only the window whose own opening failed is closed, and
// a failure that repeats brings no loop of messages.
#include "platform/aftercommand.h"
#include "platform/busy.h"
#include "platform/dao/dao.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/messages.h"
#include "platform/textfile.h"
#include "platform/ui/guardedapp.h"
#include "platform/uiscript.h"
#include "support/testenv.h"
#include "support/thrown.h"
#include "support/ui/windowtest.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Qt's own frames between the application and a handler are built without unwinding clean-ups:
// what they hold when an error passes through them (an event's points, a guarded pointer's
// count) stays allocated. That is the price of going on after the error, not a leak of ours.
using QtFramesLeak = __lsan::ScopedDisabler;
#else
struct QtFramesLeak
{
};
#endif

using namespace Messages;

namespace {

const QString OutOfRange = QStringLiteral("currency value out of range");

// A widget that fails in the event it is told to fail in, while armed.
class Failing : public QWidget
{
public:
    explicit Failing(QEvent::Type failIn, Thrown thrown = Thrown::RuntimeError,
                     QWidget *parent = nullptr)
        : QWidget(parent), m_failIn(failIn), m_thrown(thrown)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

    bool armed = false;
    bool always = false;   // fails every time, not only once
    bool ownGuard = false; // the event's work runs under the window's own EventGuard::run
    bool closed = false;
    int paints = 0;
    int drawn = 0; // paints that did not fail

    void fail()
    {
        armed = always;
        throwOne(m_thrown, OutOfRange);
    }

protected:
    void showEvent(QShowEvent *) override { failIf(QEvent::Show); }
    void resizeEvent(QResizeEvent *) override { failIf(QEvent::Resize); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        ++paints;
        failIf(QEvent::Paint);
        ++drawn;
    }
    void timerEvent(QTimerEvent *) override { failIf(QEvent::Timer); }
    void keyPressEvent(QKeyEvent *) override { failIf(QEvent::KeyPress); }
    void hideEvent(QHideEvent *) override { failIf(QEvent::Hide); }
    void focusOutEvent(QFocusEvent *) override { failIf(QEvent::FocusOut); }
    void closeEvent(QCloseEvent *) override { closed = true; }

private:
    void failIf(QEvent::Type type)
    {
        if (type != m_failIn || !armed)
            return;
        if (ownGuard)
            EventGuard::run([this] { fail(); });
        else
            fail();
    }

    QEvent::Type m_failIn;
    Thrown m_thrown;
};

// A window with a button, a line edit the user types into, and a part (a child widget, hidden
// until a click shows it) that can fail.
class Window : public Failing
{
public:
    explicit Window(QEvent::Type failIn, Thrown thrown = Thrown::RuntimeError,
                    QEvent::Type partFailsIn = QEvent::None)
        : Failing(failIn, thrown)
    {
        button = new QPushButton(QStringLiteral("Go"), this);
        typed = new QLineEdit(this);
        part = new Failing(partFailsIn, thrown, this);
        part->setMinimumSize(40, 20);
        part->hide();
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(button);
        layout->addWidget(typed);
        layout->addWidget(part);
        // A slot called from a click: the failure passes through the button's event.
        connect(button, &QPushButton::clicked, this, [this, failIn] {
            if (failIn == QEvent::MetaCall)
                fail();
            else
                part->show();
        });
    }

    QPushButton *button = nullptr;
    QLineEdit *typed = nullptr;
    Failing *part = nullptr;
};

// A database file with one table of numbers, T (N).
struct Store
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.mdb"));
    dao::Database db = make(path);

    static dao::Database make(const QString &path)
    {
        dao::Database db = dao::Database::create(path);
        db.createTable(QStringLiteral("T"),
                       {dao::FieldDef::of(QStringLiteral("N"), dao::FieldType::Long)});
        return db;
    }
    void insert(int n) { db.execute(QStringLiteral("INSERT INTO T (N) VALUES (?)"), {n}); }
    // The numbers in the file as it is opened again, after a check for damage.
    QList<int> saved()
    {
        db.close();
        db = dao::Database::open(path);
        db.checkDamage();
        QList<int> rows;
        for (dao::Recordset r = db.openSnapshot(QStringLiteral("SELECT N FROM T ORDER BY N"));
             !r.eof(); r.moveNext())
            rows << r.field(0).toInt();
        return rows;
    }
    // Saves n the ordinary way.
    void save(int n)
    {
        dao::Transaction transaction(db);
        insert(n);
        transaction.commit();
    }
};

QString notSaved(Thrown thrown)
{
    return wordsFor(thrown, OutOfRange) + QStringLiteral("\n\n") + EventGuard::NotSaved;
}

} // namespace

class TestEventLoop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void cleanup() { TestEnv::checkUiScripts(); }

    void escapedErrorIsShown_data()
    {
        QTest::addColumn<int>("failIn");
        QTest::addColumn<Thrown>("thrown");
        QTest::addColumn<bool>("windowCloses");
        // The opening failed: the window would stay behind hidden, so it closes.
        QTest::newRow("show") << int(QEvent::Show) << Thrown::RuntimeError << true;
        // A shown window that fails later stays, as the user left it.
        QTest::newRow("resize") << int(QEvent::Resize) << Thrown::RuntimeError << false;
        QTest::newRow("paint") << int(QEvent::Paint) << Thrown::RuntimeError << false;
        QTest::newRow("timer") << int(QEvent::Timer) << Thrown::RuntimeError << false;
        QTest::newRow("key") << int(QEvent::KeyPress) << Thrown::RuntimeError << false;
        QTest::newRow("slot of a click") << int(QEvent::MetaCall) << Thrown::RuntimeError << false;
        // Every thrown object is caught and told in words.
        QTest::newRow("show, out of memory") << int(QEvent::Show) << Thrown::OutOfMemory << true;
        QTest::newRow("key, an int") << int(QEvent::KeyPress) << Thrown::Int << false;
        QTest::newRow("timer, an int") << int(QEvent::Timer) << Thrown::Int << false;
        QTest::newRow("slot of a click, out of memory")
            << int(QEvent::MetaCall) << Thrown::OutOfMemory << false;
    }
    void escapedErrorIsShown()
    {
        QFETCH(int, failIn);
        QFETCH(Thrown, thrown);
        QFETCH(bool, windowCloses);
        const auto type = QEvent::Type(failIn);
        // From the window's making on: the accessibility of its button takes the guarded
        // pointer's count that a failing click leaves counted.
        [[maybe_unused]] const QtFramesLeak failing;
        Window w(type, thrown);
        w.resize(200, 100);
        w.armed = type == QEvent::Show;
        Test::answer(Ok, wordsFor(thrown, OutOfRange));
        w.show();
        if (type != QEvent::Show) {
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.armed = true;
            switch (type) {
            case QEvent::Resize:
                w.resize(300, 150);
                break;
            case QEvent::Paint:
                w.repaint();
                break;
            case QEvent::Timer:
                w.startTimer(0);
                break;
            case QEvent::KeyPress:
                QTest::keyClick(&w, Qt::Key_A);
                break;
            default:
                QTest::mouseClick(w.button, Qt::LeftButton);
                break;
            }
        }
        // The message comes once the failed delivery has ended.
        QTRY_COMPARE(Test::shownTexts(), QStringList{wordsFor(thrown, OutOfRange)});
        QCOMPARE(Test::shown()[0].icon, Exclamation);
        QTRY_COMPARE(w.closed, windowCloses);
        QCOMPARE(w.isVisible(), !windowCloses);
        // The program goes on: the loop still delivers.
        bool ran = false;
        QTimer::singleShot(0, this, [&ran] { ran = true; });
        QTRY_VERIFY(ran);
    }

    // A part of an open window that fails leaves the window open with what the user typed in it.
    void failingPartLeavesItsWindow_data()
    {
        QTest::addColumn<int>("partFailsIn");
        QTest::newRow("the part's show") << int(QEvent::Show);
        QTest::newRow("the part's paint") << int(QEvent::Paint);
        QTest::newRow("the part's resize") << int(QEvent::Resize);
    }
    void failingPartLeavesItsWindow()
    {
        QFETCH(int, partFailsIn);
        Window w(QEvent::None, Thrown::RuntimeError, QEvent::Type(partFailsIn));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.typed, QStringLiteral("typed by the user"));
        w.part->armed = true;
        Test::answer(Ok, OutOfRange);
        {
            [[maybe_unused]] const QtFramesLeak failing;
            QTest::mouseClick(w.button, Qt::LeftButton); // shows the part
            if (QEvent::Type(partFailsIn) == QEvent::Paint)
                w.part->repaint();
        }
        QTRY_COMPARE(Test::shownTexts(), QStringList{OutOfRange});
        QTest::qWait(50);
        QVERIFY(!w.closed);
        QVERIFY(w.isVisible());
        QCOMPARE(w.typed->text(), QStringLiteral("typed by the user"));
    }

    // The error reaches the command whose step it stopped: run() gives false (its clean-up
    // runs) and the steps after the failed one do not run. A failure in a pass of the event loop
    // inside the command is another action's and leaves the command going.
    void failedStepStopsItsCommand_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<Thrown>("thrown");
        QTest::addColumn<bool>("commandGoesOn");
        QTest::addColumn<bool>("windowCloses");
        // The command shows a window whose opening fails.
        QTest::newRow("the window's show") << "show" << Thrown::RuntimeError << false << true;
        QTest::newRow("the window's show, an int") << "show" << Thrown::Int << false << true;
        // The command shows a part of an open window: the part failed, not the window.
        QTest::newRow("a part's show") << "part" << Thrown::OutOfMemory << false << false;
        // The window's own guard took its error; the command goes on but has failed.
        QTest::newRow("the window's own guard")
            << "own guard" << Thrown::RuntimeError << true << false;
        // The error is another event's, settled where it was delivered.
        QTest::newRow("a timer in a modal loop")
            << "modal loop" << Thrown::RuntimeError << true << false;
        QTest::newRow("a timer while events run") << "events run" << Thrown::Int << true << false;
    }
    void failedStepStopsItsCommand()
    {
        QFETCH(QString, step);
        QFETCH(Thrown, thrown);
        QFETCH(bool, commandGoesOn);
        QFETCH(bool, windowCloses);
        const bool ownGuard = step == QLatin1String("own guard");
        Window w(step == QLatin1String("show") ? QEvent::Show : QEvent::None, thrown, QEvent::Show);
        w.resize(200, 100);
        if (step != QLatin1String("show")) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
        }
        Failing guarded(QEvent::None, thrown);
        bool wentOn = false;
        Test::answer(Ok, wordsFor(thrown, OutOfRange));
        bool succeeded = true;
        {
            [[maybe_unused]] const QtFramesLeak failing;
            succeeded = EventGuard::run([&] {
                if (step == QLatin1String("show")) {
                    w.armed = true;
                    w.show();
                } else if (step == QLatin1String("part")) {
                    w.part->armed = true;
                    w.part->show();
                } else if (ownGuard) {
                    EventGuard::run([&] { guarded.fail(); });
                } else {
                    QTimer::singleShot(0, &w, [&w] { w.fail(); });
                    if (step == QLatin1String("events run")) {
                        letEventsRun();
                    } else {
                        QEventLoop loop;
                        QTimer::singleShot(20, &loop, &QEventLoop::quit);
                        loop.exec();
                    }
                }
                wentOn = true;
            });
        }
        QCOMPARE(wentOn, commandGoesOn);
        QCOMPARE(succeeded, commandGoesOn && !ownGuard);
        QTRY_COMPARE(Test::shownTexts(), QStringList{wordsFor(thrown, OutOfRange)});
        QTRY_COMPARE(w.closed, windowCloses);
        QTest::qWait(50);
        QCOMPARE(Test::shown().size(), 1);
    }

    // After an error the database is as it was before the command: what the command began and
    // left open is rolled back (its changes, the user is told, were not saved), so a record saved
    // the ordinary way afterwards is saved for good, and the file is sound.
    void failedCommandRollsBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Thrown>("thrown");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<bool>("notSaved");
        // A transaction begun by hand and left open by the error, in a click's slot.
        QTest::newRow("begun by hand, a click")
            << "click" << Thrown::RuntimeError << QList<int>{3} << true;
        // Nested levels, in a command run through run().
        QTest::newRow("nested levels, a command")
            << "command" << Thrown::OutOfMemory << QList<int>{3} << true;
        // The data layer's transaction rolled itself back on the way out: still not saved.
        QTest::newRow("the data layer's transaction, a timer")
            << "transaction" << Thrown::Int << QList<int>{3} << true;
        // Nothing was written: nothing to tell about saving.
        QTest::newRow("no write") << "no write" << Thrown::RuntimeError << QList<int>{3} << false;
        // A transaction begun before the events ran (a long command letting the windows paint)
        // is not the failed event's: it stays open, and what it wrote is saved with it.
        QTest::newRow("begun before the events ran")
            << "events run" << Thrown::RuntimeError << QList<int>{0, 3} << true;
    }
    void failedCommandRollsBack()
    {
        QFETCH(QString, command);
        QFETCH(Thrown, thrown);
        QFETCH(QList<int>, kept);
        QFETCH(bool, notSaved);
        Store store;
        dao::Database &db = store.db;
        const auto insert = [&store](int n) { store.insert(n); };
        // Writes half of its records, then fails.
        const auto halfWrite = [&] {
            if (command == QLatin1String("transaction")) {
                dao::Transaction transaction(db);
                insert(1);
                throwOne(thrown, OutOfRange);
            }
            if (command != QLatin1String("no write")) {
                db.beginTrans();
                insert(1);
            }
            if (command == QLatin1String("command")) {
                db.beginTrans();
                insert(2);
            }
            throwOne(thrown, OutOfRange);
        };
        const QString said = notSaved ? ::notSaved(thrown) : wordsFor(thrown, OutOfRange);
        Test::answer(Ok, said);
        {
            [[maybe_unused]] const QtFramesLeak failing;
            if (command == QLatin1String("command")) {
                QVERIFY(!EventGuard::run(halfWrite));
            } else if (command == QLatin1String("click")) {
                QPushButton button;
                connect(&button, &QPushButton::clicked, &button, halfWrite);
                QTest::mouseClick(&button, Qt::LeftButton);
            } else if (command == QLatin1String("events run")) {
                db.beginTrans();
                insert(0);
                QTimer::singleShot(0, this, halfWrite);
                letEventsRun();
                QCOMPARE(db.transactionDepth(), 1);
                db.commitTrans();
            } else {
                QTimer::singleShot(0, this, halfWrite);
            }
        }
        QTRY_COMPARE(Test::shownTexts(), QStringList{said});
        QCOMPARE(db.transactionDepth(), 0);
        store.save(3);
        QCOMPARE(store.saved(), kept);
    }

    // A step of a command that failed and was settled inside it (by a window's own guard, or
    // at a delivery Qt made on its own behalf, which cannot take the error back) fails the
    // command: its transaction rolls back at its commit instead of saving, run() gives false,
    // and the user is told once that the changes were not saved.
    void settledStepRollsBackItsCommand_data()
    {
        QTest::addColumn<int>("failIn");
        QTest::addColumn<Thrown>("thrown");
        QTest::newRow("a window's own guard in its show event")
            << int(QEvent::Show) << Thrown::RuntimeError;
        QTest::newRow("the paint of a repaint()") << int(QEvent::Paint) << Thrown::OutOfMemory;
        QTest::newRow("a deleted window's hide") << int(QEvent::Hide) << Thrown::Int;
        QTest::newRow("a deleted window's focus") << int(QEvent::FocusOut) << Thrown::RuntimeError;
    }
    void settledStepRollsBackItsCommand()
    {
        QFETCH(int, failIn);
        QFETCH(Thrown, thrown);
        const auto type = QEvent::Type(failIn);
        // From the window's making on: the focus of a deleted window takes a guarded pointer's
        // count that the error leaves counted.
        [[maybe_unused]] const QtFramesLeak failing;
        Store store;
        // The failing widget has the focus in the window the command deletes.
        auto *window = new QWidget;
        auto *w = new Failing(type, thrown, window);
        w->ownGuard = type == QEvent::Show;
        window->resize(120, 60);
        if (type != QEvent::Show) {
            w->setFocusPolicy(Qt::StrongFocus);
            window->show();
            QVERIFY(QTest::qWaitForWindowActive(window));
            w->setFocus();
            QTRY_VERIFY(w->hasFocus());
        }
        Test::answer(Ok, notSaved(thrown));
        bool committed = false;
        const bool succeeded = EventGuard::run([&] {
            dao::Transaction transaction(store.db);
            store.insert(1);
            w->armed = true;
            if (type == QEvent::Show)
                window->show();
            else if (type == QEvent::Paint)
                w->repaint();
            else
                delete std::exchange(window, nullptr);
            store.insert(2);
            transaction.commit();
            committed = true;
        });
        QVERIFY(!succeeded);
        QVERIFY(!committed);
        QTRY_COMPARE(Test::shownTexts(), QStringList{notSaved(thrown)});
        QCOMPARE(store.db.transactionDepth(), 0);
        delete window;
        store.save(3);
        QCOMPARE(store.saved(), QList<int>{3});
    }

    // Each level knows who began it: a failed event rolls back exactly the levels begun under
    // it, on whatever database, and none begun before it, even when a database closed on the
    // way leaves fewer levels open than there were.
    void failedEventRollsBackItsOwnLevels()
    {
        Store a;
        Store b;
        a.save(1);
        Test::answer(Ok, notSaved(Thrown::RuntimeError));
        {
            [[maybe_unused]] const QtFramesLeak failing;
            QVERIFY(EventGuard::run([&] {
                a.db.beginTrans();
                a.insert(2);
                QTimer::singleShot(0, this, [&] {
                    a.db.close();
                    b.db.beginTrans();
                    b.insert(2);
                    throwOne(Thrown::RuntimeError, OutOfRange);
                });
                letEventsRun();
            }));
        }
        QTRY_COMPARE(Test::shownTexts(), QStringList{notSaved(Thrown::RuntimeError)});
        QCOMPARE(b.db.transactionDepth(), 0);
        b.save(3);
        QCOMPARE(b.saved(), QList<int>{3});
        QCOMPARE(a.saved(), QList<int>{1});
    }

    // Once a step of a command has failed, the command writes nothing more: the data layer begins
    // no level and writes no row for it, so nothing of it is in the file, whatever it tries after
    // the failed step. Reads go on, and so does every other command: one whose events the failed
    // command lets run, and the next one.
    void failedCommandWritesNothingMore_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QList<int>>("kept");
        // A transaction begun after the failed step.
        QTest::newRow("a transaction, after a window's own guard") << "transaction"
                                                                   << "own guard" << QList<int>{3};
        QTest::newRow("a transaction, after a repaint()'s paint") << "transaction"
                                                                  << "paint" << QList<int>{3};
        // A row written outside any transaction.
        QTest::newRow("a bare write") << "bare write"
                                      << "own guard" << QList<int>{3};
        // A run inside the command meets the refusal: it passes it on, so the command stops
        // there instead of going on to its next transaction.
        QTest::newRow("a run inside the command") << "nested run"
                                                  << "inside the nested run" << QList<int>{3};
        // The rows already there are read as before.
        QTest::newRow("a read") << "read"
                                << "own guard" << QList<int>{0, 3};
        // A timer the command lets run is another action's: what it saves stays.
        QTest::newRow("events the command lets run") << "events run"
                                                     << "own guard" << QList<int>{3, 4};
    }
    void failedCommandWritesNothingMore()
    {
        QFETCH(QString, after);
        QFETCH(QString, failure);
        QFETCH(QList<int>, kept);
        [[maybe_unused]] const QtFramesLeak failing;
        Store store;
        if (after == QLatin1String("read"))
            store.save(0);
        Failing painted(QEvent::Paint);
        if (failure == QLatin1String("paint")) {
            painted.show();
            QVERIFY(QTest::qWaitForWindowExposed(&painted));
        }
        // The step fails and is settled inside the command, which is not told of it.
        const auto failStep = [&] {
            if (failure == QLatin1String("paint")) {
                painted.armed = true;
                painted.repaint();
            } else {
                EventGuard::run([] { throwOne(Thrown::RuntimeError, OutOfRange); });
            }
        };
        const bool nested = after == QLatin1String("nested run");
        Test::answer(Ok, nested ? notSaved(Thrown::RuntimeError) : OutOfRange);
        int read = -1;
        bool wentOn = false;
        const bool succeeded = EventGuard::run([&] {
            if (nested) {
                EventGuard::run([&] {
                    dao::Transaction transaction(store.db);
                    store.insert(1);
                    failStep();
                    transaction.commit();
                });
                wentOn = true;
                dao::Transaction transaction(store.db);
                store.insert(2);
                transaction.commit();
                return;
            }
            failStep();
            if (after == QLatin1String("transaction")) {
                dao::Transaction transaction(store.db);
                store.insert(1);
                store.insert(2);
                transaction.commit();
            } else if (after == QLatin1String("bare write")) {
                store.insert(2);
            } else if (after == QLatin1String("read")) {
                read = store.db.openSnapshot(QStringLiteral("SELECT count(*) FROM T"))
                           .field(0)
                           .toInt();
            } else {
                QTimer::singleShot(0, this, [&store] { store.save(4); });
                letEventsRun();
            }
        });
        QVERIFY(!succeeded);
        QVERIFY(!wentOn);
        QCOMPARE(read, after == QLatin1String("read") ? 1 : -1);
        QTRY_COMPARE(Test::shownTexts(),
                     QStringList{nested ? notSaved(Thrown::RuntimeError) : OutOfRange});
        QCOMPARE(store.db.transactionDepth(), 0);
        // The next command saves as ever.
        QVERIFY(EventGuard::run([&store] { store.save(3); }));
        QCOMPARE(store.saved(), kept);
    }

    // The refusal holds for every file the failed command would write, not only for the open
    // database's rows: a copy that replaces a file (Save As, a backup), a compaction's backup, a
    // new database file, a text file begun before the failed step and committed after it. The
    // file at the target stays as it was (or absent), the command stops at the write, the user is
    // told once, and the next command writes the same file as ever.
    void failedCommandWritesNoFile_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("a database copied over a file") << "database copy";
        QTest::newRow("a file copied over a file") << "file copy";
        QTest::newRow("a compaction and its backup") << "compaction";
        QTest::newRow("a new database file") << "new database";
        QTest::newRow("a text file begun before the failure") << "text file";
    }
    void failedCommandWritesNoFile()
    {
        QFETCH(QString, write);
        [[maybe_unused]] const QtFramesLeak failing;
        Store store;
        store.save(1);
        // A closed database of its own for the compaction, which refuses a file held here.
        const QString closedPath = store.dir.filePath(QStringLiteral("closed.mdb"));
        Store::make(closedPath).close();
        const QString target = store.dir.filePath(QStringLiteral("target"));
        const QString backup = store.dir.filePath(QStringLiteral("closed.bak"));
        const QByteArray before("what the target held before");
        const bool existing = write != QLatin1String("new database");
        if (existing) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        const auto fileOf = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt;
        };
        const std::optional<QByteArray> closedBefore = fileOf(closedPath);
        std::unique_ptr<TextFile::Writer> text;
        const auto writeFile = [&] {
            if (write == QLatin1String("database copy")) {
                dao::copyDatabase(store.path, target);
            } else if (write == QLatin1String("file copy")) {
                QVERIFY(FileCopy::copyReplacing(closedPath, target));
            } else if (write == QLatin1String("compaction")) {
                dao::compactInPlace(closedPath, backup);
            } else if (write == QLatin1String("new database")) {
                dao::Database::create(target).close();
            } else {
                text->writeLine(u"written after the failed step");
                QVERIFY(text->commit());
            }
        };
        Test::answer(Ok, OutOfRange);
        bool wentOn = false;
        const bool succeeded = EventGuard::run([&] {
            text = std::make_unique<TextFile::Writer>(target, TextFile::LineEnd::Lf);
            text->writeLine(u"written before the failed step");
            EventGuard::run([] { throwOne(Thrown::RuntimeError, OutOfRange); });
            writeFile();
            wentOn = true;
        });
        text.reset();
        QVERIFY(!succeeded);
        QVERIFY(!wentOn);
        QCOMPARE(Test::shownTexts(), QStringList{OutOfRange});
        QCOMPARE(fileOf(target), existing ? std::optional(before) : std::nullopt);
        QVERIFY(!QFileInfo::exists(backup));
        QCOMPARE(fileOf(closedPath), closedBefore);
        // No work file was left behind either.
        QStringList workFiles =
            QDir(store.dir.path())
                .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        workFiles.removeIf([](const QString &name) {
            return !FileCopy::isWorkName(name) && !FileCopy::isWorkJournalName(name);
        });
        QCOMPARE(workFiles, QStringList{});
        // The next command writes it as ever.
        QVERIFY(EventGuard::run([&] {
            if (write == QLatin1String("new database"))
                return dao::Database::create(target).close();
            text = std::make_unique<TextFile::Writer>(target, TextFile::LineEnd::Lf);
            writeFile();
        }));
        text.reset();
        const bool compaction = write == QLatin1String("compaction");
        QCOMPARE(fileOf(target) != std::optional(before), !compaction);
        QCOMPARE(QFileInfo::exists(backup), compaction);
    }

    // Work a command posts is the command's: it runs, as a command of its own, once the command
    // has ended without failing, and is dropped with a command that failed, whenever it fires:
    // in a pass of the loop the command lets run (before or after its failed step) or after
    // the command has ended. Its writes so never outlive a failed command.
    void postedWorkFollowsItsCommand_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("fired");
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("failed, fired in its own events after the failure")
            << true << "events after" << QList<int>{1};
        QTest::newRow("failed, fired in its own events before the failure")
            << true << "events before" << QList<int>{1};
        QTest::newRow("failed, fired after it ended") << true << "after" << QList<int>{1};
        // A command that ends well: the work runs after it, outside its transaction.
        QTest::newRow("succeeded, fired in its own events")
            << false << "events before" << QList<int>{1, 2, 4};
        QTest::newRow("succeeded, fired after it ended") << false << "after" << QList<int>{1, 2, 4};
    }
    void postedWorkFollowsItsCommand()
    {
        QFETCH(bool, fails);
        QFETCH(QString, fired);
        QFETCH(QList<int>, kept);
        [[maybe_unused]] const QtFramesLeak failing;
        Store store;
        store.save(1);
        if (fails)
            Test::answer(Ok, notSaved(Thrown::RuntimeError));
        int depthSeen = -1;
        const bool succeeded = EventGuard::run([&] {
            dao::Transaction transaction(store.db);
            store.insert(2);
            EventGuard::post(this, [&store, &depthSeen] {
                depthSeen = store.db.transactionDepth();
                store.save(4);
            });
            if (fired == QLatin1String("events before"))
                letEventsRun();
            if (fails)
                EventGuard::run([] { throwOne(Thrown::RuntimeError, OutOfRange); });
            if (fired == QLatin1String("events after"))
                letEventsRun();
            // The work has not run inside the command, whatever its events.
            QCOMPARE(depthSeen, -1);
            transaction.commit();
        });
        QCOMPARE(succeeded, !fails);
        // A zero timer posted now fires after the work, or after the turn it would have had.
        bool turned = false;
        QTimer::singleShot(0, this,
                           [&turned] { QTimer::singleShot(0, [&turned] { turned = true; }); });
        QTRY_VERIFY(turned);
        QCOMPARE(depthSeen, fails ? -1 : 0);
        QCOMPARE(Test::shownTexts(),
                 fails ? QStringList{notSaved(Thrown::RuntimeError)} : QStringList{});
        QCOMPARE(store.saved(), kept);
    }

    // A command that leaves a level open would have whatever is saved after it taken into a
    // transaction that is never committed: the frame that ends the command rolls it back and
    // tells the user that the changes were not saved, and the test that does so fails. A command
    // that ends its levels is none of that. A run() of a click or a timer (a menu command's)
    // that leaves the level returns false, so that its caller's clean-up runs.
    void levelLeftOpenIsRolledBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("a run") << "run";
        QTest::newRow("a click") << "click";
        QTest::newRow("a timer") << "timer";
        QTest::newRow("a run in a click") << "run in click";
        QTest::newRow("a run in a timer") << "run in timer";
    }
    void levelLeftOpenIsRolledBack()
    {
        QFETCH(QString, command);
        Store store;
        QVERIFY(EventGuard::run([&] {
            dao::Transaction closed(store.db);
            store.insert(1);
            closed.commit();
        }));
        const auto leaveOpen = [&store] {
            store.db.beginTrans();
            store.insert(2);
        };
        std::optional<bool> ran;
        const auto runLeavingOpen = [&ran, &leaveOpen] { ran = EventGuard::run(leaveOpen); };
        Test::answer(Ok, EventGuard::NotSaved);
        QStringList problems;
        {
            const TestEnv::UiProblemCollector collector;
            QPushButton button;
            if (command == QLatin1String("run")) {
                QVERIFY(!EventGuard::run(leaveOpen));
            } else if (command.endsWith(QLatin1String("click"))) {
                if (command == QLatin1String("click"))
                    connect(&button, &QPushButton::clicked, &button, leaveOpen);
                else
                    connect(&button, &QPushButton::clicked, &button, runLeavingOpen);
                QTest::mouseClick(&button, Qt::LeftButton);
            } else if (command == QLatin1String("timer")) {
                QTimer::singleShot(0, this, leaveOpen);
            } else {
                QTimer::singleShot(0, this, runLeavingOpen);
            }
            QTRY_COMPARE(Test::shownTexts(), QStringList{EventGuard::NotSaved});
            problems = collector.problems();
        }
        if (command.startsWith(QLatin1String("run in")))
            QCOMPARE(ran, std::optional<bool>(false));
        QCOMPARE(problems, QStringList{QStringLiteral("a transaction level was left open")});
        QCOMPARE(store.db.transactionDepth(), 0);
        store.save(3);
        QCOMPARE(store.saved(), (QList<int>{1, 3}));
    }

    // The clean-up of a failed command runs once the command has ended, as a command of its own:
    // what it saves is kept, where the failed command itself is refused any write. Outside any
    // command it runs at once.
    void cleanUpRunsAfterTheFailedCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("a run in a run") << "run";
        QTest::newRow("a run in a click") << "click";
        QTest::newRow("a run in a timer") << "timer";
        QTest::newRow("a run outside any command") << "none";
    }
    void cleanUpRunsAfterTheFailedCommand()
    {
        QFETCH(QString, command);
        Store store;
        bool refused = false;
        bool cleanedUpInside = false;
        bool cleanedUp = false;
        const auto failingCommand = [&] {
            if (EventGuard::run([] { throwOne(Thrown::RuntimeError, OutOfRange); }))
                return;
            EventGuard::afterCommand([&] {
                cleanedUp = true;
                store.save(2);
            });
            cleanedUpInside = cleanedUp;
            try {
                store.save(1);
            } catch (const dao::StepFailed &) {
                refused = true;
            }
        };
        Test::answer(Ok, wordsFor(Thrown::RuntimeError, OutOfRange));
        QPushButton button;
        if (command == QLatin1String("run")) {
            QVERIFY(!EventGuard::run(failingCommand));
        } else if (command == QLatin1String("none")) {
            // The failed run() was the command: it has ended, and the clean-up runs at once.
            failingCommand();
        } else if (command == QLatin1String("click")) {
            connect(&button, &QPushButton::clicked, &button, failingCommand);
            QTest::mouseClick(&button, Qt::LeftButton);
        } else {
            QTimer::singleShot(0, this, failingCommand);
        }
        QTRY_VERIFY(cleanedUp);
        QCOMPARE(Test::shownTexts(), QStringList{wordsFor(Thrown::RuntimeError, OutOfRange)});
        const bool ended = command == QLatin1String("none");
        QCOMPARE(refused, !ended);
        QCOMPARE(cleanedUpInside, ended);
        QCOMPARE(store.saved(), ended ? (QList<int>{1, 2}) : (QList<int>{2}));
    }

    // Once its message has gone, a widget whose paint failed is drawn again: the paint that
    // follows the message tries again, and nothing else may come to ask for it (a resize).
    void failedPaintDrawnAgainAfterItsMessage_data()
    {
        QTest::addColumn<bool>("repaint");
        QTest::newRow("a repaint()") << true;
        QTest::newRow("a paint of the event loop") << false;
    }
    void failedPaintDrawnAgainAfterItsMessage()
    {
        QFETCH(bool, repaint);
        Failing w(QEvent::Paint);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Test::answer(Ok, OutOfRange);
        {
            [[maybe_unused]] const QtFramesLeak failing;
            w.drawn = 0;
            w.armed = true;
            if (repaint)
                w.repaint();
            else
                w.update();
            QTRY_VERIFY(!w.armed);
        }
        QTRY_COMPARE(Test::shown().size(), 1);
        QTRY_VERIFY(w.drawn > 0);
        QCOMPARE(Test::shown().size(), 1);
    }

    // A window whose every paint fails shows its message once while the message is up, not once
    // for each paint the box itself causes.
    void repeatedFailureShownOnce()
    {
        Failing w(QEvent::Paint);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Test::answer(Ok, OutOfRange);
        {
            [[maybe_unused]] const QtFramesLeak failing;
            w.armed = true;
            w.repaint();
            const int tried = w.paints;
            w.armed = true;
            w.repaint();
            // Drawn empty while its message waits.
            QCOMPARE(w.paints, tried);
        }
        QTRY_COMPARE(Test::shown().size(), 1);
        QTest::qWait(20);
        QCOMPARE(Test::shown().size(), 1);
    }

    // Nor after it was closed: a paint that fails again with the same words brings no second box
    // (the box closing over the widget repaints it). Each paint after the message tries again,
    // so a window kept between openings is drawn once its painting works, and a failure after
    // that is told again.
    void failedPaintingBringsNoLoop()
    {
        Window w(QEvent::Paint);
        w.always = true;
        w.armed = true;
        Test::answer(Ok, OutOfRange);
        {
            [[maybe_unused]] const QtFramesLeak failing;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
        }
        QTRY_COMPARE(Test::shown().size(), 1);
        int paints = w.paints;
        {
            [[maybe_unused]] const QtFramesLeak failing;
            w.update();
            w.resize(320, 200);
            w.repaint();
            QTest::qWait(100);
        }
        QCOMPARE(Test::shown().size(), 1);
        QVERIFY(w.paints > paints);
        w.always = false;
        w.armed = false;
        paints = w.paints;
        w.repaint();
        QCOMPARE(w.paints, paints + 1);
        Test::answer(Ok, OutOfRange);
        {
            [[maybe_unused]] const QtFramesLeak failing;
            w.armed = true;
            w.repaint();
        }
        QTRY_COMPARE(Test::shown().size(), 2);
        QVERIFY(w.isVisible());
    }

    // A box that fails itself leaves the error in the log once, brings no box about its own
    // failure, and does not keep the same error from being shown the next time.
    void failingBoxReportsOnce()
    {
        Window w(QEvent::KeyPress);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int boxes = 0;
        {
            const TestEnv::UiProblemCollector collector;
            UiScript::setFailureHandler([&boxes](const QString &) {
                ++boxes;
                throw std::runtime_error("the box cannot be shown");
            });
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(OutOfRange));
            [[maybe_unused]] const QtFramesLeak failing;
            w.armed = true;
            QTest::keyClick(&w, Qt::Key_A);
            QTest::qWait(100);
        }
        QCOMPARE(boxes, 1);
        Test::finish();
        Test::answer(Ok, OutOfRange);
        {
            [[maybe_unused]] const QtFramesLeak failing;
            w.armed = true;
            QTest::keyClick(&w, Qt::Key_A);
        }
        QTRY_COMPARE(Test::shownTexts(), QStringList{OutOfRange});
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestEventLoop)
#include "tst_eventloop.moc"
