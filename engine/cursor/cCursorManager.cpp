/*
 * Keeps cursors by name in separate maps for platform handles, sprite models and sprite hot spots,
 * so one name may exist in both kinds. SetCursor leaves a name behind a lock; Update takes it and
 * has ApplyCursor look it up in the map of the current mode. The applied name is remembered even
 * when that map lacks it, so a mode switch can try it in the other one. Registering a cursor does
 * not apply it, so names must be registered before the Update that applies them. Both drawing
 * methods use the manager's own camera and put back the depth test and lighting they change.
 */
#include "engine/cursor/cCursorManager.h"

#include "engine/core/PropertyValueText.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cWin32Application.h"
#include "engine/core/cXmlNode.h"
#include "engine/graphics/ImageDecoding.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/input/cInputManager.h"
#include "engine/models/cAnimator.h"
#include "engine/resources/cResourceManager.h"
#include "platform/RenderDevice.h"

namespace
{
// A Windows build takes its cursors from the executable; here they are images in the
// data, found by texture name, with the hot spot kept beside the id.
struct sSystemCursorImage
{
    int id;
    const char* texture;
    int hotX;
    int hotY;
};

// A new system cursor needs a row here besides its id in the header: LoadSystemCursor answers an
// id without a row with the arrow.
constexpr sSystemCursorImage kSystemCursorImages[] = {
    {cCursorManager::kCursorId, "system_cursor", 1, 1},
    {cCursorManager::kDialogId, "system_dialog", 1, 1},
    {cCursorManager::kLensId, "system_lens", 12, 12},
    {cCursorManager::kHoursId, "system_hours", 15, 15},
};

// Cursors larger than this are refused by some window systems; ours are 32 x 32.
constexpr u32 kMaxCursorSize = 256;

// The result points into the constant table, so it stays valid and nobody frees it. Null means an
// unknown id.
const sSystemCursorImage* FindSystemCursorImage(int id)
{
    for (const sSystemCursorImage& image : kSystemCursorImages)
    {
        if (image.id == id)
            return &image;
    }
    return nullptr;
}

// The decoded pixels of a texture's file, without loading the texture itself.
bool ReadTextureImage(const std::string& texture, sImage* out)
{
    cResourceManager* resources = cResourceManager::GetInstance();
    cMemoryStream bytes;
    {
        // The lock is held through the read because the entry found belongs to the registry.
        // Decoding needs only the copied bytes and runs after the release, so other users of the
        // resources do not wait for it.
        cScopedLock lock(resources->GetLock());
        const tResourceRegistry& registry = resources->GetRegistry<cTextureResource>();
        const auto found = registry.find(texture);
        if (found == registry.end() || !found->second->GetSource().ReadAll(&bytes))
            return false;
    }
    return DecodeImage(bytes.GetData(), bytes.GetSize(), out);
}

// Null when there is no application. It peeks so that the destructor does not depend on an
// application being there.
platform::Cursors* GetPlatformCursors()
{
    cWin32Application* application = cWin32Application::PeekInstance();
    return application ? application->GetCursors() : nullptr;
}
} // namespace

cCursorManager::cCursorManager()
{
    // The camera keeps the rectangle read here. When graphics appears or changes its virtual
    // rectangle later, SetupCamera must be called again.
    SetupCamera();
}

cCursorManager::~cCursorManager()
{
    // The application goes after this manager, so its cursors are still there.
    if (platform::Cursors* cursors = GetPlatformCursors())
    {
        for (const auto& [name, cursor] : m_systemCursors)
            cursors->DestroyCursor(cursor);
    }
}

void cCursorManager::SetupCamera()
{
    i32 rect[4] = {0, 0, 1024, 768};
    if (const cGraphics* graphics = cGraphics::PeekInstance())
    {
        const i32* virtualRect = graphics->GetVirtualRect();
        // A zero or negative extent would make a degenerate projection, so the default rectangle
        // is kept then.
        if (virtualRect[2] > 0 && virtualRect[3] > 0)
            std::copy(virtualRect, virtualRect + 4, rect);
    }
    m_camera.SetOrtho(f32(rect[0]), f32(rect[1]), f32(rect[2]), f32(rect[3]), 1.0f, 2000.0f);
    // The eye stands 1000 units before the plane z = 0 where sprites are placed, the middle of the
    // depth range 1 to 2000, so a model may reach almost 1000 units either way without being
    // clipped.
    cMatrix eye(cVector3d(0, 0, -1000));
    eye.LookAt(cVector3d(0, 0, 0));
    m_camera.SetTransform(eye);
}

