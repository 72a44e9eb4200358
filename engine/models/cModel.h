#pragma once

#include "engine/graphics/cIndexBuffer.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/math/cBoundingBox.h"
#include "engine/models/ModelData.h"

#include <string>

class cStream;

// A loaded model: the mesh with its submeshes, the animation data that picks its animator (skeletal
// clips first, then morph streams, then a sprite sheet), and the vertex and index buffers drawn
// from it. The vertex bytes stay in memory after the buffer is made: animators copy and skin them,
// and hit tests read the positions (the first three floats of each vertex).
class cModel
{
public:
    cModel() = default;
    cModel(const cModel&) = delete;
    cModel& operator=(const cModel&) = delete;
    virtual ~cModel();

    // Reads a whole model file from the stream's position. A model the reader refuses leaves this
    // model as it was and returns false; name only labels the log lines.
    bool Load(cStream& stream, const std::string& name);
    const sModelData& GetData() const { return m_data; }
    const cBoundingBox& GetBoundingBox() const { return m_boundingBox; }
    // The box the positions of the vertex bytes really span (the file's box is only what it claims).
    const cBoundingBox& GetPositionBounds() const { return m_positionBounds; }
    const std::vector<sModelSubset>& GetSubsets() const { return m_data.subsets; }
    const std::vector<u8>& GetVertexBytes() const { return m_data.vertexBytes; }
    const std::vector<u16>& GetIndices() const { return m_data.indices; }
    const sModelTextureAnim& GetTextureAnim() const { return m_data.textureAnim; }
    const sModelMorph& GetMorph() const { return m_data.morph; }
    u32 GetVertexCount() const { return m_vertexCount; }
    // One more than the largest index (0 without indices).
    u32 GetIndexLimit() const { return m_indexLimit; }

    bool HasSkeletalAnimation() const { return !m_data.skeletalClips.empty(); }
    bool HasMorphAnimation() const { return !m_data.morph.streams.empty(); }
    bool HasTextureAnimation() const { return m_data.textureAnim.frameCount != 0; }

    cVertexBuffer& GetVertexBuffer() { return m_vertexBuffer; }
    const cVertexBuffer& GetVertexBuffer() const { return m_vertexBuffer; }
    cIndexBuffer& GetIndexBuffer() { return m_indexBuffer; }
    const cIndexBuffer& GetIndexBuffer() const { return m_indexBuffer; }

private:
    // Takes data that passed the reader's checks and builds the buffers from it.
    void SetData(sModelData&& data);

    sModelData m_data;
    cVertexBuffer m_vertexBuffer;
    cIndexBuffer m_indexBuffer;
    cBoundingBox m_boundingBox;
    cBoundingBox m_positionBounds;
    u32 m_vertexCount = 0;
    u32 m_indexLimit = 0;
};
