/*
 * Searches a text in vector-sized blocks and finishes with single bytes. FindLineStop tries
 * 128-byte blocks where the processor has AVX2, then 64-byte blocks with SSE2, then bytes, each
 * stage going on from where the last one ended. Its block tests only tell that a stop may be
 * there; the byte search decides. Builds without these instruction sets get the same results from
 * the byte loops alone.
 */
#include "toolkit/ByteScan.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SETARMOUR_HAS_AVX2_PATH 1
#endif

namespace setarmour {

namespace {

std::size_t FindLineStopByByte(const char* data, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (IsLineStop(data[i])) return i;
  }
  return to;
}

#if defined(SETARMOUR_HAS_AVX2_PATH)
// FindLineStop's search 128 bytes at a time, for processors with AVX2;
// returns the stop, or where fewer than 128 bytes are left.
__attribute__((target("avx2"))) std::size_t FindLineStopAvx2(const char* data, std::size_t i,
                                                             std::size_t size, bool& found) {
  const __m256i up_to_cr = _mm256_set1_epi8('\r');
  const __m256i bracket = _mm256_set1_epi8('[');
  for (; i + 128 <= size; i += 128) {
    __m256i any = _mm256_setzero_si256();
    for (std::size_t k = 0; k < 128; k += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + k));
      // The unsigned minimum equals the byte only for values up to 13: TAB (9) stays 9 and is
      // marked, "a" (97) becomes 13 and is not, nor are bytes from 128 up.
      const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, up_to_cr), bytes);
      any = _mm256_or_si256(any, _mm256_or_si256(low, _mm256_cmpeq_epi8(bytes, bracket)));
    }
    if (_mm256_testz_si256(any, any) != 0) continue;
    const std::size_t stop = FindLineStopByByte(data, i, i + 128);
    // A block marked only for a TAB gives i + 128 here, and the loop goes on.
    if (stop < i + 128) {
      found = true;
      return stop;
    }
  }
  return i;
}

#endif

}  // namespace

bool ProcessorHasAvx2() {
#if defined(SETARMOUR_HAS_AVX2_PATH)
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
#else
  return false;
#endif
}

std::size_t FindLineStop(std::string_view text, std::size_t from) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  // This also keeps a huge `from` from wrapping round in i + 64 and passing the block tests.
  if (from >= size) return size;
  std::size_t i = from;
#if defined(SETARMOUR_HAS_AVX2_PATH)
  // The AVX2 search may run only after this test, as other processors lack its instructions.
  if (ProcessorHasAvx2()) {
    bool found = false;
    i = FindLineStopAvx2(data, i, size, found);
    if (found) return i;
  }
#endif
#if defined(__SSE2__)
  // 64 bytes at a time, with a test that may also catch other control
  // bytes (TAB, VT, FF: every byte up to CR) but never misses a stop; a
  // block that it catches is looked at byte by byte.
  const __m128i up_to_cr = _mm_set1_epi8('\r');
  const __m128i bracket = _mm_set1_epi8('[');
  auto maybe = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, up_to_cr), bytes);
    return _mm_or_si128(low, _mm_cmpeq_epi8(bytes, bracket));
  };
  for (; i + 64 <= size; i += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(maybe(i), maybe(i + 16)),
                                     _mm_or_si128(maybe(i + 32), maybe(i + 48)));
    if (_mm_movemask_epi8(any) == 0) continue;
    const std::size_t found = FindLineStopByByte(data, i, i + 64);
    if (found < i + 64) return found;
  }
#endif
  return FindLineStopByByte(data, i, size);
}

std::size_t FindByteOtherThan(std::string_view text, char c, std::size_t from) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t i = from;
  if (i >= size) return size;
#if defined(__SSE2__)
  const __m128i same = _mm_set1_epi8(c);
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const auto equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, same)));
    // Bit k of equal stands for byte k: a block starting ",,,a" searched for "," sets bits 0 to 2
    // and clears bit 3, so the lowest set bit of ~equal is 3. The test before it ensures that this
    // bit is among the low 16.
    if (equal != 0xFFFFu) return i + static_cast<std::size_t>(std::countr_zero(~equal));
  }
#endif
  for (; i < size; ++i) {
    if (data[i] != c) return i;
  }
  return size;
}

}  // namespace setarmour
