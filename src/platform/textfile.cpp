// Text files: decoding, line splitting and safe writing.
#include "platform/textfile.h"

#include <QFile>
#include <QStringDecoder>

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

QString decode(const QByteArray &bytes, bool *wasWindows1252)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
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

ReadResult readLines(const QString &path)
{
    ReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return result;
    }
    result.lines = splitLines(decode(bytes, &result.wasWindows1252));
    result.ok = true;
    return result;
}

namespace {
constexpr qsizetype WriteBlock = 64 * 1024;
}

Writer::Writer(const QString &path, LineEnd lineEnd)
    : m_file(path), m_lineEnd(lineEndBytes(lineEnd))
{
    m_pending.reserve(WriteBlock + 1024);
    if (!m_file.open(QIODevice::WriteOnly))
        m_error = QStringLiteral("Cannot write %1: %2").arg(path, m_file.errorString());
}

// UTF-8 of `text` after the pending text; plain ASCII (nearly every report line) is copied
// without a conversion of its own.
void Writer::append(QStringView text)
{
    const qsizetype at = m_pending.size();
    m_pending.resize(at + text.size());
    char *out = m_pending.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            m_pending.truncate(at);
            m_pending += text.toUtf8();
            break;
        }
        out[i] = char(c);
    }
    if (m_pending.size() >= WriteBlock) {
        m_file.write(m_pending);
        m_pending.clear();
    }
}

void Writer::write(QStringView text)
{
    if (m_file.isOpen())
        append(text);
}

void Writer::writeLine(QStringView line)
{
    if (!m_file.isOpen())
        return;
    append(line);
    m_pending += m_lineEnd;
}

bool Writer::commit()
{
    if (!m_file.isOpen())
        return false;
    if (!m_pending.isEmpty()) {
        m_file.write(m_pending);
        m_pending.clear();
    }
    if (!m_file.commit()) {
        m_error =
            QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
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
