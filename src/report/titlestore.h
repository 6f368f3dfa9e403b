// The report title lines of the open database: reading them for the editor, saving them whole.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace TitleStore {

constexpr int LineLength = 60;

// The editor's text: each stored row without leading and trailing blanks, followed by CR LF.
QString editorText();

// A stored row: the line padded with blanks and cut to 60 characters.
QString storedLine(const QString &line);
// The lines of the typed text: LF, CR LF or CR ends a line; a text without a final line break
// still gives its last line; an empty text gives none.
QStringList linesOf(const QString &text);

// The first line of `text` (from 0) longer than LineLength, its trailing blanks not counted; -1
// when every line fits. A stored row holds LineLength characters: the editor refuses such a text
// rather than store it cut.
int firstLongLine(const QString &text);

// Replaces every title row by the lines of `text` in one transaction. On failure nothing changes
// and `message` gets what to tell the user ("Insufficient disk space to add new record." for a
// full disk, else the engine's text). RptTitleLines becomes 0 either way.
bool save(const QString &text, QString *message);

// Tests: runs before each row is stored (line index from 0); it may throw the engine's error.
void setRowHook(std::function<void(int line)> hook);

} // namespace TitleStore
