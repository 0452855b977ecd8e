/*
 * Implements collision queries on mesh models. Box gathers add each triangle that meets a query
 * box to a TriangleList, and segment picks keep the nearest hit. Both either scan every triangle
 * or walk the model's box tree, pruning nodes and leaves by box or segment overlap before testing
 * single triangles. A triangle's material resolves to its batch's, then the node's, then the
 * default. Flagged materials are skipped by asking either the library or a caller's sorted list.
 */
#include "engine/scene/model_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/core/geometry.h"
#include "engine/render/material_def.h"
#include "engine/render/material_lib_hooks.h"
#include "engine/scene/box_tree.h"
#include "engine/scene/mesh_model.h"
#include "engine/scene/scene_node.h"

namespace engine {

int DefaultMaterial() {
    const MaterialLib& lib = GetMaterialLib();
    // A library default handle of 0 counts as none, and handle 1 is used in its place.
    return lib.DefaultHandle() != 0 ? lib.DefaultHandle() : 1;
}

namespace {

// Axis 0, 1 and 2 select x, y and z; any other index yields z.
float Component(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

ModelQueryOptions& GetModelQueryOptions() {
    // A function-local static that holds zeros until the model table's init hook copies the
    // startup switches into it.
    static ModelQueryOptions options;
    return options;
}

// Negative capacities clamp to 0. Entries are preallocated and reused, and count_ alone says how
// many are live.
TriangleList::TriangleList(int capacity) : entries_(static_cast<std::size_t>(std::max(capacity, 0))) {}

void TriangleList::Grow() {
    const int capacity = GetCapacity();
    // Worked growth from 100: 200, 300, 400, 500, 625. A list built with capacity 0 grows to 100.
    entries_.resize(static_cast<std::size_t>(capacity >= 400 ? capacity + capacity / 4 : capacity + 100));
}

void TriangleList::Add(const Matrix44& world, int triangle, SceneNode* node, const Vec3& a, const Vec3& b,
                       const Vec3& c, const Vec3& na, const Vec3& nb, const Vec3& nc, const Vec3& face,
                       int material) {
    // Grow adds at least 100 entries, so one call always makes room. The resize may reallocate,
    // which invalidates references obtained from Get earlier.
    if (count_ >= GetCapacity()) Grow();
    TriangleListEntry& e = entries_[static_cast<std::size_t>(count_++)];
    e.node = node;
    e.triangle = triangle;
    e.material = material != 0 ? material : DefaultMaterial();
    e.corners[0] = world.TransformPoint(a);
    e.corners[1] = world.TransformPoint(b);
    e.corners[2] = world.TransformPoint(c);
    e.normals[0] = world.TransformVector(na);
    e.normals[1] = world.TransformVector(nb);
    e.normals[2] = world.TransformVector(nc);
    e.planeNormal = world.TransformVector(face);
    // The plane distance comes from the transformed face normal and first corner, so the stored
    // plane passes through the world-space triangle.
    e.planeDistance = e.planeNormal.Dot(e.corners[0]);
}

TriangleList& GetSharedTriangleList() {
    // Built on first use with 1250 entries. Every caller shares, clears and overwrites this one
    // list.
    static TriangleList list(1250);
    return list;
}

bool IsMaterialFlagged(int material) {
    // A nonzero switch turns the filter off completely, so no material counts as flagged.
    if (GetModelQueryOptions().flaggedMaterialQueries != 0) return false;
    const MaterialLib& lib = GetMaterialLib();
    // An empty library flags nothing, and a handle the library cannot resolve is treated as
    // unflagged.
    if (lib.Count() == 0) return false;
    const MaterialDef* def = lib.Get(material);
    return def != nullptr && (def->GetFlags() & 0x1) != 0;
}

int TriangleMaterial(const MeshModel& model, int triangle, int nodeMaterial, int defaultMaterial) {
    const RenderTriangle* t = model.GetTriangle(triangle);
    // A missing triangle or batch falls through to the node material, and a batch material of 0
    // counts as none. Example: batch 0 with node 5 gives 5; batch 0 with node 0 gives
    // defaultMaterial.
    const MeshBatch* batch = t != nullptr ? model.GetBatch(t->batch) : nullptr;
    if (batch != nullptr && batch->material != 0) return batch->material;
    return nodeMaterial != 0 ? nodeMaterial : defaultMaterial;
}

// A coarse test on the three box axes only. It can still return true for a triangle that cuts
// diagonally past a box corner without touching the box.
bool TriangleMayTouchBox(const Vec3& a, const Vec3& b, const Vec3& c, const Aabb& box) {
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = Component(box.min, axis), hi = Component(box.max, axis);
        const float pa = Component(a, axis), pb = Component(b, axis), pc = Component(c, axis);
        if (pa < lo && pb < lo && pc < lo) return false;
        if (pa > hi && pb > hi && pc > hi) return false;
    }
    return true;
}

bool PlaneBoxOverlap(const Vec3& normal, float d, const Vec3& halfSize) {
    Vec3 vmin, vmax;
    const float n[3] = {normal.x, normal.y, normal.z};
    const float h[3] = {halfSize.x, halfSize.y, halfSize.z};
    float lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        // A component of exactly 0 counts as negative.
        lo[i] = n[i] > 0.0f ? -h[i] : h[i];
        hi[i] = n[i] > 0.0f ? h[i] : -h[i];
    }
    vmin = {lo[0], lo[1], lo[2]};
    vmax = {hi[0], hi[1], hi[2]};
    // vmin and vmax are the box corners with the least and greatest projection on the normal. The
    // plane n·x + d = 0 meets the box when those two corners lie on opposite sides of it or on it.
    return normal.Dot(vmin) + d <= 0.0f && normal.Dot(vmax) + d >= 0.0f;
}

bool TriangleBoxOverlap(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& centre, const Vec3& halfSize) {
    // The corners are moved so the box centre becomes the origin, which lets every projection
    // below be compared against a symmetric radius.
    const Vec3 v[3] = {a.Sub(centre), b.Sub(centre), c.Sub(centre)};
    const Vec3 edges[3] = {v[1].Sub(v[0]), v[2].Sub(v[1]), v[0].Sub(v[2])};
    const Vec3 axes[3] = {kAxisX, kAxisY, kAxisZ};
    // The nine axes edge x box axis.
    for (const Vec3& edge : edges) {
        for (const Vec3& boxAxis : axes) {
            const Vec3 axis = edge.Cross(boxAxis);
            const float p0 = axis.Dot(v[0]), p1 = axis.Dot(v[1]), p2 = axis.Dot(v[2]);
            const float lo = std::min({p0, p1, p2}), hi = std::max({p0, p1, p2});
            // r is the box's projection radius on the axis. An edge parallel to a box axis gives a
            // zero cross product, so r and every projection are 0 and that axis never separates.
            const float r = halfSize.x * std::fabs(axis.x) + halfSize.y * std::fabs(axis.y) +
                            halfSize.z * std::fabs(axis.z);
            if (lo > r || hi < -r) return false;
        }
    }
    // The three box axes.
    for (int axis = 0; axis < 3; ++axis) {
        const float p0 = Component(v[0], axis), p1 = Component(v[1], axis), p2 = Component(v[2], axis);
        const float h = Component(halfSize, axis);
        if (std::min({p0, p1, p2}) > h || std::max({p0, p1, p2}) < -h) return false;
    }
    const Vec3 normal = edges[0].Cross(edges[1]);
    // The final check is the triangle's own plane, whose offset -normal·v0 makes it pass through
    // the first relative corner.
    return PlaneBoxOverlap(normal, -normal.Dot(v[0]), halfSize);
}

namespace {

bool TriangleInQueryBox(const QueryBox& query, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 centre = query.box.GetCentre();
    const Vec3 d = query.box.max.Sub(query.box.min);
    // The absolute values keep the half-extents non-negative even when min exceeds max on some
    // axis.
    const Vec3 half(std::fabs(d.x) * 0.5f, std::fabs(d.y) * 0.5f, std::fabs(d.z) * 0.5f);
    return TriangleBoxOverlap(a, b, c, centre, half);
}

void AddModelTriangle(const MeshModel& model, int i, SceneNode* node, const Matrix44& world, int material,
                      const Vec3& a, const Vec3& b, const Vec3& c, TriangleList& list) {
    Vec3 na, nb, nc;
    model.GetTriangleNormals(i, na, nb, nc);
    const RenderTriangle* t = model.GetTriangle(i);
    // The vertex normals come from the model and the face normal from the render triangle, all in
    // model space. TriangleList::Add then carries them into world space.
    list.Add(world, i, node, a, b, c, na, nb, nc, t->normal, material);
}

bool LeftOut(int material, const FlaggedMaterials* flagged) {
    // Without a precomputed list, each material is checked against the library and the live
    // switch. With a list, only membership in it matters, whatever the switch says now.
    if (flagged == nullptr) return IsMaterialFlagged(material);
    return std::binary_search(flagged->begin(), flagged->end(), material);
}

}  // namespace

void GatherModelTriangles(const MeshModel& model, SceneNode* node, int nodeMaterial, const QueryBox& query,
                          const Matrix44& modelToQuery, const Matrix44& world, TriangleList& list,
                          const FlaggedMaterials* flagged) {
    Matrix44 queryToModel;
    Matrix44::InverseAffine(modelToQuery, queryToModel);
    // The query box is pulled back into model space and re-boxed. For a rotated query this box can
    // be larger than the query itself.
    const Aabb box = Aabb::Transform(query.box, queryToModel);
    if (model.boxTree) {
        // The node's material is passed in the tree gather's defaultMaterial slot, where it serves
        // as the node-level fallback for TriangleMaterial.
        GatherBoxTreeTriangles(*model.boxTree, box, node, model, query, world, nodeMaterial, list, flagged);
        return;
    }
    const int fallback = DefaultMaterial();
    // The flat scan checks the material first, so flagged triangles never have their corners
    // fetched. Its only geometric filter is the coarse axis test against the model-space box.
    for (int i = 0; i < model.GetTriangleCount(); ++i) {
        const int material = TriangleMaterial(model, i, nodeMaterial, fallback);
        if (LeftOut(material, flagged)) continue;
        Vec3 a, b, c;
        model.GetTriangleCorners(i, a, b, c);
        if (!TriangleMayTouchBox(a, b, c, box)) continue;
        AddModelTriangle(model, i, node, world, material, a, b, c, list);
    }
}

void GatherBoxTreeTriangles(const BoxTree& tree, const Aabb& box, SceneNode* node, const MeshModel& model,
                            const QueryBox& query, const Matrix44& world, int defaultMaterial, TriangleList& list,
                            const FlaggedMaterials* flagged) {
    // An empty tree yields nothing; otherwise node 0 is the root.
    if (tree.nodes.empty()) return;
    const int fallback = DefaultMaterial();
    auto gatherLeaf = [&](const BoxTreeLeaf& leaf) {
        for (std::uint32_t k = leaf.first; k < leaf.first + leaf.count; ++k) {
            const int i = static_cast<int>(tree.indices[k]);
            Vec3 a, b, c;
            model.GetTriangleCorners(i, a, b, c);
            // Each triangle passes two geometric filters. The first is the coarse test in model
            // space. The second is the exact separating-axis test after the corners go from model
            // through world into query space.
            if (!TriangleMayTouchBox(a, b, c, box)) continue;
            const Vec3 qa = query.inverseMatrix.TransformPoint(world.TransformPoint(a));
            const Vec3 qb = query.inverseMatrix.TransformPoint(world.TransformPoint(b));
            const Vec3 qc = query.inverseMatrix.TransformPoint(world.TransformPoint(c));
            if (!TriangleInQueryBox(query, qa, qb, qc)) continue;
            // On this path the material filter runs only after both geometric tests.
            const int material = TriangleMaterial(model, i, defaultMaterial, fallback);
            if (LeftOut(material, flagged)) continue;
            AddModelTriangle(model, i, node, world, material, a, b, c, list);
        }
    };
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const BoxTreeNode& current = tree.nodes[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        // A pruned node skips both its leaves and its child nodes.
        if (!Aabb::Overlaps(box, {current.min, current.max})) continue;
        const int links[2] = {current.link0, current.link1};
        for (int link : links) {
            // Each link names either a leaf or a child node. A negative LinkLeaf result means the
            // link is not a leaf, and a negative LinkNode result means it is not a node.
            const int leaf = BoxTree::LinkLeaf(link);
            if (leaf < 0) continue;
            const BoxTreeLeaf& l = tree.leaves[static_cast<std::size_t>(leaf)];
            if (Aabb::Overlaps(box, {l.min, l.max})) gatherLeaf(l);
        }
        // Nodes in link order: pushed in reverse.
        for (int k = 1; k >= 0; --k) {
            const int child = BoxTree::LinkNode(links[k]);
            if (child >= 0) stack.push_back(child);
        }
    }
}

void GatherMeshNodeTriangles(const MeshModel& model, SceneNode* node, int nodeMaterial, const Matrix44& world,
                             const QueryBox& query, TriangleList& list, const FlaggedMaterials* flagged) {
    Matrix44 modelToQuery;
    // Combines the node's world matrix with the query's inverse matrix so that model space maps
    // straight into query space.
    Matrix44::MultiplyAffine(query.inverseMatrix, modelToQuery, world);
    // The model's bounds are carried into query space and re-boxed. Triangles are examined only
    // when that box overlaps the query.
    if (Aabb::Overlaps(Aabb::Transform(model.GetBounds(), modelToQuery), query.box)) {
        GatherModelTriangles(model, node, nodeMaterial, query, modelToQuery, world, list, flagged);
    }
}

// Returns 1 when the start lies inside the sphere. From outside, a direction pointing away returns
// 0; otherwise the result is 1 when b² − c ≥ 0. Example: centre at the origin, radius 1, start
// (3,0,0), direction (-1,0,0) gives c = 8, b = -3 and 9 − 8 ≥ 0, so the result is 1. No segment
// length limit is applied.
int RaySphereTest(const Vec3& centre, const Vec3& start, float radius, const Vec3& direction) {
    const Vec3 l = start.Sub(centre);
    const float c = l.Dot(l) - radius * radius;
    if (c < 0.0f) return 1;
    const float b = l.Dot(direction);
    if (b > 0.0f) return 0;
    return b * b - c < 0.0f ? 0 : 1;
}

// Tests segment o→o+d against the box by separating axes. It tries the three box axes first, then
// the cross products of the half-segment with each of them.
bool SegmentOverlapsBox(const Aabb& box, const Vec3& o, const Vec3& d) {
    const Vec3 c = box.GetCentre();
    const Vec3 e = box.max.Sub(box.min).Scale(0.5f);
    const Vec3 half = d.Scale(0.5f);
    const Vec3 m = o.Add(half).Sub(c);
    float wx = std::fabs(half.x), wy = std::fabs(half.y), wz = std::fabs(half.z);
    if (std::fabs(m.x) > e.x + wx || std::fabs(m.y) > e.y + wy || std::fabs(m.z) > e.z + wz) return false;
    // The small epsilon widens the cross-axis radii so a segment nearly parallel to an axis is not
    // rejected by rounding.
    wx += 1e-6f, wy += 1e-6f, wz += 1e-6f;
    if (std::fabs(m.y * half.z - m.z * half.y) > e.y * wz + e.z * wy) return false;
    if (std::fabs(m.z * half.x - m.x * half.z) > e.x * wz + e.z * wx) return false;
    if (std::fabs(m.x * half.y - m.y * half.x) > e.x * wy + e.y * wx) return false;
    return true;
}

// A slab test that keeps the farthest entry plane. t is in units of d, so t ≤ 1 lies on the
// segment; no upper limit is enforced here.
int RayAabbIntersect(const Vec3& o, const Vec3& d, const Aabb& box, float& t) {
    const float origin[3] = {o.x, o.y, o.z}, delta[3] = {d.x, d.y, d.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    bool inside = true;
    float candidate[3] = {};
    bool middle[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (origin[i] < lo[i]) {
            candidate[i] = lo[i], inside = false;
        } else if (origin[i] > hi[i]) {
            candidate[i] = hi[i], inside = false;
        } else {
            middle[i] = true;
        }
    }
    if (inside) {
        t = 0.0f;
        // Callers that only reject a result of 0 treat this inside case as a hit at t = 0.
        return -1;
    }
    float ts[3];
    // Axes where the origin lies between the slabs, or where d is 0, get -1 so they cannot win the
    // maximum. Example: o = (-2,0,0), d = (4,0,0) and box [-1,1]³ give ts = (0.25,-1,-1), so the x
    // axis decides. y and z at t = 0.25 stay at 0, giving a hit at 0.25.
    for (int i = 0; i < 3; ++i) ts[i] = !middle[i] && delta[i] != 0.0f ? (candidate[i] - origin[i]) / delta[i] : -1.0f;
    int axis = 0;
    for (int i = 1; i < 3; ++i) {
        if (ts[i] > ts[axis]) axis = i;
    }
    // A negative largest t means the box lies behind the origin on the deciding axis.
    if (ts[axis] < 0.0f) return 0;
    for (int i = 0; i < 3; ++i) {
        if (i == axis) continue;
        const float p = origin[i] + delta[i] * ts[axis];
        // The entry point on the chosen plane must also lie inside the other two slabs.
        if (p < lo[i] || p > hi[i]) return 0;
    }
    t = ts[axis];
    return 1;
}

int RayTestModel(const MeshModel& model, const PickSegment& segment, float& best, ModelRayHit& hit,
                 SceneNode* node, const Matrix44& world, int backFaces) {
    const Vec3 worldCentre = world.TransformPoint(model.centre);
    // The largest row length of the 3x3 part bounds how far the transform stretches the model; the diagonal
    // alone is near 0 for some rotations.
    float s = 0.0f;
    for (int row = 0; row < 3; ++row) s = std::max(s, world.Row(row).Length());
    const float r = s * model.radius;
    // Two world-space early outs come first. The scaled bounding sphere must lie within reach of
    // the segment's midpoint, and then the ray-sphere test must pass.
    if (segment.midpoint.Sub(worldCentre).Length() > r + segment.halfLength) return 0;
    if (RaySphereTest(worldCentre, segment.start, r, segment.direction) == 0) return 0;
    Matrix44 inverse;
    Matrix44::InverseAffine(world, inverse);
    const Vec3 o = inverse.TransformPoint(segment.start);
    // The full delta is transformed, so o + d·t with t in segment fractions stays comparable with
    // best.
    const Vec3 d = inverse.TransformVector(segment.delta);
    const int nodeMaterial = node != nullptr ? node->GetMaterial() : 0;
    if (model.boxTree) return RayTestBoxTree(*model.boxTree, model, o, d, best, hit, node, world, nodeMaterial, backFaces);
    float t = 0.0f;
    // On the flat path the segment must enter the model bounds no later than best. A start inside
    // the bounds gives t = 0 and passes.
    if (RayAabbIntersect(o, d, model.GetBounds(), t) == 0 || t > best) return 0;
    int found = -1, material = 0;
    for (int i = 0; i < model.GetTriangleCount(); ++i) {
        Vec3 a, b, c;
        model.GetTriangleCorners(i, a, b, c);
        const Vec3 e1 = b.Sub(a), e2 = c.Sub(a);
        const Vec3 p = d.Cross(e2);
        const float det = e1.Dot(p);
        // A det near 0 means the ray runs parallel to the triangle's plane, and the triangle is
        // skipped. The sign of det is never checked, so either face can be hit.
        if (std::fabs(det) < 1e-6f) continue;
        const Vec3 s0 = o.Sub(a);
        const float u = s0.Dot(p) / det;
        if (u < 0.0f || u > 1.0f) continue;
        const Vec3 q = s0.Cross(e1);
        const float v = d.Dot(q) / det;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float hitT = e2.Dot(q) / det;
        if (hitT < 0.0f || hitT > best) continue;
        // best shrinks with each hit, so later triangles must be nearer. This path always reports
        // backFace 0 and uses the visible-triangle material.
        best = hitT;
        found = i;
        material = model.GetVisibleTriangleMaterial(i);
    }
    if (found < 0) return 0;
    hit.node = node;
    hit.triangle = found;
    // A triangle material of 0 falls back to the node's, which may itself be 0.
    hit.material = material != 0 ? material : nodeMaterial;
    // The hit point is in model space.
    hit.point = o.Add(d.Scale(best));
    hit.world = world;
    hit.backFace = 0;
    return 1;
}

int RayTestBoxTree(const BoxTree& tree, const MeshModel& model, const Vec3& o, const Vec3& d, float& best,
                   ModelRayHit& hit, SceneNode* node, const Matrix44& world, int defaultMaterial, int backFaces) {
    if (tree.nodes.empty()) return 0;
    const int fallback = DefaultMaterial();
    const MaterialLib& lib = GetMaterialLib();
    const float length = d.Length();
    // Candidates are ranked by model-space distance from o. The caller's best is compared only
    // once, after the walk.
    float bestDistance = 1e9f, parameter = 0.0f;
    int found = -1, foundBehind = 0;
    Vec3 foundPoint;
    auto testTriangle = [&](int i) {
        const RenderTriangle* t = model.GetTriangle(i);
        const float d0 = t->normal.Dot(o) - t->planeDistance;
        const float d1 = t->normal.Dot(o.Add(d)) - t->planeDistance;
        // The segment must cross or touch the triangle's plane, either with d0 ≥ 0 ≥ d1 from the
        // front or with d0 < 0 ≤ d1 from behind.
        if (!((d0 >= 0.0f && d1 <= 0.0f) || (d0 < 0.0f && d1 >= 0.0f))) return;
        const int material = TriangleMaterial(model, i, defaultMaterial, fallback);
        const bool behind = d0 < 0.0f;
        // Crossings from behind are dropped unless backFaces is nonzero or the material's
        // definition has cullMode 1.
        if (behind && backFaces == 0) {
            const MaterialDef* def = lib.Count() > 0 ? lib.Get(material) : nullptr;
            if (def == nullptr || def->cullMode != 1) return;
        }
        Plane plane;
        plane.InitFromNormal(t->normal, t->planeDistance);
        if (!plane.IntersectSegment(o, o.Add(d))) return;
        Vec3 a, b, c;
        model.GetTriangleCorners(i, a, b, c);
        // Swapping two corners reverses the winding, so the same sign tests below accept a
        // triangle seen from behind.
        if (behind) std::swap(a, c);
        // f, g and h are triple products giving the ray's side of each edge. When all three are
        // non-negative the ray passes through the triangle, and f, g and h divided by their sum
        // weight a, b and c into the crossing point.
        const float f = d.Cross(c.Sub(o)).Dot(b.Sub(o));
        const float g = d.Cross(a.Sub(o)).Dot(c.Sub(o));
        const float h = d.Cross(b.Sub(o)).Dot(a.Sub(o));
        const float sum = f + g + h;
        // A degenerate triangle (or a ray in its plane) gives a zero sum and no point.
        if (f < 0.0f || g < 0.0f || h < 0.0f || !(std::fabs(sum) > 0.0f)) return;
        const Vec3 point = a.Scale(f).Add(b.Scale(g)).Add(c.Scale(h)).Scale(1.0f / sum);
        const float distance = point.Sub(o).Length();
        // Flagged materials are checked against the library here, whether or not a precomputed
        // list exists.
        if (!(distance < bestDistance) || IsMaterialFlagged(material)) return;
        bestDistance = distance;
        foundPoint = point;
        foundBehind = behind ? 1 : 0;
        // Converts the distance back to a fraction of the segment: a distance of 3 along a delta
        // of length 12 gives 0.25.
        parameter = length > 0.0f ? distance / length : 0.0f;
        found = i;
    };
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const BoxTreeNode& current = tree.nodes[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        // Nodes and leaves are pruned by the finite segment, not the infinite ray.
        if (!SegmentOverlapsBox({current.min, current.max}, o, d)) continue;
        const int links[2] = {current.link0, current.link1};
        for (int link : links) {
            const int leaf = BoxTree::LinkLeaf(link);
            if (leaf < 0) continue;
            const BoxTreeLeaf& l = tree.leaves[static_cast<std::size_t>(leaf)];
            if (!SegmentOverlapsBox({l.min, l.max}, o, d)) continue;
            for (std::uint32_t k = l.first; k < l.first + l.count; ++k) testTriangle(static_cast<int>(tree.indices[k]));
        }
        for (int k = 1; k >= 0; --k) {
            const int child = BoxTree::LinkNode(links[k]);
            if (child >= 0) stack.push_back(child);
        }
    }
    // A hit is reported, and best updated, only when it is nearer than the caller's best.
    if (found < 0 || !(parameter < best)) return 0;
    hit.node = node;
    hit.triangle = found;
    // The material is recomputed with 0 as the last fallback, so it can be 0 even though the
    // filter above used the default.
    hit.material = TriangleMaterial(model, found, defaultMaterial, 0);
    hit.point = foundPoint;
    hit.world = world;
    hit.backFace = foundBehind;
    best = parameter;
    return 1;
}

int RayTestBox(ModelRayHit& hit, const Aabb& box, const PickSegment& segment, float& best, SceneNode* node,
               const Matrix44& world) {
    Matrix44 inverse;
    Matrix44::InverseAffine(world, inverse);
    // The segment is carried into the box's space. A start inside the box hits at t = 0.
    const Vec3 o = inverse.TransformPoint(segment.start);
    const Vec3 d = inverse.TransformVector(segment.delta);
    float t = 0.0f;
    if (RayAabbIntersect(o, d, box, t) == 0 || t > best) return 0;
    best = t;
    hit.node = node;
    // A triangle of -1 marks a box hit rather than a mesh triangle.
    hit.triangle = -1;
    hit.material = GetCollisionVolumeMaterial();
    hit.point = o.Add(d.Scale(t));
    hit.world = world;
    hit.backFace = 0;
    return 1;
}

}  // namespace engine
