// Text files: lines ended by LF, CR or CR LF; UTF-8 or Windows-1252 in, UTF-8 out, safe replace.
#pragma once

#include "platform/filecopy.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace TextFile {

enum class LineEnd { Lf, CrLf, Cr };

// The rule character of the reports (code 151 of Windows-1252).
inline constexpr QChar RuleChar = QChar(0x2014);

// The character that code (0-255) stands for in Windows-1252.
QChar fromWindows1252(uchar code);
QString fromWindows1252(const QByteArray &bytes);

// UTF-8 (a leading byte-order mark dropped: only the first, every other U+FEFF is text); bytes
// that are not valid UTF-8 are read as Windows-1252 instead, and *wasWindows1252 says so.
QString decode(const QByteArray &bytes, bool *wasWindows1252 = nullptr);

// Valid UTF-8 taken as text whole, a U+FEFF in front included. A piece of a file (a line, a
// block) goes through here: QString::fromUtf8 drops a leading U+FEFF of every piece it is given,
// as if each began a file.
QString fromUtf8Piece(QByteArrayView bytes);

// LF, CR and CR LF each end a line; a final line end adds no empty line.
QStringList splitLines(QStringView text);

// Opens `path` read-only as `file`, refusing what is not a regular file before anything waits on
// it: a folder, a device, or a pipe (which, without a writer, would keep the caller waiting for
// good) gives false, *error "<path> is not a regular file ..." and *notRegular true. The file is
// opened without waiting and judged by the open descriptor, so what is judged is what is read.
// False with the reason in *error when it cannot be opened.
bool openRegular(QFile &file, const QString &path, QString *error, bool *notRegular = nullptr);

struct ReadResult
{
    bool ok = false;
    QStringList lines;
    QString error; // why the file could not be read
    bool wasWindows1252 = false;
};
ReadResult readLines(const QString &path);

// Writes a file line by line; the file is replaced only by a successful commit(), so a failed or
// abandoned write leaves the old file as it was. The lines go to a new file beside the target
// (FileCopy::NewFile): a link at the target is replaced itself, never written through. A
// replaced file keeps its permissions; a new one is owner-only.
class Writer
{
public:
    Writer(const QString &path, LineEnd lineEnd);
    bool isOpen() const { return m_open; }
    void writeLine(QStringView line);
    // Text as is, without a line end.
    void write(QStringView text);
    bool commit();
    QString errorString() const { return m_error; }

private:
    void flush();
    void writeOut(const char *data, qsizetype size);
    void appendBytes(QByteArrayView bytes);
    void append(QStringView text, QByteArrayView end);

    QString m_path;
    FileCopy::NewFile m_file;
    bool m_open = false;
    std::unique_ptr<char[]> m_block; // the bytes not yet in the file: m_used of them
    qsizetype m_used = 0;
    QByteArray m_lineEnd;
    QString m_error;
};

// Every line followed by the line end; false with *error set when the file could not be written.
bool writeLines(const QString &path, const QStringList &lines, LineEnd lineEnd,
                QString *error = nullptr);

} // namespace TextFile
