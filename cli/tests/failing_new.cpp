// Allocation failures injected into the whole program, for its tests: with
// SETARMOUR_FAIL_ALLOCATION=N in the environment the N-th allocation of
// the process fails with std::bad_alloc (once, as a request too large for
// what is left fails, or every one from then on with
// SETARMOUR_FAIL_ALLOCATION_AFTER set), and the file named by
// SETARMOUR_FAIL_MARK is made to tell that it did. Nothing here allocates.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

long ParsedCount(const char* text) {
  long count = 0;
  for (; text != nullptr && *text >= '0' && *text <= '9'; ++text) {
    count = count * 10 + (*text - '0');
  }
  return count;
}

struct Injection {
  long fail_at = ParsedCount(std::getenv("SETARMOUR_FAIL_ALLOCATION"));
  bool keep_failing = std::getenv("SETARMOUR_FAIL_ALLOCATION_AFTER") != nullptr;
  long count = 0;
  bool marked = false;
};

Injection& TheInjection() {
  static Injection injection;  // made before main, at the first allocation
  return injection;
}

bool ShouldFail() {
  Injection& injection = TheInjection();
  if (injection.fail_at <= 0) return false;
  ++injection.count;
  const bool fail = injection.count == injection.fail_at ||
                    (injection.keep_failing && injection.count > injection.fail_at);
  if (fail && !injection.marked) {
    injection.marked = true;
    if (const char* mark = std::getenv("SETARMOUR_FAIL_MARK")) {
      const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (fd >= 0) ::close(fd);
    }
  }
  return fail;
}

void* Allocate(std::size_t size) {
  if (ShouldFail()) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (ShouldFail()) throw std::bad_alloc();
  const auto alignment = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (void* memory = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) {
    return memory;
  }
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
