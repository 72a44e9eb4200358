/*
 * Runs the panel shown during play: the inventory strip, the aims window, the hint button, the
 * search lists, the tooltip and whatever hangs on the cursor. Aims, item counts and the hint
 * charge live in the game progress, and the panel changes them there along with what it shows.
 * Slots wander between m_freeSlots and m_usedSlots, and a slot's index in the used list decides
 * its home on the strip. Button and slot handlers note a taken click in m_clickTaken, which Update
 * clears and WasClickedThisFrame reports. Closing the aims is spread over frames: CloseAims starts
 * the animation and Update hides the windows when it has ended.
 */
#include "game/panel/cGamePanel.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/math/cBoundingBox.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/models/cModelReference.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneResource.h"
#include "engine/sound/cSoundManager.h"
#include "engine/text/cGraphicsText.h"
#include "engine/widgets/WidgetInput.h"
#include "engine/windows/cOptionsMenu.h"
#include "game/cGameProgress.h"
#include "game/location/cLocationForm.h"
#include "game/panel/cInventory.h"
#include "game/sGameState.h"
#include "game/story/cDialogManager.h"
#include "game/story/cMapForm.h"
#include "platform/RenderDevice.h"

#include <algorithm>

namespace
{
// Seconds after closing the aims in which the aims button does nothing, so the press that closed
// them cannot open them again at once.
constexpr f32 kAimsLock = 0.3f;
constexpr f32 kHintZ = -1600.0f;
constexpr f32 kFlyDuration = 0.8f;
constexpr f32 kFlyEffectLife = 2.0f;
constexpr i32 kMaxAimLines = 5;
// The aims window for 1, 2, 3, 4 and 5 or more aims.
const char* const kAimWindows[] = {"objectives_02", "objectives_01", "objectives_03", "objectives_00",
                                   "objectives_04"};

// Can be null when no game is in progress; the callers here test it before they touch aims, counts
// or the charge.
cGameProgress* Progress()
{
    return cGameProgress::GetCurrent();
}

cSceneEventHandler Handler(cGamePanel* panel, void (cGamePanel::*method)(cSceneObject*))
{
    return cSceneEventHandler(MakeMemberDelegate(panel, method));
}

// Everything up to and including the first "#" orders the aims and is never shown.
std::string ShownAimText(const std::u16string& stored)
{
    // "3#Open the gate" is shown as "Open the gate"; a text without "#" is shown whole.
    const std::size_t hash = stored.find(u'#');
    return ToUtf8(hash == std::u16string::npos ? stored : stored.substr(hash + 1));
}

// Motion and animation share one clip name and start together. A null object is ignored, so
// callers may pass the result of a failed lookup.
void PlayMotionAndAnimation(cSceneObject* object, const std::string& clip)
{
    if (!object)
        return;
    object->GetMotionProxy().PlayMotion(clip);
    object->GetAnimationProxy().PlayAnimation(clip);
}

// Unlike PlayMotionAndAnimation this needs an object; the callers test m_objectives first.
bool IsAnimatingAnything(cSceneObject* object)
{
    return object->GetAnimationProxy().IsAnyAnimationPlaying() ||
           object->GetMotionProxy().IsAnyMotionPlaying();
}

// The cursor on the virtual screen the panel is laid out in (the tooltip's limits, the cursor
// objects), not in back-buffer pixels: in full screen the back buffer has the screen's size.
cVector3d CursorPosition()
{
    return cGraphics::GetInstance()->ScreenFromBackBuffer(
        cInputManager::GetInstance()->GetPosition(cInputManager::kMouse));
}

// The cursor's place in the world the panel draws in: the virtual screen's y runs down from its
// top, the world's y up from its bottom.
cVector3d WorldFromScreen(const cVector3d& screen)
{
    // With a virtual screen from 0 to 768 in height, y = 100 on the screen becomes 768 - 100 = 668
    // in the world.
    const i32* rect = cGraphics::GetInstance()->GetVirtualRect();
    return cVector3d(screen.x, static_cast<f32>(rect[1] + rect[3]) - screen.y, screen.z);
}

bool IsRightPressed()
{
    return cInputManager::GetInstance()
        ->GetRecord(cInputManager::kMouse)
        .IsPressed(cInputManager::kMouseRight);
}
} // namespace

