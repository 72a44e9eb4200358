/*
 * Turns a puzzle key into a newly built puzzle window, or into null when none can be given. The
 * constructor fills a registry that pairs each key with an instance of Make, Create looks the key
 * up and calls that instance, and Make passes the new object through Accept before anyone else
 * sees it. A caller must be ready for null in three cases: an unknown key, a build that was
 * stopped, and a window that noted missing parts.
 */
#include "game/minigames/cMinigameFactory.h"

#include "engine/core/cLog.h"
#include "engine/core/cThread.h"
#include "game/minigames/cMinigameBag.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cMinigameCodeEnter.h"
#include "game/minigames/cMinigameComputer.h"
#include "game/minigames/cMinigameConnectors.h"
#include "game/minigames/cMinigameDevice.h"
#include "game/minigames/cMinigameFaces.h"
#include "game/minigames/cMinigameFan.h"
#include "game/minigames/cMinigameFingers.h"
#include "game/minigames/cMinigameGlass.h"
#include "game/minigames/cMinigameGlobe.h"
#include "game/minigames/cMinigameHammer.h"
#include "game/minigames/cMinigameKey.h"
#include "game/minigames/cMinigameL10Terminal.h"
#include "game/minigames/cMinigameL6Box.h"
#include "game/minigames/cMinigameLock.h"
#include "game/minigames/cMinigamePeriscope.h"
#include "game/minigames/cMinigamePhone.h"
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
    // The parts are looked up in the constructor, so GetMissing is meaningful as soon as new
    // returns. Filtering here means that what the registry creates has already passed Accept.
    return cMinigameFactory::Accept(new T(requestedName, parent));
}
} // namespace

cMinigameFactory::cMinigameFactory()
{
    // One line per key, in this order: the registry's indices never change.
    m_registry.Register("hammer", &Make<cMinigameHammer>);
    // A new key belongs at the end of this list, since inserting one higher up would shift the
    // index of each key after it.
    m_registry.Register("statue", &Make<cMinigameStatue>);
    m_registry.Register("bag", &Make<cMinigameBag>);
    m_registry.Register("connectors", &Make<cMinigameConnectors>);
    m_registry.Register("wire", &Make<cMinigameWire>);
    m_registry.Register("key", &Make<cMinigameKey>);
    m_registry.Register("periscope", &Make<cMinigamePeriscope>);
    m_registry.Register("platens", &Make<cMinigamePlatens>);
    m_registry.Register("glass", &Make<cMinigameGlass>);
    m_registry.Register("globe", &Make<cMinigameGlobe>);
    m_registry.Register("faces", &Make<cMinigameFaces>);
    m_registry.Register("tower", &Make<cMinigameTower>);
    m_registry.Register("triangles", &Make<cMinigameTriangles>);
    m_registry.Register("picture", &Make<cMinigamePicture>);
    m_registry.Register("skull", &Make<cMinigameSkull>);
    m_registry.Register("device", &Make<cMinigameDevice>);
    m_registry.Register("tube", &Make<cMinigameTube>);
    m_registry.Register("fingers", &Make<cMinigameFingers>);
    m_registry.Register("terminal", &Make<cMinigameTerminal>);
    m_registry.Register("l6_box", &Make<cMinigameL6Box>);
    m_registry.Register("computer", &Make<cMinigameComputer>);
    m_registry.Register("code_enter1", &Make<cMinigameCodeEnter1>);
    m_registry.Register("code_enter2", &Make<cMinigameCodeEnter2>);
    m_registry.Register("l10_terminal", &Make<cMinigameL10Terminal>);
    m_registry.Register("phone", &Make<cMinigamePhone>);
    m_registry.Register("safe", &Make<cMinigameSafe>);
    m_registry.Register("fan", &Make<cMinigameFan>);
    m_registry.Register("lock", &Make<cMinigameLock>);
}

cMinigameFactory::~cMinigameFactory() = default;

cMinigameBase* cMinigameFactory::Create(const std::string& key, const std::string& requestedName,
                                        cSceneObject* parent)
{
    // Checked apart from the creation so that the warning names an unknown key only; a refused
    // puzzle also comes back as null, but Accept reports that case itself.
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
    // Walks the registry by index, which yields the keys in the order the constructor registered
    // them. The caller gets its own list.
    for (int i = 0; i < m_registry.GetCount(); ++i)
        keys.push_back(m_registry.GetName(i));
    return keys;
}

cMinigameBase* cMinigameFactory::Accept(cMinigameBase* game)
{
    if (!game)
        return game;
    // Built for a location whose loader was stopped meanwhile: its parts may be left out, and the
    // location goes whole.
    if (cThread::IsBuildStopRequested())
    {
        // This test comes before the one for missing parts: a stopped build may lack parts for no
        // fault of its template, and would otherwise be logged as an error. Here it goes quietly.
        delete game;
        return nullptr;
    }
    if (game->GetMissing().empty())
        return game;
    // The message reads the key and the missing names from the puzzle itself, so it has to be
    // written before the delete. After that the pointer must not be used, hence the null.
    LOG_ERROR("Minigame '%s' refused: %s is missing", game->GetKey().c_str(), game->GetMissing().c_str());
    delete game;
    return nullptr;
}
