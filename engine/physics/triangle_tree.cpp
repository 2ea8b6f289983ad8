#include "engine/physics/triangle_tree.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <map>
#include <utility>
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

// Bullet's build, taken apart where its steps are independent and with what it works out
// again and again kept: the leaves (one per face) are made in parallel; each leaf's middle
// and its bounds as a node sees them are worked out once, by Bullet's own formulas, and
// move with it when the leaves are sorted (Bullet unquantizes every leaf at every level
// instead); the top splits of each side run at once, and the subtrees below them are
// built on their own threads. Bullet lays a subtree of n leaves out as its 2n - 1 nodes
// in a row (the node, its left subtree, its right subtree), so where each lands is known
// before it is built. The order of every sum, sort and header is Bullet's.
class ParallelTree : public btOptimizedBvh {
 public:
  void build(const float* positions, const int32_t* indices, int faces, const btVector3& lo, const btVector3& hi) {
    setQuantizationValues(lo, hi);
    make_leaves(positions, indices, faces);
    m_quantizedContiguousNodes.resize(2 * faces);
    split(0, faces, 0, 0);
    parallel_items(subtrees_.size(), [&](size_t i) { build_tree(subtrees_[i].start, subtrees_[i].end, subtrees_[i].node, subtrees_[i].headers); });
    assemble(0, faces, 0, 0);
    m_curNodeIndex = 2 * faces - 1;
    m_subtreeHeaderCount = m_SubtreeHeaders.size();
    m_quantizedLeafNodes.clear();
    m_leafNodes.clear();
  }

 private:
  struct Subtree {
    int start, end, node;
    std::vector<btBvhSubtreeInfo> headers;
  };
  struct Split {
    int start, end, middle;
  };
  // What Bullet works out of a leaf each time it looks at it.
  struct LeafLook {
    btVector3 middle;               // half the sum of its unquantized bounds
    unsigned short low[3], high[3];  // its bounds quantized again, as a node merges them
  };

