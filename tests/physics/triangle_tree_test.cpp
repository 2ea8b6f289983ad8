// The collision tree of a large mesh, built on several threads, is the tree Bullet's own
// build makes: every node, every cached subtree header and the quantization alike, so a
// ray or a body meets the same faces in the same order.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/physics/physics_mesh.h"
#include "engine/physics/triangle_tree.h"

namespace {

// Checks that PhysicsMesh::build gives the same collision tree as Bullet, by building both from
// one generated set of triangles. road_and_litter makes the faces from a seed, BulletsTree hands
// them to Bullet, and expect_same_tree compares the two trees piece by piece. The mesh under test
// is built first, because the reference takes its bounds from it and quantized boxes can be
// compared only on the same grid. The second test walks both trees with rays and compares the
// faces they report.
struct Soup {
  std::vector<glm::vec3> corners;
  std::vector<uint32_t> faces;
};

// A winding road-like strip (long thin faces, many flat in y) with loose faces scattered
// over it: flat, needle-thin and tiny ones among them.
Soup road_and_litter(int segments, int litter, unsigned seed) {
  Soup s;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int i = 0; i <= segments; ++i) {
    float t = static_cast<float>(i) * 0.01f;
    glm::vec3 mid(400.0f * std::sin(t), 6.0f * std::sin(3.0f * t), 300.0f * std::sin(2.0f * t));
    for (float side : {-6.0f, -5.0f, 5.0f, 6.0f})
      s.corners.push_back(mid + glm::vec3(side * std::cos(t), (std::abs(side) > 5.5f ? 0.15f : 0.0f), side * std::sin(t)));
    if (i == 0) continue;
    uint32_t a = static_cast<uint32_t>(4 * (i - 1)), b = a + 4;
    // Two triangles for each of the three bands between neighbouring rows of four corners. For i =
    // 1, a is 0 and b is 4, so k = 0 adds (0, 4, 1) and (1, 4, 5).
    for (uint32_t k = 0; k < 3; ++k) s.faces.insert(s.faces.end(), {a + k, b + k, a + k + 1, a + k + 1, b + k, b + k + 1});
  }
  for (int i = 0; i < litter; ++i) {
    glm::vec3 at(400.0f * u(rng), 10.0f * u(rng), 300.0f * u(rng));
    // The remainders of i mix the odd shapes: a multiple of 3 is tiny, an odd i is flat in y, and
    // a multiple of 5 has its third corner on its first, so it has no area.
    float size = (i % 3 == 0) ? 0.0004f : 2.0f * std::abs(u(rng));
    uint32_t first = static_cast<uint32_t>(s.corners.size());
    s.corners.push_back(at);
    s.corners.push_back(at + glm::vec3(size, (i % 2) ? 0.0f : size * u(rng), 0.0f));
    s.corners.push_back(at + glm::vec3(0.0f, 0.0f, (i % 5 == 0) ? 0.0f : size));
    s.faces.insert(s.faces.end(), {first, first + 1, first + 2});
  }
  return s;
}

// Bullet's own tree of the same faces, in the same bounds.
struct BulletsTree {
  std::vector<float> xyz;
  std::vector<int32_t> ids;
  // Bullet keeps pointers into xyz and ids instead of copying them, and shape points at data.
  // Members are destroyed in reverse order, so this declaration order lets the shape go first and
  // the arrays last.
  std::unique_ptr<btTriangleIndexVertexArray> data;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  explicit BulletsTree(const Soup& s, const btVector3& lo, const btVector3& hi) {
    for (const glm::vec3& c : s.corners) xyz.insert(xyz.end(), {c.x, c.y, c.z});
    ids.assign(s.faces.begin(), s.faces.end());
    data = std::make_unique<btTriangleIndexVertexArray>(int(ids.size() / 3), ids.data(), int(3 * sizeof(int32_t)),
                                                        int(s.corners.size()), xyz.data(), int(3 * sizeof(float)));
    // Must come before the shape is made: its constructor takes premade bounds if there are any
    // and quantizes the tree within them.
    data->setPremadeAabb(lo, hi);
    shape = std::make_unique<btBvhTriangleMeshShape>(data.get(), true, true);
  }
};

