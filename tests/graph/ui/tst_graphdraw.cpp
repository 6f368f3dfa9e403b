// Drawing of the graph window: balance/deposit/withdrawal lines and bars, return lines and
// legends, the trend line, marker dates, and the return-graph requests with their limits.
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "engine/rolling.h"
#include "engine/state.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "graph/ui/graph.h"
#include "graph/ui/graphopen.h"
#include "graph/ui/graphpicture.h"
#include "graphdata/readout.h"
#include "graphdata/state.h"
#include "graphdata/store.h"
#include "graphwindowfixture.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/helptext.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <cmath>

using namespace GraphWindowFixture;

namespace {

const int Jan1 = DayNum::fromYmd(2005, 1, 1);

QString iso(int day)
{
    return DayNum::toDate(day).toString(Qt::ISODate);
}

// A record: portfolio, days after 1 January 2005, type, amount, tax.
struct Rec
{
    const char *id;
    int day;
    const char *type;
    const char *amount;
    const char *tax = "";
};

void addAll(DbFixture &db, const QList<Rec> &recs)
{
    QStringList ids;
    for (const Rec &r : recs) {
        const QString id = QString::fromLatin1(r.id);
        if (!ids.contains(id)) {
            ids << id;
            db.addPortfolio(
                id, id == u"A" ? QStringLiteral("Growth & Income") : QStringLiteral("Fund ") + id,
                QStringLiteral("ACCT-") + id);
        }
        db.addTran(id, iso(Jan1 + r.day), QString::fromLatin1(r.type),
                   QString::fromLatin1(r.amount), QString::fromLatin1(r.tax));
    }
}

// The total-return request of the report entry window for `ids` over beg..end.
Graph *requestReturn(const QStringList &ids, int beg, int end, bool comp = false,
                     bool compOnly = false)
{
    FuncMode = Mode::GraphRet;
    SelPfIDs = {QString()};
    for (const QString &id : ids)
        SelPfIDs.push_back(id);
    NumSelPf = int(ids.size());
    RptBegDte = beg;
    RptEndDte = end;
    CompFlg = comp;
    CompOnly = compOnly;
    return GraphOpen::GraphRetOK(2505);
}

// A series colour as the graph draws it (the palette keeps them as 0x00BBGGRR).
QColor bgr(unsigned c)
{
    return QColor::fromRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

double yOf(const Graph *g, double value)
{
    return value - g->loVal().toDouble();
}

} // namespace

Q_DECLARE_METATYPE(Rec)

class TestGraphDraw : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init();
    void cleanup();

    void netBar();
    void afterTaxBalance();
    void smallAmountsInCents_data();
    void smallAmountsInCents();
    void barWidth();
    void tokenOpening_data();
    void tokenOpening();
    void returnLines();
    void endReturnAsTheReportHasIt_data();
    void endReturnAsTheReportHasIt();
    void polylineByColumn_data();
    void polylineByColumn();
    void seriesWithoutPoints();
    void compositeCaption();
    void legendRowsAndHeight_data();
    void legendRowsAndHeight();
    void trendLine();
    void rollingCirclesInsideThePlot();
    void markers();
    void requestLimits_data();
    void requestLimits();
    void cancelledFirstBuild();
    void amountsAtTheRangeEnds_data();
    void amountsAtTheRangeEnds();
    void requestEntriesCleared();
    void rollingWithoutSeries();
    void reportButtonOpensTheGraph();

private:
    std::unique_ptr<DbFixture> m_db;
    GraphWindowFixture::Windows m_windows;
    Graph *keep(Graph *g) { return m_windows.keep(g); }
};

void TestGraphDraw::init()
{
    GraphWindowFixture::start();
    CmpdDays = 365.25;
    DarkGrf = true;
    m_db = std::make_unique<DbFixture>();
}

void TestGraphDraw::cleanup()
{
    m_windows.closeAll();
    TestEnv::checkUiScripts();
    m_db.reset();
    resetAllState();
}

void TestGraphDraw::netBar()
{
    // A deposit of 1,000 and a withdrawal of 300 on one date: one blue bar of 700 above the
    // mid line, and the cumulative line steps by 700 there.
    addAll(*m_db, {{"A", 0, "B", "1000"},
                   {"A", 100, "D", "1000"},
                   {"A", 100, "W", "300"},
                   {"A", 100, "B", "1700"},
                   {"A", 200, "B", "1700"}});
    Graph *g = keep(openBdw(Jan1, Jan1 + 200));
    QVERIFY(g->built());
    const double mid = (g->hiVal().toDouble() + g->loVal().toDouble()) / 2;
    const QColor blue(0, 0, 255);
    QVERIFY(colourNear(g->Picture1, 100, yOf(g, mid + 350), blue));
    QVERIFY(colourNear(g->Picture1, 100, yOf(g, mid + 650), blue));
    QVERIFY(!colourNear(g->Picture1, 100, yOf(g, mid + 760), blue));
    QVERIFY(!colourNear(g->Picture1, 100, yOf(g, mid - 60), blue));
    QVERIFY(!colourNear(g->Picture1, 100, yOf(g, mid + 350), QColor(255, 0, 0)));
    // The cumulative line: 1,000 before the date, then one step up to 1,700 on it (looked for
    // between the grid lines at 1,000, 1,350 and 1,700).
    const QColor green(0, 192, 0);
    QVERIFY(colourNear(g->Picture1, 50, yOf(g, 1000), green));
    QVERIFY(colourNear(g->Picture1, 100, yOf(g, 1200), green));
    QVERIFY(colourNear(g->Picture1, 100, yOf(g, 1500), green));
    QVERIFY(!colourNear(g->Picture1, 50, yOf(g, 1200), green));
    // The legend: name as written, account at the right.
    QCOMPARE(g->LblPf[0]->text(), QStringLiteral("Growth & Income"));
    QCOMPARE(g->LblAct[0]->text(), QStringLiteral("ACCT-A"));
    QVERIFY(!g->LblF->isVisible());
    QVERIFY(!g->LblTx->isVisible());
}

