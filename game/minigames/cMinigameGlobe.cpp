/*
 * Runs a puzzle in which a nail must be pressed over one animal after another on a turning globe.
 * The constructor resolves the scene objects and clip lengths, and Show sets the first target and
 * a random rotation. HandleInput then turns mouse input into PressNail or Drag; both drags are
 * stored as clip times, not as angles or distances. PressNail moves m_target and m_step on and
 * sets m_done after the last hit, and Update then plays the opening clip and solves the puzzle
 * once it has ended.
 */
#include "game/minigames/cMinigameGlobe.h"

#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/math/Random.h"
#include "engine/math/cOrientedBox.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "game/minigames/GlobeRules.h"
#include "game/minigames/MinigameHelpers.h"

namespace
{
// m_target and the constants below index this order, so moving an entry changes which animal is
// asked for. The strings are scene names and must keep their spelling.
const char* const kAnimalNames[cMinigameGlobe::kAnimals] = {"withe_house", "eagle", "octopus", "alifant",
                                                            "bear",        "tiger", "camel",   "shark"};
// Places in the animals list.
constexpr i32 kOctopus = 2;
constexpr i32 kAlifant = 3;
constexpr i32 kTiger = 5;
constexpr i32 kShark = 7;

const char* const kAnimalPath = "glob_stoika/south_bottom/sever_top/";

// The cursor on the virtual screen, y down: the drag speed is the same in any window size and in
// full screen, where the back buffer has the screen's size.
cVector3d CursorPixels()
{
    return cGraphics::GetInstance()->ScreenFromBackBuffer(
        cInputManager::GetInstance()->GetPosition(cInputManager::kMouse));
}

bool IsHit(cSceneObject* object)
{
    cRay ray;
    object->GetPickRay(&ray);
    return object->HitTestVisual(ray);
}

// The object's local box under its world matrix.
cOrientedBox BoxOf(cSceneObject* object)
{
    cOrientedBox box(object->GetTransform().GetLocalBounds());
    box.SetMatrix(object->GetTransform().GetWorldMatrix());
    return box;
}
} // namespace

cMinigameGlobe::cMinigameGlobe(const std::string&, cSceneObject* parent) : cMinigameBase("globe", parent)
{
    cSceneLinks& links = GetLinks();
    m_tableSprut = links.FindChild("table_sprut");
    m_tableAlifant = links.FindChild("table_alifant");
    m_tableTiger = links.FindChild("table_tiger");
    m_tableShark = links.FindChild("table_shark");
    m_ruler = links.FindByPath("glob_stoika/ruller");
    m_nail = links.FindByPath("glob_stoika/ruller/nail");
    m_globeTop = links.FindByPath("glob_stoika/south_bottom/sever_top");
    m_globeBody = links.FindByPath("glob_stoika/south_bottom");
    m_background = links.FindChild("background");
    const std::pair<cSceneObject*, const char*> required[] = {
        {m_tableSprut, "table_sprut"},
        {m_tableAlifant, "table_alifant"},
        {m_tableTiger, "table_tiger"},
        {m_tableShark, "table_shark"},
        {m_ruler, "glob_stoika/ruller"},
        {m_nail, "glob_stoika/ruller/nail"},
        {m_globeTop, "glob_stoika/south_bottom/sever_top"},
        {m_globeBody, "glob_stoika/south_bottom"},
        {m_background, "background"}};
    for (const auto& [object, name] : required)
    {
        // The first missing object ends the constructor, leaving the clip lengths 0, the animals
        // null and the sounds unbound.
        if (!object)
        {
            NoteMissing(name);
            return;
        }
    }
    // Drawn after the globe.
    for (const char* name : {"bear", "alifant", "octopus", "eagle", "tiger", "shark", "camel", "withe_house"})
    {
        if (cSceneObject* animal = links.FindByPath(std::string(kAnimalPath) + name))
            animal->SetSortKey(1);
    }
    m_rotationLength = m_globeBody->GetMotionProxy().GetMotionLength("globroot1");
    m_rulerLength = m_ruler->GetMotionProxy().GetMotionLength("rule_on");
    for (i32 i = 0; i < kAnimals; ++i)
    {
        m_animals[i] = links.FindByPath(std::string(kAnimalPath) + kAnimalNames[i]);
        if (!m_animals[i])
        {
            NoteMissing(std::string(kAnimalPath) + kAnimalNames[i]);
            return;
        }
    }
    if (cSceneObject* background = GetLinks().FindChild("background"))
        ClipCameraToObject(GetCamera()->camera, background);
    BindSound("button_click", "button_click");
    BindSound("roll", "roll");
    BindSound("keys", "keys");
    // The frame sits in front of the globe's stand.
    if (cSceneObject* border = GetBorder())
    {
        cMatrix local = border->GetTransform().GetLocalMatrix();
        // Only the z of the translation changes; the frame keeps its x and y.
        local.m[3][2] = -1100.0f;
        border->GetTransform().SetLocalMatrix(local);
    }
}

