#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

class cTextureResource;
class cVertexBuffer;

// The vertex both particle runtimes draw: position, packed A8R8G8B8 diffuse colour (alpha in the top
// byte) and one texture coordinate pair, the flexible format 0x142.
struct sParticleVertex
{
    f32 x, y, z;
    u32 color;
    f32 u, v;
};
static_assert(sizeof(sParticleVertex) == 24, "the vertex layout of format 0x142");
constexpr i32 kParticleVertexFormat = 0x142;

// The texture coordinates of the four corners of every particle quad, in corner order.
constexpr f32 kParticleCornerUv[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};

// An emitter or a particle system holds at most this many live particles.
constexpr u32 kMaxLiveParticles = 65536;

// The camera's axes in world space: the rows of its transposed view matrix. Without a current camera
// (before anything was drawn) the quads face the screen: right +x, up +y, view +z.
struct sBillboardAxes
{
    cVector3d right{1, 0, 0};
    cVector3d up{0, 1, 0};
    cVector3d view{0, 0, 1};
    cVector3d reference{0, 0, 0};
    // -right - up, up - right, right + up, right - up.
    cVector3d corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    // view made unit length: the axis quads turn about.
    cVector3d axis{0, 0, 1};

    // The axes of the graphics device's current camera, or the screen-facing ones without one.
    static sBillboardAxes FromCurrentCamera();

    // The positions of a quad's four corners: centre + the corner directions x half, turned about the
    // view axis by angle radians. Colours and texture coordinates are left alone.
    void PlaceQuad(const cVector3d& centre, f32 half, f32 angle, sParticleVertex corners[4]) const;
};

// Stage 0 gets the texture, or no texture at all (vertex colours alone) when there is none; stages 1
// to 7 are switched off.
void BindParticleTexture(cTextureResource* texture);

// Draws quadCount quads from the bound vertex buffer (four vertices each) through the shared quad
// indices, in batches the 16-bit indices can address, with the depth test and depth writes off; the
// z setting is restored afterwards.
void DrawParticleQuads(u32 quadCount);
