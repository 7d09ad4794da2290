#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/app/result.h"

namespace zv {

// The parts of the message search that use the full-text engine's own
// programming interface: the match density that orders the results, and the
// text shown around a match, cut at the words the index itself sees.

// Registers on a connection, for queries on a full-text table `t`:
//   zv_match_density(t): matched query words per word of the message, a real
//     number; a message mostly about the words beats a long one that mentions
//     them in passing;
//   zv_first_match(t): the position (in words) of the earliest match.
Status register_search_functions(sqlite3* db);

// How many words a snippet shows, and how many of them come before the match.
inline constexpr int kSnippetWords = 16;
inline constexpr int kSnippetWordsBefore = 4;

// The index's word splitter (the same settings as the message index), used to
// cut snippets out of a message without running another full-text query.
class SnippetCutter {
 public:
  static Result<SnippetCutter> open(sqlite3* db);

  SnippetCutter(SnippetCutter&&) noexcept;
  SnippetCutter& operator=(SnippetCutter&&) noexcept;
  SnippetCutter(const SnippetCutter&) = delete;
  SnippetCutter& operator=(const SnippetCutter&) = delete;
  ~SnippetCutter();

  // The stretch of `text` of kSnippetWords words that starts kSnippetWordsBefore
  // words before the word at `match` (fewer at either end of the text), with
  // "…" where the text goes on.
  //
  //   cut("a b c d e f g", 5) == "…b c d e f g"
  std::string cut(std::string_view text, int match) const;

 private:
  struct Impl;
  explicit SnippetCutter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zv
