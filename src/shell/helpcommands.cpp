// The Help menu's windows.
#include "shell/helpcommands.h"

#include "shell/aboutbox.h"
#include "shell/abouttext.h"
#include "shell/helpbrowser.h"

namespace HelpCommands {

VnSiteFrm *showSiteMap(const VnSiteFrm::Commands &commands)
{
    VnSiteFrm *siteMap = VnSiteFrm::current();
    if (!siteMap) {
        // `commands` reaches only a newly made window; while one is current, the argument goes
        // unused.
        siteMap = new VnSiteFrm(commands);
        siteMap->Form_Load();
    }
    siteMap->show();
    siteMap->raise();
    siteMap->activateWindow();
    return siteMap;
}

void showAbout()
{
    AboutFrm *box = AboutFrm::current();
    if (!box) {
        box = new AboutFrm;
        box->Form_Load();
    }
    box->show();
    // For a box already visible, show() changes nothing, so these two calls bring it forward.
    box->raise();
    box->activateWindow();
}

void showFeedback()
{
    // A web address opens in the desktop's browser without showing the help window, yet still
    // becomes its ContentsUrl.
    helpBrowser::navigateTo(AboutText::feedbackAddress());
}

} // namespace HelpCommands
