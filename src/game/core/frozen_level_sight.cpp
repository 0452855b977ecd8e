/*
 * Tells whether an oriented box meets the copied level meshes, counting each ask atomically for
 * any thread.
 */
#include "game/core/frozen_level_sight.h"

namespace game {

bool FrozenLevelSight::BoxTouchesLevel(const engine::Matrix44& box, const engine::Vec3& halfSize) const {
    asks_.fetch_add(1, std::memory_order_relaxed);
    engine::TriangleList triangles;
    return meshes_.GatherTrianglesInBox(CentredBox(halfSize), triangles, box).GetCount() > 0;
}

}  // namespace game
