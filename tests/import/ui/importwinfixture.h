// Shared set-up of the Import window tests: a window opened for a function code, the screen the
// start-up measures, and every Import or portfolio-choice window gone after a test.
#pragma once

#include "app/state.h"
#include "import/ui/importwin.h"
#include "portfolios/ui/rorid.h"
#include "support/allstate.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"

#include <QApplication>
#include <QList>
#include <QPointer>

namespace ImportWinFixture {

inline Import *openWindow(const QString &funcMode)
{
    FuncMode.setText(funcMode);
    auto *w =
        new Import(funcMode == Mode::UndoUserTranID ? Import::Face::Undo : Import::Face::Import);
    w->Form_Load();
    w->show();
    return w;
}

// The state of a fresh start with the standard screen (NonClientH as the start-up measures it).
inline void init()
{
    resetAllState();
    TestEnv::freshSettings();
    ScreenFixture::setStandardScreen();
    NonClientH = 2 * 15 + 2 * BorderW + CaptionH + 60;
}

inline void cleanup()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Import *>(w) || qobject_cast<RORID *>(w))
            windows.append(w);
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    TestEnv::checkUiScripts();
    resetAllState();
}

} // namespace ImportWinFixture
