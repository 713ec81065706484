/*
 * Draws each toolbar picture into a transparent, antialiased 32 x 32 pixmap and wraps it as a
 * QIcon. Helpers draw the shared parts: a white sheet with a black border, a printer made of two
 * sheets around a grey body, and a green block arrow mirrored for the two directions. The helpers
 * leave their pen and brush set, so each case sets its own style after calling them.
 */
#include "PreviewIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// Leaves the pen and brush set, so a later shape drawn without a new brush is filled white.
void Sheet(QPainter& p, const QRectF& r) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(r);
}

void Printer(QPainter& p) {
    // Drawn back to front: the body covers the lower part of the paper going in, and the paper
    // coming out covers the body. The final line uses Sheet's pen.
    Sheet(p, QRectF(9, 3, 14, 10));
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    Sheet(p, QRectF(8, 20, 16, 9));
    p.drawLine(QPointF(11, 24), QPointF(21, 24));
}

void Arrow(QPainter& p, bool right) {
    QPainterPath path;
    // s mirrors the x offsets about c = 16: pointing right the tip is at x 28 and the tail at 6;
    // pointing left the tip is at 4 and the tail at 26.
    const double s = right ? 1 : -1;
    const double c = 16;
    path.moveTo(c - s * 10, 12);
    path.lineTo(c + s * 1, 12);
    path.lineTo(c + s * 1, 5);
    path.lineTo(c + s * 12, 16);
    path.lineTo(c + s * 1, 27);
    path.lineTo(c + s * 1, 20);
    path.lineTo(c - s * 10, 20);
    path.closeSubpath();
    p.setPen(QPen(QColor(0, 60, 0), 1.5));
    p.setBrush(QColor(40, 160, 60));
    p.drawPath(path);
}
} // namespace

QIcon PreviewIcon(TPreviewIcon which) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
    case TPreviewIcon::Print:
        Printer(p);
        break;
    case TPreviewIcon::SavePdf: {
        Sheet(p, QRectF(6, 2, 20, 28));
        // A red band with no outline across the sheet, then a white label centred in the same
        // rectangle, because drawText takes its colour from the pen.
        p.setBrush(QColor(200, 30, 30));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(3, 15, 26, 11));
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 15, 26, 11), Qt::AlignCenter, QStringLiteral("PDF"));
        break;
    }
    case TPreviewIcon::PrinterSetup: {
        Printer(p);
        // A round-capped blue stroke across the lower right with a dot at its upper end, drawn
        // over the printer.
        p.setPen(QPen(QColor(30, 30, 140), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 29), QPointF(29, 19));
        p.setBrush(QColor(30, 30, 140));
        p.drawEllipse(QPointF(28, 20), 3, 3);
        break;
    }
    case TPreviewIcon::Scale:
        Sheet(p, QRectF(4, 2, 18, 24));
        // A ring over the sheet's lower right, then a thick round-capped handle towards the
        // corner.
        p.setPen(QPen(Qt::black, 2.5));
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(QPointF(19, 17), 7, 7);
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 22), QPointF(29, 28));
        break;
    case TPreviewIcon::PrevPage:
        Arrow(p, false);
        break;
    case TPreviewIcon::NextPage:
        Arrow(p, true);
        break;
    case TPreviewIcon::Stop: {
        QPolygonF oct;
        // Eight corners at radius 13 round (16, 16), starting at 22.5 degrees, so the octagon has
        // flat edges at the top, bottom and sides.
        for (int i = 0; i < 8; ++i) {
            const double a = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
            oct << QPointF(16 + 13 * std::cos(a), 16 + 13 * std::sin(a));
        }
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(200, 20, 20));
        p.drawPolygon(oct);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(11, 16), QPointF(21, 16));
        break;
    }
    case TPreviewIcon::Close:
        p.setPen(QPen(QColor(120, 70, 20), 1.5));
        p.setBrush(QColor(190, 130, 60));
        p.drawRect(QRectF(7, 3, 18, 26));
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(21, 16), 1.5, 1.5);
        break;
    }
    // Painting ends before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}
