#include "game/scenario/cCommand.h"

#include "engine/core/StreamHelpers.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cStream.h"
#include "engine/core/cXmlNode.h"
#include "game/scenario/cCommandFactory.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/cStateDeclaration.h"

#include <cstring>

namespace
{
// How deep the parse on this thread is; scripts chain commands by nesting, so a damaged
// script could otherwise exhaust a loader thread's stack.
thread_local int t_parseDepth = 0;
} // namespace

cCommand::cCommand(const char*, cScriptOwner* owner) : m_owner(owner) {}

cCommand::~cCommand()
{
    for (cCommand* child : m_children)
        delete child;
}

void cCommand::ParseItem(const cXmlNode&) {}

void cCommand::OnBranch() {}

bool cCommand::Parse(const cXmlNode& element)
{
    m_result = GetXmlAttribute(&element, "result", "");
    for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext())
    {
        if (child->GetName() == "item")
        {
            ParseItem(*child);
            continue;
        }
        cCommand* command = cCommandFactory::GetInstance()->Create(child->GetName(), m_owner);
        if (!command)
            continue;
        if (t_parseDepth >= cScriptOwner::kMaxDepth)
        {
            delete command;
            return false;
        }
        ++t_parseDepth;
        const bool parsed = command->Parse(*child);
        --t_parseDepth;
        if (!parsed)
        {
            delete command;
            return false;
        }
        m_children.push_back(command);
    }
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
            if (child->m_result != m_outcome)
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
    WriteString(stream, GetTypeName());
    const u8 flag = m_owner->GetResumeCommand() == this ? 1 : 0;
    stream.Write(&flag, 1);
    for (const cCommand* child : m_children)
        child->Save(stream);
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

void cCommand::CollectBranchHints(const std::string& value, std::vector<cHintEvent>& out, bool filtered)
{
    for (cCommand* child : m_children)
    {
        if (child->m_result == value)
            child->CollectHints(out, filtered);
    }
}
