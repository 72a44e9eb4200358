/*
 * Looks up an element's name in a map of handlers and invokes the match with the node; deeper
 * elements are left to the handlers.
 */
#include "engine/core/cXmlDispatcher.h"

#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"

void cXmlDispatcher::Register(const std::string& element, const Handler& handler)
{
    m_handlers[element] = handler;
}

void cXmlDispatcher::Dispatch(cXmlNode* node)
{
    if (!node)
        return;
    const auto found = m_handlers.find(node->GetName());
    if (found == m_handlers.end())
        return;
    // A copy keeps the handler alive should it register a replacement for its own name.
    const Handler handler = found->second;
    if (handler)
        handler->Invoke(node);
}

void cXmlDispatcher::DispatchList(cXmlNode* first)
{
    // The next sibling is read after the handler returns, so a handler must leave its node linked
    // and alive.
    for (cXmlNode* node = first; node; node = node->GetNext())
        Dispatch(node);
}

void cXmlDispatcher::DispatchChildren(cXmlDocument& document)
{
    DispatchList(document.GetRoot().GetFirstChild());
}
