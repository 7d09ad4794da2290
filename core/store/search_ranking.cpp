/*
 * Gives the message search its ranking functions and its snippets through the FTS5 extension API,
 * which both entry points obtain from the connection with fts5_of. The SQL functions run inside a
 * full-text query and report numbers about the current row. The snippet cutter works outside a
 * query: it tokenizes a message again, counts words in on_word and copies the byte range of the
 * wanted ones. Word positions mean the same on both sides only while the tokenizer settings here
 * match those of the index.
 */
#include "core/store/search_ranking.h"

#include <algorithm>
#include <climits>

namespace zv {
namespace {

// The settings of the message index's word splitter (see the schema).
constexpr const char* kTokenizer = "unicode61";
const char* const kTokenizerArgs[] = {"remove_diacritics", "2"};

// FTS5 hands out its API through a bound pointer: stepping the statement makes fts5() write it
// into api. The type string must be exactly "fts5_api_ptr", or the pointer is not recognized. A
// failure leaves api null, which both callers test.
fts5_api* fts5_of(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
  sqlite3_bind_pointer(stmt, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
  sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  return api;
}

void match_density(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result,
                   int /*argc*/, sqlite3_value** /*argv*/) {
  int matches = 0;
  int words = 0;
  if (api->xInstCount(fts, &matches) != SQLITE_OK ||
      api->xColumnSize(fts, 0, &words) != SQLITE_OK) {
    sqlite3_result_error(result, "zv_match_density: the match could not be read", -1);
    return;
  }
  // Two matches in a message of eight words give 0.25; max keeps a message without words from
  // dividing by zero.
  sqlite3_result_double(result, static_cast<double>(matches) / std::max(1, words));
}

void first_match(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result,
                 int /*argc*/, sqlite3_value** /*argv*/) {
  int matches = 0;
  if (api->xInstCount(fts, &matches) != SQLITE_OK) {
    sqlite3_result_error(result, "zv_first_match: the match could not be read", -1);
    return;
  }
  int first = INT_MAX;
  for (int i = 0; i < matches; ++i) {
    int phrase = 0;
    int column = 0;
    int offset = 0;
    if (api->xInst(fts, i, &phrase, &column, &offset) == SQLITE_OK) first = std::min(first, offset);
  }
  sqlite3_result_int(result, first == INT_MAX ? 0 : first);
}

// The byte range of the words [from, to] of a text, and whether more follow.
struct WordSpan {
  int from = 0;
  int to = 0;
  int at = 0;  // The position of the next word.
  int start = -1;
  int end = -1;
  bool more = false;
};

int on_word(void* context, int flags, const char* /*word*/, int /*size*/, int start, int end) {
  auto* span = static_cast<WordSpan*>(context);
  // A colocated token is another form of the word before it at the same position, so counting it
  // would shift all later positions.
  if ((flags & FTS5_TOKEN_COLOCATED) != 0) return SQLITE_OK;
  int at = span->at++;
  if (at > span->to) {
    span->more = true;
    return SQLITE_DONE;  // Enough: stop reading the text.
  }
  if (at == span->from) span->start = start;
  if (at >= span->from) span->end = end;
  return SQLITE_OK;
}

}  // namespace

Status register_search_functions(sqlite3* db) {
  fts5_api* api = fts5_of(db);
  if (api == nullptr) return make_error("SQLite собрана без полнотекстового поиска (FTS5)");
  if (api->xCreateFunction(api, "zv_match_density", nullptr, match_density, nullptr) != SQLITE_OK ||
      api->xCreateFunction(api, "zv_first_match", nullptr, first_match, nullptr) != SQLITE_OK) {
    return make_error(sqlite3_errmsg(db));
  }
  return success();
}

struct SnippetCutter::Impl {
  fts5_tokenizer methods{};
  Fts5Tokenizer* tokenizer = nullptr;
  // open can drop an Impl before the tokenizer exists, and methods then has no xDelete to call.
  ~Impl() {
    if (tokenizer != nullptr) methods.xDelete(tokenizer);
  }
};

SnippetCutter::SnippetCutter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
SnippetCutter::SnippetCutter(SnippetCutter&&) noexcept = default;
SnippetCutter& SnippetCutter::operator=(SnippetCutter&&) noexcept = default;
SnippetCutter::~SnippetCutter() = default;

Result<SnippetCutter> SnippetCutter::open(sqlite3* db) {
  fts5_api* api = fts5_of(db);
  if (api == nullptr) return make_error("SQLite собрана без полнотекстового поиска (FTS5)");
  auto impl = std::make_unique<Impl>();
  void* context = nullptr;
  if (api->xFindTokenizer(api, kTokenizer, &context, &impl->methods) != SQLITE_OK ||
      impl->methods.xCreate(context, const_cast<const char**>(kTokenizerArgs),
                            static_cast<int>(std::size(kTokenizerArgs)),
                            &impl->tokenizer) != SQLITE_OK) {
    return make_error("Не удалось создать разбиение текста на слова для поиска");
  }
  return SnippetCutter(std::move(impl));
}

std::string SnippetCutter::cut(std::string_view text, int match) const {
  WordSpan span;
  // For match 5 the range is words 1 to 16; for match 2 the start is clamped and the range is 0 to
  // 15, so the snippet can still fill sixteen words.
  span.from = std::max(0, match - kSnippetWordsBefore);
  span.to = span.from + kSnippetWords - 1;
  int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  impl_->methods.xTokenize(impl_->tokenizer, &span, FTS5_TOKENIZE_DOCUMENT, text.data(), size,
                           on_word);
  // start is still -1 when the text ended before the word at from. The retry with 0 cannot recurse
  // again, and a text without words ends as an empty string.
  if (span.start < 0) {
    // The match lies past the text (it changed meanwhile): its start instead.
    return match > 0 ? cut(text, 0) : std::string();
  }
  std::string shown;
  if (span.from > 0) shown += "…";
  shown.append(text.substr(span.start, span.end - span.start));
  if (span.more) shown += "…";
  return shown;
}

}  // namespace zv
