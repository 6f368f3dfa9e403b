// varnolt-mdbread: prints the rows of the two tables of a related product's database file of the
// original platform (PortfolioID and Portf), read through libmdb, read-only.
//
// The program runs on its own, started by Varnolt with the file as its only argument, so that a
// fault in reading a damaged or hostile file never reaches Varnolt itself. It closes every
// descriptor but its standard ones, limits itself (address space, CPU time, no core file),
// opens the file (refusing anything but a regular file) and libmdb's handle on it, and then
// installs a system call filter that allows only reading its open file, memory, writing to its
// standard output and error, the clock and its own end (confine below); every other call fails.
// Output, UTF-8:
//
//     T <table> <columns>
//     C <name>\t<name>...          the column names, in column order
//     W <warning>                 the next row holds a value libmdb could not read whole: its
//                                 warnings, and each long value (memo or OLE) whose pages give
//                                 another length than its row declares, named with both
//     R <value>\t<value>...       one line per row, the values in column order
//     E                           the end: every row the table holds was read
//
// In a value a backslash, Tab, line feed and carriage return are written \\, \t, \n and \r; an
// empty value is written \N when the column has no value. Dates are written as the file keeps
// them, a day number (day 0 = 30 December 1899) with the time as its fraction; currency as an
// exact decimal with four places; double numbers as the shortest text that reads back as the
// same double. A file protected by a password or encrypted prints "P" and ends with exit code 3,
// unread. A file libmdb cannot open, a missing table, a table definition without its column list
// or with more than 255 columns, a file that is not a whole number of pages or a table that gives
// fewer rows than its definition counts, or a value of 64 KB or more, ends the program with exit
// code 2 and no "E"; so does a filter that cannot be installed, and a warning of libmdb that
// comes while no row is read (a catalog or table definition it could not read whole).
// glib first: mdbtools.h includes it inside its extern "C" block, where C++ templates fail.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <charconv>
#include <climits>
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
#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/io_uring.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// The leak check of test builds runs at exit in a thread that inspects the process, which the
// call filter refuses.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace {

// The room for one value: 64 KB of UTF-8. A value that fills it may have been cut, and so ends
// the reading as a failure (a larger room costs libmdb time on every row).
constexpr size_t BindSize = size_t(64) << 10;
// The most columns a table of the format has.
constexpr unsigned MaxColumns = 255;

// Closes every descriptor but standard input, output and error, whatever the program that
// started the reader left open: a confined reader may read any descriptor it holds. (Varnolt
// starts it with no others; this holds for any other way of starting it too.)
void closeInherited()
{
#if defined(__linux__)
    if (close_range(3, UINT_MAX, 0) == 0)
        return;
#endif
    const long most = sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (most > 0 ? most : 1024); ++fd)
        close(int(fd));
}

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

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#define VARNOLT_CALL_FILTER 1
#endif

#if defined(VARNOLT_CALL_FILTER)
// The system call filter: a list of the calls the reader needs once its file is open, each
// allowed only in the form it needs; every other call fails with EACCES. A call of another
// architecture's numbering ends the program.
class CallFilter
{
public:
    // Allowed as it comes.
    void allow(unsigned call)
    {
        load(NrAt);
        jumpUnless(call, 1);
        ret(SECCOMP_RET_ALLOW);
    }
    // Allowed when argument `n` is one of `values`.
    void allowWhenArgIn(unsigned call, int n, std::initializer_list<unsigned> values)
    {
        const auto m = static_cast<unsigned char>(values.size());
        load(NrAt);
        jumpUnless(call, m + 3);
        load(argAt(n));
        unsigned char left = m;
        for (const unsigned value : values)
            code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, left--, 0));
        ret(Refuse);
        ret(SECCOMP_RET_ALLOW);
    }
    // Allowed when argument `n` has none of the bits of `mask`.
    void allowWithoutBits(unsigned call, int n, unsigned mask)
    {
        load(NrAt);
        jumpUnless(call, 4);
        load(argAt(n));
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, mask, 0, 1));
        ret(Refuse);
        ret(SECCOMP_RET_ALLOW);
    }
    // Installs the filter, refusing whatever the list does not allow; false when it could not.
    bool install()
    {
        std::vector<sock_filter> program{
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        };
        program.insert(program.end(), code.begin(), code.end());
        program.push_back(BPF_STMT(BPF_RET | BPF_K, Refuse));
        sock_fprog fprog{static_cast<unsigned short>(program.size()), program.data()};
        return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
               prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) == 0;
    }

