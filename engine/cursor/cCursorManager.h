#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cCamera.h"
#include "engine/math/cVector3d.h"
#include "engine/models/cModelInstance.h"
#include "platform/Cursors.h"

#include <map>
#include <string>

class cXmlNode;

// Named mouse cursors in two interchangeable kinds: system cursors, which the window
// shows, made from our own cursor images, and sprite cursors, small models the engine
// draws over the scene at the mouse position. Game code names the cursor it wants;
// the mode decides which kind answers.
//
// Everything runs on the main thread except SetCursor, which loader threads call too:
// it only records the request, and Update applies it.
class cCursorManager : public Singletone<cCursorManager>
{
public:
    // The ids of the system cursors, as the game registers them.
    static constexpr int kCursorId = 102;
    static constexpr int kDialogId = 103;
    static constexpr int kLensId = 104;
    static constexpr int kHoursId = 105;

    // Shows its system cursors through the application singleton.
    cCursorManager();
    ~cCursorManager() override;

    // The own camera: orthographic over the graphics device's virtual rectangle (the
    // logical screen while there is none), near 1, far 2000, from (0, 0, -1000) at the
    // origin.
    void SetupCamera();

    // Makes the system cursor of this id from its image, unless the name has one
    // already. An image that cannot be read or made gives the system arrow instead.
    void AddSystemCursor(const std::string& name, int id);
    // Creates or reuses the sprite of this name and binds the named model to it.
    void AddSpriteCursor(const std::string& name, const std::string& model);
    void SetHotSpot(const std::string& name, const cVector3d& offset);
    // The "cursor" elements of a "cursors" element of the game configuration: "name",
    // "model" and "offset" ("%f %f %f"; no hot spot when missing or empty).
    void ReadCursors(const cXmlNode* cursors);

    // Asks for the cursor of this name; any thread. Applied by the next Update.
    void SetCursor(const std::string& name);
    // Main thread. An unchanged mode changes nothing; otherwise the current name is
    // applied again and the system cursor is shown (system mode, when visible) or
    // hidden (sprite mode).
    void SetSystemMode(bool system);
    // Main thread. The system cursor shows only in system mode while visible.
    void SetVisible(bool visible);

    // Applies a pending SetCursor; in sprite mode, advances a playing sprite animation.
    void Update(float dt);
    // In sprite mode, when visible and with a current sprite: draws it at the mouse,
    // moved by its hot spot, with depth test and lighting off.
    void Draw();
    // In sprite mode: draws every sprite cursor once with the device warming (no pixel changes), so
    // that their drawing states are met before one first shows.
    void DrawSpritesOffScreen();

    // The applied state.
    const std::string& GetCursorName() const { return m_name; }
    bool IsSystemMode() const { return m_systemMode; }
    bool IsVisible() const { return m_visible; }
    // Whether the platform cursor is shown, as last told.
    bool IsSystemCursorShown() const { return m_systemCursorShown; }
    const cModelInstance* GetCurrentSprite() const { return m_currentSprite; }
    const cVector3d& GetCurrentHotSpot() const { return m_hotSpot; }
    bool HasSystemCursor(const std::string& name) const { return m_systemCursors.count(name) != 0; }
    platform::CursorHandle GetSystemCursor(const std::string& name) const;
    bool HasSprite(const std::string& name) const { return m_sprites.count(name) != 0; }
    const cCamera& GetCamera() const { return m_camera; }

private:
    void ApplyCursor(const std::string& name);
    // Shows or hides the platform cursor for the mode and visibility, calling the
    // platform only on a change.
    void UpdateSystemCursor();
    platform::CursorHandle LoadSystemCursor(int id);

    std::map<std::string, cModelInstance> m_sprites;
    std::map<std::string, cVector3d> m_hotSpots;
    std::map<std::string, platform::CursorHandle> m_systemCursors;
    cModelInstance* m_currentSprite = nullptr;
    cVector3d m_hotSpot;
    cCamera m_camera;
    std::string m_name;
    bool m_visible = false;
    bool m_systemMode = false;
    bool m_systemCursorShown = true;

    // A SetCursor not applied yet.
    cCriticalSection m_requestLock;
    std::string m_requestedName;
    bool m_hasRequest = false;
};
