// The three-section number formats of the transaction grids.
#include "transactions/cellformat.h"

#include "engine/formats.h"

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
    if (value.raw() < 0 && format.negativeLiteral)
        return format.negativeText;
    return VNCOM::formatFixed(value, 2, true, format.leadingZero);
}

} // namespace Transactions
