#include "game/cGameProgress.h"

#include "engine/core/StreamHelpers.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cByteWriter.h"
#include "engine/core/cLog.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneObject.h"
#include "engine/windows/MessageBoxes.h"
#include "engine/windows/cEditBox.h"
#include "engine/windows/cMessageBoxOk.h"
#include "engine/windows/cMessageBoxYesNo.h"
#include "game/scenario/cCommand.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Object records nest like the scene; deeper than this is a damaged file, not a scene.
constexpr int kMaxObjectDepth = 1000;
// The fewest bytes one stored entry can take, for checking counts before allocating.
constexpr u32 kMinString = 4;
constexpr u32 kMinObject = kMinString + 4 + 1 + 1 + kMinString + kMinString;
constexpr u32 kMinLocation = kMinString + kMinString + 4 + kMinObject;

void WriteBool(cByteWriter& out, bool value)
{
    out.WriteU8(value ? 1 : 0);
}

void WriteObject(cByteWriter& out, const sProgressRecord::sObjectRecord& record)
{
    out.WriteString(record.name);
    out.WriteCount(record.children.size());
    for (const auto& child : record.children)
        WriteObject(out, child);
    WriteBool(out, record.enabled);
    WriteBool(out, record.visible);
    out.WriteString(record.motion);
    out.WriteString(record.animation);
}

void WriteStrings(cByteWriter& out, const std::vector<std::string>& strings)
{
    out.WriteCount(strings.size());
    for (const std::string& text : strings)
        out.WriteString(text);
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
    if (!in.StringVector(r.cursorObjects, "the cursor objects") || !in.I32(r.resetCount, "the reset count") ||
        !in.Bool(r.restart, "the restart flag") || !in.Bool(r.searchHelpShown, "the search help flag") ||
        !in.StringVector(r.loopSounds, "the loop sounds"))
        return false;
    // Files saved before the dialogue's place was kept end here.
    if (in.Stream().GetRemaining() == 0)
        return true;
    return in.String(r.dialogueGroup, "the dialogue's group") && in.String(r.dialogueKey, "the dialogue's key") &&
           in.I32(r.dialoguePhrase, "the dialogue's phrase");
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
    // Built in memory and handed over in one write: memory streams grow to the exact size. The
    // buffer is kept between saves, so a save touches no fresh memory but the stream's.
    thread_local cByteWriter out;
    out.Clear();
    out.WriteString(currentLocation);
    out.WriteCount(inventory.size());
    for (const auto& entry : inventory)
    {
        out.WriteString(entry.item);
        out.WriteU32(u32(entry.count));
    }
    out.WriteCount(locations.size());
    for (const auto& [name, record] : locations)
    {
        out.WriteString(name);
        out.WriteString(record.stateName);
        out.WriteU32(record.commandTree.GetSize());
        out.WriteBytes(record.commandTree.GetData(), record.commandTree.GetSize());
        WriteObject(out, record.objects);
    }
    out.WriteCount(mapMarks.size());
    for (i32 mark : mapMarks)
        out.WriteU32(u32(mark));
    WriteBool(out, panelShown);
    out.WriteU32(u32(searchFoundCount));
    out.WriteU32(u32(searchTargetCount));
    WriteBool(out, searchListOpen);
    WriteBool(out, searchMode);
    WriteStrings(out, activeSearchItems);
    out.WriteString(currentSearchList);
    out.WriteString(music);
    out.WriteCount(stateMap.size());
    for (const auto& [name, state] : stateMap)
    {
        out.WriteString(name);
        out.WriteU32(u32(state));
    }
    out.WriteCount(textMap.size());
    for (const auto& [name, text] : textMap)
    {
        out.WriteString(name);
        out.WriteCount(text.size());
        for (char16_t unit : text)
            out.WriteU16(unit);
    }
    out.WriteF32(hintCharge);
    out.WriteCount(helpShown.size());
    for (const auto& [name, shown] : helpShown)
    {
        out.WriteString(name);
        WriteBool(out, shown);
    }
    WriteStrings(out, cursorObjects);
    out.WriteU32(u32(resetCount));
    WriteBool(out, restart);
    WriteBool(out, searchHelpShown);
    WriteStrings(out, loopSounds);
    out.WriteString(dialogueGroup);
    out.WriteString(dialogueKey);
    out.WriteU32(u32(dialoguePhrase));
    const std::vector<u8>& bytes = out.GetBytes();
    if (stream.Write(bytes.data(), u32(bytes.size())) != bytes.size())
        LOG_ERROR("The saved progress could not be written whole");
}

