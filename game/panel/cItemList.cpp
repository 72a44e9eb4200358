/*
 * Keeps the text lines of a search list in step with the items still to find. SetSource gathers a
 * picture's numbered children and their places, AddItem gives each new text a free line, and
 * CrossOffItem counts finds down and starts a fade at zero. Update runs slides and fades; a
 * finished fade frees its line and slides the later ones up. m_entries and m_shownLines run in
 * parallel, and a fade names its line by the index into both.
 */
#include "game/panel/cItemList.h"

#include "engine/core/TextUtils.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cSceneObject.h"
#include "engine/windows/cGameWindow.h"

#include <algorithm>

namespace
{
constexpr f32 kFadeTime = 0.5f;
constexpr f32 kSlideTime = 0.5f;

void SetText(cSceneObject* line, const std::string& text)
{
    line->GetProperties().SetProperty("text", text);
}
} // namespace

cItemList::cItemList() : m_crossoutSound(cGameWindow::FindSound("crossout")) {}

void cItemList::SetSource(cSceneObject* picture, const std::string& prefix)
{
    if (picture == m_source)
        return;
    // Reset also sets m_source to null, so it has to run before the new picture is stored.
    Reset();
    m_source = picture;
    if (!picture)
        return;
    picture->GetLinks().CollectNumbered(m_allLines, prefix, 0);
    m_freeLines = m_allLines;
    // m_homes[i] is the local place of m_allLines[i], taken before AddItem moves a line; later i
    // also stands for the i-th place on the list.
    for (cSceneObject* line : m_allLines)
        m_homes.push_back(line->GetTransform().GetLocalMatrix().GetTranslation());
}

void cItemList::Reset()
{
    m_moves.clear();
    m_fades.clear();
    m_entries.clear();
    // This loop needs m_allLines and m_homes, so the lines go home before those lists are emptied.
    if (m_source)
        for (std::size_t i = 0; i < m_allLines.size(); ++i)
            m_allLines[i]->GetTransform().SetLocalMatrix(cMatrix(m_homes[i]));
    m_source = nullptr;
    m_homes.clear();
    m_shownLines.clear();
    m_freeLines.clear();
    m_allLines.clear();
}

void cItemList::Clear()
{
    // The texts are blanked first, because Reset forgets which lines were shown and leaves their
    // texts alone.
    for (cSceneObject* line : m_shownLines)
    {
        SetText(line, "");
        m_freeLines.push_back(line);
    }
    m_shownLines.clear();
    Reset();
}

// Clear writes to the lines, so the picture's children must still exist at this call.
void cItemList::ForgetSource(cSceneObject* picture)
{
    if (picture && picture == m_source)
        Clear();
}

std::string cItemList::LineText(const sItemListEntry& entry)
{
    if (entry.count > 1)
        return entry.text + "x" + IntToString(entry.count);
    return entry.text.empty() ? IntToString(entry.count) : entry.text;
}

// Items are grouped by display text, not by name: two items with the text "key" share one line,
// which then reads "keyx2". A new text is dropped when no line is free.
void cItemList::AddItem(const std::string& name, const std::string& text)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        sItemListEntry& entry = m_entries[i];
        if (entry.text != text)
            continue;
        ++entry.count;
        entry.names.push_back(name);
        cSceneObject* line = m_shownLines[i];
        SetText(line,
                entry.text.empty() ? IntToString(entry.count) : entry.text + "x" + IntToString(entry.count));
        // A crossed-out line that gets something to find again stays: its fade is called off, so
        // a second crossing-out starts the only fade record of the line.
        const auto fading =
            std::find_if(m_fades.begin(), m_fades.end(),
                         [&](const sFade& fade) { return fade.index == static_cast<i32>(i); });
        if (fading != m_fades.end())
        {
            m_fades.erase(fading);
            line->GetAnimationProxy().PlayAnimation("reset");
            line->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        }
        return;
    }
    if (m_freeLines.empty())
        return;
    m_entries.push_back({text, {name}, 1});
    // The last free line is taken, at first the highest-numbered child, so its own home does not
    // tell where it must stand.
    cSceneObject* line = m_freeLines.back();
    m_freeLines.pop_back();
    SetText(line, text.empty() ? std::string("1") : text);
    line->GetAnimationProxy().PlayAnimation("reset");
    m_shownLines.push_back(line);
    const std::size_t n = m_shownLines.size();
    // The homes belong to the lines in number order; a shown line stands at the n-th place.
    const cVector3d home = n - 1 < m_homes.size() ? m_homes[n - 1] : cVector3d();
    line->GetTransform().SetLocalMatrix(cMatrix(cVector3d(home.x, home.y, -200.0f)));
    line->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// The loop goes on after a hit, so a name held by two entries lowers both counts. Names stay in
