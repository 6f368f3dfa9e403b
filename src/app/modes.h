// The function modes: the text FuncMode holds says what a shared window or run does for the
// command that opened it. Every mode has one named constant below (its value the design's text);
// FuncMode compares only with these constants, so a misspelt mode does not compile.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

// One mode's name. Only the constants of Mode are modes.
class ModeName
{
public:
    constexpr QStringView text() const { return m_text; }
    QString toString() const { return m_text.toString(); }
    friend bool operator==(ModeName a, ModeName b) { return a.m_text == b.m_text; }
    // A text that holds a mode (a request, a table row, a window's kind) compared with a mode.
    friend bool operator==(const QString &text, ModeName mode) { return text == mode.m_text; }

private:
    friend struct Mode;
    template <std::size_t N> explicit constexpr ModeName(const char16_t (&text)[N])
        : m_text(text, qsizetype(N - 1))
    {
    }
    QStringView m_text;
};

// The list of the modes. Menu commands set them (shell/menutree.cpp); the windows they open and
// the runs behind those windows read them.
struct Mode
{
    // Performance > Rate of Return: the report entry window for the rate-of-return report.
    static constexpr ModeName DAZ{u"DAZ"};
    // Performance > Portfolio Gain/Loss: the report entry window for the gain/loss report.
    static constexpr ModeName PfGainLoss{u"PfGainLoss"};
    // Graph > Balance-Deposits-Withdrawals: the B/D/W graph selection and its graph.
    static constexpr ModeName GrfPf{u"GrfPf"};
    // Graph > Total Return: the report entry window for the return graph.
    static constexpr ModeName GraphRet{u"GraphRet"};
    // Graph > Rolling Period Return: the report entry window for the rolling-period graph.
    static constexpr ModeName GraphRollRet{u"GraphRollRet"};
    // Listings > Transaction: the Transaction Listing.
    static constexpr ModeName TranList{u"TranList"};
    // Listings > Portfolio ID's: the Portfolio ID Listing.
    static constexpr ModeName IDList{u"IDList"};
    // Listings > Report Title: the title editor.
    static constexpr ModeName RptTitle{u"RptTitle"};
    // File > Set Data Path: the title editor's Set Data Path face.
    static constexpr ModeName DataPath{u"DataPath"};
    // File > Create New Database.
    static constexpr ModeName NewFile{u"NewFile"};
    // File > Backup, Restore, Make Anonymous Database: the database copy window.
    static constexpr ModeName DbBackup{u"DbBackup"};
    static constexpr ModeName DbRestore{u"DbRestore"};
    static constexpr ModeName AnonDB{u"AnonDB"};
    // Export > Portfolio Data and Transaction Data: the report entry window for an export.
    static constexpr ModeName XPfID{u"XPfID"};
    static constexpr ModeName XPfTran{u"XPfTran"};
    // Import > Varnolt format: portfolio records and transactions in the transfer format.
    static constexpr ModeName ImpJQPf{u"ImpJQPf"};
    static constexpr ModeName ImpJQTran{u"ImpJQTran"};
    // Import > Tessaline and Holdarin Database: a related product's database.
    static constexpr ModeName CnvTLWin{u"CnvTLWin"};
    static constexpr ModeName CnvHDWin{u"CnvHDWin"};
    // Import > User Defined: the Import window with a user-defined definition.
    static constexpr ModeName ImpUserTranID{u"ImpUserTranID"};
    // Undo Import > Varnolt format, Tessaline, Holdarin, User Defined: the undo of an import.
    static constexpr ModeName UndoJQTran{u"UndoJQTran"};
    static constexpr ModeName UndoTLTran{u"UndoTLTran"};
    static constexpr ModeName UndoHDTran{u"UndoHDTran"};
    static constexpr ModeName UndoUserTranID{u"UndoUserTranID"};
    // Portfolio > Add, Change/Delete, Merge, Duplicate, Change Portfolio ID: the portfolio record
    // window (PFAdd, PFChgDel) and the identification window (the others).
    static constexpr ModeName PFAdd{u"PFAdd"};
    static constexpr ModeName PFChgDel{u"PFChgDel"};
    static constexpr ModeName PFMerge{u"PFMerge"};
    static constexpr ModeName PFDup{u"PFDup"};
    static constexpr ModeName PFReName{u"PFReName"};
    // Transactions > Single Portfolio and Multiple Portfolios: the transaction windows.
    static constexpr ModeName PFSingle{u"PFSingle"};
    static constexpr ModeName PFMult{u"PFMult"};

    // Every mode above, for the checks of tables that hold modes as text.
    static constexpr std::array all{
        DAZ,        PfGainLoss, GrfPf,          GraphRet, GraphRollRet, TranList,      IDList,
        RptTitle,   DataPath,   NewFile,        DbBackup, DbRestore,    AnonDB,        XPfID,
        XPfTran,    ImpJQPf,    ImpJQTran,      CnvTLWin, CnvHDWin,     ImpUserTranID, UndoJQTran,
        UndoTLTran, UndoHDTran, UndoUserTranID, PFAdd,    PFChgDel,     PFMerge,       PFDup,
        PFReName,   PFSingle,   PFMult};
    // The text names one of the modes above.
    static bool isMode(QStringView text)
    {
        for (ModeName mode : all) {
            if (mode.text() == text)
                return true;
        }
        return false;
    }
};

// The type of FuncMode: a mode, or empty when no command set one. It compares only with the
// constants of Mode; comparing it with a text does not compile.
class FuncModeValue
{
public:
    FuncModeValue() = default;
    FuncModeValue(ModeName mode) : m_text(mode.toString()) {}
    FuncModeValue &operator=(ModeName mode)
    {
        m_text = mode.toString();
        return *this;
    }
    bool operator==(ModeName mode) const { return m_text == mode.text(); }
    template <std::size_t N> bool operator==(const char16_t (&)[N]) const = delete;
    template <std::size_t N> bool operator==(const char (&)[N]) const = delete;
    bool operator==(const QString &) const = delete;
    bool operator==(QStringView) const = delete;
    bool operator==(QLatin1StringView) const = delete;

    // A mode that a table or a hand-over holds as text (the menu table, a saved mode put back).
    void setText(const QString &text) { m_text = text; }
    const QString &text() const { return m_text; }
    operator const QString &() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }

    // The families of modes, by the parts their names share.
    // GraphRollRet: the rolling-period runs.
    bool isRolling() const { return m_text.contains(u"Roll"); }
    // TranList and IDList: the listings.
    bool isListing() const { return m_text.endsWith(u"List"); }
    // UndoJQTran, UndoTLTran, UndoHDTran, UndoUserTranID: the undo of an import.
    bool isUndo() const { return m_text.startsWith(u"Undo"); }
    // ImpJQPf, ImpJQTran: the import of the transfer format.
    bool isTransferImport() const { return m_text.startsWith(u"ImpJQ"); }

private:
    QString m_text;
};
