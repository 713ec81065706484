#pragma once
// Values in double quotes separated by ";": the "csv" type of a save and the "Csv" clipboard
// format. Every value is quoted, empty ones too; only the double quote is doubled, so separators
// and line breaks stay inside their field.
#include "TDBGridEhExportAsText.h"

class TDBGridEhExportAsCSV : public TDBGridEhExportAsText {
  public:
    TDBGridEhExportAsCSV();

    char Separator;

    static void AppendQuoted(std::string& out, std::string_view text);

  protected:
    void WriteCellSeparator() override;
    void WriteValue(const std::string& text) override;
    char TitleSeparator() const override { return Separator; }

  private:
    std::string quoted_;
};
