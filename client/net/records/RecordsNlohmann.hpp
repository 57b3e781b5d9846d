// nlohmann::json conversions of every wire record, for code that builds or reads JSON values
// itself (the reference server). Only the forward-declaration header of nlohmann is pulled in;
// include <nlohmann/json.hpp> in the .cpp that uses these.
//
// from_json follows the rules of RecordIo.hpp (absent or null -> default, unknown keys ignored)
// and throws nlohmann::json::type_error (id 302) naming the field path on a wrong type or an
// out-of-range number.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"

#define ORV_DECLARE_RECORD_NLOHMANN(Type)                 \
  void to_json(nlohmann::json& json, const Type& record); \
  void from_json(const nlohmann::json& json, Type& record);

ORV_REQUEST_RECORDS(ORV_DECLARE_RECORD_NLOHMANN)
ORV_RESPONSE_RECORDS(ORV_DECLARE_RECORD_NLOHMANN)
