// The three-section number formats of the transaction grids.
#include "transactions/cellformat.h"

#include "common/state.h"

#include <cstdint>

namespace Transactions {

SectionFormat amountFormat()
{
    return {false, false, QString(), QStringLiteral("0.00")};
}

SectionFormat taxFormat()
{
    return {false, false, QString(), QStringLiteral(" ")};
}

SectionFormat netChangeFormat()
{
    return {false, false, QString(), QString()};
}

SectionFormat leadingZeroFormat()
{
    return {true, false, QString(), QStringLiteral("0.00")};
}

SectionFormat leadingZeroTaxFormat()
{
    return {true, false, QString(), QStringLiteral(" ")};
}

SectionFormat positiveOnlyFormat()
{
    return {false, true, QStringLiteral(" "), QStringLiteral(" ")};
}

namespace {

// Whole cents of the magnitude, half away from zero; unsigned so the most negative amount fits.
std::uint64_t centsOf(Currency value)
{
    const std::int64_t raw = value.raw();
    const std::uint64_t mag = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    const std::uint64_t perCent = Currency::Scale / 100;
    return mag / perCent + (mag % perCent >= perCent / 2 ? 1 : 0);
}

} // namespace

Currency roundedCents(Currency value)
{
    const std::int64_t cents = std::int64_t(centsOf(value));
    return Currency::fromRaw((value.raw() < 0 ? -cents : cents) * (Currency::Scale / 100));
}

QString formatCell(Currency value, const SectionFormat &format)
{
    if (value.isZero())
        return format.zeroText;
    const bool negative = value.raw() < 0;
    if (negative && format.negativeLiteral)
        return format.negativeText;
    const std::uint64_t cents = centsOf(value);
    const QString whole = cents >= 100 || format.leadingZero
                              ? QString::number(cents / 100)
                              : QString();
    QString text;
    text.reserve(whole.size() * 4 / 3 + 5);
    if (negative)
        text.append(u'-');
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0 && !ThouSep.isNull())
            text.append(ThouSep);
        text.append(whole.at(i));
    }
    text.append(DecSep);
    const int fraction = int(cents % 100);
    text.append(QLatin1Char(char('0' + fraction / 10)));
    text.append(QLatin1Char(char('0' + fraction % 10)));
    return text;
}

} // namespace Transactions
