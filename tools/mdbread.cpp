// varnolt-mdbread: prints the rows of the two tables of a related product's database file of the
// original platform (PortfolioID and Portf), read through libmdb, read-only.
//
// The program runs on its own, started by Varnolt with the file as its only argument, so that a
// fault in reading a damaged or hostile file never reaches Varnolt itself. Before it opens the
// file it limits itself: address space, CPU time, no file written (not even an empty one), no
// network socket; the call that tries fails. Output, UTF-8:
//
//     T <table> <columns>
//     C <name>\t<name>...          the column names, in column order
//     R <value>\t<value>...       one line per row, the values in column order
//     E                           the end: every row the table holds was read
//
// In a value a backslash, Tab, line feed and carriage return are written \\, \t, \n and \r; an
// empty value is written \N when the column has no value. Dates are written as the file keeps
// them, a day number (day 0 = 30 December 1899) with the time as its fraction; currency as an
// exact decimal with four places; double numbers with 17 significant digits. A file protected
// by a password or encrypted prints "P" and ends with exit code 3, unread. A file libmdb cannot
// open, a missing table, a file that is not a whole number of pages or a table that gives fewer
// rows than its definition counts, or a value of 64 KB or more, ends the program with exit code 2
// and no "E".
// glib first: mdbtools.h includes it inside its extern "C" block, where C++ templates fail.
#include <glib.h>
#include <mdbtools.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__linux__)
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

namespace {

// The room for one value: 64 KB of UTF-8. A value that fills it may have been cut, and so ends
// the reading as a failure (a larger room costs libmdb time on every row).
constexpr size_t BindSize = size_t(64) << 10;

// Limits on the reader itself: 1 GB of address space and 60 s of CPU time (the kernel ends the
// program after that), no core file. Files are kept from writing by the call filter below, not
// by a file size limit, which would end the program on a message to a standard error that is a
// file.
void limitResources()
{
    const auto limit = [](int resource, rlim_t soft, rlim_t hard) {
        const rlimit value{soft, hard};
        setrlimit(resource, &value);
    };
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer of test builds reserves terabytes of address space at start-up.
    limit(RLIMIT_AS, rlim_t(1) << 30, rlim_t(1) << 30);
#endif
    limit(RLIMIT_CPU, 60, 61);
    limit(RLIMIT_CORE, 0, 0);
}

// No socket, no file opened for writing, created, removed, renamed, linked or cut, no folder
// made: the calls fail with EACCES. Only where the system call filter is known (Linux on x86-64
// and AArch64).
void forbidNetworkAndWrites()
{
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#if defined(__x86_64__)
    constexpr unsigned Arch = AUDIT_ARCH_X86_64;
#else
    constexpr unsigned Arch = AUDIT_ARCH_AARCH64;
#endif
    constexpr unsigned WriteFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
    constexpr unsigned Refuse = SECCOMP_RET_ERRNO | EACCES;
    const auto nr = offsetof(seccomp_data, nr);
    const auto arg = [](int n) { return unsigned(offsetof(seccomp_data, args) + 8 * size_t(n)); };
    std::vector<sock_filter> filter{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    };
    // A call refused outright.
    const auto refuse = [&](unsigned call) {
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, nr));
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, Refuse));
    };
    // An open call refused when its flags (argument `flags`) ask for writing or creating.
    const auto refuseWriting = [&](unsigned call, int flags) {
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, nr));
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 3));
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, arg(flags)));
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, WriteFlags, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, Refuse));
    };
    refuse(__NR_socket);
    refuse(__NR_socketpair);
    refuse(__NR_connect);
    refuseWriting(__NR_openat, 2);
    for (const unsigned call :
         {__NR_unlinkat, __NR_renameat, __NR_mkdirat, __NR_linkat, __NR_symlinkat, __NR_truncate})
        refuse(call);
#if defined(__NR_open)
    refuseWriting(__NR_open, 1);
    for (const unsigned call :
         {__NR_creat, __NR_unlink, __NR_rename, __NR_mkdir, __NR_rmdir, __NR_link, __NR_symlink})
        refuse(call);
#endif
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
#endif
}

// RC4, the cipher of the header's masked region.
void rc4(const unsigned char *key, int keyLength, unsigned char *data, int length)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLength]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xff];
    }
}

uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// What the header page says: the page size, and whether the file is encrypted or has a password.
struct Header
{
    long pageSize = 0;
    bool protectedFile = false;
};

bool readHeader(int fd, Header &header)
{
    unsigned char page[0x100];
    if (pread(fd, page, sizeof page, 0) != ssize_t(sizeof page))
        return false;
    const bool jet3 = page[0x14] == 0;
    header.pageSize = jet3 ? 2048 : 4096;
    // The region from 0x18 is masked with a fixed key.
    const unsigned char key[] = {0xc7, 0xda, 0x39, 0x6b};
    rc4(key, 4, page + 0x18, jet3 ? 126 : 128);
    const uint32_t encryptionKey = le32(page + 0x3e);
    // The password field, in Jet 4 masked again with the creation day kept at 0x72.
    unsigned char mask[4] = {0, 0, 0, 0};
    if (!jet3) {
        double created = 0;
        std::memcpy(&created, page + 0x72, sizeof created);
        const int32_t day = created > -2e9 && created < 2e9 ? int32_t(created) : 0;
        for (int i = 0; i < 4; ++i)
            mask[i] = static_cast<unsigned char>(uint32_t(day) >> (8 * i));
    }
    bool password = false;
    for (int i = 0; i < (jet3 ? 20 : 40); ++i)
        password = password || (page[0x42 + i] ^ mask[i % 4]) != 0;
    header.protectedFile = encryptionKey != 0 || password;
    return true;
}

