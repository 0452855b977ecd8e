#pragma once
// The level model's meshes copied on the main thread, for the lines of sight of the computer player's plan.
#include <atomic>

#include "engine/scene/frozen_meshes.h"
#include "game/battle/sight_blockers.h"

namespace engine {
class SceneNode;
}

namespace game {

class FrozenLevelSight final : public SightBlockers {
public:
    // Copies the level model's subtree as it stands (doors open or shut as they are now).
    explicit FrozenLevelSight(engine::SceneNode* levelModel) { meshes_.Take(levelModel); }
    bool BoxTouchesLevel(const engine::Matrix44& box, const engine::Vec3& halfSize) const override;
    // The boxes asked so far, from any thread: a plan that looked along no line of sight asked none.
    int GetAskCount() const { return asks_.load(std::memory_order_relaxed); }

private:
    engine::FrozenMeshes meshes_;
    mutable std::atomic<int> asks_{0};
};

// The box in query space of an oriented box given by its half sizes.
inline engine::Aabb CentredBox(const engine::Vec3& halfSize) {
    return {{-halfSize.x, -halfSize.y, -halfSize.z}, {halfSize.x, halfSize.y, halfSize.z}};
}

}  // namespace game
