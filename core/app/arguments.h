#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

// The named arguments of one command call. Every accessor fails with a text that
// names the command and the argument, so a bad call is refused before the
// command's own code runs.
class Arguments {
 public:
  Arguments(std::string_view command, const Json& args) : command_(command), args_(args) {}

  std::string_view command() const { return command_; }

  Result<std::string> text(std::string_view name) const;
  // Text, null or absent.
  Result<std::optional<std::string>> optional_text(std::string_view name) const;
  // A JSON object (a record); the caller decodes its members with RecordReader.
  Result<Json> object(std::string_view name) const;
  // A JSON object, null or absent.
  Result<std::optional<Json>> optional_object(std::string_view name) const;
  // A whole number that fits 64 bits.
  Result<std::int64_t> integer(std::string_view name) const;
  // A JSON array whose items are all texts.
  Result<std::vector<std::string>> text_list(std::string_view name) const;

  Error invalid(std::string_view name, std::string_view reason) const;

 private:
  const Json* find(std::string_view name) const;

  std::string_view command_;
  const Json& args_;
};

// Reads the members of a record argument, with errors that name the command,
// the argument and the member.
class RecordReader {
 public:
  RecordReader(const Arguments& args, std::string_view argument, const Json& record)
      : args_(args), argument_(argument), record_(record) {}

  Result<std::string> text(std::string_view member) const;
  Result<std::optional<std::string>> optional_text(std::string_view member) const;
  Result<std::int64_t> integer(std::string_view member) const;
  Result<bool> boolean(std::string_view member) const;
  // Accepted when present (any JSON value) and otherwise ignored.
  bool has(std::string_view member) const;

 private:
  const Json* find(std::string_view member) const;
  Error missing(std::string_view member) const;
  Error wrong_type(std::string_view member, std::string_view expected) const;

  const Arguments& args_;
  std::string_view argument_;
  const Json& record_;
};

// A short name of a JSON value's type for error texts ("a number", "null").
std::string json_type_name(const Json& value);

}  // namespace zv
