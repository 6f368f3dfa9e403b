// Report title rows come from the open database's title table, in stored order.
#include "report/titles.h"

#include "db/state.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

// init() clears the shared state and the title provider before each test, so rows() has only the
// database's title table to read, if one is open.
class TestTitles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        ReportTitles::setProvider({});
    }

    void noDatabaseGivesNoRows() { QVERIFY(ReportTitles::rows().isEmpty()); }

    void rowsOfTheTitleTable()
    {
        DbFixture db;
        // The null string stands for a record whose title field is never set.
        const QStringList stored = {QStringLiteral("Acme Capital Advisors"), QString(),
                                    QStringLiteral("Quarterly review")};
        for (const QString &line : stored) {
            // Each record is begun, filled and then stored by update(), on the table that
            // DbFixture opened.
            RepTitleTbl.addNew();
            if (!line.isNull())
                RepTitleTbl.setField(0, line);
            RepTitleTbl.update();
        }
        const QStringList rows = ReportTitles::rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).trimmed(), stored.at(0));
        // An unset title keeps its place as a null row, so the titles after it do not move up.
        QVERIFY(rows.at(1).isNull());
        QCOMPARE(rows.at(2).trimmed(), stored.at(2));
    }
};

QTEST_MAIN(TestTitles)
#include "tst_titles.moc"
