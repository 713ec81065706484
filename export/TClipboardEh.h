#pragma once
// The clipboard as the copy command sees it: formats by number, nested opens, and pieces of
// data placed one by one. The first piece after the real open replaces what the clipboard held;
// later pieces join it.
#include <string>
#include <string_view>

// Standard format numbers and the named formats this program registers.
namespace ClipboardFormats {
inline constexpr unsigned CF_TEXT = 1;
inline constexpr unsigned CF_UNICODETEXT = 13;
// Registered once, in this order: "VCLDBIF", "Csv", "Rich Text Format". Later calls return the
// same numbers.
void RegisterFormats();
unsigned CF_VCLDBIF();
unsigned CF_CSV();
unsigned CF_RTF();
// The registered name of a format number, empty for the standard ones.
std::string FormatName(unsigned format);
} // namespace ClipboardFormats

class TClipboardEh {
  public:
    virtual ~TClipboardEh() = default;
    // Fails with "Cannot open clipboard" when the platform refuses.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void SetBuffer(unsigned format, std::string_view bytes) = 0;
};

// The system clipboard through Qt's: every format becomes MIME data (see the .cpp for the names).
class TQtClipboardEh : public TClipboardEh {
  public:
    TQtClipboardEh();
    ~TQtClipboardEh() override;
    void Open() override;
    void Close() override;
    void SetBuffer(unsigned format, std::string_view bytes) override;

  private:
    struct Pending;
    Pending* pending_ = nullptr;
    int openCount_ = 0;
};

// The program's clipboard.
TClipboardEh& Clipboard();
