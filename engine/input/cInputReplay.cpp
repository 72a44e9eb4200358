/*
 * Turns recorded text into input events and plays them back frame by frame. Load checks the file's
 * size and gives its text to Parse, which appends one entry per readable line to m_events and
 * sorts them by frame. Feed then walks that list with m_next, sending loading waits, screenshots
 * and close requests to their callbacks or queue and the rest to the input manager. The cursor
 * kept between calls gives each event its position. Screenshot names wait in m_pendingShots until
 * TakeScreenshots, which belongs after the frame is drawn.
 */
#include "engine/input/cInputReplay.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/input/cInputManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace
{
// The screen recordings are made on.
constexpr f32 kScreenWidth = 1024.0f;
constexpr f32 kScreenHeight = 768.0f;

// Base 0 lets the prefix choose the notation: "28" and "0x1C" both give 28, while a leading zero
// means octal, so "010" gives 8. On failure out keeps its value.
bool ReadNumber(const std::string& word, long long min, long long max, long long* out)
{
    // strtoll would read an empty word as 0 with nothing left over, so a missing argument would
    // pass for a number.
    if (word.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value < min || value > max)
        return false;
    *out = value;
    return true;
}

// MouseButtonOther doubles as the answer for an unknown word; Parse rejects the line on it.
int ButtonOf(const std::string& word)
{
    if (word == "left")
        return platform::MouseButtonLeft;
    if (word == "right")
        return platform::MouseButtonRight;
    if (word == "middle")
        return platform::MouseButtonMiddle;
    return platform::MouseButtonOther;
}

// A screenshot's name is a file name only: the folder is the game's to choose, so a recording
// never writes elsewhere. ".png" is added when missing.
bool ReadShotName(const std::string& word, std::string* out)
{
    if (word.empty() || word == "." || word == ".." || word.find_first_of("/\\:") != std::string::npos)
        return false;
    *out = word;
    const std::string extension = ".png";
    // A name shorter than the extension would make the subtraction wrap around. The comparison
    // ignores case: "a.PNG" stays, "a" becomes "a.png" and "a.jpg" becomes "a.jpg.png".
    std::string end = out->size() < extension.size() ? std::string() : out->substr(out->size() - extension.size());
    for (char& c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (end != extension)
        *out += extension;
    return true;
}
} // namespace

bool cInputReplay::Load(const std::string& path)
{
    m_events.clear();
    m_next = 0;
    cFileStream file(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
    if (!file.IsOpen())
    {
        LOG_ERROR("The recorded input \"%s\" could not be opened", path.c_str());
        return false;
    }
    // The size is known modulo 4 GiB only: a byte past it says the file is larger still.
    const u32 size = file.GetSize();
    char beyond = 0;
    std::string text;
    bool tooLarge = size > kMaxFileBytes;
    if (!tooLarge)
    {
        text.resize(size);
        if (file.Read(text.data(), u32(text.size())) != text.size())
        {
            LOG_ERROR("The recorded input \"%s\" could not be read", path.c_str());
            return false;
        }
        // A file of 4 GiB plus 10 bytes reports a size of 10; the eleventh byte arriving here
        // gives it away.
        tooLarge = file.Read(&beyond, 1) != 0;
    }
    if (tooLarge)
    {
        LOG_ERROR("The recorded input \"%s\" is larger than %u MiB; it is not replayed", path.c_str(),
                  kMaxFileBytes >> 20);
        return false;
    }
    Parse(text, path);
    LOG_TEXT("Recorded input \"%s\": %zu events", path.c_str(), m_events.size());
    return true;
}

void cInputReplay::Parse(const std::string& text, const std::string& source)
{
    std::istringstream lines(text);
    std::string line;
    // A file of junk would otherwise write a line of log for each of its lines, hundreds of times
    // its own size: the first few are said, the rest counted.
    int skipped = 0;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // getline removes only the line feed, so a CRLF file leaves the carriage return behind.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The cut comes before the kind is known, so typed text ends at a '#' too. Without one,
        // find gives npos and substr keeps the whole line.
        const size_t comment = line.find('#');
        std::string body = line.substr(0, comment);
        std::istringstream words(body);
        std::string frameWord;
        std::string kind;
        // Blank and comment-only lines end here and do not count as skipped.
        if (!(words >> frameWord))
            continue;
        words >> kind;
        sRecorded recorded;
        long long frame = 0;
        bool ok = ReadNumber(frameWord, 0, 0x7FFFFFFF, &frame);
        recorded.frame = u32(frame);
        platform::Event& event = recorded.event;
        std::string a;
        std::string b;
        long long value = 0;
        // A bad frame number keeps ok false past all the kinds, so the line is skipped below.
        if (!ok)
        {
        }
        else if (kind == "move")
        {
            long long x = 0;
            long long y = 0;
            words >> a >> b;
            // A missing coordinate leaves its word empty, which ReadNumber refuses.
            ok = ReadNumber(a, -100000, 100000, &x) && ReadNumber(b, -100000, 100000, &y);
            recorded.move = true;
            recorded.x = f32(x);
            recorded.y = f32(y);
            event.type = platform::EventType::MouseMotion;
        }
        else if (kind == "down" || kind == "up")
        {
            words >> a;
            event.button = ButtonOf(a);
            ok = event.button != platform::MouseButtonOther;
            event.type =
                kind == "down" ? platform::EventType::MouseButtonDown : platform::EventType::MouseButtonUp;
            event.clicks = 1;
        }
        else if (kind == "key_down" || kind == "key_up")
        {
            words >> a;
            // The upper limit keeps the code inside the input manager's 256-entry key tables.
            ok = ReadNumber(a, 1, 255, &value);
            event.key = int(value);
            event.type = kind == "key_down" ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        }
        else if (kind == "wait_loading")
        {
            recorded.waitLoading = true;
        }
        else if (kind == "screenshot")
        {
            std::string extra;
            words >> a >> extra;
            ok = extra.empty() && ReadShotName(a, &recorded.screenshot);
        }
        else if (kind == "close")
        {
            std::string extra;
            words >> extra;
            ok = extra.empty();
            event.type = platform::EventType::CloseRequest;
        }
        else if (kind == "text")
        {
            // The rest of the line after one separating space, spaces kept.
            const size_t at = body.find("text");
            // For "7 text  hi" the word is found at 2 and the text starts at 7, giving " hi" with
            // its second space. The size test keeps substr from starting past the end.
            std::string typed = at + 4 < body.size() ? body.substr(at + 5) : std::string();
            event.text = ToUtf16(typed);
            ok = !event.text.empty();
            event.type = platform::EventType::TextInput;
        }
        else
            ok = false;
        if (!ok)
        {
            if (++skipped <= kMaxLoggedBadLines)
                LOG_WARNING("Recorded input %s, line %d: \"%s\" is not an event and is skipped",
                            source.c_str(), number, QuoteForLog(line).c_str());
            continue;
        }
        m_events.push_back(recorded);
    }
    // With 25 bad lines, 20 are logged one by one and this line reports 5 more.
    if (skipped > kMaxLoggedBadLines)
        LOG_WARNING("Recorded input %s: %d more lines that are not events are skipped", source.c_str(),
                    skipped - kMaxLoggedBadLines);
    // Frames in order; lines of one frame keep theirs.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const sRecorded& l, const sRecorded& r) { return l.frame < r.frame; });
    // Sorting may have moved entries already fed, so the old index means nothing; playback starts
    // again from the first event.
    m_next = 0;
}

void cInputReplay::Feed(u32 frame, cInputManager* input)
{
    // Events of frames that were passed over are delivered late rather than lost.
    while (m_next < m_events.size() && m_events[m_next].frame <= frame)
    {
        sRecorded& recorded = m_events[m_next++];
        if (recorded.waitLoading)
        {
            if (m_loadingWait)
                m_loadingWait();
            continue;
        }
        if (!recorded.screenshot.empty())
        {
            m_pendingShots.push_back(recorded.screenshot);
            continue;
        }
        // A copy, so that the stored event stays as parsed while position and movement are filled
        // in.
        platform::Event event = recorded.event;
        if (event.type == platform::EventType::CloseRequest)
        {
            if (m_close)
                m_close(event);
            continue;
        }
        // With the screen shown 1440 x 1080 at (240, 0), both scales are 1.40625, so a recorded
        // (512, 384) becomes back-buffer (960, 540) before it is turned into window pixels.
        if (recorded.move)
        {
            int x = 0;
            int y = 0;
            input->ClientFromBackBuffer(m_screenX + recorded.x * m_screenScaleX,
                                        m_screenY + recorded.y * m_screenScaleY, &x, &y);
            // Movement is measured from the previous cursor, so it must be taken before the cursor
            // is overwritten. The first move counts from (0, 0).
            event.dx = x - m_cursorX;
            event.dy = y - m_cursorY;
            m_cursorX = x;
            m_cursorY = y;
        }
        // Button lines record no position, so they happen wherever the last move left the cursor.
        event.x = m_cursorX;
        event.y = m_cursorY;
        input->HandleEvent(event);
    }
}

void cInputReplay::SetScreenPlacement(f32 x, f32 y, f32 width, f32 height)
{
    // Written as a negation so that a NaN size is refused as well.
    if (!(width > 0.0f && height > 0.0f))
    {
        LOG_ERROR("Recorded input: the screen cannot be placed in a %g x %g area; positions stay as recorded",
                  double(width), double(height));
        m_screenX = m_screenY = 0.0f;
        m_screenScaleX = m_screenScaleY = 1.0f;
        return;
    }
    m_screenX = x;
    m_screenY = y;
    m_screenScaleX = width / kScreenWidth;
    m_screenScaleY = height / kScreenHeight;
}

void cInputReplay::TakeScreenshots()
{
    std::vector<std::string> shots;
    // The queue is emptied before any saving, and also when no saver is set, so old names do not
    // carry over to a later frame.
    shots.swap(m_pendingShots);
    if (m_screenshot)
        for (const std::string& name : shots)
            m_screenshot(name);
}
