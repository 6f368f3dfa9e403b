// Grid layout arithmetic, rounding and the small texts of the look and tools routines.
#include "common/gridfit.h"

#include "db/recordhelpers.h"

#include <cmath>

namespace Common {

// Computes column widths, row counts, font sizes and short texts from plain values, keeping no
// state between calls. Column fitting takes two steps: colProportions turns widths into shares,
// then scrollFitWidths turns shares into widths for a new room and leaves the rounding remainder
// to the column that widestShare picks.
QList<double> colProportions(const QList<int> &widths, int tppX)
{
    qint64 total = 0;
    bool any = false;
    for (int w : widths) {
        if (w > 0) {
            total += qint64(w) + tppX;
            any = true;
        }
    }
    if (!any)
        return QList<double>(widths.size() + 1, 0.0);
    // The loop added a gap for each visible column, but there is one gap fewer than columns.
    // Widths 1000, 0, 2000 with tppX 15 give 3015 and shares of about 0.332, 0 and 0.663; they add
    // up to less than 1, which leaves room for the gap.
    total -= tppX;
    QList<double> shares(widths.size() + 1, 0.0);
    for (qsizetype i = 0; i < widths.size(); ++i)
        shares[i] = widths.at(i) > 0 ? double(widths.at(i)) / double(total) : 0.0;
    return shares;
}

int widestShare(const QList<double> &shares, int cols)
{
    int widest = 0;
    // The bound `cols` keeps the extra last share out, and starting at 1 means that an empty list
    // gives 0 without being read.
    for (int i = 1; i < cols && i < shares.size(); ++i)
        if (shares.at(i) > shares.at(widest))
            widest = i;
    return widest;
}

QList<int> scrollFitWidths(const QList<int> &widths, const QList<double> &shares, int gridWidth,
                           int sb, int margin, const std::function<int(int)> &quantize)
{
    const auto taken = [&quantize](int w) { return quantize ? quantize(w) : w; };
    const int cols = int(widths.size());
    QList<int> result = widths;
    const int widest = widestShare(shares, cols);
    for (int i = 0; i < cols; ++i)
        if (i < shares.size())
            result[i] = taken(int(std::rint(double(gridWidth - sb) * shares.at(i))));
    qint64 used = 0;
    // The widths are summed as already quantized, so the widest column makes up for what the grid
    // really takes.
    for (int i = 0; i < cols; ++i)
        if (i != widest && result.at(i) > 0)
            used += result.at(i);
    // Replaces the widest column's own share. With gridWidth 3000, sb 240, margin 30 and the
    // shares above, the narrow column gets 915 and the widest 3000 - 915 - 30 - 240 = 1815. The
    // test keeps an empty list from being indexed.
    if (cols > 0)
        result[widest] = taken(int(qint64(gridWidth) - used - margin - sb));
    return result;
}

int rowsFitting(double room, int rowHeight)
{
    if (rowHeight <= 0)
        return 0;
    return int(std::trunc(room / rowHeight));
}

int screenFitRows(int screenH, int windowTop, int gridTop, int nonClientH, int rowHeight)
{
    const int fit =
        rowsFitting(0.95 * (double(screenH) - windowTop - gridTop - nonClientH), rowHeight);
    // Also catches a negative room, when the grid starts below the usable screen.
    return fit < 1 ? 3 : fit;
}

double reportFontGuess(int gridWidth, int rptWidth, bool dialogFont, bool gridWiderThanWindow)
{
    const double k = dialogFont ? 15 : 18;
    // A width of 9000 and rptWidth 50 give 9.78 for the dialog font and 8.15 for others; an
    // rptWidth of 0 takes 8 instead of dividing by zero.
    const double size = rptWidth > 0 ? 0.815 * gridWidth / (rptWidth * k) : 8;
    return (size < 8 || gridWiderThanWindow) ? 8 : size;
}

int RoundUpTwips(double x)
{
    // Not a full ceiling: 100.5 becomes 101, but 100.005 stays 100.
    return int(std::trunc(x + 0.99));
}

float stretchRatio(int formHeight, int extra)
{
    if (formHeight <= 0)
        return 1.0f;
    // A form of 6000 asked for 1000 more grows by 1300, a ratio of about 1.217.
    const double grown = double(extra) * 1.3;
    return float((formHeight + grown) / formHeight);
}

QString FixedFontName(const QStringList &installed, const QString &systemFixed)
{
    for (const QString &name : installed)
        if (name.toLower() == QLatin1String("lucida sans typewriter"))
            return name.toLower();
    for (const QString &name : installed) {
        const QString lower = name.toLower();
        if (lower == QLatin1String("quicktype mono") ||
            lower == QLatin1String("quicktype ii mono") || lower == QLatin1String("ocr b mt"))
            return lower;
    }
    return systemFixed.toLower();
}

QString importRulerOnes()
{
    return QStringLiteral("1234567890").repeated(26);
}

QString importRulerTens()
{
    QString tens;
    // Each number fills ten characters, so both rulers are 260 long and stay in step.
    for (int i = 1; i <= 26; ++i)
        tens += QString::number(i * 10).rightJustified(10, QLatin1Char(' '));
    return tens;
}

QString StripChar(QString &text, QChar c)
{
    text.remove(c);
    return text;
}

QString helpAddress(const QString &helpFolder, const QString &topic)
{
    QString folder = helpFolder;
    // An empty folder gets no slash, which leaves a relative address and not one from the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + HelpFileName + QLatin1Char('#') + topic;
}

QString orderOptionTip(const QString &caption, bool selected)
{
    QString plain = caption;
    MODULE1::RemoveStr(plain, QStringLiteral("&"));
    return (selected ? QStringLiteral("Double Click to reverse order by ")
                     : QStringLiteral("Select to sort grid by ")) +
           plain;
}

int editorAlignment(int colAlignment)
{
    switch (colAlignment) {
    case 1:
        return 0;
    case 7:
        return 1;
    default:
        return 2;
    }
}

} // namespace Common
