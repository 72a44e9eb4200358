/*
 * Gives access to a resource's bytes whether they sit in a stream or in a file, with a held stream
 * taking precedence over the path. GetSize and GetStream deal in stored bytes, ReadAll in plain
 * ones. Once GetStream has opened the file of a path source, the other two methods use that stream
 * too.
 */
#include "engine/resources/cResourceSource.h"

#include "engine/archiver/cArchiver.h"
#include "engine/core/FileUtils.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"

cResourceSource::cResourceSource(const std::string& path) : m_path(path) {}

cResourceSource::cResourceSource(const cSharedPointer<cStream>& stream, const std::string& methodName,
                                 const std::string& item)
    : m_stream(stream), m_methodName(methodName), m_item(item)
{
}

u32 cResourceSource::GetSize() const
{
    if (m_stream)
        return m_stream->GetSize();
    if (!m_path.empty())
    {
        // Opened for this one question and closed on return; only GetStream keeps a file open.
        cFileStream file(m_path, cFileStream::kOpenExisting, cFileStream::kAccessRead,
                         cFileStream::kShareRead);
        return file.GetSize();
    }
    return 0;
}

cStream* cResourceSource::GetStream()
{
    // The result is not null even if the file could not be opened.
    if (!m_stream && !m_path.empty())
        m_stream.Reset(new cFileStream(m_path, cFileStream::kOpenExisting, cFileStream::kAccessRead,
                                       cFileStream::kShareRead));
    return m_stream.Get();
}

bool cResourceSource::ReadAll(cMemoryStream* out) const
{
    out->SetSize(0);
    bool ok = false;
    if (m_stream)
    {
        // An empty file compresses to a block that holds nothing, and reads back as nothing.
        if (!m_methodName.empty())
            ok = cArchiver::GetInstance()->Decompress(m_stream.Get(), out, m_methodName, m_item);
        else
            ok = out->CopyFrom(*m_stream, cStream::kWholeStream);
    }
    else if (!m_path.empty())
    {
        // A file that cannot be opened has been logged by the file layer; it must not
        // pass for an empty one.
        cFileStream file(m_path, cFileStream::kOpenExisting, cFileStream::kAccessRead,
                         cFileStream::kShareRead);
        ok = file.IsOpen() && out->CopyFrom(file, cStream::kWholeStream);
        if (!ok)
            LOG_ERROR("Resource file %s could not be read", ToDisplayPath(m_path).c_str());
    }
    // A failed read may have left some bytes behind, which must not pass for a short but complete
    // result.
    if (!ok)
        out->SetSize(0);
    out->Seek(0, 0);
    return ok;
}
