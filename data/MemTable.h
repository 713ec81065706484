#pragma once
// The records of a record set in memory. Each record is one compact byte image in a chunked
// arena: a null bitmap, then per column either a fixed slot (4 bytes for integers and dates,
// 8 for decimals) or a length and the bytes (u16 for text, u32 for blobs). Short texts take no
// heap allocation of their own; a 1,000,000-row result costs its bytes plus about a dozen per row.
// Records are named by ids that never change while the table lives; changing a record writes a
// new image and leaves the old bytes unused until the table is emptied. A large blob (a picture)
// is not copied into the image: the record keeps the blob's own shared buffer, released when
// the record is changed or removed.
#include "Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct MemColumn {
    std::string name;
    TFieldType type = TFieldType::ftString;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool required = false;
};

class MemTable {
  public:
    explicit MemTable(std::vector<MemColumn> columns);
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;

    const std::vector<MemColumn>& columns() const { return cols_; }
    int columnCount() const { return static_cast<int>(cols_.size()); }
    int columnIndex(const std::string& name) const; // ignores case; -1 when absent

    // Ids given so far (live or removed); a removed id reads as not alive.
    std::uint32_t idCount() const { return static_cast<std::uint32_t>(rows_.size()); }
    bool alive(std::uint32_t id) const { return rows_[id] != nullptr; }
    std::uint32_t liveCount() const { return live_; }

    // Builds one record image column by column (every column once, in any order; columns not
    // set are null), then stores it as a new record or over an existing one.
    class RowBuilder {
      public:
        explicit RowBuilder(MemTable& t);
        void reset();
        void setNull(int col);
        void setText(int col, std::string_view s);         // strings, fixed strings and blobs
        void setBlob(int col, const TBlob& blob);          // large ones kept by their buffer
        void setInteger(int col, std::int32_t v);          // small and plain integers
        void setDecimalUnits(int col, std::int64_t units); // in the column's scale
        void setDate(int col, TDate d);
        void setValue(int col, const TValue& v); // converts decimals to the column's scale
        std::uint32_t append();                  // new record; builder is reset
        void replace(std::uint32_t id);          // new image of an existing record

      private:
        void finish();
        MemTable& t_;
        std::vector<std::string_view> text_;
        std::vector<std::int64_t> num_;
        std::vector<unsigned char> isNull_;
        std::vector<std::shared_ptr<const std::string>> shared_;
        std::string buf_;
    };

    std::uint32_t appendValues(const std::vector<TValue>& values);
    void replaceValues(std::uint32_t id, const std::vector<TValue>& values);
    void remove(std::uint32_t id);
    void clear();

    bool isNull(std::uint32_t id, int col) const;
    TValue value(std::uint32_t id, int col) const;
    std::vector<TValue> values(std::uint32_t id) const;
    // Cheap reads (column not null): text/blob bytes, integer/date, decimal units.
    std::string_view text(std::uint32_t id, int col) const;
    std::int64_t number(std::uint32_t id, int col) const;

    std::size_t bytesReserved() const; // arena and id table

  private:
    const unsigned char* slot(std::uint32_t id, int col) const;
    const unsigned char* slotIn(const unsigned char* row, int col) const;
    const unsigned char* store(const std::string& image);
    void releaseBlobs(const unsigned char* row);
    const std::string* sharedBlob(const unsigned char* slot) const; // null: inline bytes

    std::vector<MemColumn> cols_;
    std::vector<int>
        fixedOffset_; // byte offset of the column when all earlier ones are fixed; -1 otherwise
    std::size_t nullBytes_ = 0;
    std::vector<const unsigned char*> rows_;
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    std::size_t chunkUsed_ = 0;
    std::size_t chunkSize_ = 0;
    std::size_t chunkBytes_ = 0;
    std::uint32_t live_ = 0;
    std::vector<std::shared_ptr<const std::string>> blobs_; // kept by records, by index
};
