// Graph windows in tests: a clean start, the windows a test opened (closed at its end), a
// balance/deposit/withdrawal graph opened as its selection window opens it, and pixel checks
// that allow for anti-aliased lines.
#pragma once

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "entry/state.h"
#include "graph/ui/graph.h"
#include "graph/ui/graphpicture.h"
#include "graphdata/state.h"
#include "support/allstate.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace GraphWindowFixture {

inline void start()
{
    resetAllState();
    TestEnv::isolate();
    ScreenFixture::setStandardScreen();
    CmpdDays = 365.25;
}

class Windows
{
public:
    Graph *keep(Graph *g)
    {
        m_windows << g;
        return g;
    }
    void closeAll()
    {
        for (const QPointer<Graph> &g : std::as_const(m_windows))
            if (g)
                g->close();
        m_windows.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QList<QPointer<Graph>> m_windows;
};

// Opens the B/D/W graph of portfolio "A" over beg..end.
inline Graph *openBdw(int beg, int end, bool tax = false, QWidget *opener = nullptr)
{
    FuncMode = Mode::GrfPf;
    ++NumRetGrf;
    GrfBegDte = beg;
    GrfEndDte = end;
    auto *g = new Graph(FuncMode);
    g->Form_Load();
    g->setWindowTitle(QStringLiteral("A   Activity ") + Common::formatDay(beg, DateFmt) +
                      QStringLiteral(" to ") + Common::formatDay(end, DateFmt));
    GrfOpener = opener;
    g->request().PassDtArray({}, beg, end, 5, {QString(), QStringLiteral("A")}, tax ? 1 : 0, 0,
                             false);
    g->show();
    return g;
}

inline QColor pixel(const GraphPicture *p, double x, double y)
{
    const QPointF at = p->toPixel(x, y);
    return p->image().pixelColor(int(at.x()), int(at.y()));
}

// The pixel leans towards colour c from the background: lines are drawn anti-aliased, so a thin
// line's pixels are blends of its colour and the background.
inline bool leansTo(const QColor &px, const QColor &c, const QColor &back)
{
    const double dr = c.red() - back.red(), dg = c.green() - back.green(),
                 db = c.blue() - back.blue();
    const double len2 = dr * dr + dg * dg + db * db;
    if (len2 == 0)
        return false;
    // Position along background → colour, and the distance off that segment.
    const double pr = px.red() - back.red(), pg = px.green() - back.green(),
                 pb = px.blue() - back.blue();
    const double t = (pr * dr + pg * dg + pb * db) / len2;
    const double er = pr - t * dr, eg = pg - t * dg, eb = pb - t * db;
    return t > 0.35 && std::sqrt(er * er + eg * eg + eb * eb) < 40;
}

// The contrast ratio of two colours by their relative luminance in sRGB: 1 for equal colours, 21
// for black on white.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Some pixel near (x, y), within `r` pixels, leans towards the colour.
inline bool colourNear(const GraphPicture *p, double x, double y, const QColor &c, int r = 2)
{
    const QPointF at = p->toPixel(x, y);
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy) {
            const QPoint q(int(at.x()) + dx, int(at.y()) + dy);
            if (p->image().rect().contains(q) &&
                leansTo(p->image().pixelColor(q), c, p->backColor()))
                return true;
        }
    return false;
}

} // namespace GraphWindowFixture