// The template has to be built before the first Child call, since the lookups search what it
// created. Parts the template lacks are logged and stay null, and the rest of the panel works
// without them. A null effectLayer leaves the window without a parent object.
cGamePanel::cGamePanel(cSceneObject* effectLayer)
    : cGameWindow("game_panel", effectLayer ? effectLayer->GetLinks().FindByPath("rt/target") : nullptr,
                  false)
{
    sGameState& state = sGameState::Get();
    state.panelExists = true;
    sGameState::Publish(state.gamePanel, this);

    m_effects.Load("effects_desc");
    if (!BuildFromTemplate("gamepanel"))
        LOG_ERROR("game panel: no scene template \"gamepanel\"; the panel stays empty");

    // The empty name stands for the template's own list. RemoveIspyList refuses an empty name, so
    // this entry stays for the panel's lifetime.
    m_ispyLists[""] = Child("diary/lines_parent");
    m_objectives = Child("objectives");
    // A missing window is stored as null instead of being left out, because OnAimsButton picks the
    // window by its position in this list.
    for (const char* name : kAimWindows)
        m_aimWindows.push_back(Child(name));
    m_hintFx = Child("hint_fx");
    m_hintFx2 = Child("hint_fx_2");
    for (cSceneObject* fx : {m_hintFx, m_hintFx2})
        if (fx)
        {
            fx->GetProperties().SetEnabled(false);
            fx->SetSortKeyRecursive(100);
        }
    m_roomObjects = Child("clothes");
    SetAlwaysCollect(true);
    SetSortKey(100);

    std::vector<cSceneObject*> slots;
    if (cSceneObject* strip = Child("slots_parent"))
    {
        strip->GetLinks().CollectNumbered(slots, "inventory_", 0);
        m_strip = strip;
    }
    // No slot is in either list yet, so this clears the item list and the cursor state; the slots
    // are added below.
    ResetInventory();
    for (cSceneObject* object : slots)
    {
        // An object of another type is skipped before anything is stored, so m_allSlots and
        // m_slotHomes keep matching indices.
        auto* slot = dynamic_cast<cInventory*>(object);
        if (!slot)
        {
            LOG_ERROR("game panel: \"%s\" is not of the type \"inventory\"", object->GetName().c_str());
            continue;
        }
        m_allSlots.push_back(slot);
        // Homes are taken now, while the slots still stand where the template put them. They are
        // local to the strip, and SlotHome turns them into world positions when needed.
        m_slotHomes.push_back(slot->GetTransform().GetLocalMatrix());
        m_freeSlots.push_back(slot);
        slot->SetEventHandler("click", Handler(this, &cGamePanel::OnSlotClick));
        slot->SetEventHandler("select", Handler(this, &cGamePanel::OnSlotSelect));
        slot->SetEventHandler("drop", Handler(this, &cGamePanel::OnSlotDrop));
    }
    if (slots.empty())
        LOG_ERROR("game panel: no inventory slots under \"slots_parent\"");

    const std::pair<const char*, void (cGamePanel::*)(cSceneObject*)> buttons[] = {
        {"menu_button", &cGamePanel::OnMenuButton},
        {"hint_button", &cGamePanel::OnHintButton},
        {"room_button", &cGamePanel::OnRoomButton},
        {"button_aims_back/aims", &cGamePanel::OnAimsButton}};
    for (const auto& [path, method] : buttons)
        if (cSceneObject* button = Child(path))
            button->SetEventHandler("on_click", Handler(this, method));

    m_hintButton = Child("hint_button");
    if (m_hintButton)
    {
        // The clips are started and stopped at once: they are not meant to run by themselves,
        // since UpdateHintCharge sets their phase and time from the charge in each frame.
        m_hintButton->GetAnimationProxy().PlayAnimation("hint");
        m_hintButton->GetAnimationProxy().StopAnimations();
        m_hintButton->GetMotionProxy().PlayMotion("hint");
        m_hintButton->GetMotionProxy().StopMotions();
    }

    m_options = new cOptionsMenu("options");
    m_options->SetSortKeyRecursive(90);
    m_options->SetEventHandler("back_to_mmenu", Handler(this, &cGamePanel::OnBackToMainMenu));
    m_options->SetShowSound("menu_appear");

    m_hintSound = FindSound("hint");
    m_hintFullSound = FindSound("hint_full");
    PlayMotionAndAnimation(this, "reset");
}

cGamePanel::~cGamePanel()
{
    sGameState& state = sGameState::Get();
    // The flag and the published pointer are withdrawn first, before the panel's own parts are let
    // go.
    state.panelExists = false;
    sGameState::Withdraw(state.gamePanel, this);
    m_cursorItem.reset();
    m_itemList.Reset();
    m_flies.clear();
}

// Returns null for a missing path, so callers must test the result. Some paths are looked up again
// during play, and m_missingLogged keeps the error to one line per path.
cSceneObject* cGamePanel::Child(const std::string& path)
{
    cSceneObject* child = GetLinks().FindByPath(path);
    if (!child && std::find(m_missingLogged.begin(), m_missingLogged.end(), path) == m_missingLogged.end())
    {
        m_missingLogged.push_back(path);
        LOG_ERROR("game panel: the template has no \"%s\"; what it does is skipped", path.c_str());
    }
    return child;
}

bool cGamePanel::IsDialogRunning() const
{
    // The dialogue manager is a window of the story that shows with every location: a dialogue
    // runs while it is busy. A stand-in of another type counts while it shows.
    const cSceneObject* dialogs = sGameState::Get().dialogManager;
    // Without a dialogue manager the cast gives null and the last line answers false.
    if (const auto* manager = dynamic_cast<const cDialogManager*>(dialogs))
        return manager->GetProperties().IsVisible() && manager->IsBusy();
    return dialogs && dialogs->GetProperties().IsVisible();
}

void cGamePanel::PlayOnPanel(const std::string& clip)
{
    PlayMotionAndAnimation(this, clip);
}

// ---- layout, buttons, input, update and drawing

bool cGamePanel::IsObjectivesVisible() const
{
    return m_objectives && m_objectives->GetProperties().IsVisible();
}

// The options count while they are visible, but the map counts only in the state kWorking.
bool cGamePanel::IsOptionsOrMapOpen() const
{
    if (m_options && m_options->GetProperties().IsVisible())
        return true;
    auto* map = dynamic_cast<cGameWindow*>(sGameState::Get().mapWindow);
    return map && map->GetState() == kWorking;
}

bool cGamePanel::IsCursorOverHintButton()
{
    return m_hintButton && m_hintButton->IsCursorOverBounds();
}

namespace
{
// Searches depth first and stops at the first hit. An object with alpha 0 hides its whole subtree
// from the search, and children that are hidden or disabled are not entered. The visibility of the
// object passed in is not looked at, which is why IsCursorOverShownPart tests the panel's own
// first.
bool HitsShownPart(cSceneObject* object)
{
    if (object->GetTransform().GetWorldColor().a <= 0.0f)
        return false;
    cRay ray;
    if (object->GetController() && object->GetController()->HitTest(*object->GetPickRay(&ray)))
        return true;
    for (cSceneObject* child : object->GetChildren())
    {
        const cSceneProperties& properties = child->GetProperties();
        if (properties.IsVisible() && properties.IsEnabled() && HitsShownPart(child))
            return true;
    }
    return false;
}
} // namespace

bool cGamePanel::IsCursorOverShownPart()
{
    return GetProperties().IsVisible() && HitsShownPart(this);
}

// Looks at the used slots alone; a slot that went back to the free list no longer counts, even if
// its timer still runs. AreItemsFlying follows the same rule.
bool cGamePanel::AreSlotsSliding() const
{
    return std::any_of(m_usedSlots.begin(), m_usedSlots.end(),
                       [](const cInventory* slot) { return slot->GetSlideTimer() > 0.0f; });
}

