/*
 * Owns the drawing device and keeps its state in step with the shared sRenderState, which the
 * drawing helpers here read and write. Init makes the device for a window, publishes it in that
 * state and then goes through Reset, the step that applies a display mode and rebuilds what
 * depends on the back-buffer size. A frame runs from BeginFrame, which restores the default
 * states, through the draw and render-target calls, to EndFrame, which presents. Most setters
 * remember their value even without a device, so that Reset or the next frame can apply it.
 */
#include "engine/graphics/cGraphics.h"

#include "engine/core/FileUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cLog.h"
#include "engine/core/cWin32Application.h"
#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/cVideoSettingValue.h"
#include "engine/graphics/sRenderState.h"
#include "platform/DisplayModes.h"
#include "platform/RenderDevice.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>
#include <thread>

namespace
{
// The code logged when the device refuses a reset: the generic failure.
constexpr u32 kResetFailedCode = 0x80004005;
// 0x30 in the red, green and blue bytes, a dark grey.
constexpr u32 kRenderTargetFill = 0x303030;
// Opaque black. It is also the colour of the letterbox bars, since BeginFrame clears the whole
// back buffer with it.
constexpr u32 kClearColor = 0xFF000000;
// The share of a frame given to sending waiting pictures to the GPU.
constexpr double kUploadSecondsPerFrame = 0.002;
// The same while the main thread waits for a loader: short, so that it notices the end soon.
constexpr double kWaitUploadSeconds = 0.001;

// Both binding and unbinding walk this list. A key bound to a member of cGraphics but left out
// here would keep a pointer into the destroyed object.
const char* const kVideoKeys[6] = {"video.x",      "video.y",   "video.width",
                                   "video.height", "video.bpp", "video.window"};

std::unique_ptr<platform::RenderDevice> CreatePlatformDevice(platform::Window* window, int width, int height,
                                                             bool fullscreen, std::string& error)
{
    // The default device is made on a real window, passed on by reference, so null ends here with
    // a reason the caller can log.
    if (!window)
    {
        error = "no window";
        return nullptr;
    }
    return platform::RenderDevice::CreateDefault(*window, width, height, fullscreen, error);
}

sDisplayInfo QueryPlatformDisplay()
{
    sDisplayInfo info;
    platform::GetDesktopSize(info.screenWidth, info.screenHeight);
    for (const platform::DisplaySize& size : platform::GetFullscreenSizes())
        info.modes.push_back({size.width, size.height});
    return info;
}

// Neither pointer is ever null: the setters put the platform function back when given null, so the
// callers call through them unchecked.
cGraphics::tDeviceFactory s_deviceFactory = &CreatePlatformDevice;
cGraphics::tDisplayQuery s_displayQuery = &QueryPlatformDisplay;

// Added on the main thread before the device exists; never destroyed, as exit-time code
// may still create a device.
std::vector<cGraphics::tResourceTypeRegistrar>& ResourceTypeRegistrars()
{
    // Built on the first call, so a registrar added from another file's static initialiser finds
    // the list ready whatever the order of initialisation.
    static auto* registrars = new std::vector<cGraphics::tResourceTypeRegistrar>();
    return *registrars;
}

platform::Viewport ToDeviceViewport(const sViewportRect& rect)
{
    // The casts drop any fraction: an x of 240.7 becomes 240.
    platform::Viewport viewport;
    viewport.x = static_cast<int>(rect.x);
    viewport.y = static_cast<int>(rect.y);
    viewport.width = static_cast<int>(rect.width);
    viewport.height = static_cast<int>(rect.height);
    viewport.minZ = rect.minZ;
    viewport.maxZ = rect.maxZ;
    return viewport;
}
} // namespace

void cGraphics::SetDeviceFactory(tDeviceFactory factory)
{
    s_deviceFactory = factory ? factory : &CreatePlatformDevice;
}

void cGraphics::SetDisplayQuery(tDisplayQuery query)
{
    s_displayQuery = query ? query : &QueryPlatformDisplay;
}

void cGraphics::AddResourceTypeRegistrar(tResourceTypeRegistrar registrar)
{
    std::vector<tResourceTypeRegistrar>& registrars = ResourceTypeRegistrars();
    // A null function or one already in the list is ignored, so adding the same registrar twice
    // still registers its types once per device. They run in the order they were added.
    if (registrar && std::find(registrars.begin(), registrars.end(), registrar) == registrars.end())
        registrars.push_back(registrar);
}

cGraphics::cGraphics()
{
    // SetWorldMatrix multiplies by viewProjection, so the matrices need sensible values before a
    // camera has supplied its own.
    sRenderState& state = GetRenderState();
    state.world = cMatrix::Identity;
    state.viewProjection = cMatrix::Identity;
    state.worldViewProjection = cMatrix::Identity;

    RegisterTextureResourceTypes();
    for (tResourceTypeRegistrar registrar : ResourceTypeRegistrars())
        registrar();

    BindConfiguration();

    // The delegate holds this object's plain address. It is kept in a member so that the
    // destructor can take exactly this listener off the application's list.
    m_activationListener = cSharedPointer<cDelegate<bool>>(MakeMemberDelegate(this, &cGraphics::OnActivate));
    cWin32Application::GetInstance()->AddActivationListener(m_activationListener);
}

