#include "TClipboardEh.h"

#include "EExportError.h"
#include "ExportMessages.h"
#include "Windows1252.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <map>
#include <vector>

namespace ClipboardFormats {
namespace {
// Numbers as the platform hands out registered formats: from 0xC000 up, once per name.
struct Registry {
    std::vector<std::string> names;
    unsigned numberOf(const std::string& name) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return 0xC000 + static_cast<unsigned>(i);
        names.push_back(name);
        return 0xC000 + static_cast<unsigned>(names.size() - 1);
    }
};
Registry& registry() {
    static Registry r;
    return r;
}
struct Registered {
    unsigned vcldbif, csv, rtf;
};
const Registered& registered() {
    static const Registered r = [] {
        Registered x{};
        x.vcldbif = registry().numberOf("VCLDBIF");
        x.csv = registry().numberOf("Csv");
        x.rtf = registry().numberOf("Rich Text Format");
        return x;
    }();
    return r;
}
} // namespace

void RegisterFormats() {
    (void)registered();
}
unsigned CF_VCLDBIF() {
    return registered().vcldbif;
}
unsigned CF_CSV() {
    return registered().csv;
}
unsigned CF_RTF() {
    return registered().rtf;
}

std::string FormatName(unsigned format) {
    RegisterFormats();
    const auto& names = registry().names;
    if (format >= 0xC000 && format - 0xC000 < names.size()) return names[format - 0xC000];
    return {};
}
} // namespace ClipboardFormats

namespace {
// A named format under the MIME type that Qt on Windows registers as that clipboard format name.
QString windowsMime(const std::string& name) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
        .arg(QString::fromLatin1(name.c_str()));
}

QByteArray withoutTerminator(std::string_view bytes, std::size_t zeros) {
    if (bytes.size() >= zeros && bytes.substr(bytes.size() - zeros) == std::string(zeros, '\0'))
        bytes.remove_suffix(zeros);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
} // namespace

struct TQtClipboardEh::Pending {
    QMimeData* data = nullptr;
};

TQtClipboardEh::TQtClipboardEh() = default;

TQtClipboardEh::~TQtClipboardEh() {
    if (pending_) delete pending_->data;
    delete pending_;
}

void TQtClipboardEh::Open() {
    if (openCount_ == 0) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
            !QGuiApplication::clipboard())
            throw EExportError(ExportMessages::CannotOpenClipboard);
        pending_ = new Pending;
    }
    ++openCount_;
}

void TQtClipboardEh::Close() {
    if (openCount_ == 0) return;
    if (--openCount_ > 0) return;
    Pending* p = pending_;
    pending_ = nullptr;
    if (p->data) QGuiApplication::clipboard()->setMimeData(p->data); // the clipboard owns it now
    delete p;
}

void TQtClipboardEh::SetBuffer(unsigned format, std::string_view bytes) {
    if (!pending_) throw EExportError(ExportMessages::CannotOpenClipboard);
    if (!pending_->data) pending_->data = new QMimeData; // first piece: a new content
    QMimeData& m = *pending_->data;
    const QByteArray exact(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (format == ClipboardFormats::CF_TEXT) {
        // Qt's own text is UTF-8 (on Windows it becomes the Unicode and ANSI text formats);
        // the single-byte bytes as written stay available beside it.
        m.setText(Windows1252::toQString(withoutTerminator(bytes, 1).toStdString()));
        m.setData(QStringLiteral("text/plain;charset=windows-1252"), exact);
    } else if (format == ClipboardFormats::CF_UNICODETEXT) {
        m.setData(QStringLiteral("text/plain;charset=utf-16le"), exact);
    } else {
        const std::string name = ClipboardFormats::FormatName(format);
        m.setData(windowsMime(name.empty() ? std::to_string(format) : name), exact);
        // Readers on other platforms look for the common MIME names, without the C string's
        // terminating zero.
        if (format == ClipboardFormats::CF_CSV())
            m.setData(QStringLiteral("text/csv"), withoutTerminator(bytes, 1));
        else if (format == ClipboardFormats::CF_RTF())
            m.setData(QStringLiteral("text/rtf"), withoutTerminator(bytes, 1));
    }
}

TClipboardEh& Clipboard() {
    static TQtClipboardEh clipboard;
    return clipboard;
}
