// The about box's texts and the maker's web addresses.
#include "shell/abouttext.h"

#include "platform/settings.h"

#include <QStringList>

namespace AboutText {

// Supplies the wording of the about box as plain strings, with no state of its own. The version
// line and caption depend on the edition flag the caller passes, the notices are fixed, and the
// two addresses are looked up in the settings on each call, with a built-in default.
QString versionLine(const QString &version, bool pro)
{
    QStringList parts = version.split(QLatin1Char('.'));
    // The loop below reads exactly three parts; "10.1" is filled up to 10.1.0, and a fourth part
    // is ignored.
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int n = parts.at(i).trimmed().toInt(&ok);
        // A part that is not wholly a number counts as 0: "9.1b.2" gives 9.0.2, not 9.1.2.
        numbers.append(QString::number(ok ? n : 0));
    }
    return (pro ? QStringLiteral("Varnolt Pro Version ") : QStringLiteral("Varnolt Version ")) +
           numbers.join(QLatin1Char('.'));
}

QString caption(bool pro)
{
    return pro ? QStringLiteral("About Varnolt Pro") : QStringLiteral("About Varnolt");
}

QString notice()
{
    return QStringLiteral("Varnolt measures the investment performance of your portfolios: "
                          "money-weighted and composite rates of return, before and after tax, "
                          "gross and net of fees.");
}

QString helpText()
{
    return QStringLiteral("For help, press F1 in any window or choose Help > Contents. Questions "
                          "and suggestions are welcome through Help > Submit Questions or "
                          "Suggestions.");
}

QString disclaimer()
{
    return QStringLiteral("This program is provided as is, without warranty of any kind. Check "
                          "important results before you rely on them.");
}

QString webAddress()
{
    return Settings::getSetting(QStringLiteral("WebAddress"),
                                QStringLiteral("https://www.varnolt.example/"));
}

QString feedbackAddress()
{
    return Settings::getSetting(QStringLiteral("FeedbackAddress"),
                                QStringLiteral("https://www.varnolt.example/feedback"));
}

} // namespace AboutText
