#pragma once
// What a record set hands its provider when it applies its changes, and what comes back.
#include "TField.h"
#include "Value.h"

#include <string>
#include <vector>

enum class TUpdateKind { ukModify, ukInsert, ukDelete };

// The resolver's answer to a failed change. This program meets only skip and abort.
enum class TResolverResponse { rrSkip, rrAbort, rrMerge, rrApply, rrIgnore };

struct TDeltaField {
    std::string name;
    TFieldType type = TFieldType::ftUnknown;
    int size = 0;
    int precision = 0;
    int scale = 0;
    TProviderFlags flags;
    bool hasFlags = false; // without the attribute the field is in update and in where
    std::string origin;    // empty: the field name; "TABLE.COLUMN" gives COLUMN
    bool readOnly = false;
};

struct TDeltaRecord {
    TUpdateKind kind = TUpdateKind::ukInsert;
    int recNo = 0;                 // 1-based number of the change in the delta
    std::vector<TValue> newValues; // per delta field
    std::vector<bool> assigned;    // per delta field: a value (null included) was given
    std::vector<TValue> oldValues; // ukModify/ukDelete: the record before the change
};

struct TDelta {
    std::vector<TDeltaField> fields;
    std::vector<TDeltaRecord> records;
    std::string tableName; // TABLE_NAME parameter; empty when not set
};

// One row of the error packet: a change that failed.
struct TUpdateErrorRow {
    int recNo = 0;           // the change's recNo in the delta
    int responsePlusOne = 0; // TResolverResponse + 1, as the packet stores it
    int errorCode = 0;
    std::string message;
    std::string context;
    TResolverResponse response() const {
        return static_cast<TResolverResponse>(responsePlusOne - 1);
    }
};

using TErrorPacket = std::vector<TUpdateErrorRow>;
