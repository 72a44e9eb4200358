/*
 * Opens or closes a location's close-up and holds the script while it is on screen. ParseItem
 * resolves the close-up, Start acts on it through the owner's location, and Poll watches its
 * visibility.
 */
#include "game/scenario/commands/cSublocation.h"

#include "engine/core/XmlAttributes.h"
#include "game/location/cLocationForm.h"
#include "game/scenario/sHintContext.h"

void cSublocation::Start()
{
    m_outcome = {};
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (!location)
        return;
    // A close-up without children is neither opened nor does it close another one.
    if (!m_closeUp)
        location->CloseCloseUp();
    else if (!m_closeUp->GetChildren().empty())
        location->OpenCloseUp(m_closeUp);
}

int cSublocation::Poll()
{
    // With no close-up there is nothing to wait for, so a closing command is done on its first
    // poll.
    return m_closeUp && m_closeUp->GetProperties().IsVisible() ? kWaiting : kDone;
}

void cSublocation::ParseItem(const cXmlNode& item)
{
    const std::string name = GetXmlAttribute(&item, "name", "");
    if (name.empty())
        return;
    m_closeUpName = name;
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        m_closeUp = location->GetCloseUp(name);
}

void cSublocation::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    if (m_closeUp)
    {
        // Copied by value, because the nested walk below shares the same context record and may
        // change it.
        const cVector3d position = sHintContext::Get().position;
        if (filtered)
        {
            out.push_back({3, m_closeUp->GetName(), "", position});
        }
        else if (cCommand* resume = m_closeUp->GetResumeCommand())
        {
            // The inner hints only show that something is left to do inside; they are dropped and
            // one hint for the close-up stands for them.
            std::vector<cHintEvent> inner;
            resume->CollectHints(inner, false);
            if (!inner.empty())
                out.push_back({3, m_closeUp->GetName(), "", position});
        }
    }
    CollectChildHints(out, filtered);
}

const char* cSublocation::GetTypeName() const
{
    return "sublocation";
}

cCommand* cSublocation::Create(const char* kind, cScriptOwner* owner)
{
    return new cSublocation(kind, owner);
}
