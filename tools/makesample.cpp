// Build tool: writes the sample transaction database "Sample.mdb" that File > Load Sample Data
// opens. The file is made by the program's own database layer and schema routines, so it always
// has the current format; its content is fixed (no randomness from outside), so every build
// writes the same rows.
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/currency.h"
#include "platform/dao/dao.h"
#include "platform/daynum.h"
#include "platform/filecopy.h"
#include "platform/folders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

struct Portfolio
{
    const char *id;
    const char *name;
    const char *account;
    const char *taxId;
    const char *address;
    const char *city;
    const char *state;
    const char *zip;
    const char *phone;
    double start;       // opening balance
    double drift;       // mean monthly return
    double swing;       // size of the monthly ups and downs
    double deposit;     // monthly deposit, 0 for none
    double withdrawal;  // quarterly withdrawal, 0 for none
    double feeRate;     // quarterly fee as a share of the balance
    double taxRate;     // yearly tax as a share of the year's gain, when there was one
    double equityShare; // split of a balance over the asset classes
    double fixedShare;
    double cashEqShare;
};

// Five portfolios with different fortunes: steady growth, strong growth with a bad year, a bond
// ladder, a retirement account that pays out, and a speculative account that loses money.
const Portfolio Portfolios[] = {
    {"BAL", "Balanced Fund Account", "4417-20031", "123-45-6789", "12 Harbor Lane", "Portland",
     "ME", "04101", "207-555-0142", 85000, 0.0055, 0.018, 500, 0, 0.0020, 0.15, 0.55, 0.35, 0.05},
    {"GRO", "Growth Stock Portfolio", "7781-55210", "123-45-6789", "12 Harbor Lane", "Portland",
     "ME", "04101", "207-555-0142", 42000, 0.0095, 0.045, 750, 0, 0.0025, 0.20, 0.90, 0.00, 0.05},
    {"BND", "Municipal Bond Ladder", "3302-11876", "987-65-4321", "480 Elm Street", "Madison", "WI",
     "53703", "608-555-0199", 120000, 0.0030, 0.006, 0, 0, 0.0010, 0.00, 0.00, 0.92, 0.05},
    {"IRA", "Retirement IRA", "IRA-009114", "987-65-4321", "480 Elm Street", "Madison", "WI",
     "53703", "608-555-0199", 310000, 0.0050, 0.022, 0, 4500, 0.0018, 0.00, 0.60, 0.30, 0.07},
    {"SPC", "Speculative Technology", "9920-44001", "555-12-3434", "77 Canyon Road", "Tucson", "AZ",
     "85701", "520-555-0107", 25000, -0.0070, 0.070, 250, 0, 0.0030, 0.10, 0.95, 0.00, 0.02},
};

constexpr int FirstYear = 2019;
constexpr int LastYear = 2024;

// A fixed sequence of numbers between -1 and 1 (a linear congruential generator).
class Sequence
{
public:
    explicit Sequence(unsigned seed) : m_state(seed) {}
    double next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return double((m_state >> 8) & 0xFFFF) / 32767.5 - 1.0;
    }

private:
    unsigned m_state;
};

int lastDay(int year, int month)
{
    return DayNum::fromYmd(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) - 1;
}

void addName(dao::Database &db, const Portfolio &p)
{
    db.execute(QStringLiteral("INSERT INTO NameInfo ([NmeID], [NameType], [Name], [Account], "
                              "[TaxId], [Address 1], [Address 2], [Address 3], [City], [State], "
                              "[Zip], [Country], [Phone], [Allocation Code], [Memo], [PfType]) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {p.id, "P", p.name, p.account, p.taxId, p.address, "", "", p.city, p.state, p.zip,
                "USA", p.phone, "N", "Sample portfolio", " "});
}

// One transaction; a Balance is split over the asset classes, a flow goes into Cash.
void addTran(dao::Database &db, const Portfolio &p, int day, const char *type, Currency amount,
             Currency tax = Currency())
{
    Currency equities, fixed, cashEq, cash = amount;
    if (QByteArray(type) == "B") {
        equities = (amount * p.equityShare).roundedToCents();
        fixed = (amount * p.fixedShare).roundedToCents();
        cashEq = (amount * p.cashEqShare).roundedToCents();
        cash =
            *(CurrencySum(amount) - equities - fixed - cashEq).value(); // sample amounts are small
    }
    db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], [Equities], "
                              "[Fixed Income], [Cash Equivalents], [Cash], [Cash Tax], [Memo]) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {p.id, dao::Value::fromDay(day), type, equities, fixed, cashEq, cash, tax, ""});
}

void addHistory(dao::Database &db, const Portfolio &p, unsigned seed)
{
    Sequence noise(seed);
    double balance = p.start;
    double yearStart = balance;
    double yearFlows = 0;
    addTran(db, p, lastDay(FirstYear - 1, 12), "B", Currency::fromDouble(balance).roundedToCents());
    for (int year = FirstYear; year <= LastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // One bad year for everyone, worst for the growth accounts.
            const double shock = year == 2022 ? -0.012 - 0.2 * p.swing : 0.0;
            balance *= 1.0 + p.drift + shock + p.swing * noise.next();
            if (p.deposit > 0) {
                const Currency amount = Currency::fromDouble(p.deposit);
                addTran(db, p, DayNum::fromYmd(year, month, 15), "D", amount);
                balance += p.deposit;
                yearFlows += p.deposit;
            }
            if (month % 3 == 0) {
                if (p.withdrawal > 0) {
                    addTran(db, p, DayNum::fromYmd(year, month, 20), "W",
                            Currency::fromDouble(p.withdrawal));
                    balance -= p.withdrawal;
                    yearFlows -= p.withdrawal;
                }
                const double fee = std::round(balance * p.feeRate * 100.0) / 100.0;
                addTran(db, p, DayNum::fromYmd(year, month, 25), "F", Currency::fromDouble(fee));
                balance -= fee;
            }
            if (month == 12 && p.taxRate > 0) {
                const double gain = balance - yearStart - yearFlows;
                if (gain > 0) {
                    const double tax = std::round(gain * p.taxRate * 100.0) / 100.0;
                    addTran(db, p, DayNum::fromYmd(year, 12, 28), "T", Currency(),
                            Currency::fromDouble(tax));
                    balance -= tax;
                }
                yearStart = balance;
                yearFlows = 0;
            }
            addTran(db, p, lastDay(year, month), "B",
                    Currency::fromDouble(balance).roundedToCents());
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesample <target Sample.mdb>\n");
        return 2;
    }
    // The schema routines create the new database in the per-user folder; a private folder keeps
    // the build away from the user's own files.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Varnolt"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnolt"));
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    MODULE2::NewDB();
    if (!QFileInfo::exists(CurDbPath)) {
        std::fprintf(stderr, "makesample: could not create the database\n");
        return 1;
    }
    try {
        dao::Transaction all(TranDb);
        unsigned seed = 20240101;
        for (const Portfolio &p : Portfolios) {
            addName(TranDb, p);
            addHistory(TranDb, p, seed += 7919);
        }
        all.commit();
    } catch (const dao::DaoError &error) {
        std::fprintf(stderr, "makesample: %s\n", qPrintable(error.text()));
        return 1;
    }
    MODULE1::CloseDB();
    const FileCopy::Result copied = FileCopy::copyReplacing(CurDbPath, target);
    if (!copied) {
        std::fprintf(stderr, "makesample: %s\n", qPrintable(copied.text));
        return 1;
    }
    return 0;
}
