#pragma once

#include "engine/resources/cResource.h"
#include "engine/scene/cMotionKeyData.h"

#include <memory>
#include <string>

class cMemoryStream;
class cStream;

// The key data of one motion, shared by every player of it. The stored form is binary,
// little-endian and without a header:
//   positions, rotations, scales, colours: each u32 n, then n keys of 16 bytes;
//   key times: u32 m, then m f32.
// Packs store motion files as they are (the generic WriteData).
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
    const char* GetTypeName() const override { return kTypeName; }

    // Null while unloaded or when the data did not decode.
    const cMotionKeyData* GetKeyData() const { return m_keyData.get(); }

    // Decodes the whole of data. label names the motion in log lines. False (with an error
    // line) when the data is corrupt or holds a value that is not a finite number; out is
    // then empty. Bytes after the key times are ignored with a warning.
    static bool DecodeKeyData(const cMemoryStream& data, cMotionKeyData* out, const std::string& label);
    // The stored form from the stream's position. Every count is checked against the bytes
    // that remain before anything is allocated.
    static bool ReadKeyData(cStream& stream, cMotionKeyData* out, const std::string& label);

private:
    std::unique_ptr<cMotionKeyData> m_keyData;
};

// Registers the type "motion_resource" and maps the file extension "motion" to it; the
// scene manager calls it on creation.
void RegisterMotionResourceType();