cGraphics::~cGraphics()
{
    // The order matters: the render targets go while the device still exists, the shared state
    // then lets go of its pointers, and the device itself is destroyed last.
    DeleteAll(m_renderTargets);
    if (cWin32Application* application = cWin32Application::PeekInstance())
        application->RemoveActivationListener(m_activationListener);
    UnbindConfiguration();
    sRenderState& state = GetRenderState();
    // The bound index buffer may be this object's own m_quadIndexBuffer, which dies with it, so
    // the shared state must not keep pointing there.
    state.boundVertexBuffer.store(nullptr);
    state.boundIndexBuffer.store(nullptr);
    state.device = nullptr;
    m_device.reset();
}

void cGraphics::BindConfiguration()
{
    // The bound values point at the members of m_settings, so they must be replaced by
    // UnbindConfiguration before this object goes away.
    cConfig* config = cConfig::GetInstance();
    for (const char* key : kVideoKeys)
        config->AddPersistentKey(key);
    PropertyMap& properties = config->GetProperties();
    properties.BindInt("video.x", &m_settings.x);
    properties.BindInt("video.y", &m_settings.y);
    using Kind = cVideoSettingValue::Kind;
    properties.Bind("video.width", cSharedPointer<PropertyValue>(
                                       new cVideoSettingValue("video.width", &m_settings.width, Kind::Size)));
    properties.Bind("video.height", cSharedPointer<PropertyValue>(new cVideoSettingValue(
                                        "video.height", &m_settings.height, Kind::Size)));
    properties.Bind("video.bpp", cSharedPointer<PropertyValue>(
                                     new cVideoSettingValue("video.bpp", &m_settings.bpp, Kind::Depth)));
    properties.BindBool("video.window", &m_settings.windowed);
}

void cGraphics::UnbindConfiguration()
{
    // The keys keep their values as plain text instead of pointing into this object.
    if (cConfig* config = cConfig::PeekInstance())
        for (const char* key : kVideoKeys)
            config->GetProperties().Bind(key, cSharedPointer<PropertyValue>());
}