void TestGraphDraw::afterTaxBalance()
{
    // After tax 500 less 40 of tax is drawn at 460, and the cumulative line starts there; a
    // deposit of 100 takes both to 560. The axis, twice the deposit high at least, steps by 50
    // from 450, the round step below 460 (before tax it would start at 500).
    addAll(*m_db,
           {{"A", 0, "B", "500", "40"}, {"A", 50, "D", "100"}, {"A", 100, "B", "600", "40"}});
    Graph *g = keep(openBdw(Jan1, Jan1 + 100, true));
    QVERIFY(g->LblTx->isVisible());
    QCOMPARE(g->valueScale().bal[4], QStringLiteral("$450"));
    QVERIFY(colourNear(g->Picture1, 25, yOf(g, 485), QColor(255, 255, 0)));
    QVERIFY(colourNear(g->Picture1, 25, yOf(g, 460), QColor(0, 192, 0)));
}

// A portfolio of a few dollars: the value axis and the amounts printed on the plot show cents,
// and the axis holds every amount drawn. They read "$2.670" on the axis and "3", "6" and "9" for
// 2.70, 5.70 and 8.67; 12.40 falling to 4.05 read "12", "12" and "4", the deposit/withdrawal
// axis "$4", "$2", and the bottom of the axis was 5, above the last Balance.
void TestGraphDraw::smallAmountsInCents_data()
{
    QTest::addColumn<QList<Rec>>("recs");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("printed"); // the first Balance, the last, the money put in
    QTest::newRow("2.70 rising to 8.67 after a deposit")
        << QList<Rec>{{"A", 0, "B", "2.70"}, {"A", 50, "D", "3.00"}, {"A", 100, "B", "8.67"}} << 100
        << QStringList{"2.70", "8.67", "5.70"};
    QTest::newRow("12.40 falling to 4.05 after a withdrawal")
        << QList<Rec>{{"A", 0, "B", "12.40"}, {"A", 2, "W", "0.50"}, {"A", 9, "B", "4.05"}} << 9
        << QStringList{"12.40", "4.05", "11.90"};
}

void TestGraphDraw::smallAmountsInCents()
{
    QFETCH(QList<Rec>, recs);
    QFETCH(int, days);
    QFETCH(QStringList, printed);
    addAll(*m_db, recs);
    Graph *g = keep(openBdw(Jan1, Jan1 + days));
    QVERIFY(g->built());
    static const QRegularExpression cents(QStringLiteral("^(0|-?\\$\\d+\\.\\d\\d)$"));
    QStringList axis;
    for (int i = 0; i < 5; ++i) { // the value axis and the deposit/withdrawal axis, top to bottom
        for (const QLabel *label : {g->LblBal[size_t(i)], g->LblDW[size_t(i)]})
            QVERIFY2(cents.match(label->text()).hasMatch(), qPrintable(label->text()));
        axis << g->LblBal[size_t(i)]->text();
    }
    QCOMPARE(QSet<QString>(axis.cbegin(), axis.cend()).size(), 5);
    // Every Balance lies on the plot.
    for (const Rec &r : recs) {
        if (QByteArray(r.type) != "B")
            continue;
        const double amount = QByteArray(r.amount).toDouble();
        QVERIFY2(g->loVal().toDouble() <= amount && amount <= g->hiVal().toDouble(),
                 qPrintable(axis.join(u' ')));
    }
    QStringList shown;
    for (const GraphPicture::Printed &p : g->Picture1->printed())
        shown << p.text;
    for (const QString &amount : printed)
        QVERIFY2(shown.contains(amount), qPrintable(shown.join(u' ')));
}

void TestGraphDraw::barWidth()
{
    // Over 1,000 days a bar is 4 days wide, centred on its date.
    addAll(*m_db, {{"A", 0, "B", "1000"}, {"A", 500, "D", "400"}, {"A", 1000, "B", "1400"}});
    Graph *g = keep(openBdw(Jan1, Jan1 + 1000));
    const double mid = (g->hiVal().toDouble() + g->loVal().toDouble()) / 2;
    const QColor blue(0, 0, 255);
    const double y = yOf(g, mid + 200);
    QCOMPARE(pixel(g->Picture1, 500, y), blue);
    // The blue columns span the 4 days plus the 3-pixel pen.
    const QImage img = g->Picture1->image();
    const int row = int(g->Picture1->toPixel(0, y).y());
    int columns = 0;
    for (int x = 0; x < img.width(); ++x)
        columns += leansTo(img.pixelColor(x, row), blue, g->Picture1->backColor()) ? 1 : 0;
    const double fourDays = g->Picture1->toPixel(4, 0).x() - g->Picture1->toPixel(0, 0).x();
    QVERIFY2(
        columns >= int(fourDays) && columns <= int(std::ceil(fourDays)) + 4,
        qPrintable(
            QStringLiteral("%1 blue columns for 4 days of %2 pixels").arg(columns).arg(fourDays)));
}

