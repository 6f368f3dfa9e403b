// Draws the main window's banner, the maker's logo and the window icons into src/shell/images.
// Build and run once by hand when a picture changes:
//   g++ -std=c++20 -fPIC scripts/shell_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/shell_images QT_QPA_PLATFORM=offscreen /tmp/shell_images src/shell/images
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
const QColor Navy(18, 46, 92);
const QColor Teal(28, 128, 140);
const QColor Gold(232, 182, 60);

// Stops the whole run through qFatal at the first picture that can't be written, so pictures saved
// before it stay on disk. QImage::save creates no directories, so dir must already exist.
void save(const QString &dir, const QString &name, const QImage &img)
{
    if (!img.save(dir + QLatin1Char('/') + name, "PNG"))
        qFatal("cannot write %s", qPrintable(name));
}

// A new QImage holds uninitialised pixels. The fill clears them, and it keeps the corners outside
// the rounded tiles transparent.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// A wide strip that is stretched behind the product name: gradient with a rising price line.
QImage banner()
{
    QImage img = canvas(600, 36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 600, 0);
    g.setColorAt(0, Navy);
    g.setColorAt(1, Teal);
    p.fillRect(img.rect(), g);
    QPainterPath line;
    // Heights in pixels from the top, so falling numbers draw a rising line. The loop below stops
    // at 14, the length of this array; the last point lands at x = 200 + 13 * 30 = 590, just
    // inside the 600 pixel strip.
    const int ys[] = {30, 27, 29, 24, 25, 20, 22, 16, 18, 12, 14, 9, 10, 6};
    line.moveTo(200, ys[0]);
    for (int i = 1; i < 14; ++i)
        line.lineTo(200 + i * 30, ys[i]);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    p.drawPath(line);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int y = 9; y < 36; y += 9)
        p.drawLine(200, y, 600, y);
    return img;
}

// The maker's mark: three rising bars on a rounded tile, and the maker's initials.
QImage logo()
{
    QImage img = canvas(96, 36);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Navy);
    p.setPen(Qt::NoPen);
    // The half-pixel inset keeps the antialiased edge inside the 96 x 36 canvas.
    p.drawRoundedRect(QRectF(0.5, 0.5, 95, 35), 6, 6);
    p.setBrush(Gold);
    // The three bars share the baseline y = 30 (22 + 8, 15 + 15, 8 + 22), so a change of height
    // needs a matching change of top.
    p.drawRect(QRectF(8, 22, 6, 8));
    p.drawRect(QRectF(16, 15, 6, 15));
    p.drawRect(QRectF(24, 8, 6, 22));
    p.setPen(Qt::white);
    // Qt substitutes another font where this one is not installed, so the lettering depends on the
    // machine that draws it.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(36, 0, 56, 36), Qt::AlignCenter, QStringLiteral("KRQ"));
    return img;
}

// 32 x 32 window icons, each a tile with a simple sign of what its window does.
QImage icon(const QColor &tile, const std::function<void(QPainter &)> &sign)
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    sign(p);
    return img;
}

// The head's size follows the shaft: d is a quarter of it and n is d turned by a right angle. From
// (8, 16) to (25, 16), d is (4.25, 0), and the two strokes run from the tip back to (20.75, 20.25)
// and (20.75, 11.75).
void arrow(QPainter &p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const QPointF d = (to - from) / 4;
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d + n);
    p.drawLine(to, to - d - n);
}

void cylinder(QPainter &p)
{
    p.drawEllipse(QRectF(7, 6, 14, 5));
    p.drawLine(QPointF(7, 8.5), QPointF(7, 22));
    p.drawLine(QPointF(21, 8.5), QPointF(21, 22));
    // Angles count in sixteenths of a degree, counterclockwise from three o'clock, so this draws
    // only the lower half of the ellipse. Its centre height, 22, is where the sides end.
    p.drawArc(QRectF(7, 19.5, 14, 5), 180 * 16, 180 * 16);
}

void rows(QPainter &p)
{
    for (int y = 9; y <= 23; y += 7)
        p.drawLine(QPointF(8, y), QPointF(24, y));
}
} // namespace

int main(int argc, char *argv[])
{
    // Drawing text needs a live application object for the fonts, so this comes before any picture
    // is made.
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    save(dir, QStringLiteral("banner.png"), banner());
    save(dir, QStringLiteral("logo.png"), logo());
    save(dir, QStringLiteral("app.png"), icon(Navy, [](QPainter &p) {
             p.drawPolyline(QPolygonF({{7, 23}, {13, 15}, {18, 19}, {25, 8}}));
         }));
    save(dir, QStringLiteral("pfgl.png"), icon(QColor(120, 60, 130), [](QPainter &p) {
             p.drawLine(QPointF(16, 6), QPointF(16, 26));
             p.drawLine(QPointF(8, 12), QPointF(24, 12));
             p.drawLine(QPointF(8, 21), QPointF(13, 21));
         }));
    save(dir, QStringLiteral("grf.png"), icon(Teal, [](QPainter &p) {
             p.drawPolyline(QPolygonF({{7, 7}, {7, 25}, {25, 25}}));
             p.drawPolyline(QPolygonF({{10, 21}, {15, 14}, {19, 17}, {24, 9}}));
         }));
    save(dir, QStringLiteral("pflist.png"), icon(QColor(40, 100, 60), [](QPainter &p) {
             rows(p);
             p.drawEllipse(QPointF(6, 9), 0.8, 0.8);
         }));
    save(dir, QStringLiteral("tranlist.png"), icon(QColor(150, 90, 30), [](QPainter &p) {
             rows(p);
             p.drawLine(QPointF(16, 6), QPointF(16, 26));
         }));
    save(dir, QStringLiteral("exp.png"), icon(QColor(60, 80, 150), [](QPainter &p) {
             arrow(p, {8, 16}, {25, 16});
         }));
    save(dir, QStringLiteral("bckup.png"), icon(QColor(30, 110, 120), [](QPainter &p) {
             cylinder(p);
             // y grows downwards, so this arrow points up, out of the store; rest.png swaps the
             // ends.
             arrow(p, {26, 26}, {26, 12});
         }));
    save(dir, QStringLiteral("rest.png"), icon(QColor(130, 70, 40), [](QPainter &p) {
             cylinder(p);
             arrow(p, {26, 12}, {26, 26});
         }));
    save(dir, QStringLiteral("anon.png"), icon(QColor(80, 80, 90), [](QPainter &p) {
             p.drawEllipse(QRectF(10, 6, 12, 12));
             p.drawArc(QRectF(6, 19, 20, 14), 0, 180 * 16);
             p.drawLine(QPointF(6, 26), QPointF(26, 6));
         }));
    return 0;
}
