// A writer of database files in the original platform's format (Jet 4, pages of 4 KB) for tests
// and benchmarks: the tables a test asks for, with their rows, so that the reader program and
// its library run on real files. Header only, so the benchmarks can use it too.
//
// What it writes: the header page (its masked region, the password field, the encryption key),
// page 1 with the usage maps, the catalog table MSysObjects on page 2, one table-definition page
// per table with its column entries, data pages with their row offsets, long-value pages for
// memos that do not fit in their row (one page or a chain), and text as UCS-2 with the
// compressed form where every character fits one byte. What it leaves out: indexes (readers that
// scan tables do not need them), properties, queries and relationships, the free-space map's
// contents, and every page type a real database keeps for its own use.
#pragma once

#include "platform/currency.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtEndian>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace JetWriter {

// Column types with their codes in the file.
enum class Type : quint8 {
    Boolean = 0x01,
    Long = 0x04,
    Currency = 0x05,
    Double = 0x07,
    DateTime = 0x08,
    Text = 0x0A,
    Ole = 0x0B, // written as Null only
    Memo = 0x0C,
};

struct Column
{
    QString name;
    Type type;
    int length = 255; // characters, Text only
};

// A row's values in column order: QVariant() for Null; bool, int, a decimal text (Currency),
// double (Double, and DateTime as a day number with day 0 = 30 December 1899), QString.
struct Table
{
    QString name;
    QList<Column> columns;
    QList<QVariantList> rows;
};

// A database password (up to 20 characters) and the key of page encryption (0: none).
struct Protection
{
    QString password;
    quint32 encryptionKey = 0;
};

namespace Detail {
constexpr int PageSize = 4096;
constexpr int DataHeader = 14; // type, 1, free space, owner, write stamp, row count
constexpr int MapBytes = 64;   // a usage map row: type, then 68 bytes
constexpr int MapPageBits = (PageSize - 4) * 8;
constexpr double CreationDate = 44927.25; // 2023-01-01 06:00, the mask of the password field

inline void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
inline void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}
inline void put64(QByteArray &b, int at, quint64 v)
{
    qToLittleEndian(v, b.data() + at);
}
inline void putDouble(QByteArray &b, int at, double v)
{
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    put64(b, at, bits);
}

// RC4, the cipher of the header's masked region and of encrypted pages.
inline void rc4(const QByteArray &key, char *data, int length)
{
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + quint8(key[i % key.size()])) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[size_t(i)]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
        data[n] = char(quint8(data[n]) ^ s[size_t((s[size_t(i)] + s[size_t(j)]) & 0xff)]);
    }
}
inline QByteArray key32(quint32 value)
{
    QByteArray key(4, '\0');
    put32(key, 0, value);
    return key;
}

// Text as stored: the compressed form (a 0xFF 0xFE mark, then one byte per character) when
// every character fits one byte and compression is allowed, else UCS-2.
inline QByteArray encodeText(const QString &text, bool mayCompress)
{
    bool compress = mayCompress && !text.isEmpty();
    for (QChar ch : text)
        compress = compress && ch.unicode() >= 1 && ch.unicode() <= 0xff;
    QByteArray out;
    if (compress) {
        out = QByteArray("\xff\xfe", 2);
        for (QChar ch : text)
            out += char(ch.unicode());
        return out;
    }
    for (QChar ch : text) {
        out += char(ch.unicode() & 0xff);
        out += char(ch.unicode() >> 8);
    }
    return out;
}

inline bool isFixed(Type type)
{
    return type != Type::Text && type != Type::Memo && type != Type::Ole;
}
inline int fixedSize(Type type)
{
    switch (type) {
    case Type::Long:
        return 4;
    case Type::Currency:
    case Type::Double:
    case Type::DateTime:
        return 8;
    default:
        return 0; // a Boolean lives in the null mask
    }
}

// The pages of the file as they are made; page numbers are positions.
class File
{
public:
    QList<QByteArray> pages;

