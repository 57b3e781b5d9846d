/*
 * Builds the error messages of a failed parse and writes single values as JSON text. A bad value
 * is reported through fail(); the list and field readers around it catch the exception and add
 * their own index or key with failInside(). The path so grows from the innermost value outwards,
 * and reportFailure() puts the record's name in front at the end.
 */
#include "net/records/RecordJsonDetail.hpp"

#include <algorithm>
#include <charconv>

namespace recordjson {

namespace {
constexpr std::string_view kPathMark = "at ";

// The reason without nlohmann's "[json.exception.type_error.302] " prefix.
std::string reasonOf(const json::exception& e) {
  std::string_view what = e.what();
  if (auto close = what.find("] "); !what.empty() && what.front() == '[' && close != std::string_view::npos)
    what.remove_prefix(close + 2);
  return std::string(what);
}
}  // namespace

void fail(const std::string& reason) { throw json::type_error::create(302, reason, static_cast<const json*>(nullptr)); }

void failInside(const std::string& key, const json::exception& inner) {
  std::string reason = reasonOf(inner);
  std::string path = key;
  // With key "spin", the reason "at userData.level: expected int32, got string" becomes "at
  // spin.userData.level: expected int32, got string"; with key "items", a path "[2].id" becomes
  // "items[2].id".
  if (reason.rfind(kPathMark, 0) == 0) {
    // Already "at <path>: why"; index steps join without a dot.
    std::string rest = reason.substr(kPathMark.size());
    path += (rest.front() == '[' ? "" : ".") + rest;
    fail(std::string(kPathMark) + path);
  }
  fail(std::string(kPathMark) + path + ": " + reason);
}

void requireObject(const json& value) {
  if (!value.is_object()) fail(std::string("expected an object, got ") + value.type_name());
}

void writeText(std::string& out, std::int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room and
  // its error code is not checked.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void writeText(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void writeText(std::string& out, bool value) { out += value ? "true" : "false"; }

void writeText(std::string& out, const std::string& value) {
  // Bytes of 0x80 and above fail one of the two bounds whether char is signed or not, so non-ASCII
  // text goes through nlohmann.
  const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
    return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
  });
  if (!plain) {
    out += dumpValue(json(value));
    return;
  }
  out += '"';
  out += value;
  out += '"';
}

std::string dumpValue(const json& value) {
  // Invalid UTF-8 in a text is replaced rather than aborting the whole request.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool parseText(std::string_view text, const char* recordName, json& value, std::string* error) {
  value = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    if (error) *error = std::string(recordName) + ": reply is not valid JSON";
    return false;
  }
  return true;
}

void reportFailure(const char* recordName, const json::exception& e, std::string* error) {
  if (error) *error = std::string(recordName) + ": " + reasonOf(e);
}

}  // namespace recordjson
