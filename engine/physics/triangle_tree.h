#pragma once
// The bounding-volume tree Bullet walks to find a triangle mesh's faces under a ray or a
// body, built on several threads. Node for node it is the tree Bullet's own build makes
// (the same leaves, the same splits, the same order in memory), so rays and contacts meet
// the same faces in the same order: only the build is quicker.
#include <cstddef>
#include <cstdint>
#include <memory>

class btOptimizedBvh;
class btVector3;

namespace engine {

// The tree of `triangles` faces given as three corner numbers each into the `corners`
// corners of `positions` (x, y, z each), quantized within the bounds lo..hi (the shape's
// own). Small meshes are built by Bullet alone, on this thread.
std::unique_ptr<btOptimizedBvh> build_triangle_tree(const float* positions, size_t corners, const int32_t* indices,
                                                    size_t triangles, const btVector3& lo, const btVector3& hi);

}  // namespace engine