// the entry after a find; only the count tells how many are left.
cSceneObject* cItemList::CrossOffItem(const std::string& name)
{
    bool counted = false;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        sItemListEntry& entry = m_entries[i];
        if (std::find(entry.names.begin(), entry.names.end(), name) == entry.names.end())
            continue;
        counted = true;
        --entry.count;
        cSceneObject* line = m_shownLines[i];
        if (entry.count >= 1)
            SetText(line, LineText(entry));
        else if (entry.count == 0)
        {
            line->GetAnimationProxy().PlayAnimation("complete");
            // If the animation did not start, the line still fades, but without the sound.
            if (line->GetAnimationProxy().IsPlayingAnimation("complete"))
                cGameWindow::PlaySoundOnce(m_crossoutSound);
            m_fades.push_back({static_cast<i32>(i), kFadeTime});
        }
    }
    if (counted)
        return nullptr;
    return m_source ? m_source->GetLinks().FindChild(name) : nullptr;
}

void cItemList::SlideLine(cSceneObject* line, const cVector3d& delta)
{
    const cVector3d at = line->GetTransform().GetWorldMatrix().GetTranslation();
    for (sItemListMove& move : m_moves)
    {
        if (move.line != line)
            continue;
        // The running slide's own target moves on by the new delta: taking the current place
        // plus the delta would stop the line short by what the first slide had left to go.
        move.delta += delta;
        move.target += delta;
        // With 0.2 s left of a 0.5 s slide and two equal deltas, this gives 0.7 s left of 1.0 s:
        // the speed stays the same, and the 1.4 steps still to go take just 0.7 s.
        move.timeLeft += kSlideTime;
        move.duration += kSlideTime;
        return;
    }
    m_moves.push_back({delta, at + delta, line, kSlideTime, kSlideTime});
}

void cItemList::RemoveLine(i32 index)
{
    // Each later line moves by the gap between its place and the one before. This runs before the
    // erase below, while j still matches the line's old place.
    for (std::size_t j = static_cast<std::size_t>(index) + 1; j < m_shownLines.size(); ++j)
        SlideLine(m_shownLines[j], m_homes[j - 1] - m_homes[j]);
    cSceneObject* line = m_shownLines[index];
    m_entries.erase(m_entries.begin() + index);
    m_freeLines.push_back(line);
    m_shownLines.erase(m_shownLines.begin() + index);
    // The fade records follow their lines; none may outlive the line it fades.
    m_fades.erase(std::remove_if(m_fades.begin(), m_fades.end(),
                                 [&](const sFade& fade) { return fade.index == index; }),
                  m_fades.end());
    for (sFade& fade : m_fades)
        if (fade.index > index)
            --fade.index;
}

void cItemList::Update(f32 dt)
{
    for (std::size_t i = 0; i < m_moves.size();)
    {
        sItemListMove& move = m_moves[i];
        move.timeLeft -= dt;
        cMatrix world = move.line->GetTransform().GetWorldMatrix();
        cVector3d at = world.GetTranslation() + move.delta * (dt / move.duration);
        // The last step may fall beside the target, so x and y are set to it exactly; z stays as
        // the steps left it.
        if (move.timeLeft <= 0.0f)
        {
            at.x = move.target.x;
            at.y = move.target.y;
        }
        world.SetTranslation(at);
        move.line->GetTransform().SetWorldMatrix(world);
        if (move.timeLeft <= 0.0f)
            m_moves.erase(m_moves.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    for (std::size_t f = 0; f < m_fades.size();)
    {
        sFade& fade = m_fades[f];
        cSceneObject* line = m_shownLines[fade.index];
        // The fade's clock stands still while an animation plays, so "complete" is seen to its end
        // first.
        if (line->GetAnimationProxy().IsAnyAnimationPlaying())
        {
            ++f;
            continue;
        }
        fade.timeLeft -= dt;
        // Alpha runs from 1 at 0.5 s left through 0.5 at 0.25 s to 0 at the end.
        line->GetTransform().SetColor(1.0f, 1.0f, 1.0f, std::clamp(2.0f * fade.timeLeft, 0.0f, 1.0f));
        if (fade.timeLeft > 0.0f)
        {
            ++f;
            continue;
        }
        // The index is copied and the record erased before RemoveLine, which edits m_fades itself.
        // f stays, as the next record has moved into its position.
        const i32 index = fade.index;
        m_fades.erase(m_fades.begin() + static_cast<std::ptrdiff_t>(f));
        RemoveLine(index);
    }
}
