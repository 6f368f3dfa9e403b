// The listings' run state, shared by the files of FILELIST.
#pragma once

#include "platform/currency.h"
#include "report/output.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>

namespace FILELIST {

struct ListState
{
    int pfIdx = 0;                  // the portfolio being listed, 1..NumSelPf
    bool newPfPending = false;      // its first listed record starts its block
    bool finalPass = false;         // the pass after the last portfolio writes the grand totals
    bool negateWithdrawals = false; // Withdrawals print negative under the type selection
    bool toPrinter = false;         // lines go to the printer (and take colours)
    // Sums of the listed records: [0] the current portfolio, [1] the whole listing. Summed wide: a
    // sum past the range of amounts prints as "N/A".
    using Sum = CurrencySum;
    std::array<Sum, 2> depSum{}, wdSum{}, feeSum{}, taxSum{};
    // Balances and their unrealized tax, kept for a listing of one date.
    Sum balTot;
    Sum unrTaxTot;
    int balCnt = 0;
    // The portfolio's NameInfo name (null when Null) and account.
    QString pfName;
    QString pfAccount;
    // The printer colour of the record being written (its memo lines keep it).
    RptColor lineColor = 0xff000000;
    // Dates already written in the regional format, by day number.
    QHash<int, QString> dateTexts;
};
extern ListState List;

// A memo as a report line holds it: line breaks, tabs and other control characters as blanks
// (they would break the report's lines), surrounding blanks removed.
QString printableMemo(const QString &memo);

} // namespace FILELIST
