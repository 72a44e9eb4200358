#include "game/scenario/cCommand.h"

#include "engine/core/StreamHelpers.h"
#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cByteWriter.h"
#include "engine/core/cStream.h"
#include "engine/core/cXmlNode.h"
#include "game/scenario/cCommandArena.h"
#include "game/scenario/cCommandFactory.h"
#include "game/scenario/cCommandPool.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/cStateDeclaration.h"

#include <cstring>
#include <stdexcept>

namespace
{
// How deep the parse on this thread is; scripts chain commands by nesting, so a damaged
// script could otherwise exhaust a loader thread's stack.
thread_local int t_parseDepth = 0;
} // namespace

void cCommand::operator delete(void* block, std::size_t size)
{
    cCommandPool::Release(block, size);
}

cCommandChildren::const_reference cCommandChildren::at(std::size_t index) const
{
    if (index >= m_size)
        throw std::out_of_range("command child index out of range");
    return m_data[index];
}

cCommand::~cCommand()
{
    for (cCommand* child : m_children)
        delete child;
    if (m_children.m_size != 0)
        cCommandPool::Release(m_children.m_data, m_children.m_size * sizeof(cCommand*));
    if (m_listed)
        m_owner->GetCommandArena()->CrossOut(m_arenaIndex);
}

void cCommand::SetOutcome(std::string_view text)
{
    m_outcome = text.empty() ? std::string_view() : m_owner->KeepOutcome(text);
}

void cCommand::ParseItem(const cXmlNode&) {}

void cCommand::OnBranch() {}

namespace
{
// The commands read so far at the open levels of the parse on this thread that have more than a
// few children, innermost last: each level takes its children off the end once they are all read,
// so that its list is allocated once at its exact size without walking the elements twice.
thread_local std::vector<cCommand*> t_parsedChildren;

bool IsItem(const std::string& tag)
{
    return tag.size() == 4 && std::memcmp(tag.data(), "item", 4) == 0;
}
} // namespace

void cCommand::AddChildren(cCommand* const* commands, std::size_t count)
{
    const std::size_t had = m_children.m_size;
    auto** data = static_cast<cCommand**>(cCommandPool::Allocate((had + count) * sizeof(cCommand*)));
    if (had != 0)
        MoveChildrenTo(data);
    // One or two children as a rule: a plain loop, not a call to copy them.
    cCommand** to = data + had;
    for (std::size_t i = 0; i < count; ++i)
        to[i] = commands[i];
    m_children.m_data = data;
    m_children.m_size = std::uint32_t(had + count);
}

void cCommand::MoveChildrenTo(cCommand** data)
{
    std::memcpy(data, m_children.m_data, m_children.m_size * sizeof(cCommand*));
    cCommandPool::Release(m_children.m_data, m_children.m_size * sizeof(cCommand*));
}

bool cCommand::Parse(const cXmlNode& element)
{
    if (const std::string* result = element.FindAttributeValue("result"))
        m_result.Assign(*result);
    // The children read so far. Most commands have one or two: they are kept here, and a longer
    // list moves to the thread's list, above those of the levels still open.
    constexpr std::size_t kFew = 4;
    cCommand* few[kFew];
    std::size_t count = 0;
    std::size_t first = 0;
    auto add = [&few, &count, &first](cCommand* command)
    {
        if (count < kFew)
        {
            few[count++] = command;
            return;
        }
        std::vector<cCommand*>& parsed = t_parsedChildren;
        if (count == kFew)
        {
            first = parsed.size();
            parsed.insert(parsed.end(), few, few + kFew);
        }
        parsed.push_back(command);
        ++count;
    };
    // The children read so far become this command's own, also when a later one fails.
    auto keep = [this, &few, &count, &first]()
    {
        std::vector<cCommand*>& parsed = t_parsedChildren;
        cCommand* const* from = count <= kFew ? few : parsed.data() + first;
        if (m_children.m_size == 0)
        {
            // The rule: a command read once. Inline, and a plain loop for its one or two children.
            auto** data = static_cast<cCommand**>(cCommandPool::Allocate(count * sizeof(cCommand*)));
            data[0] = from[0];
            for (std::size_t i = 1; i < count; ++i)
                data[i] = from[i];
            m_children.m_data = data;
            m_children.m_size = std::uint32_t(count);
        }
        else
        {
            AddChildren(from, count);
        }
        if (count > kFew)
            parsed.resize(first);
    };
    const cCommandFactory* factory = cCommandFactory::GetInstance();
    for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext())
    {
        const std::string& tag = child->GetName();
        if (IsItem(tag))
        {
            ParseItem(*child);
            continue;
        }
        cCommand* command = factory->Create(tag, m_owner);
        if (!command)
            continue;
        if (t_parseDepth >= cScriptOwner::kMaxDepth)
        {
            delete command;
            if (count != 0)
                keep();
            return false;
        }
        ++t_parseDepth;
        const bool read = command->Parse(*child);
        --t_parseDepth;
        if (!read)
        {
            delete command;
            if (count != 0)
                keep();
            return false;
        }
        add(command);
    }
    // A command without children makes no call.
    if (count != 0)
        keep();
    return true;
}

