/*
 * Simulates one particle described by an sPsysData: Init draws its random birth values, then each
 * Update steps velocity, displacement, angle and colour and rebuilds the quad. The description is
 * kept by pointer, so it must outlive the particle, and changes to it reach living particles.
 */
#include "engine/particles/cParticle.h"

#include "engine/graphics/GraphicsHelpers.h"
#include "engine/math/Random.h"
#include "engine/particles/PsysData.h"

#include <cmath>

namespace
{
constexpr f32 kPi = 3.14159265358979f;

// Uniform in [-1, 1].
f32 Spread()
{
    return 2.0f * RandomFloat() - 1.0f;
}
} // namespace

void cParticle::Init(const sPsysData& d, const cMatrix& frame, const cVector3d& v)
{
    m_data = &d;
    m_rotation = frame;
    // Without its translation the matrix only turns the steps in Update; the birth place is kept
    // apart in m_position.
    m_rotation.SetTranslation(cVector3d());
    m_position = frame.GetTranslation();
    m_age = 0.0f;
    m_nextKey = 0;
    m_previousKey = 0;
    m_color = 0xFFFFFFFF;
    for (int k = 0; k < 4; ++k)
        m_quad[k] = {0, 0, 0, 0xFFFFFFFF, kParticleCornerUv[k][0], kParticleCornerUv[k][1]};

    // Variations are fractions of the base value: lifetime 2 with variation 0.25 gives 1.5 to 2.5.
    m_lifetime = d.lifetime * (1.0f + Spread() * d.lifetimeVariation);
    // One draw scales the whole start displacement below, so the burst part and the path part
    // shift together.
    const f32 u = Spread();
    m_angle = d.startAngle * (1.0f + Spread() * d.startAngleVariation);
    const f32 halfTurn = f32(d.spinHalfTurn) * (1.0f + Spread() * d.spinHalfTurnVariation) * d.spinTimeScale;
    // Half a turn is pi radians, so a half turn lasting 2 spins at about 1.57 per unit of time. A
    // time near zero means no spin and avoids the division.
    m_spin = std::fabs(halfTurn) < 0.00001f ? 0.0f : kPi / halfTurn;

    const f32 a = d.elevation + Spread() * d.elevationRange;
    const f32 b = d.azimuth + Spread() * d.azimuthRange;
    m_velocity = cVector3d(std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b));
    // With no emitter movement the particle leaves upwards or level. Otherwise two unit directions
    // are added, so the sum can be up to 2 long and the start speed up to twice m_speed.
    if (v == cVector3d())
        m_velocity.y = std::fabs(std::cos(a));
    else
    {
        cVector3d along = v;
        along.Normalize();
        m_velocity.Normalize();
        m_velocity += along;
    }
    m_size = d.size * (1.0f + Spread() * d.sizeVariation);
    m_speed = d.speed * 10.0f * (1.0f + Spread() * d.speedVariation);
    m_velocity *= m_speed;
    // Spread over the burst interval and along the emitter's path, forwards and backwards.
    m_displacement = (cVector3d(m_velocity.x, 0.0f, m_velocity.z) * d.burstInterval + v) * u;
}

f32 cParticle::GetFadeFactor() const
{
    const sPsysData& d = *m_data;
    f32 fade = 1.0f;
    if (d.fadeIn > 0.0f && m_age < d.fadeIn)
        fade = m_age / d.fadeIn;
    else if (d.fadeOut > 0.0f && m_age > m_lifetime - d.fadeOut)
        fade = (m_lifetime - m_age) / d.fadeOut;
    // The negated test turns a NaN into 0 as well as negative values.
    if (!(fade > 0.0f))
        return 0.0f;
    return fade < 1.0f ? fade : 1.0f;
}

bool cParticle::Update(f32 dt, const sBillboardAxes& axes)
{
    // UpdateColor divides by the lifetime, so a particle without a positive one ends here with its
    // quad untouched.
    if (!m_data || !(m_lifetime > 0.0f))
    {
        m_age += dt;
        return false;
    }
    const sPsysData& d = *m_data;
    // Taken before the age advances, so with a fade-in the first quad has zero size.
    const f32 half = GetFadeFactor() * m_size * 0.5f;
    m_age += dt;
    m_velocity += d.acceleration * (m_speed * dt * 10.0f);
    cVector3d step;
    TransformPoint(&step, m_velocity * dt, m_rotation);
    m_displacement += step;
    m_angle += m_spin * dt;

    axes.PlaceQuad(m_position + m_displacement, half, m_angle, m_quad);
    UpdateColor();
    return m_age < m_lifetime;
}

void cParticle::UpdateColor()
{
    const sPsysData& d = *m_data;
    const size_t count = d.colorKeys.size();
    if (count == 0)
        return;
    f32 t = m_age / m_lifetime;
    if (m_lifetime < d.lifetime)
    {
        const f32 longest = d.lifetime + d.lifetimeVariation;
        t = longest > 0.0f ? m_age / longest : 1.0f;
    }
    // A reload may have shortened the ramp under a living particle.
    if (m_nextKey > count)
        m_nextKey = count;
    if (m_previousKey >= count)
        m_previousKey = count - 1;
    // The indices only move forward, which needs keys in rising time order. With keys at 0, 0.5
    // and 1 and t = 0.6, previous is the key at 0.5, next the one at 1, and the blend below is
    // 0.2.
    while (m_nextKey < count && d.colorKeys[m_nextKey].time < t)
    {
        m_previousKey = m_nextKey;
        ++m_nextKey;
    }
    const sPsysColorKey& previous = d.colorKeys[m_previousKey];
    sPsysColorKey shown = previous;
    // Both indices are equal only until the first key is passed, when that key's colour is shown
    // unblended. Past the last key the previous one, now the last, stays.
    if (m_nextKey < count && m_nextKey != m_previousKey)
    {
        const sPsysColorKey& next = d.colorKeys[m_nextKey];
        const f32 span = next.time - previous.time;
        // Keys of equal time: the later key's colour, not a division by zero.
        const f32 f = span > 0.0f ? (t - previous.time) / span : 1.0f;
        shown.r = previous.r + (next.r - previous.r) * f;
        shown.g = previous.g + (next.g - previous.g) * f;
        shown.b = previous.b + (next.b - previous.b) * f;
        shown.a = previous.a + (next.a - previous.a) * f;
    }
    else if (m_nextKey < count)
        shown = d.colorKeys[m_nextKey];
    m_color = MakeColorArgb(shown.a, shown.r, shown.g, shown.b);
    for (sParticleVertex& corner : m_quad)
        corner.color = m_color;
}
