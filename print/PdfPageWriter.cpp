#include "PdfPageWriter.h"

#include "PrintMessages.h"
#include "TPrinterPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringEncoder>

namespace {
std::string Ansi(const QString& s) {
    QStringEncoder enc("windows-1252", QStringConverter::Flag::Stateless);
    return QByteArray(enc(s)).toStdString();
}

std::string Format(const char* pattern, const QString& a, const QString& b) {
    std::string out = pattern;
    for (const QString* arg : {&a, &b}) {
        const auto at = out.find("%s");
        if (at == std::string::npos) break;
        out.replace(at, 2, Ansi(*arg));
    }
    return out;
}
} // namespace

void WritePagesToPdf(const TPrinterPreview& store, const QString& fileName) {
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    QSaveFile file(fileName);
    if (fileName.isEmpty() || QFileInfo(fileName).isDir() || !file.open(QIODevice::WriteOnly)) {
        QString why = file.errorString();
        if (fileName.isEmpty() || QFileInfo(fileName).isDir() || why.isEmpty())
            why = QStringLiteral("Is a directory");
        throw EPrintError(Format(PrintMessages::CannotCreateFile, fullPath, why));
    }
    const TSheetMetrics& sheet = store.Sheet();
    {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("impimagenes"));
        pdf.setTitle(store.JobTitle());
        pdf.setResolution(sheet.resolutionY);
        const QSizeF points(sheet.sheetWidth() * 72.0 / sheet.resolutionX,
                            sheet.sheetHeight() * 72.0 / sheet.resolutionY);
        pdf.setPageLayout(
            QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            file.cancelWriting();
            throw EPrintError(Format(PrintMessages::PdfWriteFailed, fullPath, file.errorString()));
        }
        const double sx = static_cast<double>(sheet.resolutionY) / sheet.resolutionX;
        const int pages = store.PageCount();
        for (int n = 1; n <= pages; ++n) {
            if (n > 1) pdf.newPage();
            painter.save();
            // The PDF engine leaves out a pen equal to the painter's default: set a real one.
            painter.setPen(Qt::NoPen);
            painter.setPen(QPen(Qt::black, 1));
            painter.scale(sx, 1.0);
            painter.translate(sheet.offsetX, sheet.offsetY);
            store.DrawPage(n, painter);
            painter.restore();
        }
        painter.end();
    }
    if (!file.commit())
        throw EPrintError(Format(PrintMessages::PdfWriteFailed, fullPath, file.errorString()));
}
