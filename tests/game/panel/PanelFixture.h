#pragma once

// Shared by the panel tests: a private home whose "data" folder holds a trail effect, an
// "effects_desc" and an item model, on the recording graphics device, with fixed-step helpers
// that update a detached tree and bring its world matrices up to date.

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/particles/PsysData.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneManager.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/panel/cInventory.h"
#include "support/ModelFiles.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoEffects.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

inline const bool kPanelLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// A trail whose "play" sequence lasts 0.5 s, not looping.
inline std::string TrailPsys()
{
    sPsysData data = demo_effects::Sparkle();
    data.sequences = {{"play", 0.5f, false}};
    const std::vector<u8> bytes = WritePsysData(data);
    return std::string(bytes.begin(), bytes.end());
}

inline const char* const kEffectsDesc = R"(<?xml version="1.0" encoding="utf-8"?>
<effects>
  <effect name="fly_effect" particles="trail" length="0.75"/>
  <effect name="ispy" particles="trail" matrix="2 0 0 0 2 0 0 0 2 5 6 7"/>
  <effect name="diary_enable" particles="trail" length="0.3"/>
</effects>
)";

class PanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home.Enter();
        std::filesystem::create_directories("data");
        cTestHome::WriteFile("data/trail.psys", TrailPsys());
        cTestHome::WriteFile("data/effects_desc.xml", kEffectsDesc);
        WriteModelFile("data/key.model", demo_models::TexturedQuad("key", 40.0f, 40.0f, ""));
        WriteModelFile("data/rope.model", demo_models::TexturedQuad("rope", 40.0f, 40.0f, ""));
        WriteExtraData();
        SingletoneBase::DestroyAll();
        ASSERT_NE(cRecordingGraphics::Start(), nullptr);
        RegisterModelResourceTypes();
        std::string folder = m_home.Root().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        cInputManager::GetInstance()->Init(false);
        // Before mounting: templates find their node types when they are read.
        RegisterWidgetTypes();
        cSceneManager::GetInstance()->GetTypeRegistry().Register("inventory", &cInventory::Create);
        cResourceManager::GetInstance()->MountGroup("data");
    }

    void TearDown() override
    {
        SingletoneBase::DestroyAll();
        cRecordingGraphics::Stop();
    }

    // Tests that need more files write them here, before the group is mounted.
    virtual void WriteExtraData() {}

    // One fixed step of a detached tree: its update, then its world matrices.
    static void Step(cSceneObject* root, float dt)
    {
        root->Update(dt);
        root->UpdateWorld(false, false);
    }

    cTestHome m_home{"kv2_panel_"};
};
