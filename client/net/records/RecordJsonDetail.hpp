// Private to the records library: the field readers and writers behind RecordIo.hpp and
// RecordsNlohmann.hpp, and the macro that defines both for one record.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/records/RecordsNlohmann.hpp"

namespace recordjson {

using nlohmann::json;

// Throws nlohmann's own type_error, so one catch block handles failures found here and those
// raised by the library.
[[noreturn]] void fail(const std::string& reason);
// Re-throws a failure from inside `key` with the key added to its path.
[[noreturn]] void failInside(const std::string& key, const json::exception& inner);
void requireObject(const json& value);

// Refuses a number that does not fit Int instead of truncating it. nlohmann stores numbers as
// unsigned, signed or floating, and each kind needs its own range test.
template <class Int>
Int readInteger(const json& value, const char* typeName) {
  constexpr auto lo = std::numeric_limits<Int>::min();
  constexpr auto hi = std::numeric_limits<Int>::max();
  // Must come before the signed test: is_number_integer() is true for unsigned values too, and
  // reading 18446744073709551615 as int64 would give -1, which passes the range check.
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) fail(std::string("out of range for ") + typeName);
    return static_cast<Int>(u);
  }
  if (value.is_number_integer()) {
    auto s = value.get<std::int64_t>();
    if (s < lo || s > hi) fail(std::string("out of range for ") + typeName);
    return static_cast<Int>(s);
  }
  if (value.is_number_float()) {
    // A whole number written with a fraction part (5.0) is still that number.
    double d = value.get<double>();
    if (std::trunc(d) != d) fail(std::string("expected ") + typeName + ", got a fraction");
    // The upper bound is -lo, a power of two that a double holds exactly. For int64, hi itself
    // rounds up to 2^63, so `d > hi` alone would let 9223372036854775808.0 through to a cast with
    // undefined behaviour. For int32, 2147483647.0 passes and 2147483648.0 fails.
    if (!(d >= static_cast<double>(lo) && d < -static_cast<double>(lo)) ||
        d > static_cast<double>(hi))
      fail(std::string("out of range for ") + typeName);
    return static_cast<Int>(d);
  }
  fail(std::string("expected ") + typeName + ", got " + value.type_name());
}

inline void readValue(const json& v, std::int32_t& out) { out = readInteger<std::int32_t>(v, "int32"); }
inline void readValue(const json& v, std::int64_t& out) { out = readInteger<std::int64_t>(v, "int64"); }
inline void readValue(const json& v, bool& out) {
  if (!v.is_boolean()) fail(std::string("expected true/false, got ") + v.type_name());
  out = v.get<bool>();
}
inline void readValue(const json& v, std::string& out) {
  if (!v.is_string()) fail(std::string("expected text, got ") + v.type_name());
  out = v.get_ref<const std::string&>();
}
// Takes the types without an overload of their own, the nested records. Their from_json calls
// read() for its fields, so parsing recurses through the record tree.
template <class Record>
void readValue(const json& v, Record& out) {
  from_json(v, out);
}
// A null element fails the parse, unlike a null field, because the null check sits in read() and
// not here.
template <class Item>
void readValue(const json& v, std::vector<Item>& out) {
  if (!v.is_array()) fail(std::string("expected a list, got ") + v.type_name());
  out.clear();
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Made anew for every element, so a key missing in one element gets its default and not the
    // value of the element before.
    Item item{};
    try {
      readValue(v[i], item);
    } catch (const json::exception& e) {
      failInside("[" + std::to_string(i) + "]", e);
    }
    out.push_back(std::move(item));
  }
}

// Leaves the field as it was when the key is absent or null. That equals the default only if the
// caller started with a fresh record, as parseRecord() does.
template <class Field>
void read(const json& object, const char* key, Field& field) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return;
  try {
    readValue(*it, field);
  } catch (const json::exception& e) {
    failInside(key, e);
  }
}

template <class Field>
void write(json& object, const char* key, const Field& field) {
  object[key] = field;
}

// The text writer of toJson: the same bytes as dumping the record's nlohmann value (keys in the
// byte order of their names, as nlohmann's object keeps them; texts escaped by nlohmann itself
// unless they are plain printable ASCII), without building that value first. A reply is a few
// hundred keys, and the value's map nodes and its dump were most of the server's JSON work.
void writeText(std::string& out, std::int32_t value);
void writeText(std::string& out, std::int64_t value);
void writeText(std::string& out, bool value);
void writeText(std::string& out, const std::string& value);
// Declared ahead of the list writer, whose body needs it for lists of records: argument-dependent
// lookup at instantiation would not search recordjson.
template <class Record>
void writeText(std::string& out, const Record& record);
template <class Item>
void writeText(std::string& out, const std::vector<Item>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    writeText(out, items[i]);
  }
  out += ']';
}
// writeRecordText has no declaration before this point; it is found at instantiation through the
// record's namespace, where the ORV_RECORD_JSON macros define it.
template <class Record>
void writeText(std::string& out, const Record& record) {
  writeRecordText(out, record);
}

