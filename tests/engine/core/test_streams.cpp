/*
 * Checks a growable memory stream, a read-only window onto part of another stream, the base
 * CopyFrom, and helpers that read and write counted strings, lists and maps. The tests fill a
 * memory stream with known bytes, rewind it, run one operation and compare the returned value,
 * position, size and contents. A spy stream counts the calls that reach a window's parent, and a
 * sink records the writes the base copy makes. Writing leaves the position behind the new bytes,
 * so a stream must be rewound with Seek(0, 0) before it is read back.
 */
#include "engine/core/StreamHelpers.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cStreamWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<u8> Bytes(std::initializer_list<int> values)
{
    std::vector<u8> bytes;
    for (int v : values)
        bytes.push_back(u8(v));
    return bytes;
}

// Neighbouring bytes differ and values repeat only after 256 positions, because 7 and 256 share no
// factor. A copy shifted by a few bytes therefore shows up in a comparison. It starts 1, 8, 15,
// 22.
std::vector<u8> Sequence(u32 n)
{
    std::vector<u8> bytes(n);
    for (u32 i = 0; i < n; ++i)
        bytes[i] = u8(i * 7 + 1);
    return bytes;
}

// Writes at the current position, so it expects a fresh stream. The final seek lets the next read
// start at byte 0.
void Fill(cMemoryStream& stream, const std::vector<u8>& bytes)
{
    // data() of an empty vector may be null, so an empty fill makes no Write call at all.
    if (!bytes.empty())
        stream.Write(bytes.data(), u32(bytes.size()));
    stream.Seek(0, 0);
}

// Copies straight from the buffer instead of calling Read, which leaves the stream's position as
// the test put it.
std::vector<u8> Contents(const cMemoryStream& stream)
{
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// A memory stream that counts the parent-side calls a window makes.
class cSpyStream : public cMemoryStream
{
public:
    // Counts the call before forwarding it, so reads that return 0 bytes are counted too.
    u32 Read(void* buffer, u32 n) override
    {
        ++reads;
        return cMemoryStream::Read(buffer, n);
    }
    // Setup calls are counted as well: the rewind in Fill comes through here. A test has to zero
    // the counters before the step it measures.
    u32 Seek(i32 offset, u32 origin) override
    {
        ++seeks;
        lastSeek = offset;
        return cMemoryStream::Seek(offset, origin);
    }
    int reads = 0;
    int seeks = 0;
    i32 lastSeek = -1;
};

// A sink on the base CopyFrom that records every Write and accepts at most `room` bytes.
class cSinkStream : public cStream
{
public:
    explicit cSinkStream(u32 room = 0xFFFFFFFFu) : room(room) {}
    u32 GetSize() const override { return u32(data.size()); }
    // Refuses to resize, yet the copies into this sink are expected to succeed, so the base
    // CopyFrom must not depend on SetSize of its target.
    bool SetSize(u32) override { return false; }
    u32 Read(void*, u32) override { return 0; }
    // Logs the size asked for, not the size accepted, so `writes` shows how the caller split its
    // data even when the sink is full.
    u32 Write(const void* buffer, u32 n) override
    {
        writes.push_back(n);
        // data never grows beyond room, so the unsigned subtraction cannot wrap. With room 40 and
        // no data yet, a write of 100 stores 40; the next one stores 0.
        const u32 k = std::min(n, room - u32(data.size()));
        data.insert(data.end(), static_cast<const u8*>(buffer), static_cast<const u8*>(buffer) + k);
        return k;
    }
    u32 Seek(i32, u32) override { return u32(data.size()); }
    u32 room;
    std::vector<u8> data;
    std::vector<u32> writes;
};
} // namespace

// With size 0 the start, the current position and the end are all 0, so no offset can lead
// elsewhere. ReadAll has no bytes to hand over and gives null.
TEST(MemoryStream, EmptyStreamClampsEverySeekToZero)
{
    cMemoryStream stream;
    for (i32 offset : {-5, 0, 3, 1000})
        for (u32 origin : {0u, 1u, 2u, 7u})
            EXPECT_EQ(stream.Seek(offset, origin), 0u) << offset << " " << origin;
    EXPECT_TRUE(stream.IsEof());
    u8 byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
    EXPECT_EQ(stream.ReadAll(), nullptr);
}

