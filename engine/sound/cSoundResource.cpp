/*
 * Turns the bytes of a sound source into a decoder and owns that decoder until the sound is
 * unloaded or destroyed. Load picks a stream, either a memory copy or a window over the source's
 * own stream, and hands it to CreateDecoder. That offers it to the registered factories in order,
 * and the first to return a decoder wins. The factory list is shared by all sounds under one
 * mutex, so RegisterResourceType has to run before the first Load.
 */
#include "engine/sound/cSoundResource.h"

#include "engine/core/FileUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cStreamWindow.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cOggDecoder.h"
#include "engine/sound/cWavDecoder.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
std::mutex g_factoryLock;

std::vector<tSoundDecoderFactory>& Factories()
{
    // Built on first use, so a registration made during static initialisation still finds a
    // constructed list.
    static std::vector<tSoundDecoderFactory> factories;
    return factories;
}
} // namespace

void RegisterSoundDecoderFactory(tSoundDecoderFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryLock);
    std::vector<tSoundDecoderFactory>& factories = Factories();
    // The check lets RegisterResourceType run again without each stream being offered twice to the
    // same factory.
    if (std::find(factories.begin(), factories.end(), factory) == factories.end())
        factories.push_back(factory);
}

cSoundResource::cSoundResource(const std::string& name, const cResourceSource& source)
    : cResource(name, source)
{
}

cSoundResource::~cSoundResource()
{
    delete m_decoder;
}

cResource* cSoundResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cSoundResource(name, source);
}

void cSoundResource::RegisterResourceType()
{
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->RegisterType(kTypeName, &cSoundResource::Create);
    manager->RegisterExtension("wav", kTypeName);
    manager->RegisterExtension("ogg", kTypeName);
    RegisterSoundDecoderFactory(&CreateOggDecoder);
    RegisterSoundDecoderFactory(&CreateWavDecoder);
}

cSoundDecoder* cSoundResource::CreateDecoder(cStream* stream)
{
    std::vector<tSoundDecoderFactory> factories;
    {
        std::lock_guard<std::mutex> lock(g_factoryLock);
        // Factories run on a copy, so the mutex is not held while they read the stream, and sounds
        // loading on other threads do not wait for each other here.
        factories = Factories();
    }
    for (tSoundDecoderFactory factory : factories)
    {
        // A seek by 0 from the current place only reports the position. A factory that refuses may
        // have moved the stream, and the next one must see the same first bytes.
        const u32 position = stream->Seek(0, 1);
        if (cSoundDecoder* decoder = factory(stream))
            return decoder;
        stream->Seek(i32(position), 0);
    }
    delete stream;
    return nullptr;
}

bool cSoundResource::Load()
{
    cResourceSource& source = GetSource();
    cStream* stream = nullptr;
    // A source with a method name goes to memory whatever its size. Without one the size decides:
    // 499999 bytes are held in memory, 500000 are streamed.
    const bool inMemory = !source.GetMethodName().empty() || source.GetSize() < kStreamingSize;
    if (inMemory)
    {
        // Compressed in a pack, or small: the whole sound in memory.
        auto* memory = new cMemoryStream();
        if (!source.ReadAll(memory))
        {
            delete memory;
            LOG_ERROR("The sound \"%s\" could not be read", GetName().c_str());
            return false;
        }
        stream = memory;
    }
    else
    {
        cStream* whole = source.GetStream();
        if (!whole)
        {
            LOG_ERROR("The sound \"%s\" could not be opened", GetName().c_str());
            return false;
        }
        // A window of its own, so that the decoder may delete it while the source keeps its
        // stream.
        stream = new cStreamWindow(whole, 0, whole->GetSize());
    }
    // The stream now belongs to the decoder, or has been deleted if no factory took it, so Load
    // must not touch it afterwards.
    cSoundDecoder* decoder = CreateDecoder(stream);
    if (!decoder)
        LOG_ERROR("The sound \"%s\" is neither an Ogg Vorbis nor a PCM WAV file we can play",
                  GetName().c_str());
    else
    {
        decoder->SetSourceName(source.GetPath().empty() ? "the sound \"" + GetName() + "\""
                                                        : ToDisplayPath(source.GetPath()));
        decoder->SetHeldInMemory(inMemory);
    }
    // The old decoder goes only once the new attempt is over. If no factory took the bytes the
    // sound is left with none, whereas the early returns above keep the old one.
    if (decoder != m_decoder)
        delete m_decoder;
    m_decoder = decoder;
    return m_decoder != nullptr;
}

bool cSoundResource::Unload()
{
    delete m_decoder;
    // Cleared so that neither the destructor nor a later Load deletes the same decoder again.
    m_decoder = nullptr;
    return true;
}

void cSoundResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cSoundResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}

// Uses the same limit as Load: a large source that was compressed would have a method name and be
// read whole into memory instead of streamed.
bool cSoundResource::IsCompressible() const
{
    return GetSource().GetSize() < kStreamingSize;
}
