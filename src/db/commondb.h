// The database subsystem's routines of the shared module Common: paths and gauge steps.
#pragma once

#include <QString>
#include <optional>

class ProgressGauge;

namespace Common {
// The folder part of a path: everything before its last "/" ("/" itself for a file in the root).
// Nothing for a path without a folder; callers skip the step that needed it.
std::optional<QString> PathOf(const QString &path);
// Advances the active window's Gauge1 by GaugeStep unless that would pass its maximum.
void StepGauge();
// The same on the given bar; a null bar is ignored.
void StepGaugeCtl(ProgressGauge *gauge);
} // namespace Common

namespace acctTypes {
// Moves one data file of the old default data folder into the program folder. That folder was
// under Windows' program-files folder and has no counterpart here, so there is never anything to
// move.
void MigrateDataFile(const QString &name);
} // namespace acctTypes
