// Shared test set-up: isolated settings and folders, a pinned locale, a fixed clock, scripted UI.
#include "support/testenv.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/tools.h"
#include "platform/uiscript.h"
#include "platform/weblink.h"

#include "common/regional.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace TestEnv {
namespace {
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

void fail(const QString &problem)
{
    QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
}
} // namespace

void isolate()
{
    // The home folder too, so that nothing a test runs (the standard folders of test mode, caches
    // of the libraries below Qt) writes into the user's own.
    const QString home = tempDir().filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    for (const char *variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Common::ReadIntlSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    freshSettings();
    Folders::setUserFolderForTest(tempDir().filePath(QStringLiteral("user")));
    Folders::setAssetFolderForTest(QStringLiteral(VARNOLT_TEST_BIN "/data"));
    Clock::setFixedNow(FixedNow);
    // No test starts a desktop program: the tools are looked for in a folder that has none.
    Tools::setSearchPathForTest(tempDir().filePath(QStringLiteral("no-programs")));
    UiScript::setFailureHandler(fail);
    Messages::Test::begin();
    Dialogs::Test::begin();
    // Web addresses are recorded, never handed to a desktop browser.
    WebLink::Test::begin();
}

void freshSettings()
{
    // A new file each time: the settings store caches what it read per file name.
    static int count = 0;
    Settings::setStoreFileForTest(
        tempDir().filePath(QStringLiteral("settings-%1.conf").arg(++count)));
}

bool writeProgram(const QString &folder, const QString &name, const QByteArray &contents)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void checkUiScripts()
{
    for (const QString &problem : Messages::Test::finish() + Dialogs::Test::finish())
        fail(problem);
    UiScript::setFailureHandler(fail);
    if (!Messages::Test::isScripted())
        Messages::Test::begin();
    if (!Dialogs::Test::isScripted())
        Dialogs::Test::begin();
}

UiProblemCollector::UiProblemCollector()
{
    UiScript::setFailureHandler([this](const QString &problem) { m_problems.append(problem); });
}

UiProblemCollector::~UiProblemCollector()
{
    UiScript::setFailureHandler(fail);
}

} // namespace TestEnv
