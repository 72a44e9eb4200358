/*
 * Turns a stream into a drawable model. Load reads all remaining bytes and has them parsed into a
 * local sModelData; only when that succeeds does SetData replace the old contents and derive the
 * buffers, counts and bounds from the new data.
 */
#include "engine/models/cModel.h"

#include "engine/core/cLog.h"
#include "engine/core/cStream.h"
#include "engine/models/ModelFile.h"

#include <cstring>

cModel::~cModel() = default;

bool cModel::Load(cStream& stream, const std::string& name)
{
    const u32 size = stream.GetRemaining();
    std::vector<u8> bytes(size);
    if (size > 0 && stream.Read(bytes.data(), size) != size)
    {
        LOG_ERROR("Model %s could not be read", name.c_str());
        return false;
    }
    sModelData data;
    if (!ReadModelData(bytes.data(), bytes.size(), name, &data))
        return false;
    SetData(std::move(data));
    return true;
}

void cModel::SetData(sModelData&& data)
{
    m_data = std::move(data);
    m_indexBuffer.SetData(m_data.indices.data(), u32(m_data.indices.size()));

    // Through format 0 first: the buffer ignores a declaration set over another declaration.
    m_vertexBuffer.SetFormat(0, nullptr, 0);
    const bool declared = m_data.vertexFormat == kModelDeclarationFormat;
    if (declared)
        m_vertexBuffer.SetFormat(cVertexBuffer::kDeclarationFormat,
                                 m_data.declaration.empty() ? nullptr : m_data.declaration.data(),
                                 u32(m_data.declaration.size()));
    else
        m_vertexBuffer.SetFormat(i32(m_data.vertexFormat), nullptr, 0);
    const u32 stride = m_vertexBuffer.GetStride();
    // Integer division drops a trailing partial vertex: 100 bytes at stride 32 give 3 vertices. A
    // stride of 0 gives none.
    m_vertexCount = stride ? u32(m_data.vertexBytes.size() / stride) : 0;
    m_vertexBuffer.SetVertices(m_data.vertexBytes.data(), m_vertexCount);

    m_boundingBox.min = m_data.boundsMin;
    m_boundingBox.max = m_data.boundsMax;

    m_indexLimit = 0;
    // Indices 0, 2 and 5 give 6, so any buffer of at least 6 vertices can be indexed without
    // checking each one.
    for (const u16 index : m_data.indices)
        m_indexLimit = index >= m_indexLimit ? index + 1u : m_indexLimit;

    m_positionBounds = cBoundingBox();
    // Positions need 12 bytes per vertex; with a smaller stride the loop never runs and the box
    // stays as constructed.
    for (u32 i = 0; stride >= sizeof(f32) * 3 && i < m_vertexCount; ++i)
    {
        f32 xyz[3];
        std::memcpy(xyz, m_data.vertexBytes.data() + size_t(i) * stride, sizeof(xyz));
        m_positionBounds.AddPoint({xyz[0], xyz[1], xyz[2]});
    }
}
