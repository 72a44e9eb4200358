#pragma once

#include "engine/core/Types.h"
#include "engine/core/cSharedPointer.h"
#include "engine/math/cRay.h"
#include "engine/math/cVector3d.h"
#include "engine/models/cMaterialController.h"
#include "engine/models/cModelReference.h"

#include <vector>

class cAnimator;
class cIndexBuffer;
class cModel;
class cResource;
class cVertexBuffer;

// One user's binding of a shared model: a counted reference to the model, one material per
// submesh, the animator that suits the model's animation data, and a private copy of the vertices
// when that animator rewrites them. Drawing and hit tests read the draw vertex buffer: the private
// copy when there is one, else the model's own buffer.
class cModelControllerBase
{
public:
    // Distance reported by IntersectRay when nothing is hit.
    static constexpr f32 kNoHitDistance = 100000.0f;

    cModelControllerBase();
    explicit cModelControllerBase(const cModelReference& model);
    cModelControllerBase(const cModelControllerBase& other);
    cModelControllerBase& operator=(const cModelControllerBase& other);
    virtual ~cModelControllerBase();

    // Binds the model (an empty reference unbinds): materials, buffers and animator are made
    // anew for it.
    void SetModel(const cModelReference& model);
    // Becomes a copy of other: same model, shader and materials, an animator cloned from the
    // other's, and a vertex copy of its own where the animator needs one (never the other's).
    void Assign(const cModelControllerBase& other);

    // Whether the ray hits any triangle in front of its origin. The ray is in model space; the
    // segment from origin to origin + direction must cross the model's box.
    bool HitTest(const cRay& ray) const;
    // The nearest triangle crossed by the line of the ray, within kNoHitDistance. The point gets
    // origin + unit direction x the distance of that hit, or x kNoHitDistance when no triangle is
    // hit (it is left alone when the segment misses the box). False when nothing is hit.
    bool IntersectRay(const cRay& ray, cVector3d* point) const;

    // Moves the texture coordinates of every material by (u, v): the sprite-sheet cell to show.
    // Virtual so that an animator can be driven without a model.
    virtual void SetTextureOffset(f32 u, f32 v);

    // The shader resource drawn with (counted), or null. Shader files never resolve to an
    // effect, so a model always draws with the fixed-function stages; the slot keeps what the
    // owner asked for.
    void SetShader(cResource* shader);
    cResource* GetShader() const { return m_shader; }

    cModel* GetModel() const { return m_model.GetModel(); }
    const cModelReference& GetModelReference() const { return m_model; }
    cAnimator* GetAnimator() const { return m_animator; }
    std::vector<cMaterialController>& GetMaterials() { return m_materials; }
    const std::vector<cMaterialController>& GetMaterials() const { return m_materials; }
    cVertexBuffer* GetDrawVertexBuffer() const { return m_drawVertexBuffer; }
    cIndexBuffer* GetIndexBuffer() const { return m_indexBuffer; }
    // Null unless the animator rewrites vertices.
    cVertexBuffer* GetOwnVertexBuffer() const { return m_ownVertexBuffer.Get(); }
    // Draws the own vertex copy (when there is one) or the model's unchanged vertices: a model
    // skinned by a shader effect draws the latter.
    void DrawOwnVertexBuffer(bool own);

protected:
    // The animator for a newly bound model, by its animation data, first match: skeletal clips,
    // then morph frames, then a sprite sheet.
    virtual cAnimator* CreateAnimator(const cModel& model);

private:
    void DeleteAnimator();
    // A dynamic copy of all the model's vertices, which becomes the draw vertex buffer.
    void MakeOwnVertexBuffer();
    void ReleaseOwnVertexBuffer();

    // The positions the hit tests read (the first three floats of each vertex).
    struct sPositions
    {
        const u8* bytes = nullptr;
        u32 stride = 0;
        u32 count = 0;
        cVector3d Get(u32 vertex) const;
    };
    bool GetPositions(sPositions* out) const;
    // Calls visit with the indices of every triangle whose indices are below vertexCount, until a call
    // returns true; returns whether one did.
    template <class tVisit>
    static bool VisitTriangleIndices(const cModel& model, u32 vertexCount, tVisit visit);

    cModelReference m_model;
    cResource* m_shader = nullptr;
    cSharedPointer<cVertexBuffer> m_ownVertexBuffer;
    cVertexBuffer* m_drawVertexBuffer = nullptr;
    cIndexBuffer* m_indexBuffer = nullptr;
    std::vector<cMaterialController> m_materials;
    cAnimator* m_animator = nullptr;
};
