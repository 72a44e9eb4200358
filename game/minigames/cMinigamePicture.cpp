/*
 * Lets the player swap pieces within a ring until each lies on its own place. The first click
 * stores a piece and the place under the cursor; the second finds a partner in the same ring,
 * hangs both pieces on their places and starts the places' "fly_to_" motions. Update waits for the
 * motions to end, then takes the pieces back as children of the window and frees the selection.
 * Who lies where is not recorded: CheckSolved works it out from the positions.
 */
#include "game/minigames/cMinigamePicture.h"

#include "game/minigames/MinigameHelpers.h"

#include "engine/core/TextUtils.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneLinks.h"
#include "engine/scene/cSceneProperties.h"

#include <cmath>

namespace
{
cVector3d CentreOf(cSceneObject* object)
{
    cTransform& transform = object->GetTransform();
    // The bounds are recomputed just when stale, since CheckSolved asks for many centres in each
    // update.
    if (transform.IsWorldBoundsStale())
        transform.UpdateWorldBounds();
    cVector3d centre;
    transform.GetWorldBounds().GetCenter(&centre);
    return centre;
}

// Places are hidden while they wait, and a hidden object neither advances its motions nor draws or
// counts its children: the two places of a swap are shown while they carry the pieces, so that the
// pieces fly in sight and "nothing animates" waits for them. Their models draw nothing that shows.
void ShowPlace(cSceneObject* place, bool shown)
{
    place->GetProperties().SetVisible(shown);
    place->GetProperties().SetFresh(false);
}

i32 IndexIn(const std::vector<cSceneObject*>& list, const cSceneObject* object)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == object)
            return static_cast<i32>(i);
    return -1;
}
} // namespace

cMinigamePicture::cMinigamePicture(const std::string&, cSceneObject* parent)
    : cMinigameBase("picture", parent)
{
    for (i32 r = 0; r < kRings; ++r)
    {
        // Names count from 1 and indexes from 0: r = 0 holds "ring_1_" pieces and "dummy_1_"
        // places.
        const std::string ring = IntToString(r + 1);
        RequireNumbered(m_pieces[r], "ring_" + ring + "_", 1, 2);
        // Every piece needs a place of its number to be solved on.
        RequireNumbered(m_places[r], "dummy_" + ring + "_", 1, m_pieces[r].size());
    }
    BindSound("switch", "wood_take");
}

// Both distances must be under kPlaceReach: offsets of 8 and 9 match, while 8 and 10 do not. A
// piece over no place, as in flight, gives an empty name, which CheckSolved counts as unsolved.
std::string cMinigamePicture::FindPlaceOf(cSceneObject* piece, i32 ring)
{
    const cVector3d centre = CentreOf(piece);
    for (cSceneObject* place : m_places[ring])
    {
        const cVector3d at = CentreOf(place);
        if (std::fabs(at.x - centre.x) < kPlaceReach && std::fabs(at.y - centre.y) < kPlaceReach)
            return place->GetName();
    }
    return std::string();
}

cSceneObject* cMinigamePicture::FindHitPlace(i32 ring)
{
    for (cSceneObject* place : m_places[ring])
        if (IsVisualHit(place))
            return place;
    return nullptr;
}

// The tint is taken off before the pointer is cleared, as nothing would know afterwards which
// piece was grey.
void cMinigamePicture::Drop()
{
    if (m_picked)
        m_picked->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_picked = nullptr;
    m_firstPlace = nullptr;
}

