// Web addresses to the desktop browser.
#include "platform/weblink.h"

#include <QUrl>

namespace WebLink {
namespace {
bool testMode = false;
QStringList recorded;
Opener desktopOpener = nullptr;
} // namespace

bool isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() &&
           url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

bool open(const QString &address)
{
    if (!isWebAddress(address))
        return false;
    if (testMode) {
        recorded.append(address.trimmed());
        return true;
    }
    if (!desktopOpener) {
        // A program without windows has no desktop browser to hand the address to.
        qWarning("Web address without a user interface: %s", qUtf8Printable(address));
        return false;
    }
    return desktopOpener(QUrl(address.trimmed(), QUrl::StrictMode));
}

void setOpener(Opener opener)
{
    desktopOpener = opener;
}

namespace Test {
void begin()
{
    testMode = true;
    recorded.clear();
}

void end()
{
    testMode = false;
    recorded.clear();
}

QStringList opened()
{
    return recorded;
}
} // namespace Test

} // namespace WebLink
