#pragma once

namespace data {

enum class FieldType {
  Unknown,
  String,    // text, varchar, char
  Memo,      // long text shown in memos (not distinguished by the server; set by callers)
  Integer,   // int2, int4
  LargeInt,  // int8
  Float,     // numeric, float4, float8: keys and codes are read as floating point
  Boolean,
  Date,
  Time,
  DateTime,  // timestamp, timestamptz
  Blob,      // bytea
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

enum class UpdateKind { Modify, Insert, Delete };

}  // namespace data
