#pragma once

// The result of reading client bytes: the value, or why there is none.

#include <optional>
#include <string>
#include <utility>

namespace setarmour::client {

template <typename T>
struct Parsed {
  // Set when the bytes were read.
  std::optional<T> value;
  // One line saying what is wrong with the bytes, when `value` is empty.
  std::string error;

  [[nodiscard]] static Parsed Ok(T v) { return Parsed{std::move(v), {}}; }
  [[nodiscard]] static Parsed Fail(std::string why) { return Parsed{std::nullopt, std::move(why)}; }
  explicit operator bool() const { return value.has_value(); }
};

}  // namespace setarmour::client
