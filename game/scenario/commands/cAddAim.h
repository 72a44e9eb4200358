#pragma once

#include "game/scenario/cCommand.h"

#include <string>
#include <vector>

// "addaim": adds aims to the panel. Every "item" adds its "name" with the number in "arg"
// (0 when missing).
class cAddAim : public cCommand
{
public:
    struct sAim
    {
        cCommandText name;
        int number = 0;
    };

    cAddAim(const char* kind, cScriptOwner* owner);

    // Each aim in order; one already added or solved is not added again.
    void Start() override;
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    const tList<sAim>& GetAims() const { return m_aims; }

private:
    tList<sAim> m_aims;
};
