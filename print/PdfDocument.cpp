/*
 * Writes a PDF file in one pass onto a device, so every object's byte offset is known at the
 * moment it is written. The constructor writes the header and sets aside object numbers 1 to 4.
 * addPage then writes each page's content stream and page object at once. While a page is built,
 * the PdfPageResources callbacks (font, image, opacity) register names in one resource dictionary
 * that every page shares. finish() must come last and only once: it writes the used fonts, that
 * shared dictionary, the page tree, the catalog and the info dictionary, then the cross-reference
 * table built from the recorded offsets.
 */
#include "PdfDocument.h"

#include "PdfFont.h"
#include "PdfNumber.h"
#include "TPageRecording.h"

#include <QDateTime>
#include <QIODevice>
#include <QImage>
#include <cmath>
#include <stdexcept>

namespace {

// Objects written by the document itself, before any page.
constexpr int kCatalog = 1;
// Page objects and the catalog refer to these by literal text ("2 0 R", "3 0 R"), so the numbers
// here must agree with those strings.
constexpr int kPageTree = 2;
constexpr int kResources = 3;
constexpr int kInfo = 4;

// A zlib stream, as FlateDecode reads it (qCompress puts the uncompressed size in front).
QByteArray deflate(const QByteArray& data) {
    // Exactly four bytes are dropped so the zlib header comes first; dropping any other count
    // would leave a stream that no FlateDecode reader can open.
    return qCompress(data).mid(4);
}

// A text string in UTF-16 with its byte-order mark, written in hexadecimal.
QByteArray textString(const QString& text) {
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        out += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return out + '>';
}

} // namespace

// Pixels become points by 72 / resolution: for example, 2480 pixels at 300 dpi gives 595.2,
// rounded to 595. offsets_ starts with slots 0 to 4, so the fixed objects have numbers before any
// reserve() call.
PdfDocument::PdfDocument(QIODevice& out, const TSheetMetrics& sheet, const QString& title)
    : out_(out), sheet_(sheet), title_(title),
      width_(std::round(sheet.sheetWidth() * 72.0 / sheet.resolutionX)),
      height_(std::round(sheet.sheetHeight() * 72.0 / sheet.resolutionY)), offsets_(kInfo + 1, 0) {
    // Written first, so that the count in written_ equals each byte's position in the file, which
    // the cross-reference table relies on.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfDocument::~PdfDocument() = default;

// Object numbers are handed out in sequence as indexes into offsets_. The slot stays 0 until the
// object is written, and finish() lists every slot.
int PdfDocument::reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfDocument::write(const QByteArray& bytes) {
    // A short write counts as a failure. written_ only advances after a full write, so recorded
    // offsets match the bytes on the device.
    if (out_.write(bytes) != bytes.size()) {
        const QString why = out_.errorString();
        throw std::runtime_error(why.isEmpty() ? std::string("Write error")
                                               : why.toLocal8Bit().toStdString());
    }
    written_ += bytes.size();
}

void PdfDocument::writeObject(int number, const QByteArray& body) {
    // The offset is taken before the write, at the "N 0 obj" line, which is where the
    // cross-reference entry must point.
    offsets_[static_cast<std::size_t>(number)] = written_;
    write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

// The data is compressed before the header is written because /Length has to give the compressed
// size.
int PdfDocument::writeStream(const QByteArray& dictionary, const QByteArray& data) {
    const int number = reserve();
    const QByteArray packed = deflate(data);
    offsets_[static_cast<std::size_t>(number)] = written_;
    QByteArray head = QByteArray::number(number) + " 0 obj\n<< ";
    if (!dictionary.isEmpty()) head += dictionary + ' ';
    head += "/Filter /FlateDecode /Length " + QByteArray::number(packed.size()) + " >>\nstream\n";
    write(head);
    write(packed);
    write("\nendstream\nendobj\n");
    return number;
}

void PdfDocument::addPage(const TPageRecording& page) {
    // build() runs before writeStream reserves a number. Any image() calls made while building
    // therefore write their image streams ahead of this content stream.
    const int content = writeStream({}, PdfPageContent::build(page, sheet_, height_, *this));
    const int number = reserve();
    QByteArray body = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    body += QByteArray::number(width_) + ' ' + QByteArray::number(height_);
    body += "] /Resources 3 0 R /Contents " + QByteArray::number(content) + " 0 R >>";
    writeObject(number, body);
    pages_.push_back(number);
}

PdfFont& PdfDocument::font(const QFont& font) {
    // Faces are matched without their size, so one PdfFont serves every size of a face. Names go
    // F1, F2 and so on, in order of first request.
    for (const auto& f : fonts_)
        if (f->isFaceOf(font)) return *f;
    fonts_.push_back(std::make_unique<PdfFont>(font, "F" + QByteArray::number(fonts_.size() + 1)));
    return *fonts_.back();
}

QByteArray PdfDocument::image(const QImage& image) {
    const int w = image.width(), h = image.height();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(w * h * 3);
    for (int y = 0; y < h; ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), w * 3);
    QByteArray dictionary = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(w) +
                            " /Height " + QByteArray::number(h) +
                            " /ColorSpace /DeviceRGB /BitsPerComponent 8";
    if (image.hasAlphaChannel()) {
        const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
        QByteArray mask;
        mask.reserve(w * h);
        for (int y = 0; y < h; ++y)
            mask.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), w);
        // The mask is written before the image so that its object number is known for /SMask.
        const int maskObject = writeStream(
            "/Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height " +
                QByteArray::number(h) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
            mask);
        dictionary += " /SMask " + QByteArray::number(maskObject) + " 0 R";
    }
    // Each call writes a new image object, even for the same picture, and names run Im1, Im2 and
    // so on in the shared dictionary.
    const QByteArray name = "Im" + QByteArray::number(images_.size() + 1);
    images_[name] = writeStream(dictionary, pixels);
    return name;
}