TEST(MemoryStream, SeekTableOnTenBytes)
{
    struct sCase
    {
        u32 start;
        i32 offset;
        u32 origin;
        u32 expected;
    };
    // Origin 0 counts from the start, 1 from the current position and 2 from the end; another
    // origin leaves the position alone, as in {5, 4, 3, 5}. Results are clamped to 0..10: 5 - 9 =
    // -4 becomes 0, and 5 + 6 = 11 becomes 10. The smallest i32 offset must also clamp to 0.
    const sCase cases[] = {
        {5, 0, 2, 10}, {5, -3, 2, 7}, {5, -5, 0, 0}, {5, 20, 0, 10}, {5, 4, 3, 5},
        {5, 2, 1, 7},  {5, -9, 1, 0}, {5, 6, 1, 10}, {5, 1, 2, 10},  {5, i32(0x80000000), 0, 0},
    };
    for (const sCase& c : cases)
    {
        // A new stream for every row, so a position left by one case cannot influence the next.
        cMemoryStream stream;
        Fill(stream, Sequence(10));
        stream.Seek(i32(c.start), 0);
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected)
            << "offset " << c.offset << " origin " << c.origin;
        EXPECT_EQ(stream.IsEof(), c.expected == 10);
    }
}

TEST(MemoryStream, SetSizeAndWriteMoveSizeAndPosition)
{
    cMemoryStream shrunk;
    Fill(shrunk, Sequence(10));
    shrunk.Seek(8, 0);
    // Position 8 would lie beyond the new end, so shrinking to 4 has to pull it back to 4 as well.
    EXPECT_TRUE(shrunk.SetSize(4));
    EXPECT_EQ(shrunk.GetSize(), 4u);
    EXPECT_EQ(shrunk.GetPosition(), 4u);
    const std::vector<u8> ten = Sequence(10);
    EXPECT_EQ(Contents(shrunk), std::vector<u8>(ten.begin(), ten.begin() + 4));

    cMemoryStream grown;
    Fill(grown, Sequence(10));
    grown.Seek(8, 0);
    const u8 extra[3] = {0xAA, 0xBB, 0xCC};
    // Starting at 8 in a 10-byte stream, the first two bytes overwrite and the third extends, so
    // the size becomes 11, not 13.
    EXPECT_EQ(grown.Write(extra, 3), 3u);
    EXPECT_EQ(grown.GetSize(), 11u);
    EXPECT_EQ(grown.GetPosition(), 11u);
    std::vector<u8> expected = Sequence(8);
    expected.insert(expected.end(), {0xAA, 0xBB, 0xCC});
    EXPECT_EQ(Contents(grown), expected);

    // Read stops at the end and returns what it could.
    grown.Seek(9, 0);
    u8 out[8] = {};
    EXPECT_EQ(grown.Read(out, 8), 2u);
    EXPECT_EQ(out[0], 0xBB);
    EXPECT_EQ(out[1], 0xCC);
}

TEST(MemoryStream, ManySmallWritesReallocateRarelyAndKeepEveryByte)
{
    // 50,000 names written one by one, as a pack directory is built.
    cMemoryStream stream;
    std::string expected;
    int reallocations = 0;
    // A changed buffer address is how the loop notices that the stream moved its data to a larger
    // block.
    const u8* buffer = stream.GetData();
    for (int i = 0; i < 50000; ++i)
    {
        const std::string name = "data\\textures\\name" + std::to_string(i) + ".png";
        ASSERT_EQ(stream.Write(name.data(), u32(name.size())), u32(name.size()));
        expected += name;
        if (stream.GetData() != buffer)
        {
            ++reallocations;
            buffer = stream.GetData();
        }
    }
    // The names add up to about 1.3 million bytes. Doubling from the first 23-byte name gets there
    // in about 16 steps, while growing to the exact size would need a new block for nearly every
    // write.
    EXPECT_LT(reallocations, 40) << "the capacity must grow geometrically, not by each write";
    EXPECT_GE(stream.GetCapacity(), stream.GetSize());
    // Bounds the other side of the trade: spare room may be at most as large as the content.
    EXPECT_LE(stream.GetCapacity(), 2 * stream.GetSize());
    ASSERT_EQ(stream.GetSize(), u32(expected.size()));
    EXPECT_EQ(0, std::memcmp(stream.GetData(), expected.data(), expected.size()));

    // Shrinking, then growing again by SetSize, shows zeros, not the bytes written before.
    EXPECT_TRUE(stream.SetSize(4));
    EXPECT_TRUE(stream.SetSize(8));
    EXPECT_EQ(Contents(stream), Bytes({'d', 'a', 't', 'a', 0, 0, 0, 0}));
}

