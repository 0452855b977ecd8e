#pragma once
// The pickable meshes of a scene subtree as they stood when taken: each mesh's model, world matrix and
// material, and which of their materials triangle queries leave out. A box gather over the copy gives the
// triangles a gather over the live subtree gave at that moment, and reads nothing that the frame writes, so
// another thread may ask it while the scene goes on moving (a door opening, world matrices rebuilt).
#include <vector>

#include "engine/core/matrix.h"
#include "engine/scene/model_queries.h"

namespace engine {

class SceneNode;

class FrozenMeshes {
public:
    // Takes the subtree's active pickable meshes (the thread that owns the scene; its world matrices are
    // brought up to date first). A null root leaves the copy empty.
    void Take(SceneNode* root);
    bool IsEmpty() const { return meshes_.empty(); }
    int GetMeshCount() const { return static_cast<int>(meshes_.size()); }
    // SceneNode::GatherTrianglesInBox over the copy: box in query space, matrix the query space's placement.
    // The entries name the nodes the triangles came from; the copy never reads them.
    TriangleList& GatherTrianglesInBox(const Aabb& box, TriangleList& list, const Matrix44& matrix) const;

private:
    struct Mesh {
        const MeshModel* model = nullptr;
        SceneNode* node = nullptr;
        Matrix44 world;
        int material = 0;
    };
    std::vector<Mesh> meshes_;
    FlaggedMaterials flagged_;
};

}  // namespace engine
