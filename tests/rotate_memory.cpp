// Memory taken by turning a sprite into a large destination. A program of its
// own, because it counts every allocation through its own operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "birds/rotate.h"

namespace {

std::atomic<bool> Watching{false};
std::atomic<size_t> Largest{0};

void* Allocate(size_t size) {
    if (Watching && size > Largest) Largest = size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

// However wide the destination, turning into it takes no memory in proportion:
// a 4,001-pixel-wide one has reach 1,000, a million offsets.
TEST(RotateSpriteMemory, ALargeDestinationTakesNoTableOfItsSize) {
    const Surface sprite = MakeSurface(7, 6, 0x445566);
    Surface wide = MakeSurface(4001, 3, 0);
    Largest = 0;
    Watching = true;
    RotateSprite(sprite, wide, 0.6f);
    RotateSprite(sprite, wide, 1.2f);
    Watching = false;
    EXPECT_LT(Largest.load(), size_t{64 * 1024});
    // The sprite still lands in the middle.
    EXPECT_EQ(wide.At(2000, 1), 0x445566u);
}