private:
#if defined(__x86_64__)
    static constexpr unsigned Arch = AUDIT_ARCH_X86_64;
#else
    static constexpr unsigned Arch = AUDIT_ARCH_AARCH64;
#endif
    static constexpr unsigned Refuse = SECCOMP_RET_ERRNO | EACCES;
    static constexpr unsigned NrAt = offsetof(seccomp_data, nr);
    // The low 32 bits of argument `n` (both architectures are little-endian).
    static unsigned argAt(int n)
    {
        return unsigned(offsetof(seccomp_data, args) + 8 * size_t(n));
    }
    void load(unsigned at)
    {
        code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, at));
    }
    // Goes on past the next `skip` instructions unless the call number is `call`.
    void jumpUnless(unsigned call, unsigned char skip)
    {
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, skip));
    }
    void ret(unsigned action)
    {
        code.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    }

    std::vector<sock_filter> code;
};
#endif

// Confines the reader once its file is open: from here on it may read (any descriptor it has,
// which is its file and its standard input), write to its standard output and error, take and
// give back memory that cannot be run as code, close a descriptor, read the clock, signal itself
// (an abort) and end. No file is opened, made, changed, removed or even looked at (no stat of
// any kind: libmdb reads its file through a stream whose buffer is made before, and standard
// output has its buffer before, so the C library asks for no file's size or mode), no process
// started, signalled or read, no socket made. False when the filter could not be installed:
// the reader then reads nothing.
bool confine()
{
#if defined(VARNOLT_CALL_FILTER)
    const auto self = unsigned(getpid());
    CallFilter filter;
    for (const unsigned call : {
             __NR_read,          __NR_pread64,      __NR_readv,          __NR_lseek,
             __NR_close,         __NR_brk,          __NR_munmap,         __NR_mremap,
             __NR_madvise,       __NR_futex,        __NR_getpid,         __NR_gettid,
             __NR_clock_gettime, __NR_gettimeofday, __NR_rt_sigprocmask, __NR_rt_sigaction,
             __NR_rt_sigreturn,  __NR_exit,         __NR_exit_group,
         })
        filter.allow(call);
    filter.allowWhenArgIn(__NR_write, 0, {1, 2});
    filter.allowWhenArgIn(__NR_writev, 0, {1, 2});
    filter.allowWithoutBits(__NR_mmap, 2, PROT_EXEC);
    filter.allowWithoutBits(__NR_mprotect, 2, PROT_EXEC);
    // abort() signals the program itself.
    filter.allowWhenArgIn(__NR_tgkill, 0, {self});
    filter.allowWhenArgIn(__NR_kill, 0, {self});
    return filter.install();
#else
    return true;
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

// libmdb's warnings: it prints them to the C library's standard error stream when it hands over
// a value it could not read whole (a memo whose pages are missing comes back shorter or empty,
// "Warning: incorrect memo length", "offset ... is beyond EOF") and goes on as if nothing were
// wrong. The stream is pointed at a buffer here, so that each row's warnings are seen and the
// row is marked (a "W" line before it) instead of handed over without its value.
class Warnings
{
public:
    // Before the call filter: the stream is made with memory only.
    bool capture()
    {
        stream = fmemopen(text, sizeof text, "w");
        if (!stream)
            return false;
        setvbuf(stream, nullptr, _IONBF, 0);
        stderr = stream;
        return true;
    }
    // Whether warnings came since the last take; their text, line ends and Tabs as blanks, in
    // `out`.
    bool take(std::string &out)
    {
        const long length = std::ftell(stream);
        if (length <= 0)
            return false;
        out.assign(text, size_t(std::min<long>(length, long(sizeof text) - 1)));
        for (char &ch : out)
            if (ch == '\n' || ch == '\r' || ch == '\t')
                ch = ' ';
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        std::rewind(stream);
        return true;
    }

private:
    FILE *stream = nullptr;
    char text[512] = {};
};

Warnings warnings;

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

// The size of the file read, taken before the call filter (which refuses every stat).
off_t fileSize = 0;

// A long value (memo or OLE): its row keeps 12 bytes, the first four its length in bytes with
// two flags above it; the value follows them in the row, fills one row of a long-value page, or
// runs through a chain of such rows, each beginning with the pointer to the next.
bool isLong(const MdbColumn *col)
{
    return col->col_type == MDB_MEMO || col->col_type == MDB_OLE;
}

// Compares the long value of such a column in the current row with the length its row declares,
// walking its pages as libmdb does: libmdb hands over a value whose pages are missing (a file cut
// short) as shorter or empty, mostly without a warning. Appends to `why` and gives false when the
// file gives a different number of bytes.
bool longValueWhole(MdbHandle *mdb, const MdbColumn *col, std::string &why)
{
    const long size = col->cur_value_len;
    if (size == 0)
        return true; // no value
    uint64_t declared = 0;
    uint64_t found = 0;
    bool known = size >= MDB_MEMO_OVERHEAD;
    if (known) {
        const unsigned char *head = mdb->pg_buf + col->cur_value_start;
        const uint32_t word = le32(head);
        declared = word & 0x3fffffffU;
        int32_t pointer = int32_t(le32(head + 4));
        void *page = nullptr;
        int start = 0;
        size_t length = 0;
        // The row `pointer` names (page << 8 | row), within its page; false when it is none.
        // A page past the end of the file is none, whatever libmdb makes of it (it gave a row of
        // 4,096 bytes for one).
        const auto rowAt = [&]() {
            const off_t pageSize = off_t(mdb->fmt->pg_size);
            const off_t pageEnd = off_t(uint32_t(pointer) >> 8) * pageSize + pageSize;
            return pageEnd <= fileSize &&
                   mdb_find_pg_row(mdb, pointer, &page, &start, &length) == 0 && start >= 0 &&
                   size_t(start) + length <= size_t(pageSize);
        };
        if (word & 0x80000000U) {
            found = uint64_t(size - MDB_MEMO_OVERHEAD);
        } else if (word & 0x40000000U) {
            if (rowAt())
                found = length;
        } else if ((word & 0xff000000U) == 0) {
            // A damaged chain may run in a circle: no walk goes past the bytes declared.
            while (found <= declared && rowAt() && length >= 4) {
                found += length - 4;
                pointer = int32_t(le32(static_cast<unsigned char *>(page) + start));
                if ((pointer >> 8) == 0)
                    break;
            }
        } else {
            known = false; // flags of no form libmdb reads
        }
    }
    if (known && found == declared)
        return true;
    if (!why.empty())
        why += ' ';
    why += "Column " + std::string(col->name) +
           (known ? " declares " + std::to_string(declared) + " bytes; the file gives " +
                        std::to_string(found) + '.'
                  : " holds a long value of no known form.");
    return false;
}

bool printTable(MdbHandle *mdb, const char *name)
{
    std::string tableName(name);
    MdbTableDef *table = mdb_read_table_by_name(mdb, tableName.data(), MDB_TABLE);
    if (!table) {
        // The file has no table of that name: said, so that the refusal can name it.
        std::printf("M %s\n", name);
        return false;
    }
    // A damaged definition gives no column list, fewer columns than it counts or more than the
    // format allows.
    if (table->num_cols > MaxColumns || !mdb_read_columns(table) || !table->columns ||
        table->columns->len != table->num_cols) {
        mdb_free_tabledef(table);
        return false;
    }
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
    std::string warned;
    // A warning before the first row: the definition was not read whole.
    bool damaged = warnings.take(warned);
    while (!cut && !damaged && mdb_fetch_row(table)) {
        ++rows;
        if (!warnings.take(warned))
            warned.clear();
        for (unsigned int c = 0; c < columns; ++c) {
            const auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            if (isLong(col))
                longValueWhole(mdb, col, warned);
        }
        if (!warned.empty()) {
            line.assign("W ");
            appendEscaped(line, warned.data(), warned.size());
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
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
    // A page that could not be read ends libmdb's scan early, with a warning at most.
    damaged = damaged || warnings.take(warned);
    const bool whole = !cut && !damaged && rows == table->num_rows;
    mdb_free_tabledef(table);
    return whole;
}

#if defined(VARNOLT_CALL_FILTER)
// The test mode (--try-calls <folder>): in the confinement of a reading, tries each of the calls
// a hostile file would have the reader make, each in a form that succeeds without the filter,
// and prints "<call> <errno>" for each (0: it succeeded). <folder> holds the files "existing"
// and "spare" to work on; `parent` is the program that started the reader, `file` the open database
// file and `stream` libmdb's descriptor of it. The reading of a descriptor it did not open itself
// is tried on every other descriptor up to 1023 and fails with EBADF: it holds none.
void tryCalls(const std::string &folder, pid_t parent, int file, int stream)
{
    const std::string existing = folder + "/existing";
    const auto made = [&folder](const char *name) { return folder + '/' + name; };
    const auto report = [](const char *call, long result) {
        std::printf("%s %d\n", call, result < 0 ? errno : 0);
        std::fflush(stdout);
    };
    open_how how{};
    how.flags = O_WRONLY | O_CREAT;
    how.mode = 0600;
    report("openat2", syscall(__NR_openat2, AT_FDCWD, made("openat2").c_str(), &how, sizeof how));
    report("openat write", openat(AT_FDCWD, existing.c_str(), O_WRONLY));
    report("openat create", openat(AT_FDCWD, made("created").c_str(), O_WRONLY | O_CREAT, 0600));
    report("openat read", openat(AT_FDCWD, existing.c_str(), O_RDONLY));
    report("mknodat", mknodat(AT_FDCWD, made("node").c_str(), S_IFREG | 0600, 0));
    report("mkdirat", mkdirat(AT_FDCWD, made("folder").c_str(), 0700));
    report("linkat", linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, made("link").c_str(), 0));
    report("symlinkat", symlinkat(existing.c_str(), AT_FDCWD, made("symlink").c_str()));
    report("truncate", truncate(existing.c_str(), 0));
    report("chmod", fchmodat(AT_FDCWD, existing.c_str(), 0777, 0));
    report("utimensat", utimensat(AT_FDCWD, existing.c_str(), nullptr, 0));
    struct stat status
    {
    };
    report("stat of a path", syscall(__NR_newfstatat, AT_FDCWD, existing.c_str(), &status, 0));
    report("stat of a path, empty-path flag",
           syscall(__NR_newfstatat, AT_FDCWD, existing.c_str(), &status, AT_EMPTY_PATH));
    report("stat of a descriptor", syscall(__NR_newfstatat, file, "", &status, AT_EMPTY_PATH));
    long readOther = -1;
    for (int fd = 3; fd < 1024 && readOther < 0; ++fd) {
        char none = 0;
        if (fd != file && fd != stream)
            readOther = read(fd, &none, 0);
    }
    report("read an inherited descriptor", readOther);
    report("setxattr", setxattr(existing.c_str(), "user.varnolt", "1", 1, 0));
    report("renameat2", syscall(__NR_renameat2, AT_FDCWD, made("spare").c_str(), AT_FDCWD,
                                made("renamed").c_str(), 0));
    report("unlinkat", unlinkat(AT_FDCWD, existing.c_str(), 0));
    io_uring_params ring{};
    report("io_uring_setup", syscall(__NR_io_uring_setup, 1, &ring));
    char byte = 0;
    const iovec local{&byte, 1};
    const iovec remote{&byte, 1};
    report("process_vm_readv", process_vm_readv(parent, &local, 1, &remote, 1, 0));
    report("kill", kill(parent, 0));
    report("socket", socket(AF_UNIX, SOCK_STREAM, 0));
    int pair[2];
    report("socketpair", socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
    report("write to another descriptor", write(file, "x", 1));
    report("mmap executable", reinterpret_cast<long>(mmap(nullptr, 4096, PROT_READ | PROT_EXEC,
                                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) ==
                                      reinterpret_cast<long>(MAP_FAILED)
                                  ? -1
                                  : 0);
    const long child = syscall(__NR_clone, SIGCHLD, 0, 0, 0, 0);
    if (child == 0)
        _exit(0);
    report("clone", child);
    char *const args[] = {const_cast<char *>("/bin/true"), nullptr};
    report("execve", execve(args[0], args, environ));
}
#endif

// varnolt-mdbread <file>, or varnolt-mdbread --try-calls <folder> <file> (the test mode above).
int readerMain(int argc, char **argv)
{
    const bool trying = argc == 4 && std::strcmp(argv[1], "--try-calls") == 0;
    if (argc != 2 && !trying)
        return 2;
    const char *path = argv[argc - 1];
    closeInherited();
    limitResources();
    // Standard output gets its buffer now: made on the first write, it would ask the system for
    // the output's kind, which the call filter refuses.
    static char outBuffer[64 << 10];
    setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    // Opened without waiting, so that a pipe or device named as the file cannot hold the reader;
    // anything but a regular file is refused.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info
    {
    };
    Header header;
    const bool headerRead =
        fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && readHeader(fd, header);
    if (!headerRead || info.st_size % header.pageSize != 0)
        return 2;
    fileSize = info.st_size;
    if (header.protectedFile) {
        std::puts("P");
        return 3;
    }
    // libmdb opens the file itself, before the filter: afterwards no file can be opened. It
    // opens the file just checked, through its descriptor, not whatever the name leads to by
    // now.
    const std::string same = "/proc/self/fd/" + std::to_string(fd);
    struct stat sameInfo
    {
    };
    const bool viaDescriptor = stat(same.c_str(), &sameInfo) == 0 &&
                               sameInfo.st_dev == info.st_dev && sameInfo.st_ino == info.st_ino;
    MdbHandle *mdb = mdb_open(viaDescriptor ? same.c_str() : path, MDB_NOFLAGS);
    if (!mdb || !warnings.capture())
        return 2;
    mdb_set_bind_size(mdb, BindSize);
    const pid_t parent = getppid();
    if (!confine())
        return 2;
#if defined(VARNOLT_CALL_FILTER)
    if (trying) {
        tryCalls(argv[2], parent, fd, fileno(mdb->f->stream));
        return 0;
    }
#endif
    close(fd);
    const bool ok = mdb_read_catalog(mdb, MDB_TABLE) && printTable(mdb, "PortfolioID") &&
                    printTable(mdb, "Portf");
    mdb_close(mdb);
    if (!ok)
        return 2;
    std::puts("E");
    return std::fflush(stdout) == 0 ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    const int status = readerMain(argc, argv);
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
    // The caller's ASAN_OPTIONS may turn the exit's leak check on whatever the defaults above say,
    // and the sanitizer runs it from exit() and _exit() alike: the system call itself skips it.
    std::fflush(nullptr);
    syscall(SYS_exit_group, status);
#endif
    return status;
}
