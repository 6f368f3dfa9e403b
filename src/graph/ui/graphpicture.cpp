// A picture surface of the graph window.
#include "graph/ui/graphpicture.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

// Draws into an off-screen image and paints that image into the widget's inner area. The drawing
// calls take user coordinates, turn them into image pixels by the current scale and ask for a
// repaint; ensureImage first sees to an image of the right size. They share the current position
// m_pos, from which lineTo and print start. Set the scale before drawing, since pixels already in
// the image do not follow a later change. Overlay lines are kept in user units and drawn at paint
// time, so they can move without a new drawing.
GraphPicture::GraphPicture(QWidget *parent, bool border) : QFrame(parent)
{
    if (border)
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(border ? 2 : 0);
    // paintEvent fills the whole widget itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphPicture::setScale(double left, double top, double right, double bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void GraphPicture::ensureImage()
{
    const QSize size = contentsRect().size();
    // A change of size puts a blank image in place of the old one, so the earlier drawing is lost
    // and has to be made again. The size is at least 1 by 1, because QPainter cannot draw on a
    // null image.
    if (m_image.size() != size || m_image.isNull()) {
        m_image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_image.fill(m_back);
    }
}

void GraphPicture::clear()
{
    // The scale, the colours and the overlays outlast a clear.
    m_image = QImage(contentsRect().size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(m_back);
    m_printed.clear();
    m_dotted = false;
    m_penWidth = 1;
    m_pos = {};
    update();
}

void GraphPicture::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

GraphPicture::PixelScale GraphPicture::pixelScale() const
{
    // The image is kept at the picture's inner size; before the first drawing that size counts.
    const QSize size = m_image.isNull() ? contentsRect().size() : m_image.size();
    const double w = m_right - m_left;
    const double h = m_top - m_bottom;
    // With x from 0 to 100, y from 0 to 50 and an image of 400 by 200, the point (25, 10) lands at
    // 25 / 100 * 400 = 100 across and (50 - 10) / 50 * 200 = 160 down.
    return {m_left, w, double(size.width()), m_top, h, double(size.height())};
}

QPointF GraphPicture::toPixel(double x, double y) const
{
    return pixelScale().toPixel(x, y);
}

QPointF GraphPicture::toUser(const QPointF &p) const
{
    const double w = m_right - m_left;
    const double h = m_top - m_bottom;
    const double iw = std::max(m_image.width(), 1);
    const double ih = std::max(m_image.height(), 1);
    return {m_left + p.x() / iw * w, m_top - p.y() / ih * h};
}

QPen GraphPicture::pen(const QColor &c) const
{
    QPen p(c, m_penWidth);
    p.setStyle(m_dotted ? Qt::DotLine : Qt::SolidLine);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

void GraphPicture::pset(double x, double y, const QColor &c)
{
    ensureImage();
    m_pos = {x, y};
    const QPointF p = toPixel(x, y);
    // Tested before int(), which would turn -0.5 into column 0. The scale's right and bottom edges
    // map to one past the last pixel, so a point there is not set, though the position still
    // moves.
    if (p.x() >= 0 && p.y() >= 0 && p.x() < m_image.width() && p.y() < m_image.height())
        m_image.setPixelColor(int(p.x()), int(p.y()), c);
    update();
}

void GraphPicture::lineTo(double x, double y, const QColor &c)
{
    line(m_pos.x(), m_pos.y(), x, y, c);
}

void GraphPicture::line(double x1, double y1, double x2, double y2, const QColor &c)
{
    ensureImage();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen(c));
    painter.drawLine(toPixel(x1, y1), toPixel(x2, y2));
    m_pos = {x2, y2};
    update();
}

// Rows 10, 14, 6, 9 in one column keep all four points; rows 10, 12, 14 keep 10 and 14, as the
// highest is also the first and the lowest also the last.
void GraphPicture::pixelsByColumn(const QPolygonF &points)
{
    m_pixels.clear();
    const PixelScale scale = pixelScale();
    const qsizetype n = points.size();
    qsizetype i = 0;
    // The point that ends one run is carried in next to start the following one, so each point is
    // converted once.
    QPointF next = n > 0 ? scale.toPixel(points[0].x(), points[0].y()) : QPointF();
    while (i < n) {
        // The run of points from i on inside the column of point i.
        const QPointF first = next;
        const double column = std::floor(first.x());
        QPointF low = first, high = first, last = first;
        qsizetype lowAt = i, highAt = i, lastAt = i;
        qsizetype j = i + 1;
        for (; j < n; ++j) {
            next = scale.toPixel(points[j].x(), points[j].y());
            if (std::floor(next.x()) != column)
                break;
            // Pixel rows grow downwards: the lowest point has the largest y.
            if (next.y() > low.y()) {
                low = next;
                lowAt = j;
            }
            if (next.y() < high.y()) {
                high = next;
                highAt = j;
            }
            last = next;
            lastAt = j;
        }
        m_pixels.append(first);
        const bool lowFirst = lowAt < highAt;
        const std::pair<qsizetype, QPointF> inner[2] = {
            lowFirst ? std::pair{lowAt, low} : std::pair{highAt, high},
            lowFirst ? std::pair{highAt, high} : std::pair{lowAt, low}};
        qsizetype kept = i;
        for (const auto &[at, p] : inner) {
            // Skips an extreme that is also the first or last point of the run, so that no point
            // goes in twice.
            if (at != kept && at != lastAt) {
                m_pixels.append(p);
                kept = at;
            }
        }
        if (lastAt != i)
            m_pixels.append(last);
        i = j;
    }
}

void GraphPicture::polyline(const QPolygonF &points, const QColor &c)
{
    if (points.isEmpty())
        return;
    // Has to come before pixelsByColumn, whose scale is taken from the image's size.
    ensureImage();
    pixelsByColumn(points);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen(c));
    painter.drawPolyline(m_pixels);
    m_pos = points.back();
    update();
}

void GraphPicture::box(double x1, double y1, double x2, double y2, const QColor &c, bool filled)
{
    ensureImage();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen(c));
    painter.setBrush(filled ? QBrush(c) : Qt::NoBrush);
    // The corners may come in any order; normalized() keeps the width and height from being
    // negative.
    painter.drawRect(QRectF(toPixel(x1, y1), toPixel(x2, y2)).normalized());
    m_pos = {x2, y2};
    update();
}