bool cMinigamePicture::HandleInput()
{
    if (IsSolved() || IsSwapping() || !IsLeftPressed())
        return false;
    if (!m_picked)
    {
        // Rings and pieces are tried in order and the first hit wins, so one click never selects
        // two overlapping pieces.
        for (i32 r = 0; r < kRings; ++r)
        {
            for (cSceneObject* piece : m_pieces[r])
            {
                if (!IsVisualHit(piece))
                    continue;
                // The place is the one under the cursor, not the one nearest the piece. It may be
                // null, which is not checked until the second click.
                m_firstPlace = FindHitPlace(r);
                m_picked = piece;
                m_pickedRing = r;
                piece->GetTransform().SetColor(0.7f, 0.7f, 0.7f, 1.0f);
                return false;
            }
        }
        return false;
    }
    cSceneObject* second = nullptr;
    // Just the picked ring is searched and the picked piece is passed over, so clicking it again,
    // another ring or empty space drops the selection.
    for (cSceneObject* piece : m_pieces[m_pickedRing])
    {
        if (piece != m_picked && IsVisualHit(piece))
        {
            second = piece;
            break;
        }
    }
    m_secondPlace = second ? FindHitPlace(m_pickedRing) : nullptr;
    // Both pieces must lie over a place of the ring to fly; otherwise the selection is dropped.
    if (!second || !m_firstPlace || !m_secondPlace || m_firstPlace == m_secondPlace)
    {
        m_secondPlace = nullptr;
        Drop();
        return false;
    }
    m_second = second;
    // Each piece becomes a child of the place it lies on, because the motion belongs to the place
    // and carries the piece along.
    m_picked->GetLinks().SetParent(m_firstPlace, true);
    m_second->GetLinks().SetParent(m_secondPlace, true);
    const std::vector<cSceneObject*>& places = m_places[m_pickedRing];
    ShowPlace(m_firstPlace, true);
    ShowPlace(m_secondPlace, true);
    // Motions are named by the target's number, one more than its index: flying to the place at
    // index 2 plays "fly_to_3". Both places come from this ring's list, so IndexIn does not return
    // -1 here.
    m_firstPlace->GetMotionProxy().PlayMotion("fly_to_" + IntToString(IndexIn(places, m_secondPlace) + 1));
    m_secondPlace->GetMotionProxy().PlayMotion("fly_to_" + IntToString(IndexIn(places, m_firstPlace) + 1));
    PlaySound("switch", false, true);
    m_swapStarted = true;
    m_picked->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    return false;
}

bool cMinigamePicture::CheckSolved()
{
    for (i32 r = 0; r < kRings; ++r)
    {
        for (std::size_t j = 0; j < m_pieces[r].size(); ++j)
        {
            // The expected name is built from the indexes: the third piece of the first ring (r =
            // 0, j = 2) belongs on "dummy_1_3".
            const std::string own =
                "dummy_" + IntToString(r + 1) + "_" + IntToString(static_cast<i32>(j) + 1);
            if (FindPlaceOf(m_pieces[r][j], r) != own)
                return false;
        }
    }
    return true;
}

void cMinigamePicture::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (m_swapStarted)
    {
        // The motions may not report playing in the frame they start.
        m_swapStarted = false;
        return;
    }
    // After a single click m_secondPlace is still null, so a mere selection does not get in here.
    if (m_firstPlace && m_secondPlace && !IsAnimating())
    {
        // The pieces must leave the places before these are hidden, or they would vanish with
        // them.
        m_picked->GetLinks().SetParent(this, true);
        m_second->GetLinks().SetParent(this, true);
        m_firstPlace->GetMotionProxy().PlayMotion("start");
        m_secondPlace->GetMotionProxy().PlayMotion("start");
        ShowPlace(m_firstPlace, false);
        ShowPlace(m_secondPlace, false);
        m_firstPlace = m_secondPlace = nullptr;
        // Clearing these ends IsSwapping, which lets HandleInput take clicks again.
        m_picked = m_second = nullptr;
    }
    if (!IsSolved() && CheckSolved())
        SolveWithVictorySound();
}

void cMinigamePicture::Show()
{
    cMinigameBase::Show();
    for (i32 r = 0; r < kRings; ++r)
    {
        // A piece may still be grey from a selection open when the window closed; the pointers are
        // cleared below without Drop, so the tint is removed here.
        for (cSceneObject* piece : m_pieces[r])
            piece->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        for (cSceneObject* place : m_places[r])
        {
            place->GetProperties().SetVisible(false);
            place->GetProperties().SetFresh(false);
        }
    }
    m_firstPlace = m_secondPlace = nullptr;
    m_picked = m_second = nullptr;
    m_swapStarted = false;
}
