/*
 * Checks cCamera together with Project, Unproject and the pick ray, first as plain arithmetic and
 * then on a fake render device. The arithmetic tests build a camera, read its matrices and frustum
 * back and compare them with pixels and points worked out by hand. The CameraDeviceTest cases
 * begin with Start, which creates cGraphics through an injected device factory and display query
 * and opens a frame; they then read what the camera left in the fake device and in the global
 * render state. SetDefaultCamera gives both halves the same 1024 x 768 view, on which many of the
 * expected numbers rest.
 */
#include "FakeRenderDevice.h"

#include "engine/core/Singletone.h"
#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "engine/math/Projection.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

namespace
{
constexpr f32 kPi = std::numbers::pi_v<f32>;

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// points.
void ExpectVectorNear(const cVector3d& actual, const cVector3d& expected, f32 tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The game's default camera: one world unit per pixel of the 1024 x 768 screen, eye at z -1800.
void SetDefaultCamera(cCamera& camera)
{
    // Near 1 and far 2000 are measured from the eye, so with the eye at z -1800 the visible slab
    // runs from world z -1799 to 200.
    camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
    cMatrix eye(cVector3d(0, 0, -1800));
    eye.LookAt(cVector3d(0, 0, 0));
    // SetTransform takes the placement of the camera in the world; GetView then yields the matrix
    // that carries world points into its space.
    camera.SetTransform(eye);
}

// The frustum planes face inwards: a signed distance below zero puts the point outside. A point
// exactly on a plane gives zero and counts as inside.
bool Inside(const cFrustum& frustum, const cVector3d& p)
{
    for (u32 i = 0; i < cFrustum::kPlaneCount; ++i)
    {
        if (frustum.GetPlane(i).DotCoord(p) < 0.0f)
            return false;
    }
    return true;
}

struct sViewportCase
{
    const char* name;
    // Left, top, width and height in pixels, then the depth range. For 1280 x 800 a 4:3 picture is
    // 800 * 4 / 3 = 1066 wide, which leaves (1280 - 1066) / 2 = 107 for the left bar.
    sViewportRect viewport;
};

// The whole back buffer, and the pillarboxes of a 1280 x 800 window and a 1920 x 1080 screen.
const sViewportCase kViewports[] = {
    {"full 1024x768", {0, 0, 1024, 768, 0, 1}},
    {"pillarbox 1280x800", {107, 0, 1066, 800, 0, 1}},
    {"pillarbox 1920x1080", {240, 0, 1440, 1080, 0, 1}},
};

TEST(CameraConstruction, MatricesStartAsIdentityAndFrustumIsFinite)
{
    cCamera camera;
    EXPECT_EQ(camera.GetProjection(), cMatrix::Identity);
    EXPECT_EQ(camera.GetView(), cMatrix::Identity);
    EXPECT_TRUE(camera.zEnabled);
    EXPECT_FALSE(camera.IsClipEnabled());
    EXPECT_TRUE(camera.GetClipBox().IsEmpty());
    for (u32 i = 0; i < cFrustum::kPlaneCount; ++i)
    {
        // No setter has run yet, so these planes must come from the constructor; a frustum left
        // uninitialised would show up here.
        const cPlane& p = camera.GetFrustum().GetPlane(i);
        EXPECT_TRUE(std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.c) && std::isfinite(p.d));
    }
    // Under the identity everything in the unit clip cube is visible.
    EXPECT_TRUE(Inside(camera.GetFrustum(), cVector3d(0, 0, 0.5f)));
}

TEST(CameraOrtho, DefaultCameraMapsTheVirtualScreenOntoTheViewport)
{
    cCamera camera;
    SetDefaultCamera(camera);
    EXPECT_EQ(camera.GetFarDistance(), 2000.0f);
    for (const sViewportCase& c : kViewports)
    {
        SCOPED_TRACE(c.name);
        const sViewportRect& vp = c.viewport;
        cVector3d bottomLeft;
        cVector3d topRight;
        cVector3d centre;
        // The default-built cMatrix is the identity, so the points count as world coordinates.
        // With the 1280 x 800 pillarbox the three points land at (107, 800), (1173, 0) and (640,
        // 400).
        Project(&bottomLeft, cVector3d(0, 0, 0), vp, camera.GetProjection(), camera.GetView(), cMatrix());
        Project(&topRight, cVector3d(1024, 768, 0), vp, camera.GetProjection(), camera.GetView(), cMatrix());
        Project(&centre, cVector3d(512, 384, 0), vp, camera.GetProjection(), camera.GetView(), cMatrix());
        // Pixels have y down: the bottom-left of the world is the last row, left column.
        EXPECT_NEAR(bottomLeft.x, vp.x, 1e-3f);
        EXPECT_NEAR(bottomLeft.y, vp.y + vp.height, 1e-3f);
        EXPECT_NEAR(topRight.x, vp.x + vp.width, 1e-3f);
        EXPECT_NEAR(topRight.y, vp.y, 1e-3f);
        EXPECT_NEAR(centre.x, vp.x + vp.width / 2, 1e-3f);
        EXPECT_NEAR(centre.y, vp.y + vp.height / 2, 1e-3f);
        // The plane z = 0 lies 1800 in front of the eye: depth (1800 - 1) / (2000 - 1).
        EXPECT_NEAR(bottomLeft.z, 1799.0f / 1999.0f, 1e-5f);
    }
}

TEST(CameraOrtho, FrustumKeepsTheScreenBetweenNearAndFar)
{
    cCamera camera;
    SetDefaultCamera(camera);
    const cFrustum& f = camera.GetFrustum();
    struct
    {
        // The points straddle each limit closely: x 1023 is in and 1025 out, y 767 in and 769 out.
        // In depth, z 199 is 1999 from the eye and in, 201 is past the far plane, and -1800.5 is
        // behind the eye.
        cVector3d point;
        bool inside;
    } const cases[] = {
        {{512, 384, 0}, true},  {{1, 1, -1790}, true},         {{1023, 767, 199}, true},
        {{-1, 384, 0}, false},  {{1025, 384, 0}, false},       {{512, -1, 0}, false},
        {{512, 769, 0}, false}, {{512, 384, -1800.5f}, false}, {{512, 384, 201}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Inside(f, c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
    }
}

TEST(CameraPerspective, SetsFarDistanceAndProjectsTheAxisToTheCentre)
{
    cCamera camera;
    camera.SetPerspective(kPi / 4, 4.0f / 3.0f, 1, 100);
    // The eye stands at z 30 and looks along +z. So z 80 is 50 ahead and visible, 131 is 101 ahead
    // and past the far plane at 100, and 29 is behind the eye.
    camera.SetTransform(cMatrix(cVector3d(10, 20, 30)));
    EXPECT_EQ(camera.GetFarDistance(), 100.0f);
    const sViewportRect vp{0, 0, 800, 600, 0, 1};
    cVector3d onAxis;
    Project(&onAxis, cVector3d(10, 20, 80), vp, camera.GetProjection(), camera.GetView(), cMatrix());
    // The point's own z is passed as the expected one, so this call tests x and y only; the depth
    // is merely held between 0 and 1 below, as perspective depth is not linear in distance.
    ExpectVectorNear(onAxis, cVector3d(400, 300, onAxis.z), 1e-3f);
    EXPECT_GT(onAxis.z, 0.0f);
    EXPECT_LT(onAxis.z, 1.0f);
    EXPECT_TRUE(Inside(camera.GetFrustum(), cVector3d(10, 20, 80)));
    EXPECT_FALSE(Inside(camera.GetFrustum(), cVector3d(10, 20, 131)));
    EXPECT_FALSE(Inside(camera.GetFrustum(), cVector3d(10, 20, 29)));
}

// Unproject undoes Project for orthographic and perspective cameras, with and without a world matrix.
TEST(Unproject, RoundTripsProjectedPoints)
{
    cCamera ortho;
    SetDefaultCamera(ortho);
    cCamera perspective;
    perspective.SetPerspective(kPi / 3, 16.0f / 9.0f, 0.5f, 500);
    cMatrix turned;
    // The rotation goes in before the translation, so the eye ends at (-5, 2, -40), turned 0.3
    // radians about the y axis, with the test points in front of it.
    turned.SetRotationAxis(cVector3d(0, 1, 0), 0.3f);
    turned.SetTranslation(cVector3d(-5, 2, -40));
    perspective.SetTransform(turned);

    cMatrix world(cVector3d(3, -4, 5), cVector3d(2, 2, 2));
    const cVector3d points[] = {{0, 0, 0}, {100, 50, 20}, {-7, 3, 9}};
    // Two cameras, three viewports, two world matrices and three points make 36 round trips.
    for (const cCamera* camera : {&ortho, &perspective})
    {
        for (const sViewportCase& c : kViewports)
        {
            for (const cMatrix& w : {cMatrix(), world})
            {
                for (const cVector3d& p : points)
                {
                    cVector3d screen;
                    cVector3d back;
                    Project(&screen, p, c.viewport, camera->GetProjection(), camera->GetView(), w);
                    // A refusal ends the test at once, because back would hold no result worth
                    // comparing.
                    ASSERT_TRUE(
                        Unproject(&back, screen, c.viewport, camera->GetProjection(), camera->GetView(), w));
                    // The rounding errors of the projection and of its inverse add up, so the
                    // limit is 0.02 units where the forward tests allow 0.001.
                    ExpectVectorNear(back, p, 2e-2f);
                }
            }
        }
    }
}

TEST(Unproject, RefusesSingularTransformsAndEmptyViewports)
{
    cCamera camera;
    SetDefaultCamera(camera);
    const cVector3d untouched(1, 2, 3);
    cVector3d out = untouched;
    // A y scale of zero squashes the world flat. Many points then share one pixel, the combined
    // matrix has no inverse, and Unproject has to report failure.
    const cMatrix flat(cVector3d(), cVector3d(1, 0, 1));
    EXPECT_FALSE(Unproject(&out, cVector3d(10, 10, 0), kViewports[0].viewport, camera.GetProjection(),
                           camera.GetView(), flat));
    // On failure the output must keep its former value, so a caller may pass a vector that already
    // holds a fallback.
    EXPECT_EQ(out, untouched);
    // The way back from pixels divides by the viewport's width, so a width of zero has to be
    // refused as well.
    EXPECT_FALSE(Unproject(&out, cVector3d(10, 10, 0), sViewportRect{0, 0, 0, 768, 0, 1},
                           camera.GetProjection(), camera.GetView(), cMatrix()));
    EXPECT_EQ(out, untouched);
}

// ---------------------------------------------------------------- on the device

namespace fs = std::filesystem;
using platform::RenderState;
using platform::TransformType;

// The graphics device on a recording device and a 1920 x 1080 screen, with the services under a private
// HOME and made afresh for each test.
class CameraDeviceTest : public ::testing::Test
{
protected:
    // Observes the device without owning it: the unique_ptr goes to the caller of the factory. It
    // is static because the factory is a plain function with no fixture to reach.
    static inline cFakeRenderDevice* s_device = nullptr;

    static std::unique_ptr<platform::RenderDevice> MakeDevice(platform::Window*, int width, int height, bool,
                                                              std::string&)
    {
        auto device = std::make_unique<cFakeRenderDevice>(width, height);
        s_device = device.get();
        return device;
    }
    // Both sizes that the tests pass to Start are in the mode list, so full screen gets exactly
    // what was asked.
    static sDisplayInfo QueryDisplay() { return {1920, 1080, {{1024, 768}, {1920, 1080}}}; }

    void SetUp() override
    {
        // Services left by an earlier test go first; the hooks must then be in place before Init
        // makes its device.
        SingletoneBase::DestroyAll();
        cGraphics::SetDeviceFactory(&MakeDevice);
        cGraphics::SetDisplayQuery(&QueryDisplay);
    }

    void TearDown() override
    {
        SingletoneBase::DestroyAll();
        // The device went with the services, so the pointer would dangle if it were kept.
        s_device = nullptr;
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
    }

    // Full screen at the given size; 1920 x 1080 gives the pillarbox at X 240, 1440 wide.
    cGraphics* Start(i32 width, i32 height)
    {
        cGraphics* graphics = cGraphics::GetInstance();
        sGraphicsSettings settings;
        settings.width = width;
        settings.height = height;
        settings.windowed = false;
        EXPECT_TRUE(graphics->Init(settings));
        EXPECT_NE(s_device, nullptr);
        // The frame is left open for the test. A test that wants a fresh one calls EndFrame and
        // BeginFrame itself.
        graphics->BeginFrame();
        return graphics;
    }

    // Valid only after Start, when the factory has filled s_device.
    cFakeRenderDevice& Device() { return *s_device; }
    u32 State(RenderState state) { return Device().renderStates[static_cast<int>(state)]; }
    const std::array<float, 16>& Transform(TransformType type)
    {
        return Device().transforms[static_cast<int>(type)];
    }

private:
    // As a member it is built before SetUp and destroyed after TearDown, so the services live
    // entirely within the private HOME.
    cTestHome m_home{"camera_test_"};
};

void ExpectSameMatrix(const std::array<float, 16>& actual, const cMatrix& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actual[i], expected.m[i / 4][i % 4]) << "element " << i;
}

TEST_F(CameraDeviceTest, ApplyMakesViewProjectionAndViewportCurrent)
{
    cGraphics* graphics = Start(1920, 1080);
    const cMatrix world(cVector3d(10, 20, 30));
    graphics->SetWorldMatrix(world);
    Device().viewport = platform::Viewport{}; // a render target left its own viewport

    cCamera camera;
    SetDefaultCamera(camera);
    camera.Apply();

    const sRenderState& state = GetRenderState();
    EXPECT_EQ(state.view, camera.GetView());
    EXPECT_EQ(state.projection, camera.GetProjection());
    EXPECT_EQ(state.viewProjection, camera.GetView() * camera.GetProjection());
    // The product is grouped as world times the finished view-projection. Another grouping could
    // round differently and miss an exact comparison.
    EXPECT_EQ(state.worldViewProjection, world * (camera.GetView() * camera.GetProjection()));
    ExpectSameMatrix(Transform(TransformType::View), camera.GetView());
    ExpectSameMatrix(Transform(TransformType::Projection), camera.GetProjection());
    EXPECT_EQ(Device().viewport, (platform::Viewport{240, 0, 1440, 1080, 0.0f, 1.0f}));
    EXPECT_EQ(graphics->GetCurrentCamera(), &camera);

    // A new frame forgets the camera, so the first draw applies one again.
    graphics->EndFrame();
    graphics->BeginFrame();
    EXPECT_EQ(graphics->GetCurrentCamera(), nullptr);
}

TEST_F(CameraDeviceTest, ClipBoxAndZFollowTheCameraAppliedLast)
{
    cGraphics* graphics = Start(1024, 768);
    cCamera clipped;
    SetDefaultCamera(clipped);
    clipped.SetClipRect(true, cBoundingBox(cVector3d(100, 200, -1), cVector3d(300, 400, 1)));
    cCamera plain;
    SetDefaultCamera(plain);
    cCamera flat;
    SetDefaultCamera(flat);
    flat.zEnabled = false;

    // Stored only: the device hears of the box at Apply.
    EXPECT_NE(State(RenderState::ClipPlaneEnable), 0xFu);
    clipped.Apply();
    EXPECT_EQ(State(RenderState::ClipPlaneEnable), 0xFu);
    // Plane 0 keeps y >= 200 and plane 1 keeps x <= 300, in world units.
    const auto& planes = Device().clipPlanes;
    // At y 250 the point is 50 above the lower edge at 200, and at x 250 it is 50 short of the
    // right edge at 300. Both planes therefore give 50, a true distance in world units.
    EXPECT_NEAR(planes[0][1] * 250 + planes[0][3], 50.0f, 1e-3f);
    EXPECT_NEAR(planes[1][0] * 250 + planes[1][3], 50.0f, 1e-3f);
    EXPECT_EQ(State(RenderState::ZEnable), 1u);
    EXPECT_EQ(State(RenderState::ZWriteEnable), 1u);

    // A camera without a clip box must switch off the planes its predecessor left on.
    plain.Apply();
    EXPECT_EQ(State(RenderState::ClipPlaneEnable), 0u);

    flat.Apply();
    EXPECT_EQ(State(RenderState::ZEnable), 0u);
    EXPECT_EQ(State(RenderState::ZWriteEnable), 0u);
    EXPECT_FALSE(graphics->IsZEnabled());

    plain.Apply();
    EXPECT_EQ(State(RenderState::ZEnable), 1u);
    EXPECT_EQ(State(RenderState::ZWriteEnable), 1u);
}

TEST_F(CameraDeviceTest, PickRayFollowsTheMouseThroughThePillarbox)
{
    Start(1920, 1080);
    // The pixel figures below hold only for this viewport, so the test stops here if it differs.
    ASSERT_EQ(GetRenderState().gameViewport.x, 240.0f);
    ASSERT_EQ(GetRenderState().gameViewport.width, 1440.0f);
    cCamera camera;
    SetDefaultCamera(camera);

    // The centre of the screen is world (512, 384); the ray runs from the near plane to the far one.
    cRay ray;
    // Pixel 960 is 720 past the left bar, and 720 / 1.40625 = 512; from the bottom, (1080 - 540) /
    // 1.40625 = 384.
    camera.GetPickRay(ray, cVector3d(960, 540, 0), cMatrix());
    ExpectVectorNear(ray.origin, cVector3d(512, 384, -1799), 1e-2f);
    EXPECT_NEAR(ray.direction.x, 0.0f, 1e-3f);
    EXPECT_NEAR(ray.direction.y, 0.0f, 1e-3f);
    // The direction is not of unit length: it spans the 1999 units from the near plane to the far
    // one, which is what lets IntersectsSegment treat the ray as a finite segment.
    EXPECT_NEAR(ray.direction.z, 1999.0f, 1e-1f);

    // An object at world x 100..200, y 100..200 sits at pixels 380.6..521.3 across and 798.8..939.4 down
    // (1.40625 pixels per unit, 240 pixels of bar on the left).
    const cBoundingBox object(cVector3d(100, 100, -10), cVector3d(200, 200, 10));
    // Pixel (451, 869) maps to world (150, 150). At x 211 the result is (211 - 240) / 1.40625 =
    // -20.6, at x 530 it is 206.2, and at y 790 also 206.2, all off the object.
    const struct
    {
        f32 x, y;
        bool hit;
    } cases[] = {
        {451, 869, true},  // its centre
        {385, 935, true},  // near its bottom-left corner
        {211, 869, false}, // where it would be without the bar
        {451, 800 - 10, false}, {530, 869, false},
    };
    for (const auto& c : cases)
    {
        camera.GetPickRay(ray, cVector3d(c.x, c.y, 0), cMatrix());
        EXPECT_EQ(object.IntersectsSegment(ray), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(object.IntersectRay(ray, nullptr), c.hit) << c.x << "," << c.y;
    }

    // Against an object's own world matrix the ray comes out in its local space.
    const cMatrix placed(cVector3d(150, 150, 0));
    camera.GetPickRay(ray, cVector3d(451, 869, 0), placed);
    EXPECT_NEAR(ray.origin.x, 0.0f, 0.5f);
    EXPECT_NEAR(ray.origin.y, 0.0f, 0.5f);
}

TEST_F(CameraDeviceTest, PickRayOfAWorldScaledToNothingHitsNothing)
{
    Start(1024, 768);
    cCamera camera;
    SetDefaultCamera(camera);
    // The zero scale leaves the world matrix without an inverse, so the mouse position cannot be
    // carried into local space.
    const cMatrix vanished(cVector3d(512, 384, 0), cVector3d(0, 0, 0));
    cRay ray;
    camera.GetPickRay(ray, cVector3d(512, 384, 0), vanished);
    // The box encloses the origin on purpose: a ray collapsed to a point at the origin would lie
    // inside it and could pass for a hit.
    const cBoundingBox aroundOrigin(cVector3d(-50, -50, -50), cVector3d(50, 50, 50));
    EXPECT_FALSE(aroundOrigin.IntersectsSegment(ray));
    EXPECT_FALSE(aroundOrigin.IntersectRay(ray, nullptr));
}
} // namespace