void GraphPicture::circle(double x, double y, double radius, const QColor &c)
{
    ensureImage();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen p(c, 1);
    painter.setPen(p);
    painter.setBrush(m_fill.alpha() ? QBrush(m_fill) : Qt::NoBrush);
    const QPointF centre = toPixel(x, y);
    const double w = m_right - m_left;
    // The radius is in x units and serves both directions, so the circle stays round whatever the
    // y scale: 5 on a width of 100 over 400 pixels gives 20 pixels.
    const double r = w != 0 ? std::abs(radius / w * m_image.width()) : 1;
    painter.drawEllipse(centre, r, r);
    m_pos = {x, y};
    update();
}

void GraphPicture::print(const QString &text, const QColor &c)
{
    ensureImage();
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(c);
    const QPointF p = toPixel(m_pos.x(), m_pos.y());
    const QFontMetricsF fm(font());
    // drawText places the baseline, so the ascent is added to bring the text's top to the
    // position. The position stays put: a second print without a move lands on the first.
    painter.drawText(QPointF(p.x(), p.y() + fm.ascent()), text);
    m_printed.push_back({text, QRectF(p, QSizeF(fm.horizontalAdvance(text), fm.height()))});
    update();
}

double GraphPicture::textWidth(const QString &text) const
{
    // Before the first drawing the inner size stands in for the image's, and the floor of 1
    // prevents a division by zero.
    const double iw = std::max(m_image.isNull() ? contentsRect().width() : m_image.width(), 1);
    return QFontMetricsF(font()).horizontalAdvance(text) / iw * (m_right - m_left);
}

double GraphPicture::textHeight(const QString &) const
{
    const double ih = std::max(m_image.isNull() ? contentsRect().height() : m_image.height(), 1);
    return QFontMetricsF(font()).height() / ih * (m_top - m_bottom);
}

void GraphPicture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect r = contentsRect();
    // Covers what the image does not reach: after the widget grows, the image keeps its old size
    // until the next drawing call.
    painter.fillRect(rect(), m_back);
    if (!m_image.isNull())
        painter.drawImage(r.topLeft(), m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Overlay &o : m_overlays) {
        if (!o.visible)
            continue;
        painter.setPen(QPen(o.color, 1));
        painter.drawLine(toPixel(o.x1, o.y1) + r.topLeft(), toPixel(o.x2, o.y2) + r.topLeft());
    }
    // Ended before QFrame paints the frame, as a widget can have only one active painter at a
    // time.
    painter.end();
    QFrame::paintEvent(event);
}

void GraphPicture::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
}
