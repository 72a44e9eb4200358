#include "game/cGameProgress.h"

#include "engine/core/StreamHelpers.h"
#include "engine/core/cLog.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneObject.h"
#include "game/scenario/cCommand.h"

#include <algorithm>
#include <cstring>

namespace
{
// Object records nest like the scene; deeper than this is a damaged file, not a scene.
constexpr int kMaxObjectDepth = 1000;
// The fewest bytes one stored entry can take, for checking counts before allocating.
constexpr u32 kMinString = 4;
constexpr u32 kMinObject = kMinString + 4 + 1 + 1 + kMinString + kMinString;
constexpr u32 kMinLocation = kMinString + kMinString + 4 + kMinObject;

void WriteI32(cStream& stream, i32 value)
{
    WriteU32(stream, u32(value));
}

void WriteBool(cStream& stream, bool value)
{
    const u8 byte = value ? 1 : 0;
    stream.Write(&byte, 1);
}

void WriteF32(cStream& stream, f32 value)
{
    u32 bits = 0;
    std::memcpy(&bits, &value, 4);
    WriteU32(stream, bits);
}

void WriteObject(cStream& stream, const sProgressRecord::sObjectRecord& record)
{
    WriteString(stream, record.name);
    WriteU32(stream, u32(record.children.size()));
    for (const auto& child : record.children)
        WriteObject(stream, child);
    WriteBool(stream, record.enabled);
    WriteBool(stream, record.visible);
    WriteString(stream, record.motion);
    WriteString(stream, record.animation);
}

// Reads the stored fields one after another; the first that does not fit stops the reading.
class cBodyReader
{
public:
    explicit cBodyReader(cStream& stream) : m_stream(stream) {}

    bool Fail(const char* field)
    {
        if (m_ok)
            LOG_ERROR("The saved progress is damaged at %s; the rest keeps its defaults", field);
        m_ok = false;
        return false;
    }
    bool Ok() const { return m_ok; }

    bool U32(u32& value, const char* field) { return (m_ok && ReadU32(m_stream, value)) || Fail(field); }
    bool I32(i32& value, const char* field)
    {
        u32 raw = 0;
        if (!U32(raw, field))
            return false;
        value = i32(raw);
        return true;
    }
    bool F32(f32& value, const char* field)
    {
        u32 raw = 0;
        if (!U32(raw, field))
            return false;
        std::memcpy(&value, &raw, 4);
        return true;
    }
    bool Bool(bool& value, const char* field)
    {
        u8 byte = 0;
        if (!m_ok || m_stream.Read(&byte, 1) != 1)
            return Fail(field);
        value = byte != 0;
        return true;
    }
    bool String(std::string& value, const char* field)
    {
        return (m_ok && ReadString(m_stream, value)) || Fail(field);
    }
    // A count of entries that each take at least minimum bytes.
    bool Count(u32& count, u32 minimum, const char* field)
    {
        if (!U32(count, field))
            return false;
        return count <= m_stream.GetRemaining() / minimum || Fail(field);
    }
    bool StringVector(std::vector<std::string>& value, const char* field)
    {
        return (m_ok && ReadStringVector(&m_stream, &value)) || Fail(field);
    }
    bool Object(sProgressRecord::sObjectRecord& record, int depth)
    {
        if (depth > kMaxObjectDepth)
            return Fail("an object nested too deep");
        u32 count = 0;
        if (!String(record.name, "an object name") || !Count(count, kMinObject, "an object's child count"))
            return false;
        record.children.resize(count);
        for (auto& child : record.children)
        {
            if (!Object(child, depth + 1))
                return false;
        }
        return Bool(record.enabled, "an object's enabled flag") &&
               Bool(record.visible, "an object's visible flag") &&
               String(record.motion, "an object's motion") &&
               String(record.animation, "an object's animation");
    }
    bool Location(sProgressRecord::sLocationRecord& record)
    {
        u32 size = 0;
        if (!String(record.stateName, "a location's state") || !Count(size, 1, "a location's command tree"))
            return false;
        record.commandTree.SetSize(0);
        if (size > 0 &&
            (!record.commandTree.CopyFrom(m_stream, size) || record.commandTree.GetSize() != size))
            return Fail("a location's command tree");
        record.commandTree.Seek(0, 0);
        return Object(record.objects, 0);
    }

