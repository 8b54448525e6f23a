#include "toolkit/NulSearch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "toolkit/ByteScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SETARMOUR_HAS_AVX2_PATH 1
#endif

namespace setarmour {

namespace {

#if defined(SETARMOUR_HAS_AVX2_PATH)
// CountBreaksFrom's count 32 bytes at a time, for processors with AVX2;
// adds to `breaks` and returns where fewer than 33 bytes are left.
__attribute__((target("avx2"))) std::size_t CountBreaksAvx2(const char* bytes, std::size_t at,
                                                            std::size_t size, std::size_t& breaks) {
  const __m256i cr_bytes = _mm256_set1_epi8('\r');
  const __m256i lf_bytes = _mm256_set1_epi8('\n');
  while (at + 33 <= size) {
    __m256i lanes = _mm256_setzero_si256();
    for (int round = 0; round < 255 && at + 33 <= size; ++round, at += 32) {
      const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
      const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 1));
      const __m256i cr = _mm256_cmpeq_epi8(here, cr_bytes);
      const __m256i lf = _mm256_cmpeq_epi8(here, lf_bytes);
      const __m256i lone_cr = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf_bytes), cr);
      lanes = _mm256_sub_epi8(lanes, _mm256_or_si256(lf, lone_cr));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    breaks +=
        static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                 _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  }
  return at;
}
#endif

// Counts the line breaks of `text` from `at` on: each LF, and each CR not
// followed by a LF within it.
std::size_t CountBreaksFrom(std::string_view text, std::size_t at) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  std::size_t breaks = 0;
#if defined(SETARMOUR_HAS_AVX2_PATH)
  if (ProcessorHasAvx2()) at = CountBreaksAvx2(bytes, at, size, breaks);
#endif
#if defined(__SSE2__)
  // 16 bytes at a time, each byte's count kept in its own lane (a CR
  // followed by a LF counts with the LF only), summed before a lane could
  // overflow.
  const __m128i cr_bytes = _mm_set1_epi8('\r');
  const __m128i lf_bytes = _mm_set1_epi8('\n');
  while (at + 17 <= size) {
    __m128i lanes = _mm_setzero_si128();
    for (int round = 0; round < 255 && at + 17 <= size; ++round, at += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1));
      const __m128i cr = _mm_cmpeq_epi8(here, cr_bytes);
      const __m128i lf = _mm_cmpeq_epi8(here, lf_bytes);
      const __m128i lone_cr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf_bytes), cr);
      // Equal bytes are all ones: subtracting them counts one.
      lanes = _mm_sub_epi8(lanes, _mm_or_si128(lf, lone_cr));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    breaks += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; at < size; ++at) {
    const char c = bytes[at];
    if (c == '\n' || (c == '\r' && (at + 1 >= size || bytes[at + 1] != '\n'))) ++breaks;
  }
  return breaks;
}

// Returns the position of the last CR or LF of `text`, which holds one,
// looking from the end 16 bytes at a time.
std::size_t LastBreak(std::string_view text) {
  const char* const bytes = text.data();
  std::size_t end = text.size();
#if defined(__SSE2__)
  const __m128i cr_bytes = _mm_set1_epi8('\r');
  const __m128i lf_bytes = _mm_set1_epi8('\n');
  for (; end >= 16; end -= 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + end - 16));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(here, cr_bytes), _mm_cmpeq_epi8(here, lf_bytes))));
    if (mask != 0) return end - 16 + 31 - static_cast<std::size_t>(std::countl_zero(mask));
  }
#endif
  while (end > 0 && bytes[end - 1] != '\n' && bytes[end - 1] != '\r') --end;
  return end - 1;
}

// Counts the line breaks of `text` and finds the last CR or LF. Long lines
// (a long items line, a long value) hold no break in most pieces: the
// library's search passes over those fastest, and the count starts at the
// first break; the last is looked for from the end, where it mostly is.
void CountBreaks(std::string_view text, std::size_t& breaks, std::size_t& last) {
  const char* const bytes = text.data();
  const void* const first_lf = std::memchr(bytes, '\n', text.size());
  const void* const first_cr = std::memchr(bytes, '\r', text.size());
  if (first_lf == nullptr && first_cr == nullptr) return;
  const char* const first = first_lf == nullptr   ? static_cast<const char*>(first_cr)
                            : first_cr == nullptr ? static_cast<const char*>(first_lf)
                                                  : std::min(static_cast<const char*>(first_lf),
                                                             static_cast<const char*>(first_cr));
  breaks += CountBreaksFrom(text, static_cast<std::size_t>(first - bytes));
  last = LastBreak(text);
}

}  // namespace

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
  std::size_t breaks = 0;
  std::size_t last = 0;
  CountBreaks(before, breaks, last);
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

void NulSearch::Skip(std::size_t count) {
  if (found_ || count == 0) return;
  column_ += count;
  after_cr_ = false;
}

}  // namespace setarmour
