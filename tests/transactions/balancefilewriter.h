// Writers of Sablemere (".dtb") and Dunnockay Pro (".wrb") data files for tests: the records the
// balance readers use, at the places those formats give them. Header only.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>
#include <map>
#include <optional>

namespace BalanceFiles {

// 4-byte little-endian single-precision records counted from 1, over a text header.
class NumberRecords
{
public:
    void set(qint64 record, float value) { m_numbers[record] = value; }
    void setText(qint64 offset, const QByteArray &text) { m_texts[offset] = text; }
    QByteArray bytes(qint64 minimumSize = 0) const
    {
        qint64 size = minimumSize;
        for (const auto &[record, value] : m_numbers)
            size = std::max(size, record * 4);
        for (const auto &[offset, text] : m_texts)
            size = std::max(size, offset + text.size());
        QByteArray out(size, '\0');
        for (const auto &[offset, text] : m_texts)
            std::memcpy(out.data() + offset, text.constData(), size_t(text.size()));
        for (const auto &[record, value] : m_numbers) {
            quint32 bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            for (int i = 0; i < 4; ++i)
                out[(record - 1) * 4 + i] = char((bits >> (8 * i)) & 0xFF);
        }
        return out;
    }

private:
    std::map<qint64, float> m_numbers;
    std::map<qint64, QByteArray> m_texts;
};

// A Sablemere file of version `version` with S = s; holdings added one after the other.
class Sablemere
{
public:
    Sablemere(int version, float s = 3) : m_version(version), m_s(s)
    {
        m_a = version < 14 ? 1506 : 1507;
        m_next = m_a + 2 + qint64(s);
        m_records.setText(0, QByteArray("SABLEMRE") +
                                 QByteArray::number(version).rightJustified(12, ' '));
        setDate(33124); // 3/31/24
    }
    // month * 10000 + day * 100 + two-digit year
    void setDate(float packed) { m_records.set(m_a + 1 + qint64(m_s), packed); }
    void setCount(float h) { m_h = h; }
    // A holding valued at its quantity (price key beyond S).
    void unpriced(float q, float x = -1)
    {
        m_records.set(m_next, x);
        m_records.set(m_next + 1, q);
        finish(m_next + 4);
    }
    // A holding at price, its key x within 0..S; l sets where its block ends. Not complete: the
    // records after the price are left out (the file may end there).
    void priced(float x, float q, float price, float l = 1, bool complete = true)
    {
        const qint64 r = m_next + 6 * qint64(m_s - x) + 8;
        m_records.set(m_next, x);
        m_records.set(m_next + 1, q);
        m_records.set(r, price);
        m_records.set(r + 1, l);
        if (complete)
            finish(r + 2 + qint64(2 * l));
        else
            ++m_count;
    }
    // A priced holding whose price lies beyond the records written: the file ends before it.
    void keyOnly(float x, float q)
    {
        m_records.set(m_next, x);
        m_records.set(m_next + 1, q);
        ++m_count;
    }
    // The tax-type code of the last holding (version 14 files).
    void setLastTaxCode(float code) { m_records.set(m_lastAnchor + 2, code); }
    NumberRecords &records() { return m_records; }
    QByteArray bytes()
    {
        m_records.set(m_a, m_s);
        m_records.set(m_a + 1, m_h ? *m_h : float(m_count));
        return m_records.bytes();
    }

private:
    void finish(qint64 anchor)
    {
        m_records.set(anchor + 1, 1); // asset class code
        if (m_version == 14)
            m_records.set(anchor + 2, 0);
        m_lastAnchor = anchor;
        m_next = anchor + (m_version == 14 ? 3 : 2);
        ++m_count;
    }

    int m_version;
    float m_s;
    std::optional<float> m_h;
    qint64 m_a = 0;
    qint64 m_next = 0;
    qint64 m_lastAnchor = 0;
    int m_count = 0;
    NumberRecords m_records;
};

// A Dunnockay Pro file of year y0 with n groups before the balance.
inline QByteArray dunnockay(const QByteArray &signature, int y0, float balance, float years,
                            float packedStart, int n = 2)
{
    NumberRecords records;
    records.setText(
        0, (signature + " Pro 20xx data " + QByteArray::number(y0)).leftJustified(30, ' ', true));
    records.setText((y0 >= 2014 ? 17 : 16) * 200, QByteArray::number(n).leftJustified(200, ' '));
    const qint64 b = y0 < 2015 ? 140000 : 142400;
    const qint64 w = y0 < 2015 ? 14 : 15;
    const qint64 k = y0 < 2014 ? 35 : y0 == 2014 ? 36 : 43;
    const qint64 balanceAt = b + 4 * ((n + 1) * w + 3);
    const qint64 yearsAt = balanceAt + 84;
    records.set(balanceAt / 4 + 1, balance);
    records.set(yearsAt / 4 + 1, years);
    records.set((yearsAt + 4 * (k + 94)) / 4 + 1, packedStart);
    return records.bytes();
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace BalanceFiles
