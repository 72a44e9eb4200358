#pragma once

#include "engine/core/TextUtils.h"
#include "engine/core/cXmlNode.h"
#include "game/scenario/cCommandPool.h"
#include "game/scenario/cCommandText.h"
#include "game/scenario/cHintEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cByteWriter;
class cCommand;
class cScriptOwner;
class cStream;

// A command's children, read-only: an array of exactly their number, made in one piece when the
// command is read (in the script's arena while a script is read).
class cCommandChildren
{
public:
    using value_type = cCommand*;
    using size_type = std::size_t;
    using const_reference = cCommand* const&;
    using const_iterator = cCommand* const*;
    using iterator = const_iterator;

    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const_reference operator[](std::size_t index) const { return m_data[index]; }
    // Throws std::out_of_range past the end, as a vector does.
    const_reference at(std::size_t index) const;
    const_reference front() const { return m_data[0]; }
    const_reference back() const { return m_data[m_size - 1]; }

private:
    friend class cCommand;

    cCommand** m_data = nullptr;
    std::uint32_t m_size = 0;
};

// One node of a location script's command tree. Each frame the tree of the current state is
// stepped from the command to resume: a command starts, is polled, and when done hands over
// to the first of its children whose "result" equals its outcome and that is taken.
// Commands are built on a loader thread and run, saved, loaded and walked for hints on the
// main thread.
class cCommand
{
public:
    // The lists commands own live in the command pool like the commands themselves.
    template <class T> using tList = std::vector<T, cCommandPoolAllocator<T>>;
    using tCommands = cCommandChildren;
    using tNames = tList<cCommandText>;

    // Poll results.
    static constexpr int kWaiting = 0;
    static constexpr int kDone = 1;
    static constexpr int kNotTaken = 2;
    static constexpr int kFinished = 3;

    // What a command holds besides its own block. A command that holds nothing outside the
    // memory it was made in (its texts and lists included) is, when that is a script's arena,
    // dropped with the arena at the script's take-down without running its destructor; the
    // others are listed in the arena and deleted one by one.
    enum class eHolds
    {
        Outside,
        ArenaOnly,
    };

    // The first argument is the factory's kind word; nothing reads it. Inline, as is operator new:
    // a script makes tens of thousands of commands at once.
    cCommand(const char*, cScriptOwner* owner, eHolds holds = eHolds::Outside) : m_owner(owner)
    {
        if (cCommandArena* arena = cCommandArena::GetCurrent())
        {
            if (arena->GetOwner() != owner || !arena->IsLatest(this))
            {
                arena->MarkIncomplete();
            }
            else if (holds == eHolds::Outside)
            {
                m_listed = true;
                m_arenaIndex = arena->ListCommand(this);
            }
        }
    }
    cCommand(const cCommand&) = delete;
    cCommand& operator=(const cCommand&) = delete;

    // Every command lives in the command pool (sized delete: the virtual destructor passes the
    // most-derived size).
    static void* operator new(std::size_t size) { return cCommandPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size);

    virtual void Start() = 0;
    virtual int Poll() = 0;
    // Reads one "item" argument; the base ignores it.
    virtual void ParseItem(const cXmlNode& item);
    // Called right before one of the children is stepped as a branch.
    virtual void OnBranch();
    // The tag, also the command's name in the stored tree.
    virtual const char* GetTypeName() const = 0;
    // Deletes the children.
    virtual ~cCommand();
    // The stored tree, parent before children: u32 little-endian length and the bytes of the
    // tag, then one byte, 1 for the owner's command to resume.
    virtual void Save(cStream& stream) const;
    // Reads "result", then each child element: "item" goes to ParseItem, a registered tag
    // becomes a child command, an unknown tag is skipped with everything inside it. False
    // when the commands nest deeper than the owner allows.
    virtual bool Parse(const cXmlNode& element);
    // Reads a stored tree into this tree. False on a short read, a length beyond the bytes
    // left, a tag that differs, or bytes left after the tree; then nothing changes. On
    // success the flagged command, or the current state when none is flagged, becomes the
    // owner's command to resume.
    virtual bool Load(cStream& stream);
    // Appends the hint events of this branch; the base walks every child.
    virtual void CollectHints(std::vector<cHintEvent>& out, bool filtered);

    // One step of the tree below this command; see the run rules above.
    int Step(cCommand*& resume);
    // The owner's per-frame call: the command to resume next frame (the current state after
    // a run that finished or was not taken).
    cCommand* Run();
    // Clears the started flags of the whole tree.
    void Reset();

    std::string_view GetResult() const { return m_result; }
    // Valid while the command and its owner live.
    std::string_view GetOutcome() const { return m_outcome; }
    const tCommands& GetChildren() const { return m_children; }
    cScriptOwner* GetOwner() const { return m_owner; }
    bool IsStarted() const { return m_started; }
    bool IsVisiting() const { return m_visiting; }

    // Forgets the children without deleting them, and the command's place in its arena's list,
    // for the arena's take-down that deletes every command on its own.
    void DetachForTakeDown()
    {
        m_children = {};
        m_listed = false;
    }

protected:
    // The "item" elements from this one to the last child of its parent, for reading every
    // item of a command into a list allocated once. Inline: the readers of lists ask it for every
    // command that has items.
    static size_t CountItems(const cXmlNode& item)
    {
        // A parsed document holds one copy of each name: the same address is the same name.
        const std::string& name = item.GetName();
        size_t items = 0;
        for (const cXmlNode* next = &item; next; next = next->GetNext())
        {
            const std::string& other = next->GetName();
            items += &other == &name || SameText(other, name);
        }
        return items;
    }
    // The base hint walk: every child, with the visiting flag set meanwhile.
    void CollectChildHints(std::vector<cHintEvent>& out, bool filtered);
    // The children whose result equals value walked for hints (conditions walk only their
    // live branch).
    void CollectBranchHints(std::string_view value, std::vector<cHintEvent>& out, bool filtered);
    // The outcome becomes a copy of text kept by the owner (the texts outcomes take are few: the
    // names of clickable objects, a puzzle's results).
    void SetOutcome(std::string_view text);

    bool m_started = false;
    bool m_visiting = false;
    bool m_listed = false;
    // The command's place in its arena's list, when it is listed there.
    std::uint32_t m_arenaIndex = 0;
    cCommandText m_result;
    // Empty, a literal, or a text kept by the owner.
    std::string_view m_outcome;
    cScriptOwner* m_owner;
    tCommands m_children;

private:
    // Appends the commands to the children, in one array of the new number.
    void AddChildren(cCommand* const* commands, std::size_t count);
    // Copies the children into data and gives their old array back.
    void MoveChildrenTo(cCommand** data);
    void SaveNode(cByteWriter& out) const;
    bool LoadNode(cStream& stream, cCommand*& flagged);
};
