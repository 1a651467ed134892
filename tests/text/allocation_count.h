#pragma once

// Counts the heap allocations of a test executable by wrapping the C
// library's allocator, which Qt's strings allocate through too. Include it in
// one source file of the executable only: it defines malloc, calloc and
// realloc. Under the sanitizers, which bring allocators of their own, nothing
// is counted and kCountsAllocations is false.

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define KVADREL_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVADREL_SANITIZER_ALLOCATOR 1
#endif

namespace allocation_count {

#if defined(__GLIBC__) && !defined(KVADREL_SANITIZER_ALLOCATOR)
inline constexpr bool kCountsAllocations = true;
inline long counted = 0; // the tests run on one thread
#else
inline constexpr bool kCountsAllocations = false;
inline long counted = 0;
#endif

// Allocations so far.
inline long Allocations() { return counted; }

} // namespace allocation_count

#if defined(__GLIBC__) && !defined(KVADREL_SANITIZER_ALLOCATOR)
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);

void *malloc(std::size_t size)
{
    ++allocation_count::counted;
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    ++allocation_count::counted;
    return __libc_calloc(count, size);
}

void *realloc(void *block, std::size_t size)
{
    ++allocation_count::counted;
    return __libc_realloc(block, size);
}
}
#endif
