/*
 * Carries settings both ways between the configuration and the window's widgets. Showing the
 * window reads the configured values into the boxes and sliders, and the handlers bound in the
 * constructor write the player's changes back. A display change keeps a fixed order: read the old
 * text, store the new one, reset the display, and put the old text back if the reset is refused.
 * The handlers reach the device through a replaceable display object, while help, back and close
 * fire events for the window's listeners.
 */
#include "engine/windows/cOptionsMenu.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cLog.h"
#include "engine/core/cWin32Application.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"

namespace
{
// The game's display: the graphics device with its configured settings.
class cGameDisplay : public cOptionsMenu::cDisplay
{
public:
    // The graphics settings are bound to the "video.*" keys, so a caller stores the new values
    // first and this applies them.
    bool Reset() override
    {
        cGraphics* graphics = cGraphics::GetInstance();
        return graphics->Reset(graphics->GetSettings());
    }
    void SelectTextureFormat(bool allowUncompressed) override
    {
        cGraphics::GetInstance()->SelectTextureFormat(allowUncompressed);
    }
    void SetSystemCursors(bool system) override { cCursorManager::GetInstance()->SetSystemMode(system); }
    bool IsWindowed() override { return cGraphics::GetInstance()->GetSettings().windowed; }
    void ShowApplicationWindow(bool shown) override { cWin32Application::GetInstance()->ShowWindow(shown); }
};

// Paths from the menu down to its widgets, shared by the handler binding and by
// ShowConfiguredValues, so both reach the same object.
const char* const kSound = "window_options/sound";
const char* const kMusic = "window_options/music";
const char* const kFullscreen = "window_options/fullscreen";
const char* const kLowQuality = "window_options/low_quality";

std::string FormatFloat(float value)
{
    std::string text;
    FloatToString(&value, &text);
    return text;
}
} // namespace

cOptionsMenu::cOptionsMenu(const std::string& templateName)
    : cModalWindow("Options Menu", nullptr, false), m_display(std::make_unique<cGameDisplay>())
{
    GetEventHandler("back_to_mmenu");
    GetEventHandler("help");
    GetEventHandler("close");
    BuildFromTemplate(templateName);
    GetAnimationProxy().SetAnimationLoop("working", true);
    SetChildEventHandler(kSound, "on_change",
                         cSceneEventHandler(MakeMemberDelegate(this, &cOptionsMenu::OnSoundChanged)));
    SetChildEventHandler(kMusic, "on_change",
                         cSceneEventHandler(MakeMemberDelegate(this, &cOptionsMenu::OnMusicChanged)));
    SetChildEventHandler(kFullscreen, "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cOptionsMenu::OnFullscreenClicked)));
    SetChildEventHandler("window_options/help", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cOptionsMenu::OnHelpClicked)));
    SetChildEventHandler("window_options/to_main_menu", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cOptionsMenu::OnMainMenuClicked)));
    SetChildEventHandler(kLowQuality, "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cOptionsMenu::OnLowQualityClicked)));
    SetChildEventHandler("window_options/close", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cOptionsMenu::OnCloseClicked)));
    // The base was given no parent. The move under the camera is queued while the scene lock is
    // held, so code here must not count on the parent being set yet.
    cSceneManager* scene = cSceneManager::GetInstance();
    cScopedLock lock(&scene->GetSceneLock());
    scene->QueueSetParent(this, scene->GetCamera(), cSceneEventHandler());
}

cOptionsMenu::~cOptionsMenu() = default;

void cOptionsMenu::SetDisplay(std::unique_ptr<cDisplay> display)
{
    // Null falls back to the game's display, so m_display is never null here and the handlers use
    // it unchecked.
    m_display = display ? std::move(display) : std::make_unique<cGameDisplay>();
}

bool cOptionsMenu::IsTrueText(const std::string& text)
{
    // The match is case sensitive: "TRUE" and "yes" both count as false.
    return text == "1" || text == "true";
}

bool cOptionsMenu::IsLowQualityConfigured()
{
    cConfig* config = cConfig::GetInstance();
    return StringToInt(config->GetValue("video.width")) == 800 &&
           StringToInt(config->GetValue("video.height")) == 600;
}

void cOptionsMenu::Show()
{
    cModalWindow::Show();
    ShowConfiguredValues();
    // In front of the content at z 0, where it is in x and y.
    cMatrix world = GetTransform().GetWorldMatrix();
    // The world matrix is changed rather than the local one, so the depth is -1000 in the scene
    // whatever the camera's own transform is. It is worked out anew at each Show.
    cVector3d position = world.GetTranslation();
    position.z = -1000.0f;
    world.SetTranslation(position);
    GetTransform().SetWorldMatrix(world);
}

