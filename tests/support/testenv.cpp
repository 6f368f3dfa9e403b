// Shared test set-up: isolated settings and folders, a pinned locale.
#include "support/testenv.h"

#include <QLocale>
#include <QStandardPaths>

namespace TestEnv {
void isolate()
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
} // namespace TestEnv
