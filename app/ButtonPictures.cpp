/*
 * Draws the three button pictures at run time, each into a transparent 46 by 32 pixmap with
 * antialiasing. Each picture is one lambda handed to drawn, which owns the pixmap and the painter.
 * drawPhoto is used only by the assign picture; missing and cancel draw only lines and rectangles.
 */
#include "ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

constexpr int width = 46;
constexpr int height = 32;

// The painter is ended before the pixmap is wrapped, so the icon receives a finished picture and
// no painter is still active on it.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

// A small landscape photograph: sky, sun and a hill inside a white border.
void drawPhoto(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    // An inset of 2 on each side leaves the white border, and the sun sits 4 pixels in from the
    // top-right corner of the inner area.
    const QRectF inner = r.adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 180, 235));
    p.drawRect(inner);
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(inner.right() - 4, inner.top() + 4), 2.5, 2.5);
    QPainterPath hill;
    hill.moveTo(inner.bottomLeft());
    hill.lineTo(inner.left() + inner.width() * 0.35, inner.top() + inner.height() * 0.45);
    hill.lineTo(inner.left() + inner.width() * 0.6, inner.top() + inner.height() * 0.7);
    hill.lineTo(inner.left() + inner.width() * 0.8, inner.top() + inner.height() * 0.5);
    hill.lineTo(inner.bottomRight());
    hill.closeSubpath();
    p.setBrush(QColor(60, 150, 70));
    p.drawPath(hill);
}

} // namespace

namespace ButtonPictures {

QIcon assign() {
    return drawn([](QPainter& p) {
        // Coordinates ending in .5 put 1-pixel lines on pixel centres, so antialiasing keeps them
        // sharp.
        drawPhoto(p, QRectF(3.5, 3.5, 18, 14));
        // arrow towards the database drum
        p.setPen(QPen(QColor(30, 90, 170), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(23, 12), QPointF(30, 16));
        p.setBrush(QColor(30, 90, 170));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(32, 17.5), QPointF(26.5, 17.5), QPointF(30.5, 12)}));
        const QRectF drum(30.5, 14.5, 12, 15);
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.setBrush(QColor(210, 170, 90));
        p.drawRect(drum.adjusted(0, 2, 0, -2));
        p.drawEllipse(QRectF(drum.left(), drum.bottom() - 4, drum.width(), 4));
        p.drawEllipse(QRectF(drum.left(), drum.top(), drum.width(), 4));
    });
}

QIcon missing() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8.5, 2.5, 29, 27));
        for (int row = 0; row < 4; ++row) {
            // Rows fall at y = 7.5, 13.5, 19.5 and 25.5, inside the sheet that ends at 29.5.
            const qreal y = 7.5 + row * 6;
            // an empty picture frame beside each code: nothing assigned yet
            p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(11.5, y - 2, 5, 4));
            p.setPen(QPen(QColor(90, 90, 90), 1.5));
            p.drawLine(QPointF(19.5, y), QPointF(34.5, y));
        }
    });
}

QIcon cancel() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(190, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 6), QPointF(31, 26));
        p.drawLine(QPointF(31, 6), QPointF(15, 26));
    });
}

} // namespace ButtonPictures