// One entry of a record's field table. The name views the string literal made by #field, so it
// stays valid as long as the static table.
template <class Record>
struct FieldWriter {
  std::string_view name;
  void (*write)(std::string&, const Record&);
};

// string_view compares bytes as unsigned values, like the keys of nlohmann's object: "userData"
// comes before "user_id" because 'D' is 0x44 and '_' is 0x5F. writeRecordText keeps the result in
// a static, so the sort runs once per record type.
template <class Record>
std::vector<FieldWriter<Record>> sortedFields(std::vector<FieldWriter<Record>> fields) {
  std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return fields;
}

template <class Record>
void writeFields(std::string& out, const Record& record, const std::vector<FieldWriter<Record>>& fields) {
  out += '{';
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += '"';
    out += fields[i].name;
    out += "\":";
    fields[i].write(out, record);
  }
  out += '}';
}

// String front ends shared by every record.
std::string dumpValue(const json& value);
bool parseText(std::string_view text, const char* recordName, json& value, std::string* error);
void reportFailure(const char* recordName, const json::exception& e, std::string* error);

template <class Record>
bool parseRecord(std::string_view text, Record& out, const char* recordName, std::string* error) {
  json value;
  if (!parseText(text, recordName, value, error)) return false;
  try {
    // Filled apart from `out`, since from_json may throw after some fields are already set.
    Record fresh{};
    from_json(value, fresh);
    out = std::move(fresh);
    return true;
  } catch (const json::exception& e) {
    reportFailure(recordName, e, error);
    return false;
  }
}

}  // namespace recordjson

// Relies on the parameter names `json` and `record` in ORV_RECORD_JSON. The field's C++ name is
// also its key on the wire, so renaming a field changes the protocol.
#define ORV_RECORD_JSON_TO(field) recordjson::write(json, #field, record.field);
#define ORV_RECORD_JSON_FROM(field) recordjson::read(json, #field, record.field);

// The unary plus turns the captureless lambda into the plain function pointer that FieldWriter
// holds. RecordType is an alias set up by writeRecordText, because the paste macro passes on only
// the field name.
#define ORV_RECORD_TEXT_FIELD(field) \
  {#field, +[](std::string& out, const RecordType& r) { recordjson::writeText(out, r.field); }},

// #Type becomes the record name at the start of parse errors.
#define ORV_RECORD_TEXT_IO(Type)                                                     \
  std::string toJson(const Type& record) {                                           \
    std::string out;                                                                 \
    writeRecordText(out, record);                                                    \
    return out;                                                                      \
  }                                                                                  \
  bool fromJson(std::string_view text, Type& out, std::string* error) {              \
    return recordjson::parseRecord(text, out, #Type, error);                         \
  }

// Defines to_json, from_json, toJson and fromJson of a record from its field list.
#define ORV_RECORD_JSON(Type, ...)                                                   \
  void to_json(nlohmann::json& json, const Type& record) {                           \
    json = nlohmann::json::object();                                                 \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ORV_RECORD_JSON_TO, __VA_ARGS__))       \
  }                                                                                  \
  void from_json(const nlohmann::json& json, Type& record) {                         \
    recordjson::requireObject(json);                                                 \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ORV_RECORD_JSON_FROM, __VA_ARGS__))     \
  }                                                                                  \
  void writeRecordText(std::string& out, const Type& record) {                       \
    using RecordType = Type;                                                         \
    static const auto fields = recordjson::sortedFields<RecordType>(                 \
        {NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ORV_RECORD_TEXT_FIELD, __VA_ARGS__))}); \
    recordjson::writeFields(out, record, fields);                                    \
  }                                                                                  \
  ORV_RECORD_TEXT_IO(Type)

// A record without fields: written as {}, any object accepted.
#define ORV_RECORD_JSON_EMPTY(Type)                                                  \
  void to_json(nlohmann::json& json, const Type&) { json = nlohmann::json::object(); } \
  void from_json(const nlohmann::json& json, Type&) { recordjson::requireObject(json); } \
  void writeRecordText(std::string& out, const Type&) { out += "{}"; }              \
  ORV_RECORD_TEXT_IO(Type)