TEST(MemoryStream, DetachBufferHandsOverTheBytesAndEmptiesTheStream)
{
    cMemoryStream stream;
    Fill(stream, Sequence(10));
    stream.Seek(3, 0);
    // The position is 3, but ReadAll still returns all ten bytes from the start. The caller takes
    // ownership of the array and must release it with delete[], which unique_ptr<u8[]> does.
    std::unique_ptr<u8[]> bytes(stream.ReadAll());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(0, std::memcmp(bytes.get(), Sequence(10).data(), 10));
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_TRUE(stream.IsEof());

    // Giving the buffer away must leave a usable stream: the next write starts again at position 0
    // with storage of its own.
    const u8 one = 42;
    EXPECT_EQ(stream.Write(&one, 1), 1u);
    EXPECT_EQ(Contents(stream), Bytes({42}));
}

TEST(MemoryStream, CopiesOwnTheirBytes)
{
    cMemoryStream original;
    Fill(original, Sequence(10));
    original.Seek(6, 0);
    cMemoryStream copy(original);
    // A copy takes over the read position along with the bytes.
    EXPECT_EQ(copy.GetPosition(), 6u);
    EXPECT_EQ(Contents(copy), Sequence(10));

    const u8 byte = 0xEE;
    // Overwrites the first byte of the original only. If both streams shared one buffer, the copy
    // would now show 0xEE.
    original.Seek(0, 0);
    original.Write(&byte, 1);
    EXPECT_EQ(copy.GetData()[0], Sequence(10)[0]);

    cMemoryStream assigned;
    assigned = original;
    // The reference makes the next line a self-assignment, which must not free or clear the bytes
    // before copying them.
    cMemoryStream& same = assigned;
    assigned = same;
    EXPECT_EQ(Contents(assigned), Contents(original));
}

// CopyFrom is checked on both implementations: the memory stream's own and the base one.
TEST(StreamCopy, CountsFollowTheSourcePosition)
{
    struct sCase
    {
        u32 sourcePosition;
        u32 count;
        std::vector<u8> expected;
    };
    const std::vector<u8> source = Sequence(10);
    // kWholeStream ignores the source position and copies from byte 0. Other counts start at the
    // position and are cut at the source's end: position 8 with count 5 delivers only bytes 8 and
    // 9, and that still counts as success. A count of 0, or a source already at its end, copies
    // nothing and succeeds too.
    const sCase cases[] = {
        {5, cStream::kWholeStream, source},
        {8, 5, std::vector<u8>(source.begin() + 8, source.end())},
        {2, 3, std::vector<u8>(source.begin() + 2, source.begin() + 5)},
        {4, 0, {}},
        {10, 4, {}},
    };
    for (const sCase& c : cases)
    {
        cMemoryStream from;
        Fill(from, source);

        from.Seek(i32(c.sourcePosition), 0);
        cMemoryStream memory;
        EXPECT_TRUE(memory.CopyFrom(from, c.count));
        EXPECT_EQ(Contents(memory), c.expected) << "memory, count " << c.count;
        EXPECT_EQ(memory.GetPosition(), c.expected.size());

        // The first copy may have moved the source, so it is put back to give the base
        // implementation the same starting point.
        from.Seek(i32(c.sourcePosition), 0);
        cSinkStream sink;
        EXPECT_TRUE(sink.CopyFrom(from, c.count));
        EXPECT_EQ(sink.data, c.expected) << "base, count " << c.count;
    }
}

TEST(StreamCopy, BaseCopyMovesLargeSourcesInMebibytePieces)
{
    // Two full pieces and a rest of 123 bytes, so both the repeated step and the shorter last one
    // are exercised. The expected list also rules out an empty write at the end.
    const u32 size = 0x100000 * 2 + 123;
    cMemoryStream from;
    Fill(from, Sequence(size));
    cSinkStream sink;
    EXPECT_TRUE(sink.CopyFrom(from, cStream::kWholeStream));
    EXPECT_EQ(sink.writes, (std::vector<u32>{0x100000, 0x100000, 123}));
    EXPECT_EQ(sink.data, Sequence(size));
}

