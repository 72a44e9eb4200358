#pragma once

#include "engine/core/cDelegate.h"

#include <string>

class cXmlDocument;
class cXmlNode;

// Calls a handler per element name over a list of elements; resource lists and font
// descriptions are read this way. Names are compared exactly.
class cXmlDispatcher
{
public:
    using Handler = cSharedPointer<cDelegate<cXmlNode*>>;

    // A handler registered earlier for the same name is released.
    void Register(const std::string& element, const Handler& handler);
    // Invokes the handler of the node's name; names without one are ignored.
    void Dispatch(cXmlNode* node);
    // The node and each following sibling.
    void DispatchList(cXmlNode* first);
    // Every child of the document's root, in order.
    void DispatchChildren(cXmlDocument& document);

private:
    cDelegateMap<cXmlNode*> m_handlers;
};
