#pragma once
// A PDF document written page by page onto a device: each page's content is compressed and
// written as soon as it is added, so memory does not grow with the page count; the fonts (only
// the glyphs used), the page tree and the cross-reference table follow in finish().
//
// Pages are the size of the sheet in whole points, their content placed from the top-left
// corner. A write that fails throws std::runtime_error with the device's reason.
#include "PdfPageContent.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class QIODevice;

class PdfDocument : private PdfPageResources {
  public:
    PdfDocument(QIODevice& out, const TSheetMetrics& sheet, const QString& title);
    ~PdfDocument() override;
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    void addPage(const TPageRecording& page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Writes the rest of the file; a document without pages gets one blank page.
    void finish();

  private:
    PdfFont& font(const QFont& font) override;
    QByteArray image(const QImage& image) override;
    QByteArray opacity(int alpha, bool stroking) override;

    int reserve();
    void writeObject(int number, const QByteArray& body);
    int writeStream(const QByteArray& dictionary, const QByteArray& data);
    void write(const QByteArray& bytes);

    QIODevice& out_;
    TSheetMetrics sheet_;
    QString title_;
    double width_ = 0, height_ = 0; // points
    qint64 written_ = 0;
    std::vector<qint64> offsets_; // by object number; 0 is the free list's head
    std::vector<int> pages_;      // page objects
    std::vector<std::unique_ptr<PdfFont>> fonts_;
    std::map<QByteArray, int> images_;           // resource name -> object
    std::map<QByteArray, QByteArray> opacities_; // resource name -> graphics state
};