bool cGraphics::Init(const sGraphicsSettings& settings)
{
    // With a device already made, Init is just a change of mode: a refusal is reported by the
    // result, and the fallback window below is not tried.
    if (m_device)
        return Reset(settings);

    cWin32Application* application = cWin32Application::GetInstance();
    platform::Window* window = application->GetWindowHandle();
    if (!window)
    {
        cLog::GetInstance()->Log(3, kSource, 250, "Direct3D creation failed");
        return false;
    }
    // A copy: settings may be the bound members, which a fallback below changes.
    sGraphicsSettings wanted = settings;

    // Made for a window first, on the window as it was created; the reset at the end switches both
    // to the wanted mode. That is the only change of mode the start makes: each one has the window
    // system resize, move and map the window, and waits for it.
    sGraphicsSettings windowed = wanted;
    windowed.windowed = true;
    // The size comes from the same choice Reset makes later, but for a window, whatever
    // video.window says.
    sGraphicsSettings mode = ChooseDisplayMode(windowed);
    std::string error;
    m_device = s_deviceFactory(window, mode.width, mode.height, false, error);
    const sGraphicsSettings fallback = GetFallbackSettings();
    // A display gone under the start is no fault of the settings, and no other mode would do.
    if (!m_device && window->IsDisplayLost())
    {
        cLog::GetInstance()->Log(3, kSource, 272,
                                 "The display was lost (its X server went away) before the first frame");
        return false;
    }
    // When the wanted mode already is the fallback, a second try would repeat the first one, so it
    // goes straight on to the error below.
    if (!m_device && !SameMode(wanted, fallback))
    {
        // One bad setting must not stop every later start: the default window is tried
        // once, and kept in the configuration when it works.
        LOG_TELL(
            1,
            "The display could not be set up with %s (%s); trying a %d x %d window. The settings are in %s",
            DescribeMode(wanted).c_str(), error.c_str(), fallback.width, fallback.height,
            ToDisplayPath(cConfig::GetInstance()->GetFilePath()).c_str());
        wanted = fallback;
        // The three members SameMode compares are the ones replaced in the bound settings; the
        // configured position and colour depth stay.
        m_settings.width = fallback.width;
        m_settings.height = fallback.height;
        m_settings.windowed = fallback.windowed;
        mode = ChooseDisplayMode(wanted);
        m_device = s_deviceFactory(window, mode.width, mode.height, false, error);
    }
    if (!m_device && window->IsDisplayLost())
    {
        cLog::GetInstance()->Log(3, kSource, 272,
                                 "The display was lost (its X server went away) before the first frame");
        return false;
    }
    if (!m_device)
    {
        cLog::GetInstance()->Log(0, kSource, 272, "Render device: %s (the settings are in %s)\n",
                                 error.c_str(), ToDisplayPath(cConfig::GetInstance()->GetFilePath()).c_str());
        cLog::GetInstance()->Log(3, kSource, 272, "Unable create 3d device");
        return false;
    }
    // Published before the texture format, the quad indices and Reset, since the drawing parts
    // reach the device through this shared pointer and not through cGraphics.
    GetRenderState().device = m_device.get();

    // The 64-bit amount is capped, not cut. Exactly 8 GB is 8589934592 bytes, whose low 32 bits
    // are 0, and SelectTextureFormat would take that for no memory and choose compressed textures;
    // capped, it is 4294967295.
    const u64 available = m_device->GetCaps().availableTextureMemory;
    m_availableTextureMemory = static_cast<u32>(std::min<u64>(available, std::numeric_limits<u32>::max()));
    SelectTextureFormat(true);

    application->AddActivationListener(m_activationListener);

    // Four zeros mean that nobody has set the rectangle. One given through SetVirtualRect before
    // Init is kept.
    if (m_virtualRect[0] == 0 && m_virtualRect[1] == 0 && m_virtualRect[2] == 0 && m_virtualRect[3] == 0)
    {
        // Taken from the wanted size rather than the back buffer's, which may be the screen's in
        // full screen. ScreenFromBackBuffer converts between the two.
        m_virtualRect[2] = wanted.width;
        m_virtualRect[3] = wanted.height;
    }

    const std::vector<u16> indices = BuildQuadIndices(kQuadIndexCount);
    // The same count is used three times, and it counts indices, not bytes.
    m_quadIndexBuffer.Resize(kQuadIndexCount);
    m_quadIndexBuffer.SetData(indices.data(), kQuadIndexCount);

    // A successful Reset has cleared m_deviceLost, so this gives true. A refused one in the
    // fallback mode has set it, so this gives false, with no other mode left to try. A refusal in
    // another mode goes on below.
    if (Reset(wanted) || SameMode(wanted, fallback))
        return !m_deviceLost;
    LOG_TELL(1, "The display could not be switched to %s; trying a %d x %d window. The settings are in %s",
             DescribeMode(wanted).c_str(), fallback.width, fallback.height,
             ToDisplayPath(cConfig::GetInstance()->GetFilePath()).c_str());
    m_settings.width = fallback.width;
    m_settings.height = fallback.height;
    m_settings.windowed = fallback.windowed;
    // If this is refused as well, the device stays lost, and the next activation tries again with
    // the fallback, which Reset has by then recorded as the applied settings.
    return Reset(fallback);
}

sGraphicsSettings cGraphics::GetFallbackSettings()
{
    // The size is whatever a default-constructed sGraphicsSettings holds, so changing those
    // defaults changes the fallback and the texts of DescribeMode too.
    sGraphicsSettings fallback;
    fallback.windowed = true;
    return fallback;
}

bool cGraphics::SameMode(const sGraphicsSettings& a, const sGraphicsSettings& b)
{
    // Position and colour depth are left out: settings that differ only there count as the same
    // mode.
    return a.width == b.width && a.height == b.height && a.windowed == b.windowed;
}

std::string cGraphics::DescribeMode(const sGraphicsSettings& settings)
{
    // Only the settings that differ from the default window: those are the ones at fault.
    const sGraphicsSettings fallback = GetFallbackSettings();
    // The separator depends on whether something was written before. An 800 x 600 window gives
    // "video.width 800, video.height 600"; settings equal to the fallback give an empty text.
    std::string text;
    if (settings.width != fallback.width)
        text += "video.width " + std::to_string(settings.width);
    if (settings.height != fallback.height)
        text += (text.empty() ? "" : ", ") + std::string("video.height ") + std::to_string(settings.height);
    if (settings.windowed != fallback.windowed)
        text += (text.empty() ? "" : ", ") + std::string("video.window ") +
                (settings.windowed ? "true" : "false");
    return text;
}

sGraphicsSettings cGraphics::ChooseDisplayMode(const sGraphicsSettings& settings) const
{
    // The screen is asked again at each call, so a desktop size changed since the last one is
    // taken into account. The leading :: reaches the free function, which this member's name would
    // otherwise hide.
    const sDisplayInfo info = s_displayQuery();
    return ::ChooseDisplayMode(settings, info.screenWidth, info.screenHeight, info.modes);
}

sGraphicsSettings cGraphics::BuildPresentParameters(const sGraphicsSettings& settings)
{
    const sGraphicsSettings mode = ChooseDisplayMode(settings);
    m_backBuffer = mode;
    // The colour depth of a context is fixed when it is made; the wish is only logged.
    cLog::GetInstance()->Log(0, kSource, 0, "Display mode %ix%i, %i bpp, %s\n", mode.width, mode.height,
                             mode.bpp, mode.windowed ? "windowed" : "fullscreen");
    // The window changes first; Reset then has the device rebuilt for the size returned here, so
    // the two agree.
    cWin32Application::GetInstance()->SetDisplayMode(mode.x, mode.y, mode.width, mode.height, !mode.windowed);
    return mode;
}

