// Regional formats read once from the locale, and the date texts built on them.
#include "common/regional.h"

#include "common/state.h"
#include "platform/clock.h"
#include "platform/daynum.h"

#include <QList>

namespace Common {

namespace {

QChar firstChar(const QString &text)
{
    return text.isEmpty() ? QChar(0) : text.front();
}

// A separator or symbol that is missing or blank takes the default.
QChar orDefault(QChar ch, QChar fallback)
{
    return (ch.isNull() || ch == u' ') ? fallback : ch;
}

// The first visible character between two fields of a QLocale date pattern, quoted literals
// skipped. Control and format characters (the direction marks of right-to-left patterns) are
// never separators: a date written with one could not be read back.
QString separatorOf(const QString &pattern)
{
    bool inQuote = false;
    bool seenField = false;
    for (QChar ch : pattern) {
        if (ch == u'\'') {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if (ch.isLetter()) {
            seenField = true;
            continue;
        }
        if (seenField && ch.isPrint())
            return QString(ch);
    }
    return {};
}

} // namespace

IntlProfile intlProfileFrom(const QLocale &locale)
{
    // The C (POSIX) locale has no regional conventions of its own: it gives its number
    // separators and nothing else, so dates and the currency take the defaults.
    if (locale.language() == QLocale::C)
        return {locale.decimalPoint(), locale.groupSeparator(), {}, {}, {}};
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    return {locale.decimalPoint(), locale.groupSeparator(), locale.currencySymbol(), shortDate,
            separatorOf(shortDate)};
}

void ReadIntlSettings()
{
    // QLocale() is the system locale unless QLocale::setDefault pinned another one.
    ReadIntlSettings(QLocale());
}

void ReadIntlSettings(const QLocale &locale)
{
    ReadIntlSettings(intlProfileFrom(locale));
}

void ReadIntlSettings(const IntlProfile &profile)
{
    // An invisible character is no separator: the date written with it could not be read.
    const QChar sepKey = firstChar(profile.sDate);
    const QChar sep = orDefault(sepKey.isPrint() ? sepKey : QChar(0), u'/');
    DecSep = orDefault(firstChar(profile.sDecimal), u'.');
    // A blank thousands separator is a real one (it is typed and shown); none at all is code 0.
    ThouSep = firstChar(profile.sThousand);
    CurrSym = orDefault(firstChar(profile.sCurrency), u'$');

    const QChar order = firstChar(profile.sShortDate).toUpper();
    auto join = [sep](const char *a, const char *b, const char *c) {
        return QString::fromLatin1(a) + sep + QString::fromLatin1(b) + sep + QString::fromLatin1(c);
    };
    if (order == u'D') {
        DateFmt = join("DD", "MM", "YYYY");
        DateFmtYY = join("DD", "MM", "YY");
        MkrDteFmt = join("D", "M", "YY");
    } else if (order == u'Y') {
        DateFmt = join("YYYY", "MM", "DD");
        DateFmtYY = join("YY", "MM", "DD");
        MkrDteFmt = join("YY", "M", "D");
    } else {
        DateFmt = join("MM", "DD", "YYYY");
        DateFmtYY = join("MM", "DD", "YY");
        MkrDteFmt = join("M", "D", "YY");
    }
}

QString qtDateFormat(QStringView fmt)
{
    QString out;
    out.reserve(fmt.size() + 2);
    for (QChar ch : fmt) {
        if (ch == u'D')
            out += u'd';
        else if (ch == u'Y')
            out += u'y';
        else if (ch == u'M')
            out += u'M';
        else if (ch == u'\'')
            out += QStringLiteral("''");
        else
            out += QStringLiteral("'") + ch + QStringLiteral("'");
    }
    return out;
}

QString formatDay(int dayNumber, QStringView fmt)
{
    return DayNum::toDate(dayNumber).toString(qtDateFormat(fmt));
}

int expandTwoDigitYear(int year)
{
    return year < 30 ? 2000 + year : 1900 + year;
}

std::optional<int> parseRegionalDate(QStringView text)
{
    const QStringView t = text.trimmed();
    QList<QStringView> groups;
    qsizetype i = 0;
    while (i < t.size()) {
        qsizetype j = i;
        while (j < t.size() && t[j] >= u'0' && t[j] <= u'9')
            ++j;
        if (j == i || j - i > 4)
            return std::nullopt;
        groups.append(t.mid(i, j - i));
        if (j == t.size())
            break;
        // One separator, blanks allowed around it; blanks alone also separate.
        while (j < t.size() && t[j] == u' ')
            ++j;
        if (j < t.size() && (t[j] == u'/' || t[j] == u'-' || t[j] == u'.')) {
            ++j;
            while (j < t.size() && t[j] == u' ')
                ++j;
        }
        if (j == t.size())
            return std::nullopt; // a trailing separator
        i = j;
    }
    if (groups.size() < 2 || groups.size() > 3)
        return std::nullopt;

    int day = 0, month = 0, year = 0;
    bool hasYear = groups.size() == 3;
    const QChar order = DateFmt.isEmpty() ? QChar(u'M') : DateFmt.front();
    auto num = [](QStringView g) { return g.toInt(); };
    if (hasYear && (order == u'Y' || groups[0].size() == 4)) {
        year = num(groups[0]);
        month = num(groups[1]);
        day = num(groups[2]);
        if (groups[0].size() < 3)
            year = expandTwoDigitYear(year);
        if (groups[1].size() > 2 || groups[2].size() > 2)
            return std::nullopt;
    } else {
        if (order == u'D') {
            day = num(groups[0]);
            month = num(groups[1]);
        } else {
            month = num(groups[0]);
            day = num(groups[1]);
        }
        if (groups[0].size() > 2 || groups[1].size() > 2)
            return std::nullopt;
        if (hasYear) {
            year = num(groups[2]);
            if (groups[2].size() < 3)
                year = expandTwoDigitYear(year);
        }
    }
    if (!hasYear)
        year = Clock::today().year();
    if (year < 100 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return DayNum::fromYmd(year, month, day);
}

} // namespace Common

namespace MODULE1 {

QString RestoreSep(QString &text)
{
    text.replace(QChar(1), DecSep == u',' ? QChar(u'\t') : QChar(u','));
    return text;
}

} // namespace MODULE1
