#include "FakeRenderDevice.h"

#include "engine/graphics/cLight.h"
#include "engine/graphics/cLightList.h"
#include "engine/graphics/sRenderState.h"
#include "engine/math/cMatrix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using platform::LightType;

// Remembers the light calls in order.
class cLightRecordingDevice : public cFakeRenderDevice
{
public:
    struct sCall
    {
        bool set; // SetLight, else EnableLight
        int slot;
        bool enable;
        platform::Light light;
    };

    cLightRecordingDevice() : cFakeRenderDevice(1024, 768) {}
    void SetLight(int index, const platform::Light& light) override
    {
        calls.push_back({true, index, false, light});
    }
    void EnableLight(int index, bool enable) override { calls.push_back({false, index, enable, {}}); }

    std::vector<sCall> calls;
};

// Every test starts with an empty list, no slot held and a device that records the light calls.
struct LightListTest : ::testing::Test
{
    void SetUp() override
    {
        GetRenderState().device = &device;
        list = cLightList::GetInstance();
        list->Clear();
        ASSERT_EQ(cLight::GetHeldSlotCount(), 0);
        device.calls.clear();
    }
    void TearDown() override
    {
        list->Clear();
        GetRenderState().device = nullptr;
    }

    std::vector<cLight*> AddLights(int n)
    {
        std::vector<cLight*> lights;
        for (int i = 0; i < n; ++i)
            lights.push_back(list->AddLight());
        return lights;
    }

    // One render pass: the given lights are the visible ones.
    void Pass(const std::vector<cLight*>& visible)
    {
        list->ClearCollected();
        for (cLight* light : visible)
            light->SetCollected(true);
        list->ApplyCollected();
    }

    static std::vector<i32> Slots(const std::vector<cLight*>& lights)
    {
        std::vector<i32> slots;
        for (const cLight* light : lights)
            slots.push_back(light->GetSlot());
        return slots;
    }

    cLightRecordingDevice device;
    cLightList* list = nullptr;
};

TEST(Light, DefaultsAreAWhitePointLight)
{
    const cLight light;
    const platform::Light& l = light.GetLight();
    EXPECT_EQ(light.GetSlot(), -1);
    EXPECT_FALSE(light.IsCollected());
    EXPECT_EQ(l.type, LightType::Point);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(l.diffuse[i], 1.0f);
        EXPECT_EQ(l.specular[i], 1.0f);
        EXPECT_EQ(l.ambient[i], 1.0f);
    }
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(l.position[i], 0.0f);
        EXPECT_EQ(l.direction[i], 0.0f);
    }
    EXPECT_EQ(l.range, 1000.0f);
    EXPECT_EQ(l.attenuation0, 1.0f);
    EXPECT_EQ(l.attenuation1, 0.0f);
    EXPECT_EQ(l.attenuation2, 0.0f);
    EXPECT_EQ(l.falloff, 0.0f);
    EXPECT_EQ(l.theta, 0.0f);
    EXPECT_EQ(l.phi, 0.0f);
}

TEST(Light, SetTypeMapsEveryOtherValueToDirectional)
{
    const struct
    {
        i32 kind;
        LightType type;
    } cases[] = {{0, LightType::Point},
                 {1, LightType::Spot},
                 {2, LightType::Directional},
                 {7, LightType::Directional},
                 {-1, LightType::Directional}};
    for (const auto& c : cases)
    {
        cLight light;
        light.SetType(1); // start from another type, so that every case has to change it
        light.SetType(0);
        light.SetType(c.kind);
        EXPECT_EQ(light.GetLight().type, c.type) << "kind " << c.kind;
    }
}

TEST(Light, TransformGivesPositionFromTranslationAndDirectionFromZRow)
{
    cLight light;
    cMatrix world(cVector3d(5, 6, 7), cVector3d(2, 2, 3));
    world.m[2][0] = 0.5f; // the z row as it stands, not normalised
    light.SetTransform(world);
    const platform::Light& l = light.GetLight();
    EXPECT_EQ(l.position[0], 5.0f);
    EXPECT_EQ(l.position[1], 6.0f);
    EXPECT_EQ(l.position[2], 7.0f);
    EXPECT_EQ(l.direction[0], 0.5f);
    EXPECT_EQ(l.direction[1], 0.0f);
    EXPECT_EQ(l.direction[2], 3.0f);
}

TEST(Light, ColoursKeepTheirComponentOrder)
{
    cLight light;
    const f32 diffuse[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    const f32 ambient[4] = {0.4f, 0.5f, 0.6f, 0.7f};
    const f32 specular[4] = {0.8f, 0.9f, 0.0f, 0.25f};
    light.SetDiffuse(diffuse);
    light.SetAmbient(ambient);
    light.SetSpecular(specular);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(light.GetLight().diffuse[i], diffuse[i]);
        EXPECT_EQ(light.GetLight().ambient[i], ambient[i]);
        EXPECT_EQ(light.GetLight().specular[i], specular[i]);
    }
}

TEST_F(LightListTest, FiveCollectedLightsFillFourSlotsAndTheFifthStaysOff)
{
    const std::vector<cLight*> lights = AddLights(5);
    Pass(lights);
    EXPECT_EQ(Slots(lights), (std::vector<i32>{0, 1, 2, 3, -1}));
    EXPECT_EQ(cLight::GetHeldSlotCount(), 4);
    // Lights keep their slots from pass to pass while they stay visible.
    Pass(lights);
    EXPECT_EQ(Slots(lights), (std::vector<i32>{0, 1, 2, 3, -1}));
}