TEST(StreamCopy, BaseCopyReportsAShortWrite)
{
    cMemoryStream from;
    Fill(from, Sequence(100));
    cSinkStream sink(40);
    // The sink takes 40 of 100 bytes. The copy reports failure, but what was already written stays
    // in the target.
    EXPECT_FALSE(sink.CopyFrom(from, cStream::kWholeStream));
    EXPECT_EQ(sink.data.size(), 40u);
}

TEST(StreamCopy, MemoryCopyKeepsOnlyWhatTheSourceDelivered)
{
    // A window announcing 10 bytes over a parent that holds 4 (a corrupt index).
    cMemoryStream parent;
    Fill(parent, Sequence(4));
    cStreamWindow window(&parent, 0, 10);

    cMemoryStream prefix;
    Fill(prefix, Bytes({9, 9}));
    // Moves behind the two existing bytes so that the copy appends instead of overwriting them.
    prefix.Seek(0, 2);
    // Ten bytes are announced and four arrive. The size must end at 2 + 4 = 6, not 12, so no
    // unfilled bytes remain visible behind the real ones. The copy still returns true.
    EXPECT_TRUE(prefix.CopyFrom(window, cStream::kWholeStream));
    std::vector<u8> expected = Bytes({9, 9});
    const std::vector<u8> four = Sequence(4);
    expected.insert(expected.end(), four.begin(), four.end());
    EXPECT_EQ(Contents(prefix), expected);
    EXPECT_EQ(prefix.GetPosition(), 6u);

    // LoadFromStream signals success with 0, unlike the bool results of CopyFrom. The window is
    // not rewound after the previous copy, so loading has to start from its beginning by itself.
    cMemoryStream loaded;
    EXPECT_EQ(loaded.LoadFromStream(window), 0u);
    EXPECT_EQ(Contents(loaded), four);

    cMemoryStream constructed(window);
    EXPECT_EQ(Contents(constructed), four);
}

TEST(StreamCopy, MemoryCopyInsideExistingContentOverwritesWithoutGrowing)
{
    cMemoryStream target;
    Fill(target, Sequence(10));
    // Three bytes written at position 2 replace bytes 2 to 4. The position ends at 5, the size
    // stays 10, and byte 5 keeps its old value 5 * 7 + 1 = 36.
    target.Seek(2, 0);
    cMemoryStream from;
    Fill(from, Bytes({0xA1, 0xA2, 0xA3}));
    EXPECT_TRUE(target.CopyFrom(from, cStream::kWholeStream));
    EXPECT_EQ(target.GetSize(), 10u);
    EXPECT_EQ(target.GetPosition(), 5u);
    EXPECT_EQ(target.GetData()[2], 0xA1);
    EXPECT_EQ(target.GetData()[5], Sequence(10)[5]);
}

TEST(StreamWindow, ReadsSeekTheParentAndStopAtTheWindowEnd)
{
    cSpyStream parent;
    Fill(parent, Sequence(30));
    // Covers parent bytes 12 to 21. Window position 4 is therefore parent position 16, and 6 bytes
    // are left for the read of 100.
    cStreamWindow window(&parent, 12, 10);
    EXPECT_EQ(window.GetSize(), 10u);
    EXPECT_EQ(window.Seek(4, 0), 4u);

    // Clears what the setup added, so that only the calls made by the following read are seen.
    parent.seeks = parent.reads = 0;
    u8 out[100] = {};
    EXPECT_EQ(window.Read(out, 100), 6u);
    EXPECT_EQ(parent.lastSeek, 16);
    EXPECT_EQ(0, std::memcmp(out, Sequence(30).data() + 16, 6));
    EXPECT_TRUE(window.IsEof());

    // At its end the window must answer 0 without touching the parent, whose position other users
    // may rely on.
    parent.seeks = parent.reads = 0;
    EXPECT_EQ(window.Read(out, 100), 0u);
    EXPECT_EQ(parent.seeks, 0);
    EXPECT_EQ(parent.reads, 0);

    // Read-only, and seeks follow the memory stream's clamping.
    EXPECT_EQ(window.Write(out, 4), 0u);
    EXPECT_FALSE(window.SetSize(2));
    EXPECT_EQ(parent.GetSize(), 30u);
    // Three steps back from the end of 10 give 7; 20 back from there clamps to 0; 50 clamps to the
    // size, 10; the unknown origin 9 changes nothing.
    EXPECT_EQ(window.Seek(-3, 2), 7u);
    EXPECT_EQ(window.Seek(-20, 1), 0u);
    EXPECT_EQ(window.Seek(50, 0), 10u);
    EXPECT_EQ(window.Seek(1, 9), 10u);
}