int cCommand::Step(cCommand*& resume)
{
    if (!m_started)
        Start();
    const int status = Poll();
    if (status == kDone)
    {
        m_started = false;
        resume = this;
        if (m_children.empty())
            return kFinished;
        for (cCommand* child : m_children)
        {
            if (!SameText(child->m_result, m_outcome))
                continue;
            OnBranch();
            const int childStatus = child->Step(resume);
            if (childStatus == kWaiting)
                return kWaiting;
            if (childStatus == kDone || childStatus == kFinished)
                return kFinished;
        }
        return kNotTaken;
    }
    if (status == kWaiting)
    {
        m_started = true;
        resume = this;
        return kWaiting;
    }
    m_started = false;
    return status;
}

cCommand* cCommand::Run()
{
    cCommand* resume = nullptr;
    const int status = Step(resume);
    if (status == kFinished || status == kNotTaken)
        return m_owner->GetState("");
    // Any other status a command invents counts as waiting, so the script never runs away.
    return resume ? resume : this;
}

void cCommand::Reset()
{
    m_started = false;
    for (cCommand* child : m_children)
        child->Reset();
}

void cCommand::Save(cStream& stream) const
{
    // One write of the whole tree: memory streams grow to the exact size on every write.
    cByteWriter out;
    SaveNode(out);
    stream.Write(out.GetBytes().data(), u32(out.GetBytes().size()));
}

void cCommand::SaveNode(cByteWriter& out) const
{
    out.WriteString(GetTypeName());
    out.WriteU8(m_owner->GetResumeCommand() == this ? 1 : 0);
    for (const cCommand* child : m_children)
        child->SaveNode(out);
}

bool cCommand::LoadNode(cStream& stream, cCommand*& flagged)
{
    std::string tag;
    u8 flag = 0;
    // ReadString checks the length against the bytes left before allocating.
    if (!ReadString(stream, tag) || stream.Read(&flag, 1) != 1 || tag != GetTypeName())
        return false;
    for (cCommand* child : m_children)
    {
        if (!child->LoadNode(stream, flagged))
            return false;
    }
    if (flag)
        flagged = this;
    return true;
}

bool cCommand::Load(cStream& stream)
{
    cCommand* flagged = nullptr;
    if (!LoadNode(stream, flagged) || stream.GetRemaining() != 0)
        return false;
    m_owner->SetResumeCommand(flagged ? flagged : m_owner->GetState(""));
    return true;
}

void cCommand::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    CollectChildHints(out, filtered);
}

void cCommand::CollectChildHints(std::vector<cHintEvent>& out, bool filtered)
{
    m_visiting = true;
    for (cCommand* child : m_children)
        child->CollectHints(out, filtered);
    m_visiting = false;
}

void cCommand::CollectBranchHints(std::string_view value, std::vector<cHintEvent>& out, bool filtered)
{
    for (cCommand* child : m_children)
    {
        if (SameText(child->m_result, value))
            child->CollectHints(out, filtered);
    }
}
