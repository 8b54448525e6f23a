#pragma once

// Whether the tests run under AddressSanitizer, whose allocator aborts
// where a plain build's fails, and which cannot run with little address
// space: cases that run out of memory are left to the plain build.

namespace setarmour::testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace setarmour::testing_support
