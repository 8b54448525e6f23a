#include "toolkit/NulSearch.h"

#include <algorithm>

namespace setarmour {

void NulSearch::Feed(std::string_view bytes) {
  if (found_ || bytes.empty()) return;
  // A LF right after a CR fed last belongs to that CR's break.
  if (after_cr_ && bytes.front() == '\n') {
    bytes.remove_prefix(1);
    column_ = 0;
  }
  after_cr_ = false;
  const std::size_t nul = bytes.find('\0');
  found_ = nul != std::string_view::npos;
  const std::string_view before = found_ ? bytes.substr(0, nul) : bytes;
  if (before.empty()) return;
  // Each LF and each CR breaks a line, but for the CR of a CR LF pair; a
  // whole-piece count, not a walk byte by byte.
  std::size_t breaks = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  for (std::size_t cr = before.find('\r'); cr != std::string_view::npos;
       cr = before.find('\r', cr + 1)) {
    if (cr + 1 >= before.size() || before[cr + 1] != '\n') ++breaks;
  }
  const std::size_t last = before.find_last_of("\r\n");
  if (breaks == 0) {
    column_ += before.size();
  } else {
    line_ += breaks;
    column_ = before.size() - last - 1;
  }
  if (!found_) {
    after_cr_ = before.back() == '\r';
  }
}

}  // namespace setarmour