bool cGamePanel::AreItemsFlying() const
{
    return std::any_of(m_usedSlots.begin(), m_usedSlots.end(),
                       [](const cInventory* slot) { return slot->HasFlyIns(); });
}

void cGamePanel::OnMenuButton(cSceneObject*)
{
    // Noted before the test for the options window, so the click belongs to the panel even when
    // there is nothing to open.
    m_clickTaken = true;
    if (!m_options)
        return;
    m_options->MoveInParent(false);
    m_options->cGameWindow::Show();
    // The game's own show, not the options window's: the sliders and boxes still take the
    // configured values. Modal all the same: a click on the window is not also one on what lies
    // under it (a dialogue it would move on, a puzzle it would close).
    m_options->SetModal(true);
    m_options->ShowConfiguredValues();
    m_options->GetTransform().SetLocalMatrix(cMatrix(cVector3d(0.0f, 0.0f, -1500.0f)));
    m_options->GetTransform().SetMatrixDirty();
}

void cGamePanel::OnBackToMainMenu(cSceneObject*)
{
    m_clickTaken = true;
    cLocationForm::ReturnToMainMenu(true);
    if (m_options)
        m_options->Hide();
}

void cGamePanel::OnHintButton(cSceneObject*)
{
    // The click is taken even while a dialogue blocks the hint, so it does not also count for what
    // lies under the button.
    m_clickTaken = true;
    if (IsDialogRunning())
        return;
    // The main location's hint use sets the charge to 0 and points at the next hint.
    cLocationForm::UseMainHint();
}

void cGamePanel::OnRoomButton(cSceneObject*)
{
    if (IsOptionsOrMapOpen())
        return;
    SetTooltip(std::u16string());
    if (auto* map = dynamic_cast<cMapForm*>(sGameState::Get().mapWindow))
    {
        // The mode is switched off for this one Show and must be set before it; it is put back on
        // right after, so later openings find it on.
        map->SetNextMode(false);
        map->Show();
        map->SetNextMode(true);
    }
}

// Asks the button's controller with a pick ray, whereas IsCursorOverHintButton tests the object's
// bounds. Whether the button is enabled plays no part here.
bool cGamePanel::IsHintButtonUnderPointer()
{
    cRay ray;
    return m_hintButton && m_hintButton->GetController() &&
           m_hintButton->GetController()->HitTest(*m_hintButton->GetPickRay(&ray));
}

// First reports a click that a handler has already noted, then works out from the pointer's
// position whether the panel would take one. The second half is needed when the question comes
// before the panel's own input pass. The mouse button is not tested, so the answer has a meaning
// only in a frame with a click. A hidden or disabled panel takes nothing beyond what was noted.
bool cGamePanel::WasClickedThisFrame()
{
    if (m_clickTaken)
        return true;
    const cSceneProperties& properties = GetProperties();
    if (!properties.IsEffectiveVisible() || !properties.IsEffectiveEnabled())
        return false;
    if (IsHintButtonUnderPointer())
        return true;
    // A slot takes the pointer as its own input pass would: a held item, the slot shown and
    // enabled, and no dialogue running (a hovered slot then names nothing).
    if (IsDialogRunning())
        return false;
    for (cInventory* slot : m_usedSlots)
    {
        const cSceneProperties& slotProperties = slot->GetProperties();
        cRay ray;
        if (slot->GetTotal() > 0 && slotProperties.IsEffectiveVisible() &&
            slotProperties.IsEffectiveEnabled() && slot->HitTestVisual(*slot->GetPickRay(&ray)))
            return true;
    }
    return false;
}

bool cGamePanel::HandleInput()
{
    // Both flags describe one input pass and start afresh here; m_slotPicked then shields an item
    // picked up in this pass from DropCursorItem.
    m_slotPicked = false;
    // The hint button is disabled while it charges, yet a pointer on it still counts as the
    // panel's, so the click does not fall through to the scene.
    m_clickTaken = IsHintButtonUnderPointer();

    const i32* rect = cGraphics::GetInstance()->GetVirtualRect();
    cVector3d cursor = CursorPosition();
    // Keeps attached objects on the virtual screen when the pointer leaves it.
    cursor.x = std::clamp(cursor.x, 0.0f, static_cast<f32>(rect[2] - rect[0]));
    cursor.y = std::clamp(cursor.y, 0.0f, static_cast<f32>(rect[3] - rect[1]));
    for (cSceneObject* object : m_cursorObjects)
    {
        // Only x and y follow the cursor; rotation, scale and depth stay those of the object.
        cMatrix world = object->GetTransform().GetWorldMatrix();
        const cVector3d at = WorldFromScreen(cursor);
        world.SetTranslation({at.x, at.y, world.GetTranslation().z});
        object->GetTransform().SetWorldMatrix(world);
    }

    // A right press puts the held item back: the slot kept its count all along, so clearing the
    // cursor model and m_heldSlot is enough.
    if (IsRightPressed())
    {
        m_cursorItem.reset();
        m_heldSlot = nullptr;
        return false;
    }
    // The panel is the top modal window while the aims are open, so a left press anywhere closes
    // them. A press during the show or hide animation is ignored, which keeps the two clips from
    // cutting into each other.
    if (!IsDialogRunning() && IsLeftPressed() && cSceneManager::GetInstance()->GetTopModalWindow() == this &&
        m_objectives && !IsAnimatingAnything(m_objectives))
        CloseAims();
    return false;
}

// Ends the modal state at once, although the window is still fading; Update takes that as the sign
// to hide the window when the animation is over.
void cGamePanel::CloseAims()
{
    SetModal(false);
    PlayMotionAndAnimation(m_objectives, "obj_hide");
    m_aimsLock = kAimsLock;
}

