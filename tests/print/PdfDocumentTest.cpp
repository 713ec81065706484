// The PDF files written from stored pages, read back by the poppler tools: they draw what the
// recording draws (shapes, clips, transforms, opacity, images, text), the text is text at the
// place it was drawn, and the fonts are embedded with the glyphs used.
#include "PdfPageWriter.h"
#include "TPageRecording.h"
#include "TPrinterPreview.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(program.toStdString() +
                                 " failed: " + p.readAllStandardError().toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page of a PDF file as poppler draws it, at the given resolution.
QImage Rasterise(const QString& pdf, int dpi, const QString& dir) {
    const QString base = dir + QStringLiteral("/raster");
    Tool(QStringLiteral("pdftoppm"),
         {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
          QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The stored page replayed by QPainter onto a sheet of the same size.
QImage Replay(const TPrinterPreview& store, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = size.width() / static_cast<double>(store.SheetWidth());
    p.scale(scale, scale);
    p.translate(130, 150); // the sheet's unprintable border
    store.DrawPage(1, p);
    return image;
}

// Share of pixels whose colour differs clearly between the two images.
double Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 96 || std::abs(qGreen(p) - qGreen(q)) > 96 ||
                std::abs(qBlue(p) - qBlue(q)) > 96)
                ++n;
        }
    return static_cast<double>(n) / (a.width() * a.height());
}

// Pixels in the pen's blue of a raster at 40 dpi, within a rectangle given in the recording's
// pixels (600 dpi, from the printable area's corner).
int BluePixels(const QImage& drawn, const QRect& recorded) {
    int n = 0;
    for (int y = (recorded.top() + 150) / 15; y < (recorded.bottom() + 1 + 150) / 15; ++y)
        for (int x = (recorded.left() + 130) / 15; x < (recorded.right() + 1 + 130) / 15; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            n += c.blue() > 160 && c.red() < 100;
        }
    return n;
}

