/*
 * Loads and saves an emitter description: the layers, then the texture name, the animation name
 * and the loop flag. Read and Write must keep this same order, as nothing in the data marks where
 * a field begins.
 */
#include "engine/particles/cEmitterData.h"

#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"

namespace
{
// two empty track lists
constexpr u32 kMinLayerBytes = 8;
} // namespace

bool cEmitterData::Read(const u8* bytes, size_t size, std::string* problem)
{
    Clear();
    cByteReader in(bytes, size);
    u32 count = 0;
    if (in.ReadCount(count, kMinLayerBytes, "layers"))
    {
        m_layers.reserve(count);
        // A failed read leaves the position inside a layer, so the loop stops there.
        for (u32 i = 0; i < count && !in.HasFailed(); ++i)
        {
            auto layer = std::make_unique<cEmitterLayerData>();
            if (layer->Read(in))
                m_layers.push_back(std::move(layer));
        }
    }
    u8 loop = 0;
    if (!in.HasFailed() && in.ReadString(m_textureName) && in.ReadString(m_animationName) && in.ReadU8(loop))
    {
        m_loop = loop != 0;
        return true;
    }
    if (problem)
        *problem = in.GetReason() + " at byte " + std::to_string(in.GetFailureOffset());
    // Drops the layers and names read before the failure.
    Clear();
    return false;
}

std::vector<u8> cEmitterData::Write() const
{
    cByteWriter out;
    out.WriteCount(m_layers.size());
    for (const std::unique_ptr<cEmitterLayerData>& layer : m_layers)
        layer->Write(out);
    out.WriteString(m_textureName);
    out.WriteString(m_animationName);
    out.WriteU8(m_loop ? 1 : 0);
    return out.GetBytes();
}

// Destroys the layer descriptions, so raw pointers to them must not be used afterwards.
void cEmitterData::Clear()
{
    m_layers.clear();
    m_textureName.clear();
    m_animationName.clear();
    m_loop = false;
}
