/*
 * Snapshots the pickable meshes of a subtree on the scene's thread and answers box gathers from
 * that snapshot. Take walks the tree once and records each mesh with its world matrix and
 * material. It also resolves up front which materials are flagged. GatherTrianglesInBox then hands
 * that sorted list to GatherMeshNodeTriangles, so each flag check becomes a binary search instead
 * of a library lookup.
 */
#include "engine/scene/frozen_meshes.h"

#include <algorithm>

#include "engine/scene/mesh_model.h"
#include "engine/scene/scene_node.h"

namespace engine {

void FrozenMeshes::Take(SceneNode* root) {
    meshes_.clear();
    flagged_.clear();
    // Both vectors are cleared first, so a null root leaves an empty copy rather than the previous
    // one.
    if (root == nullptr) return;
    root->UpdateWorldMatrix();
    // The default material is seeded because a triangle whose batch and node name no material
    // falls back to it.
    std::vector<int> materials{DefaultMaterial()};
    // The same walk and the same choice of nodes as the live gather.
    std::vector<SceneNode*> stack{root};
    while (!stack.empty()) {
        SceneNode* node = stack.back();
        stack.pop_back();
        if (node == nullptr || !node->IsActive()) continue;
        // Children are pushed in reverse so they pop in child order. An inactive node has already
        // continued, so its whole subtree is skipped. A non-pickable node still pushes its
        // children before it is skipped.
        for (int i = node->GetChildCount() - 1; i >= 0; --i) stack.push_back(node->GetChild(i));
        if ((node->GetFlags() & kNodeNotPickable) != 0) continue;
        if (node->GetType() == kNodeGroup && (node->GetFlags() & kNodeDebugBoxCorners) == 0) continue;
        const auto* mesh = dynamic_cast<const MeshModel*>(node->GetModel());
        if (mesh == nullptr) continue;
        meshes_.push_back({mesh, node, node->GetWorldMatrix(), node->GetMaterial()});
        // Every material a triangle of the node can take: its batches', else the node's, else the default.
        materials.push_back(node->GetMaterial());
        for (int b = 0; b < mesh->GetBatchCount(); ++b) {
            if (const MeshBatch* batch = mesh->GetBatch(b)) materials.push_back(batch->material);
        }
    }
    // Sorting and deduplicating here keeps flagged_ sorted, which the std::binary_search in
    // LeftOut depends on.
    std::sort(materials.begin(), materials.end());
    materials.erase(std::unique(materials.begin(), materials.end()), materials.end());
    for (int material : materials) {
        if (IsMaterialFlagged(material)) flagged_.push_back(material);
    }
}

// Clears the list, builds the query box once from the matrix's affine inverse, and runs the
// per-node gather on every stored mesh with its frozen world matrix and material.
TriangleList& FrozenMeshes::GatherTrianglesInBox(const Aabb& box, TriangleList& list, const Matrix44& matrix) const {
    list.Clear();
    QueryBox query;
    query.box = box;
    Matrix44::InverseAffine(matrix, query.inverseMatrix);
    for (const Mesh& mesh : meshes_) {
        GatherMeshNodeTriangles(*mesh.model, mesh.node, mesh.material, mesh.world, query, list, &flagged_);
    }
    return list;
}

}  // namespace engine
