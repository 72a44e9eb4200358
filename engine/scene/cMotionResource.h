#pragma once

#include "engine/resources/cResource.h"
#include "engine/scene/cMotionKeyData.h"

#include <memory>
#include <string>

class cMemoryStream;
class cStream;
class cXmlNode;

// The key data of one motion, shared by every player of it. The stored form is binary,
// little-endian and without a header:
//   positions, rotations, scales, colours: each u32 n, then n keys of 16 bytes;
//   key times: u32 m, then m f32.
// A motion may also be written by hand as XML (a document whose root element is "motion",
// one "key" element per key time, see ParseXmlKeyData); packs store that in the binary form.
class cMotionResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "motion_resource";
    static constexpr const char* kTypeName = "motion_resource";

    cMotionResource(const std::string& name, const cResourceSource& source);
    ~cMotionResource() override;
    static cResource* Create(const std::string& name, const cResourceSource& source);

    // Reads the whole source; when it yields bytes, new key data replaces the old. Data
    // that does not decode leaves the resource without key data, with an error line.
    // True in every case.
    bool Load() override;
    // Keeps the data of a resource that has nothing to read it back from.
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    // The binary form: a binary source is copied as it is, an XML one is converted.
    bool WriteData(cStream* out) override;
    const char* GetTypeName() const override { return kTypeName; }

    // Null while unloaded or when the data did not decode.
    const cMotionKeyData* GetKeyData() const { return m_keyData.get(); }

    // Decodes either form from the whole of data. label names the motion in log lines.
    // False (with an error line) when the data is corrupt; out is then empty.
    static bool DecodeKeyData(const cMemoryStream& data, cMotionKeyData* out, const std::string& label);
    // The binary form from the stream's position. Every count is checked against the bytes
    // that remain before anything is allocated.
    static bool ReadKeyData(cStream& stream, cMotionKeyData* out, const std::string& label);
    static bool WriteKeyData(cStream& stream, const cMotionKeyData& data);
    // The XML form, from its "motion" element:
    //   <key time="0" position="x y z" rotation="x y z w" scale="x y z" color="a r g b"/>
    // The channel attributes are optional, but a channel that stops cannot start again:
    // its keys are the leading keys that carry it. Colours are written alpha first, as
    // everywhere else in the engine's XML.
    static bool ParseXmlKeyData(const cXmlNode& motion, cMotionKeyData* out, const std::string& label);
    // Whether the bytes are the XML form: its opening can never be a valid binary count.
    static bool IsXmlForm(const cMemoryStream& data);

private:
    static bool DecodeXml(const cMemoryStream& data, cMotionKeyData* out, const std::string& label);

    std::unique_ptr<cMotionKeyData> m_keyData;
};

// Registers the type "motion_resource" and maps the file extension "motion" to it; the
// scene manager calls it on creation.
void RegisterMotionResourceType();
