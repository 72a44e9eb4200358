/*
 * Switches the script owner to a named state. Parse stores the name, Start hands it to the owner,
 * and Poll reports the end of the run, while the hint walk follows the switch without performing
 * it.
 */
#include "game/scenario/commands/cState.h"

#include "engine/core/cXmlNode.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/cStateDeclaration.h"
#include "game/scenario/sHintContext.h"

cState::cState(const char* kind, cScriptOwner* owner) : cCommand(kind, owner, eHolds::ArenaOnly) {}

void cState::Start()
{
    m_owner->SetCurrentState(m_target.str());
}

int cState::Poll()
{
    return kFinished;
}

bool cState::Parse(const cXmlNode& element)
{
    // A missing name clears the target, so a second parse cannot keep the old one.
    if (const std::string* name = element.FindAttributeValue("name"))
        m_target.Assign(*name);
    else
        m_target.Clear();
    return cCommand::Parse(element);
}

void cState::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    out.push_back({6, "", "", sHintContext::Get().position});
    CollectChildHints(out, filtered);
    m_visiting = true;
    cStateDeclaration* target = m_owner->GetState(m_target.str());
    // Skipping a target already being visited keeps two states that switch to each other from
    // recursing without end.
    if (target && !target->IsVisiting() && target != m_owner->GetState(""))
        target->CollectHints(out, filtered);
    m_visiting = false;
}

const char* cState::GetTypeName() const
{
    return "state";
}

cCommand* cState::Create(const char* kind, cScriptOwner* owner)
{
    return new cState(kind, owner);
}
