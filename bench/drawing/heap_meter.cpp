// Global operator new and delete that keep a count of the bytes in use and its peak. Each block
// carries its size in a header of one maximal alignment, so the count stays exact without sized
// deletes.
#include "heap_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace pwisp {
namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> base{0};

void* allocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = inUse.fetch_add(size) + size;
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return block + kHeader;
}

void release(void* pointer) noexcept
{
    if (pointer == nullptr) {
        return;
    }
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    inUse.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

} // namespace

void startHeapMeter()
{
    base.store(inUse.load());
    peak.store(inUse.load());
}

std::size_t heapPeakSinceStart()
{
    return peak.load() - base.load();
}

} // namespace pwisp

void* operator new(std::size_t size)
{
    return pwisp::allocate(size);
}
void* operator new[](std::size_t size)
{
    return pwisp::allocate(size);
}
void operator delete(void* pointer) noexcept
{
    pwisp::release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    pwisp::release(pointer);
}
void operator delete(void* pointer, std::size_t /*size*/) noexcept
{
    pwisp::release(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/) noexcept
{
    pwisp::release(pointer);
}
