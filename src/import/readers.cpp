// The record readers of an import.
#include "import/readers.h"

#include "import/convert.h"
#include "platform/textfile.h"

#include <cstdint>
#include <cstring>

namespace ImportRead {
namespace {

constexpr qint64 BlockBytes = qint64(64) * 1024;

// Checks UTF-8 block by block: lead bytes and their continuation bytes, across block borders.
class Utf8Check
{
public:
    bool feed(const QByteArray &block)
    {
        const char *p = block.constData();
        const char *const end = p + block.size();
        while (p < end) {
            // Runs of plain ASCII, the bulk of any file, are passed over eight bytes at a time.
            if (m_pending == 0 && end - p >= 8) {
                std::uint64_t eight;
                std::memcpy(&eight, p, 8);
                if ((eight & 0x8080808080808080ULL) == 0) {
                    p += 8;
                    continue;
                }
            }
            const auto b = static_cast<unsigned char>(*p++);
            if (m_pending > 0) {
                if (b < m_low || b > m_high)
                    return false;
                --m_pending;
                m_low = 0x80;
                m_high = 0xBF;
            } else if (b >= 0x80) {
                if (b >= 0xC2 && b <= 0xDF)
                    m_pending = 1;
                else if (b >= 0xE0 && b <= 0xEF)
                    m_pending = 2;
                else if (b >= 0xF0 && b <= 0xF4)
                    m_pending = 3;
                else
                    return false;
                // The second byte rules out overlong forms, the surrogate halves (which no
                // decoder gives back as text) and code points above U+10FFFF.
                if (b == 0xE0)
                    m_low = 0xA0;
                else if (b == 0xED)
                    m_high = 0x9F;
                else if (b == 0xF0)
                    m_low = 0x90;
                else if (b == 0xF4)
                    m_high = 0x8F;
            }
        }
        return true;
    }
    bool complete() const { return m_pending == 0; }

private:
    int m_pending = 0;
    // The range the next continuation byte must fall in.
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

QString tooLongItem()
{
    return QStringLiteral("an item longer than %1 characters").arg(ImportConvert::MaxItemChars);
}

} // namespace

bool DataFile::open(const QString &path, QString *error)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_size = m_file.size();
    const QByteArray mark = m_file.peek(2);
    if (mark == QByteArrayLiteral("\xFF\xFE") || mark == QByteArrayLiteral("\xFE\xFF")) {
        m_encoding = mark.at(0) == '\xFF' ? Encoding::Utf16LE : Encoding::Utf16BE;
        return rewind();
    }
    // UTF-8 unless some block says otherwise; the scan keeps one block in memory at a time.
    Utf8Check check;
    bool valid = true;
    while (valid && !m_file.atEnd()) {
        const QByteArray block = m_file.read(BlockBytes);
        if (block.isEmpty() && m_file.error() != QFileDevice::NoError) {
            if (error)
                *error = m_file.errorString();
            close();
            return false;
        }
        valid = check.feed(block);
    }
    m_encoding = !valid || !check.complete() ? Encoding::Windows1252 : Encoding::Utf8;
    return rewind();
}

void DataFile::close()
{
    m_file.close();
    m_buf.clear();
    m_pos = 0;
}

bool DataFile::rewind()
{
    if (!m_file.seek(0))
        return false;
    m_decoder = QStringDecoder(m_encoding == Encoding::Utf16LE   ? QStringDecoder::Utf16LE
                               : m_encoding == Encoding::Utf16BE ? QStringDecoder::Utf16BE
                                                                 : QStringDecoder::Utf8);
    m_buf.clear();
    m_pos = 0;
    m_firstBlock = true;
    return true;
}

void DataFile::compact()
{
    if (m_pos > 0) {
        m_buf.remove(0, m_pos);
        m_pos = 0;
    }
}

bool DataFile::fill()
{
    if (!m_file.isOpen() || m_file.atEnd())
        return false;
    const QByteArray block = m_file.read(BlockBytes);
    if (block.isEmpty())
        return false;
    compact();
    QString text = m_encoding == Encoding::Windows1252 ? TextFile::fromWindows1252(block)
                                                       : QString(m_decoder.decode(block));
    if (m_firstBlock && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    m_firstBlock = false;
    m_buf.append(text);
    return true;
}

bool DataFile::atEnd()
{
    while (m_pos >= m_buf.size())
        if (!fill())
            return true;
    return false;
}

bool DataFile::readLine(QString *line, bool *tooLong, qsizetype limit)
{
    line->truncate(0); // keeps the buffer of the line before
    *tooLong = false;
    if (atEnd())
        return false;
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
            const bool cr = m_buf[end] == u'\r';
            ++m_pos;
            // CR LF is one line end, also when the LF begins the next block.
            if (cr && (m_pos < m_buf.size() || fill()) && m_pos < m_buf.size() &&
                m_buf[m_pos] == u'\n')
                ++m_pos;
            return true;
        }
        if (!fill())
            return true; // the last line, without a line end
    }
}

bool DataFile::readChars(qsizetype count, QString *out)
{
    while (m_buf.size() - m_pos < count)
        if (!fill()) {
            m_pos = m_buf.size();
            return false;
        }
    *out = m_buf.mid(m_pos, count);
    m_pos += count;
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
    if (record->ok && m_file.isUtf16() && hasUndecodable(record->text)) {
        record->ok = false;
        record->reason = undecodableReason();
    }
}

} // namespace ImportRead
