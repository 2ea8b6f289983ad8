#include "engine/physics/triangle_tree.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <map>
#include <mutex>
#include <vector>

#include "engine/core/parallel.h"

namespace engine {
namespace {

// Below this many faces one thread builds the tree (Bullet's own build).
constexpr size_t kParallelFrom = 4096;
// The top levels of the tree are split here; below them each of the 2^depth subtrees is
// built whole, on its own.
constexpr int kSplitDepth = 3;

// Bullet's build, taken apart where its steps are independent: the leaves (one per face)
// are made in parallel, the top splits of each side run at once, and the subtrees below
// them are built by Bullet's own recursion, each in a tree of its own, then copied in
// place. Bullet lays a subtree of n leaves out as its 2n - 1 nodes in a row (the node,
// its left subtree, its right subtree), so where each lands is known before it is built.
class ParallelTree : public btOptimizedBvh {
 public:
  void build(const float* positions, const int32_t* indices, int faces, const btVector3& lo, const btVector3& hi) {
    setQuantizationValues(lo, hi);
    make_leaves(positions, indices, faces);
    m_quantizedContiguousNodes.resize(2 * faces);
    split(0, faces, 0, 0);
    parallel_items(subtrees_.size(), [&](size_t i) { build_subtree(subtrees_[i], lo, hi); });
    assemble(0, faces, 0, 0);
    m_curNodeIndex = 2 * faces - 1;
    m_subtreeHeaderCount = m_SubtreeHeaders.size();
    m_quantizedLeafNodes.clear();
    m_leafNodes.clear();
  }

 private:
  struct Subtree {
    int start, end, node;
    std::unique_ptr<btOptimizedBvh> tree;
  };
  struct Split {
    int start, end, middle;
  };

  // A leaf per face: its bounds (at least 0.002 across on every axis), quantized outward,
  // and its face number, as Bullet's build makes them.
  void make_leaves(const float* positions, const int32_t* indices, int faces) {
    m_quantizedLeafNodes.resize(faces);
    parallel_ranges(size_t(faces), [&](size_t begin, size_t end) {
      for (size_t f = begin; f < end; ++f) {
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int k = 0; k < 3; ++k) {
          const float* p = positions + 3 * size_t(indices[3 * f + size_t(k)]);
          btVector3 corner(p[0], p[1], p[2]);
          lo.setMin(corner);
          hi.setMax(corner);
        }
        const btScalar least = btScalar(0.002), half = btScalar(0.001);
        for (int axis = 0; axis < 3; ++axis)
          if (hi[axis] - lo[axis] < least) {
            hi[axis] += half;
            lo[axis] -= half;
          }
        btQuantizedBvhNode& leaf = m_quantizedLeafNodes[int(f)];
        quantize(&leaf.m_quantizedAabbMin[0], lo, 0);
        quantize(&leaf.m_quantizedAabbMax[0], hi, 1);
        leaf.m_escapeIndexOrTriangleIndex = int(f);
      }
    });
  }

  static int nodes_of(int leaves) { return 2 * leaves - 1; }

  // The top levels: each node's split sorts its own range of leaves, so both sides of a
  // node split at once. The ranges at kSplitDepth become subtrees to build.
  void split(int start, int end, int node, int depth) {
    if (depth == kSplitDepth) {
      std::lock_guard lock(mutex_);
      subtrees_.push_back({start, end, node, nullptr});
      return;
    }
    const int axis = calcSplittingAxis(start, end);
    const int middle = sortAndCalcSplittingIndex(start, end, axis);
    {
      std::lock_guard lock(mutex_);
      splits_[node] = {start, end, middle};
    }
    const int left = node + 1, right = left + nodes_of(middle - start);
    run_together({[&] { split(start, middle, left, depth + 1); }, [&] { split(middle, end, right, depth + 1); }});
  }

  void build_subtree(Subtree& s, const btVector3& lo, const btVector3& hi) {
    auto tree = std::make_unique<btOptimizedBvh>();
    tree->setQuantizationValues(lo, hi);
    QuantizedNodeArray& leaves = tree->getLeafNodeArray();
    leaves.resize(s.end - s.start);
    for (int i = s.start; i < s.end; ++i) leaves[i - s.start] = m_quantizedLeafNodes[i];
    tree->buildInternal();
    s.tree = std::move(tree);
  }

  // In the order Bullet's recursion takes: a node's bounds, its left side, its right side,
  // then the headers of its sides that are small enough to be cached subtrees.
  void assemble(int start, int end, int node, int depth) {
    if (depth == kSplitDepth) {
      for (Subtree& s : subtrees_) {
        if (s.node != node) continue;
        QuantizedNodeArray& nodes = s.tree->getQuantizedNodeArray();
        for (int i = 0; i < nodes_of(end - start); ++i) m_quantizedContiguousNodes[node + i] = nodes[i];
        // A subtree of more than 64 leaves always has headers of its own (never the
        // single whole-tree header Bullet adds to a small tree).
        BvhSubtreeInfoArray& headers = s.tree->getSubtreeInfoArray();
        for (int i = 0; i < headers.size(); ++i) {
          btBvhSubtreeInfo& mine = m_SubtreeHeaders.expand();
          mine = headers[i];
          mine.m_rootNodeIndex += node;
        }
      }
      return;
    }
    const Split& sp = splits_.at(node);
    setInternalNodeAabbMin(node, m_bvhAabbMax);
    setInternalNodeAabbMax(node, m_bvhAabbMin);
    for (int i = start; i < end; ++i) mergeInternalNodeAabb(node, getAabbMin(i), getAabbMax(i));
    const int left = node + 1, right = left + nodes_of(sp.middle - start);
    assemble(start, sp.middle, left, depth + 1);
    assemble(sp.middle, end, right, depth + 1);
    const int escape = nodes_of(end - start);
    if (escape * int(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) updateSubtreeHeaders(left, right);
    setInternalNodeEscapeIndex(node, escape);
  }

  std::mutex mutex_;
  std::vector<Subtree> subtrees_;
  std::map<int, Split> splits_;  // by node
};

}  // namespace

std::unique_ptr<btOptimizedBvh> build_triangle_tree(const float* positions, size_t corners, const int32_t* indices,
                                                    size_t triangles, const btVector3& lo, const btVector3& hi) {
  if (triangles < kParallelFrom) {
    btTriangleIndexVertexArray mesh(int(triangles), const_cast<int32_t*>(indices), int(3 * sizeof(int32_t)),
                                    int(corners), const_cast<float*>(positions), int(3 * sizeof(float)));
    auto tree = std::make_unique<btOptimizedBvh>();
    tree->build(&mesh, true, lo, hi);
    return tree;
  }
  auto tree = std::make_unique<ParallelTree>();
  tree->build(positions, indices, int(triangles), lo, hi);
  return tree;
}

}  // namespace engine