    cStream& Stream() { return m_stream; }

private:
    cStream& m_stream;
    bool m_ok = true;
};

bool ReadRecord(cBodyReader& in, sProgressRecord& r)
{
    u32 count = 0;
    if (!in.String(r.currentLocation, "the current location") || !in.Count(count, 8, "the inventory"))
        return false;
    r.inventory.resize(count);
    for (auto& entry : r.inventory)
    {
        if (!in.String(entry.item, "an inventory item") || !in.I32(entry.count, "an inventory count"))
            return false;
    }

    if (!in.Count(count, kMinLocation, "the locations"))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        std::string key;
        sProgressRecord::sLocationRecord record;
        if (!in.String(key, "a location name") || !in.Location(record))
            return false;
        r.locations.emplace(std::move(key), std::move(record));
    }

    if (!in.Count(count, 4, "the map marks"))
        return false;
    r.mapMarks.resize(count);
    for (i32& mark : r.mapMarks)
    {
        if (!in.I32(mark, "a map mark"))
            return false;
    }

    if (!in.Bool(r.panelShown, "the panel flag") || !in.I32(r.searchFoundCount, "the found count") ||
        !in.I32(r.searchTargetCount, "the target count") || !in.Bool(r.searchListOpen, "the list flag") ||
        !in.Bool(r.searchMode, "the search flag") ||
        !in.StringVector(r.activeSearchItems, "the search items") ||
        !in.String(r.currentSearchList, "the search list") || !in.String(r.music, "the music"))
        return false;

    if (!in.Count(count, 8, "the aim states"))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        std::string key;
        i32 value = 0;
        if (!in.String(key, "an aim name") || !in.I32(value, "an aim state"))
            return false;
        r.stateMap.emplace(std::move(key), value);
    }
    if (!ReadStringWStringMap(&in.Stream(), &r.textMap))
        return in.Fail("the aim texts");
    if (!in.F32(r.hintCharge, "the hint charge") || !in.Count(count, 5, "the help flags"))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        std::string key;
        bool value = false;
        if (!in.String(key, "a help name") || !in.Bool(value, "a help flag"))
            return false;
        r.helpShown.emplace(std::move(key), value);
    }
    return in.StringVector(r.cursorObjects, "the cursor objects") &&
           in.I32(r.resetCount, "the reset count") && in.Bool(r.restart, "the restart flag") &&
           in.Bool(r.searchHelpShown, "the search help flag") &&
           in.StringVector(r.loopSounds, "the loop sounds");
}

const std::string kNoState;
} // namespace

cGameProgress::cGameProgress() = default;

cProfile* cGameProgress::Create()
{
    return new cGameProgress;
}

cGameProgress* cGameProgress::GetCurrent()
{
    return dynamic_cast<cGameProgress*>(cProfile::GetCurrent());
}

void cGameProgress::OnSelect()
{
    cProfile::OnSelect();
}

void cGameProgress::OnDeselect()
{
    Save();
}

