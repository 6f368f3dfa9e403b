// The per-user settings store over QSettings (~/.config/Varnolt/Varnolt.conf).
#include "platform/settings.h"

#include <QSettings>
#include <QStringList>
#include <memory>

namespace Settings {
namespace {

QString &storeFile()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> openStore()
{
    auto store = storeFile().isEmpty()
                     ? std::make_unique<QSettings>(AppName, AppName)
                     : std::make_unique<QSettings>(storeFile(), QSettings::IniFormat);
    store->beginGroup(Section);
    return store;
}

std::unique_ptr<QSettings> openOtherStore(const QString &application)
{
    auto store =
        storeFile().isEmpty()
            ? std::make_unique<QSettings>(application, application)
            : std::make_unique<QSettings>(storeFile() + u'-' + application + QStringLiteral(".ini"),
                                          QSettings::IniFormat);
    store->beginGroup(Section);
    return store;
}

} // namespace

QString getOtherSetting(const QString &application, const QString &key)
{
    return openOtherStore(application)->value(key).toString();
}

namespace Test {
void saveOtherSetting(const QString &application, const QString &key, const QString &value)
{
    const auto store = openOtherStore(application);
    store->setValue(key, value);
    store->sync();
}
} // namespace Test

QString getSetting(const QString &key, const QString &defaultValue)
{
    const QVariant value = openStore()->value(key);
    if (!value.isValid())
        return defaultValue;
    // A hand-edited file may hold "a,b" unquoted, which the store reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

bool saveSetting(const QString &key, const QString &value)
{
    return saveSettings({{key, value}});
}

bool saveSettings(const QList<std::pair<QString, QString>> &values)
{
    const auto store = openStore();
    bool changed = false;
    for (const auto &[key, value] : values) {
        const QVariant stored = store->value(key);
        if (stored.isValid() && stored.typeId() == QMetaType::QString && stored.toString() == value)
            continue;
        store->setValue(key, value);
        changed = true;
    }
    // Each write of the store replaces its file safely, which waits for the disk: only a change
    // is written, and a batch once.
    if (changed)
        store->sync();
    return store->status() == QSettings::NoError;
}

void setStoreFileForTest(const QString &path)
{
    storeFile() = path;
}

} // namespace Settings
