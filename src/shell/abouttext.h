// The about box's texts and the maker's web addresses (settings). No widgets.
#pragma once

#include <QString>

namespace AboutText {

// "Varnolt Version 10.1.5" from a version "10.01.0005": each number without leading zeros;
// "Varnolt Pro Version ..." in the professional edition.
QString versionLine(const QString &version, bool pro);
// The caption: "About Varnolt", with " Pro" added in the professional edition.
QString caption(bool pro);

// The maker's notice, how to get help, and the disclaimer.
QString notice();
QString helpText();
QString disclaimer();

// The maker's web page (setting "WebAddress") and the feedback page (setting "FeedbackAddress").
QString webAddress();
QString feedbackAddress();

} // namespace AboutText