void cGamePanel::Update(f32 dt)
{
    // What the panel's own input pass took belongs to this frame only: the location asks before
    // the next pass and must not read it then.
    m_clickTaken = false;
    m_aimsLock -= dt;
    // The index moves on only when nothing was erased, because erasing shifts the next flight into
    // the current place.
    for (std::size_t i = 0; i < m_flies.size();)
    {
        m_flies[i].Update(dt);
        if (m_flies[i].IsFinished())
            m_flies.erase(m_flies.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Second half of CloseAims: the window is visible, the panel is no longer the top modal window
    // and "obj_hide" has run out.
    if (m_objectives && m_objectives->GetProperties().IsVisible() &&
        cSceneManager::GetInstance()->GetTopModalWindow() != this && !IsAnimatingAnything(m_objectives))
    {
        m_objectives->GetProperties().SetVisible(false);
        // The aims windows stand beside "objectives", not under it: their lines go with it.
        for (cSceneObject* window : m_aimWindows)
            if (window)
                window->GetProperties().SetVisible(false);
    }
    cGameWindow::Update(dt);
    UpdateHintCharge(dt);
    m_itemList.Update(dt);
}

void cGamePanel::Render()
{
    // Drawing order decides what covers what: the panel's tree first, then the flights, the held
    // item and last the tooltip. The last two are drawn without depth testing, so they cover the
    // panel whatever its depth.
    cSceneObject::Render();
    for (cPanelFly& fly : m_flies)
        fly.Render();
    cGraphics* graphics = cGraphics::GetInstance();
    const cVector3d cursor = CursorPosition();
    if (m_cursorItem && m_cursorItem->GetModel())
    {
        cVector3d centre;
        m_cursorItem->GetModel()->GetBoundingBox().GetCenter(&centre);
        const f32 scale = 0.8f;
        // Its centre 30 px right of the cursor and 40 px above it.
        const cVector3d at = WorldFromScreen(cVector3d(cursor.x + 30.0f, cursor.y - 40.0f, 0.0f));
        // The model's centre is scaled with it, so the offset is scaled too: a centre at (10, 20)
        // shifts the model by (-8, -16), which puts the centre exactly on the wanted point.
        const cMatrix world(cVector3d(at.x - centre.x * scale, at.y - centre.y * scale, 0.0f),
                            cVector3d(scale, scale, scale));
        graphics->SetWorldMatrix(world);
        graphics->SetZEnable(false);
        m_cursorItem->Draw(1.0f, 1.0f, 1.0f, 1.0f);
        graphics->SetZEnable(true);
    }
    if (!m_tooltip.empty() && m_tooltipLayout.vertexCount > 0)
    {
        const cBoundingBox& box = m_tooltipLayout.bounds;
        graphics->SetWorldMatrix(cMatrix(
            TooltipOrigin(cursor.x, cursor.y, box.max.x - box.min.x, box.max.y - box.min.y)));
        graphics->SetZEnable(false);
        const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        cGraphicsText::GetInstance()->DrawText(m_tooltipLayout, white);
        graphics->SetZEnable(true);
    }
}

// Works in screen coordinates. For a cursor at (950, 750) and a width of 200, the low position
// moves the text to (990, 700); its right edge would be 1190, so x drops by 190 to 800. The right
// limit is applied last because the first step can push the text over it.
cVector3d cGamePanel::PlaceTooltip(f32 cursorX, f32 cursorY, f32 width)
{
    cVector3d at(cursorX, cursorY, 0.0f);
    if (at.y > 730.0f)
    {
        at.x += 40.0f;
        at.y -= 50.0f;
    }
    if (at.x + width > 1000.0f)
        at.x -= at.x + width - 1000.0f;
    return at;
}

cVector3d cGamePanel::TooltipOrigin(f32 cursorX, f32 cursorY, f32 width, f32 height)
{
    // The line hangs from the placed point, as it reads on the screen; the text grows upwards
    // from its origin.
    const cVector3d top = WorldFromScreen(PlaceTooltip(cursorX, cursorY, width));
    // With a screen height of 768, a placed y of 700 is 68 in the world, and a text 20 high gets
    // its origin at 48.
    return cVector3d(top.x, top.y - height, top.z);
}

void cGamePanel::SetTooltip(const std::u16string& text)
{
    // The layout is rebuilt only when the text changes, so callers may set the same tooltip in
    // every frame.
    if (text == m_tooltip)
        return;
    // During a dialogue the empty text is stored, not the one asked for. The same request after
    // the dialogue therefore differs from m_tooltip and is laid out then.
    m_tooltip = IsDialogRunning() ? std::u16string() : text;
    // The layout points into this vector, so it must get its full size before data() is taken and
    // must not grow while the layout is in use.
    m_tooltipVertices.assign(TextVertexCapacity(m_tooltip.size()), sTextVertex{});
    m_tooltipLayout = cTextLayout();
    m_tooltipLayout.vertices = m_tooltipVertices.data();
    m_tooltipLayout.vertexCapacity = static_cast<u32>(m_tooltipVertices.size());
    const i32* virtualRect = cGraphics::GetInstance()->GetVirtualRect();
    const i32 rect[4] = {0, 0, virtualRect[2] - virtualRect[0], virtualRect[3] - virtualRect[1]};
    cGraphicsText::GetInstance()->BuildText(m_tooltipFont, rect, &m_tooltipLayout, m_tooltip, 0);
    ++m_tooltipLayouts;
}

// The location's name is used as a property name on the room objects. Objects are only switched on
// here; Show hides them all beforehand, so calls for several locations add up.
void cGamePanel::ShowRoomObjects(const std::string& location)
{
    if (!m_roomObjects)
        return;
    for (cSceneObject* child : m_roomObjects->GetChildren())
        if (child->GetProperties().GetProperty(location) == "true")
            child->GetProperties().SetVisible(true);
}

// Brings the panel back to a fresh state and then replays the progress onto it. Attached cursor
// objects return to their places, room objects and the aims window are hidden, the tooltip is
// emptied, and the active aims are announced again.
void cGamePanel::Show()
{
    if (cSceneObject* aimText = GetLinks().FindByPath("text_aim"))
        aimText->SetSortKey(10);
    m_aimsLock = 0.0f;
    ReleaseCursorObject(nullptr);
    if (m_roomObjects)
        for (cSceneObject* child : m_roomObjects->GetChildren())
            child->GetProperties().SetVisible(false);
    cGameWindow::Show();
    PlayOnPanel("start");
    if (m_objectives)
        m_objectives->GetProperties().SetVisible(false);
    SetTooltip(std::u16string());
    if (cGameProgress* progress = Progress())
    {
        // The names are collected before the replay, because AddAim writes to the map this loop
        // walks.
        std::vector<std::string> active;
        for (const auto& [aim, state] : progress->stateMap)
            if (state == 1)
                active.push_back(aim);
        for (const std::string& aim : active)
        {
            // AddAim ignores an aim whose state is not 0, so the state is taken back first. The
            // number 0 keeps the stored text as it is, with the prefix it may already have.
            progress->stateMap[aim] = 0;
            AddAim(aim, progress->textMap[aim], 0);
        }
        // UpdateHintCharge plays "glow" only when the charge becomes full, so a charge that was
        // already full needs it here.
        if (progress->hintCharge >= 1.0f)
            PlayOnPanel("glow");
    }
    for (cInventory* slot : m_usedSlots)
        slot->UpdateCountText();
}

void cGamePanel::Close()
{
    cGameWindow::Hide();
    if (m_options && m_options->GetProperties().IsVisible())
        m_options->Hide();
}

void cGamePanel::SetState(i32 state)
{
    // The panel takes input in the state kWorking alone, so it is disabled while it opens or
    // closes, and WasClickedThisFrame follows this through the effective enabled flag.
    GetProperties().SetEnabled(state == kWorking);
    cGameWindow::SetState(state);
}

// ---- aims and hints

void cGamePanel::AddAim(const std::string& aim, const std::u16string& text, i32 number)
{
    cGameProgress* progress = Progress();
    // An unknown aim reads as 0. State 1 means active and 2 solved, so an aim is announced once
    // and a solved one does not come back.
    if (!progress || progress->stateMap[aim] != 0)
        return;
    if (!text.empty())
    {
        PlayOnPanel("task");
        if (cSceneObject* line = Child("text_aim"))
            line->GetProperties().SetProperty("text", ShownAimText(text));
        // The number 3 with "Open the gate" stores "3#Open the gate"; the prefix is there for the
        // sort in OnAimsButton and is cut off before display.
        progress->textMap[aim] = number != 0 ? ToUtf16(IntToString(number)) + u"#" + text : text;
        if (cSceneObject* picture = Child("orvella_get_aim"))
            picture->GetProperties().SetProperty("show_model", "true");
    }
    else
        LOG_TEXT("Aim '%s' not found.", aim.c_str());
    progress->stateMap[aim] = 1;
}

void cGamePanel::SolveAim(const std::string& aim)
{
    cGameProgress* progress = Progress();
    if (!progress)
        return;
    // The picture appears only for an aim that was active. The state becomes 2 in either case, so
    // an aim solved before it was given is not announced later.
    if (progress->stateMap[aim] == 1)
        if (cSceneObject* picture = Child("orvella_solve_aim"))
            picture->GetProperties().SetProperty("show_model", "true");
    progress->stateMap[aim] = 2;
}

// Works as a switch: with the panel as top modal window it closes the aims, otherwise it gathers
// the active ones, sorts them and opens the window made for their number.
void cGamePanel::OnAimsButton(cSceneObject*)
{
    m_clickTaken = true;
    if (m_aimsLock > 0.0f || IsDialogRunning())
        return;
    if (cSceneManager::GetInstance()->GetTopModalWindow() == this)
    {
        if (m_objectives && !IsAnimatingAnything(m_objectives))
            CloseAims();
        return;
    }
    std::vector<std::u16string> texts;
    if (cGameProgress* progress = Progress())
        for (const auto& [aim, state] : progress->stateMap)
            if (state == 1)
                texts.push_back(progress->textMap[aim]);
    // Plain UTF-16 order: a number prefix sorts by its digits ("10" before "2").
    std::sort(texts.begin(), texts.end());
    // The window of the last opening may have been for another number of aims, so all are hidden
    // before one is chosen. With no active aims the method ends after this, without going modal.
    for (cSceneObject* window : m_aimWindows)
        if (window)
            window->GetProperties().SetVisible(false);
    if (texts.empty() || !m_objectives)
        return;
    m_objectives->GetProperties().SetVisible(true);
    PlayMotionAndAnimation(m_objectives, "obj_show");
    m_shownAims.clear();
    // Three aims give index 2, "objectives_03"; seven aims would give 6 and are held at 4,
    // "objectives_04", which shows the first five texts.
    const std::size_t index = std::min<std::size_t>(texts.size() - 1, m_aimWindows.size() - 1);
    if (cSceneObject* window = m_aimWindows[index])
    {
        window->GetProperties().SetVisible(true);
        for (std::size_t i = 0; i < texts.size() && i < static_cast<std::size_t>(kMaxAimLines); ++i)
        {
            m_shownAims.push_back(ShownAimText(texts[i]));
            if (cSceneObject* line =
                    window->GetLinks().FindChild("text_aim_" + IntToString(static_cast<int>(i))))
                line->GetProperties().SetProperty("text", m_shownAims.back());
        }
    }
    // This modal state is what HandleInput, Update and a second click on the button read as "the
    // aims are open".
    SetModal(true);
}

// charge is a reference into the progress, so the value is changed where it is kept. It runs from
// 0 to 1 by dt times the rate: at a rate of 0.02 per second it is full after 50 seconds. The
// button follows it as a gauge and can be clicked only when it is full and hints are allowed.
void cGamePanel::UpdateHintCharge(f32 dt)
{
    cGameProgress* progress = Progress();
    if (!progress)
        return;
    f32& charge = progress->hintCharge;
    if (charge >= 1.0f)
    {
        if (m_hintButton)
        {
            m_hintButton->GetAnimationProxy().SetAnimationPhase(1.0f);
            m_hintButton->GetMotionProxy().SetMotionTime("hint", 1.0f);
            m_hintButton->GetProperties().SetEnabled(m_hintAllowed);
        }
        return;
    }
    // Exactly 0 means the hint has just been used or not begun to charge; the clip starts here and
    // the charge leaves 0 below.
    if (charge == 0.0f)
        PlayOnPanel("hint");
    charge = std::clamp(charge + dt * m_hintRate, 0.0f, 1.0f);
    if (m_hintButton)
    {
        m_hintButton->GetAnimationProxy().SetAnimationPhase(charge);
        m_hintButton->GetMotionProxy().SetMotionTime("hint", charge);
        m_hintButton->GetProperties().SetEnabled(false);
    }
    // Reached in the one frame in which the charge becomes full, since the next frame leaves
    // through the branch above; so the sound plays once.
    if (charge >= 1.0f)
    {
        PlaySoundOnce(m_hintFullSound);
        PlayOnPanel("glow");
    }
}

// Marks the spot with the first effect and the slot of the item to be used with the second. An
// item that no used slot holds leaves the second effect alone.
void cGamePanel::ShowHint(f32 x, f32 y, const std::string& item)
{
    if (m_hintFx)
    {
        m_hintFx->GetTransform().SetWorldMatrix(cMatrix(cVector3d(x, y, kHintZ)));
        PlayMotionAndAnimation(m_hintFx, "hint");
    }
    PlaySoundOnce(m_hintSound);
    if (!m_hintFx2)
        return;
    if (item.empty())
    {
        // Without an item the second effect still plays, but far outside the visible area.
        m_hintFx2->GetTransform().SetWorldMatrix(cMatrix(cVector3d(-1000.0f, -1000.0f, 100.0f)));
        PlayMotionAndAnimation(m_hintFx2, "hint");
        return;
    }
    for (cInventory* slot : m_usedSlots)
    {
        if (slot->GetItemName() != item)
            continue;
        const cVector3d at = slot->GetTransform().GetWorldMatrix().GetTranslation();
        m_hintFx2->GetTransform().SetWorldMatrix(cMatrix(cVector3d(at.x, at.y, kHintZ)));
        PlayMotionAndAnimation(m_hintFx2, "hint");
    }
}

// Lists are shared by name and counted in m_ispyUsers: the first call builds the picture, later
// ones only raise the count. Each call therefore needs its own RemoveIspyList.
void cGamePanel::AddIspyList(const std::string& name)
{
    if (name.empty())
        return;
    // Loader threads add lists while the main thread walks the panel.
    cSceneManager* manager = cSceneManager::GetInstance();
    cScopedLock lock(&manager->GetSceneLock());
    if (m_ispyLists.count(name))
    {
        ++m_ispyUsers[name];
        return;
    }
    auto* picture = new cSceneObject(name, nullptr);
    cResourceHandle<cSceneResource> scene(name);
    // A missing template still gives a registered, empty picture, so the count and the later
    // removal work as for a good one.
    if (scene && scene->GetRoot())
        picture->ApplyDesc(*scene->GetRoot());
    else
        LOG_ERROR("search list \"%s\": no scene template of that name; the list is empty", name.c_str());
    m_ispyLists[name] = picture;
    m_ispyUsers[name] = 1;
    // The new picture is handed to the scene manager's queue instead of being attached here,
    // because this may run on a loader thread.
    if (cSceneObject* diary = GetLinks().FindChild("diary"))
        manager->QueueSetParent(picture, diary, cSceneEventHandler());
    else
        manager->QueueSetParent(picture, this, cSceneEventHandler());
}

// Shows the named list, hides the others and points the item list at it. An unknown name hides
// them all and leaves the item list's source unchanged.
void cGamePanel::ShowIspyList(const std::string& name)
{
    for (const auto& [listName, picture] : m_ispyLists)
    {
        if (!picture)
            continue;
        picture->GetProperties().SetVisible(listName == name);
        if (listName == name)
            m_itemList.SetSource(picture, "text_items_");
    }
}

void cGamePanel::RemoveIspyList(const std::string& name)
{
    auto it = m_ispyLists.find(name);
    if (name.empty() || it == m_ispyLists.end())
        return;
    // A list shared by two locations stays for the one that still uses it.
    if (--m_ispyUsers[name] > 0)
        return;
    // The item list and the flights hold pointers into the picture, so both must let go before it
    // is marked for deletion.
    m_itemList.ForgetSource(it->second);
    if (it->second)
    {
        // A found object still flying to one of its silhouettes lets go of it.
        for (cPanelFly& fly : m_flies)
        {
            // A flight's object may lie at any depth in the picture, so its parents are walked up
            // to the root in search of it.
            for (cSceneObject* up = fly.GetFlyingObject(); up; up = up->GetParent())
            {
                if (up == it->second)
                {
                    fly.ForgetFlyingObject();
                    break;
                }
            }
        }
        it->second->FlagForDeletion();
    }
    m_ispyLists.erase(it);
    m_ispyUsers.erase(name);
}

void cGamePanel::GetIspyListChildren(std::vector<cSceneObject*>& out) const
{
    const cGameProgress* progress = Progress();
    if (!progress)
        return;
    auto it = m_ispyLists.find(progress->currentSearchList);
    // out is replaced, not added to, and stays untouched when there is no such list.
    if (it != m_ispyLists.end() && it->second)
        out = it->second->GetChildren();
}

void cGamePanel::AddIspyItem(const std::string& name, const std::u16string& text)
{
    m_itemList.AddItem(name, ToUtf8(text));
}

// ---- inventory, cursor item and fly effects

cVector3d cGamePanel::SlotHome(std::size_t index) const
{
    // An index without a home, or a panel without a strip, gives the default vector.
    cVector3d out;
    // The strip as it stands now: the panel is moved in depth after it was built.
    if (index < m_slotHomes.size() && m_strip)
        TransformPoint(&out, m_slotHomes[index].GetTranslation(), m_strip->GetTransform().GetWorldMatrix());
    return out;
}

void cGamePanel::DrawEffectsOffScreen() const
{
    cGraphics* graphics = cGraphics::GetInstance();
    platform::RenderDevice* device = graphics->GetDevice();
    if (!device)
        return;
    // The earlier setting is put back at the end, so a caller that already has the device warming
    // keeps it so. Between the two calls each effect of the table and a short tooltip are drawn
    // once, ahead of their first use in play.
    const bool wasWarming = device->IsWarming();
    device->SetWarming(true);
    for (const auto& entry : m_effects.GetTable())
    {
        std::shared_ptr<cParticleSystem> system = m_effects.Spawn(entry.first, cVector3d());
        if (!system)
            continue;
        // A few steps, so that there are particles to draw; drawn as the panel draws its flights.
        for (int step = 0; step < 4; ++step)
            system->Update(0.1f);
        graphics->SetZEnable(false);
        system->Render();
        graphics->SetZEnable(true);
    }
    // So is the tooltip, drawn only while the pointer is over something: its text in its own state.
    std::vector<sTextVertex> vertices(TextVertexCapacity(3));
    // Uses its own vertices and layout, so the tooltip the panel may be showing is left alone. The
    // three letters match the capacity asked for above.
    cTextLayout tooltip;
    tooltip.vertices = vertices.data();
    tooltip.vertexCapacity = static_cast<u32>(vertices.size());
    const i32* virtualRect = graphics->GetVirtualRect();
    const i32 rect[4] = {0, 0, virtualRect[2] - virtualRect[0], virtualRect[3] - virtualRect[1]};
    cGraphicsText* text = cGraphicsText::GetInstance();
    text->BuildText(m_tooltipFont, rect, &tooltip, u"Aa0", 0);
    if (tooltip.vertexCount > 0)
    {
        graphics->SetWorldMatrix(cMatrix(PlaceTooltip(0.0f, 0.0f, 0.0f)));
        graphics->SetZEnable(false);
        const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        text->DrawText(tooltip, white);
        graphics->SetZEnable(true);
    }
    device->SetWarming(wasWarming);
}

std::shared_ptr<cParticleSystem> cGamePanel::SpawnEffect(const std::string& name, const cVector3d& position,
                                                         cMatrix* out) const
{
    return m_effects.Spawn(name, position, out);
}

// Books the pieces in the progress, then adds them to the slot that already holds the item; only a
// new kind of item takes a slot from the free list. So an item name occurs on the strip once, and
// the searches by name can stop at the first match.
void cGamePanel::AddInventoryItem(const cMatrix& start, const std::string& item, i32 count, bool fly)
{
    // No pieces, no slot: a slot of 0 would stay on the strip as an empty ghost.
    if (item.empty() || count <= 0)
        return;
    if (cGameProgress* progress = Progress())
        progress->AddInventory(item, count);
    std::shared_ptr<cParticleSystem> effect =
        fly ? SpawnEffect("fly_effect", start.GetTranslation()) : nullptr;
    for (cInventory* slot : m_usedSlots)
        if (slot->GetItemName() == item)
        {
            slot->AddCount(start, fly, count, std::move(effect));
            return;
        }
    if (m_freeSlots.empty())
        return;
    cInventory* slot = m_freeSlots.back();
    m_freeSlots.pop_back();
    // The count before the slot is added is its index: with two slots in use the new one gets the
    // third home.
    const std::size_t n = m_usedSlots.size();
    if (n < m_slotHomes.size())
        slot->GetTransform().SetLocalMatrix(m_slotHomes[n]);
    m_usedSlots.push_back(slot);
    slot->SetItem(item);
    slot->AddCount(start, fly, count, std::move(effect));
}

void cGamePanel::RemoveInventoryItem(const std::string& item, i32 count)
{
    // An item the strip does not show changes nothing: no negative entry reaches the progress.
    for (cInventory* slot : m_usedSlots)
        if (slot->GetItemName() == item)
        {
            if (cGameProgress* progress = Progress())
                progress->AddInventory(item, -count);
            // The slot stays in m_usedSlots here; OnSlotDrop takes it out when the slot sends
            // "drop".
            slot->AddCount(cMatrix::Identity, false, -count, nullptr);
            return;
        }
}

bool cGamePanel::HasInventoryItem(const std::string& item, i32 count) const
{
    // Asks the strip, not the progress. An item without a slot gives false whatever the count.
    for (const cInventory* slot : m_usedSlots)
        if (slot->GetItemName() == item)
            return slot->GetTotal() >= count;
    return false;
}

const std::string& cGamePanel::GetCursorItemName() const
{
    // Static, so that the reference returned for an empty cursor outlives the call.
    static const std::string empty;
    return m_heldSlot ? m_heldSlot->GetItemName() : empty;
}

void cGamePanel::DropCursorItem()
{
    // The click that picked an item up may also reach code that drops the held item; the flag
    // keeps it until the next input pass.
    if (m_slotPicked)
        return;
    m_cursorItem.reset();
    m_heldSlot = nullptr;
}

void cGamePanel::OnSlotClick(cSceneObject* object)
{
    if (IsDialogRunning())
        return;
    m_clickTaken = true;
    auto* slot = static_cast<cInventory*>(object);
    // With an item already in hand a click on a slot changes nothing, and slots from the free list
    // are ignored.
    if (m_heldSlot || std::find(m_usedSlots.begin(), m_usedSlots.end(), slot) == m_usedSlots.end())
        return;
    m_slotPicked = true;
    m_heldSlot = slot;
    m_cursorItem = std::make_unique<cModelInstance>(cModelReference(slot->GetItemName()));
}

void cGamePanel::OnSlotSelect(cSceneObject* object)
{
    if (IsDialogRunning())
        return;
    m_clickTaken = true;
    auto* slot = static_cast<cInventory*>(object);
    if (std::find(m_usedSlots.begin(), m_usedSlots.end(), slot) != m_usedSlots.end())
        SetTooltip(cTextManager::GetInstance()->FindText("default", "inventory", slot->GetItemName()));
}

// Returns an emptied slot to the free list and closes the gap it leaves on the strip.
void cGamePanel::OnSlotDrop(cSceneObject* object)
{
    auto* slot = static_cast<cInventory*>(object);
    auto it = std::find(m_usedSlots.begin(), m_usedSlots.end(), slot);
    if (it == m_usedSlots.end())
        return;
    // Worked out before the erase, which makes the iterator invalid.
    const std::size_t index = static_cast<std::size_t>(it - m_usedSlots.begin());
    m_freeSlots.push_back(slot);
    m_usedSlots.erase(it);
    if (m_heldSlot == slot)
    {
        // The item on the cursor is gone from the strip.
        m_heldSlot = nullptr;
        m_cursorItem.reset();
    }
    // If the slot at index 1 of four goes, the former slots 2 and 3 are now 1 and 2 and slide to
    // those homes.
    for (std::size_t i = index; i < m_usedSlots.size(); ++i)
        m_usedSlots[i]->SlideTo(SlotHome(i));
}

// The second value of each pair names an item to use up, and that of the first pair also names the
// item that results. The listed slots slide together and fade, and the leftmost one is left to
// take the result.
void cGamePanel::CombineItems(const std::vector<std::pair<std::string, std::string>>& arguments)
{
    if (arguments.empty())
        return;
    cGameProgress* progress = Progress();
    cVector3d minimum(1024.0f, 768.0f, 0.0f);
    cInventory* leftMost = nullptr;
    std::vector<cInventory*> combined;
    for (cInventory* slot : m_usedSlots)
    {
        const bool listed =
            std::any_of(arguments.begin(), arguments.end(),
                        [slot](const auto& pair) { return pair.second == slot->GetItemName(); });
        if (!listed)
            continue;
        // The whole stack is booked out, however many pieces the slot holds.
        if (progress)
            progress->AddInventory(slot->GetItemName(), -slot->GetTotal());
        combined.push_back(slot);
        const cVector3d at = slot->GetTransform().GetWorldMatrix().GetTranslation();
        // Must be compared before minimum is updated. With slots at x = 300 and then 200 both pass
        // in turn, and the second remains as leftMost.
        if (at.x < minimum.x)
            leftMost = slot;
        minimum = {std::min(minimum.x, at.x), std::min(minimum.y, at.y), std::min(minimum.z, at.z)};
    }
    for (cInventory* slot : combined)
    {
        slot->SlideTo(minimum);
        slot->SetCombineState(cInventory::kCombineFade, std::string());
    }
    if (!leftMost)
        return;
    if (progress)
        progress->AddInventory(arguments.front().second, 1);
    // This has to come after the loop, which gave the same slot the state kCombineFade.
    leftMost->SetCombineState(cInventory::kCombineTakePending, arguments.front().second);
}

// Empties the strip on the screen but leaves the counts in the progress alone.
void cGamePanel::ResetInventory()
{
    m_itemList.Clear();
    while (!m_usedSlots.empty())
    {
        cInventory* slot = m_usedSlots.front();
        m_usedSlots.erase(m_usedSlots.begin());
        slot->SetItem(std::string());
        m_freeSlots.push_back(slot);
    }
    // By now the loop above has moved the used slots here too, so each slot is reset.
    for (cInventory* slot : m_freeSlots)
        slot->Reset();
    m_heldSlot = nullptr;
    m_cursorItem.reset();
}

void cGamePanel::AttachToCursor(cSceneObject* object)
{
    if (!object)
        return;
    // try_emplace keeps the first matrix: attaching an object again while it follows the cursor
    // must not overwrite its real place with a cursor position.
    m_cursorSaved.try_emplace(object, object->GetTransform().GetWorldMatrix());
    if (std::find(m_cursorObjects.begin(), m_cursorObjects.end(), object) == m_cursorObjects.end())
        m_cursorObjects.push_back(object);
}

void cGamePanel::ReleaseCursorObject(cSceneObject* object)
{
    if (!object)
    {
        // Each inner call removes its object from the list, so the loop ends.
        while (!m_cursorObjects.empty())
            ReleaseCursorObject(m_cursorObjects.back());
        return;
    }
    auto saved = m_cursorSaved.find(object);
    if (saved != m_cursorSaved.end())
    {
        object->GetTransform().SetWorldMatrix(saved->second);
        // Forgotten once put back: a later object at the same address starts afresh.
        m_cursorSaved.erase(saved);
    }
    m_cursorObjects.erase(std::remove(m_cursorObjects.begin(), m_cursorObjects.end(), object),
                          m_cursorObjects.end());
}

// Crosses the found item off the list, even without a model to show. With a line for it the model
// flies there in 0.8 seconds; otherwise start and end are the same point and the "ispy" effect
// plays on the spot.
void cGamePanel::FlyToPanel(const std::string& name, const cMatrix& from, const cModelInstance* model)
{
    cSceneObject* line = m_itemList.CrossOffItem(name);
    if (!model)
        return;
    const cVector3d start = from.GetTranslation();
    const bool toSilhouette = line != nullptr;
    std::shared_ptr<cParticleSystem> system = SpawnEffect(toSilhouette ? "diary_enable" : "ispy", start);
    if (system)
    {
        // The effect lasts 2 seconds, longer than the flight, and both values are set so that the
        // full time also remains.
        system->SetDuration(kFlyEffectLife);
        system->SetRemaining(kFlyEffectLife);
    }
    const cVector3d end = toSilhouette ? line->GetTransform().GetWorldMatrix().GetTranslation() : start;
    m_flies.emplace_back(start, end, line, model, std::move(system), kFlyDuration, !toSilhouette);
    PlayOnPanel(name);
}

void cGamePanel::PrepareSounds()
{
    // The options window has sounds of its own, so it is prepared along with the panel.
    cGameWindow::PrepareSounds();
    if (m_options)
        m_options->PrepareSounds();
}

void cGamePanel::CollectSounds(std::vector<cSoundResource*>& out) const
{
    cGameWindow::CollectSounds(out);
    out.push_back(m_hintSound.Get());
    out.push_back(m_hintFullSound.Get());
    out.push_back(m_itemList.GetCrossoutSound());
}
