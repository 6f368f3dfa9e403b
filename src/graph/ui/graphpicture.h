// A picture surface of the graph window: a QImage drawn with QPainter under a user scale (x in
// days, y in value units growing upwards), with a current position and overlay lines.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPolygonF>
#include <vector>

class GraphPicture : public QFrame
{
    Q_OBJECT
public:
    explicit GraphPicture(QWidget *parent = nullptr, bool border = false);

    // The user scale: x from left to right, y from bottom (at the bottom edge) to top.
    void setScale(double left, double top, double right, double bottom);
    double scaleWidth() const { return m_right - m_left; }
    double scaleHeight() const { return m_top - m_bottom; }

    // A fresh image of the picture's size in the background colour; pen solid, one pixel.
    void clear();
    void setBackColor(const QColor &c);
    QColor backColor() const { return m_back; }
    void setForeColor(const QColor &c) { m_fore = c; }
    QColor foreColor() const { return m_fore; }
    void setDotted(bool dotted) { m_dotted = dotted; }
    bool dotted() const { return m_dotted; }
    void setPenWidth(int pixels) { m_penWidth = pixels; }
    void setFillColor(const QColor &c) { m_fill = c; }

    // Drawing in user units; each moves the current position to its end.
    void pset(double x, double y, const QColor &c);
    void pset(double x, double y) { pset(x, y, m_fore); }
    void lineTo(double x, double y, const QColor &c);
    void line(double x1, double y1, double x2, double y2, const QColor &c);
    // The lines through `points` (user units) in turn, drawn as one polyline with one painter;
    // the current position moves to the last point. A run of points inside one pixel column is
    // drawn through its first, lowest, highest and last point (in their order), which cover the
    // column's same pixels: the drawing costs what the line's pixels cost, however many points
    // fall on one pixel.
    void polyline(const QPolygonF &points, const QColor &c);
    // The points the last polyline was drawn through, in image pixels.
    const QPolygonF &polylinePixels() const { return m_pixels; }
    void box(double x1, double y1, double x2, double y2, const QColor &c, bool filled);
    void circle(double x, double y, double radius, const QColor &c);
    // Text with its top-left corner at the current position.
    void print(const QString &text, const QColor &c);
    // The texts printed since the last clear, with the rectangle each took in image pixels.
    struct Printed
    {
        QString text;
        QRectF rect;
    };
    const std::vector<Printed> &printed() const { return m_printed; }
    // Size of a text in user units.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text) const;

    // Overlay lines drawn over the image: 0 the marker, 1 and 2 the read-out's horizontal and
    // vertical lines, 3 the start of a right-button drag.
    struct Overlay
    {
        bool visible = false;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        QColor color;
    };
    Overlay &overlay(int i) { return m_overlays[i]; }

    const QImage &image() const { return m_image; }
    // User units to image pixels and back.
    QPointF toPixel(double x, double y) const;
    QPointF toUser(const QPointF &pixel) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // User units to pixels: the scale's width `w` over `width` pixels from `left`, its height `h`
    // over `height` pixels down from `top` (0 along a side of no extent).
    struct PixelScale
    {
        double left, w, width, top, h, height;
        QPointF toPixel(double x, double y) const
        {
            return {w != 0 ? (x - left) / w * width : 0, h != 0 ? (top - y) / h * height : 0};
        }
    };
    PixelScale pixelScale() const;
    QPen pen(const QColor &c) const;
    void ensureImage();
    // `points` (user units) in pixels into m_pixels, each run inside one pixel column reduced to
    // its first, lowest, highest and last point.
    void pixelsByColumn(const QPolygonF &points);

    QImage m_image;
    QColor m_back = Qt::white;
    QColor m_fore = Qt::black;
    QColor m_fill = Qt::transparent;
    bool m_dotted = false;
    int m_penWidth = 1;
    double m_left = 0, m_top = 1, m_right = 1, m_bottom = 0;
    QPointF m_pos;
    Overlay m_overlays[4];
    std::vector<Printed> m_printed;
    QPolygonF m_pixels; // the points of the last polyline in pixels, its storage kept
};