// The balance graph of a token opening, read from the drawn picture: a Balance of 0.01, a Deposit
// of 10,000.00 a month later, a Balance of 10,500.00 a year after the start. The end labels
// "10,500" and "10,000" were drawn over each other, the axis read "$20,004 / $15,003 / $10,002 /
// $5,001" and the start "0" for 0.01, the legend's "Balance" was orange beside a yellow line.
// Now: half the axis holds the deposit of 10,000, so the axis spans 20,000 at least, in four
// steps of 5,000 from 0 (it was raised to 20,000.01, above the bottom of 0.01, and rounded to
// 20,004); the start reads "0.01", no two texts on the plot overlap and each lies wholly inside
// it, and each legend entry's colour is drawn on the plot, where its line or bars are.
void TestGraphDraw::tokenOpening_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark plot") << true;
    QTest::newRow("light plot") << false;
}

void TestGraphDraw::tokenOpening()
{
    QFETCH(bool, dark);
    DarkGrf = dark;
    addAll(*m_db, {{"A", 0, "B", "0.01"}, {"A", 30, "D", "10000"}, {"A", 365, "B", "10500"}});
    Graph *g = keep(openBdw(Jan1, Jan1 + 365));
    QStringList axis;
    for (int i = 0; i < 5; ++i)
        axis << g->LblBal[size_t(i)]->text();
    QCOMPARE(axis, (QStringList{"$20,000", "$15,000", "$10,000", "$5,000", "0"}));

    const GraphPicture *pic = g->Picture1;
    const QImage img = pic->image();
    // The texts' places are in pixels; half a pixel over the edge is the rounding of the
    // texts' heights between twips and pixels, which draws nothing outside.
    const QRectF plot = QRectF(QPointF(0, 0), QSizeF(img.size())).adjusted(-0.5, -0.5, 0.5, 0.5);
    QStringList texts;
    const auto &printed = pic->printed();
    for (size_t i = 0; i < printed.size(); ++i) {
        texts << printed[i].text;
        const QRectF r = printed[i].rect.normalized();
        QVERIFY2(plot.contains(r), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                                  .arg(printed[i].text)
                                                  .arg(r.x())
                                                  .arg(r.y())
                                                  .arg(r.width())
                                                  .arg(r.height())
                                                  .arg(plot.width())
                                                  .arg(plot.height())));
        for (size_t j = 0; j < i; ++j)
            QVERIFY2(!r.intersects(printed[j].rect.normalized()),
                     qPrintable(printed[i].text + QStringLiteral(" over ") + printed[j].text));
    }
    for (const char *t : {"0.01", "10,500", "10,000"})
        QVERIFY2(texts.contains(QString::fromLatin1(t)), qPrintable(texts.join(u' ')));

    // The legend's texts clear of the year strip and of the name and account row beside them
    // (the strip hid the top of "Balance", the second row ran into the account number).
    const auto textRect = [g](const QLabel *l) {
        const QRect box(l->mapTo(g, l->contentsRect().topLeft()), l->contentsRect().size());
        const int w = l->fontMetrics().horizontalAdvance(l->text());
        const int x = l->alignment() & Qt::AlignRight ? box.right() + 1 - w : box.left();
        return QRect(x, box.top(), w, l->fontMetrics().height());
    };
    for (const QLabel *legend : {g->LblBal[6], g->Label2, g->LblDep, g->LblW}) {
        const QRect r = textRect(legend);
        QVERIFY2(!r.intersects(g->PicYr->geometry()), qPrintable(legend->text()));
        for (const QLabel *other : {g->LblPf[0], g->LblAct[0]})
            QVERIFY2(!r.intersects(textRect(other)),
                     qPrintable(legend->text() + QStringLiteral(" over ") + other->text()));
        QVERIFY2(g->rect().contains(r), qPrintable(legend->text()));
    }
    // The legend stands on the window's light grey: its "Balance" for a yellow line in the
    // darker shade (200, 150, 0) that reads there, for a black one black. It was yellow, hard to
    // read. Each legend entry's line is drawn on the plot in its colour, "Balance"'s in the
    // bright colour it stands for.
    const std::uint32_t series = Common::SeriesColor(3); // 0x00BBGGRR
    const QColor balanceLine(int(series & 0xFF), int((series >> 8) & 0xFF), int(series >> 16));
    QCOMPARE(g->LblBal[6]->palette().color(QPalette::WindowText),
             dark ? QColor(200, 150, 0) : QColor(Qt::black));
    for (const QLabel *legend : {g->LblBal[6], g->Label2, g->LblDep}) {
        const QRgb c = legend == g->LblBal[6] ? balanceLine.rgb()
                                              : legend->palette().color(QPalette::WindowText).rgb();
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += img.pixel(x, y) == c ? 1 : 0;
        QVERIFY2(drawn >= 10, qPrintable(QStringLiteral("%1 in %2: %3 pixels on the plot")
                                             .arg(legend->text(), QColor(c).name())
                                             .arg(drawn)));
    }
}

