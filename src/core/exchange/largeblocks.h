#pragma once
// An allocator for the cells of a large transfer table: on Linux a block of
// several megabytes is mapped on its own with its pages in place, in one call,
// instead of a page fault for every 4 KiB as the cells are first written (a
// file of a hundred thousand records fills a few hundred megabytes of cells,
// every one of them). Smaller blocks come from the usual heap.

#include <cstddef>
#include <memory>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tavek::exchange {

template <typename T>
struct LargeBlockAllocator {
    using value_type = T;

    static constexpr std::size_t kMappedFrom = std::size_t(8) << 20; // bytes

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U> &) noexcept {}

    T *allocate(std::size_t n)
    {
#ifdef __linux__
        const std::size_t bytes = n * sizeof(T);
        if (n <= std::size_t(-1) / sizeof(T) && bytes >= kMappedFrom) {
            void *block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            return static_cast<T *>(block);
        }
#endif
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T *block, std::size_t n) noexcept
    {
#ifdef __linux__
        if (n * sizeof(T) >= kMappedFrom) {
            munmap(block, n * sizeof(T));
            return;
        }
#endif
        std::allocator<T>().deallocate(block, n);
    }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U> &) const noexcept
    {
        return true;
    }
};

} // namespace tavek::exchange
