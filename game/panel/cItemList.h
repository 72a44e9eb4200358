#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"
#include "game/panel/sItemListEntry.h"
#include "game/panel/sItemListMove.h"

#include <string>
#include <vector>

class cSceneObject;

// The lines of a hidden-object search on the panel's open search-list picture: one line per
// display text with the number still to find, crossed out when the last is found, faded, and the
// gap below closed.
class cItemList
{
public:
    struct sFade
    {
        i32 index = 0;
        f32 timeLeft = 0.0f;
    };

    cItemList();

    // The picture's children named prefix + 0, 1, ... become the lines.
    void SetSource(cSceneObject* picture, const std::string& prefix);
    void AddItem(const std::string& name, const std::string& text);
    // Null when a line counted the find; else the source's child of that name (a silhouette), or null.
    cSceneObject* CrossOffItem(const std::string& name);
    // Empties the shown lines, then Reset: no source until the next SetSource.
    void Clear();
    void ForgetSource(cSceneObject* picture);
    void Reset();
    void Update(f32 dt);

    cSceneObject* GetSource() const { return m_source; }
    const std::vector<sItemListEntry>& GetEntries() const { return m_entries; }
    const std::vector<cSceneObject*>& GetShownLines() const { return m_shownLines; }
    const std::vector<cSceneObject*>& GetFreeLines() const { return m_freeLines; }
    const std::vector<sFade>& GetFades() const { return m_fades; }
    const std::vector<sItemListMove>& GetMoves() const { return m_moves; }
    const std::vector<cVector3d>& GetHomes() const { return m_homes; }
    // Played as a line is crossed out.
    cSoundResource* GetCrossoutSound() const { return m_crossoutSound.Get(); }

private:
    // "text", "x" and the count; only the number for an empty text, the bare text for a count of 1.
    static std::string LineText(const sItemListEntry& entry);
    void SlideLine(cSceneObject* line, const cVector3d& delta);
    void RemoveLine(i32 index);

    cSceneObject* m_source = nullptr;
    cResourceHandle<cSoundResource> m_crossoutSound;
    std::vector<cVector3d> m_homes;
    std::vector<cSceneObject*> m_shownLines;
    std::vector<cSceneObject*> m_freeLines;
    std::vector<cSceneObject*> m_allLines;
    std::vector<sItemListEntry> m_entries;
    std::vector<sFade> m_fades;
    std::vector<sItemListMove> m_moves;
};
