// The set-up every window test shares: its program, each test and what each test leaves.
#pragma once

#include "platform/ui/guardedapp.h"

#include <QTest>

// The main of every test of windows, in place of QTEST_MAIN: the test runs under the program's
// own application object, so an error that escapes a handler is settled by its guard as in the
// program (a message, the command stopped), not ending the test.
#define VARNOLT_WINDOW_TEST_MAIN(TestObject) \
    QTEST_MAIN_WRAPPER(TestObject, \
                       QTEST_QAPP_SETUP(Ui::GuardedApplication) QTEST_DISABLE_KEYPAD_NAVIGATION)

namespace WindowTest {
// Once per test program: an isolated environment laid out on the standard screen.
void initProgram();
// Before each test: every state reset and the settings fresh.
void initTest();
// After each test: every scripted box and dialog used, then every state reset.
void cleanupTest();
// Pastes `text` into `box` as the user does (the clipboard, then Ctrl+V), and lets the events the
// paste posts run.
void paste(QWidget *box, const QString &text);
// The window's close box as the user clicks it: the window system's close request, then the
// close it leads to when the window accepts it. Answers whether it closed.
bool clickCloseBox(QWidget *window);
} // namespace WindowTest