void cGameProgress::WriteBody(cStream& stream)
{
    WriteString(stream, currentLocation);
    WriteU32(stream, u32(inventory.size()));
    for (const auto& entry : inventory)
    {
        WriteString(stream, entry.item);
        WriteI32(stream, entry.count);
    }
    WriteU32(stream, u32(locations.size()));
    for (const auto& [name, record] : locations)
    {
        WriteString(stream, name);
        WriteString(stream, record.stateName);
        WriteU32(stream, record.commandTree.GetSize());
        if (record.commandTree.GetSize() > 0)
            stream.Write(record.commandTree.GetData(), record.commandTree.GetSize());
        WriteObject(stream, record.objects);
    }
    WriteU32(stream, u32(mapMarks.size()));
    for (i32 mark : mapMarks)
        WriteI32(stream, mark);
    WriteBool(stream, panelShown);
    WriteI32(stream, searchFoundCount);
    WriteI32(stream, searchTargetCount);
    WriteBool(stream, searchListOpen);
    WriteBool(stream, searchMode);
    WriteStringVector(&stream, &activeSearchItems);
    WriteString(stream, currentSearchList);
    WriteString(stream, music);
    WriteU32(stream, u32(stateMap.size()));
    for (const auto& [name, state] : stateMap)
    {
        WriteString(stream, name);
        WriteI32(stream, state);
    }
    WriteStringWStringMap(&stream, &textMap);
    WriteF32(stream, hintCharge);
    WriteU32(stream, u32(helpShown.size()));
    for (const auto& [name, shown] : helpShown)
    {
        WriteString(stream, name);
        WriteBool(stream, shown);
    }
    WriteStringVector(&stream, &cursorObjects);
    WriteI32(stream, resetCount);
    WriteBool(stream, restart);
    WriteBool(stream, searchHelpShown);
    WriteStringVector(&stream, &loopSounds);
}

void cGameProgress::ReadBody(cStream& stream)
{
    if (stream.GetSize() == 0)
        return;
    sProgressRecord record;
    cBodyReader reader(stream);
    ReadRecord(reader, record);
    static_cast<sProgressRecord&>(*this) = std::move(record);
}

void cGameProgress::Reset()
{
    const i32 count = resetCount;
    static_cast<sProgressRecord&>(*this) = sProgressRecord();
    resetCount = count + 1;
}

void cGameProgress::AddInventory(const std::string& item, i32 delta)
{
    auto found = std::find_if(inventory.begin(), inventory.end(),
                              [&](const sInventoryEntry& entry) { return entry.item == item; });
    if (found == inventory.end())
    {
        // A negative entry would come back from the file as an empty slot.
        if (delta > 0)
            inventory.push_back({item, delta});
        return;
    }
    found->count += delta;
    if (found->count <= 0)
        inventory.erase(found);
}

const std::string& cGameProgress::GetLocationStateName(const std::string& location) const
{
    auto found = locations.find(location);
    return found == locations.end() ? kNoState : found->second.stateName;
}

void cGameProgress::SetLocationStateName(const std::string& location, const std::string& state)
{
    locations[location].stateName = state;
}

void cGameProgress::StoreCommandTree(const std::string& location, const cCommand& state)
{
    cMemoryStream& tree = locations[location].commandTree;
    tree.SetSize(0);
    tree.Seek(0, 0);
    state.Save(tree);
}

bool cGameProgress::RestoreCommandTree(const std::string& location, cCommand& state)
{
    auto found = locations.find(location);
    if (found == locations.end())
        return false;
    cMemoryStream& tree = found->second.commandTree;
    tree.Seek(0, 0);
    return state.Load(tree);
}

bool cGameProgress::RestoreObjects(const std::string& location, const std::vector<cSceneObject*>& objects)
{
    auto found = locations.find(location);
    if (found == locations.end())
        return false;
    for (cSceneObject* object : objects)
    {
        if (!ApplyObjectRecord(found->second.objects, *object))
            return false;
    }
    return true;
}

bool cGameProgress::ApplyObjectRecord(const sObjectRecord& parent, cSceneObject& object)
{
    auto found = std::find_if(parent.children.begin(), parent.children.end(),
                              [&](const sObjectRecord& record) { return record.name == object.GetName(); });
    if (found == parent.children.end())
        return false;
    cSceneProperties& properties = object.GetProperties();
    properties.SetEnabled(found->enabled);
    properties.SetFresh(found->visible && !properties.IsVisible() && !properties.IsEffectiveVisible());
    properties.SetVisible(found->visible);
    if (!found->motion.empty())
        object.GetMotionProxy().PlayMotion(found->motion);
    if (!found->animation.empty())
        object.GetAnimationProxy().PlayAnimation(found->animation);
    for (cSceneObject* child : object.GetChildren())
    {
        if (!ApplyObjectRecord(*found, *child))
            return false;
    }
    return true;
}