void TestGraphDraw::returnLines()
{
    // A's points: 10 % on day 100, 20 % on day 200 (the range's end); B starts on its own.
    addAll(*m_db, {{"A", 0, "B", "1000"}, {"A", 100, "B", "1100"}, {"A", 200, "B", "1200"}});
    Graph *g = keep(requestReturn({QStringLiteral("A")}, Jan1, Jan1 + 200));
    QVERIFY(g);
    const QColor col =
        QColor::fromRgb(Common::SeriesColor(0) & 0xFF, (Common::SeriesColor(0) >> 8) & 0xFF,
                        Common::SeriesColor(0) >> 16);
    QVERIFY(colourNear(g->Picture1, 50, yOf(g, 5), col));   // from 0 % to 10 %
    QVERIFY(colourNear(g->Picture1, 150, yOf(g, 15), col)); // the end point is drawn
    QCOMPARE(g->LblPf[0]->text(), QStringLiteral("Growth & Income - End Date Return = 20.00"));
    QCOMPARE(g->LblAct[0]->text(), QStringLiteral("ACCT-A"));
    // Zoomed so that the first point lies on the start date: it is not drawn, the line starts
    // at 0 % there and goes to 20 %.
    Graph *z = keep(requestReturn({QStringLiteral("A")}, Jan1 + 100, Jan1 + 200));
    QVERIFY(z);
    // From the range's first Balance: 1,200 / 1,100 - 1.
    QVERIFY(z->LblPf[0]->text().endsWith(u"= 9.09"));
}

// The legend's end return is what the report's cell prints: a total loss with a deposit has no
// return there ("N/A"), though the graph's line goes on through it at 0 % (it read ".00"); a
// real return of 0 and a loss keep their figures. Zoomed to end before that point, the legend
// gives the point before.
void TestGraphDraw::endReturnAsTheReportHasIt_data()
{
    QTest::addColumn<QList<Rec>>("recs");
    QTest::addColumn<QString>("end");
    QTest::newRow("a total loss with a deposit") << QList<Rec>{{"A", 0, "B", "1000"},
                                                               {"A", 100, "B", "1100"},
                                                               {"A", 137, "D", "3"},
                                                               {"A", 301, "B", "0"}}
                                                 << "N/A";
    QTest::newRow("no change") << QList<Rec>{{"A", 0, "B", "1000"},
                                             {"A", 100, "B", "1100"},
                                             {"A", 301, "B", "1000"}}
                               << ".00";
    QTest::newRow("a loss") << QList<Rec>{{"A", 0, "B", "1000"},
                                          {"A", 100, "B", "1100"},
                                          {"A", 301, "B", "900"}}
                            << "-10.00";
}

void TestGraphDraw::endReturnAsTheReportHasIt()
{
    QFETCH(QList<Rec>, recs);
    QFETCH(QString, end);
    addAll(*m_db, recs);
    Graph *g = keep(requestReturn({QStringLiteral("A")}, Jan1, Jan1 + 301));
    QVERIFY(g);
    QCOMPARE(g->LblPf[0]->text(), QStringLiteral("Growth & Income - End Date Return = ") + end);
    Graph *z = keep(requestReturn({QStringLiteral("A")}, Jan1, Jan1 + 200));
    QVERIFY(z);
    QVERIFY2(z->LblPf[0]->text().endsWith(u"= 10.00"), qPrintable(z->LblPf[0]->text()));
}

// A polyline with many points to a pixel column is drawn through at most four points a column,
// and touches the same pixels as the plain drawing through every point (QPainter on an image of
// the same size): in each column the top and bottom rows touched agree within a pixel.
void TestGraphDraw::polylineByColumn_data()
{
    QTest::addColumn<QPolygonF>("points"); // x 0..1000 over 100 columns, y 0..60 over 60 rows
    QTest::addColumn<int>("atMost");       // points drawn through
    QPolygonF rising, zigzag, steps, sparse;
    for (int x = 0; x < 1000; ++x) {
        rising << QPointF(x, 5 + 0.05 * x);
        zigzag << QPointF(x, 30 + 20 * std::sin(x * 0.7));
    }
    // A step line: up 4 at day 95, 195, ... (two points in one column).
    for (int k = 0; k < 10; ++k)
        steps << QPointF(100 * k + 95, 10 + 4 * k) << QPointF(100 * k + 95, 14 + 4 * k);
    for (int x = 0; x < 1000; x += 30)
        sparse << QPointF(x, 10 + (x / 30) % 7 * 5);
    // Rising: the first and last point of each column. Zigzag: four a column. The steps and the
    // sparse line keep every point (at most two share a column).
    QTest::newRow("rising, ten points a column") << rising << 200;
    QTest::newRow("zigzag, ten points a column") << zigzag << 400;
    QTest::newRow("steps") << steps << int(steps.size());
    QTest::newRow("sparse, one point in three columns") << sparse << int(sparse.size());
}

