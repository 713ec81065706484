#pragma once
// A declared, typed field of a record set. The field itself holds no value: it reads and writes
// the record set's current record (or the record chosen for reading, see
// TClientDataSet::ReadingScope), so one TField serves every row.
#include "Value.h"

#include <cstdint>
#include <string>

class TClientDataSet;

// Provider flags of a field as the resolver reads them: a field without explicit flags is in
// update and in where.
struct TProviderFlags {
    bool pfInUpdate = true;
    bool pfInWhere = true;
    bool pfInKey = false;
    bool pfHidden = false;
    friend bool operator==(const TProviderFlags&, const TProviderFlags&) = default;
};

class TField {
  public:
    TField(TClientDataSet* dataSet, std::string fieldName, TFieldType dataType, int size,
           bool required);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    // Declared properties.
    std::string FieldName;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0;      // most characters for text fields; 0 otherwise
    int Precision = 0; // ftBCD: total digits (15 in this suite)
    int Scale = 0;     // ftBCD: decimals (2 or 4)
    bool Required = false;
    std::string DisplayLabel; // title in grids; the name when empty
    bool ReadOnly = false;
    TProviderFlags ProviderFlags;
    std::string Origin; // column name in the database; FieldName when empty

    TClientDataSet* dataSet() const { return dataSet_; }
    int index() const; // position among the record set's fields (display order)
    std::string displayName() const { return DisplayLabel.empty() ? FieldName : DisplayLabel; }
    bool isNumeric() const;
    bool isBlob() const { return DataType == TFieldType::ftBlob; }
    bool canModify() const; // record set can be modified, field not read-only, data field

    // Reading (current record, or the record of an active ReadingScope). A closed record set
    // or an empty one reads as null.
    bool isNull() const;
    TValue value() const;
    std::string asString() const;   // text of the value; null gives ""
    std::int32_t asInteger() const; // null gives 0; text must be a valid integer
    // Text shown in a grid cell: strings as stored, integers in digits, BCD with all its
    // decimals, dates dd/mm/yyyy, blobs "(BLOB)" ("(blob)" when empty); null gives "".
    std::string displayText() const;
    // Text offered for editing: for text and numbers the display text; blobs their bytes.
    std::string editText() const;

    // Writing: only while the record set is inserting or editing. Text longer than Size is cut.
    void setValue(const TValue& v); // must match the type (string, int32, TDecimal, TDate, TBlob)
    void setAsString(const std::string& s); // converts: "" gives null for non-text fields
    void setAsInteger(std::int32_t i);
    void setEditText(const std::string& s) { setAsString(s); }
    void clear(); // null
    // Blob (or text) field takes the whole contents of a file; failure:
    // "Cannot open file \"%s\". %s" with the system's reason.
    void loadFromFile(const std::string& path);

    // Engine binding: the column of the record set's table that this field reads (-1: none).
    int column() const { return column_; }
    void setColumn(int c) { column_ = c; }

  private:
    void checkValueType(const TValue& v) const;
    TClientDataSet* dataSet_;
    int column_ = -1;
};
