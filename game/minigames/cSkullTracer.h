#pragma once

#include "engine/core/Types.h"
#include "engine/math/cBoundingBox.h"
#include "engine/math/cVector3d.h"
#include "game/minigames/sSkullRule.h"

#include <string>
#include <vector>

class cXmlNode;

// The skull puzzle's beams as plain geometry: tubes and targets are boxes flattened to z = 0 with a
// position; a laser's trace gives the list of its straight segments, and the segments give the beam's
// textured strip.
class cSkullTracer
{
public:
    // A tube that can deflect beams; only socketed tubes are met.
    struct sTube
    {
        cBoundingBox box;
        cVector3d position;
        bool socketed = false;
        std::vector<sSkullRule> rules;
    };
    // Something that stops a beam: "skill" or a reflector; owner is the laser whose reflector it is, or -1.
    struct sTarget
    {
        cBoundingBox box;
        cVector3d position;
        i32 owner = -1;
    };
    // One vertex of a beam strip: position, then one texture coordinate pair (flexible format 0x102).
    struct sBeamVertex
    {
        f32 x, y, z;
        f32 u, v;
    };

    static constexpr f32 kRayLength = 1000.0f;
    // Two tubes can send a beam back and forth for ever; a trace ends after this many segments.
    static constexpr i32 kMaxSegments = 64;
    static constexpr f32 kBeamHalfWidth = 3.0f;
    static constexpr i32 kFormat = 0x102;

    std::vector<sTube> tubes;
    std::vector<sTarget> targets;

    // The ray of a laser from its "ray" property: "up", "down", "left", anything else right, 1000 long.
    static cVector3d DirectionOf(const std::string& ray);
    // The direction angle in degrees counter-clockwise from +y: up 0, left 90, down 180, right 270.
    static f32 IncomingAngle(const cVector3d& direction);
    // The first rule with min <= angle <= max (and max >= min), or null.
    static const sSkullRule* FindRule(const std::vector<sSkullRule>& rules, f32 angle);

    // Traces laser `laser` from origin along direction (z is flattened to 0): points receives the start and
    // the end of every segment. True when the beam's final stop is that laser's own reflector.
    bool Trace(i32 laser, const cVector3d& origin, const cVector3d& direction,
               std::vector<cVector3d>* points) const;

    // Six vertices (two triangles, 6 units wide, z 0) per segment of points, appended to out.
    static void BuildBeam(const std::vector<cVector3d>& points, std::vector<sBeamVertex>* out);

    // Reads "skull_config": every top-level element named like one of tubeNames adds, for each of its child
    // elements, a rule from the attributes "min", "max", "dest" and "angle" (missing ones read as 0) to that
    // tube's list. Other elements are ignored. rules is sized to tubeNames and is not cleared here.
    static void ReadRules(const cXmlNode& root, const std::vector<std::string>& tubeNames,
                          std::vector<std::vector<sSkullRule>>* rules);

private:
    enum class eStep
    {
        Continue,
        Stop,
        StopOnOwnReflector
    };
    // One straight segment from *origin along *direction; on a deflection both are updated and *last is
    // the deflecting tube.
    eStep TraceStep(i32 laser, cVector3d* origin, cVector3d* direction, i32* last,
                    std::vector<cVector3d>* points) const;
};