// Appends `text` to `out` with its backslashes, tabs and line ends escaped.
void appendEscaped(std::string &out, const char *text, size_t len)
{
    for (size_t i = 0; i < len; ++i) {
        const char ch = text[i];
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += ch;
        }
    }
}

// Columns written from the bytes the file keeps: libmdb's own text of dates fails before 1900,
// its text of doubles rounds, and its text of currency is slow.
bool isNumber(const MdbColumn *col)
{
    return col->col_type == MDB_DATETIME || col->col_type == MDB_DOUBLE ||
           col->col_type == MDB_MONEY;
}

// Appends the value of such a column in the current row to `out`; false when it has none.
bool appendNumber(std::string &out, MdbHandle *mdb, const MdbColumn *col)
{
    const unsigned char *at = mdb->pg_buf + col->cur_value_start;
    if (col->cur_value_len != 8)
        return false;
    if (col->col_type == MDB_DATETIME || col->col_type == MDB_DOUBLE) {
        double value = 0;
        std::memcpy(&value, at, sizeof value);
        // The shortest text that reads back as the same double.
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, value);
        out.append(text, size_t(written.ptr - text));
        return true;
    }
    if (col->col_type == MDB_MONEY) {
        int64_t value = 0;
        std::memcpy(&value, at, sizeof value);
        const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
        // Units, a point and the four decimals the file keeps.
        char text[32];
        char *at = text;
        if (value < 0)
            *at++ = '-';
        at = std::to_chars(at, text + sizeof text, magnitude / 10000).ptr;
        *at++ = '.';
        const uint64_t fraction = magnitude % 10000;
        for (uint64_t unit = 1000; unit > 0; unit /= 10)
            *at++ = char('0' + fraction / unit % 10);
        out.append(text, size_t(at - text));
        return true;
    }
    return false;
}

bool printTable(MdbHandle *mdb, const char *name)
{
    std::string tableName(name);
    MdbTableDef *table = mdb_read_table_by_name(mdb, tableName.data(), MDB_TABLE);
    if (!table)
        return false;
    mdb_read_columns(table);
    mdb_rewind_table(table);
    const unsigned int columns = table->num_cols;
    std::vector<std::vector<char>> values(columns, std::vector<char>(BindSize));
    std::vector<int> lengths(columns, 0);
    std::string line = "T " + tableName + ' ' + std::to_string(columns) + "\nC ";
    for (unsigned int c = 0; c < columns; ++c) {
        const auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
        // Numbers are written from their bytes: libmdb need not make text of them.
        if (isNumber(col))
            mdb_bind_column(table, int(c + 1), nullptr, nullptr);
        else
            mdb_bind_column(table, int(c + 1), values[c].data(), &lengths[c]);
        if (c > 0)
            line += '\t';
        appendEscaped(line, col->name, std::strlen(col->name));
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    unsigned int rows = 0;
    bool cut = false;
    while (!cut && mdb_fetch_row(table)) {
        ++rows;
        line.assign("R ");
        for (unsigned int c = 0; c < columns; ++c) {
            const auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            if (c > 0)
                line += '\t';
            if (isNumber(col)) {
                if (!appendNumber(line, mdb, col))
                    line += "\\N";
                continue;
            }
            const size_t length = std::strlen(values[c].data());
            cut = cut || length + 1 >= BindSize;
            if (lengths[c] == 0)
                line += "\\N";
            else
                appendEscaped(line, values[c].data(), length);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    // A page that could not be read ends libmdb's scan early and quietly.
    const bool whole = !cut && rows == table->num_rows;
    mdb_free_tabledef(table);
    return whole;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    limitResources();
    forbidNetworkAndWrites();
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info
    {
    };
    Header header;
    const bool headerRead = fd >= 0 && fstat(fd, &info) == 0 && readHeader(fd, header);
    if (fd >= 0)
        close(fd);
    if (!headerRead || info.st_size % header.pageSize != 0)
        return 2;
    if (header.protectedFile) {
        std::puts("P");
        return 3;
    }
    MdbHandle *mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb)
        return 2;
    mdb_set_bind_size(mdb, BindSize);
    const bool ok = mdb_read_catalog(mdb, MDB_TABLE) && printTable(mdb, "PortfolioID") &&
                    printTable(mdb, "Portf");
    mdb_close(mdb);
    if (!ok)
        return 2;
    std::puts("E");
    return std::fflush(stdout) == 0 ? 0 : 2;
}