bool cGraphics::Reset(const sGraphicsSettings& settings)
{
    // Recorded before anything can fail, because OnActivate repeats a refused reset with these
    // settings.
    m_appliedSettings = settings;
    // The device objects must hear of the loss while the old device state still stands, before the
    // targets go and the mode changes.
    NotifyLostDevice();

    // The count is taken before the deletion so that as many targets can be made again below. A
    // level still pushed then finds a target at its index.
    const size_t targetCount = m_renderTargets.size();
    DeleteAll(m_renderTargets);

    const sGraphicsSettings mode = BuildPresentParameters(settings);
    // A missing device is treated like a refusal. OnActivate retries only when there is a device,
    // though, so without one the caller must go through Init.
    if (!m_device || !m_device->Reset(mode.width, mode.height, !mode.windowed))
    {
        cLog::GetInstance()->Log(2, kSource, 342, "Reset error: %x\n", kResetFailedCode);
        m_deviceLost = true;
        // The stack is gone, so nothing is left to draw into but the back buffer.
        m_renderTargetDepth = -1;
        return false;
    }
    m_deviceLost = false;

    sRenderState& state = GetRenderState();
    // The device forgot its sources with its states.
    state.boundVertexBuffer.store(nullptr);
    state.boundIndexBuffer.store(nullptr);

    // The depth states return to their default here, whatever SetZEnable was last told.
    m_zEnabled = m_zAvailable;
    m_device->SetRenderState(platform::RenderState::ZEnable, m_zEnabled);
    m_device->SetRenderState(platform::RenderState::ZWriteEnable, m_zEnabled);

    // Read before UpdateLetterbox narrows the viewport, so that GetFullViewportBox gives the one
    // the device has after its reset.
    GetViewportBox(m_viewportBox);
    UpdateLetterbox();

    // Made at the new back-buffer size and without a fill; what the old targets showed is lost.
    for (size_t i = 0; i < targetCount; ++i)
        m_renderTargets.push_back(CreateRenderTarget(false));

    // Sent once the device works again and the targets exist, so that listeners can make their own
    // device data anew.
    NotifyResetDevice();

    // Writes the remembered lighting back to the device and sets up texture stage 0 with it, which
    // is why the loop below starts at stage 1.
    SetLighting(m_lighting);
    m_device->SetRenderState(platform::RenderState::Ambient, m_ambient);
    for (int stage = 1; stage < kTextureStageCount; ++stage)
    {
        using platform::TextureStageState;
        m_device->SetTextureStageState(stage, TextureStageState::ColorOp, platform::TextureOpDisable);
        m_device->SetTextureStageState(stage, TextureStageState::ColorArg1, platform::TextureArgCurrent);
        m_device->SetTextureStageState(stage, TextureStageState::ColorArg2, platform::TextureArgTexture);
        m_device->SetTextureStageState(stage, TextureStageState::AlphaOp, platform::TextureOpDisable);
        m_device->SetTextureStageState(stage, TextureStageState::AlphaArg1, platform::TextureArgCurrent);
        m_device->SetTextureStageState(stage, TextureStageState::AlphaArg2, platform::TextureArgTexture);
    }

    // A reset in the middle of a pushed target goes on at the same level: with depth 1 and two
    // targets, the new target 1 is selected.
    if (m_renderTargetDepth < 0)
        m_device->SetRenderTarget(platform::kNoTexture);
    else
        SelectRenderTarget(GetRenderTarget(static_cast<size_t>(m_renderTargetDepth)));
    return true;
}

void cGraphics::OnActivate(bool active)
{
    // Reset receives a reference to the very member it assigns first. Assigning it to itself
    // leaves the values intact for the rest of the call.
    if (active && m_device && m_deviceLost)
        Reset(m_appliedSettings);
}

bool cGraphics::CanRender() const
{
    return m_device && !m_deviceLost;
}

void cGraphics::UpdateLetterbox()
{
    if (!m_device)
        return;
    const sLetterbox box = ComputeLetterbox(static_cast<u32>(m_device->GetBackBufferWidth()),
                                            static_cast<u32>(m_device->GetBackBufferHeight()));
    m_letterboxed = box.letterboxed;
    // The game's part of the back buffer, in pixels. Besides the device call below, BeginFrame,
    // the render-target stack and ScreenFromBackBuffer use this shared copy, so it must follow
    // each change of the back buffer's size.
    sViewportRect& viewport = GetRenderState().gameViewport;
    viewport.x = static_cast<f32>(box.x);
    viewport.y = static_cast<f32>(box.y);
    viewport.width = static_cast<f32>(box.width);
    viewport.height = static_cast<f32>(box.height);
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    m_device->SetViewport(ToDeviceViewport(viewport));
}

