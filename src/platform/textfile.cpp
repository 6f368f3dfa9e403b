// Text files: decoding, line splitting and safe writing.
#include "platform/textfile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {
namespace {

// 0x80-0x9F of Windows-1252; the five codes it leaves undefined keep their C1 code points.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

QByteArray lineEndBytes(LineEnd lineEnd)
{
    switch (lineEnd) {
    case LineEnd::Lf:
        return QByteArrayLiteral("\n");
    case LineEnd::CrLf:
        return QByteArrayLiteral("\r\n");
    case LineEnd::Cr:
        return QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\n");
}

} // namespace

QChar fromWindows1252(uchar code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(Windows1252High[code - 0x80]);
    return QChar(code);
}

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char byte : bytes)
        *out++ = fromWindows1252(static_cast<uchar>(byte));
    return text;
}

namespace {
constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

QStringDecoder keepingMark()
{
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
}
} // namespace

QString fromUtf8Piece(QByteArrayView bytes)
{
    if (!bytes.startsWith(Utf8Mark))
        return QString::fromUtf8(bytes);
    QStringDecoder utf8 = keepingMark();
    return utf8.decode(bytes);
}

QString decode(const QByteArray &bytes, bool *wasWindows1252)
{
    QStringDecoder utf8 = keepingMark();
    QString text = utf8.decode(bytes);
    const bool invalid = utf8.hasError();
    if (wasWindows1252)
        *wasWindows1252 = invalid;
    if (invalid)
        return fromWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = text[i];
        if (ch != u'\n' && ch != u'\r')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (ch == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.sliced(start).toString());
    return lines;
}

namespace {

// The lines of `bytes`, which are valid UTF-8, each decoded on its own: a long file's text is not
// held whole a second time (for a 200,000-line report that copy took 54 MB, above the size the
// heap hands out itself, so it was mapped afresh and faulted in page by page on every read). Line
// ends are ASCII, which no multi-byte sequence contains, so these are the lines of the decoded
// text; the file's byte-order mark in front is no text, as decode() leaves it out, and any other
// U+FEFF is.
QStringList utf8Lines(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8Mark))
        bytes = bytes.sliced(3);
    QStringList lines;
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char ch = data[i];
        if (ch != '\n' && ch != '\r')
            continue;
        lines.append(fromUtf8Piece(bytes.sliced(start, i - start)));
        if (ch == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(fromUtf8Piece(bytes.sliced(start)));
    return lines;
}

} // namespace

bool openRegular(QFile &file, const QString &path, QString *error, bool *notRegular)
{
    file.close();
    if (notRegular)
        *notRegular = false;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (notRegular)
            *notRegular = true;
        return fail(path + QStringLiteral(" is not a regular file (a folder, a device or a pipe), "
                                          "so it cannot be read."));
    }
    // Reads wait as they do on any file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

ReadResult readLines(const QString &path)
{
    ReadResult result;
    QFile file;
    QString why;
    if (!openRegular(file, path, &why)) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(path, why);
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return result;
    }
    result.wasWindows1252 = !QByteArrayView(bytes).isValidUtf8();
    result.lines = result.wasWindows1252 ? splitLines(fromWindows1252(bytes)) : utf8Lines(bytes);
    result.ok = true;
    return result;
}

namespace {
constexpr qsizetype WriteBlock = qsizetype(64) * 1024;

// Narrows in[0, n) to bytes in out when every character is ASCII (nearly every report line);
// false when one is not, with bytes in front of it possibly written (out has room for n).
// Sixteen characters at a time are tested together and packed to bytes where the processor has
// the instructions; the rest in two passes without an early end, which the compiler vectorizes.
bool narrowAscii(const char16_t *in, qsizetype n, char *out)
{
    qsizetype from = 0;
#if defined(__SSE2__)
    const __m128i beyondAscii = _mm_set1_epi16(short(0xFF80));
    for (; from + 16 <= n; from += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + from));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + from + 8));
        const __m128i beyond = _mm_and_si128(_mm_or_si128(low, high), beyondAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + from), _mm_packus_epi16(low, high));
    }
#endif
    char16_t all = 0;
    for (qsizetype i = from; i < n; ++i)
        all |= in[i];
    if (all >= 0x80)
        return false;
    for (qsizetype i = from; i < n; ++i)
        out[i] = char(in[i]);
    return true;
}
} // namespace

Writer::Writer(const QString &path, LineEnd lineEnd)
    : m_path(path), m_file(path), m_block(std::make_unique_for_overwrite<char[]>(WriteBlock)),
      m_lineEnd(lineEndBytes(lineEnd))
{
    const FileCopy::Result created = m_file.create();
    m_open = bool(created);
    if (!m_open)
        m_error = QStringLiteral("Cannot write %1: %2").arg(path, created.text);
}

void Writer::writeOut(const char *data, qsizetype size)
{
    const FileCopy::Result written = m_file.write(data, size);
    if (!written && m_error.isEmpty())
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_path, written.text);
}

void Writer::flush()
{
    if (m_open && m_used > 0)
        writeOut(m_block.get(), m_used);
    m_used = 0;
}

// The bytes after those buffered; the buffer goes to the file in blocks, not per line, and bytes
// that would not fit in a block go to the file at once.
void Writer::appendBytes(QByteArrayView bytes)
{
    if (m_used + bytes.size() > WriteBlock)
        flush();
    if (bytes.size() > WriteBlock) {
        writeOut(bytes.data(), bytes.size());
        return;
    }
    std::copy(bytes.begin(), bytes.end(), m_block.get() + m_used);
    m_used += bytes.size();
}

// UTF-8 of `text`, then `end`, after the buffered bytes: plain ASCII straight into the buffer,
// anything else through the general conversion.
void Writer::append(QStringView text, QByteArrayView end)
{
    const qsizetype n = text.size();
    if (m_used + n + end.size() > WriteBlock)
        flush();
    char *out = m_block.get() + m_used;
    if (n + end.size() <= WriteBlock && narrowAscii(text.utf16(), n, out)) {
        std::copy(end.begin(), end.end(), out + n);
        m_used += n + end.size();
        return;
    }
    appendBytes(text.toUtf8());
    appendBytes(end);
}

void Writer::write(QStringView text)
{
    if (m_open)
        append(text, {});
}

void Writer::writeLine(QStringView line)
{
    if (m_open)
        append(line, m_lineEnd);
}

bool Writer::commit()
{
    if (!m_open)
        return false;
    flush();
    m_open = false;
    if (!m_error.isEmpty()) {
        m_file.discard();
        return false;
    }
    struct stat st;
    const bool replacing =
        ::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISREG(st.st_mode);
    const FileCopy::Result committed =
        m_file.commit(replacing ? (st.st_mode & 0777) : FileCopy::PrivateMode);
    if (!committed) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_path, committed.text);
        m_file.discard();
        return false;
    }
    return true;
}

bool writeLines(const QString &path, const QStringList &lines, LineEnd lineEnd, QString *error)
{
    Writer writer(path, lineEnd);
    for (const QString &line : lines)
        writer.writeLine(line);
    if (writer.commit())
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}

} // namespace TextFile
