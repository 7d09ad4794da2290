#pragma once

#include <string>
#include <string_view>

namespace zv {

// The most words of a search text that take part in a query; the rest are
// ignored, so that a pasted page cannot make one query arbitrarily costly.
inline constexpr std::size_t kMaxSearchTerms = 16;

// Turns what the user typed into a full-text query that matches messages
// holding every word, the last characters of each word as a prefix. Each word
// is quoted (inner quotes doubled), so the query language's operators and
// punctuation in the text are only ever searched for, never obeyed. An empty
// result means there is nothing to search for.
//
//   fts_query("fix  login") == "\"fix\"* \"login\"*"
//   fts_query("a\"b OR") == "\"a\"\"b\"* \"OR\"*"
std::string fts_query(std::string_view text);

}  // namespace zv
