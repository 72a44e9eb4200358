#include "game/scenario/cScriptOwner.h"

#include "engine/core/XmlAttributes.h"
#include "engine/core/cLog.h"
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
    m_arena = std::make_unique<cCommandArena>(this);
    cCommandArena::cScope scope(m_arena.get());
    for (const cXmlNode* element = root.GetFirstChild(); element; element = element->GetNext())
    {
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
    m_currentStateName = name;
    m_currentState = name.empty() ? nullptr : GetState(name);
}

void cScriptOwner::RunScript()
{
    if (m_resume)
        m_resume = m_resume->Run();
}

std::string_view cScriptOwner::KeepOutcome(std::string_view text)
{
    auto found = m_outcomes.find(text);
    if (found == m_outcomes.end())
        found = m_outcomes.emplace(text).first;
    return *found;
}