void TestGraphDraw::polylineByColumn()
{
    QFETCH(QPolygonF, points);
    QFETCH(int, atMost);
    GraphPicture pic;
    pic.resize(100, 60);
    pic.setScale(0, 60, 1000, 0);
    pic.setBackColor(Qt::white);
    pic.clear();
    pic.polyline(points, Qt::black);
    QVERIFY2(pic.polylinePixels().size() <= atMost,
             qPrintable(QString::number(pic.polylinePixels().size())));
    QCOMPARE(pic.polylinePixels().first(), pic.toPixel(points.first().x(), points.first().y()));
    QCOMPARE(pic.polylinePixels().last(), pic.toPixel(points.last().x(), points.last().y()));

    QImage every(pic.image().size(), QImage::Format_RGB32);
    every.fill(Qt::white);
    {
        QPolygonF pixels;
        for (const QPointF &p : std::as_const(points))
            pixels << pic.toPixel(p.x(), p.y());
        QPainter painter(&every);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::black, 1);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawPolyline(pixels);
    }
    // The top and bottom rows of a column that the line touched (anti-aliasing shades a pixel
    // the line only grazes); -1 when it touched none.
    auto inked = [](const QImage &img, int x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < img.height(); ++y) {
            if (qGray(img.pixel(x, y)) < 240) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        return std::pair{top, bottom};
    };
    for (int x = 0; x < every.width(); ++x) {
        const auto [top, bottom] = inked(pic.image(), x);
        const auto [wantTop, wantBottom] = inked(every, x);
        QVERIFY2((top < 0) == (wantTop < 0) && std::abs(top - wantTop) <= 1 &&
                     std::abs(bottom - wantBottom) <= 1,
                 qPrintable(QStringLiteral("column %1: rows %2-%3, every point %4-%5")
                                .arg(x)
                                .arg(top)
                                .arg(bottom)
                                .arg(wantTop)
                                .arg(wantBottom)));
    }
}

void TestGraphDraw::seriesWithoutPoints()
{
    // B has no point in the range: A takes its colour and legend row 0.
    addAll(*m_db, {{"B", 300, "B", "10"},
                   {"B", 400, "B", "20"},
                   {"A", 0, "B", "1000"},
                   {"A", 100, "B", "1100"}});
    Graph *g = keep(requestReturn({QStringLiteral("B"), QStringLiteral("A")}, Jan1, Jan1 + 100));
    QVERIFY(g);
    QVERIFY(g->LblPf[0]->text().startsWith(u"Growth & Income"));
    QVERIFY(!g->LblPf[1]->isVisible());
    const QColor mapped = g->LblPf[0]->palette().color(QPalette::WindowText);
    QCOMPARE(mapped, QColor(0, 192, 0)); // light green, darkened for text
}

void TestGraphDraw::compositeCaption()
{
    addAll(*m_db, {{"A", 0, "B", "1000"},
                   {"A", 100, "B", "1200"},
                   {"B", 0, "B", "3000"},
                   {"B", 100, "B", "3000"}});
    Graph *g = keep(
        requestReturn({QStringLiteral("A"), QStringLiteral("B")}, Jan1, Jan1 + 100, true, true));
    QVERIFY(g);
    // (1,200 + 3,000) / (1,000 + 3,000) - 1 = 5 %.
    QCOMPARE(g->LblPf[0]->text(), QStringLiteral("Composite - End Date Return = 5.00"));
    QCOMPARE(g->LblAct[0]->text(), QString());
    QVERIFY(g->LblAct[0]->isVisible());
}

void TestGraphDraw::legendRowsAndHeight_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<bool>("monthStrip");
    QTest::newRow("1,095 days") << 1095 << true;
    QTest::newRow("1,096 days") << 1096 << false;
}

void TestGraphDraw::legendRowsAndHeight()
{
    QFETCH(int, span);
    QFETCH(bool, monthStrip);
    addAll(*m_db, {{"A", 0, "B", "1000"}, {"A", span, "B", "1100"}});
    Graph *g = keep(requestReturn({QStringLiteral("A")}, Jan1, Jan1 + span));
    QVERIFY(g);
    QCOMPARE(g->PicMo->isVisible(), monthStrip);
    // The row stands under the strips; the window ends one row and its margins below them.
    const int stripsBottom = g->HScroll1->geometry().bottom() + 1 + g->PicYr->height() +
                             (monthStrip ? g->PicMo->height() : 0);
    QVERIFY(qAbs(g->LblPf[0]->y() - (stripsBottom + 2)) <= 2);
    QVERIFY(g->height() >= g->LblPf[0]->geometry().bottom());
}