    int newPage(quint8 type, const QByteArray &owner)
    {
        QByteArray page(PageSize, '\0');
        page[0] = char(type);
        page[1] = 1;
        if (type == 1) {
            std::memcpy(page.data() + 4, owner.constData(), 4);
            put16(page, 2, PageSize - DataHeader);
        }
        pages << page;
        return int(pages.size() - 1);
    }
    int room(int page) const
    {
        const QByteArray &p = pages[page];
        const int rows = qFromLittleEndian<quint16>(p.constData() + 12);
        return freeTop(page) - (DataHeader + 2 * (rows + 1));
    }
    // Adds a row to a data page; its pointer (page << 8 | row).
    quint32 addRow(int page, const QByteArray &row)
    {
        QByteArray &p = pages[page];
        const int rows = qFromLittleEndian<quint16>(p.constData() + 12);
        const int at = freeTop(page) - int(row.size());
        std::memcpy(p.data() + at, row.constData(), size_t(row.size()));
        put16(p, DataHeader + 2 * rows, quint16(at));
        put16(p, 12, quint16(rows + 1));
        put16(p, 2, quint16(at - DataHeader - 2 * (rows + 1)));
        return quint32(page) << 8 | quint32(rows);
    }

private:
    int freeTop(int page) const
    {
        const QByteArray &p = pages[page];
        const int rows = qFromLittleEndian<quint16>(p.constData() + 12);
        return rows == 0 ? PageSize
                         : qFromLittleEndian<quint16>(p.constData() + DataHeader + 2 * (rows - 1));
    }
};

// The long values of one memo column: rows on pages marked "LVAL", which the column's own usage
// map lists (the table's map lists its data pages only).
class LongValues
{
public:
    explicit LongValues(File &file) : m_file(file) {}
    QList<int> pages;

    // The 12 bytes a memo keeps in its row, followed by the value itself when it is short.
    QByteArray place(const QByteArray &value)
    {
        QByteArray head(12, '\0');
        const quint32 length = quint32(value.size());
        if (value.size() <= 64) {
            put32(head, 0, length | 0x80000000u);
            return head + value;
        }
        constexpr int Chunk = PageSize - DataHeader - 2 - 4;
        if (value.size() <= Chunk + 4) {
            put32(head, 0, length | 0x40000000u);
            put32(head, 4, pageFor(int(value.size()), value));
            return head;
        }
        // A chain: each row holds the pointer to the next and a part of the value. The last
        // part is placed first, so every row knows where the next one is.
        quint32 next = 0;
        const int parts = int((value.size() + Chunk - 1) / Chunk);
        for (int part = parts - 1; part >= 0; --part) {
            QByteArray row(4, '\0');
            put32(row, 0, next);
            row += value.mid(qsizetype(part) * Chunk, Chunk);
            next = pageFor(int(row.size()), row);
        }
        put32(head, 0, length);
        put32(head, 4, next);
        return head;
    }

private:
    quint32 pageFor(int size, const QByteArray &row)
    {
        if (m_page < 0 || m_file.room(m_page) < size) {
            m_page = m_file.newPage(1, QByteArray("LVAL"));
            pages << m_page;
        }
        return m_file.addRow(m_page, row);
    }

    File &m_file;
    int m_page = -1;
};

inline QByteArray rowOf(const Table &table, const QVariantList &values,
                        std::vector<LongValues> &longValues)
{
    const int columns = int(table.columns.size());
    int fixedBytes = 0;
    for (const Column &c : table.columns)
        fixedBytes += fixedSize(c.type);
    QByteArray fixed(fixedBytes, '\0');
    QByteArray nullMask((columns + 7) / 8, '\0');
    QList<QByteArray> variable;
    int fixedAt = 0;
    for (int i = 0; i < columns; ++i) {
        const Column &c = table.columns[i];
        const QVariant v = values.value(i);
        const bool present = c.type == Type::Boolean ? v.toBool() : !v.isNull();
        if (present)
            nullMask[i / 8] = char(nullMask[i / 8] | (1 << (i % 8)));
        QByteArray var;
        if (present) {
            switch (c.type) {
            case Type::Long:
                put32(fixed, fixedAt, quint32(v.toInt()));
                break;
            case Type::Currency:
                put64(fixed, fixedAt, quint64(Currency::fromDecimalString(v.toString()).raw()));
                break;
            case Type::Double:
            case Type::DateTime:
                putDouble(fixed, fixedAt, v.toDouble());
                break;
            case Type::Text:
                Q_ASSERT(v.toString().size() <= c.length);
                var = encodeText(v.toString(), true);
                break;
            case Type::Memo: {
                // A memo longer than 1024 characters is never stored compressed.
                const QString text = v.toString();
                var = longValues[size_t(i)].place(encodeText(text, text.size() <= 1024));
                break;
            }
            default:
                break;
            }
        }
        fixedAt += fixedSize(c.type);
        if (!isFixed(c.type))
            variable << var;
    }
    QByteArray row(2, '\0');
    put16(row, 0, quint16(columns));
    row += fixed;
    if (variable.isEmpty())
        return row + nullMask;
    QList<quint16> offsets;
    for (const QByteArray &var : variable) {
        offsets << quint16(row.size());
        row += var;
    }
    QByteArray trailer(2 * (int(variable.size()) + 2), '\0');
    put16(trailer, 0, quint16(row.size())); // the end of the variable data
    for (int i = 0; i < int(offsets.size()); ++i)
        put16(trailer, 2 * (int(offsets.size()) - i), offsets[i]);
    put16(trailer, int(trailer.size()) - 2, quint16(variable.size()));
    return row + trailer + nullMask;
}

