/*
 * Holds the parts of the client that do not depend on the transport: the header table, the rule
 * that turns an answer into success or failure, and the masking of log text. Header lookups and
 * masking share headerNameEquals(), so both ignore letter case.
 */
#include "platform/HttpClient.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace platform {

HttpClient::~HttpClient() = default;

bool headerNameEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters because tolower on a negative char is undefined.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A replaced header keeps its place and the spelling it was first stored with; only the value
// changes.
void HeaderTable::set(std::string_view name, std::string_view value) {
  for (auto& entry : entries_) {
    if (headerNameEquals(entry.first, name)) {
      entry.second = std::string(value);
      return;
    }
  }
  entries_.emplace_back(std::string(name), std::string(value));
}

void HeaderTable::erase(std::string_view name) {
  std::erase_if(entries_, [&](const Entry& e) { return headerNameEquals(e.first, name); });
}

std::optional<std::string> HeaderTable::get(std::string_view name) const {
  for (const auto& entry : entries_) {
    if (headerNameEquals(entry.first, name)) return entry.second;
  }
  return std::nullopt;
}

// The status is judged before the body, so a 404 with a broken body reports the status. With
// requireJson an empty body is not valid JSON, so even a 204 without content fails.
HttpResponse classifyResponse(long status, std::string body, bool requireJson) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  if (status < 200 || status > 299) {
    r.error = "HTTP status " + std::to_string(status);
  } else if (requireJson && !nlohmann::json::accept(r.body)) {
    r.error = "reply is not valid JSON";
  } else {
    r.ok = true;
  }
  return r;
}

namespace {

bool isSecretField(std::string_view name) {
  return headerNameEquals(name, "token") || headerNameEquals(name, "password") ||
         headerNameEquals(name, "authorization");
}

void maskInPlace(nlohmann::json& node) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (isSecretField(it.key()) && !it.value().is_structured()) {
        it.value() = "***";
      } else {
        maskInPlace(it.value());
      }
    }
  } else if (node.is_array()) {
    for (auto& item : node) maskInPlace(item);
  }
}

}  // namespace

std::string maskJsonSecrets(std::string_view body) {
  // The last argument turns off exceptions; bad input comes back as a discarded value instead.
  auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) return std::string(body);
  maskInPlace(doc);
  // The text is written anew, so spacing is lost and keys come out sorted: {"a":1, "Token":"x"}
  // becomes {"Token":"***","a":1}.
  return doc.dump();
}

std::string maskHeader(std::string_view name, std::string_view value) {
  if (headerNameEquals(name, "Authorization") || headerNameEquals(name, "Token")) return "***";
  return std::string(value);
}

}  // namespace platform