  // A leaf per face: its bounds (at least 0.002 across on every axis), quantized outward,
  // and its face number, as Bullet's build makes them.
  void make_leaves(const float* positions, const int32_t* indices, int faces) {
    m_quantizedLeafNodes.resize(faces);
    looks_.resize(size_t(faces));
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
        const btVector3 low = getAabbMin(int(f)), high = getAabbMax(int(f));
        LeafLook& look = looks_[f];
        look.middle = btScalar(0.5) * (high + low);
        quantize(look.low, low, 0);
        quantize(look.high, high, 1);
      }
    });
  }

  static int nodes_of(int leaves) { return 2 * leaves - 1; }

  void swap_leaves(int a, int b) {
    std::swap(m_quantizedLeafNodes[a], m_quantizedLeafNodes[b]);
    std::swap(looks_[size_t(a)], looks_[size_t(b)]);
  }

  // The axis along which the leaves' middles spread most (Bullet's calcSplittingAxis).
  btVector3 mean_of(int start, int end) const {
    btVector3 means(btScalar(0.), btScalar(0.), btScalar(0.));
    for (int i = start; i < end; ++i) means += looks_[size_t(i)].middle;
    means *= (btScalar(1.) / btScalar(end - start));
    return means;
  }
  int splitting_axis(int start, int end, const btVector3& means) const {
    btVector3 variance(btScalar(0.), btScalar(0.), btScalar(0.));
    for (int i = start; i < end; ++i) {
      btVector3 diff2 = looks_[size_t(i)].middle - means;
      diff2 = diff2 * diff2;
      variance += diff2;
    }
    variance *= (btScalar(1.) / (btScalar(end - start) - 1));
    return variance.maxAxis();
  }
  // The leaves beyond the mean along the axis first, then the split between them, kept
  // away from the ends (Bullet's sortAndCalcSplittingIndex).
  int sort_and_split(int start, int end, int axis, const btVector3& means) {
    const btScalar split_value = means[axis];
    int middle = start;
    for (int i = start; i < end; ++i)
      if (looks_[size_t(i)].middle[axis] > split_value) swap_leaves(i, middle++);
    const int count = end - start, balanced = count / 3;
    if (middle <= start + balanced || middle >= end - 1 - balanced) middle = start + (count >> 1);
    return middle;
  }
  int split_range(int start, int end) {
    const btVector3 means = mean_of(start, end);
    return sort_and_split(start, end, splitting_axis(start, end, means), means);
  }

  // A node's bounds: every leaf's, as the node merges them (Bullet's buildTree).
  void bound_node(int node, int start, int end) {
    btQuantizedBvhNode& n = m_quantizedContiguousNodes[node];
    quantize(n.m_quantizedAabbMin, m_bvhAabbMax, 0);
    quantize(n.m_quantizedAabbMax, m_bvhAabbMin, 1);
    for (int i = start; i < end; ++i) {
      const LeafLook& look = looks_[size_t(i)];
      for (int k = 0; k < 3; ++k) {
        if (n.m_quantizedAabbMin[k] > look.low[k]) n.m_quantizedAabbMin[k] = look.low[k];
        if (n.m_quantizedAabbMax[k] < look.high[k]) n.m_quantizedAabbMax[k] = look.high[k];
      }
    }
  }

  // The headers of a node's sides that are small enough to be cached subtrees.
  void add_headers(int left, int right, std::vector<btBvhSubtreeInfo>& headers) const {
    for (int side : {left, right}) {
      const btQuantizedBvhNode& child = m_quantizedContiguousNodes[side];
      const int size = child.isLeafNode() ? 1 : child.getEscapeIndex();
      if (size * int(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) continue;
      btBvhSubtreeInfo h;
      h.setAabbFromQuantizeNode(child);
      h.m_rootNodeIndex = side;
      h.m_subtreeSize = size;
      headers.push_back(h);
    }
  }

  // Bullet's recursion over one subtree, its nodes written in place.
  void build_tree(int start, int end, int node, std::vector<btBvhSubtreeInfo>& headers) {
    if (end - start == 1) {
      m_quantizedContiguousNodes[node] = m_quantizedLeafNodes[start];
      return;
    }
    const int middle = split_range(start, end);
    bound_node(node, start, end);
    const int left = node + 1, right = left + nodes_of(middle - start);
    build_tree(start, middle, left, headers);
    build_tree(middle, end, right, headers);
    finish_node(node, left, right, nodes_of(end - start), headers);
  }

  void finish_node(int node, int left, int right, int escape, std::vector<btBvhSubtreeInfo>& headers) {
    if (escape * int(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) add_headers(left, right, headers);
    m_quantizedContiguousNodes[node].m_escapeIndexOrTriangleIndex = -escape;
  }

  // The top levels: each node's split sorts its own range of leaves, so both sides of a
  // node split at once. The ranges at kSplitDepth become subtrees to build.
  void split(int start, int end, int node, int depth) {
    if (depth == kSplitDepth) {
      std::lock_guard lock(mutex_);
      subtrees_.push_back({start, end, node, {}});
      return;
    }
    const int middle = split_range(start, end);
    {
      std::lock_guard lock(mutex_);
      splits_[node] = {start, end, middle};
    }
    const int left = node + 1, right = left + nodes_of(middle - start);
    run_together({[&] { split(start, middle, left, depth + 1); }, [&] { split(middle, end, right, depth + 1); }});
  }

  // In the order Bullet's recursion takes: a node's bounds, its left side, its right side,
  // then the headers of its sides that are small enough to be cached subtrees.
  void assemble(int start, int end, int node, int depth) {
    if (depth == kSplitDepth) {
      for (Subtree& s : subtrees_)
        if (s.node == node)
          for (const btBvhSubtreeInfo& h : s.headers) m_SubtreeHeaders.push_back(h);
      return;
    }
    const Split& sp = splits_.at(node);
    bound_node(node, start, end);
    const int left = node + 1, right = left + nodes_of(sp.middle - start);
    assemble(start, sp.middle, left, depth + 1);
    assemble(sp.middle, end, right, depth + 1);
    std::vector<btBvhSubtreeInfo> mine;
    finish_node(node, left, right, nodes_of(end - start), mine);
    for (const btBvhSubtreeInfo& h : mine) m_SubtreeHeaders.push_back(h);
  }

  std::mutex mutex_;
  std::vector<LeafLook> looks_;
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
