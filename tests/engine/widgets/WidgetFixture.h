#pragma once

// Scripted frames for the widget tests: the scene on the recording device under the default camera,
// models of known size in "data", the test font as font 0, and mouse and keys injected through the
// input manager as the window would deliver them.

#include "engine/input/cInputManager.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModelInstance.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/text/TextFixture.h"
#include "engine/widgets/WidgetTypes.h"
#include "support/DefaultCamera.h"
#include "support/ModelFiles.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Notes the events objects fire, as "object.event", in order.
class cEventLog
{
public:
    void Watch(cSceneObject* object, const std::string& event)
    {
        auto sink = std::make_unique<sSink>();
        sink->log = this;
        sink->label = object->GetName() + "." + event;
        object->SetEventHandler(event, cSceneEventHandler(MakeMemberDelegate(sink.get(), &sSink::On)));
        m_sinks.push_back(std::move(sink));
    }
    int Count(const std::string& label) const
    {
        int n = 0;
        for (const std::string& e : events)
            n += e == label;
        return n;
    }
    std::vector<std::string> events;

private:
    struct sSink
    {
        cEventLog* log = nullptr;
        std::string label;
        void On(cSceneObject*) { log->events.push_back(label); }
    };
    std::vector<std::unique_ptr<sSink>> m_sinks;
};

class WidgetFixture : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        RegisterModelResourceTypes();
        // 100 x 40 with a 2 x 2 atlas, 20 x 20 with a 4 x 2 one, a 24 x 24 thumb, a 212 x 24 track.
        WriteModelFile("data/w_button.model",
                       demo_models::AtlasQuad("w_button", 100, 40, "letters.png", 2, 2));
        WriteModelFile("data/w_check.model", demo_models::AtlasQuad("w_check", 20, 20, "letters.png", 4, 2));
        WriteModelFile("data/w_thumb.model", demo_models::AtlasQuad("w_thumb", 24, 24, "letters.png", 1, 1));
        WriteModelFile("data/w_track.model", demo_models::AtlasQuad("w_track", 212, 24, "letters.png", 1, 1));
        WriteModelFile("data/w_vtrack.model",
                       demo_models::AtlasQuad("w_vtrack", 24, 212, "letters.png", 1, 1));
        WriteModelFile("data/w_line.model", demo_models::AtlasQuad("w_line", 200, 20, "letters.png", 1, 1));
        MountSmallFont();
        manager = cSceneManager::GetInstance();
        root = manager->GetRoot();
        SetDefaultCamera(manager->GetCamera()->camera);
        RegisterWidgetTypes();
        input = cInputManager::GetInstance();
    }

    // An object of that type under parent, with that model, its lower left corner at (x, y).
    template <class T>
    T* Make(const std::string& name, cSceneObject* parent, const std::string& model, f32 x, f32 y)
    {
        T* object = new T(name, parent);
        if (!model.empty())
            object->SetModel(model);
        object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(x, y, 0)));
        object->OnLoaded();
        return object;
    }

    // One frame as the game runs it: input, the scene's input pass, its update.
    void Frame(f32 dt = 0.02f)
    {
        input->Update(dt);
        manager->ProcessInput();
        manager->Update(dt);
    }

    // The cursor at (x, y) of the virtual screen, y up as the scene sees it.
    void MoveTo(f32 x, f32 y)
    {
        platform::Event e;
        e.type = platform::EventType::MouseMotion;
        e.x = int(x);
        e.y = int(768 - y);
        m_cursorX = e.x;
        m_cursorY = e.y;
        input->HandleEvent(e);
    }
    void Button(bool down)
    {
        platform::Event e;
        e.type = down ? platform::EventType::MouseButtonDown : platform::EventType::MouseButtonUp;
        e.button = platform::MouseButtonLeft;
        // Button events carry the cursor, as the window's do.
        e.x = m_cursorX;
        e.y = m_cursorY;
        input->HandleEvent(e);
    }
    // Press, or release, then a frame.
    void PressAt(f32 x, f32 y)
    {
        MoveTo(x, y);
        Button(true);
        Frame();
    }
    void ReleaseAt(f32 x, f32 y)
    {
        MoveTo(x, y);
        Button(false);
        Frame();
    }
    void Key(int code, bool down, const std::u16string& text = u"")
    {
        platform::Event e;
        e.type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        e.key = code;
        input->HandleEvent(e);
        if (down && !text.empty())
        {
            platform::Event t;
            t.type = platform::EventType::TextInput;
            t.text = text;
            input->HandleEvent(t);
        }
    }

    static std::pair<f32, f32> AtlasOffset(cSceneObject* object)
    {
        const cMaterialController& m = object->GetController()->QueryModelInstance()->GetMaterials().at(0);
        return {m.GetTextureOffsetU(), m.GetTextureOffsetV()};
    }

    cSceneManager* manager = nullptr;
    cSceneObject* root = nullptr;
    cInputManager* input = nullptr;
    int m_cursorX = 0;
    int m_cursorY = 0;
};
