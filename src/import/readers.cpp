// The record readers of an import.
#include "import/readers.h"

#include "import/convert.h"
#include "platform/textfile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace ImportRead {
namespace {

constexpr qint64 BlockBytes = qint64(64) * 1024;

// The length of the UTF-8 character `bytes` begins with (1 for ASCII); 0 when they begin with no
// character, or with one cut short. The second byte rules out overlong forms, the surrogate
// halves (which no decoder gives back as text) and code points above U+10FFFF.
qsizetype utf8Sequence(QByteArrayView bytes)
{
    const auto lead = uchar(bytes[0]);
    if (lead < 0x80)
        return 1;
    const qsizetype length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
    if (length == 0 || bytes.size() < length)
        return 0;
    const uchar low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const uchar high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (uchar(bytes[1]) < low || uchar(bytes[1]) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if ((uchar(bytes[i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Past the plain ASCII from `at`, the bulk of any file, eight bytes at a time.
qsizetype skipAscii(QByteArrayView bytes, qsizetype at)
{
    while (bytes.size() - at >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, bytes.data() + at, 8);
        if ((eight & 0x8080808080808080ULL) != 0)
            break;
        at += 8;
    }
    while (at < bytes.size() && uchar(bytes[at]) < 0x80)
        ++at;
    return at;
}

// Scans a file's bytes block by block: whether they hold a UTF-8 character of more than one byte,
// and whether they hold bytes that are not UTF-8. A character cut by a block's end is judged
// with the next block.
class Utf8Scan
{
public:
    void feed(QByteArrayView block, bool last)
    {
        QByteArray joined;
        if (!m_carry.isEmpty()) {
            joined = m_carry;
            joined.append(block);
            block = joined;
        }
        m_carry.clear();
        qsizetype at = 0;
        while ((at = skipAscii(block, at)) < block.size()) {
            const qsizetype length = utf8Sequence(block.sliced(at));
            if (length == 0 && !last && block.size() - at < 4) {
                m_carry = block.sliced(at).toByteArray();
                return;
            }
            m_invalid = m_invalid || length == 0;
            m_character = m_character || length > 1;
            at += std::max<qsizetype>(length, 1);
        }
    }
    bool sawInvalid() const { return m_invalid; }
    // A whole character of more than one byte was fed.
    bool sawCharacter() const { return m_character; }

private:
    QByteArray m_carry;
    bool m_invalid = false;
    bool m_character = false;
};

bool isUtf8(QByteArrayView bytes)
{
    qsizetype at = 0;
    while ((at = skipAscii(bytes, at)) < bytes.size()) {
        const qsizetype length = utf8Sequence(bytes.sliced(at));
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Where a block of UTF-8 may be cut so that the rest goes with the next block: after its last
// line end, or, in a block without one, before a character the block may end inside.
qsizetype utf8Cut(QByteArrayView bytes)
{
    for (qsizetype i = bytes.size(); i > 0; --i)
        if (isLineEnd(bytes[i - 1]))
            return i;
    qsizetype lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 4 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80)
        --lead;
    return lead > 0 && uchar(bytes[lead - 1]) >= 0xC0 ? lead - 1 : bytes.size();
}

QString notUtf8Reason()
{
    return QStringLiteral("text that cannot be decoded (bytes that are not UTF-8, in a file read "
                          "as UTF-8)");
}

QString oddByteReason()
{
    return QStringLiteral("text that cannot be decoded (the file ends inside a UTF-16 "
                          "character: its last byte has no pair)");
}

QString tooLongItem()
{
    return QStringLiteral("an item longer than %1 characters").arg(ImportConvert::MaxItemChars);
}

} // namespace

QString notFoundText(const QString &path)
{
    return path + QStringLiteral(" not found");
}

bool DataFile::open(const QString &path, QString *error)
{
    close();
    // Every reason names the file once: the refusal of what is no regular file names it itself.
    const auto failed = [&path, error](const QString &why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    };
    QString why;
    bool notRegular = false;
    if (!TextFile::openRegular(m_file, path, &why, &notRegular)) {
        // A missing file is said as every import's file step says it.
        if (notRegular || !QFileInfo::exists(path)) {
            if (error)
                *error = notRegular ? why : notFoundText(path);
            return false;
        }
        return failed(why);
    }
    m_stamp = stampNow();
    m_size = m_stamp.size;
    const QByteArray mark = m_file.peek(2);
    if (mark == QByteArrayLiteral("\xFF\xFE") || mark == QByteArrayLiteral("\xFE\xFF")) {
        m_encoding = mark.at(0) == '\xFF' ? Encoding::Utf16LE : Encoding::Utf16BE;
        return rewind();
    }
    // One multi-byte UTF-8 character makes the file UTF-8: text of another encoding seldom
    // forms one, and a file written as UTF-8 with a few damaged lines must not be read another
    // way as a whole (one bad pair in the last of 2,000 lines turned every "Café" of the others
    // into "CafÃ©"). The scan keeps one block in memory at a time and stops at that character.
    Utf8Scan scan;
    while (!scan.sawCharacter()) {
        const QByteArray block = m_file.read(BlockBytes);
        if (block.isEmpty() && m_file.error() != QFileDevice::NoError) {
            const QString reason = m_file.errorString();
            close();
            return failed(reason);
        }
        const bool last = block.isEmpty() || m_file.atEnd();
        scan.feed(block, last);
        if (last)
            break;
    }
    m_encoding = scan.sawCharacter() || !scan.sawInvalid() ? Encoding::Utf8 : Encoding::Windows1252;
    return rewind();
}

FileStamp DataFile::stampNow() const
{
    struct stat st
    {
    };
    if (!m_file.isOpen() || ::fstat(m_file.handle(), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void DataFile::close()
{
    m_file.close();
    m_buf.clear();
    m_pos = 0;
    m_carry.clear();
    m_marks.clear();
    m_undecodable.clear();
}

bool DataFile::rewind()
{
    if (!m_file.seek(0))
        return false;
    // The file's byte-order mark is dropped below, once; the decoder gives every U+FEFF.
    m_decoder = QStringDecoder(m_encoding == Encoding::Utf16BE ? QStringDecoder::Utf16BE
                                                               : QStringDecoder::Utf16LE,
                               QStringDecoder::Flag::ConvertInitialBom);
    m_buf.clear();
    m_pos = 0;
    m_base = 0;
    m_carry.clear();
    m_bytes = 0;
    m_finished = false;
    m_firstBlock = true;
    m_marks.clear();
    m_undecodable.clear();
    return true;
}

void DataFile::compact()
{
    if (m_pos > 0) {
        m_buf.remove(0, m_pos);
        m_base += m_pos;
        m_pos = 0;
    }
}

// Bytes that are not UTF-8 each become U+FFFD, marked, and the text around them keeps its
// characters: the reader then refuses the line or fixed-length record they fall in, and only
// that one.
void DataFile::appendUtf8(QByteArrayView bytes)
{
    if (isUtf8(bytes)) {
        m_buf.append(TextFile::fromUtf8Piece(bytes));
        return;
    }
    qsizetype run = 0; // the start of the bytes known to be UTF-8
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = utf8Sequence(bytes.sliced(at));
        if (length > 0) {
            at += length;
            continue;
        }
        m_buf.append(TextFile::fromUtf8Piece(bytes.sliced(run, at - run)));
        m_buf.append(QChar(QChar::ReplacementCharacter));
        const qint64 mark = m_base + m_buf.size() - 1;
        if (!m_marks.empty() && m_marks.back().to == mark)
            m_marks.back().to = mark + 1;
        else
            m_marks.push_back({mark, mark + 1, notUtf8Reason()});
        run = ++at;
    }
    m_buf.append(TextFile::fromUtf8Piece(bytes.sliced(run)));
}

bool DataFile::fill()
{
    if (!m_file.isOpen())
        return false;
    const qint64 left = std::min(BlockBytes, m_size - m_bytes);
    QByteArray block = left > 0 ? m_file.read(left) : QByteArray();
    if (block.isEmpty())
        return finish();
    m_bytes += block.size();
    compact();
    switch (m_encoding) {
    case Encoding::Windows1252:
        m_buf.append(TextFile::fromWindows1252(block));
        break;
    case Encoding::Utf8: {
        if (m_firstBlock && block.startsWith("\xEF\xBB\xBF"))
            block.remove(0, 3);
        if (!m_carry.isEmpty())
            block.prepend(m_carry);
        const qsizetype cut = utf8Cut(block);
        m_carry = block.sliced(cut);
        appendUtf8(QByteArrayView(block).first(cut));
        break;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QString text = m_decoder.decode(block);
        if (m_firstBlock && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        m_buf.append(text);
        break;
    }
    }
    m_firstBlock = false;
    return true;
}

bool DataFile::finish()
{
    if (m_finished)
        return false;
    m_finished = true;
    compact();
    if (m_encoding == Encoding::Utf8 && !m_carry.isEmpty()) {
        appendUtf8(m_carry);
        m_carry.clear();
        return true;
    }
    // The decoder keeps an odd last byte back as half of a character: it stands for a character
    // that cannot be read, never for nothing (the last record lost its last letter unseen).
    if (isUtf16() && m_bytes % 2 != 0) {
        m_buf.append(QChar(QChar::ReplacementCharacter));
        m_marks.push_back({m_base + m_buf.size() - 1, m_base + m_buf.size(), oddByteReason()});
        return true;
    }
    return false;
}

bool DataFile::atEnd()
{
    while (m_pos >= m_buf.size())
        if (!fill())
            return true;
    return false;
}

void DataFile::checkRead(qint64 from, qint64 to, QStringView text)
{
    m_undecodable.clear();
    while (!m_marks.empty() && m_marks.front().from < to) {
        if (m_marks.front().to > from && m_undecodable.isEmpty())
            m_undecodable = m_marks.front().reason;
        if (m_marks.front().to > to)
            break; // it reaches into what comes next
        m_marks.pop_front();
    }
    if (m_undecodable.isEmpty() && isUtf16() && hasUndecodable(text))
        m_undecodable = undecodableReason();
}

bool DataFile::readLine(QString *line, bool *tooLong, qsizetype limit)
{
    line->truncate(0); // keeps the buffer of the line before
    *tooLong = false;
    if (atEnd())
        return false;
    const qint64 from = m_base + m_pos;
    for (;;) {
        const QChar *const text = m_buf.constData();
        const qsizetype size = m_buf.size();
        qsizetype end = m_pos;
        while (end < size && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const qsizetype room = limit - line->size();
        if (end - m_pos > room)
            *tooLong = true;
        line->append(
            QStringView(m_buf).mid(m_pos, std::max<qsizetype>(0, std::min(room, end - m_pos))));
        m_pos = end;
        if (end < m_buf.size()) {
            checkRead(from, m_base + end, *line);
            const bool cr = m_buf[end] == u'\r';
            ++m_pos;
            // CR LF is one line end, also when the LF begins the next block.
            if (cr && (m_pos < m_buf.size() || fill()) && m_pos < m_buf.size() &&
                m_buf[m_pos] == u'\n')
                ++m_pos;
            return true;
        }
        if (!fill()) {
            checkRead(from, m_base + m_pos, *line);
            return true; // the last line, without a line end
        }
    }
}

bool DataFile::readChars(qsizetype count, QString *out)
{
    while (m_buf.size() - m_pos < count)
        if (!fill()) {
            m_pos = m_buf.size();
            return false;
        }
    const qint64 from = m_base + m_pos;
    *out = m_buf.mid(m_pos, count);
    m_pos += count;
    checkRead(from, from + count, *out);
    return true;
}

namespace {
bool isPrintableAscii(QChar c)
{
    return c.unicode() > u' ' && c.unicode() < 0x7F;
}

// The list is reused from line to line, and so are its items' buffers where nothing else holds
// them: a line costs no new list, and an item no longer than the one before it in its slot no
// new string. Items are null or empty as their text is; slots the line does not reach are null.
class SlotWriter
{
public:
    SlotWriter(QStringList *fieldSlots, int count) : m_slots(*fieldSlots)
    {
        if (m_slots.size() != count + 2)
            m_slots = QStringList(count + 2);
        m_slots.first().clear();
        m_slots.last().clear();
    }
    ~SlotWriter()
    {
        for (qsizetype field = m_written + 1; field < m_slots.size() - 1; ++field)
            m_slots[field].clear();
    }
    SlotWriter(const SlotWriter &) = delete;
    SlotWriter &operator=(const SlotWriter &) = delete;

    void set(int field, QStringView text)
    {
        QString &slot = m_slots[field];
        if (!text.isEmpty() && slot.isDetached() && slot.capacity() >= text.size()) {
            slot.resize(text.size());
            std::copy(text.begin(), text.end(), slot.begin());
        } else {
            slot = text.toString();
        }
        m_written = field;
    }
    void set(int field, QString &&text)
    {
        m_slots[field] = std::move(text);
        m_written = field;
    }

private:
    QStringList &m_slots;
    int m_written = 0;
};
} // namespace

bool splitComma(QStringView line, int count, QStringList *fieldSlots, QString *reason)
{
    SlotWriter items(fieldSlots, count);
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (int field = 1; field <= count && i <= n; ++field) {
        while (i < n && line[i] == u' ')
            ++i;
        if (i < n && line[i] == u'"') {
            QString item;
            ++i;
            for (; i < n; ++i) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        item.append(u'"');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.append(line[i]);
            }
            // Anything between the closing quote and the comma is dropped.
            while (i < n && line[i] != u',')
                ++i;
            if (item.size() > ImportConvert::MaxItemChars) {
                *reason = tooLongItem();
                return false;
            }
            items.set(field, std::move(item));
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != u',')
                ++i;
            QStringView item = line.mid(start, i - start);
            // Most items begin and end with a printable character and need no trimming.
            if (!item.isEmpty() &&
                !(isPrintableAscii(item.front()) && isPrintableAscii(item.back())))
                item = item.trimmed();
            if (item.size() > ImportConvert::MaxItemChars) {
                *reason = tooLongItem();
                return false;
            }
            items.set(field, item);
        }
        ++i; // past the comma
    }
    return true;
}

bool splitTab(QStringView line, int count, QStringList *fieldSlots, QString *reason)
{
    SlotWriter items(fieldSlots, count);
    qsizetype pos = 0;
    for (int field = 1; field <= count && pos <= line.size(); ++field) {
        qsizetype tab = line.indexOf(u'\t', pos);
        if (tab < 0)
            tab = line.size();
        if (tab - pos > ImportConvert::MaxItemChars) {
            *reason = tooLongItem();
            return false;
        }
        const QStringView item = line.mid(pos, tab - pos);
        if (item.size() >= 2 && item.front() == u'"' && item.back() == u'"') {
            QString unquoted = item.mid(1, item.size() - 2).toString();
            unquoted.replace(QLatin1String("\"\""), QLatin1String("\""));
            items.set(field, std::move(unquoted));
        } else {
            items.set(field, item);
        }
        pos = tab + 1;
    }
    return true;
}

bool hasUndecodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // a whole pair
            continue;
        }
        return true;
    }
    return false;
}

QString undecodableReason()
{
    return QStringLiteral("text that cannot be decoded (half of a UTF-16 character pair)");
}

RecordReader::RecordReader(DataFile &file, const ImportDefs::ImpLayout &layout, int recLen)
    : m_file(file), m_layout(layout), m_recLen(recLen)
{
}

bool RecordReader::next(RawRecord *record)
{
    // The record's text and field list keep their buffers for the next one.
    record->number = 0;
    record->ok = true;
    record->reason.clear();
    record->undecodable = false;
    if (m_layout.FileType == ImportDefs::KindFixed) {
        record->fields.clear();
        if (m_recLen < 1 || !m_file.readChars(m_recLen, &record->text))
            return false;
        record->number = ++m_number;
        refuseUndecodable(record);
        return true;
    }
    bool tooLong = false;
    if (!m_file.readLine(&record->text, &tooLong, ImportConvert::MaxRecordChars))
        return false;
    record->number = ++m_number;
    if (tooLong) {
        record->fields.clear();
        record->ok = false;
        record->reason =
            QStringLiteral("a line longer than %1 characters").arg(ImportConvert::MaxRecordChars);
        return true;
    }
    if (m_layout.FileType == ImportDefs::KindComma)
        record->ok = splitComma(record->text, m_layout.NumFlds, &record->fields, &record->reason);
    else if (m_layout.FileType == ImportDefs::KindTab)
        record->ok = splitTab(record->text, m_layout.NumFlds, &record->fields, &record->reason);
    else
        record->fields.clear();
    refuseUndecodable(record);
    return true;
}

void RecordReader::refuseUndecodable(RawRecord *record) const
{
    record->undecodable = !m_file.undecodable().isEmpty();
    if (record->ok && record->undecodable) {
        record->ok = false;
        record->reason = m_file.undecodable();
    }
}

} // namespace ImportRead