platform::CursorHandle cCursorManager::LoadSystemCursor(int id)
{
    platform::Cursors* cursors = cWin32Application::GetInstance()->GetCursors();
    const sSystemCursorImage* entry = FindSystemCursorImage(id);
    sImage image;
    // Each failing branch logs its own reason and falls through to the arrow; only a cursor that
    // was made returns early. The order matters: the entry is checked before its texture name is
    // used, and the size before the pixels go to the platform.
    if (!entry)
    {
        LOG_WARNING("No cursor image has the id %d; the arrow stands in", id);
    }
    else if (!ReadTextureImage(entry->texture, &image))
    {
        LOG_WARNING("Cursor image %s could not be read; the arrow stands in", entry->texture);
    }
    else if (image.width > kMaxCursorSize || image.height > kMaxCursorSize)
    {
        LOG_WARNING("Cursor image %s is %ux%u, larger than a cursor may be; the arrow stands in",
                    entry->texture, image.width, image.height);
    }
    else if (platform::CursorHandle cursor = cursors->CreateColorCursor(
                 image.pixels.data(), int(image.width), int(image.height), entry->hotX, entry->hotY))
    {
        return cursor;
    }
    else
    {
        LOG_WARNING("Cursor image %s was refused by the system; the arrow stands in", entry->texture);
    }
    // Never an invisible pointer: at worst the handle is none, which the platform shows as
    // its default arrow.
    return cursors->CreateArrowCursor();
}

void cCursorManager::AddSystemCursor(const std::string& name, int id)
{
    // The first registration wins, even when it ended up as the arrow: a failed image is not tried
    // again. Replacing the handle here would also lose the old one, which the destructor could
    // then no longer destroy.
    if (m_systemCursors.count(name))
        return;
    m_systemCursors[name] = LoadSystemCursor(id);
}

platform::CursorHandle cCursorManager::GetSystemCursor(const std::string& name) const
{
    const auto found = m_systemCursors.find(name);
    return found != m_systemCursors.end() ? found->second : platform::kNoCursor;
}

void cCursorManager::AddSpriteCursor(const std::string& name, const std::string& model)
{
    // A known name keeps its instance and only gets another model. Map elements do not move when
    // others are added, so m_currentSprite stays valid.
    m_sprites[name].SetModel(cModelReference(model));
}

void cCursorManager::SetHotSpot(const std::string& name, const cVector3d& offset)
{
    // ApplyCursor copies the offset, so changing it for the current cursor shows only once that
    // name is applied again.
    m_hotSpots[name] = offset;
}

void cCursorManager::ReadCursors(const cXmlNode* cursors)
{
    if (!cursors)
        return;
    for (const cXmlNode* element = cursors->GetFirstChild(); element; element = element->GetNext())
    {
        if (element->GetName() != "cursor")
            continue;
        const std::string name = GetXmlAttribute(element, "name", "");
        if (name.empty())
        {
            LOG_WARNING("A cursor of the game configuration has no name; it is left out");
            continue;
        }
        AddSpriteCursor(name, GetXmlAttribute(element, "model", ""));
        const std::string offset = GetXmlAttribute(element, "offset", "");
        // No entry is not the same as an entry of 0 0 0: without one, ApplyCursor leaves the
        // previous sprite's hot spot in force, while a zero entry resets it.
        if (!offset.empty())
        {
            cVector3d hotSpot(0, 0, 0);
            sPropertyText<cVector3d>::Read(offset, &hotSpot);
            SetHotSpot(name, hotSpot);
        }
    }
}

void cCursorManager::SetCursor(const std::string& name)
{
    // Only the latest request survives: two names set between two Updates apply just the second.
    cScopedLock lock(&m_requestLock);
    m_requestedName = name;
    m_hasRequest = true;
}

void cCursorManager::ApplyCursor(const std::string& name)
{
    // Stored before the lookup, so that SetSystemMode can try the name in the other mode. That
    // method passes m_name itself, which makes this a harmless self-assignment.
    m_name = name;
    if (m_systemMode)
    {
        // An unknown name leaves the platform cursor as it was. The current sprite is not touched
        // in this mode either.
        const auto found = m_systemCursors.find(name);
        if (found != m_systemCursors.end())
            cWin32Application::GetInstance()->SetCursor(found->second);
        return;
    }
    const auto sprite = m_sprites.find(name);
    if (sprite == m_sprites.end())
        return;
    m_currentSprite = &sprite->second;
    // A sprite without a hot spot of its own keeps the one before.
    const auto hotSpot = m_hotSpots.find(name);
    if (hotSpot != m_hotSpots.end())
        m_hotSpot = hotSpot->second;
}