void cGameProgress::ReadBody(cStream& stream)
{
    // Even a new player's record writes some bytes: an empty file is a damaged one.
    if (stream.GetSize() == 0)
    {
        LOG_ERROR("The saved progress is empty");
        ReportDamagedBody();
        return;
    }
    sProgressRecord record;
    cBodyReader reader(stream);
    ReadRecord(reader, record);
    // The writer leaves nothing after the last field: bytes beyond it (a power cut's zeros read
    // as empty fields, say) mean the file is not one this game wrote.
    if (reader.Ok() && stream.GetRemaining() != 0)
        reader.Fail("the end, followed by bytes that belong to no field");
    if (!reader.Ok())
        ReportDamagedBody();
    static_cast<sProgressRecord&>(*this) = std::move(record);
}

namespace
{
u32 g_toldSaveFailures = 0;

// What failed is saved again: the player list as well as the saved games.
void RetrySave(cSceneObject*)
{
    cProfileManager::GetInstance()->RetryFailedSaves();
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsPlayerList(const cProfile::sUnreadableFile& file)
{
    return FileName(file.path) == "profiles.data";
}

// What the player is told was damaged: the list, a saved game, or any other file by its name.
std::string WhatItIs(const cProfile::sUnreadableFile& file)
{
    const std::string name = FileName(file.path);
    const std::string profile = ".profile";
    if (IsPlayerList(file))
        return "The player list";
    if (name.size() > profile.size() && name.compare(name.size() - profile.size(), profile.size(), profile) == 0)
        return "The saved game";
    return "The file " + name;
}

// The folder as a player reads it, the home folder written "~". The log has the whole path.
std::string ShortFolder(const std::string& folder)
{
    const char* home = std::getenv("HOME");
    const std::string prefix = home && home[0] ? std::string(home) + "/" : std::string();
    if (!prefix.empty() && prefix != "//" && folder.rfind(prefix, 0) == 0)
        return "~/" + folder.substr(prefix.size());
    return folder;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "a", "a and b", "a, b and c" of the copies' names, then the folder of the last one.
std::string CopyNames(const std::vector<const cProfile::sUnreadableFile*>& files)
{
    std::string text;
    for (size_t i = 0; i < files.size(); ++i)
    {
        const std::string& copy = files[i]->copy;
        text += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + FileName(copy);
        if (i + 1 == files.size() && copy.find('/') != std::string::npos)
            text += " in " + ShortFolder(FolderOf(copy));
    }
    return text;
}

// The files of one kind that met the same fate, in the order they were met.
struct sUnreadableGroup
{
    cProfile::sUnreadableFile::eKind kind;
    std::string what;
    bool kept;
    std::vector<const cProfile::sUnreadableFile*> files;
};

std::vector<sUnreadableGroup> GroupUnreadable(const std::vector<cProfile::sUnreadableFile>& files)
{
    using eKind = cProfile::sUnreadableFile::eKind;
    std::vector<sUnreadableGroup> groups;
    for (const cProfile::sUnreadableFile& file : files)
    {
        // Another version's files are one story: the list and the games it named.
        const std::string what = file.kind == eKind::kOtherVersion ? std::string() : WhatItIs(file);
        const bool kept = !file.copy.empty();
        auto found =
            std::find_if(groups.begin(), groups.end(),
                         [&](const sUnreadableGroup& group)
                         { return group.kind == file.kind && group.what == what && group.kept == kept; });
        if (found == groups.end())
            found = groups.insert(groups.end(), sUnreadableGroup{file.kind, what, kept, {}});
        found->files.push_back(&file);
    }
    return groups;
}

// One text for everything queued, for the log: a sentence for each kind of file and what became of
// it, in the order they were met, naming "the player list" or "the saved game".
std::string DescribeUnreadable(const std::vector<cProfile::sUnreadableFile>& files)
{
    using eKind = cProfile::sUnreadableFile::eKind;
    std::string text;
    for (const sUnreadableGroup& group : GroupUnreadable(files))
    {
        const std::string& what = group.what;
        std::string sentence;
        if (group.kind == eKind::kOtherVersion)
            sentence = group.kept ? "Saved files of another version of the game were kept aside as " +
                                        CopyNames(group.files) + "."
                                  : "A saved file of another version of the game, " +
                                        ShortFolder(group.files[0]->path) +
                                        ", could not be moved aside; it is not written over.";
        else if (group.kind == eKind::kFolder)
            sentence = what + " cannot be saved: " + ShortFolder(group.files[0]->path) + " is a folder.";
        else if (group.kept)
            sentence = what + " could not be read. A copy was kept as " + CopyNames(group.files) + ".";
        else
            sentence = what + " " + ShortFolder(group.files[0]->path) +
                       " could not be read nor moved aside; it is not written over.";
        text += (text.empty() ? "" : " ") + sentence;
    }
    return text;
}

// The same for the box, which holds a few lines of a few words: each kind's sentence, then the
// names on lines of their own (three in all, the rest counted), then the folder once; a name or a
// folder too wide for a line is shortened to fit it.
std::u16string DescribeUnreadableInABox(const std::vector<cProfile::sUnreadableFile>& files,
                                        cDialogWindow& box)
{
    using eKind = cProfile::sUnreadableFile::eKind;
    constexpr size_t kNamesShown = 3;
    const std::vector<sUnreadableGroup> groups = GroupUnreadable(files);
    std::u16string text;
    size_t namesLeft = kNamesShown;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const sUnreadableGroup& group = groups[g];
        const std::string& what = group.what;
        std::string head;
        if (group.kind == eKind::kOtherVersion)
            head = group.kept ? "Saved files of another version of the game were kept aside as"
                              : "Saved files of another version of the game could not be moved aside and are "
                                "not written over:";
        else if (group.kind == eKind::kFolder)
            head = what + " cannot be saved: a folder stands in place of";
        else if (group.kept)
            head = what + " could not be read. " + (group.files.size() > 1 ? "Copies were" : "A copy was") +
                   " kept as";
        else
            head = what + " could not be read nor moved aside; it is not written over:";
        text += (text.empty() ? u"" : u"\n") + ToUtf16(head);
        // Every kind names one file at least; the later kinds keep one each.
        const size_t later = groups.size() - g - 1;
        const size_t shown =
            std::min(group.files.size(), std::max<size_t>(1, namesLeft > later ? namesLeft - later : 0));
        namesLeft -= std::min(namesLeft, shown);
        for (size_t i = 0; i < shown; ++i)
        {
            const cProfile::sUnreadableFile& file = *group.files[i];
            const std::string name = FileName(group.kept ? file.copy : file.path);
            text += u"\n" + box.FitLine(u"", ToUtf16(name), u"", cDialogWindow::eShorten::Middle);
        }
        if (shown < group.files.size())
            text += u"\nand " + ToUtf16(IntToString(int(group.files.size() - shown))) + u" more";
    }
    if (!files.empty())
    {
        const cProfile::sUnreadableFile& first = files.front();
        const std::string folder = ShortFolder(FolderOf(first.copy.empty() ? first.path : first.copy));
        if (!folder.empty())
            text += u"\n" + box.FitLine(u"in ", ToUtf16(folder), u".", cDialogWindow::eShorten::Start);
    }
    return text;
}

// The question after a failed save, for its box: the file on a line of its own (shortened to fit),
// then why, then the question. The reason comes as "PATH: why", or as the why alone.
std::u16string DescribeFailedSaveInABox(const std::string& error, cDialogWindow& box)
{
    const size_t colon = error.find(": ");
    const size_t slash = colon == std::string::npos ? std::string::npos : error.rfind('/', colon);
    if (error.empty() || error[0] != '/' || slash == std::string::npos)
        return u"The game could not be saved: " + ToUtf16(error) + u".\nTry again?";
    const std::string name = error.substr(slash + 1, colon - slash - 1);
    return box.FitLine(u"Could not save ", ToUtf16(name), u":", cDialogWindow::eShorten::Middle) + u"\n" +
           ToUtf16(error.substr(colon + 2)) + u".\nTry again?";
}
} // namespace

void cGameProgress::ShowSaveNotices()
{
    const bool newFailure = cProfile::GetSaveFailureCount() != g_toldSaveFailures;
    if (!cProfile::HasUnreadableFiles() && !newFailure)
        return;
    // One dialog at a time: a notice waits for the one shown, the name question and the close
    // question included.
    cMessageBoxOk* ok = GetMessageBoxOk();
    cMessageBoxYesNo* yesNo = GetMessageBoxYesNo();
    if (!ok || !yesNo || IsAnyDialogVisible() || IsQuitQuestionPending())
        return;
    if (cProfile::HasUnreadableFiles())
    {
        const std::vector<cProfile::sUnreadableFile> files = cProfile::TakeUnreadableFiles();
        const bool list = std::all_of(files.begin(), files.end(), IsPlayerList);
        const std::string text = DescribeUnreadable(files);
        LOG_TEXT("Told the player: %s", text.c_str());
        ShowMessageBoxOk(list ? u"Player list" : u"Saved game", DescribeUnreadableInABox(files, *ok),
                         cSceneEventHandler());
        return;
    }
    g_toldSaveFailures = cProfile::GetSaveFailureCount();
    // A later save that worked has nothing more to say. Read once: the file writer's thread may
    // report the next save meanwhile.
    const std::string error = cProfile::GetLastSaveError();
    if (error.empty())
        return;
    const std::string text = "The game could not be saved: " + error + ". Try again?";
    LOG_TEXT("Told the player: %s", text.c_str());
    ShowMessageBoxYesNo(u"Saved game", DescribeFailedSaveInABox(error, *yesNo),
                        cSceneEventHandler(MakeFunctionDelegate(&RetrySave)), cSceneEventHandler());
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
