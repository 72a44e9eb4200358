#include "engine/sound/cSoundDecoder.h"

#include "engine/core/cStream.h"

cSoundDecoder::cSoundDecoder(cStream* source) : m_source(source) {}

cSoundDecoder::~cSoundDecoder()
{
    delete m_source;
}

void cSoundDecoder::ResetCursor(sSoundCursor* cursor) const
{
    cursor->ended = 0;
    cursor->position = m_dataStart;
}

void cSoundDecoder::Seek(int position)
{
    if (m_source)
        m_source->Seek(position, 0);
}