void cOptionsMenu::ShowConfiguredValues()
{
    cConfig* config = cConfig::GetInstance();
    const bool windowed = IsTrueText(config->GetValue("video.window"));
    const float music = StringToFloat(config->GetValue("music_volume"));
    const float sound = StringToFloat(config->GetValue("sound_volume"));
    cSceneLinks& links = GetLinks();
    // The box means full screen while the key means windowed, so the value is inverted:
    // "video.window" at "1" leaves the box unchecked.
    if (cSceneObject* box = links.FindByPath(kFullscreen))
        box->GetProperties().SetProperty("checked", windowed ? "false" : "true");
    if (cSceneObject* box = links.FindByPath(kLowQuality))
    {
        const std::string low = IsLowQualityConfigured() ? "true" : "false";
        // Written only when it differs, so a box that is already right sees no property change.
        if (box->GetProperties().GetProperty("checked") != low)
            box->GetProperties().SetProperty("checked", low);
    }
    // A slider holds whole steps; writing its value back would round the configured volume.
    m_showingVolumes = true;
    // A configured 0.755 goes out as 75.5. Without the flag, a slider settling on a whole step
    // such as 76 would report a change and 0.76 would replace the configured volume.
    if (cSceneObject* slider = links.FindByPath(kMusic))
        slider->GetProperties().SetProperty("cur", FormatFloat(music * 100.0f));
    if (cSceneObject* slider = links.FindByPath(kSound))
        slider->GetProperties().SetProperty("cur", FormatFloat(sound * 100.0f));
    // Cleared only after both sliders are set; left on, it would make WriteVolume drop the
    // player's own changes.
    m_showingVolumes = false;
}

void cOptionsMenu::WriteVolume(const char* key, cSceneObject* slider)
{
    if (!slider || m_showingVolumes)
        return;
    // The slider counts in hundredths: "cur" at 75 is stored as 0.75, the inverse of what
    // ShowConfiguredValues does.
    const float value = StringToFloat(slider->GetProperties().GetProperty("cur")) / 100.0f;
    // Kept in the configuration file, like every key the window writes.
    cConfig::GetInstance()->SetValue(key, true, FormatFloat(value));
}

void cOptionsMenu::OnSoundChanged(cSceneObject* slider)
{
    WriteVolume("sound_volume", slider);
}

void cOptionsMenu::OnMusicChanged(cSceneObject* slider)
{
    WriteVolume("music_volume", slider);
}

void cOptionsMenu::ResetOrRestore(const std::string& key, const std::string& oldText)
{
    // The new text must already be in the configuration when this is called, as Reset takes its
    // settings from there.
    if (m_display->Reset())
        return;
    LOG_WARNING("The display could not change; \"%s\" stays \"%s\"", key.c_str(), oldText.c_str());
    cConfig::GetInstance()->SetValue(key, oldText);
}

void cOptionsMenu::ResetOrRestoreSize(const std::string& oldWidth, const std::string& oldHeight)
{
    // Width and height are restored together, so a refused reset cannot leave a mixed size such as
    // 800 by 768.
    if (m_display->Reset())
        return;
    LOG_WARNING("The display could not change; the size stays %s by %s", oldWidth.c_str(), oldHeight.c_str());
    cConfig* config = cConfig::GetInstance();
    config->SetValue("video.width", oldWidth);
    config->SetValue("video.height", oldHeight);
}

void cOptionsMenu::OnFullscreenClicked(cSceneObject* box)
{
    if (!box)
        return;
    cConfig* config = cConfig::GetInstance();
    // The text itself is kept, not just its truth value, so a refused change restores "1" as "1"
    // and not as "true".
    const std::string old = config->GetValue("video.window");
    const bool windowed = IsTrueText(old);
    const bool ticked = IsTrueText(box->GetProperties().GetProperty("checked"));
    // Ticked asks for full screen. If the configuration already says so, a device reset would be
    // wasted; otherwise a tick stores "false" for windowed.
    if (ticked == !windowed)
        return;
    config->SetValue("video.window", ticked ? "false" : "true");
    ResetOrRestore("video.window", old);
}

void cOptionsMenu::OnLowQualityClicked(cSceneObject* box)
{
    if (!box)
        return;
    const bool low = IsLowQualityConfigured();
    const bool ticked = IsTrueText(box->GetProperties().GetProperty("checked"));
    if (ticked == low)
        return;
    // Low quality disallows uncompressed textures, the same rule the game applies at startup for
    // 800 by 600. The format is chosen before the reset.
    m_display->SelectTextureFormat(!ticked);
    // Read once, before the reset, so that hiding and showing the application window stay paired
    // whatever the device reports afterwards.
    const bool windowed = m_display->IsWindowed();
    if (windowed)
        m_display->ShowApplicationWindow(false);
    cConfig* config = cConfig::GetInstance();
    // Both old texts are read before either key is written, and a single reset then applies the
    // finished pair.
    const std::string oldWidth = config->GetValue("video.width");
    const std::string oldHeight = config->GetValue("video.height");
    config->SetValue("video.width", ticked ? "800" : "1024");
    config->SetValue("video.height", ticked ? "600" : "768");
    ResetOrRestoreSize(oldWidth, oldHeight);
    m_display->SetSystemCursors(ticked);
    if (windowed)
        m_display->ShowApplicationWindow(true);
}

void cOptionsMenu::OnHelpClicked(cSceneObject*)
{
    FireEvent("help");
}

void cOptionsMenu::OnMainMenuClicked(cSceneObject*)
{
    FireEvent("back_to_mmenu");
}

void cOptionsMenu::OnCloseClicked(cSceneObject*)
{
    // Hiding first takes the window off the modal list before any "close" handler can run, so a
    // window opened there does not compete with it.
    Hide();
    FireEvent("close");
}
