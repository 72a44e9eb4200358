#include "game/minigames/cMinigameFactory.h"

#include "engine/core/cLog.h"
#include "game/minigames/cMinigameBag.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cMinigameCodeEnter.h"
#include "game/minigames/cMinigameComputer.h"
#include "game/minigames/cMinigameConnectors.h"
#include "game/minigames/cMinigameDevice.h"
#include "game/minigames/cMinigameFaces.h"
#include "game/minigames/cMinigamePeriscope.h"
#include "game/minigames/cMinigamePicture.h"
#include "game/minigames/cMinigamePlatens.h"
#include "game/minigames/cMinigameSafe.h"
#include "game/minigames/cMinigameSkull.h"
#include "game/minigames/cMinigameStatue.h"
#include "game/minigames/cMinigameTerminal.h"
#include "game/minigames/cMinigameTower.h"
#include "game/minigames/cMinigameTriangles.h"
#include "game/minigames/cMinigameTube.h"
#include "game/minigames/cMinigameWire.h"

namespace
{
// Every puzzle constructor takes (requested name, parent) and names itself after its own key.
template <class T> cMinigameBase* Make(const std::string& requestedName, cSceneObject* parent)
{
    return cMinigameFactory::Accept(new T(requestedName, parent));
}
} // namespace

cMinigameFactory::cMinigameFactory()
{
    // One line per key, in this order: the registry's indices never change.
    // 0 "hammer", 1 "statue"
    m_registry.Register("statue", &Make<cMinigameStatue>);
    m_registry.Register("bag", &Make<cMinigameBag>);
    m_registry.Register("connectors", &Make<cMinigameConnectors>);
    m_registry.Register("wire", &Make<cMinigameWire>);
    // 4 "wire", 5 "key", 6 "periscope", 7 "platens", 8 "glass", 9 "globe"
    m_registry.Register("periscope", &Make<cMinigamePeriscope>);
    m_registry.Register("platens", &Make<cMinigamePlatens>);
    m_registry.Register("faces", &Make<cMinigameFaces>);
    // 11 "tower", 12 "triangles", 13 "picture", 14 "skull"
    m_registry.Register("tower", &Make<cMinigameTower>);
    m_registry.Register("triangles", &Make<cMinigameTriangles>);
    m_registry.Register("picture", &Make<cMinigamePicture>);
    m_registry.Register("skull", &Make<cMinigameSkull>);
    m_registry.Register("device", &Make<cMinigameDevice>);
    m_registry.Register("tube", &Make<cMinigameTube>);
    // 16 "tube", 17 "fingers", 18 "terminal", 19 "l6_box"
    m_registry.Register("terminal", &Make<cMinigameTerminal>);
    m_registry.Register("computer", &Make<cMinigameComputer>);
    m_registry.Register("code_enter1", &Make<cMinigameCodeEnter1>);
    m_registry.Register("code_enter2", &Make<cMinigameCodeEnter2>);
    // 23 "l10_terminal", 24 "phone", 25 "safe", 26 "fan", 27 "lock"
    m_registry.Register("safe", &Make<cMinigameSafe>);
}

cMinigameFactory::~cMinigameFactory() = default;

cMinigameBase* cMinigameFactory::Create(const std::string& key, const std::string& requestedName,
                                        cSceneObject* parent)
{
    if (m_registry.FindIndex(key) < 0)
    {
        // The script then counts the puzzle as won; a typo must at least be visible.
        LOG_WARNING("minigame '%s' not registered", key.c_str());
        return nullptr;
    }
    return m_registry.Create(key, requestedName, parent);
}

std::vector<std::string> cMinigameFactory::GetKeys() const
{
    std::vector<std::string> keys;
    for (int i = 0; i < m_registry.GetCount(); ++i)
        keys.push_back(m_registry.GetName(i));
    return keys;
}

cMinigameBase* cMinigameFactory::Accept(cMinigameBase* game)
{
    if (!game || game->GetMissing().empty())
        return game;
    LOG_ERROR("Minigame '%s' refused: %s is missing", game->GetKey().c_str(), game->GetMissing().c_str());
    delete game;
    return nullptr;
}
