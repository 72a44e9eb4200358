/*
 * Turns an XML document into a table of named particle effects and starts systems from it. Load
 * opens the document and hands its root to Read, which fills m_table; Spawn looks an entry up
 * through Find and builds a placed, running system. Bad attributes are logged and leave the
 * entry's defaults standing, so one mistake does not cost the whole effect.
 */
#include "game/panel/cPanelEffects.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cXmlNode.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/resources/cXmlResource.h"

#include <cmath>

namespace
{
// Returns a reference, so a missing attribute needs the static string, which outlives the call.
const std::string& Attribute(const cXmlNode& node, const char* name)
{
    static const std::string empty;
    const cXmlNode* attribute = node.FindAttribute(name);
    return attribute ? attribute->GetValue() : empty;
}
} // namespace

void cPanelEffects::Load(const std::string& resourceName)
{
    cResourceHandle<cXmlResource> document(resourceName);
    if (!document)
    {
        LOG_ERROR("panel effects: no \"%s\"; items and found objects fly without effects",
                  resourceName.c_str());
        return;
    }
    Read(document->GetRoot());
}

void cPanelEffects::Read(const cXmlNode& root)
{
    for (const cXmlNode* element = root.GetFirstChild(); element; element = element->GetNext())
    {
        if (element->GetName() != "effect")
            continue;
        const std::string& name = Attribute(*element, "name");
        sPanelEffectDesc desc;
        const std::string& particles = Attribute(*element, "particles");
        if (!particles.empty())
        {
            desc.particles.SetByName(particles.c_str());
            if (!desc.particles)
                LOG_ERROR("panel effect \"%s\": no particle file \"%s\"", name.c_str(), particles.c_str());
        }
        if (const cXmlNode* length = element->FindAttribute("length"))
        {
            f32 value = 0.0f;
            // Zero is accepted; a negative, infinite or NaN length is refused, and desc keeps its
            // default.
            if (ParseFloats(length->GetValue(), &value, 1) == 1 && std::isfinite(value) && value >= 0.0f)
                desc.length = value;
            else
                LOG_ERROR("panel effect \"%s\": bad length \"%s\", 1 s taken", name.c_str(),
                          length->GetValue().c_str());
        }
        if (const cXmlNode* matrix = element->FindAttribute("matrix"))
        {
            f32 v[12] = {};
            bool good = ParseFloats(matrix->GetValue(), v, 12) == 12;
            for (f32 f : v)
                good = good && std::isfinite(f);
            // The twelve numbers are four rows of three, the last row being the translation; the
            // fourth column is filled in as 0, 0, 0, 1.
            if (good)
                desc.matrix = cMatrix(v[0], v[1], v[2], 0.0f, v[3], v[4], v[5], 0.0f, v[6], v[7], v[8], 0.0f,
                                      v[9], v[10], v[11], 1.0f);
            else
                LOG_ERROR("panel effect \"%s\": the matrix needs 12 numbers, the identity taken",
                          name.c_str());
        }
        m_table[name] = std::move(desc);
    }
}

// The pointer leads into the map, so it stays valid while the entry exists, though a later Read of
// the same name changes what it shows.
const sPanelEffectDesc* cPanelEffects::Find(const std::string& name) const
{
    auto it = m_table.find(name);
    return it == m_table.end() ? nullptr : &it->second;
}

std::shared_ptr<cParticleSystem> cPanelEffects::Spawn(const std::string& name, const cVector3d& position,
                                                      cMatrix* out) const
{
    const sPanelEffectDesc* desc = Find(name);
    if (!desc)
        return nullptr;
    // Written before the particle check, so a known effect without particles still gives its
    // matrix although the result is null. An unknown name leaves out untouched.
    if (out)
        *out = desc->matrix;
    if (!desc->particles)
        return nullptr;
    // The system reads its file's description: the deleter's copy of the handle keeps the file.
    cResourceHandle<cParticleResource> file = desc->particles;
    // The captured handle is destroyed with the deleter, after the system has been deleted, so the
    // file's data outlasts its reader.
    std::shared_ptr<cParticleSystem> system(new cParticleSystem(file->GetData()),
                                            [file](cParticleSystem* p) { delete p; });
    cMatrix frame = desc->matrix;
    // Only the rotation and scale of the entry's matrix count here; its translation gives way to
    // position.
    frame.SetTranslation(position);
    system->SetTransform(frame);
    system->SetDuration(desc->length);
    system->SetRemaining(desc->length);
    system->Play("play");
    return system;
}
