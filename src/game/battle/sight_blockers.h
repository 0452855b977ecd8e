#pragma once
// The level geometry that blocks a line of sight, fixed at the moment it was taken. The computer player's
// plan asks it from its own thread: the live level model is the frame's, which rebuilds its world matrices
// and opens doors while the plan runs. The game implements it over a copy of the level model's meshes.
#include "engine/core/matrix.h"
#include "engine/core/vector.h"

namespace game {

class SightBlockers {
public:
    virtual ~SightBlockers() = default;
    // BattleContext::BoxTouchesLevel, asked of the geometry as it was taken.
    virtual bool BoxTouchesLevel(const engine::Matrix44& box, const engine::Vec3& halfSize) const = 0;
};

}  // namespace game
