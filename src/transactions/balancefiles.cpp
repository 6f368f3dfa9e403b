// The Sablemere and Dunnockay Pro readers.
#include "transactions/balancefiles.h"

#include "common/regional.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "platform/textfile.h"

#include <QDate>
#include <QFile>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace acctTypes {
namespace {

// A fault while reading, with the text the user is shown.
struct ReadError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One data file open for the duration of a read; records are counted from 1.
class RecordFile
{
public:
    // What is not a regular file is refused before anything waits on it, as the imports refuse
    // it (a pipe without a writer kept the program waiting for good).
    explicit RecordFile(const QString &path)
    {
        QString why;
        bool notRegular = false;
        if (!TextFile::openRegular(m_file, path, &why, &notRegular))
            throw ReadError(notRegular ? why.toStdString()
                                       : "File not found or not readable: " + path.toStdString());
        // Taken once at opening; every later read is checked against this size.
        m_size = m_file.size();
    }

    QByteArray bytes(qint64 offset, qint64 length)
    {
        // The end is tested by subtraction because offset + length could overflow. The test of
        // offset against m_size comes first, so the difference is never negative.
        if (offset < 0 || length < 0 || offset > m_size || length > m_size - offset)
            throw ReadError("Input past end of file");
        if (!m_file.seek(offset))
            throw ReadError("Bad record number");
        const QByteArray data = m_file.read(length);
        if (data.size() != length)
            throw ReadError("Input past end of file");
        return data;
    }

    // Text record n of length bytes.
    QByteArray text(qint64 n, qint64 length)
    {
        // Records count from 1, so record 1 starts at byte 0. The upper limit keeps the product
        // below within 64 bits, even for a number computed from file contents.
        if (n < 1 || n > std::numeric_limits<qint64>::max() / length)
            throw ReadError("Bad record number");
        return bytes((n - 1) * length, length);
    }

    // The single-precision number of 4-byte record n, refused when it is no finite value.
    float number(qint64 n)
    {
        if (n < 1 || n > std::numeric_limits<qint64>::max() / 4)
            throw ReadError("Bad record number");
        return numberAt((n - 1) * 4);
    }

    // The single-precision number at byte offset.
    float numberAt(qint64 offset)
    {
        const QByteArray raw = bytes(offset, 4);
        // The lowest byte comes first in the file, whatever the machine's own order: 00 00 80 3F
        // gives 0x3F800000, which is 1.0. Without the uchar casts a byte above 7F could be
        // sign-extended and spoil the bits above it.
        const quint32 bits = quint32(uchar(raw[0])) | quint32(uchar(raw[1])) << 8 |
                             quint32(uchar(raw[2])) << 16 | quint32(uchar(raw[3])) << 24;
        float value = 0;
        // Copying the bits is the defined way to read them as a float; a pointer cast would break
        // the aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            throw ReadError("Overflow");
        return value;
    }

private:
    QFile m_file;
    qint64 m_size = 0;
};

// The integer part (toward zero) of a value, refused beyond the 32-bit range.
qint64 integerPart(double value)
{
    // Both ends are refused at 2147483648 itself, so callers may cast the result to int. 7.9 gives
    // 7 and -7.9 gives -7.
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0)
        throw ReadError("Overflow");
    return qint64(std::trunc(value));
}

// A record number computed from file values, rounded to the nearest whole number.
qint64 recordNumber(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0)
        throw ReadError("Bad record number");
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));
}

// value - divisor * integer part of (value / divisor).
double modulo(double value, double divisor)
{
    // The fraction and the sign of value are kept: modulo(123199, 100) is 123199 - 100 * 1231 =
    // 99.
    return value - divisor * std::trunc(value / divisor);
}

int dayOf(int year, int month, int day)
{
    // Catches impossible dates such as month 13 or 31 February before the day number is computed.
    if (!QDate(year, month, day).isValid())
        throw ReadError("Type mismatch: the file's balance date is not a date");
    return DayNum::fromYmd(year, month, day);
}

Currency money(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e14)
        throw ReadError("Overflow");
    return Currency::fromDouble(value);
}

void exclaim(const QString &text, const QString &title = Messages::DefaultTitle)
{
    Messages::show(text, Messages::OkOnly, Messages::Exclamation, Messages::DefaultFirst, title);
}

} // namespace

