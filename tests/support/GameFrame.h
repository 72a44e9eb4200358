// One frame of the game as the tests and benchmarks that build it by hand run it.
#pragma once

#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "platform/testing/PullAudioDevice.h"

#include <vector>

// The input gathered since the last frame, the scene's input pass and update, the sounds, the
// drawing, then dt of audio pulled from the device when there is one.
inline void RunGameFrame(std::vector<platform::Event>& pending, platform::PullAudioDevice* audio, f32 dt,
                         int outputRate = 44100)
{
    cInputManager* input = cInputManager::GetInstance();
    for (const platform::Event& event : pending)
        input->HandleEvent(event);
    pending.clear();
    input->Update(dt);
    cSceneManager* scene = cSceneManager::GetInstance();
    scene->ProcessInput();
    scene->Update(dt);
    cSoundManager::GetInstance()->Update(dt);
    cSoundPlayer::GetInstance()->Update();
    cGraphics* graphics = cGraphics::GetInstance();
    graphics->BeginFrame();
    scene->Render();
    graphics->EndFrame();
    if (audio && dt > 0.0f)
    {
        audio->Pull(int(dt * outputRate));
        cSoundManager::GetInstance()->Tick();
    }
}
