/*
 * Tests the scene view's shadow helpers. It covers choosing casters for a spot or directional
 * slot, the depth span of casting entries, fitting the shadow range to the opaque and blended
 * lists within the view's planes, and culling casters to an orthographic split's box. It also
 * checks a new view's defaults and that the skybox pixel shader text compiles. Each test builds
 * entries with the fixture's Add, appends their pointers to a visible list and hands that list to
 * a SceneView helper, which writes into an output view, a pointer list or two floats.
 */
#include "engine/scene/scene_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/scene/light_desc.h"
#include "engine/scene/render_queue.h"
#include "render_queue_support.h"
#include "sys/hlsl_compiler.h"

namespace {

using namespace engine;

class SceneViewTest : public scenetest::QueueTest {
protected:
    // Every entry gets radius 1, which is why the expected depth bounds below sit one unit either
    // side of an entry's depth.
    DrawEntry* Add(DrawList& list, const Vec3& centre, float depth, std::uint32_t flags = kEntryActive) {
        DrawEntry* e = list.NewEntry();
        e->kind = kEntryMesh, e->radius = 1.0f, e->flags = flags, e->depth = depth;
        e->centre = {centre.x, centre.y, centre.z, 1.0f};
        return e;
    }
};

// The spot has a 40-degree cone and range 50. Of the three entries, only the one straight ahead at
// z = 10 is kept. A nonzero flag word keeps all three, and slot 0 (directional) keeps all three
// regardless.
TEST_F(SceneViewTest, SpotCastersOutsideTheConeAreLeftOutUnlessTheFlagWordIsSet) {
    DrawList list(8, 0);
    DrawEntry* inside = Add(list, {0, 0, 10}, 10);
    Add(list, {0, 0, -10}, 10);  // behind the light
    Add(list, {30, 0, 5}, 10);   // far off the axis
    DrawPointerList& visible = list.Visible();
    // All entries are made visible, so anything missing from the result was removed by the
    // selection itself.
    for (int i = 0; i < list.Count(); ++i) visible.Append(&list.Get(i));
    LightDesc spot(1);
    spot.SetConeAngle(40.0f);
    spot.SetRange(50.0f);
    SceneView shadow;
    SceneView::SelectShadowCasters(1, spot, shadow, visible);
    ASSERT_NE(shadow.GetVisibleList(0), nullptr);
    ASSERT_EQ(shadow.GetVisibleList(0)->Count(), 1);
    EXPECT_EQ(shadow.GetVisibleList(0)->Get(0), inside);
    spot.SetFlagWord(1);
    SceneView::SelectShadowCasters(1, spot, shadow, visible);
    EXPECT_EQ(shadow.GetVisibleList(0)->Count(), 3);
    // The directional slot takes every entry.
    spot.SetFlagWord(0);
    SceneView::SelectShadowCasters(0, spot, shadow, visible);
    EXPECT_EQ(shadow.GetVisibleList(0)->Count(), 3);
    // The selection fills visible list 0 only, so list 1 stays null.
    EXPECT_EQ(shadow.GetVisibleList(1), nullptr);
}

// The radius-1 spheres at depths 10 and 40 give 9 and 41. The entry at 400 carries kEntryNoShadow,
// so it does not widen the span.
TEST_F(SceneViewTest, DepthRangeSpansTheShadowCastingEntries) {
    DrawList list(8, 0);
    Add(list, {}, 10);
    Add(list, {}, 40);
    Add(list, {}, 400, kEntryActive | kEntryNoShadow);
    DrawPointerList& visible = list.Visible();
    for (int i = 0; i < list.Count(); ++i) visible.Append(&list.Get(i));
    // These start from extremes, so the expected values come only from the entries.
    float nearDistance = 1e30f, farDistance = -1e30f;
    SceneView::GetDepthRange(nearDistance, farDistance, visible);
    EXPECT_FLOAT_EQ(nearDistance, 9.0f);
    EXPECT_FLOAT_EQ(farDistance, 41.0f);
}

// Traced cases: depths 10 and 40 give 9 and 41. Depths 1 and 99.5 reach 0 and 100.5, which the
// planes bring to 0.5 and 100. With no casting entry, or nothing visible, the result is the planes
// themselves. Depth 150 gives 149 for both bounds, not the far plane. An entry whose depth is NaN
// is passed over, so depth 20 alone gives 19 and 21.
TEST_F(SceneViewTest, TheShadowRangeIsFittedToBothListsCastersWithinTheViewsPlanes) {
    constexpr float kNear = 0.5f, kFar = 100.0f;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Entry {
        int blended;
        float depth;
        std::uint32_t flags;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        float nearDistance;
        float farDistance;
    };
    const Case cases[] = {
        {"both lists inside the planes", {{0, 10, kEntryActive}, {1, 40, kEntryActive}}, 9.0f, 41.0f},
        {"reaching past both planes", {{0, 1, kEntryActive}, {1, 99.5f, kEntryActive}}, kNear, kFar},
        {"no casting entry", {{0, 30, kEntryActive | kEntryNoShadow}}, kNear, kFar},
        {"nothing visible", {}, kNear, kFar},
        {"everything beyond the far plane", {{0, 150, kEntryActive}}, 149.0f, 149.0f},
        {"a depth that is not a number", {{0, kNaN, kEntryActive}, {1, 20, kEntryActive}}, 19.0f, 21.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList opaque(8, 0), blended(8, 1);
        for (const Entry& e : c.entries) {
            // A nonzero blended field puts the entry into the second list, so each case can spread
            // its casters over both lists.
            DrawList& list = e.blended != 0 ? blended : opaque;
            list.Visible().Append(Add(list, {}, e.depth, e.flags));
        }
        // Seeded with -1 to show that both outputs are written in every case.
        float nearDistance = -1.0f, farDistance = -1.0f;
        SceneView::FitShadowRange(&opaque.Visible(), &blended.Visible(), kNear, kFar, nearDistance, farDistance);
        EXPECT_FLOAT_EQ(nearDistance, c.nearDistance);
        EXPECT_FLOAT_EQ(farDistance, c.farDistance);
    }
    float nearDistance = -1.0f, farDistance = -1.0f;
    // Null lists are accepted and give the view's own planes.
    SceneView::FitShadowRange(nullptr, nullptr, kNear, kFar, nearDistance, farDistance);
    EXPECT_FLOAT_EQ(nearDistance, kNear);
    EXPECT_FLOAT_EQ(farDistance, kFar);
}

// A split of the directional shadow draws the casters whose spheres reach its box: the view stands at x = 100
// looking along +Z, 10 units high and (aspect 2) 20 wide, from 1 to 50 units deep; radii are 1.
TEST_F(SceneViewTest, AShadowSplitKeepsTheCastersWhoseSpheresReachItsBox) {
    SceneView split;
    // A 1024 by 512 viewport with automatic aspect gives aspect 2. With the ortho size of 10 set
    // below, the box spans x 90 to 110, y -5 to 5 and z 1 to 50.
    split.Init({0, 0, 1024, 512}, Camera::kAutoAspect, 1.0f, 50.0f, {nullptr, &constants, nullptr, nullptr});
    Matrix44 placement = IdentityMatrix();
    placement.SetTranslation(100.0f, 0.0f, 0.0f);
    split.GetViewTransform().SetMatrix(placement);
    split.GetViewTransform().SetOrthoSize(10.0f);

    struct Case {
        const char* name;
        Vec3 centre;
        std::uint32_t kind;
        bool kept;
    };
    const Case cases[] = {
        {"in the middle", {100, 0, 20}, kEntryMesh, true},
        {"overlapping the right side", {110.5f, 0, 20}, kEntryMesh, true},
        {"past the right side", {111.5f, 0, 20}, kEntryMesh, false},
        {"past the left side", {88.5f, 0, 20}, kEntryMesh, false},
        {"overlapping the top", {100, 5.9f, 20}, kEntryMesh, true},
        {"below the bottom, inside the width", {100, -6.5f, 20}, kEntryMesh, false},
        {"overlapping the near plane", {100, 0, 0.5f}, kEntryMesh, true},
        {"before the near plane", {100, 0, -0.5f}, kEntryMesh, false},
        {"overlapping the far plane", {100, 0, 50.5f}, kEntryMesh, true},
        {"beyond the far plane", {100, 0, 51.5f}, kEntryMesh, false},
        {"a billboard list far outside", {0, 0, 500}, kEntrySortedBillboards, true},
    };
    DrawList list(16, 0);
    for (const Case& c : cases) {
        // Depth is taken from the centre's z, and the kind is overridden per case so that the
        // billboard list can be tested.
        DrawEntry* e = Add(list, c.centre, c.centre.z);
        e->kind = c.kind;
        list.Visible().Append(e);
    }
    DrawPointerList kept;
    // For an orthographic view the survivors are written into the caller's list, and that list is
    // returned.
    DrawPointerList& result = split.CastersInBox(list.Visible(), kept);
    ASSERT_EQ(&result, &kept);
    std::vector<const DrawEntry*> expected;
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(cases[i].name);
        bool found = false;
        // A linear search, since kept holds at most one pointer per entry.
        for (int k = 0; k < kept.Count(); ++k) found = found || kept.Get(k) == &list.Get(i);
        EXPECT_EQ(found, cases[i].kept);
        if (cases[i].kept) expected.push_back(&list.Get(i));
    }
    // In the list's order, which keeps runs of equal batches together for instancing.
    std::vector<const DrawEntry*> order;
    for (int k = 0; k < kept.Count(); ++k) order.push_back(kept.Get(k));
    EXPECT_EQ(order, expected);

    // A perspective view (a spot light's) draws its list as it is.
    split.GetViewTransform().SetOrthoSize(0.0f);
    // With ortho size 0 the input list itself is returned, untouched.
    EXPECT_EQ(&split.CastersInBox(list.Visible(), kept), &list.Visible());
}

TEST_F(SceneViewTest, ANewViewHasNoShadowViewAndAnEvenGeometricBlend) {
    SceneView view;
    // Near 0.5 and far 100, with the fixture's constants as the only non-null service.
    view.Init({0, 0, 64, 64}, 1.0f, 0.5f, 100.0f, {nullptr, &constants, nullptr, nullptr});
    EXPECT_EQ(view.GetShadowView(), nullptr);
    EXPECT_FLOAT_EQ(view.GetSplitLambda(), 0.5f);
    EXPECT_EQ(view.RenderShadowMaps(), 0);  // no queue, no device: nothing rendered
}

TEST(SkyboxShader, TheSkyTextCompiles) {
    // Compiled for the pixel stage. On failure the compiler's error text is printed with the
    // assertion.
    const sys::HlslCompileResult result = sys::CompileHlsl(kSkyboxPixelShaderText, sys::ShaderStage::Pixel);
    EXPECT_TRUE(result.Ok()) << result.error;
}

}  // namespace
