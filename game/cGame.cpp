#include "game/cGame.h"

#include "engine/core/XmlAttributes.h"
#include "engine/core/cWin32Application.h"
#include "engine/core/cXmlNode.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"

cGame::cGame()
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

bool cGame::Update(float dt)
{
    return true;
}

void cGame::Render() {}
