/*
 * Fills the table that maps script tags to the Create functions of the command classes, and holds
 * the slow path of the look-up. Create asks the inline FindCreator, which tries the two places
 * kept for the tag's address; when neither matches, FindAndKeepCreator searches the table and
 * stores what it finds for the next call. The kept places are per thread and shared by all
 * factories, so each entry carries the serial of the factory that stored it.
 */
#include "game/scenario/cCommandFactory.h"

#include "engine/core/TextUtils.h"

#include "game/scenario/commands/cAddAim.h"
#include "game/scenario/commands/cAddInventory.h"
#include "game/scenario/commands/cAddItem.h"
#include "game/scenario/commands/cAnimation.h"
#include "game/scenario/commands/cAnimationLoop.h"
#include "game/scenario/commands/cAnimationStop.h"
#include "game/scenario/commands/cChangeDialog.h"
#include "game/scenario/commands/cClick.h"
#include "game/scenario/commands/cClickBut.h"
#include "game/scenario/commands/cDelay.h"
#include "game/scenario/commands/cDisable.h"
#include "game/scenario/commands/cDisableBut.h"
#include "game/scenario/commands/cDropInventory.h"
#include "game/scenario/commands/cEnable.h"
#include "game/scenario/commands/cEnableBut.h"
#include "game/scenario/commands/cGameAction.h"
#include "game/scenario/commands/cHide.h"
#include "game/scenario/commands/cHideBut.h"
#include "game/scenario/commands/cHideFade.h"
#include "game/scenario/commands/cHideFadeBut.h"
#include "game/scenario/commands/cHint.h"
#include "game/scenario/commands/cIsEnabled.h"
#include "game/scenario/commands/cIsInInventory.h"
#include "game/scenario/commands/cIsVisible.h"
#include "game/scenario/commands/cLocation.h"
#include "game/scenario/commands/cMusic.h"
#include "game/scenario/commands/cRemoveAim.h"
#include "game/scenario/commands/cShow.h"
#include "game/scenario/commands/cShowBut.h"
#include "game/scenario/commands/cShowFade.h"
#include "game/scenario/commands/cShowFadeBut.h"
#include "game/scenario/commands/cSound.h"
#include "game/scenario/commands/cSoundEffects.h"
#include "game/scenario/commands/cSoundLoop.h"
#include "game/scenario/commands/cSoundStop.h"
#include "game/scenario/commands/cStartGame.h"
#include "game/scenario/commands/cState.h"
#include "game/scenario/commands/cSublocation.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace
{
// Atomic, so factories made on different threads still draw different numbers. The constructor
// increments before it reads, so the first factory gets 1 and the 0 of a zeroed entry is not its
// serial.
std::atomic<unsigned> g_factorySerial{0};

} // namespace

// Writes only to the calling thread's places, so keeping a creator needs no lock even though the
// method is const.
cCommandFactory::tRegistry::Creator cCommandFactory::FindAndKeepCreator(const std::string& tag) const
{
    const tRegistry::Creator creator = m_registry.FindCreator(tag);
    // Only the creators found: the table may still gain the others. The newest goes first, the
    // one it displaces second.
    sKeptCreator* set = s_keptCreators[KeptSetOf(tag)];
    // A tag of more than 16 bytes is still found and returned, but searched for again on each
    // call. The longest tags registered below, such as "animation_loop", have 14.
    if (creator && tag.size() <= sizeof(set[0].text))
    {
        // Must come before the writes below, since kept refers to set[0] itself. A hit in the
        // second place does not move it forward, so the entry pushed out is the older one, not the
        // less used.
        set[1] = set[0];
        sKeptCreator& kept = set[0];
        // Only compared, never followed, so it may outlive the string.
        kept.tag = &tag;
        kept.serial = m_serial;
        kept.size = std::uint8_t(tag.size());
        // No zero is added: a 16-byte tag fills the array, and Keeps reads the text by its size.
        std::memcpy(kept.text, tag.data(), tag.size());
        kept.creator = creator;
    }
    return creator;
}

// The order sets the indices: "addaim" is 0, "command" 37. A tag inserted in the middle shifts all
// those after it.
cCommandFactory::cCommandFactory() : m_serial(++g_factorySerial)
{
    m_registry.Register("addaim", &cAddAim::Create);
    m_registry.Register("addinventory", &cAddInventory::Create);
    m_registry.Register("additem", &cAddItem::Create);
    m_registry.Register("animation", &cAnimation::Create);
    m_registry.Register("animation_loop", &cAnimationLoop::Create);
    m_registry.Register("animation_stop", &cAnimationStop::Create);
    m_registry.Register("changedialog", &cChangeDialog::Create);
    m_registry.Register("click", &cClick::Create);
    m_registry.Register("click_but", &cClickBut::Create);
    m_registry.Register("delay", &cDelay::Create);
    m_registry.Register("disable", &cDisable::Create);
    m_registry.Register("disable_but", &cDisableBut::Create);
    m_registry.Register("dropinventory", &cDropInventory::Create);
    m_registry.Register("enable", &cEnable::Create);
    m_registry.Register("enable_but", &cEnableBut::Create);
    m_registry.Register("hide", &cHide::Create);
    m_registry.Register("hide_but", &cHideBut::Create);
    m_registry.Register("hidefade", &cHideFade::Create);
    m_registry.Register("hidefade_but", &cHideFadeBut::Create);
    m_registry.Register("hint", &cHint::Create);
    m_registry.Register("isenabled", &cIsEnabled::Create);
    m_registry.Register("isininventory", &cIsInInventory::Create);
    m_registry.Register("isvisible", &cIsVisible::Create);
    m_registry.Register("location", &cLocation::Create);
    m_registry.Register("game", &cStartGame::Create);
    m_registry.Register("music", &cMusic::Create);
    m_registry.Register("removeaim", &cRemoveAim::Create);
    m_registry.Register("show", &cShow::Create);
    m_registry.Register("show_but", &cShowBut::Create);
    m_registry.Register("showfade", &cShowFade::Create);
    m_registry.Register("showfade_but", &cShowFadeBut::Create);
    m_registry.Register("sound", &cSound::Create);
    m_registry.Register("sound_effects", &cSoundEffects::Create);
    m_registry.Register("soundloop", &cSoundLoop::Create);
    m_registry.Register("soundstop", &cSoundStop::Create);
    m_registry.Register("sublocation", &cSublocation::Create);
    m_registry.Register("state", &cState::Create);
    // Unrelated to the literal "command" that Create passes to the creator of any tag.
    m_registry.Register("command", &cGameAction::Create);
}
