// Text serialisation of the wire records, free of any JSON library in the header.
//
// Every record type T of Requests.hpp and Responses.hpp has
//   std::string toJson(const T&)                   one JSON object, every field written
//   bool fromJson(std::string_view, T&, std::string* error = nullptr)
// fromJson fills a fresh T from the text: absent keys and null values keep the field's default,
// unknown keys are ignored, a present key of the wrong type (or out of range) makes the whole
// parse fail. On failure `out` is left untouched and `error` (when given) names the record, the
// path of the offending field and the reason, e.g. "SpinResponse: at data.spin.userData.level:
// expected int32, got string".
//
// Code that already works with nlohmann::json (the reference server) includes
// RecordsNlohmann.hpp instead, which declares to_json/from_json for every record.
#pragma once

#include <string>
#include <string_view>

#define ORV_DECLARE_RECORD_IO(Type)                  \
  std::string toJson(const Type& record);            \
  bool fromJson(std::string_view text, Type& out, std::string* error = nullptr);