// Gathers the accepted characters into a clean number and converts that once at the end. "1
// 234.5D2x" loses its blank, is read up to the x, becomes "1234.5e2" and gives 123450.
double textNumber(const QByteArray &text)
{
    QByteArray t;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            t.append(c);
    qsizetype i = 0;
    QByteArray number;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        number.append(t[i++]);
    bool digits = false;
    while (i < t.size() && std::isdigit(uchar(t[i]))) {
        number.append(t[i++]);
        digits = true;
    }
    if (i < t.size() && t[i] == '.') {
        number.append(t[i++]);
        while (i < t.size() && std::isdigit(uchar(t[i]))) {
            number.append(t[i++]);
            digits = true;
        }
    }
    // A lone sign or point is no number: "-." gives 0.
    if (!digits)
        return 0;
    // D marks an exponent just as E does. The exponent is added only when a digit follows, so
    // "5E+" reads as 5 and does not fail as a whole.
    if (i + 1 < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (j < t.size() && (t[j] == '-' || t[j] == '+'))
            exponent.append(t[j++]);
        const qsizetype first = j;
        while (j < t.size() && std::isdigit(uchar(t[j])))
            exponent.append(t[j++]);
        if (j > first)
            number.append(exponent);
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double, such as 1E999, also gives 0.
    return ok && std::isfinite(value) ? value : 0;
}

// Reads the version, then the two counts, then the packed date, and then walks the holdings one
// after another, since each one's place follows from the one before. date and balance are written
// only at the very end, so a false return leaves both as they were.
bool SablemereBalance(const QString &path, int &date, Currency &balance)
{
    try {
        double version = 0;
        {
            // The inner block closes the file before the version messages below wait for the user.
            RecordFile header(path);
            version = textNumber(header.text(1, 20).right(12));
        }
        if (version < 9) {
            exclaim(QStringLiteral("This data file is not compatible for importing.  Sablemere "
                                   "data files must be from Sablemere version 9 or later."));
            return false;
        }
        // Only a notice: the reading goes on afterwards.
        if (version < 14)
            Messages::show(QStringLiteral("This Sablemere data file is from an older version of "
                                          "Sablemere and does not support all asset types.  "
                                          "Upgrade Sablemere to track a greater variety of "
                                          "portfolios."),
                           Messages::OkOnly, Messages::Information);
        RecordFile file(path);
        // The layout starts one record later from version 14 on. With a = 1507 and s = 10 the date
        // is record 1518 and the first holding record 1519.
        const qint64 a = version < 14 ? 1506 : 1507;
        const float sValue = file.number(a);
        const float hValue = file.number(a + 1);
        // These tests also protect the conversions below. A holding count of 0.5 passes the test
        // against 0 but has the integer part 0, so it is refused by the last condition.
        if (hValue > 100 || hValue <= 0 || sValue < 0 || sValue >= 2147483648.0f ||
            integerPart(hValue) < 1) {
            exclaim(path + QStringLiteral(" is not a Sablemere data file"), QString());
            return false;
        }
        const qint64 s = integerPart(sValue);
        const qint64 h = integerPart(hValue);
        const double packed = file.number(a + 1 + s);
        if (packed == 0)
            throw ReadError("Type mismatch: the file holds no balance date");
        // The date is packed as month, day, two-digit year: 123199 gives 12, then 1231 % 100 = 31,
        // then 99.
        const int month = int(integerPart(packed / 10000));
        const int day = int(integerPart(packed / 100) % 100);
        const int year = Common::expandTwoDigitYear(int(integerPart(modulo(packed, 100))));
        const int balanceDay = dayOf(year, month, day);

        // Each holding is in range; their sum is taken wider and checked once, at the end.
        CurrencySum sum;
        bool counted = false;
        qint64 p = a + 2 + s;
        for (qint64 k = 0; k < h; ++k) {
            const double x = file.number(p);
            const double q = file.number(p + 1);
            Currency value;
            qint64 anchor = 0;
            // Outside 0 to s there is no price record to look up, so the quantity itself is the
            // amount.
            if (x > double(s) || x < 0) {
                value = money(q);
                anchor = p + 4;
            } else {
                // With p = 1519, s = 10 and x = 8 the price is record 1519 + 12 + 8 = 1539 and l
                // is record 1540; l = 3 then puts the anchor at 1539 + 2 + 6 = 1547.
                const qint64 r = recordNumber(double(p) + 6.0 * (double(s) - x) + 8.0);
                const double price = file.number(r);
                const double l = file.number(r + 1);
                anchor = recordNumber(double(r) + 2.0 + 2.0 * l);
                value = money(q * price);
            }
            // The value is dropped, but the read still ends the import when the record lies past
            // the end or is no finite number.
            file.number(anchor + 1); // the asset class code
            // Version 14 alone has a third record after the anchor. A wrong step here would shift
            // every holding that follows.
            if (version == 14) {
                const double taxCode = file.number(anchor + 2);
                if (taxCode < 0 || taxCode > 30)
                    throw ReadError("Invalid tax type code in holding");
                p = anchor + 3;
            } else {
                p = anchor + 2;
            }
            // Tested only after p has moved on, so a holding that does not count is still stepped
            // over correctly.
            if (q > 0) {
                sum += value;
                counted = true;
            }
        }
        if (!counted)
            return false;
        // The balance passed in is part of the checked total, so several files can be added up in
        // one variable without passing the money range unnoticed.
        const std::optional<Currency> total = (CurrencySum(balance) + sum).value();
        if (!total)
            throw ReadError(
                QStringLiteral("The holdings of %1 add up to more than Varnolt can hold "
                               "(amounts from %2 to %3).")
                    .arg(path, Currency::min().toDecimalString(), Currency::max().toDecimalString())
                    .toStdString());
        balance = *total;
        date = balanceDay;
        return true;
    } catch (const ReadError &e) {
        exclaim(QString::fromStdString(e.what()));
        return false;
    }
}

// Finds the balance at a byte offset that depends on the year in the header. Unlike
// SablemereBalance it replaces balance and does not add to it; on false, date and balance are
// unchanged.
bool DunnockayBalance(const QString &path, int &date, Currency &balance)
{
    try {
        QByteArray header;
        {
            RecordFile file(path);
            header = file.text(1, 30);
        }
        // The year is the last four characters before the padding, so the trailing blanks must go
        // first.
        QByteArray trimmed = header;
        while (trimmed.endsWith(' '))
            trimmed.chop(1);
        const double yearValue = textNumber(trimmed.right(4));
        const qint64 y0 = integerPart(yearValue);
        if (y0 < 2012 || !header.startsWith("Dunnocka")) {
            exclaim(QStringLiteral("This data file is not compatible for importing.  Dunnockay "
                                   "data files must be from Dunnockay Pro version 12 or later."));
            return false;
        }
        RecordFile file(path);
        // Counted in 200-byte records: record 17 starts at byte 3200 and record 18 at byte 3400.
        const double nValue = textNumber(file.text(y0 >= 2014 ? 18 : 17, 200));
        if (nValue < 0)
            throw ReadError("Bad record number");
        const qint64 n = integerPart(nValue);
        const qint64 b = y0 < 2015 ? 140000 : 142400;
        const qint64 w = y0 < 2015 ? 14 : 15;
        const qint64 k = y0 < 2014 ? 35 : y0 == 2014 ? 36 : 43;
        // For 2015 and n = 2 the balance lies at byte 142400 + 4 * (3 * 15 + 3) = 142592. These
        // are byte offsets from 0, not record numbers, hence numberAt.
        const qint64 balanceAt = b + 4 * ((n + 1) * w + 3);
        const double value = file.numberAt(balanceAt);
        const qint64 tAt = balanceAt + 84;
        const double years = file.numberAt(tAt);
        const double packed = file.numberAt(tAt + 4 * (k + 94));
        // Here the year has four digits: 12312014 gives 12, 31 and 2014. The largest real date,
        // 12319999, is below 2^24 and so is held exactly by a float.
        const int month = int(integerPart(packed / 1000000));
        const int day = int(integerPart(packed / 10000) % 100);
        const int year = int(integerPart(modulo(packed, 10000)));
        const double start = double(dayOf(year, month, day));
        // The 0.1 lets a result just short of a whole day count as that day when floor is taken.
        // Start 42000 and 2 years give 42730.6, so day 42730.
        const double days = start + years * 365.25 + 0.1;
        const qint64 balanceDay = integerPart(std::floor(days));
        // Tested while the day is still 64 bits wide, ahead of the cast to int.
        if (!QDate(1899, 12, 30).addDays(balanceDay).isValid() ||
            QDate(1899, 12, 30).addDays(balanceDay).year() > 9999 || balanceDay < -657434)
            throw ReadError("Overflow");
        const Currency amount = money(value);
        balance = amount;
        date = int(balanceDay);
        return true;
    } catch (const ReadError &e) {
        exclaim(QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace acctTypes
