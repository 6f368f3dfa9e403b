// The record readers of an import: a data file streamed in blocks (UTF-16 after its byte-order
// mark, else UTF-8, else Windows-1252; LF, CR and CR LF end a line) and cut into records by file
// kind. One reader serves the run's two passes and the record preview.
#pragma once

#include "import/importdefs.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <deque>

namespace ImportRead {

// Which file was opened and how it was then: two passes over a file read the same text only
// when these are the same at both.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0; // the time of its last change, in nanoseconds
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// What every import says of a data file that does not exist: "<path> not found".
QString notFoundText(const QString &path);

// A data file read forward in blocks; memory stays flat whatever its size.
class DataFile
{
public:
    // Opens the file and decides its encoding: UTF-16 (little or big endian) when it begins with
    // that byte-order mark, as spreadsheet programs write "Unicode text"; otherwise UTF-8 when it
    // holds a multi-byte UTF-8 character or no byte beyond ASCII, else (bytes beyond ASCII, none
    // of them forming a UTF-8 character) Windows-1252. A UTF-8 file may still have lines that
    // are not UTF-8: those come back marked (undecodable()), not read another way. False with the
    // reason when it cannot be read, naming the file once (notFoundText for a missing file,
    // "<path>: Permission denied", "<path> is not a regular file ..."); a folder, device or pipe
    // is refused before it is opened, so a pipe without a writer cannot stop the program.
    bool open(const QString &path, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    // Back to the first record.
    bool rewind();
    qint64 size() const { return m_size; }
    // The file as it was opened. Only its first size() bytes are read, however it grows.
    FileStamp stamp() const { return m_stamp; }
    // The open file's stamp now; size -1 when it cannot be told.
    FileStamp stampNow() const;
    bool wasWindows1252() const { return m_encoding == Encoding::Windows1252; }
    // The file is read as UTF-16: only then can its text hold what could not be decoded.
    bool isUtf16() const
    {
        return m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE;
    }
    // No character left.
    bool atEnd();

    // The next line without its line end; false at the end of the file. A line longer than
    // `limit` characters is read to its end but given back cut, with *tooLong set.
    bool readLine(QString *line, bool *tooLong, qsizetype limit);
    // The next `count` characters (line ends included); false, consuming the rest, when fewer
    // remain.
    bool readChars(qsizetype count, QString *out);
    // Empty when the text the last readLine or readChars gave back is the file's text whole;
    // otherwise what in it the file could not give as text (bytes that are not UTF-8 in a UTF-8
    // file, half of a UTF-16 character pair, a UTF-16 file's odd last byte), as the reason of an
    // invalid record. Such text is never to be stored: it stands in for what could not be read.
    QString undecodable() const { return m_undecodable; }

private:
    bool fill();   // decodes the next block into the buffer; false at the end of the file
    bool finish(); // decodes what the end of the file leaves; false when nothing is left
    void compact();
    void appendUtf8(QByteArrayView bytes);
    // Sets what the text from `from` to `to` (positions counted from the file's first character)
    // holds that could not be decoded, and forgets the marks up to `to`.
    void checkRead(qint64 from, qint64 to, QStringView text);

    enum class Encoding { Utf8, Windows1252, Utf16LE, Utf16BE };
    // Text appended to the buffer that stands for bytes the file could not give as text.
    struct Undecodable
    {
        qint64 from = 0;
        qint64 to = 0;
        QString reason;
    };

    QFile m_file;
    qint64 m_size = 0;
    FileStamp m_stamp;
    Encoding m_encoding = Encoding::Utf8;
    QStringDecoder m_decoder; // UTF-16, kept across blocks
    QByteArray m_carry;       // UTF-8 bytes of a line not yet whole, held for the next block
    qint64 m_bytes = 0;       // the bytes read so far
    bool m_finished = false;
    QString m_buf;
    qint64 m_base = 0; // the characters before the buffer's first
    qsizetype m_pos = 0;
    bool m_firstBlock = true;
    std::deque<Undecodable> m_marks; // in file order
    QString m_undecodable;
};

// Whether text read from a file holds a lone UTF-16 surrogate: a code unit that a UTF-16 file
// gives where it holds no character (half of a pair without its other half). Stored, it would
// come out as "?"; a record holding one is invalid.
bool hasUndecodable(QStringView text);
// The reason an invalid record with such text gets.
QString undecodableReason();

// The items of a comma line in fieldSlots 1 .. count (slot 0 and count + 1 empty): an item ends at
// a comma; one in double quotes may hold commas and takes "" as one quote; blanks around an
// unquoted item are dropped. Surplus items are ignored, missing ones empty. False (with the
// reason) when an item is longer than the item limit.
bool splitComma(QStringView line, int count, QStringList *fieldSlots, QString *reason);
// The fields of a tab line in fieldSlots 1 .. count: field i ends at the next tab; the last field
// present runs to the line's end and later ones are empty. A field that begins and ends with a
// double quote is a quoted one, as spreadsheet programs write a text holding a separator or a
// quote (or every text): it is taken without those quotes, "" inside as one quote. A field with
// quotes only inside is taken as it stands.
bool splitTab(QStringView line, int count, QStringList *fieldSlots, QString *reason);

// One record as a reader cut it.
struct RawRecord
{
    int number = 0;     // line number (record number for fixed-length files), from 1
    QString text;       // the line or fixed-length record
    QStringList fields; // delimited kinds: fieldSlots 0 .. NumFlds + 1
    bool ok = true;     // false: too long (reason says so)
    QString reason;
    // It holds text the file could not decode: invalid, and never taken for a heading.
    bool undecodable = false;
};

// Cuts the data file into records of the layout's kind: "C" comma lines, "T" tab lines, "F"
// records of `recLen` characters, "V" lines.
class RecordReader
{
public:
    RecordReader(DataFile &file, const ImportDefs::ImpLayout &layout, int recLen);
    // The next record; false at the end of the file (a fixed-length rest shorter than a record
    // is no record).
    bool next(RawRecord *record);

private:
    // A record holding text the file could not decode is invalid.
    void refuseUndecodable(RawRecord *record) const;

    DataFile &m_file;
    ImportDefs::ImpLayout m_layout;
    int m_recLen;
    int m_number = 0;
};

} // namespace ImportRead
