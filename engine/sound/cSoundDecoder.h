#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/cScopedLock.h"
#include "engine/sound/WaveFormat.h"
#include "engine/sound/sSoundCursor.h"

#include <string>
#include <vector>

class cStream;

// Turns the bytes of one sound into PCM. One decoder serves every channel that plays its
// sound: each read seeks to the channel's own cursor first. Reads are serialised by the
// decoder's read lock, not the sound lock, so that a long decode holds up no other sound.
class cSoundDecoder : private NoCopy
{
public:
    // Takes ownership of the source stream.
    explicit cSoundDecoder(cStream* source);
    virtual ~cSoundDecoder();

    // A read is in progress.
    virtual bool IsBusy() const { return false; }
    // Total length in seconds.
    virtual float GetDuration() const = 0;
    // Position of the last read in seconds.
    virtual float GetPosition() const = 0;
    // Total length of the decoded PCM in bytes.
    virtual u32 GetLength() const = 0;
    // The PCM format Read produces.
    virtual const WAVEFORMATEX* GetFormat() const = 0;

    // Not ended, at the start of the data; the loop flag stays.
    void ResetCursor(sSoundCursor* cursor) const;
    // Moves the source stream to position from its beginning.
    virtual void Seek(int position);
    // Decodes up to bytes bytes from the cursor into buffer and advances the cursor; a
    // looping cursor wraps until the request is filled, unless the sound has no audio.
    virtual u32 Read(sSoundCursor* cursor, void* buffer, u32 bytes) = 0;

    // Decodes the sound's first bytes ahead, on the calling thread, so that a start that asks for
    // exactly that many copies them instead of decoding (a window's sounds are prepared when it is
    // built, not in the frame it appears). Prepared once; a later call with another size replaces it.
    void PrepareStart(u32 bytes);
    // When the cursor stands at the start and bytes is the prepared size: copies the prepared part
    // into buffer, moves the cursor past it and returns its size. 0 otherwise, the cursor untouched:
    // the caller decodes as usual. Called under the read lock.
    u32 ReadPrepared(sSoundCursor* cursor, void* buffer, u32 bytes) const;
    // The first step is held decoded, of the size a start of bytes asks for.
    bool HasPreparedStart(u32 bytes);

    // Reading the start costs what copying a prepared one would: plain PCM whose bytes are all in
    // memory. Such a sound is not worth a second copy of its start.
    virtual bool IsStartCheap() const { return false; }
    // The source's bytes are all in memory (a small sound, or one compressed in a pack).
    void SetHeldInMemory(bool held) { m_heldInMemory = held; }
    bool IsHeldInMemory() const { return m_heldInMemory; }

    cStream* GetSourceStream() const { return m_source; }
    // What the decoder's lines in the log call the sound (its file, or its name in a pack).
    void SetSourceName(const std::string& name) { m_sourceName = name; }
    const std::string& GetSourceName() const { return m_sourceName; }
    // Held around every Read; taken after a channel's refill lock.
    cCriticalSection* GetReadLock() { return &m_readLock; }

protected:
    i64 m_dataStart = 0;
    cStream* m_source;
    std::string m_sourceName;

private:
    cCriticalSection m_readLock;
    // The prepared start: what a start asking for m_startAsked bytes reads, and the cursor after it
    // (ended when the sound is shorter).
    std::vector<u8> m_start;
    u32 m_startAsked = 0;
    sSoundCursor m_afterStart;
    bool m_heldInMemory = false;
};
