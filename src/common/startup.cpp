// Start-up: the data folder, the folders the dialogs offer and the regional formats for the run.
#include "common/startup.h"

#include "common/regional.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/state.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/settings.h"

#include <QDir>

namespace Common {

void StartUp()
{
    // Twips per pixel come from the screen service (Screen::TppX, Screen::TppY) when asked.
    acctTypes::MigrateDataFile(QStringLiteral("VN.MDB"));
    acctTypes::MigrateDataFile(QStringLiteral("{BenchMark}.MDB"));

    // The per-user folder plays the program folder for every file the program writes.
    const QString programFolder = Folders::userFolder();
    const QString dataPath = QStringLiteral("DataPath");
    DataDir = Settings::getSetting(dataPath, programFolder);
    if (DataDir.trimmed().isEmpty()) {
        DataDir = programFolder;
        Settings::saveSetting(dataPath, programFolder);
    }
    if (DataDir.size() > 1 && DataDir.endsWith(QLatin1Char('/')))
        DataDir.chop(1);
    LastDbDir = DataDir;
    // Work files that a run killed before it could finish its copies left behind.
    FileCopy::removeStaleWorkFiles(programFolder);
    if (!FileCopy::sameFile(DataDir, programFolder))
        FileCopy::removeStaleWorkFiles(DataDir);
    QDir::setCurrent(programFolder);
    // The folder right under the root that holds the system's programs, as the system folder's
    // first level gave it on the original platform.
    WinDir = QStringLiteral("/usr/");
    ReadIntlSettings();
    InclCents = true;
}

} // namespace Common
