/*
 * Decodes the JSON arguments of a call into typed values or an error text. Arguments works on the
 * top-level named values and RecordReader on the members of one record among them. Both look a key
 * up first, then check its JSON type, then copy the value out, so results do not depend on the
 * JSON staying alive. Texts are not parsed as numbers, nor numbers turned into texts. RecordReader
 * builds its errors through Arguments::invalid, which gives both the same opening words with
 * command and argument.
 */
#include "core/app/arguments.h"

namespace zv {

std::string json_type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a floating-point number";
    // Covers the remaining kinds of the JSON library, binary and discarded values.
    default:
      return "an unsupported value";
  }
}

// A key holding null gives a pointer to a JSON null, not nullptr, so accessors can tell null from
// absent. The pointer refers into args_ and must not outlive it.
const Json* Arguments::find(std::string_view name) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(name);
  return it == args_.end() ? nullptr : &*it;
}

// For command `open` and argument `path` this can give: invalid args `path` for command `open`:
// missing required key path.
Error Arguments::invalid(std::string_view name, std::string_view reason) const {
  return make_error("invalid args `" + std::string(name) + "` for command `" +
                    std::string(command_) + "`: " + std::string(reason));
}

Result<std::string> Arguments::text(std::string_view name) const {
  const Json* value = find(name);
  if (value == nullptr) return invalid(name, "missing required key " + std::string(name));
  if (!value->is_string())
    return invalid(name, "expected a string, found " + json_type_name(*value));
  return value->get<std::string>();
}

// A number written as 3.0 is stored as floating point and refused, though its value is whole.
Result<std::int64_t> Arguments::integer(std::string_view name) const {
  const Json* value = find(name);
  if (value == nullptr) return invalid(name, "missing required key " + std::string(name));
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_unsigned() &&
      value->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) {
    return static_cast<std::int64_t>(value->get<std::uint64_t>());
  }
  return invalid(name, "expected an integer, found " + json_type_name(*value));
}

// One wrong item refuses the whole list, and the error names the type of the first: ["a", 1, null]
// gives "found an integer". An empty array succeeds with no items.
Result<std::vector<std::string>> Arguments::text_list(std::string_view name) const {
  const Json* value = find(name);
  if (value == nullptr) return invalid(name, "missing required key " + std::string(name));
  if (!value->is_array())
    return invalid(name, "expected an array, found " + json_type_name(*value));
  std::vector<std::string> items;
  items.reserve(value->size());
  for (const Json& item : *value) {
    if (!item.is_string()) {
      return invalid(name, "expected an array of strings, found " + json_type_name(item));
    }
    items.push_back(item.get<std::string>());
  }
  return items;
}

Result<std::optional<std::string>> Arguments::optional_text(std::string_view name) const {
  const Json* value = find(name);
  // Null and absent both succeed with no value; an empty text stays a value.
  if (value == nullptr || value->is_null()) return std::optional<std::string>{};
  if (!value->is_string()) {
    return invalid(name, "expected a string or null, found " + json_type_name(*value));
  }
  return std::optional<std::string>{value->get<std::string>()};
}

// Returns a copy. RecordReader keeps only a reference, so the caller must hold this copy for as
// long as it reads members.
Result<Json> Arguments::object(std::string_view name) const {
  const Json* value = find(name);
  if (value == nullptr) return invalid(name, "missing required key " + std::string(name));
  if (!value->is_object())
    return invalid(name, "expected an object, found " + json_type_name(*value));
  return *value;
}

Result<std::optional<Json>> Arguments::optional_object(std::string_view name) const {
  const Json* value = find(name);
  if (value == nullptr || value->is_null()) return std::optional<Json>{};
  if (!value->is_object()) {
    return invalid(name, "expected an object or null, found " + json_type_name(*value));
  }
  return std::optional<Json>{*value};
}

const Json* RecordReader::find(std::string_view member) const {
  auto it = record_.find(member);
  return it == record_.end() ? nullptr : &*it;
}

Error RecordReader::missing(std::string_view member) const {
  return args_.invalid(argument_, "missing field `" + std::string(member) + "`");
}

// Dereferences find(member) unchecked, so call it only once the member is known to be present. For
// a member `size` holding null it can yield: field `size`: expected a string, found null.
Error RecordReader::wrong_type(std::string_view member, std::string_view expected) const {
  return args_.invalid(argument_, "field `" + std::string(member) + "`: expected " +
                                      std::string(expected) + ", found " +
                                      json_type_name(*find(member)));
}

Result<std::string> RecordReader::text(std::string_view member) const {
  const Json* value = find(member);
  if (value == nullptr) return missing(member);
  if (!value->is_string()) return wrong_type(member, "a string");
  return value->get<std::string>();
}

Result<std::optional<std::string>> RecordReader::optional_text(std::string_view member) const {
  const Json* value = find(member);
  if (value == nullptr || value->is_null()) return std::optional<std::string>{};
  if (!value->is_string()) return wrong_type(member, "a string or null");
  return std::optional<std::string>{value->get<std::string>()};
}

Result<std::int64_t> RecordReader::integer(std::string_view member) const {
  const Json* value = find(member);
  if (value == nullptr) return missing(member);
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_unsigned()) {
    // Unsigned values above the signed range do not fit a 64-bit column.
    auto unsigned_value = value->get<std::uint64_t>();
    if (unsigned_value <= static_cast<std::uint64_t>(INT64_MAX)) {
      return static_cast<std::int64_t>(unsigned_value);
    }
  }
  return wrong_type(member, "a 64-bit integer");
}

// Nothing stands in for a boolean: 0, 1 and "true" are refused.
Result<bool> RecordReader::boolean(std::string_view member) const {
  const Json* value = find(member);
  if (value == nullptr) return missing(member);
  if (!value->is_boolean()) return wrong_type(member, "a boolean");
  return value->get<bool>();
}

// A member holding null counts as present here, whereas optional_text treats it like an absent
// one.
bool RecordReader::has(std::string_view member) const {
  return find(member) != nullptr;
}

}  // namespace zv
