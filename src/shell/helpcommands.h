// The Help menu's windows: the site map, the about box and the feedback page.
#pragma once

#include "shell/sitemap.h"

namespace HelpCommands {

// Shows the site map modeless (a fresh one, or the open one brought to the front).
VnSiteFrm *showSiteMap(const VnSiteFrm::Commands &commands);
// Shows the about box modeless.
void showAbout();
// Help > Submit Questions or Suggestions: the feedback page through the help browser.
void showFeedback();

} // namespace HelpCommands
