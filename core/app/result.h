#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace zv {

// The one error currency of the core: a text, already phrased for the user.
// Commands carry it across the boundary unchanged.
struct Error {
  std::string message;
};

inline Error make_error(std::string message) {
  return Error{std::move(message)};
}

// A value or an error text. Expected failures travel as values; exceptions are
// kept for what aborts an operation outright (allocation failure).
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const& {
    assert(!ok());
    return std::get<1>(state_);
  }
  Error&& error() && {
    assert(!ok());
    return std::get<1>(std::move(state_));
  }

 private:
  std::variant<T, Error> state_;
};

// Success without a value.
struct Unit {};
using Status = Result<Unit>;
inline Status success() {
  return Unit{};
}

}  // namespace zv

// Propagates an error out of the enclosing function, or binds the value.
#define ZV_CONCAT_INNER(a, b) a##b
#define ZV_CONCAT(a, b) ZV_CONCAT_INNER(a, b)
#define ZV_TRY_IMPL(tmp, decl, expr)            \
  auto tmp = (expr);                            \
  if (!tmp.ok()) return std::move(tmp).error(); \
  decl = std::move(tmp).value()
#define ZV_TRY(decl, expr) ZV_TRY_IMPL(ZV_CONCAT(zv_try_, __LINE__), decl, expr)
// Propagates an error out of the enclosing function and drops the value.
#define ZV_CHECK(expr)                                                    \
  do {                                                                    \
    auto zv_check_result = (expr);                                        \
    if (!zv_check_result.ok()) return std::move(zv_check_result).error(); \
  } while (false)
