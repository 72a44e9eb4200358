#pragma once

#include "game/scenario/cCommand.h"

#include <string>

// "click": waits for a click (optionally with an item, the element's own "name") and
// branches on the clicked object's name. Its "item" children are ignored.
class cClick : public cCommand
{
public:
    cClick(const char* kind, cScriptOwner* owner);

    void Start() override;
    // Taken when an object was clicked this frame and the cursor holds the click's item (no
    // item for a plain click); with the lens cursor the item is not compared.
    int Poll() override;
    void OnBranch() override;
    bool Parse(const cXmlNode& element) override;
    // Walks the branches whose objects can be clicked now, with the hint context set to the
    // branch's object; the context is the outer one again afterwards.
    void CollectHints(std::vector<cHintEvent>& out, bool filtered) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    std::string_view GetItem() const { return m_item; }

private:
    cCommandText m_item;
};
