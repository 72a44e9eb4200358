#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/Types.h"
#include "engine/core/cDelegate.h"
#include "engine/core/cSharedPointer.h"
#include "engine/graphics/DisplayMode.h"
#include "engine/graphics/cDirectXGraphicsObject.h"
#include "engine/graphics/cIndexBuffer.h"
#include "engine/graphics/sGraphicsSettings.h"
#include "engine/math/cBoundingBox.h"
#include "engine/math/cMatrix.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{
class RenderDevice;
class Window;
} // namespace platform
class cCamera;
class cTexture;

// What the platform tells about the screen: the desktop size (for a window) and the
// sizes offered in full screen.
struct sDisplayInfo
{
    i32 screenWidth = 0;
    i32 screenHeight = 0;
    std::vector<sDisplayModeSize> modes;
};

// The drawing device and everything global to drawing: display mode and reset, the
// frame, the render-target stack, the shared quad index buffer, the state and draw
// helpers every drawing class uses, the texture format and the frame statistics.
// Everything here runs on the main thread.
class cGraphics : public Singletone<cGraphics>, public cDirectXGraphicsObject
{
public:
    // Makes the device on the window (which may be null where the factory needs
    // none); null on failure, with the reason in error.
    using tDeviceFactory = std::unique_ptr<platform::RenderDevice> (*)(platform::Window* window, int width,
                                                                       int height, bool fullscreen,
                                                                       std::string& error);
    using tDisplayQuery = sDisplayInfo (*)();

    // Tests draw through a recording device and a made-up screen; null restores the
    // platform's own. Set before Init.
    static void SetDeviceFactory(tDeviceFactory factory);
    static void SetDisplayQuery(tDisplayQuery query);

    // The resource types of the layers above the device (models, particles, emitters)
    // are registered by the device's constructor through these functions, added once
    // before the device is first created; an added function is kept for every later
    // device, so a re-created device registers them with a re-created resource manager.
    using tResourceTypeRegistrar = void (*)();
    static void AddResourceTypeRegistrar(tResourceTypeRegistrar registrar);

    // Registers the graphics resource types and those of the added registrars, binds the
    // six "video.*" keys (made persistent) to the settings and listens to window activation.
    cGraphics();
    ~cGraphics() override;

    // Creates the device on the application window and resets it to the settings. When the
    // device cannot be made or reset in that mode, the default window (1024 by 768) is tried
    // once and, when it works, put into the bound settings. Failing to make the device even
    // then is fatal (a level-3 log line ends the program).
    bool Init(const sGraphicsSettings& settings);
    // Changes the display mode: every device object hears of the loss, the device is
    // rebuilt for the new size and mode, the render targets are made again and every
    // device object hears of the reset. False, with a log line, when the device
    // refuses; the next activation tries again.
    bool Reset(const sGraphicsSettings& settings);
    // The activation listener: a device left lost by a failed reset is reset again.
    void OnActivate(bool active);
    // Whether the device can draw: it exists and is not waiting for a reset.
    bool CanRender() const;

    // The back-buffer size the settings give on this screen.
    sGraphicsSettings ChooseDisplayMode(const sGraphicsSettings& settings) const;

    void BeginFrame();
    // Presents; a render target left pushed is dropped (not deleted).
    void EndFrame();
    // Blocks while `busy` gives true, sending the pictures waiting for the GPU meanwhile, and then,
    // if it waited at all, the rest of them: a frame that waits for a loader also sends what it
    // loaded, as the frames drawn while it loads would. Main thread.
    void WaitSendingTextures(bool (*busy)(const void*), const void* context);

    // Draws into the next render target of the stack, made on first use (filled with
    // 0x303030) and reused afterwards with its old content.
    void PushRenderTarget();
    // Goes back to the previous target and returns the one left (still owned by the
    // stack); null, changing nothing, when nothing is pushed.
    cTexture* PopRenderTarget();

    void SetWorldMatrix(const cMatrix& world);

    // Triangle lists from the bound vertex buffer, coloured by the vertex diffuse.
    void DrawTriangles(u32 startVertex, u32 triangleCount);
    // Indexed from the bound index buffer, start index 0; index i names vertex baseVertex + i.
    void DrawIndexedTriangles(u32 vertexCount, u32 triangleCount, i32 baseVertex = 0);
    // In one colour (r, g, b, a) instead of the vertex colours; not counted in the statistics.
    void DrawColoredTriangles(u32 startVertex, u32 triangleCount, const f32 rgba[4]);

    void SetZEnable(bool enable);
    // Clears the depth of the current target's viewport, so that what comes next is drawn over
    // everything before it; nothing while the device is warming (its draws leave the frame as it is).
    void ClearDepth();
    void SetLighting(bool enable);
    void SetTextureFilter(u32 filter);
    // op is a platform::BlendOp value.
    void SetSeparateAlphaBlend(bool enable, i32 op);
    // Four clip planes keep the inside of the box in x and y (world space); the box
    // needs maxZ > minZ to orient them.
    void SetClipBox(bool enabled, const cBoundingBox& box);

