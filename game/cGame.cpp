#include "game/cGame.h"

#include "engine/core/XmlAttributes.h"
#include "engine/core/cWin32Application.h"
#include "engine/core/cXmlNode.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cSceneManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"

cGame::cGame() : m_debug(1024, 768, 1, 2000, cVector3d(0, 0, 0))
{
    ReadGameConfig();
    const std::u16string& title = cTextManager::GetInstance()->GetText("game_title");
    if (!title.empty())
        cWin32Application::GetInstance()->SetTitleW(title);
}

cGame::~cGame() = default;

void cGame::ReadGameConfig()
{
    cResourceHandle<cXmlResource> config("game_config");
    if (!config)
        return;
    for (const cXmlNode* element = config->GetRoot().GetFirstChild(); element; element = element->GetNext())
    {
        if (element->GetName() == "texts")
            ReadTexts(element);
    }
}

void cGame::ReadTexts(const cXmlNode* texts)
{
    cTextManager* manager = cTextManager::GetInstance();
    for (const cXmlNode* text = texts->GetFirstChild(); text; text = text->GetNext())
    {
        if (text->GetName() == "text")
            manager->LoadTexts(cResourceHandle<cXmlResource>(GetXmlAttribute(text, "name", "")));
    }
}

bool cGame::CanRender()
{
    return cGraphics::GetInstance()->CanRender();
}

bool cGame::Update(float dt)
{
    m_debug.Update(dt);
    cInputManager::GetInstance()->Update(dt);
    cSceneManager* scene = cSceneManager::GetInstance();
    scene->ProcessInput();
    scene->Update(dt);
    return true;
}

void cGame::Render()
{
    cGraphics* graphics = cGraphics::GetInstance();
    graphics->BeginFrame();
    cSceneManager::GetInstance()->Render();
    if (m_showStatistics)
        m_debug.Draw();
    graphics->EndFrame();
}
