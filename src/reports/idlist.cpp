// The Portfolio ID Listing: a block of identification data per portfolio.
#include "app/state.h"
#include "db/state.h"
#include "entry/state.h"
#include "report/state.h"
#include "report/vncom.h"
#include "reports/filelist.h"
#include "reports/filelist_p.h"

#include <array>

using VNCOM::putText;

namespace FILELIST {

namespace {

// A field of the current NameInfo row: "" when Null.
QString nameField(const QString &name)
{
    // A column that cannot be read counts as Null, so one missing field leaves its cell empty
    // instead of ending the listing.
    try {
        const dao::Value v = NameInfoTbl.field(name);
        return v.isNull() ? QString() : v.toString();
    } catch (const dao::DaoError &) {
        return QString();
    }
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool lineBlank()
{
    return RptLine.trimmed().isEmpty();
}

void printIfNotBlank()
{
    // A line of nothing but blanks is reset rather than written, so empty fields close up the
    // block.
    if (lineBlank())
        RptLine = blankLine(RptWidth);
    else
        VNCOM::PrtLine();
}

// One block's address lines: Address 1-3, then City, each taken once, blank ones passed.
class AddressLines
{
public:
    AddressLines()
        : m_fields{nameField(QStringLiteral("Address 1")), nameField(QStringLiteral("Address 2")),
                   nameField(QStringLiteral("Address 3")), nameField(QStringLiteral("City"))},
          m_state(nameField(QStringLiteral("State"))), m_zip(nameField(QStringLiteral("Zip")))
    {
    }

    // Writes the next field not blank at column 1; City brings its line with it.
    void next()
    {
        m_wroteAddress = false;
        // With only Address 2 blank, the first call writes Address 1, the second Address 3 and the
        // third City; a call after that writes nothing.
        while (m_cursor < 4 && blank(m_fields[size_t(m_cursor)]))
            ++m_cursor;
        if (m_cursor >= 4)
            return;
        const int field = m_cursor++;
        if (field == 3) {
            cityLine();
            return;
        }
        putText(1, m_fields[size_t(field)], 40);
        m_wroteAddress = true;
    }

    // City, State and Zip; once per block. After an address line it starts a line of its own.
    void cityLine()
    {
        // IDBlock calls this after the third next(), which may already have written City. The
        // extra call is needed when all three address lines are filled, or when City is blank and
        // State and Zip would otherwise be lost.
        if (m_cityWritten)
            return;
        // Address 3 stands at column 1, where City goes, so it is written out first. An account
        // number alone at column 49 leaves column 1 free, and City then shares its line.
        if (m_wroteAddress && !lineBlank())
            VNCOM::PrtLine();
        if (!blank(m_fields[3]))
            putText(1, m_fields[3], 20);
        if (!blank(m_state))
            putText(33, m_state, 3);
        if (!blank(m_zip))
            putText(37, m_zip, 20);
        m_cityWritten = true;
    }

private:
    std::array<QString, 4> m_fields;
    QString m_state;
    QString m_zip;
    int m_cursor = 0;
    bool m_wroteAddress = false;
    bool m_cityWritten = false;
};

} // namespace

void IDBlock()
{
    const dao::Value memo = [] {
        try {
            return NameInfoTbl.field(QStringLiteral("Memo"));
        } catch (const dao::DaoError &) {
            return dao::Value();
        }
    }();
    // Screened before anything is written, so a portfolio left out adds no blank line and leaves
    // FirstPage set for the next one that passes.
    if (!memoPasses(memo.isNull() ? QString() : memo.toString()))
        return;
    if (FirstPage)
        VNCOM::NewPage();
    else
        VNCOM::PrtLine();
    FirstPage = false;

    const QString name = nameField(QStringLiteral("Name"));
    CurPfName = name;
    RptLine = blankLine(RptWidth);
    putText(1, name, 30);
    putText(49, nameField(QStringLiteral("NmeID")), 3);
    const QString phone = nameField(QStringLiteral("Phone"));
    if (!blank(phone))
        putText(69, phone, 12);
    VNCOM::PrtLine();

    AddressLines address;
    const QString account = nameField(QStringLiteral("Account"));
    const QString taxId = nameField(QStringLiteral("TaxId"));
    bool taxIdWritten = false;
    // Column 49 of the first address line takes the account, or the tax id when the account is
    // blank; taxIdWritten then keeps the second line from repeating it.
    if (!blank(account)) {
        putText(49, account, 20);
    } else if (!blank(taxId)) {
        putText(49, taxId, 11);
        taxIdWritten = true;
    }
    address.next();
    printIfNotBlank();

    address.next();
    if (!blank(taxId) && !taxIdWritten)
        putText(49, taxId, 11);
    printIfNotBlank();

    address.next();
    address.cityLine();
    printIfNotBlank();

    const QString country = nameField(QStringLiteral("Country"));
    if (!blank(country))
        putText(1, country, 20);
    printIfNotBlank();

    // The screen above reads the memo as stored, but the printed text is cleaned first, so a memo
    // of only line breaks prints nothing.
    const QString memoText = memo.isNull() ? QString() : printableMemo(memo.toString());
    if (!memoText.isEmpty())
        PrtMemo(memoText, 1);
    printIfNotBlank();
}

void IDListHdg()
{
    RptLine = RuleLine;
    VNCOM::PrtLine();
    putText(1, u"Name");
    putText(49, u"Portfolio ID");
    putText(76, u"Phone");
    VNCOM::PrtLine();
    putText(10, u"Address 1-3");
    putText(49, u"Account Number");
    VNCOM::PrtLine();
    putText(1, u"City");
    // Starting at column 31, this text brings ZIP to column 37 and Tax ID to column 49, where the
    // block writes them.
    putText(31, u"State ZIP/        Tax ID");
    VNCOM::PrtLine();
    putText(1, u"Country");
    putText(37, u"Postal Code");
    if (ProEdition)
        putText(67, u"Portfolio Type");
}

} // namespace FILELIST
