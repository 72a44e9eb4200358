#pragma once

#include "game/scenario/cCommand.h"

#include <string>

// "click": waits for a click (optionally with an item, the element's own "name") and
// branches on the clicked object's name. Its "item" children are ignored.
class cClick : public cCommand
{
public:
    using cCommand::cCommand;

    // Until the effect exists: done at once with the empty outcome.
    void Start() override;
    int Poll() override;
    bool Parse(const cXmlNode& element) override;
    // Walks the branches whose objects can be clicked now, with the hint context set to the
    // branch's object; the context is the outer one again afterwards.
    void CollectHints(std::vector<cHintEvent>& out, bool filtered) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    const std::string& GetItem() const { return m_item; }

private:
    std::string m_item;
};
