#pragma once

// Puzzles opened over the widget tests' scene: templates written as XML into a mounted "puzzles"
// folder, quads of known size, and clicks and drags injected through the input manager.

#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/widgets/WidgetFixture.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cMinigameFactory.h"
#include "support/TestHome.h"

#include <string>

class PuzzleFixture : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        std::filesystem::create_directories("puzzles");
        for (int size : {16, 32, 40, 64, 200, 400})
        {
            const std::string name = "p_quad" + std::to_string(size);
            WriteModelFile("puzzles/" + name + ".model",
                           demo_models::AtlasQuad(name, f32(size), f32(size), "letters.png", 1, 1));
        }
    }

    // Writes the template of key and mounts the folder; call before Open. The folder is read when
    // it is mounted: templates written later are not seen.
    void WriteTemplate(const std::string& key, const std::string& body)
    {
        WriteTemplateFile(key, body);
        cResourceManager::GetInstance()->MountGroup("puzzles");
    }
    void WriteTemplateFile(const std::string& key, const std::string& body)
    {
        cTestHome::WriteFile("puzzles/" + key + ".resource",
                             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources><resource name=\"" +
                                 key + "\" type=\"scene_resource\">" + body + "</resource></resources>\n");
    }

public:
    // A quad of that size named name at (x, y), with more attributes or children.
    static std::string Quad(const std::string& name, int size, f32 x, f32 y, const std::string& extra = "",
                            const std::string& children = "")
    {
        return "<geometry name=\"" + name + "\" model=\"p_quad" + std::to_string(size) +
               "\" local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " 0\" " +
               extra + ">" + children + "</geometry>";
    }

protected:
    // The puzzle made by the factory under the scene root, shown and past its click delay.
    template <class T> T* Open(const std::string& key)
    {
        cMinigameBase* game = cMinigameFactory::GetInstance()->Create(key, key, root);
        if (!game)
            return nullptr;
        game->Show();
        for (int i = 0; i < 30; ++i)
            Frame();
        return dynamic_cast<T*>(game);
    }

    void ClickAt(f32 x, f32 y)
    {
        PressAt(x, y);
        ReleaseAt(x, y);
    }
};
