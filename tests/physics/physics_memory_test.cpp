// Bullet's blocks come from the physics pool: every size is aligned and kept apart from
// every other live block, a block given back is handed out again, and blocks too large
// for the pool go to the heap and come back from it.
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/physics_memory.h"
#include "engine/physics/physics_world.h"

namespace mem = engine::physics_memory;

TEST(PhysicsMemory, LiveBlocksOfEverySizeAreAlignedAndApart) {
  engine::PhysicsWorld world;  // the world sets the pool aside
  const size_t in_use = mem::blocks_in_use();
  std::vector<std::pair<unsigned char*, size_t>> blocks;
  for (size_t size : {1u, 15u, 16u, 17u, 100u, 1000u, 4096u, 5000u, 16384u, 16385u, 300000u})
    for (int i = 0; i < 40; ++i) {
      auto* p = static_cast<unsigned char*>(btAlignedAlloc(size, 16));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
      std::memset(p, static_cast<int>(blocks.size() & 0xff), size);
      blocks.emplace_back(p, size);
    }
  // Nothing written to one block landed in another.
  for (size_t b = 0; b < blocks.size(); ++b)
    for (size_t i = 0; i < blocks[b].second; ++i)
      ASSERT_EQ(blocks[b].first[i], static_cast<unsigned char>(b & 0xff)) << "block " << b;
  for (auto& [p, size] : blocks) btAlignedFree(p);
  EXPECT_EQ(mem::blocks_in_use(), in_use) << "every pooled block came back";
}

TEST(PhysicsMemory, AGivenBackBlockIsHandedOutAgainWithoutSettingMoreAside) {
  engine::PhysicsWorld world;
  void* warm = btAlignedAlloc(200, 16);
  btAlignedFree(warm);
  const size_t set_aside = mem::bytes_set_aside();
  for (int round = 0; round < 1000; ++round) {
    void* a = btAlignedAlloc(200, 16);
    void* b = btAlignedAlloc(3000, 16);
    ASSERT_NE(a, b);
    btAlignedFree(a);
    btAlignedFree(b);
  }
  EXPECT_EQ(mem::bytes_set_aside(), set_aside) << "the same blocks went round";
}