QFont Font(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

TEST(PdfDocument, DrawsWhatTheRecordingDraws) {
    TPrinterPreview store;
    store.StartJob();
    QPainter& p = *store.DrawingSurface();
    p.fillRect(QRect(200, 200, 1500, 400), QColor(0x30, 0x60, 0xC0));
    p.setPen(QPen(Qt::red, 24, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(0xF0, 0xE0, 0x20));
    p.drawRect(QRect(2000, 200, 1200, 600));
    p.setPen(QPen(Qt::darkGreen, 30, Qt::DashLine, Qt::FlatCap));
    p.drawLine(200, 1000, 4400, 1000);
    p.setPen(QPen(Qt::black, 12));
    const QPointF zigzag[] = {{200, 1200}, {800, 1600}, {1400, 1200}, {2000, 1600}};
    p.drawPolyline(zigzag, 4);
    p.setBrush(Qt::magenta);
    const QPointF star[] = {{3000, 1200}, {3300, 2100}, {2550, 1550}, {3450, 1550}, {2700, 2100}};
    p.drawPolygon(star, 5); // odd-even: the middle stays empty
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::darkCyan);
    p.drawEllipse(QRect(200, 2300, 1200, 800));
    p.save(); // a clip cuts a large fill to its rectangle
    p.setClipRect(QRect(1800, 2300, 600, 600));
    p.fillRect(QRect(1500, 2000, 2000, 2000), Qt::darkBlue);
    p.restore();
    p.save(); // moved and turned
    p.translate(3600, 2700);
    p.rotate(30);
    p.fillRect(QRect(-400, -150, 800, 300), Qt::darkRed);
    p.restore();
    p.fillRect(QRect(200, 3400, 2000, 500), QColor(0, 0, 0, 128)); // half transparent
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QPainter(&picture).fillRect(0, 0, 20, 20, Qt::blue);
    p.drawImage(QRect(2600, 3400, 1600, 800), picture);
    p.setPen(Qt::black);
    p.setFont(Font(200, true));
    p.drawText(QPoint(200, 4600), QStringLiteral("Artículos AVATAR"));
    p.setFont(Font(150));
    p.drawText(QPoint(200, 5000), QStringLiteral("Señal reflectiva ¿ñ?"));
    store.FinishJob();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dibujo.pdf"));
    WritePagesToPdf(store, pdf);
    const QImage drawn = Rasterise(pdf, 40, dir.path());
    ASSERT_FALSE(drawn.isNull());
    const QImage expected = Replay(store, drawn.size());
    EXPECT_LT(Differing(drawn, expected), 0.01);
    // A few places that only come out right with the clip, the fill rule, the opacity and the
    // image: 40 dpi is a fifteenth of the recording's 600 (plus the sheet's offsets, 130 x 150).
    auto at = [&](double x, double y) {
        return drawn.pixelColor(qRound((x + 130) / 15), qRound((y + 150) / 15));
    };
    EXPECT_LT(at(2100, 2600).lightness(), 100);       // inside the clip: dark blue
    EXPECT_GT(at(3000, 3000).lightness(), 240);       // outside the clip: white
    EXPECT_GT(at(3000, 1700).lightness(), 240);       // the star's middle
    EXPECT_NEAR(at(1000, 3650).lightness(), 128, 16); // black at half opacity
    EXPECT_EQ(at(3000, 3800), QColor(Qt::blue));      // the picture's halves, opaque
    EXPECT_EQ(at(3800, 3800), QColor(Qt::green));
}

TEST(PdfDocument, TextIsTextWhereItWasDrawnInEmbeddedSubsets) {
    TPrinterPreview store;
    store.StartJob();
    QPainter& p = *store.DrawingSurface();
    p.setFont(Font(100));
    p.drawText(QPoint(600, 1000), QStringLiteral("Código ÁÉÍÓÚ ñÑ ¿AVATAR? “€”"));
    p.setFont(Font(150, true));
    p.drawText(QPoint(600, 2000), QStringLiteral("Negrita"));
    p.translate(1000, 3000);
    p.scale(2, 2);
    p.setFont(Font(100));
    p.drawText(QPoint(0, 0), QStringLiteral("Escalado"));
    store.FinishJob();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("texto.pdf"));
    WritePagesToPdf(store, pdf);
    EXPECT_EQ(Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                  .mid(0, 3),
              (QStringList{QStringLiteral("Código ÁÉÍÓÚ ñÑ ¿AVATAR? “€”"),
                           QStringLiteral("Negrita"), QStringLiteral("Escalado")}));

    // Each word where the recording put it: the first word starts at the run's position (in
    // points on the sheet), the word boxes keep the recorded advances, kerning included.
    const QString boxes =
        Tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" "
                       "yMax=\"[\\d.]+\">([^<]*)</word>"));
    QMap<QString, std::pair<double, double>> found;
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const auto w = m.next();
        found[w.captured(3)] = {w.captured(1).toDouble(), w.captured(2).toDouble()};
    }
    auto points = [](double pixels, int offset) { return (pixels + offset) * 72.0 / 600.0; };
    ASSERT_TRUE(found.contains(QStringLiteral("Código")));
    EXPECT_NEAR(found[QStringLiteral("Código")].first, points(600, 130), 0.2);
    EXPECT_NEAR(found[QStringLiteral("Negrita")].first, points(600, 130), 0.2);
    EXPECT_NEAR(found[QStringLiteral("Escalado")].first, points(1000, 130), 0.2);
    const QFontMetricsF metrics(Font(100));
    const double avatar = metrics.horizontalAdvance(QStringLiteral("¿AVATAR?")) * 72.0 / 600.0;
    ASSERT_TRUE(found.contains(QStringLiteral("¿AVATAR?")));
    EXPECT_NEAR(found[QStringLiteral("¿AVATAR?")].second - found[QStringLiteral("¿AVATAR?")].first,
                avatar, 0.3);
    const double scaled =
        QFontMetricsF(Font(100)).horizontalAdvance(QStringLiteral("Escalado")) * 2 * 72.0 / 600.0;
    EXPECT_NEAR(found[QStringLiteral("Escalado")].second - found[QStringLiteral("Escalado")].first,
                scaled, 0.3);

    // Two faces, both embedded as subsets; a reader draws them without complaint.
    const QString fonts = Tool(QStringLiteral("pdffonts"), {pdf});
    EXPECT_EQ(fonts.count(QRegularExpression(
                  QStringLiteral("\\+LiberationSans(-Bold)?\\s+CID TrueType\\s+Identity-H\\s+yes "
                                 "yes yes"))),
              2)
        << fonts.toStdString();
    EXPECT_LT(QFile(pdf).size(), 40000); // the whole faces are over 300 KB each
    QProcess draw;
    draw.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), pdf,
                                            dir.filePath(QStringLiteral("p"))});
    ASSERT_TRUE(draw.waitForFinished(60000));
    EXPECT_EQ(draw.exitCode(), 0);
    EXPECT_EQ(draw.readAllStandardError(), QByteArray());
}

