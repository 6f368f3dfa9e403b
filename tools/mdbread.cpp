// varnolt-mdbread: prints the rows of the two tables of a related product's database file of the
// original platform (PortfolioID and Portf), read through libmdb, read-only.
//
// The program runs on its own, started by Varnolt with the file as its only argument, so that a
// fault in reading a damaged or hostile file never reaches Varnolt itself. Output, UTF-8:
//
//     T <table> <columns>
//     R <value>\t<value>...       one line per row, the values in column order
//     E                           the end: everything was read
//
// In a value a backslash, Tab, line feed and carriage return are written \\, \t, \n and \r; an
// empty value is written \N when the column has no value. Dates are written yyyy-mm-dd. A
// missing table or a file libmdb cannot open ends the program with exit code 2 and no "E".
// glib first: mdbtools.h includes it inside its extern "C" block, where C++ templates fail.
#include <glib.h>
#include <mdbtools.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void writeEscaped(const char *text, int len)
{
    for (int i = 0; i < len; ++i) {
        const char ch = text[i];
        switch (ch) {
        case '\\':
            std::fputs("\\\\", stdout);
            break;
        case '\t':
            std::fputs("\\t", stdout);
            break;
        case '\n':
            std::fputs("\\n", stdout);
            break;
        case '\r':
            std::fputs("\\r", stdout);
            break;
        default:
            std::fputc(ch, stdout);
        }
    }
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
    std::vector<std::vector<char>> values(columns, std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> lengths(columns, 0);
    for (unsigned int c = 0; c < columns; ++c)
        mdb_bind_column(table, int(c + 1), values[c].data(), &lengths[c]);
    std::printf("T %s %u\n", name, columns);
    while (mdb_fetch_row(table)) {
        std::fputs("R ", stdout);
        for (unsigned int c = 0; c < columns; ++c) {
            if (c > 0)
                std::fputc('\t', stdout);
            if (lengths[c] == 0)
                std::fputs("\\N", stdout);
            else
                writeEscaped(values[c].data(), int(std::strlen(values[c].data())));
        }
        std::fputc('\n', stdout);
    }
    mdb_free_tabledef(table);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    MdbHandle *mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb)
        return 2;
    mdb_set_date_fmt(mdb, "%Y-%m-%d");
    mdb_set_bind_size(mdb, MDB_BIND_SIZE);
    const bool ok = mdb_read_catalog(mdb, MDB_TABLE) && printTable(mdb, "PortfolioID") &&
                    printTable(mdb, "Portf");
    mdb_close(mdb);
    if (!ok)
        return 2;
    std::puts("E");
    return std::fflush(stdout) == 0 ? 0 : 2;
}
