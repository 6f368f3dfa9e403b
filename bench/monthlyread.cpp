// The bare side of the whole-program comparison (bench_monthlyprogram): a plain program that opens
// the monthly benchmark database as the program opens its files and reads every row of its
// portfolios as the monthly report needs them, then exits. It prints the count and the sums of
// the report's ending Balances (bareRead), which the benchmark checks.
//
//   monthlyread DATABASE
#include "monthlyrows.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: monthlyread DATABASE\n");
        return 2;
    }
    using namespace MonthlyDb;
    const Sums sums = bareRead(QString::fromLocal8Bit(argv[1]), Portfolios,
                               [](int d) { return d > FirstMonthEnd; });
    std::printf("%lld %lld %lld\n", static_cast<long long>(sums.count),
                static_cast<long long>(sums.balance), static_cast<long long>(sums.tax));
    return sums.count < 0 ? 1 : 0;
}
