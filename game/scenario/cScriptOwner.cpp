#include "game/scenario/cScriptOwner.h"

#include "engine/core/XmlAttributes.h"
#include "engine/core/cLog.h"
#include "engine/core/cThread.h"
#include "engine/core/cXmlNode.h"
#include "game/scenario/cCommandArena.h"
#include "game/scenario/cStateDeclaration.h"

cScriptOwner::cScriptOwner() = default;

cScriptOwner::~cScriptOwner()
{
    DeleteStates();
}

cSceneObject* cScriptOwner::FindObject(const std::string&)
{
    return nullptr;
}

bool cScriptOwner::HasInventoryItem(const std::string&, int)
{
    return false;
}

void cScriptOwner::BuildStates(const cXmlNode& root)
{
    DeleteStates();
    m_cycleReported = false;
    m_arena = std::make_unique<cCommandArena>(this);
    cCommandArena::cScope scope(m_arena.get());
    for (const cXmlNode* element = root.GetFirstChild(); element; element = element->GetNext())
    {
        // A state's commands may build close-ups and puzzles: a build its loader drops stops here.
        if (cThread::IsBuildStopRequested())
            break;
        const std::string name = GetXmlAttribute(element, "name", "");
        cStateDeclaration* state = new cStateDeclaration(this);
        if (!state->Parse(*element))
        {
            KV2_LOG(2, "Location '%s' error. State '%s' is nested deeper than %d commands.\n",
                    GetScriptName().c_str(), name.c_str(), kMaxDepth);
            delete state;
            continue;
        }
        auto found = m_states.find(name);
        if (found != m_states.end())
        {
            delete found->second;
            found->second = state;
        }
        else
        {
            m_states.emplace(name, state);
        }
    }
}

void cScriptOwner::DeleteStates()
{
    if (!m_arena || !m_arena->DeleteCommands())
    {
        for (auto& entry : m_states)
            delete entry.second;
    }
    m_states.clear();
    m_arena.reset();
    m_currentState = nullptr;
    m_resume = nullptr;
    m_switchChain.clear();
}

cStateDeclaration* cScriptOwner::GetState(const std::string& name)
{
    if (name.empty())
        return m_currentState;
    auto found = m_states.find(name);
    if (found == m_states.end())
    {
        KV2_LOG(2, "Location '%s' error. State '%s' not found.\n", GetScriptName().c_str(), name.c_str());
        return nullptr;
    }
    return found->second;
}

void cScriptOwner::SetCurrentState(const std::string& name)
{
    ++m_stateSwitches;
    m_currentState = name.empty() ? nullptr : GetState(name);
    // A state the script does not declare leaves no name behind for the progress to store.
    m_currentStateName = m_currentState ? name : std::string();
}

void cScriptOwner::RunScript()
{
    if (!m_resume)
        return;
    const unsigned switches = m_stateSwitches;
    m_resume = m_resume->Run();
    if (m_stateSwitches == switches)
        m_switchChain.clear(); // the run rested in its state: waiting, or nothing taken
    else
        NoteStateSwitch();
}

void cScriptOwner::NoteStateSwitch()
{
    if (m_cycleReported)
        return;
    // Bounded: a series that never repeats the same way keeps only its recent part.
    if (m_switchChain.size() > 4 * m_states.size() + 16)
        m_switchChain.erase(m_switchChain.begin(), m_switchChain.begin() + long(m_switchChain.size() / 2));
    m_switchChain.push_back(m_currentStateName);
    const size_t size = m_switchChain.size();
    // The last lap: from the previous entry of this state. It must have gone round twice the same
    // way, so a state that only passes through another on a changing condition is left alone.
    size_t lap = 0;
    for (size_t i = size - 1; i-- > 0;)
    {
        if (m_switchChain[i] == m_currentStateName)
        {
            lap = size - 1 - i;
            break;
        }
    }
    if (lap == 0 || size < 2 * lap + 1)
        return;
    for (size_t j = 0; j < lap; ++j)
    {
        if (m_switchChain[size - 1 - j] != m_switchChain[size - 1 - lap - j])
            return;
    }
    std::string cycle;
    for (size_t j = size - 1 - lap; j < size; ++j)
        cycle += (cycle.empty() ? "" : " -> ") + m_switchChain[j];
    KV2_LOG(2, "Location '%s' error. States switch in a cycle with nothing to wait for: %s (state '%s').\n",
            GetScriptName().c_str(), cycle.c_str(), m_currentStateName.c_str());
    m_cycleReported = true;
    m_switchChain.clear();
}

std::string_view cScriptOwner::KeepOutcome(std::string_view text)
{
    auto found = m_outcomes.find(text);
    if (found == m_outcomes.end())
        found = m_outcomes.emplace(text).first;
    return *found;
}
