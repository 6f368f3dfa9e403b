// The desktop tools the program starts: a calculator and a system-information program, each the
// first of a fixed list of well-known Linux programs found on PATH, started with QProcess (no
// shell, no arguments). Only calculators this program started are ever ended.
#pragma once

#include <QString>
#include <QStringList>

namespace Tools {

// The programs looked for, in order.
const QStringList &calculatorPrograms();
const QStringList &sysInfoPrograms();

// The full path of the first of the programs found in the folders of PATH; empty when none is.
QString findProgram(const QStringList &programs);

// Starts the calculator at this path and keeps it, so that endCalculators() can end it; false
// when it could not be started.
bool startCalculator(const QString &path);
// Starts the program on its own, not kept; false when it could not be started.
bool startDetached(const QString &path);

// Calculators started by this program that still run.
int runningCalculators();
// Ends the calculators this program started that still run.
void endCalculators();

// Tests search this PATH instead of the environment's; an empty text goes back to the environment.
void setSearchPathForTest(const QString &path);

} // namespace Tools
