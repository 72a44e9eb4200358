#pragma once

// Shared by the text tests: a private working directory with a "data" folder, the graphics device on
// the recording back end, the font type, and a small font whose 64 x 32 image and letters are known.

#include "engine/core/Singletone.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "platform/RenderDevice.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Warnings and plain lines reach stderr too, where the tests read them; set before the log exists.
inline const bool kTextLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// Letters of the test font "small": line height 16, space 4, image 64 x 32.
//   'A' 0 0 10 16, 1 before and after: 12 wide in all.   'B' 10 0 18 16: 8 wide.
//   '.' 20 10 22 16: 2 wide.   233 (e acute) 30 0 38 16: 8 wide.   '\t' an empty record.
inline const char* const kSmallFontXml = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="small" type="font" space="4">
    <texture name="letters"/>
    <symbol char="65" rect="0 0 10 16" left="1" right="1"/>
    <symbol char="66" rect="10 0 18 16"/>
    <symbol char="46" rect="20 10 22 16"/>
    <symbol char="233" rect="30 0 38 16"/>
    <symbol char="9" rect="0 0 0 0"/>
  </resource>
  <resource name="tall" type="font" space="2" scale="2">
    <texture name="letters"/>
    <symbol char="65" rect="0 0 10 20"/>
  </resource>
  <resource name="blind" type="font">
    <texture name="no_such_texture"/>
    <symbol char="65" rect="0 0 10 20"/>
  </resource>
</resources>
)";

class TextFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home.Enter();
        std::filesystem::create_directories(m_home.Root() / "data");
        SingletoneBase::DestroyAll();
        m_device = cRecordingGraphics::Start();
        ASSERT_NE(m_device, nullptr);
        cFontResource::RegisterResourceType();
    }

    void TearDown() override
    {
        m_small = cResourceHandle<cFontResource>();
        SingletoneBase::DestroyAll();
        cRecordingGraphics::Stop();
    }

    static void WriteImage(const std::string& path, int width, int height)
    {
        std::vector<std::uint8_t> rgba(size_t(width) * height * 4, 255);
        ASSERT_TRUE(platform::SavePng(path, rgba, width, height));
    }

    // Mounts "data" with the test fonts; "small" is registered under font id 0.
    void MountSmallFont()
    {
        WriteImage("data/letters.png", 64, 32);
        cTestHome::WriteFile("data/fonts.resource", kSmallFontXml);
        cResourceManager::GetInstance()->MountGroup("data");
        m_small = cResourceHandle<cFontResource>("small");
        ASSERT_TRUE(m_small);
        cGraphicsText::GetInstance()->SetFont(0, m_small.Get());
    }

    cTestHome m_home{"kv2_text_"};
    cFailingRecordingDevice* m_device = nullptr;
    cResourceHandle<cFontResource> m_small;
};
