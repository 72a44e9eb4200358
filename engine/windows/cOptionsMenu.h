#pragma once

#include "engine/windows/cModalWindow.h"

#include <memory>
#include <string>

// The options window: sound and music sliders, full screen and low quality check boxes, and the
// help, back and close buttons. It shows the configuration when it opens and writes every change
// to it at once, resetting the graphics device when the display mode changes.
class cOptionsMenu : public cModalWindow
{
public:
    // What the window asks of the display; the game uses the graphics device, the cursor manager
    // and the application window, tests a fake.
    class cDisplay
    {
    public:
        virtual ~cDisplay() = default;
        // Applies the configured display settings; false when the device refused them.
        virtual bool Reset() = 0;
        virtual void SelectTextureFormat(bool allowUncompressed) = 0;
        virtual void SetSystemCursors(bool system) = 0;
        // Whether the device runs in a window now.
        virtual bool IsWindowed() = 0;
        virtual void ShowApplicationWindow(bool shown) = 0;
    };

    explicit cOptionsMenu(const std::string& templateName);
    ~cOptionsMenu() override;

    // Replaces the display the window drives (null: the game's own).
    void SetDisplay(std::unique_ptr<cDisplay> display);

    void Show() override;
    // Puts the configured display mode and volumes on the boxes and sliders; every way of showing
    // the window calls it.
    void ShowConfiguredValues();

    void OnSoundChanged(cSceneObject* slider);
    void OnMusicChanged(cSceneObject* slider);
    void OnFullscreenClicked(cSceneObject* box);
    void OnHelpClicked(cSceneObject* button);
    void OnMainMenuClicked(cSceneObject* button);
    void OnLowQualityClicked(cSceneObject* box);
    void OnCloseClicked(cSceneObject* button);

    // "1" or "true" exactly.
    static bool IsTrueText(const std::string& text);
    // The configured size is exactly 800 by 600.
    static bool IsLowQualityConfigured();

private:
    void WriteVolume(const char* key, cSceneObject* slider);
    // Resets the device; on failure the key gets its old text back, so the configuration keeps
    // describing the screen.
    void ResetOrRestore(const std::string& key, const std::string& oldText);
    void ResetOrRestoreSize(const std::string& oldWidth, const std::string& oldHeight);

    std::unique_ptr<cDisplay> m_display;
    // Set while Show puts the configured volumes on the sliders: their "on_change" then writes nothing.
    bool m_showingVolumes = false;
};
