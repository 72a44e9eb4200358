#pragma once

#include <string>

class cProfile;
class cStream;

// Lets a game add its own block to the profile list file and follow changes to the list.
class cProfileListener
{
public:
    virtual ~cProfileListener() = default;
    virtual void WriteBlock(cStream& stream) = 0;
    // Reads what WriteBlock wrote; false when the block is damaged, which ends the list's load.
    virtual bool ReadBlock(cStream& stream) = 0;
    virtual void OnCreated(cProfile* profile) = 0;
    virtual void OnRenamed(cProfile* profile, const std::u16string& oldName) = 0;
    virtual void OnDeleted(cProfile* profile) = 0;
};
