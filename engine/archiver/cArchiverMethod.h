#pragma once

#include <string>

class cStream;
class cMemoryStream;

// One compression method of the archiver, registered under its name. The name is
// also what pack files record per entry, so it must never change once data exists.
class cArchiverMethod
{
public:
    virtual const char* GetName() const = 0;
    virtual ~cArchiverMethod() = default;

    // Writes the stored form of the whole of in (from its start) into out, an empty
    // stream at position 0. On failure nothing is written and false is returned.
    virtual bool Compress(cStream* in, cMemoryStream* out) = 0;
    // Writes the plain bytes of the stored form in into out, as above. A failure
    // has been logged by the method itself (except for an empty stored form), naming
    // item: what the bytes are (a resource and its pack), for the reader of the log.
    virtual bool Uncompress(cStream* in, cMemoryStream* out, const std::string& item) = 0;
};
