#pragma once

#include "engine/core/Types.h"

#include <initializer_list>
#include <string>
#include <vector>

class cSceneObject;

// Keypad buttons shared by the keypad puzzles: the numbered buttons "button_0", "button_1", ... then
// named extras, in that order. A pressed button is shown by hiding its object. Digits typed go into an
// entry shown one character per display object.
class cKeypad
{
public:
    // Collects the buttons below window: prefix + 0, prefix + 1, ... then the extras. False when a
    // named extra is missing; missing then holds its name.
    bool Collect(cSceneObject* window, std::initializer_list<const char*> extras, std::string* missing,
                 const char* prefix = "button_");
    // The first count display objects prefix + first, prefix + first + 1, ...; false when fewer exist.
    bool CollectDisplay(cSceneObject* window, const std::string& prefix, size_t count, i32 first = 1);

    const std::vector<cSceneObject*>& GetButtons() const { return m_buttons; }
    size_t GetDisplayCount() const { return m_display.size(); }
    // The place of a button in the vector, or -1.
    i32 IndexOf(const cSceneObject* button) const;
    // The buttons whose visual the pick ray hits, in vector order.
    void CollectHits(std::vector<cSceneObject*>& out) const;

    static void Press(cSceneObject* button);
    // Shows the button again; it is fresh only when it was neither visible nor effectively visible.
    static void Release(cSceneObject* button);
    void ReleaseAll();

    // Momentary buttons: at most one held; releasing the mouse anywhere lets it go.
    cSceneObject* GetHeld() const { return m_held; }
    void Hold(cSceneObject* button);
    void ReleaseHeld();

    // The entry of typed digits.
    const std::string& GetEntry() const { return m_entry; }
    void AppendDigit(i32 digit) { m_entry += static_cast<char>('0' + digit); }
    void ClearEntry() { m_entry.clear(); }
    // Shows the entry left-aligned over the display objects' "text", padded with pad.
    void ShowEntry(char pad) const { ShowText(m_entry, pad); }
    // The same for any text, for puzzles that keep their entry themselves.
    void ShowText(const std::string& text, char pad) const;

private:
    std::vector<cSceneObject*> m_buttons;
    std::vector<cSceneObject*> m_display;
    cSceneObject* m_held = nullptr;
    std::string m_entry;
};