TEST_F(LightListTest, ALightLeavingTheViewFreesItsSlotForTheNextLight)
{
    const std::vector<cLight*> lights = AddLights(5);
    Pass(lights);
    // Light 1 leaves the view: its slot is the lowest free one, and the waiting fifth light takes it in
    // the same pass instead of a slot that light 3 still holds.
    Pass({lights[0], lights[2], lights[3], lights[4]});
    EXPECT_EQ(Slots(lights), (std::vector<i32>{0, -1, 2, 3, 1}));
    EXPECT_EQ(cLight::GetHeldSlotCount(), 4);

    // Two leave; the one coming back gets the lowest free slot, the other slot stays free.
    Pass({lights[1], lights[2], lights[4]});
    EXPECT_EQ(Slots(lights), (std::vector<i32>{-1, 0, 2, -1, 1}));
    EXPECT_EQ(cLight::GetHeldSlotCount(), 3);

    Pass({});
    EXPECT_EQ(Slots(lights), (std::vector<i32>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(cLight::GetHeldSlotCount(), 0);
}

TEST_F(LightListTest, RemovingOrClearingLightsGivesTheirSlotsBack)
{
    std::vector<cLight*> lights = AddLights(4);
    Pass(lights);
    list->RemoveLight(lights[2]);
    EXPECT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(cLight::GetHeldSlotCount(), 3);

    cLight* newcomer = list->AddLight();
    newcomer->SetCollected(true);
    list->ApplyCollected();
    EXPECT_EQ(newcomer->GetSlot(), 2);

    list->RemoveLight(nullptr); // not held: nothing happens
    EXPECT_EQ(list->GetCount(), 4u);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_EQ(cLight::GetHeldSlotCount(), 0);
}
TEST_F(LightListTest, TheDeviceSeesEachLightInItsSlot)
{
    const std::vector<cLight*> lights = AddLights(5);
    lights[1]->SetType(2);
    lights[1]->SetTransform(cMatrix(cVector3d(1, 2, 3)));
    Pass(lights);
    // SetLight then EnableLight per slot; the fifth light reaches the device not at all.
    ASSERT_EQ(device.calls.size(), 8u);
    for (int i = 0; i < 4; ++i)
    {
        const auto& set = device.calls[2 * i];
        const auto& enable = device.calls[2 * i + 1];
        EXPECT_TRUE(set.set);
        EXPECT_EQ(set.slot, i);
        EXPECT_EQ(set.light, lights[i]->GetLight());
        EXPECT_FALSE(enable.set);
        EXPECT_EQ(enable.slot, i);
        EXPECT_TRUE(enable.enable);
    }
    EXPECT_EQ(device.calls[2].light.type, LightType::Directional);
    EXPECT_EQ(device.calls[2].light.position[2], 3.0f);

    // A light that moved is sent again in its slot.
    device.calls.clear();
    lights[1]->SetTransform(cMatrix(cVector3d(4, 5, 6)));
    Pass({lights[1]});
    // Slot 1 re-sent, then slots 0, 2 and 3 switched off in list order.
    ASSERT_EQ(device.calls.size(), 5u);
    EXPECT_FALSE(device.calls[0].set);
    EXPECT_EQ(device.calls[0].slot, 0);
    EXPECT_FALSE(device.calls[0].enable);
    EXPECT_TRUE(device.calls[1].set);
    EXPECT_EQ(device.calls[1].slot, 1);
    EXPECT_EQ(device.calls[1].light.position[0], 4.0f);
    EXPECT_TRUE(device.calls[2].enable);
    for (int i = 3; i < 5; ++i)
    {
        EXPECT_FALSE(device.calls[i].set);
        EXPECT_FALSE(device.calls[i].enable);
    }
    EXPECT_EQ(device.calls[3].slot, 2);
    EXPECT_EQ(device.calls[4].slot, 3);

    // Destroying a light that is on switches its slot off.
    device.calls.clear();
    list->RemoveLight(lights[1]);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].slot, 1);
    EXPECT_FALSE(device.calls[0].enable);
}
} // namespace

TEST_F(LightListTest, LightsMadeOnLoaderThreadsWhileTheMainThreadRendersDoNotRace)
{
    // Loader threads build templates with lights, and drop some again, while the main thread
    // runs the light part of its render pass; the sanitizers see any unguarded access.
    std::atomic<bool> done{false};
    std::vector<std::thread> loaders;
    for (int t = 0; t < 3; ++t)
        loaders.emplace_back(
            [this]
            {
                std::vector<cLight*> mine;
                for (int i = 0; i < 300; ++i)
                {
                    mine.push_back(list->AddLight());
                    if (i % 3 == 2)
                    {
                        list->RemoveLight(mine.front());
                        mine.erase(mine.begin());
                    }
                }
            });
    std::thread loadersDone(
        [&]
        {
            for (std::thread& loader : loaders)
                loader.join();
            done = true;
        });
    size_t passes = 0;
    while (!done || passes == 0)
    {
        list->ClearCollected();
        list->ApplyCollected();
        EXPECT_LE(list->GetCount(), 900u);
        ++passes;
    }
    loadersDone.join();
    EXPECT_EQ(list->GetCount(), 3u * 200u);
}