void expect_same_tree(btOptimizedBvh& made, btOptimizedBvh& bullets) {
  ASSERT_TRUE(made.isQuantized());
  // The two ends of the 16-bit range unquantize to the corners of the tree's bounds, so equal
  // results mean equal origin and scale.
  const unsigned short low[3] = {0, 0, 0}, high[3] = {65535, 65535, 65535};
  EXPECT_EQ(made.unQuantize(low), bullets.unQuantize(low));
  EXPECT_EQ(made.unQuantize(high), bullets.unQuantize(high));
  auto& a = made.getQuantizedNodeArray();
  auto& b = bullets.getQuantizedNodeArray();
  // Fatal, since the loop below indexes both arrays by the size of the first. It leaves only this
  // function; the calling test goes on to its next case.
  ASSERT_EQ(a.size(), b.size());
  int differing = 0;
  // Counted instead of expected one by one, so a wrong tree gives one failure and not thousands.
  for (int i = 0; i < a.size(); ++i) differing += std::memcmp(&a[i], &b[i], sizeof(btQuantizedBvhNode)) != 0;
  EXPECT_EQ(differing, 0) << "of " << a.size() << " nodes";
  auto& ha = made.getSubtreeInfoArray();
  auto& hb = bullets.getSubtreeInfoArray();
  ASSERT_EQ(ha.size(), hb.size());
  for (int i = 0; i < ha.size(); ++i) {
    EXPECT_EQ(ha[i].m_rootNodeIndex, hb[i].m_rootNodeIndex) << "header " << i;
    EXPECT_EQ(ha[i].m_subtreeSize, hb[i].m_subtreeSize) << "header " << i;
    // Six bytes are the three unsigned shorts of one corner.
    EXPECT_EQ(std::memcmp(ha[i].m_quantizedAabbMin, hb[i].m_quantizedAabbMin, 6), 0) << "header " << i;
    EXPECT_EQ(std::memcmp(ha[i].m_quantizedAabbMax, hb[i].m_quantizedAabbMax, 6), 0) << "header " << i;
  }
}

}  // namespace

TEST(TriangleTree, IsBulletsOwnTreeNodeForNode) {
  struct Case {
    int segments, litter;
  } cases[] = {{12, 40}, {700, 900}, {3000, 5000}, {20000, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.segments << " segments, " << c.litter << " loose faces");
    Soup s = road_and_litter(c.segments, c.litter, 7u + static_cast<unsigned>(c.segments));
    auto mesh = engine::PhysicsMesh::build(s.corners, s.faces);
    // Faces without area must be kept too, or the face indices stored in the leaves would shift.
    ASSERT_EQ(mesh->triangle_count(), s.faces.size() / 3);
    auto* shape = static_cast<btBvhTriangleMeshShape*>(mesh->shape());
    BulletsTree reference(s, shape->getLocalAabbMin(), shape->getLocalAabbMax());
    expect_same_tree(*shape->getOptimizedBvh(), *reference.shape->getOptimizedBvh());
  }
}

TEST(TriangleTree, RaysMeetTheSameFaces) {
  Soup s = road_and_litter(6000, 2000, 3u);
  auto mesh = engine::PhysicsMesh::build(s.corners, s.faces);
  auto* shape = static_cast<btBvhTriangleMeshShape*>(mesh->shape());
  BulletsTree reference(s, shape->getLocalAabbMin(), shape->getLocalAabbMax());
  struct Closest : btTriangleCallback {
    void processTriangle(btVector3*, int, int index) override { hits.push_back(index); }
    std::vector<int> hits;
  };
  int found = 0;
  for (int i = 0; i < 400; ++i) {
    // Ray i comes down near road row 15 * i; the last, at 59.85, is still within the road's end at
    // 60.
    float t = static_cast<float>(i) * 0.15f;
    btVector3 from(400.0f * std::sin(t) + 3.0f, 50.0f, 300.0f * std::sin(2.0f * t));
    btVector3 to = from - btVector3(0.0f, 100.0f, 0.0f);
    Closest mine, bullets;
    shape->performRaycast(&mine, from, to);
    reference.shape->performRaycast(&bullets, from, to);
    // The callback records each face the tree walk hands over, so this compares the order of the
    // visits as well as the faces.
    EXPECT_EQ(mine.hits, bullets.hits) << "ray " << i;
    found += !mine.hits.empty();
  }
  // Two empty lists are equal too, so without this count rays that miss everything would pass.
  EXPECT_GT(found, 300) << "the rays come down on the road";
}