TEST(StreamWindow, ReadAllCopiesOnlyTheWindow)
{
    cMemoryStream parent;
    Fill(parent, Sequence(30));
    {
        cStreamWindow window(&parent, 5, 8);
        // Unlike ReadAll on a memory stream, this one allocates a copy: the parent keeps its
        // buffer, and the caller owns the new array.
        std::unique_ptr<u8[]> bytes(window.ReadAll());
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(0, std::memcmp(bytes.get(), Sequence(30).data() + 5, 8));
    }
    // The window's end leaves the parent's bytes alone.
    EXPECT_EQ(Contents(parent), Sequence(30));
}

TEST(StreamStrings, DecodeTheDocumentedExamples)
{
    cMemoryStream narrow;
    // The layout is a 4-byte little-endian count followed by the characters, with no terminator.
    // The trailing 0x77 must stay unread, hence position 4 + 3 = 7.
    Fill(narrow, Bytes({3, 0, 0, 0, 'a', 'b', 'c', 0x77}));
    std::string text = "old";
    EXPECT_TRUE(ReadString(narrow, text));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(narrow.GetPosition(), 7u);

    cMemoryStream wide;
    // The count of a wide string is in 16-bit units, not bytes: 2 here means 4 bytes of text.
    Fill(wide, Bytes({2, 0, 0, 0, 0x41, 0, 0x42, 0}));
    std::u16string wideText;
    EXPECT_TRUE(ReadWideString(wide, wideText));
    EXPECT_EQ(wideText, u"AB");

    cMemoryStream empty;
    // A zero count is a valid empty string. It clears the old text and consumes just the count,
    // leaving 'x' for the next read.
    Fill(empty, Bytes({0, 0, 0, 0, 'x'}));
    text = "old";
    EXPECT_TRUE(ReadString(empty, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(empty.GetPosition(), 4u);
}

TEST(StreamStrings, WritersProduceTheLittleEndianLayout)
{
    cMemoryStream stream;
    EXPECT_TRUE(WriteString(stream, "abc"));
    EXPECT_TRUE(WriteWideString(stream, u"A\u20AC"));
    // U+20AC is one 16-bit unit stored low byte first, AC then 20, so the wide count is 2.
    EXPECT_EQ(Contents(stream), Bytes({3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 0, 0, 0x41, 0, 0xAC, 0x20}));
}

TEST(StreamStrings, BadCountsAreRejectedWithoutAllocating)
{
    struct sCase
    {
        const char* what;
        std::vector<u8> bytes;
    };
    // The last case is a good narrow string (count 2, then 'a', 0) but a short wide one.
    const sCase cases[] = {
        {"no count", {}},
        {"half a count", {3, 0}},
        {"count beyond the end", {4, 0, 0, 0, 'a', 'b', 'c'}},
        {"huge count", {0xF0, 0xFF, 0xFF, 0xFF, 'a'}},
        {"odd wide bytes", {2, 0, 0, 0, 'a', 0, 'b'}},
    };
    for (const sCase& c : cases)
    {
        cMemoryStream narrow;
        Fill(narrow, c.bytes);
        const bool wideOnly = std::string(c.what) == "odd wide bytes";
        std::string text = "old";
        // Google Test allows one stderr capture at a time, so each one is collected before the
        // next begins.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadString(narrow, text), wideOnly) << c.what;
        const std::string narrowLog = testing::internal::GetCapturedStderr();
        // A failed read must leave an empty string rather than "old". The explicit length 2 keeps
        // the zero byte in the expected text.
        EXPECT_EQ(text, wideOnly ? std::string("a\0", 2) : std::string()) << c.what;
        // A rejected read says why; a good one stays quiet.
        EXPECT_EQ(narrowLog.find("stream: string") != std::string::npos, !wideOnly) << c.what << narrowLog;

        cMemoryStream wide;
        Fill(wide, c.bytes);
        std::u16string wideText = u"old";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadWideString(wide, wideText)) << c.what;
        const std::string wideLog = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(wideText.empty()) << c.what;
        EXPECT_NE(wideLog.find("stream: wide string"), std::string::npos) << c.what << wideLog;
    }
}

TEST(StreamStrings, VectorAndMapRoundTrip)
{
    // The lists cover no entries, one empty entry, and text with a zero byte inside, which
    // survives because lengths are stored instead of terminators.
    const std::vector<std::vector<std::string>> vectors = {
        {}, {""}, {"data", "", "textures\\wall.png"}, {std::string("a\0b", 3)}};
    for (const auto& strings : vectors)
    {
        cMemoryStream stream;
        EXPECT_TRUE(WriteStringVector(&stream, &strings));
        stream.Seek(0, 0);
        // The stale entry proves that reading replaces the target's content instead of adding to
        // it.
        std::vector<std::string> read = {"stale"};
        EXPECT_TRUE(ReadStringVector(&stream, &read));
        EXPECT_EQ(read, strings);
        EXPECT_TRUE(stream.IsEof());
    }

    // U+1F600 takes two 16-bit units, so its stored count must include both halves of the
    // surrogate pair.
    const std::map<std::string, std::u16string> map = {
        {"", u""}, {"game_title", u"Title"}, {"non_ascii", u"\u00E9\u4E2D\U0001F600"}};
    cMemoryStream stream;
    EXPECT_TRUE(WriteStringWStringMap(&stream, &map));
    stream.Seek(0, 0);
    std::map<std::string, std::u16string> read = {{"stale", u"x"}};
    EXPECT_TRUE(ReadStringWStringMap(&stream, &read));
    EXPECT_EQ(read, map);
}

TEST(StreamStrings, MapKeepsTheFirstValueOfARepeatedKey)
{
    cMemoryStream stream;
    // A std::map cannot hold a key twice, so the bytes are assembled by hand: the entry count,
    // then key and value in turn.
    WriteU32(stream, 2);
    WriteString(stream, "k");
    WriteWideString(stream, u"first");
    WriteString(stream, "k");
    WriteWideString(stream, u"second");
    stream.Seek(0, 0);
    std::map<std::string, std::u16string> read;
    EXPECT_TRUE(ReadStringWStringMap(&stream, &read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read["k"], u"first");
}

TEST(StreamStrings, EveryTruncationOfAVectorOrMapFails)
{
    const std::vector<std::string> strings = {"one", "", "three"};
    const std::map<std::string, std::u16string> map = {{"a", u"xy"}, {"bc", u""}};
    cMemoryStream vectorBytes, mapBytes;
    WriteStringVector(&vectorBytes, &strings);
    WriteStringWStringMap(&mapBytes, &map);

    for (const cMemoryStream* full : {&vectorBytes, &mapBytes})
    {
        // Cuts at every length below the full one, including 0, where even the count is missing. A
        // cut exactly between two entries must fail as well, because the count still promises
        // more. Cutting the list at 11 bytes, for example, leaves the count 3 and only "one".
        for (u32 cut = 0; cut < full->GetSize(); ++cut)
        {
            cMemoryStream truncated;
            truncated.Write(full->GetData(), cut);
            truncated.Seek(0, 0);
            if (full == &vectorBytes)
            {
                std::vector<std::string> read = {"stale"};
                EXPECT_FALSE(ReadStringVector(&truncated, &read)) << "cut at " << cut;
                // Entries decoded before the cut are dropped along with the stale one, so a caller
                // never sees half a list.
                EXPECT_TRUE(read.empty());
            }
            else
            {
                std::map<std::string, std::u16string> read = {{"stale", u""}};
                EXPECT_FALSE(ReadStringWStringMap(&truncated, &read)) << "cut at " << cut;
                EXPECT_TRUE(read.empty());
            }
        }
    }
}

TEST(StreamStrings, OversizedListCountsAreRejected)
{
    cMemoryStream vectorStream;
    // The count is 0x7FFFFFFF, but the 4 bytes behind it can hold one empty string at most.
    Fill(vectorStream, Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}));
    std::vector<std::string> strings;
    EXPECT_FALSE(ReadStringVector(&vectorStream, &strings));
    EXPECT_TRUE(strings.empty());

    cMemoryStream mapStream;
    // A map entry needs at least 8 bytes, two counts. The 8 bytes here suffice for one empty
    // entry, while the count claims two.
    Fill(mapStream, Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    std::map<std::string, std::u16string> map;
    EXPECT_FALSE(ReadStringWStringMap(&mapStream, &map));
    EXPECT_TRUE(map.empty());
}
