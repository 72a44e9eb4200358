/*
 * Turns a stream into a stored form plus the method name needed to reverse it, and back again.
 * Both directions look methods up in one map keyed by name, which the constructor starts filling
 * through AddMethod. Nothing here marks the output with its method, so a caller must keep the name
 * Compress reports and hand it to Decompress.
 */
#include "engine/archiver/cArchiver.h"

#include "engine/archiver/cZlibArchiver.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"

#include <memory>

namespace
{
// Undoes whatever a failed method may have written, so that a failure leaves out as
// it was.
void RestoreStream(cMemoryStream* out, u32 size, u32 position)
{
    out->SetSize(size);
    out->Seek(i32(position), 0);
}
} // namespace

cArchiver::cArchiver()
{
    AddMethod(new cZlibArchiver());
}

cArchiver::~cArchiver() = default;

bool cArchiver::AddMethod(cArchiverMethod* method)
{
    if (!method)
        return false;
    const char* name = method->GetName();
    if (!name || !*name)
    {
        // The empty name is reserved for stored data.
        LOG_ERROR("archiver method without a name refused");
        delete method;
        return false;
    }
    // The default is held as a name, not a pointer, so replacing the method under that name also
    // changes what kModeDefault runs.
    if (m_methods.empty() && m_defaultMethodName.empty())
        m_defaultMethodName = name;
    m_methods[name] = cSharedPointer<cArchiverMethod>(method);
    return true;
}

void cArchiver::GetMethodNames(std::vector<std::string>* names) const
{
    names->push_back(std::string());
    for (const auto& entry : m_methods)
        names->push_back(entry.first);
}

// The map keeps ownership of the result. On null, Compress falls back to a plain copy, while
// Decompress has to fail.
cArchiverMethod* cArchiver::FindMethod(const std::string& name) const
{
    const auto found = m_methods.find(name);
    return found != m_methods.end() ? found->second.Get() : nullptr;
}

bool cArchiver::Compress(cStream* in, cMemoryStream* out, int mode, std::string* methodName)
{
    // Cleared first, so every path ending in a plain copy already reports stored data.
    methodName->clear();
    if (mode == kModeDefault)
    {
        if (cArchiverMethod* method = FindMethod(m_defaultMethodName))
        {
            const u32 size = out->GetSize();
            const u32 position = out->GetPosition();
            if (method->Compress(in, out))
            {
                *methodName = m_defaultMethodName;
                return true;
            }
            RestoreStream(out, size, position);
        }
        out->CopyFrom(*in, cStream::kWholeStream);
        return true;
    }
    if (mode == kModeSmallest)
    {
        // Strictly smaller wins, so the input beats an equal result and an earlier
        // name beats a later one.
        auto best = std::make_unique<cMemoryStream>(*in);
        // Each method gets its own output stream, so a failed or larger attempt is just dropped
        // and out is written once, after the loop. With a 100-byte input and results of 100, 80
        // and 80 bytes, the second method wins.
        for (const auto& entry : m_methods)
        {
            auto candidate = std::make_unique<cMemoryStream>();
            if (entry.second->Compress(in, candidate.get()) && candidate->GetSize() < best->GetSize())
            {
                best = std::move(candidate);
                *methodName = entry.first;
            }
        }
        out->CopyFrom(*best, cStream::kWholeStream);
        return true;
    }
    out->CopyFrom(*in, cStream::kWholeStream);
    return true;
}

bool cArchiver::Decompress(cStream* in, cMemoryStream* out, const std::string& methodName,
                           const std::string& item)
{
    if (methodName.empty())
    {
        out->CopyFrom(*in, cStream::kWholeStream);
        return true;
    }
    cArchiverMethod* method = FindMethod(methodName);
    if (!method)
    {
        LOG_ERROR("archiver method not found %s (%s)", methodName.c_str(), item.c_str());
        return false;
    }
    const u32 size = out->GetSize();
    const u32 position = out->GetPosition();
    if (method->Uncompress(in, out, item))
        return true;
    RestoreStream(out, size, position);
    return false;
}
