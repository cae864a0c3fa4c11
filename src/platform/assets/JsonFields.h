#pragma once
// Field visitors over JSON: read a component's or record's fields from content, write them out
// (state dumps, content tools), and copy them from one object to another.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

namespace el {

class Component;

// Turns a reference written in content into the object; null with `error` set when it cannot.
// A null JSON value or an empty text is an empty reference and never reaches the resolver.
using RefResolver =
    std::function<Object*(const nlohmann::json& value, const RefType& type, std::string& error)>;

// Where a record may take the fields it does not set: given the record's JSON, the object of
// default values, or null. A record's own fields always win.
using RecordDefaults = std::function<const nlohmann::json*(const nlohmann::json& record)>;

// Reads fields from a JSON object. Problems are appended to `errors` as "PLACE: WHAT", where
// PLACE is `place` followed by the field path ("buttons[2]"). Unknown keys are problems too,
// except the ones listed in `ignoredKeys` of the top object.
void readFields(const nlohmann::json& object, const std::function<void(Fields&)>& describe,
                const std::string& place, const RefResolver& resolve,
                std::vector<std::string>& errors, const std::vector<std::string>& ignoredKeys = {},
                const RecordDefaults& defaults = {});

// How references are written: node paths from their scene root, components as their node's
// path (with the type when the node has several), assets as their path under assets/.
nlohmann::json writeFields(const std::function<void(Fields&)>& describe);

// Copies every described field of `from` into `to` (same type): values, lists and records by
// value, references as the same objects.
// `mapRef`, when given, may point a reference at another object (copies of a subtree).
void copyFields(const std::function<void(Fields&)>& describeFrom,
                const std::function<void(Fields&)>& describeTo,
                const std::function<Object*(Object*)>& mapRef = {});

// True for a JSON number that a float holds without becoming infinite (1e308 does not).
bool fitsFloat(const nlohmann::json& v);

// A reference as writeFields writes it.
nlohmann::json refToJson(const Object* o, RefKind kind);

}  // namespace el
