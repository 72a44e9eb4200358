#pragma once

#include "engine/core/cApplicationClient.h"
#include "engine/graphics/cDebugManager.h"

class cXmlNode;

// The per-frame game object: the only client of the application loop. It reads the
// game configuration list "game_config" once, when it is built.
class cGame : public cApplicationClient
{
public:
    cGame();
    ~cGame() override;

    bool CanRender() override;
    bool Update(float dt) override;
    void OnInactive() override {}
    void Render() override;

    // Reads "texts" (localized text tables) in document order.
    void ReadGameConfig();

private:
    void ReadTexts(const cXmlNode* texts);

    // Frame statistics; the line itself is drawn once fonts exist.
    cDebugManager m_debug;
    bool m_showStatistics = false;
};