bool cMinigameGlobe::HandleInput()
{
    // Dropping the drag here keeps a button still held after a clip from moving the piece on; a
    // new press is needed.
    if (m_solved || IsAnimating() || m_done)
    {
        m_dragged = nullptr;
        return false;
    }
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    if (mouse.IsPressed(cInputManager::kMouseLeft))
    {
        if (IsHit(m_nail))
            PressNail();
        // A press on the nail may also start a drag of the ruler or the globe under it.
        cSceneObject* grabbed = IsHit(m_ruler) ? m_ruler : IsHit(m_globeTop) ? m_globeTop : nullptr;
        // The ruler is tested first, so it wins where it covers the globe. Taking the cursor now
        // makes the first Drag measure from the press, not from the end of an earlier drag.
        if (grabbed)
        {
            m_dragged = grabbed;
            m_lastCursor = CursorPixels();
        }
        return false;
    }
    if (!mouse.IsDown(cInputManager::kMouseLeft))
    {
        m_dragged = nullptr;
        return false;
    }
    if (m_dragged)
        Drag();
    return false;
}

void cMinigameGlobe::PressNail()
{
    PlaySound("button_click", false, true);
    // Only the current target's box is tested, so a press over another animal alone is a miss and
    // leaves m_step and m_target as they are.
    if (!BoxOf(m_nail).Intersects(BoxOf(m_animals[m_target])))
    {
        m_nail->GetMotionProxy().PlayMotion("nail_miss");
        return;
    }
    struct sStep
    {
        cSceneObject* fadeOn;
        cSceneObject* fadeOff;
        i32 next;
    };
    // Row m_step is applied when its animal is hit, and next names the animal for the following
    // row. From Show's target 0, withe_house, the first hit fades table_sprut on and asks for
    // place 2, the octopus; the second swaps it for table_alifant and asks for place 3. The last
    // row's next is never tested, because m_done stops input.
    const sStep steps[kSequence] = {{m_tableSprut, nullptr, kOctopus},
                                    {m_tableAlifant, m_tableSprut, kAlifant},
                                    {m_tableTiger, m_tableAlifant, kTiger},
                                    {m_tableShark, m_tableTiger, kShark},
                                    {nullptr, m_tableShark, kShark}};
    const sStep& step = steps[m_step];
    if (step.fadeOn)
    {
        PlaySound("roll", false, true);
        step.fadeOn->GetMotionProxy().PlayMotion("fade_on");
    }
    if (step.fadeOff)
        step.fadeOff->GetMotionProxy().PlayMotion("fade_off");
    m_target = step.next;
    if (m_step + 1 < kSequence)
        ++m_step;
    else
        m_done = true;
    m_nail->GetMotionProxy().PlayMotion(m_done ? "nail_hit" : "nail_miss");
}

void cMinigameGlobe::Drag()
{
    const cVector3d cursor = CursorPixels();
    if (m_dragged == m_globeTop)
    {
        const f32 dx = cursor.x - m_lastCursor.x;
        m_lastCursor = cursor;
        // Without a turning clip there is nothing to wrap into.
        if (m_rotationLength > 0.0f)
            SetRotation(TurnGlobe(m_rotation, dx, m_rotationLength));
    }
    else
    {
        const f32 dy = cursor.y - m_lastCursor.y;
        m_lastCursor = cursor;
        m_rulerPosition = SlideRuler(m_rulerPosition, dy, m_rulerLength);
        m_ruler->GetMotionProxy().SetMotionTime("rule_on", m_rulerPosition);
    }
}

// The value is stored and posed as given; Drag has TurnGlobe wrap it first, so other callers must
// pass a time within the clip.
void cMinigameGlobe::SetRotation(f32 rotation)
{
    m_rotation = rotation;
    m_globeBody->GetMotionProxy().SetMotionTime("globroot1", m_rotation);
}

void cMinigameGlobe::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    // The clips of the last hit must end first. The next free call starts globopen, and the one
    // after that clip solves the puzzle; m_opened tells the two apart.
    if (m_solved || !m_done || IsAnimating())
        return;
    if (!m_opened)
    {
        m_opened = true;
        GetMotionProxy().PlayMotion("globopen");
        PlaySound("keys", false, true);
        return;
    }
    SolveWithVictorySound();
}

void cMinigameGlobe::Show()
{
    cMinigameBase::Show();
    m_opened = false;
    m_step = 0;
    cMotionProxy& motions = GetMotionProxy();
    motions.SetMotionLoop("globroot1", true);
    GetAnimationProxy().SetAnimationLoop("globroot1", true);
    motions.PlayMotion("rule_on");
    motions.PlayMotion("globroot1");
    // Both clips are started and stopped at once, then posed by time below, so that they rest
    // where the drags take them up.
    motions.StopMotions();
    // With a clip of 8 seconds, a draw of 0.25 starts the globe at 2. A missing clip gives 0.
    m_rotation = m_rotationLength > 0.0f ? RandomFloat() * m_rotationLength : 0.0f;
    m_rulerPosition = 0.0f;
    m_dragged = nullptr;
    motions.SetMotionTime("globroot1", m_rotation);
    motions.SetMotionTime("rule_on", 0.0f);
    m_target = 0;
    m_done = false;
}