// A usage map row: type 0 (a start page and a bitmap of 512 pages) when the pages fit it, else
// type 1, pointers to map pages of 32,736 pages each.
inline QByteArray usageMap(File &file, const QList<int> &pages)
{
    QByteArray map(1 + 4 + MapBytes, '\0');
    const int first = pages.isEmpty() ? 0 : *std::min_element(pages.begin(), pages.end());
    const int last = pages.isEmpty() ? 0 : *std::max_element(pages.begin(), pages.end());
    if (last - first < MapBytes * 8) {
        put32(map, 1, quint32(first));
        for (int page : pages)
            map[5 + (page - first) / 8] =
                char(map[5 + (page - first) / 8] | (1 << ((page - first) % 8)));
        return map;
    }
    map[0] = 1;
    QList<int> mapPages;
    for (int page : pages) {
        const int index = page / MapPageBits;
        Q_ASSERT(index < (MapBytes + 4) / 4);
        while (mapPages.size() <= index)
            mapPages << -1;
        if (mapPages[index] < 0) {
            mapPages[index] = file.newPage(5, QByteArray());
            put32(map, 1 + 4 * index, quint32(mapPages[index]));
        }
        QByteArray &bits = file.pages[mapPages[index]];
        const int bit = page % MapPageBits;
        bits[4 + bit / 8] = char(bits[4 + bit / 8] | (1 << (bit % 8)));
    }
    return map;
}

// The usage maps of a table (used, free) or of a memo column: pointers to rows on page 1.
using Maps = std::pair<quint32, quint32>;

inline QByteArray tableDefinition(const Table &table, bool system, Maps maps,
                                  const QList<std::pair<int, Maps>> &columnMaps)
{
    QByteArray t(PageSize, '\0');
    t[0] = 2;
    t[1] = 1;
    int variable = 0;
    for (const Column &c : table.columns)
        variable += isFixed(c.type) ? 0 : 1;
    const quint16 columns = quint16(table.columns.size());
    put32(t, 16, quint32(table.rows.size()));
    t[40] = system ? 0x53 : 0x4e;
    put16(t, 41, columns);
    put16(t, 43, quint16(variable));
    put16(t, 45, columns);
    put32(t, 55, maps.first);
    put32(t, 59, maps.second);
    int at = 63;
    int varIndex = 0;
    int fixedAt = 0;
    for (int i = 0; i < columns; ++i) {
        const Column &c = table.columns[i];
        const bool fixed = isFixed(c.type);
        const bool text = c.type == Type::Text || c.type == Type::Memo;
        t[at] = char(c.type);
        put16(t, at + 5, quint16(i));
        put16(t, at + 7, quint16(fixed ? 0 : varIndex++));
        put16(t, at + 9, quint16(i));
        if (text)
            put16(t, at + 11, 0x409); // the General sort order
        t[at + 15] = char(fixed ? 0x03 : 0x02);
        t[at + 16] = char(text ? 0x01 : 0x00); // compressed text allowed
        put16(t, at + 21, quint16(fixed ? fixedAt : 0));
        const int length = c.type == Type::Text      ? 2 * c.length
                           : c.type == Type::Boolean ? 1
                                                     : fixedSize(c.type);
        put16(t, at + 23, quint16(length));
        fixedAt += fixedSize(c.type);
        at += 25;
    }
    for (const Column &c : table.columns) {
        const QByteArray name = encodeText(c.name, false);
        put16(t, at, quint16(name.size()));
        std::memcpy(t.data() + at + 2, name.constData(), size_t(name.size()));
        at += 2 + int(name.size());
    }
    for (const auto &[column, columnMaps] : columnMaps) {
        put16(t, at, quint16(column));
        put32(t, at + 2, columnMaps.first);
        put32(t, at + 6, columnMaps.second);
        at += 10;
    }
    put16(t, at, 0xffff);
    at += 2;
    Q_ASSERT(at <= PageSize);
    put32(t, 8, quint32(at - 8));
    put16(t, 2, quint16(PageSize - at - 8));
    return t;
}

