#pragma once
// The search routine behind quick search and the find dialog: walks the grid's record set from
// the current cell for a cell whose text matches, and makes that cell current.
#include "TEnumSet.h"

#include <string>

class TDBGridEh;

enum class FindOption { CaseInsensitive, AllColumns, MatchDisplayText, StopOnEscape };
using FindOptions = TEnumSet<FindOption, 4>;
enum class FindDirection { Up, Down, All }; // All: from the first record down
enum class FindMatch { AnyPart, WholeField, FromStart };

// The message for a field name that names no column of the grid.
inline constexpr const char* kFieldNameNotFound = "El nombre de campo '%s' no se encuentra";

// fieldName: the column to start in (first column with that FieldName, without regard to case);
// empty: the current column (with dgRowSelect the leftmost column in view). Text is
// Windows-1252. Returns whether a cell matched; when none did, the current record and its line
// in the window are as before. Throws EDBGridEhError for a field name that names no column.
bool FindCellText(TDBGridEh& grid, const std::string& fieldName, const std::string& text,
                  FindOptions options, FindDirection direction, FindMatch matching);

// Whether t matches s, comparing the characters as given (upper-case both first for a search
// without regard to case).
bool CellTextMatches(const std::string& t, const std::string& s, FindMatch matching,
                     bool caseInsensitive);