QByteArray PdfDocument::opacity(int alpha, bool stroking) {
    // The name depends only on alpha and on stroke or fill, so asking again overwrites the entry
    // with the same dictionary. For example, fill alpha 128 gives "Gs128" with /ca 0.502.
    const QByteArray name = (stroking ? "GS" : "Gs") + QByteArray::number(alpha);
    opacities_[name] = (stroking ? "<< /CA " : "<< /ca ") + PdfNumber::text(alpha / 255.0) + " >>";
    return name;
}

void PdfDocument::finish() {
    // This keeps /Count at least 1.
    if (pages_.empty()) addPage(TPageRecording());

    QByteArray fonts, xobjects, states;
    // These lambdas adapt reserve and writeObject to PdfFont's callbacks. Fonts are written only
    // now because a subset needs every glyph used on every page.
    const auto object = [this](const QByteArray& body) {
        const int n = reserve();
        writeObject(n, body);
        return n;
    };
    const auto stream = [this](const QByteArray& dictionary, const QByteArray& data) {
        return writeStream(dictionary, data);
    };
    for (const auto& f : fonts_)
        if (f->isUsed())
            fonts += " /" + f->name() + ' ' + QByteArray::number(f->write(object, stream)) + " 0 R";
    for (const auto& [name, number] : images_)
        xobjects += " /" + name + ' ' + QByteArray::number(number) + " 0 R";
    for (const auto& [name, state] : opacities_)
        states += " /" + name + ' ' + state;
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageC]";
    if (!fonts.isEmpty()) resources += " /Font <<" + fonts + " >>";
    if (!xobjects.isEmpty()) resources += " /XObject <<" + xobjects + " >>";
    if (!states.isEmpty()) resources += " /ExtGState <<" + states + " >>";
    // The shared resources go into the reserved object 3 only after every page, once all names are
    // known.
    writeObject(kResources, resources + " >>");

    QByteArray kids;
    for (const int page : pages_)
        kids += QByteArray::number(page) + " 0 R ";
    writeObject(kPageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                               QByteArray::number(pageCount()) + " >>");
    writeObject(kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
    writeObject(kInfo, "<< /Title " + textString(title_) + " /Creator " +
                           textString(QStringLiteral("impimagenes")) + " /Producer " +
                           textString(QStringLiteral("impimagenes")) + " /CreationDate (D:" +
                           QDateTime::currentDateTime().toString("yyyyMMddHHmmss").toLatin1() +
                           ") >>");

    const qint64 xref = written_;
    // Every entry is 20 bytes: a ten-digit offset, " 00000 n " and a newline. Object 0 is the head
    // of the free list, with generation 65535.
    QByteArray table = "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
    for (std::size_t n = 1; n < offsets_.size(); ++n)
        table += QByteArray::number(offsets_[n]).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(offsets_.size()) +
             " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
}