    // The current viewport as a box from (X, Y, MinZ) to (X + Width, Y + Height, MaxZ).
    cBoundingBox& GetViewportBox(cBoundingBox& out) const;
    const cBoundingBox& GetFullViewportBox() const { return m_viewportBox; }

    void SetVirtualRect(const i32 rect[4]);
    const i32* GetVirtualRect() const { return m_virtualRect; }
    // A back-buffer pixel (as the input manager gives the cursor) as a point of the virtual screen
    // the game lays out in, through the game viewport that shows it: they differ when the back
    // buffer has the screen's size, as in full screen. Unchanged while either is still empty.
    cVector3d ScreenFromBackBuffer(const cVector3d& point) const;

    // Code 2 (32-bit) when uncompressed textures are allowed and the device has more
    // texture memory than the threshold, else 8 (compressed); a change reloads every
    // loaded texture.
    void SelectTextureFormat(bool allowUncompressed);
    void SetTextureMemoryThreshold(u32 bytes) { m_textureMemoryThreshold = bytes; }
    u32 GetAvailableTextureMemory() const { return m_availableTextureMemory; }
    // The device's largest texture width and height; the driver default without a device.
    i32 GetMaxTextureSize() const;

    // The settings bound to the configuration, and those of the last Reset.
    sGraphicsSettings& GetSettings() { return m_settings; }
    const sGraphicsSettings& GetAppliedSettings() const { return m_appliedSettings; }

    platform::RenderDevice* GetDevice() const { return m_device.get(); }
    cIndexBuffer& GetQuadIndexBuffer() { return m_quadIndexBuffer; }
    bool IsLetterboxed() const { return m_letterboxed; }
    // How a mouse position in window coordinates becomes back-buffer pixels (back = window *
    // scale + offset), from where the device shows the back buffer in its window; one to
    // one when it does not say.
    void GetCursorTransform(f32* scaleX, f32* scaleY, f32* offsetX, f32* offsetY) const;
    bool IsZEnabled() const { return m_zEnabled; }
    bool IsLightingEnabled() const { return m_lighting; }
    // The filter every frame starts with (linear unless changed).
    u32 GetTextureFilter() const { return m_textureFilter; }
    void SetDefaultTextureFilter(u32 filter) { m_textureFilter = filter; }

    // The camera applied last this frame; null at frame start.
    cCamera* GetCurrentCamera() const { return m_currentCamera; }
    void SetCurrentCamera(cCamera* camera) { m_currentCamera = camera; }

    // -1 while drawing into the back buffer.
    i32 GetRenderTargetDepth() const { return m_renderTargetDepth; }
    size_t GetRenderTargetCount() const { return m_renderTargets.size(); }
    cTexture* GetRenderTarget(size_t index) const;

private:
    static constexpr const char* kSource = ".\\source\\directx\\cDirectXGraphics";

    sGraphicsSettings BuildPresentParameters(const sGraphicsSettings& settings);
    // The mode Init falls back to when the configured one cannot be made: the default size, in a
    // window.
    static sGraphicsSettings GetFallbackSettings();
    static bool SameMode(const sGraphicsSettings& a, const sGraphicsSettings& b);
    // "video.width 20000, video.window false": the settings of a mode that differ from the fallback.
    static std::string DescribeMode(const sGraphicsSettings& settings);
    void UpdateLetterbox();
    // A new render-target texture sized like the back buffer, filled with 0x303030 when
    // asked; an empty one when it could not be made.
    cTexture* CreateRenderTarget(bool fill);
    static bool IsUsableTarget(const cTexture* texture);
    // Makes the texture the target; one that holds no render target (or null) leaves
    // the current target in place and logs.
    void SelectRenderTarget(cTexture* texture);
    void BindConfiguration();
    void UnbindConfiguration();

    std::unique_ptr<platform::RenderDevice> m_device;
    cSharedPointer<cDelegate<bool>> m_activationListener;
    bool m_zEnabled = true;
    bool m_zAvailable = true;
    bool m_deviceLost = false;
    cCamera* m_currentCamera = nullptr;
    cBoundingBox m_viewportBox;
    sGraphicsSettings m_settings;
    sGraphicsSettings m_appliedSettings;
    sGraphicsSettings m_backBuffer; // what BuildPresentParameters chose last
    std::vector<cTexture*> m_renderTargets;
    i32 m_renderTargetDepth = -1;
    bool m_letterboxed = false;
    u32 m_textureFilter = 2;
    u32 m_currentTextureFilter = 2;
    i32 m_virtualRect[4] = {0, 0, 0, 0};
    u32 m_availableTextureMemory = 0;
    u32 m_textureMemoryThreshold = 0;
    u32 m_ambient = 0xFFFFFFFF;
    bool m_lighting = false;
    cIndexBuffer m_quadIndexBuffer;
};