void cCursorManager::UpdateSystemCursor()
{
    const bool show = m_systemMode && m_visible;
    // The shown flag starts true while the manager starts invisible and in sprite mode, so the
    // first call hides the platform cursor, even when it comes from SetVisible(false).
    if (show == m_systemCursorShown)
        return;
    m_systemCursorShown = show;
    cWin32Application::GetInstance()->ShowCursor(show);
}

void cCursorManager::SetSystemMode(bool system)
{
    if (system == m_systemMode)
        return;
    // The mode must change first, since both calls below read it. Applying before showing gives
    // the system cursor its new image before it appears.
    m_systemMode = system;
    ApplyCursor(m_name);
    UpdateSystemCursor();
}

void cCursorManager::SetVisible(bool visible)
{
    m_visible = visible;
    UpdateSystemCursor();
}

void cCursorManager::Update(float dt)
{
    std::string requested;
    bool hasRequest = false;
    {
        cScopedLock lock(&m_requestLock);
        // A flag marks the request rather than a non-empty text, so asking for an empty name
        // counts too.
        if (m_hasRequest)
        {
            requested.swap(m_requestedName);
            hasRequest = true;
            m_hasRequest = false;
        }
    }
    // Applied outside the lock, so a loader thread in SetCursor does not wait for the platform
    // call.
    if (hasRequest)
        ApplyCursor(requested);

    // Tested after the request is applied: system mode handles requests too, and a newly chosen
    // sprite starts to advance in this same call.
    if (m_systemMode || !m_currentSprite)
        return;
    cAnimator* animator = m_currentSprite->GetAnimator();
    if (animator && animator->IsRunning())
        animator->Update(dt);
}

void cCursorManager::DrawSpritesOffScreen()
{
    cGraphics* graphics = cGraphics::PeekInstance();
    platform::RenderDevice* device = graphics ? graphics->GetDevice() : nullptr;
    if (m_systemMode || !device)
        return;
    const bool wasWarming = device->IsWarming();
    device->SetWarming(true);
    m_camera.Apply();
    const bool zEnabled = graphics->IsZEnabled();
    const bool lighting = graphics->IsLightingEnabled();
    graphics->SetZEnable(false);
    graphics->SetLighting(false);
    for (auto& [name, sprite] : m_sprites)
    {
        // A lookup that adds no hot spot: a sprite without one keeps that.
        const auto hotSpot = m_hotSpots.find(name);
        const cVector3d at = hotSpot == m_hotSpots.end() ? cVector3d(0, 0, 0) : hotSpot->second;
        graphics->SetWorldMatrix(cMatrix(cVector3d(at.x, at.y, 0)));
        sprite.Draw(1.0f, 1.0f, 1.0f, 1.0f);
    }
    graphics->SetZEnable(zEnabled);
    graphics->SetLighting(lighting);
    // Put back last, so the draws and state changes above all run while warming, and a caller that
    // was already warming stays so.
    device->SetWarming(wasWarming);
}

void cCursorManager::Draw()
{
    if (m_systemMode || !m_visible || !m_currentSprite)
        return;
    cGraphics* graphics = cGraphics::PeekInstance();
    if (!graphics)
        return;

    cVector3d mouse(0, 0, 0);
    if (const cInputManager* input = cInputManager::PeekInstance())
        mouse = input->GetPosition(cInputManager::kMouse);
    mouse.z = 0;
    cRay ray;
    // With an orthographic camera looking along z, the pick rays are parallel to z, so the x and y
    // of the ray's origin already hold at z = 0 and no intersection is needed. An origin of (100,
    // 200) with a hot spot of (-5, 3) puts the sprite at (95, 203).
    m_camera.GetPickRay(ray, mouse, cMatrix::Identity);
    m_camera.Apply();
    graphics->SetWorldMatrix(cMatrix(cVector3d(m_hotSpot.x + ray.origin.x, m_hotSpot.y + ray.origin.y, 0)));

    // Saved because the scene shares these states. The camera and the world matrix are not put
    // back, so whatever draws next must set its own.
    const bool zEnabled = graphics->IsZEnabled();
    const bool lighting = graphics->IsLightingEnabled();
    graphics->SetZEnable(false);
    graphics->SetLighting(false);
    m_currentSprite->Draw(1.0f, 1.0f, 1.0f, 1.0f);
    graphics->SetZEnable(zEnabled);
    graphics->SetLighting(lighting);
}
