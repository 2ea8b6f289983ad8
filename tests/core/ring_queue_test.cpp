// The input's event queue: items come out in order from either end, through growth, and a
// steady flow reuses the ring instead of growing it.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "engine/core/ring_queue.h"

using engine::RingQueue;

TEST(RingQueue, KeepsTheOrderOfADequeThroughEveryMixOfPushesPopsAndGrowth) {
  std::mt19937 rng(7);
  RingQueue<int> q(2);
  std::deque<int> model;
  for (int step = 0; step < 20000; ++step) {
    switch (rng() % 4) {
      case 0: q.push_back(step); model.push_back(step); break;
      case 1: q.push_front(step); model.push_front(step); break;
      default:
        if (!model.empty()) {
          ASSERT_EQ(q.front(), model.front()) << "step " << step;
          q.pop_front();
          model.pop_front();
        }
    }
    ASSERT_EQ(q.size(), model.size());
    for (size_t i = 0; i < model.size(); i += 7) ASSERT_EQ(q[i], model[i]);
  }
}

TEST(RingQueue, SwapsWithAnotherAndAFlowOfAFewAtATimeNeverGrowsIt) {
  RingQueue<int> a(8), b(8);
  a.push_back(1);
  a.push_back(2);
  b.push_back(9);
  a.swap(b);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a.front(), 9);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1], 2);
  for (int i = 0; i < 10000; ++i) {
    a.push_back(i);
    a.push_front(-i);
    a.pop_front();
    a.pop_front();
  }
  EXPECT_EQ(a.capacity(), 8u);
  a.clear();
  EXPECT_TRUE(a.empty());
}