void TestGraphDraw::trendLine()
{
    // A rolling graph's points and its dotted trend line from 5 % to 5 + 0.01 × span.
    for (int series : {1, 2}) {
        FuncMode = Mode::GraphRollRet;
        ++NumRetGrf;
        auto *g = new Graph(FuncMode);
        keep(g);
        GrfIdList ids{QString(), QStringLiteral("A")};
        GrfDateRows dts{{}, {0, Jan1 + 100, Jan1 + 200}};
        GrfPctRows pcts{{}, {0, 6, 7}};
        if (series == 2) {
            ids.push_back(QStringLiteral("B"));
            dts.push_back({0, Jan1 + 150});
            pcts.push_back({0, 8});
        }
        g->request().PassDAZTime(Jan1, Jan1 + 300, ids, dts, pcts, 5, 0.01, true);
        g->Form_Load();
        g->show();
        QVERIFY(g->built());
        const QColor col(0, 255, 0);
        // On the trend line at x = 50: 5 + 0.5 = 5.5 % (dotted: look along a short stretch).
        bool seen = false;
        for (double x = 45; x <= 55 && !seen; x += 0.5)
            seen = colourNear(g->Picture1, x, yOf(g, 5 + 0.01 * x), col, 1);
        QCOMPARE(seen, series == 1);
    }
    // The help page promises the trend line for one portfolio only, as the graph draws it.
    const QString page = HelpText::topicText(QStringLiteral("Create_a_Graph_-_Roll"));
    QVERIFY2(page.contains(u"With one portfolio selected the graph also draws the dotted trend "
                           u"line of those returns"),
             qPrintable(page));
    QVERIFY2(page.contains(u"with several portfolios there is no trend line"), qPrintable(page));
}

// A rolling graph's circles stand wholly inside the plot: the highest return, 30 %, and the
// lowest, -15 %, are round values an axis could end on, where the circle was cut by the plot's
// edge. Read from the picture: no pixel of a series' colour on the plot's top or bottom row. Two
// series, so that no trend line is drawn.
void TestGraphDraw::rollingCirclesInsideThePlot()
{
    FuncMode = Mode::GraphRollRet;
    ++NumRetGrf;
    auto *g = new Graph(FuncMode);
    keep(g);
    GrfIdList ids{QString(), QStringLiteral("A"), QStringLiteral("B")};
    GrfDateRows dts{{}, {0, Jan1 + 100, Jan1 + 200}, {0, Jan1 + 150}};
    GrfPctRows pcts{{}, {0, 30, -15}, {0, 12}};
    g->request().PassDAZTime(Jan1, Jan1 + 300, ids, dts, pcts, 5, 0.01, true);
    g->Form_Load();
    g->show();
    QVERIFY(g->built());
    const GraphPicture *pic = g->Picture1;
    const QImage img = pic->image();
    for (int k : {0, 1}) {
        const QColor col = bgr(Common::SeriesColor(k));
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += leansTo(img.pixelColor(x, y), col, pic->backColor()) ? 1 : 0;
        QVERIFY2(drawn > 0, qPrintable(col.name()));
        for (int row : {0, img.height() - 1}) {
            int cut = 0;
            for (int x = 0; x < img.width(); ++x)
                cut += leansTo(img.pixelColor(x, row), col, pic->backColor()) ? 1 : 0;
            QVERIFY2(
                cut == 0,
                qPrintable(
                    QStringLiteral("%1 pixels of series %2 on row %3").arg(cut).arg(k).arg(row)));
        }
    }
}

void TestGraphDraw::markers()
{
    addAll(*m_db, {{"A", 0, "B", "1000"}, {"A", 364, "B", "1100"}});
    Graph *g = keep(openBdw(Jan1, Jan1 + 364));
    // Enter before a move pins nothing.
    QTest::keyClick(g->HScroll1, Qt::Key_Return);
    QVERIFY(g->pinnedDates().empty());
    g->HScroll1->setValue(10);
    QVERIFY(g->CmdMkrDte->isVisible());
    QCOMPARE(g->CmdMkrDte->text(), QStringLiteral("1/11/05"));
    QVERIFY(g->Picture1->overlay(0).visible);
    QCOMPARE(g->Picture1->overlay(0).x1, 10.0);
    for (int v : {0, 364}) {
        g->HScroll1->setValue(v);
        QVERIFY(!g->CmdMkrDte->isVisible());
        QVERIFY(!g->Picture1->overlay(0).visible);
    }
    g->HScroll1->setValue(10);
    g->CmdMkrDte->click();
    QTest::keyClick(g->HScroll1, Qt::Key_Return); // the same date again: pinned twice
    QCOMPARE(g->pinnedDates(), (std::vector<int>{Jan1 + 10, Jan1 + 10}));
    // The pinned line is in the marker colour (white in the dark scheme).
    QVERIFY(colourNear(g->Picture1, 10, yOf(g, 1050), Qt::white, 1));
    g->resize(g->width() + 20, g->height() + 10);
    QCOMPARE(g->pinnedDates().size(), size_t(2));
    QVERIFY(colourNear(g->Picture1, 10, yOf(g, 1050), Qt::white, 1));
}

void TestGraphDraw::requestLimits_data()
{
    QTest::addColumn<bool>("rolling");
    QTest::addColumn<int>("open");
    QTest::addColumn<bool>("opens");
    QTest::newRow("total return, 4 open") << false << 4 << true;
    QTest::newRow("total return, 5 open") << false << 5 << false;
    QTest::newRow("rolling, 1 open") << true << 1 << true;
    QTest::newRow("rolling, 2 open") << true << 2 << false;
}

