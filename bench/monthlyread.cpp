// The bare side of the whole-program comparison (bench_monthlyprogram): a plain program that opens
// the monthly benchmark database as the program opens its files and reads every row of its
// portfolios with the columns the monthly report reads (with "all": every column), then exits.
// It prints the count and the sums of the report's ending Balances (bareRead), which the
// benchmark checks.
//
//   monthlyread DATABASE [all]
#include "monthlyrows.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const bool all = argc == 3 && std::strcmp(argv[2], "all") == 0;
    if (argc != 2 && !all) {
        std::fprintf(stderr, "usage: monthlyread DATABASE [all]\n");
        return 2;
    }
    using namespace MonthlyDb;
    const Sums sums = bareRead(
        QString::fromLocal8Bit(argv[1]), Portfolios, [](int d) { return d > FirstMonthEnd; },
        all ? Columns::All : Columns::Run);
    std::printf("%lld %lld %lld\n", static_cast<long long>(sums.count),
                static_cast<long long>(sums.balance), static_cast<long long>(sums.tax));
    return sums.count < 0 ? 1 : 0;
}
