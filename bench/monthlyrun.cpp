// The program side of the whole-program comparison (bench_monthlyprogram): the monthly report
// of the benchmark database (1,000 portfolios x 10 years, Summary, before and after tax, 80
// columns) run from start to exit without windows. The program itself has no entry that runs a
// report without its windows, so this does what its start does for a report run (the application
// object and its names, the regional settings, the database opened) and then the same run
// function the report entry calls, writing the report file. It prints the portfolios calculated
// and the lines written, which the benchmark checks. With `composite` it runs the report of the
// composite of the database's first PORTFOLIOS portfolios instead (bench_cmpmemory); with
// `portfolios` the report of the first PORTFOLIOS portfolios of a smaller database, with `single`
// the report of one period of YEARS years from the database's first month end
// (bench_lastdayflows); those two print besides how many solves reached the solver's equation in
// 113-bit arithmetic, and count the report's own run (`VNROI::RunDazReport`) as a callgrind
// section named "report" (run with --instr-atstart=no), so that the program's start and exit do
// not dilute the comparison. The run without a mode is counted from start to exit
// (bench_monthlyprogram).
//
//   monthlyrun DATABASE REPORT [composite PORTFOLIOS | portfolios PORTFOLIOS |
//                               single PORTFOLIOS YEARS]
#include "callgrindsection.h"
#include "monthlyrequest.h"

#include "db/module1.h"
#include "db/state.h"
#include "engine/calcirr.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "platform/heap.h"
#include "report/output.h"
#include "report/state.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    const bool composite = argc == 5 && std::strcmp(argv[3], "composite") == 0;
    const bool some = argc == 5 && std::strcmp(argv[3], "portfolios") == 0;
    const bool single = argc == 6 && std::strcmp(argv[3], "single") == 0;
    if (argc != 3 && !composite && !some && !single) {
        std::fprintf(stderr, "usage: monthlyrun DATABASE REPORT [composite PORTFOLIOS | "
                             "portfolios PORTFOLIOS | single PORTFOLIOS YEARS]\n");
        return 2;
    }
    const int portfolios = argc >= 5 ? std::atoi(argv[4]) : MonthlyDb::Portfolios;
    Heap::keepSlack();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Varnolt"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnolt"));
    // The benchmark's checks read the report's figures in United States formats.
    Common::ReadIntlSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    using namespace MonthlyDb;
    if (single)
        setReportRequest(portfolios, std::atoi(argv[5]), 0, true);
    else
        setReportRequest(portfolios, Years, 1, true, 0, composite);
    CurDbPath = QString::fromLocal8Bit(argv[1]);
    MODULE1::OpenDB();
    ReportOutput::openReportFile(QString::fromLocal8Bit(argv[2]));
    const bool section = some || single;
    if (section) {
        CALLGRIND_START_INSTRUMENTATION;
    }
    VNROI::RunDazReport();
    if (section) {
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT("report");
    }
    ReportOutput::endOutput();
    MODULE1::CloseDB();
    if (section)
        std::printf("%d %d %lld\n", CalcPfCnt, RecCnt, Common::wideRootSearches());
    else
        std::printf("%d %d\n", CalcPfCnt, RecCnt);
    // The composite run counts no portfolios calculated: the benchmark reads its report.
    return composite || CalcPfCnt == portfolios ? 0 : 1;
}