void TestGraphDraw::requestLimits()
{
    QFETCH(bool, rolling);
    QFETCH(int, open);
    QFETCH(bool, opens);
    addAll(*m_db, {{"A", 0, "B", "1000"}, {"A", 100, "B", "1100"}});
    NumRetGrf = open;
    if (!opens)
        Messages::Test::answer(
            Messages::Ok, rolling ? QStringLiteral("Only 1 Total Rolling Return Graph may be "
                                                   "generated.")
                                  : QStringLiteral("Only 5 Total Return Graphs may be generated."));
    Graph *g = nullptr;
    if (rolling) {
        FuncMode = Mode::GraphRollRet;
        SelPfIDs = {QString(), QStringLiteral("A")};
        RptBegDte = Jan1;
        RptEndDte = Jan1 + 100;
        RollGraphData.ready = true;
        RollGraphData.ZLoT = Jan1;
        RollGraphData.ZHiT = Jan1 + 100;
        RollGraphData.PassO = SelPfIDs;
        RollGraphData.VolXS = {{}, {0, Jan1 + 50}};
        RollGraphData.VolYS = {{}, {0, 4}};
        g = GraphOpen::GraphRollRetOK(2506);
    } else {
        g = requestReturn({QStringLiteral("A")}, Jan1, Jan1 + 100);
    }
    keep(g);
    QCOMPARE(g != nullptr, opens);
    QCOMPARE(NumRetGrf, open + (opens ? 1 : 0));
    if (g)
        QCOMPARE(g->kind(), rolling ? QStringLiteral("GraphRollRet") : QStringLiteral("GraphRet"));
    NumRetGrf = 0;
}

void TestGraphDraw::cancelledFirstBuild()
{
    // A portfolio with a single Balance: the series routine says so and cancels; the new window
    // is closed again and the count falls back.
    addAll(*m_db, {{"A", 0, "B", "1000"}});
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral(" Portfolio A has only one balance record"));
    Graph *g = requestReturn({QStringLiteral("A")}, Jan1, Jan1 + 100);
    QVERIFY(!g);
    QCOMPARE(NumRetGrf, 0);
    QVERIFY(!OpCancelled);
}

void TestGraphDraw::amountsAtTheRangeEnds_data()
{
    QTest::addColumn<QList<Rec>>("recs");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("irr");        // the IRR box's period return
    QTest::addColumn<QString>("annualized"); // and its annualized return
    // Each amount is in range; the axis's span, its top or the cumulative line passes it. A
    // negative ending value has no return, nor has a net flow past the range (the range rule):
    // the IRR box reads "N/A" (it read ".00%"). The largest Balance held: no change, .00 %.
    QTest::newRow("Balances of +800 and -800 trillion")
        << QList<Rec>{{"A", 0, "B", "800000000000000"}, {"A", 100, "B", "-800000000000000"}}
        << "800000000000000"
        << "-800000000000000"
        << "N/A"
        << "N/A";
    QTest::newRow("the largest Balance") << QList<Rec>{{"A", 0, "B", "922337203685477.5807"},
                                                       {"A", 100, "B", "922337203685477.5807"}}
                                         << "922337203685477.5807"
                                         << "922337203685477.5807"
                                         << ".00%"
                                         << ".00%";
    QTest::newRow("two Deposits of 600 trillion") << QList<Rec>{{"A", 0, "B", "1000"},
                                                                {"A", 40, "D", "600000000000000"},
                                                                {"A", 60, "D", "600000000000000"},
                                                                {"A", 100, "B", "1000"}}
                                                  << "1000"
                                                  << "1000"
                                                  << "N/A"
                                                  << "N/A";
    // From a cent to the largest amount: the report's ">99,999" in both figures, whole (they read
    // the tails "64E+15%" and "0000.00%" of texts cut by the labels' width).
    QTest::newRow("a cent, then the largest Balance")
        << QList<Rec>{{"A", 0, "B", "0.01"}, {"A", 100, "B", "922337203685477.5807"}}
        << "922337203685477.5807"
        << "1"
        << ">99,999%"
        << ">99,999%";
}

void TestGraphDraw::amountsAtTheRangeEnds()
{
    // The window opens, takes a resize and a repaint as a window manager sends them, and
    // draws without a message: no sum of the axis passes through a narrow amount.
    QFETCH(QList<Rec>, recs);
    QFETCH(QString, top);
    QFETCH(QString, bottom);
    QFETCH(QString, irr);
    QFETCH(QString, annualized);
    addAll(*m_db, recs);
    Graph *g = keep(openBdw(Jan1, Jan1 + 100));
    QVERIFY(g->built());
    QVERIFY(g->isVisible());
    QVERIFY(g->hiVal() >= Currency::fromDecimalString(top));
    QVERIFY(g->loVal() <= Currency::fromDecimalString(bottom));
    QCOMPARE(g->LblIRR[0]->text().trimmed(), irr);
    QCOMPARE(g->LblIRR[1]->text().trimmed(), annualized);
    // Each figure whole beside its caption, inside the box and the window.
    for (const QLabel *figure : g->LblIRR) {
        QVERIFY2(figure->width() >= figure->sizeHint().width(), qPrintable(figure->text()));
        QVERIFY(g->FrmIRR->rect().contains(figure->geometry()));
        QVERIFY(figure->x() >= g->LblNonAnl->x() + g->LblNonAnl->sizeHint().width());
        QVERIFY(g->rect().contains(QRect(figure->mapTo(g, QPoint(0, 0)), figure->size())));
    }
    g->resize(g->width() + 40, g->height() + 30);
    g->repaint();
    QCoreApplication::processEvents();
    QVERIFY(g->isVisible());
    QVERIFY(Messages::Test::shown().isEmpty());
}

