#pragma once

#include "engine/core/cXmlDocument.h"
#include "engine/resources/cResource.h"

// An XML document. The parsed tree stays in memory after the last release: unloading
// does nothing, so a later reference finds it at once.
class cXmlResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "xml";
    static constexpr const char* kTypeName = "xml";

    cXmlResource(const std::string& name, const cResourceSource& source);
    static cResource* Create(const std::string& name, const cResourceSource& source);

    // Parses the whole source into the document, replacing what it held. False only when
    // the source yields nothing; a document that does not parse leaves the document empty,
    // with a warning.
    bool Load() override;
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    const char* GetTypeName() const override { return kTypeName; }

    cXmlDocument& GetDocument() { return m_document; }
    // The document's elements hang below the root.
    cXmlNode& GetRoot() { return m_document.GetRoot(); }

private:
    cXmlDocument m_document;
};