// Example: a 1024 x 768 back buffer shown 2048 x 1536 large at window position (100, 0) gives a
// scale of 0.5 and an x offset of -50. Window x 100 then becomes pixel 0, and 2148 becomes 1024.
void cGraphics::GetCursorTransform(f32* scaleX, f32* scaleY, f32* offsetX, f32* offsetY) const
{
    *scaleX = 1.0f;
    *scaleY = 1.0f;
    *offsetX = 0.0f;
    *offsetY = 0.0f;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The outputs already hold the one-to-one answer, so leaving here is enough; it also keeps a
    // zero size out of the divisions.
    if (!m_device || !m_device->GetWindowPlacement(x, y, width, height) || width <= 0 || height <= 0)
        return;
    *scaleX = static_cast<f32>(m_device->GetBackBufferWidth()) / static_cast<f32>(width);
    *scaleY = static_cast<f32>(m_device->GetBackBufferHeight()) / static_cast<f32>(height);
    *offsetX = -static_cast<f32>(x) * *scaleX;
    *offsetY = -static_cast<f32>(y) * *scaleY;
}

void cGraphics::BeginFrame()
{
    sRenderState& state = GetRenderState();
    // The camera and the statistics start over even without a device, as the draw calls count
    // without one too.
    m_currentCamera = nullptr;
    state.triangleCount = 0;
    state.drawCallCount = 0;
    if (!m_device)
        return;

    if (m_letterboxed)
    {
        // The clear keeps to the viewport, and the bars must be cleared too.
        platform::Viewport full;
        full.width = m_device->GetBackBufferWidth();
        full.height = m_device->GetBackBufferHeight();
        m_device->SetViewport(full);
    }
    state.boundVertexBuffer.store(nullptr);
    state.boundIndexBuffer.store(nullptr);
    // 1.0 is the far end of the depth range, so whatever is drawn first passes the depth test.
    m_device->Clear(platform::ClearTarget | platform::ClearZBuffer, kClearColor, 1.0f);
    if (m_letterboxed)
        m_device->SetViewport(ToDeviceViewport(state.gameViewport));

    using platform::RenderState;
    using platform::TextureStageState;
    // Ordinary transparency: a source alpha of 0.25 gives a quarter of the new colour plus three
    // quarters of what was there.
    m_device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    m_device->SetRenderState(RenderState::SrcBlend, platform::BlendSrcAlpha);
    m_device->SetRenderState(RenderState::DestBlend, platform::BlendInvSrcAlpha);
    m_device->SetTextureStageState(0, TextureStageState::TextureTransformFlags,
                                   platform::TextureTransformCount2);
    m_device->SetTextureStageState(0, TextureStageState::TexCoordIndex, 0);
    // Undoes a SetZEnable(false) left over from the last frame.
    SetZEnable(m_zAvailable);
    for (int stage = 0; stage < kTextureStageCount; ++stage)
    {
        // The shared flags mirror the device: stage 0 on, and the others switched off by the
        // second loop.
        state.stageEnabled[stage] = stage == 0;
        // Set directly, because SetTextureFilter returns early when the filter equals the recorded
        // one. The record is brought up to date after the loop so that this shortcut stays right.
        m_device->SetSamplerState(stage, platform::SamplerState::MinFilter, m_textureFilter);
        m_device->SetSamplerState(stage, platform::SamplerState::MagFilter, m_textureFilter);
    }
    m_currentTextureFilter = m_textureFilter;
    for (int stage = 1; stage < kTextureStageCount; ++stage)
    {
        m_device->SetTextureStageState(stage, TextureStageState::ColorOp, platform::TextureOpDisable);
        m_device->SetTextureStageState(stage, TextureStageState::AlphaOp, platform::TextureOpDisable);
    }
}

void cGraphics::EndFrame()
{
    if (!m_device)
        return;
    m_device->Present();
    // A push without its pop must not leak into the next frame. The targets stay in the list, and
    // the next push starts again at index 0.
    if (m_renderTargetDepth >= 0)
    {
        m_renderTargetDepth = -1;
        m_device->SetRenderTarget(platform::kNoTexture);
    }
    // Pictures a loader thread made reach the GPU a little each frame while they are not yet drawn
    // (a location loads behind the map), so that the frame showing them does not upload them all.
    m_device->UploadWaitingTextures(kUploadSecondsPerFrame);
}