void TestGraphDraw::requestEntriesCleared()
{
    // A report window's annual composite hand-over is not inherited by the entry window's
    // request that follows it.
    addAll(*m_db, {{"A", 0, "B", "1000"}, {"A", 100, "B", "1100"}});
    GrfStore.PassDts(Jan1, Jan1 + 100, {QString(), QStringLiteral("A")}, {QString()}, 1,
                     QStringLiteral("I"), true, true);
    GrfStore.PassComposArrays({{Jan1, Jan1 + 100}}, {{{0, 0}, {10, 10}}}, false, false,
                              QStringLiteral("G"), {QString(), QStringLiteral("A")}, {}, {});
    Graph *fromReport = keep(GraphOpen::GraphRetGrfOK(QStringLiteral("DAZ"), 3000));
    QVERIFY(fromReport);
    QVERIFY(fromReport->request().GrfAnn);
    QVERIFY(fromReport->windowTitle().startsWith(u"IRR Annualized Performance"));
    Graph *g = keep(requestReturn({QStringLiteral("A")}, Jan1, Jan1 + 100));
    QVERIFY(g);
    QVERIFY(!g->request().GrfAnn);
    QVERIFY(!g->request().GrfCompos);
    QVERIFY(g->windowTitle().startsWith(u"IRR Total Performance"));
}

void TestGraphDraw::rollingWithoutSeries()
{
    // "DAZ Vs Wtd Bal": nothing is handed; the window opens with the request's range and axes.
    addAll(*m_db, {{"A", 0, "B", "1000"}, {"A", 100, "B", "1100"}});
    EntryCtl.OptSummary = false;
    FuncMode = Mode::GraphRollRet;
    SelPfIDs = {QString(), QStringLiteral("A")};
    RptBegDte = Jan1;
    RptEndDte = Jan1 + 100;
    Graph *g = keep(GraphOpen::GraphRollRetOK(2506));
    QVERIFY(g);
    QCOMPARE(g->request().ZoomLoStack.front(), Jan1);
    QCOMPARE(g->request().ZoomHiStack.front(), Jan1 + 100);
    QCOMPARE(g->LblT[0]->text(), Common::formatDay(Jan1 + 100, DateFmt));
    QVERIFY(!g->LblPf[0]->isVisible());
}

void TestGraphDraw::reportButtonOpensTheGraph()
{
    // Report in the entry window's total-return mode for two portfolios: a graph window with a
    // line per portfolio from 0 % (A: 10 % then 20 %; B: -10 % at day 200).
    addAll(*m_db, {{"A", 0, "B", "1000"},
                   {"A", 100, "B", "1100"},
                   {"A", 200, "B", "1200"},
                   {"B", 0, "B", "500"},
                   {"B", 200, "B", "450"}});
    FuncMode = Mode::GraphRet;
    DAZEntry entry(FuncMode);
    entry.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(entry.Form_Load());
    entry.show();
    InSetup = true;
    entry.PfList->clearSelection();
    for (int row = 0; row < entry.PfList->count(); ++row)
        entry.PfList->item(row)->setSelected(true);
    InSetup = false;
    entry.PfList_Click();
    entry.CboDt[0]->setEditText(Common::formatDay(Jan1, DateFmt));
    entry.CboDt[1]->setEditText(Common::formatDay(Jan1 + 200, DateFmt));
    entry.CmdOK->setEnabled(true);
    entry.CmdOK_Click();
    Graph *g = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *graph = qobject_cast<Graph *>(w); graph && graph->isVisible())
            g = graph;
    QVERIFY(g);
    keep(g);
    QCOMPARE(NumRetGrf, 1);
    QCOMPARE(g->windowTitle(), QStringLiteral("IRR Total Performance 01/01/2005 to 07/20/2005"));
    const auto colour = [](int k) {
        const std::uint32_t c = Common::SeriesColor(k);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int(c >> 16));
    };
    QVERIFY(colourNear(g->Picture1, 50, yOf(g, 5), colour(0)));   // A: 0 % to 10 % by day 100
    QVERIFY(colourNear(g->Picture1, 150, yOf(g, 15), colour(0))); // then to 20 %
    QVERIFY(colourNear(g->Picture1, 100, yOf(g, -5), colour(1))); // B: 0 % to -10 % by day 200
    QCOMPARE(g->LblPf[0]->text(), QStringLiteral("Growth & Income - End Date Return = 20.00"));
    QCOMPARE(g->LblPf[1]->text(), QStringLiteral("Fund B - End Date Return = -10.00"));
    entry.close();
}

VARNOLT_WINDOW_TEST_MAIN(TestGraphDraw)
#include "tst_graphdraw.moc"
