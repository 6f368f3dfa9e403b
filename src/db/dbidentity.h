// Which transaction database a window's figures were read from. Report and graph windows stay
// open while the user opens another database (File > Open, New, Load Sample Data, Restore); a
// window that holds figures of one database asks, before it reads or shows more, whether that
// database is still the open one, and says so when it is not.
#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

class DbIdentity
{
public:
    // No database.
    DbIdentity() = default;

    // The database open now; no database when none is open.
    static DbIdentity current();

    // This database is the one open now (never true of no database).
    bool isCurrent() const;
    bool isNone() const { return m_serial == 0; }
    // The file the database was read from.
    const QString &path() const { return m_path; }

    // What a window of this database says when it is not the open one: `doing` is what the user
    // asked for ("re-sizing this graph"), `made` when the window got its figures ("this graph
    // was drawn"). Another database open, or none: "You must restore <path> as active database
    // before <doing>."; the same file holding another database (restored, made anew): "The
    // database <path> has been replaced since <made>."
    QString warning(const QString &doing, const QString &made) const;
    // True when this database is the open one; otherwise shows warning() and returns false.
    bool warnUnlessCurrent(const QString &doing, const QString &made) const;

    bool operator==(const DbIdentity &) const = default;

    // Kept by the opener. noteOpened: TranDb has just been opened (before anything is written
    // through it); the database is the one of before when its file is as our last close left it,
    // else a new one. noteClosed: TranDb is being closed, its file as this program leaves it.
    // noteRewritten: the program rewrote the closed file `path` with the same database in it (a
    // compaction or a repair).
    static void noteOpened();
    static void noteClosed();
    static void noteRewritten(const QString &path);
    // Forgets every database seen (for tests; the database subsystem's reset).
    static void reset();

private:
    DbIdentity(QString path, quint64 serial) : m_path(std::move(path)), m_serial(serial) {}

    QString m_path;
    quint64 m_serial = 0;
};