TEST(PdfDocument, CharactersTheFaceLacksAreDrawnFromAnother) {
    TPrinterPreview store;
    store.StartJob();
    QPainter& p = *store.DrawingSurface();
    p.setFont(Font(300));
    p.drawText(QPoint(600, 1000), QStringLiteral("Precio"));
    p.setPen(Qt::blue);
    p.drawText(QPoint(600, 2000), QStringLiteral("\u6f22\u5b57"));
    store.FinishJob();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mezcla.pdf"));
    WritePagesToPdf(store, pdf);
    EXPECT_TRUE(Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains(QStringLiteral("Precio")));
    const QImage drawn = Rasterise(pdf, 40, dir.path());
    EXPECT_LT(Differing(drawn, Replay(store, drawn.size())), 0.01);
    // The two characters' strokes, in the pen's colour.
    EXPECT_GT(BluePixels(drawn, QRect(QPoint(600, 1700), QPoint(1299, 1999))), 40);
}

// A face whose outlines are PostScript (CFF) cannot go into the file as a TrueType font: its text
// is drawn as outlines, the rest of the page keeps its text.
TEST(PdfDocument, FacesWithoutTrueTypeOutlinesAreDrawnAsOutlines) {
    QString family;
    for (const QString& f : QFontDatabase::families()) {
        QFont font(f);
        font.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.familyName() == f && raw.fontTable("glyf").isEmpty() &&
            !raw.fontTable("CFF ").isEmpty()) {
            family = f;
            break;
        }
    }
    ASSERT_FALSE(family.isEmpty()) << "no face with PostScript outlines (fonts-urw-base35)";

    TPrinterPreview store;
    store.StartJob();
    QPainter& p = *store.DrawingSurface();
    p.setFont(Font(300));
    p.drawText(QPoint(600, 1000), QStringLiteral("Código"));
    QFont postScript(family);
    postScript.setPixelSize(300);
    p.setFont(postScript);
    p.setPen(Qt::blue);
    p.drawText(QPoint(600, 2000), QStringLiteral("Precio"));
    store.FinishJob();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("postscript.pdf"));
    WritePagesToPdf(store, pdf);
    EXPECT_TRUE(Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains(QStringLiteral("Código")));
    EXPECT_EQ(Tool(QStringLiteral("pdffonts"), {pdf}).count(QStringLiteral("CID TrueType")), 1);
    const QImage drawn = Rasterise(pdf, 40, dir.path());
    EXPECT_LT(Differing(drawn, Replay(store, drawn.size())), 0.01);
    EXPECT_GT(BluePixels(drawn, QRect(QPoint(600, 1700), QPoint(1599, 1999))), 40)
        << family.toStdString();
}