void cGraphics::WaitSendingTextures(bool (*busy)(const void*), const void* context)
{
    // A frame with nothing to wait for keeps to its share of the uploads.
    if (!busy(context))
        return;
    do
    {
        // A result of 0 means nothing was sent, so the thread sleeps for a millisecond instead of
        // spinning. Without a device this is a plain wait.
        if (!m_device || m_device->UploadWaitingTextures(kWaitUploadSeconds) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (busy(context));
    // Each call is limited to a millisecond, but the loop as a whole is not: it goes on until a
    // call gives 0.
    while (m_device && m_device->UploadWaitingTextures(kWaitUploadSeconds) != 0)
    {
    }
}

cTexture* cGraphics::GetRenderTarget(size_t index) const
{
    // An index past the end gives null, which SelectRenderTarget turns down with a log line.
    return index < m_renderTargets.size() ? m_renderTargets[index] : nullptr;
}

bool cGraphics::IsUsableTarget(const cTexture* texture)
{
    // A target that could not be made is an empty texture and still takes its place in the list,
    // so having a pointer does not mean it can be drawn into.
    return texture && texture->IsRenderTarget() && !texture->IsEmpty();
}

cTexture* cGraphics::CreateRenderTarget(bool fill)
{
    // The caller owns the result; both users put it into m_renderTargets, which is deleted by
    // Reset and the destructor.
    cTexture* texture = CreateRenderTargetTexture();
    if (fill && IsUsableTarget(texture))
        texture->FillColor(kRenderTargetFill);
    return texture;
}

void cGraphics::SelectRenderTarget(cTexture* texture)
{
    if (!m_device)
        return;
    // The usability test comes first, so SetAsRenderTarget is not called on null or an empty
    // texture. On failure the viewport is left alone as well.
    if (!IsUsableTarget(texture) || !texture->SetAsRenderTarget())
    {
        LOG_ERROR("Render target unavailable: drawing stays on the current target\n");
        return;
    }
    // Selecting a target makes the viewport the whole of it. Inside the target the game's part is
    // the same as on the screen, so every camera (the current one and those the subtree applies)
    // draws where it would on the back buffer, and the target is shown from that part alone.
    m_device->SetViewport(ToDeviceViewport(GetRenderState().gameViewport));
}

void cGraphics::PushRenderTarget()
{
    // The depth rises even when the target turns out unusable, so that each push still has its
    // matching pop.
    ++m_renderTargetDepth;
    const size_t depth = static_cast<size_t>(m_renderTargetDepth);
    // The depth was at most the last index before the increment, so it is now at most one past the
    // end, and a single push_back makes the index valid. The first push goes from -1 to 0 and
    // creates target 0.
    if (depth >= m_renderTargets.size())
        m_renderTargets.push_back(CreateRenderTarget(true));
    else if (!IsUsableTarget(m_renderTargets[depth]))
    {
        // One that failed before gets another chance rather than failing for good.
        delete m_renderTargets[depth];
        m_renderTargets[depth] = CreateRenderTarget(true);
    }
    SelectRenderTarget(m_renderTargets[depth]);
}

cTexture* cGraphics::PopRenderTarget()
{
    if (m_renderTargetDepth < 0)
        return nullptr;
    // Fetched before the depth changes. The pointer holds good until a reset deletes the targets,
    // but the next push to this level draws over its picture.
    cTexture* left = GetRenderTarget(static_cast<size_t>(m_renderTargetDepth));
    --m_renderTargetDepth;
    if (m_renderTargetDepth < 0)
    {
        if (m_device)
        {
            // Selecting the back buffer makes the viewport the whole of it; drawing goes on in the
            // game's part, which differs when the screen is letterboxed.
            m_device->SetRenderTarget(platform::kNoTexture);
            m_device->SetViewport(ToDeviceViewport(GetRenderState().gameViewport));
        }
    }
    else
        SelectRenderTarget(GetRenderTarget(static_cast<size_t>(m_renderTargetDepth)));
    return left;
}

void cGraphics::SetWorldMatrix(const cMatrix& world)
{
    sRenderState& state = GetRenderState();
    state.world = world;
    // World stands on the left, the row-vector order of Direct3D, so a vertex passes through it
    // first. The product uses the viewProjection of this moment: code that changes that matrix
    // afterwards must refresh the product or call this again.
    state.worldViewProjection = world * state.viewProjection;
    if (m_device)
        m_device->SetTransform(platform::TransformType::World, &world.m[0][0]);
}

void cGraphics::DrawTriangles(u32 startVertex, u32 triangleCount)
{
    sRenderState& state = GetRenderState();
    // Counted before the device is checked, so the statistics also work without one.
    state.triangleCount += static_cast<i32>(triangleCount);
    state.drawCallCount += 1;
    if (!m_device)
        return;
    using platform::TextureStageState;
    // Set again for each draw, because DrawColoredTriangles leaves the material or the texture
    // factor as the colour source.
    m_device->SetRenderState(platform::RenderState::DiffuseMaterialSource, platform::MaterialSourceColor1);
    m_device->SetTextureStageState(0, TextureStageState::ColorArg2, platform::TextureArgDiffuse);
    m_device->SetTextureStageState(0, TextureStageState::AlphaArg2, platform::TextureArgDiffuse);
    m_device->DrawPrimitive(startVertex, triangleCount);
}

// A quad is two triangles, hence twice kMaxQuadsPerBatch in the check. Batches share the same
// indices through baseVertex: after 100 quads of four vertices the next batch passes 400, and its
// index 5 names vertex 405.
void cGraphics::DrawIndexedTriangles(u32 vertexCount, u32 triangleCount, i32 baseVertex)
{
    // The quad indices wrap at 16 bits: longer batches must be split by the caller.
    assert(GetRenderState().boundIndexBuffer.load() != &m_quadIndexBuffer ||
           triangleCount <= 2 * kMaxQuadsPerBatch);
    (void)vertexCount;
    sRenderState& state = GetRenderState();
    state.triangleCount += static_cast<i32>(triangleCount);
    state.drawCallCount += 1;
    if (!m_device)
        return;
    using platform::TextureStageState;
    m_device->SetRenderState(platform::RenderState::DiffuseMaterialSource, platform::MaterialSourceColor1);
    m_device->SetTextureStageState(0, TextureStageState::ColorOp, platform::TextureOpModulate);
    m_device->SetTextureStageState(0, TextureStageState::ColorArg2, platform::TextureArgDiffuse);
    m_device->SetTextureStageState(0, TextureStageState::AlphaArg2, platform::TextureArgDiffuse);
    m_device->DrawIndexedPrimitive(baseVertex, 0, triangleCount);
}

void cGraphics::DrawColoredTriangles(u32 startVertex, u32 triangleCount, const f32 rgba[4])
{
    if (!m_device)
        return;
    using platform::TextureStageState;
    // Without lighting the colour goes through the device's texture factor. With lighting it must
    // be a material, so that the lights act on it, and the result arrives as the diffuse colour.
    u32 source = platform::TextureArgTFactor;
    if (m_lighting)
    {
        platform::Material material;
        for (int i = 0; i < 4; ++i)
        {
            material.diffuse[i] = rgba[i];
            // The ambient part gets the colour too, so that surfaces lit by ambient light alone
            // still show it.
            material.ambient[i] = rgba[i];
            material.emissive[i] = 0.0f;
        }
        material.power = 0.0f;
        m_device->SetMaterial(material);
        // Makes lighting take the diffuse colour from the material just set; otherwise the vertex
        // colours would be used.
        m_device->SetRenderState(platform::RenderState::DiffuseMaterialSource,
                                 platform::MaterialSourceMaterial);
        source = platform::TextureArgDiffuse;
    }
    else
        m_device->SetRenderState(platform::RenderState::TextureFactor,
                                 MakeColorArgb(rgba[3], rgba[0], rgba[1], rgba[2]));
    // These arguments stay set after the draw. The other two draw helpers put the diffuse colour
    // back themselves.
    m_device->SetTextureStageState(0, TextureStageState::ColorArg2, source);
    m_device->SetTextureStageState(0, TextureStageState::AlphaArg2, source);
    m_device->DrawPrimitive(startVertex, triangleCount);
}

void cGraphics::ClearDepth()
{
    // The device every drawing part draws on (the graphics' own once it is made).
    platform::RenderDevice* device = GetRenderState().device;
    // Only the depth flag is passed, so the colour argument of 0 has no effect.
    if (device && !device->IsWarming())
        device->Clear(platform::ClearZBuffer, 0, 1.0f);
}

void cGraphics::SetZEnable(bool enable)
{
    // A request to enable is refused when depth is not available, so IsZEnabled tells what is in
    // force, not what was asked for.
    m_zEnabled = enable && m_zAvailable;
    if (!m_device)
        return;
    // Testing and writing are switched together: with depth off, a draw neither is hidden by
    // earlier ones nor hides later ones.
    m_device->SetRenderState(platform::RenderState::ZEnable, m_zEnabled);
    m_device->SetRenderState(platform::RenderState::ZWriteEnable, m_zEnabled);
}

void cGraphics::SetLighting(bool enable)
{
    // Remembered even without a device; Reset passes it back to this method once there is one.
    m_lighting = enable;
    if (!m_device)
        return;
    using platform::TextureStageState;
    m_device->SetRenderState(platform::RenderState::Lighting, enable);
    // Lit colours reach the texture stage as diffuse, unlit ones as the texture factor. Modulating
    // multiplies them with the texture: 0.5 times 0.5 gives 0.25.
    const u32 source = enable ? platform::TextureArgDiffuse : platform::TextureArgTFactor;
    m_device->SetTextureStageState(0, TextureStageState::ColorOp, platform::TextureOpModulate);
    m_device->SetTextureStageState(0, TextureStageState::ColorArg1, platform::TextureArgTexture);
    m_device->SetTextureStageState(0, TextureStageState::ColorArg2, source);
    m_device->SetTextureStageState(0, TextureStageState::AlphaOp, platform::TextureOpModulate);
    m_device->SetTextureStageState(0, TextureStageState::AlphaArg1, platform::TextureArgTexture);
    m_device->SetTextureStageState(0, TextureStageState::AlphaArg2, source);
}

void cGraphics::SetTextureFilter(u32 filter)
{
    // This holds only while the record matches the device. Code that sets the sampler filters
    // directly must update m_currentTextureFilter, as BeginFrame does.
    if (filter == m_currentTextureFilter)
        return;
    m_currentTextureFilter = filter;
    if (!m_device)
        return;
    for (int stage = 0; stage < kTextureStageCount; ++stage)
    {
        m_device->SetSamplerState(stage, platform::SamplerState::MinFilter, filter);
        m_device->SetSamplerState(stage, platform::SamplerState::MagFilter, filter);
    }
}

void cGraphics::SetSeparateAlphaBlend(bool enable, i32 op)
{
    if (!m_device)
        return;
    m_device->SetRenderState(platform::RenderState::SeparateAlphaBlendEnable, enable);
    // Direct3D uses this operation only while the separate alpha blend is enabled.
    m_device->SetRenderState(platform::RenderState::BlendOpAlpha, static_cast<u32>(op));
}

void cGraphics::SetClipBox(bool enabled, const cBoundingBox& box)
{
    if (!m_device)
        return;
    if (!enabled)
    {
        // A mask of 0 switches off the clip planes; their equations need not be cleared.
        m_device->SetRenderState(platform::RenderState::ClipPlaneEnable, 0);
        return;
    }
    const cVector3d& lo = box.min;
    const cVector3d& hi = box.max;
    // The order of the points decides which side is kept. For a box from (0, 0, 0) to (10, 5, 1)
    // the first plane has the edges (-10, 0, 0) and (-10, 0, 1), whose cross product (0, 10, 0)
    // points up in y, keeping y >= 0. With equal z values that product would be zero and the plane
    // would have no direction.
    const cPlane planes[4] = {
        // y >= minY, x <= maxX, y <= maxY, x >= minX
        PlaneFromPoints({hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}),
        PlaneFromPoints({hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}),
        PlaneFromPoints({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}),
        PlaneFromPoints({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}),
    };
    for (int i = 0; i < 4; ++i)
    {
        const f32 plane[4] = {planes[i].a, planes[i].b, planes[i].c, planes[i].d};
        m_device->SetClipPlane(i, plane);
    }
    // Binary 1111: one bit for each of the planes 0 to 3. Set last, when their equations are in
    // place.
    m_device->SetRenderState(platform::RenderState::ClipPlaneEnable, 0xF);
}

cBoundingBox& cGraphics::GetViewportBox(cBoundingBox& out) const
{
    // Without a device the box is that of a default-constructed viewport.
    platform::Viewport viewport;
    if (m_device)
        viewport = m_device->GetViewport();
    out.min = cVector3d(static_cast<f32>(viewport.x), static_cast<f32>(viewport.y), viewport.minZ);
    // The far corner is position plus size: x 128 with width 768 gives 896.
    out.max = cVector3d(static_cast<f32>(viewport.x + viewport.width),
                        static_cast<f32>(viewport.y + viewport.height), viewport.maxZ);
    return out;
}

void cGraphics::SetVirtualRect(const i32 rect[4])
{
    // The order is left, top, right, bottom: ScreenFromBackBuffer takes [2] - [0] as the width and
    // [3] - [1] as the height.
    std::copy(rect, rect + 4, m_virtualRect);
}

// Example: on a 1920 x 1080 back buffer with the game viewport at x 240, 1440 wide and 1080 high,
// and a virtual rectangle of 1024 x 768 from (0, 0), the pixel (960, 540) gives 720 * 1024 / 1440
// = 512 and 540 * 768 / 1080 = 384, the middle of both.
cVector3d cGraphics::ScreenFromBackBuffer(const cVector3d& point) const
{
    const sViewportRect& viewport = GetRenderState().gameViewport;
    const f32 width = static_cast<f32>(m_virtualRect[2] - m_virtualRect[0]);
    const f32 height = static_cast<f32>(m_virtualRect[3] - m_virtualRect[1]);
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones, before the divisions.
    if (!(viewport.width > 0.0f && viewport.height > 0.0f && width > 0.0f && height > 0.0f))
        return point;
    return cVector3d(static_cast<f32>(m_virtualRect[0]) + (point.x - viewport.x) * width / viewport.width,
                     static_cast<f32>(m_virtualRect[1]) + (point.y - viewport.y) * height / viewport.height,
                     point.z);
}

void cGraphics::SelectTextureFormat(bool allowUncompressed)
{
    i32 code = kTextureFormatDxt3;
    // The memory must exceed the threshold; an equal amount stays compressed. With the initial
    // threshold of 0, one reported byte is enough for the 32-bit format.
    if (allowUncompressed && m_textureMemoryThreshold < m_availableTextureMemory)
        code = kTextureFormatA8R8G8B8;
    sRenderState& state = GetRenderState();
    // An unchanged format ends here, sparing a reload of the textures.
    if (code == state.textureFormat.load())
        return;
    // Stored before the reload, so that textures loaded again find the new format.
    state.textureFormat.store(code);
    cTextureResource::ReloadAll();
}

i32 cGraphics::GetMaxTextureSize() const
{
    return m_device ? m_device->GetCaps().maxTextureSize : platform::DeviceCaps().maxTextureSize;
}