inline QByteArray headerPage(const Protection &protection)
{
    QByteArray h(PageSize, '\0');
    const char head[] = "\x00\x01\x00\x00Standard Jet DB";
    std::memcpy(h.data(), head, sizeof head - 1);
    put32(h, 0x14, 1); // the Jet 4 format
    put16(h, 0x3c, 1252);
    put32(h, 0x3e, protection.encryptionKey);
    putDouble(h, 0x72, CreationDate);
    // The password field, masked with the creation day: all zero after the mask when there is
    // no password.
    QByteArray password = encodeText(protection.password.left(20), false);
    password.resize(40, '\0');
    QByteArray mask(4, '\0');
    put32(mask, 0, quint32(qint32(CreationDate)));
    for (int i = 0; i < 40; ++i)
        h[0x42 + i] = char(password[i] ^ mask[i % 4]);
    put16(h, 0x6e, 0x409);
    rc4(key32(0x6b39dac7), h.data() + 0x18, 128);
    return h;
}

inline const Table &catalogShape()
{
    static const Table shape{QStringLiteral("MSysObjects"),
                             {{QStringLiteral("Id"), Type::Long},
                              {QStringLiteral("ParentId"), Type::Long},
                              {QStringLiteral("Name"), Type::Text, 128},
                              {QStringLiteral("Type"), Type::Long},
                              {QStringLiteral("DateCreate"), Type::DateTime},
                              {QStringLiteral("DateUpdate"), Type::DateTime},
                              {QStringLiteral("Flags"), Type::Long},
                              {QStringLiteral("LvProp"), Type::Ole}},
                             {}};
    return shape;
}
} // namespace Detail

// The whole file.
inline QByteArray build(const QList<Table> &tables, const Protection &protection = {})
{
    using namespace Detail;
    File file;
    file.newPage(0, QByteArray()); // the header, made last
    file.newPage(1, QByteArray(4, '\0'));
    const int catalogPage = file.newPage(2, QByteArray());
    QList<int> definitionPages;
    for (int i = 0; i < tables.size(); ++i)
        definitionPages << file.newPage(2, QByteArray());

    constexpr quint32 TablesFolder = 0x0F000001;
    Table catalog = catalogShape();
    catalog.rows << QVariantList{catalogPage,  TablesFolder, catalog.name,       1,
                                 CreationDate, CreationDate, qint32(0x80000002), QVariant()};
    for (int i = 0; i < tables.size(); ++i)
        catalog.rows << QVariantList{
            definitionPages[i], TablesFolder, tables[i].name, 1, CreationDate, CreationDate, 0,
            QVariant()};

    QList<Table> all{catalog};
    all += tables;
    QList<int> defs{catalogPage};
    defs += definitionPages;
    QList<QList<int>> owned(all.size());
    std::vector<std::vector<LongValues>> longValues(size_t(all.size()));
    for (int t = 0; t < all.size(); ++t) {
        const QByteArray owner = [&] {
            QByteArray o(4, '\0');
            put32(o, 0, quint32(defs[t]));
            return o;
        }();
        std::vector<LongValues> &memos = longValues[size_t(t)];
        for (qsizetype c = 0; c < all[t].columns.size(); ++c)
            memos.emplace_back(file);
        int page = -1;
        for (const QVariantList &values : all[t].rows) {
            const QByteArray row = rowOf(all[t], values, memos);
            if (page < 0 || file.room(page) < row.size()) {
                page = file.newPage(1, owner);
                owned[t] << page;
                Q_ASSERT(file.room(page) >= row.size());
            }
            file.addRow(page, row);
        }
    }
    // Page 1: the database's map of every page, then each table's used and free maps.
    QList<int> every;
    for (int p = 0; p < file.pages.size(); ++p)
        every << p;
    file.addRow(1, usageMap(file, every));
    const auto mapsOf = [&file](const QList<int> &pages) {
        const quint32 used = file.addRow(1, usageMap(file, pages));
        return Maps{used, file.addRow(1, usageMap(file, {}))};
    };
    for (int t = 0; t < all.size(); ++t) {
        QList<std::pair<int, Maps>> columnMaps;
        for (int c = 0; c < all[t].columns.size(); ++c) {
            if (all[t].columns[c].type == Type::Memo)
                columnMaps.append({c, mapsOf(longValues[size_t(t)][size_t(c)].pages)});
        }
        file.pages[defs[t]] = tableDefinition(all[t], t == 0, mapsOf(owned[t]), columnMaps);
    }
    file.pages[0] = headerPage(protection);
    if (protection.encryptionKey != 0) {
        for (int p = 1; p < file.pages.size(); ++p)
            rc4(key32(protection.encryptionKey ^ quint32(p)), file.pages[p].data(), PageSize);
    }
    return file.pages.join();
}

inline bool write(const QString &path, const QList<Table> &tables,
                  const Protection &protection = {})
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(build(tables, protection)) >= 0 && out.flush();
}

} // namespace JetWriter
