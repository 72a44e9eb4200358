#pragma once

#include "engine/core/Types.h"
#include "engine/core/cSharedPointer.h"
#include "engine/core/cStream.h"

#include <string>

class cMemoryStream;

// Where a resource's bytes come from. Three shapes occur: a stream with an archiver
// method name (a pack entry), a path alone (a file found by the directory scan), and
// nothing at all (a resource declared in a resource list, filled through Configure).
class cResourceSource
{
public:
    cResourceSource() = default;
    explicit cResourceSource(const std::string& path);
    // item names the bytes for the log ("texture wall in pack data.pak"), where the
    // stream has no path of its own.
    cResourceSource(const cSharedPointer<cStream>& stream, const std::string& methodName,
                    const std::string& item = "a stream");

    const std::string& GetPath() const { return m_path; }
    const std::string& GetMethodName() const { return m_methodName; }
    bool HasStream() const { return bool(m_stream); }

    // The stored size: the stream's size, else the file's size, else 0.
    u32 GetSize() const;

    // The held stream; without one, the file at the path is opened and held from then on
    // (so streaming readers keep one open file). Null when there is neither.
    cStream* GetStream();

    // Replaces out's content with the plain bytes of the source, rewound to 0: a named
    // method decompresses the stream, no method copies it, a path reads the whole file.
    // False when there is nothing to read, the file cannot be opened or the bytes do not
    // decompress; out is then empty.
    bool ReadAll(cMemoryStream* out) const;

private:
    cSharedPointer<cStream> m_stream;
    std::string m_path;
    std::string m_methodName;
    std::string m_item;
};
