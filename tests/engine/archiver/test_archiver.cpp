/*
 * Checks that the archiver gives back what it was given, picks the right compression method and
 * refuses damaged data. Helpers at the top make repeatable input, wrap it in streams and capture
 * the log. Tests of normal behaviour use the process-wide archiver from GetInstance, while those
 * that register cFixedMethod objects build their own cArchiver, so the shared one keeps its
 * methods. Compress reports the method it used by name, an empty name meaning the bytes were
 * stored unchanged, and that name has to be passed to Decompress.
 */
#include "engine/archiver/cArchiver.h"
#include "engine/archiver/cZlibArchiver.h"
#include "engine/core/cMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<u8>;

// The C++ standard fixes the output of mt19937 for a given seed, so a failing case repeats with
// the same bytes. Each byte is the low 8 bits of one number.
Bytes RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    Bytes bytes(n);
    for (u8& b : bytes)
        b = u8(generator());
    return bytes;
}

// Compressible but not trivial: short words repeated with variations.
Bytes TextBytes(size_t n)
{
    static const char* kWords[] = {"scene ", "object ", "texture ", "click ", "location ", "aim\n"};
    Bytes bytes;
    bytes.reserve(n);
    // The i / 3 term shifts the cycle so the words do not simply repeat in order: the first seven
    // picks are 0, 1, 2, 4, 5, 0, 2. The last word is cut off so that exactly n bytes come out.
    for (size_t i = 0; bytes.size() < n; ++i)
        for (const char* c = kWords[(i * 7 + i / 3) % 6]; *c && bytes.size() < n; ++c)
            bytes.push_back(u8(*c));
    return bytes;
}

// The tests hand the stream on just as it is after the write, without seeking back to the start.
cMemoryStream MakeStream(const Bytes& bytes)
{
    cMemoryStream stream;
    // An empty vector may have a null data pointer, so nothing is written for it.
    if (!bytes.empty())
        stream.Write(bytes.data(), u32(bytes.size()));
    return stream;
}

// Takes the whole stream whatever its position, and treats a null data pointer as empty.
Bytes Contents(const cMemoryStream& stream)
{
    const u8* data = stream.GetData();
    return data ? Bytes(data, data + stream.GetSize()) : Bytes();
}

// A read-only stream that is not a memory stream, as pack entries are: the archiver
// has to copy it rather than use its bytes in place.
class cReadOnlyStream : public cStream
{
public:
    explicit cReadOnlyStream(Bytes bytes) : m_bytes(std::move(bytes)) {}
    u32 GetSize() const override { return u32(m_bytes.size()); }
    bool SetSize(u32) override { return false; }
    u32 Read(void* buffer, u32 n) override
    {
        // Seek keeps m_position within the size, so the subtraction cannot wrap. With 10 bytes and
        // position 8, a request for 5 returns 2.
        const u32 k = std::min<u32>(n, GetSize() - m_position);
        // Avoids passing memcpy the pointer of an empty vector, which may be null.
        if (k > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, k);
        m_position += k;
        return k;
    }
    u32 Write(const void*, u32) override { return 0; }
    u32 Seek(i32 offset, u32 origin) override
    {
        // Origin 0 counts from the start, 1 from the current position, and other values from the
        // end. The sum is made in 64 bits and then clamped: with position 4, a move of -6 from
        // there gives -2 and ends at 0.
        i64 position = origin == 0   ? offset
                       : origin == 1 ? i64(m_position) + offset
                                     : i64(GetSize()) + offset;
        m_position = u32(std::clamp<i64>(position, 0, GetSize()));
        return m_position;
    }

private:
    Bytes m_bytes;
    u32 m_position = 0;
};

// Returns what the action wrote to stderr. GoogleTest allows one stderr capture at a time, so the
// action must not start another.
std::string CapturedLogOf(const std::function<void()>& action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// A method whose result is fixed in advance, to drive the archiver's choices.
class cFixedMethod : public cArchiverMethod
{
public:
    cFixedMethod(std::string name, Bytes result, bool succeeds)
        : m_name(std::move(name)), m_result(std::move(result)), m_succeeds(succeeds)
    {
    }
    const char* GetName() const override { return m_name.c_str(); }
    // A failing run still scribbles into out first, as a method interrupted midway would.
    bool Compress(cStream*, cMemoryStream* out) override
    {
        if (!m_result.empty())
            out->Write(m_result.data(), u32(m_result.size()));
        return m_succeeds;
    }
    // Unpacking ignores its input as well and gives the same fixed bytes and the same outcome as
    // Compress.
    bool Uncompress(cStream* in, cMemoryStream* out, const std::string&) override
    {
        return Compress(in, out);
    }

private:
    std::string m_name;
    Bytes m_result;
    bool m_succeeds;
};

// One input for the round-trip test, with the method that the smallest mode should choose for it.
struct sRoundTripCase
{
    const char* label;
    Bytes input;
    // What mode 1 must pick: "Zlib" when it shrinks the input, "" when nothing does,
    // null where the outcome is not a property of the data worth pinning down.
    const char* smallest;
};

std::vector<sRoundTripCase> RoundTripCases()
{
    // The two large inputs are a little over 1 MiB, so their lengths are not round multiples of a
    // block size. Text of 37 bytes is so short that either outcome would be acceptable, hence the
    // null.
    return {
        {"empty", {}, ""},
        {"one byte", {0x42}, ""},
        {"short text", TextBytes(37), nullptr},
        {"ten thousand zeros", Bytes(10000, 0), "Zlib"},
        {"short incompressible", RandomBytes(64, 1), ""},
        {"text over 1 MiB", TextBytes((1u << 20) + 12345), "Zlib"},
        {"incompressible over 1 MiB", RandomBytes((1u << 20) + 777, 2), ""},
    };
}
} // namespace

// Runs 7 inputs through 4 modes and 2 kinds of stream, 56 round trips in all.
TEST(Archiver, EveryModeRoundTripsEveryInput)
{
    cArchiver* archiver = cArchiver::GetInstance();
    for (const sRoundTripCase& c : RoundTripCases())
    {
        // Mode 9 is expected to behave like kModeStore, and both end in the last branch of the
        // checks below.
        for (int mode : {cArchiver::kModeDefault, cArchiver::kModeSmallest, cArchiver::kModeStore, 9})
        {
            for (bool viaReadOnlyStream : {false, true})
            {
                SCOPED_TRACE(testing::Message() << c.label << ", mode " << mode
                                                << (viaReadOnlyStream ? ", read-only input" : ""));
                cMemoryStream memoryIn = MakeStream(c.input);
                cReadOnlyStream readOnlyIn(c.input);
                // The cast gives both arms of the conditional a common type, as neither stream
                // class converts to the other.
                cStream* in = viaReadOnlyStream ? static_cast<cStream*>(&readOnlyIn) : &memoryIn;

                cMemoryStream stored;
                // A leftover value shows that Compress sets the name even when the answer is the
                // empty one.
                std::string method = "stale";
                ASSERT_TRUE(archiver->Compress(in, &stored, mode, &method));

                if (mode == cArchiver::kModeDefault)
                {
                    // The default mode keeps its method even where the result is larger than the
                    // input, as with the empty and random cases.
                    EXPECT_EQ(method, "Zlib");
                }
                else if (mode == cArchiver::kModeSmallest)
                {
                    if (c.smallest)
                    {
                        EXPECT_EQ(method, c.smallest);
                    }
                    // A named method in this mode has to have made the data strictly smaller; a
                    // tie goes to plain storage.
                    if (!method.empty())
                    {
                        EXPECT_LT(stored.GetSize(), c.input.size());
                    }
                }
                else
                {
                    EXPECT_EQ(method, "");
                }
                if (method.empty())
                {
                    EXPECT_TRUE(Contents(stored) == c.input);
                }

                // The way back uses the same kind of stream as the way in, so Decompress is also
                // tried on input it cannot use in place.
                cReadOnlyStream readOnlyStored(Contents(stored));
                cStream* storedIn = viaReadOnlyStream ? static_cast<cStream*>(&readOnlyStored) : &stored;
                cMemoryStream plain;
                ASSERT_TRUE(archiver->Decompress(storedIn, &plain, method));
                EXPECT_EQ(plain.GetSize(), c.input.size());
                EXPECT_TRUE(Contents(plain) == c.input);
            }
        }
    }
}

TEST(Archiver, ZlibStoredFormStartsWithThePlainSize)
{
    cMemoryStream in = MakeStream(Bytes(10000, 0));
    cMemoryStream stored;
    std::string method;
    ASSERT_TRUE(cArchiver::GetInstance()->Compress(&in, &stored, cArchiver::kModeDefault, &method));
    EXPECT_EQ(method, "Zlib");
    const Bytes bytes = Contents(stored);
    // Stops the test here if the bytes indexed below do not exist.
    ASSERT_GT(bytes.size(), 6u);
    EXPECT_LT(bytes.size(), 100u);
    // The size is stored low byte first: 10000 is 0x2710, so the bytes are 0x10, 0x27, 0, 0.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 10000);
    // A zlib stream (deflate, 32K window) follows directly.
    EXPECT_EQ(bytes[4], 0x78);
    // The first two bytes of a zlib stream, read as one big-endian number, must be a multiple of
    // 31. For example, 0x78 0x9C is 30876, which is 31 times 996.
    EXPECT_EQ((bytes[4] << 8 | bytes[5]) % 31, 0);
}

// Random data grows under deflate; beyond a few MiB the growth exceeds any fixed margin,
// and the method must still succeed instead of falling back with an error.
TEST(Archiver, LargeIncompressibleInputStillCompressesWithoutError)
{
    const Bytes input = RandomBytes(5u << 20, 3);
    cMemoryStream in = MakeStream(input);
    cMemoryStream stored;
    std::string method;
    // The log is captured because a fallback to plain storage could otherwise pass without notice.
    const std::string log = CapturedLogOf(
        [&] { cArchiver::GetInstance()->Compress(&in, &stored, cArchiver::kModeDefault, &method); });
    EXPECT_EQ(method, "Zlib");
    EXPECT_EQ(log.find("zlib compression failed"), std::string::npos) << log;
    // Growth proves that the input really was incompressible and that the default mode kept the
    // larger result.
    EXPECT_GT(stored.GetSize(), input.size());

    cMemoryStream plain;
    ASSERT_TRUE(cArchiver::GetInstance()->Decompress(&stored, &plain, "Zlib"));
    EXPECT_TRUE(Contents(plain) == input);
}

TEST(Archiver, MethodNamesStartWithTheStoredName)
{
    // The entry already in the list shows that GetMethodNames appends and does not clear.
    std::vector<std::string> names = {"kept"};
    cArchiver::GetInstance()->GetMethodNames(&names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "", "Zlib"}));
    EXPECT_EQ(cArchiver::GetInstance()->GetDefaultMethodName(), "Zlib");
}

TEST(Archiver, UnknownMethodIsLoggedAndRefused)
{
    cMemoryStream in = MakeStream(TextBytes(100));
    cMemoryStream out;
    // Starts as true so that the false checked below can only come from the call.
    bool ok = true;
    const std::string log =
        CapturedLogOf([&] { ok = cArchiver::GetInstance()->Decompress(&in, &out, "Lzma"); });
    EXPECT_FALSE(ok);
    EXPECT_NE(log.find("archiver method not found "), std::string::npos) << log;
    EXPECT_EQ(out.GetSize(), 0u);
}

namespace
{
// Calls the zlib method directly, without the archiver, to get valid stored bytes for the damage
// cases. EXPECT is used because GoogleTest's ASSERT macros cannot be used in a function that
// returns a value.
Bytes StoredFormOf(const Bytes& input)
{
    cMemoryStream in = MakeStream(input);
    cMemoryStream stored;
    cZlibArchiver zlib;
    EXPECT_TRUE(zlib.Compress(&in, &stored));
    return Contents(stored);
}

// Overwrites the size field at the front, low byte first, in its own copy of the data. A size of
// 5001 is 0x1389 and becomes 0x89, 0x13, 0, 0. The input needs at least 4 bytes.
Bytes WithSize(Bytes stored, u32 size)
{
    stored[0] = u8(size);
    stored[1] = u8(size >> 8);
    stored[2] = u8(size >> 16);
    stored[3] = u8(size >> 24);
    return stored;
}

// A damaged stored form and a piece of the log line that should explain its refusal.
struct sDamageCase
{
    const char* label;
    Bytes stored;
    const char* logged; // null: nothing may be logged
};
} // namespace

TEST(Archiver, DamagedZlibDataIsRefusedWithALogLine)
{
    const Bytes plain = TextBytes(5000);
    const Bytes good = StoredFormOf(plain);
    // The last four bytes of a zlib stream are its checksum, so cutting six also removes the end
    // of the compressed data.
    Bytes truncated(good.begin(), good.end() - 6);
    Bytes flipped = good;
    // XOR with a value other than zero is certain to change the byte.
    flipped[good.size() / 2] ^= 0x5A;
    Bytes garbage = WithSize(RandomBytes(200, 4), 5000);

    // The expected texts tell the checks apart. The plain data is 5000 bytes, so a recorded 4999
    // leaves too little room and fails during unpacking, while 5001 lets the stream finish and
    // fails on the comparison afterwards. Deflate can expand data by a factor of about 1032 at
    // most, so a few thousand bytes cannot hold the nearly 4 GiB that 0xFFFFFFF0 claims.
    const std::vector<sDamageCase> cases = {
        {"empty stored form", {}, nullptr},
        {"one byte", {0x10}, "has no room for its size"},
        {"three bytes", {0x10, 0, 0}, "has no room for its size"},
        {"size field only", WithSize(Bytes(4), 0), "zlib uncompression failed"},
        {"size beyond any deflate ratio", WithSize(good, 0xFFFFFFF0u), "claims"},
        {"size one short of the data", WithSize(good, u32(plain.size() - 1)), "zlib uncompression failed"},
        {"size one more than the data", WithSize(good, u32(plain.size() + 1)), "where 5001 were recorded"},
        {"stream cut short", truncated, "zlib uncompression failed"},
        {"byte flipped inside the stream", flipped, "zlib uncompression failed"},
        {"random bytes after the size", garbage, "zlib uncompression failed"},
    };
    for (const sDamageCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        cMemoryStream in = MakeStream(c.stored);
        cMemoryStream out;
        bool ok = true;
        const std::string log =
            CapturedLogOf([&] { ok = cArchiver::GetInstance()->Decompress(&in, &out, "Zlib"); });
        EXPECT_FALSE(ok);
        // Refused data must not leave a partly unpacked result behind.
        EXPECT_EQ(out.GetSize(), 0u);
        if (c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        else
        {
            // The empty stored form is refused as well, but silently.
            EXPECT_EQ(log, "");
        }
    }
}

TEST(Archiver, SmallestModePrefersStrictlySmallerAndEarlierNames)
{
    // These ten bytes are "scene obje", and a result has to be 9 bytes or fewer to beat them.
    const Bytes input = TextBytes(10);
    struct sCase
    {
        const char* label;
        // Methods are registered in the order listed. The equal-sizes case lists "Bbb" first and
        // still expects "Aaa", so ties are settled by name and not by registration.
        std::vector<cFixedMethod*> methods;
        const char* expectedName;
        size_t expectedSize;
    };
    // Every archiver here also holds the real "Zlib", which cannot shrink 10 bytes.
    const std::vector<sCase> cases = {
        {"a result as large as the input loses to the input",
         {new cFixedMethod("Aaa", Bytes(10, 1), true)},
         "",
         10},
        {"one byte smaller wins", {new cFixedMethod("Aaa", Bytes(9, 1), true)}, "Aaa", 9},
        {"equal sizes keep the earlier name",
         {new cFixedMethod("Bbb", Bytes(5, 2), true), new cFixedMethod("Aaa", Bytes(5, 1), true)},
         "Aaa",
         5},
        {"a later, smaller result wins",
         {new cFixedMethod("Aaa", Bytes(8, 1), true), new cFixedMethod("Bbb", Bytes(3, 2), true)},
         "Bbb",
         3},
        {"a failed method is ignored however small",
         {new cFixedMethod("Aaa", Bytes(1, 1), false), new cFixedMethod("Bbb", Bytes(6, 2), true)},
         "Bbb",
         6},
    };
    // Each case gets a fresh archiver, so the methods of one case do not compete in the next.
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        cArchiver archiver; // apart from the process's own
        for (cFixedMethod* method : c.methods)
            ASSERT_TRUE(archiver.AddMethod(method));
        cMemoryStream in = MakeStream(input);
        cMemoryStream out;
        std::string name = "stale";
        ASSERT_TRUE(archiver.Compress(&in, &out, cArchiver::kModeSmallest, &name));
        EXPECT_EQ(name, c.expectedName);
        // The size also shows that nothing from a losing or failed attempt is left in the output:
        // the last case expects 6 bytes, not 7.
        EXPECT_EQ(out.GetSize(), c.expectedSize);
        if (name.empty())
        {
            EXPECT_TRUE(Contents(out) == input);
        }
    }
}

TEST(Archiver, FirstRegisteredMethodStaysTheDefault)
{
    cArchiver archiver; // apart from the process's own
    // "Aaa" comes before "Zlib" by name but is added after it, so the checks below show that the
    // default follows neither name order nor the latest addition.
    ASSERT_TRUE(archiver.AddMethod(new cFixedMethod("Aaa", Bytes(3, 7), true)));
    EXPECT_EQ(archiver.GetDefaultMethodName(), "Zlib");
    std::vector<std::string> names;
    archiver.GetMethodNames(&names);
    EXPECT_EQ(names, (std::vector<std::string>{"", "Aaa", "Zlib"}));

    cMemoryStream in = MakeStream(Bytes(1000, 0));
    cMemoryStream out;
    std::string name;
    archiver.Compress(&in, &out, cArchiver::kModeDefault, &name);
    EXPECT_EQ(name, "Zlib");

    EXPECT_FALSE(archiver.AddMethod(nullptr));
    // An empty name is refused because it already stands for data stored unchanged.
    EXPECT_FALSE(archiver.AddMethod(new cFixedMethod("", Bytes(1, 1), true)));
    names.clear();
    archiver.GetMethodNames(&names);
    // Still the same three names, so neither refused method was added.
    EXPECT_EQ(names.size(), 3u);
}

// A failing default leaves the input stored as is, with nothing of the failed attempt
// mixed in; a failing decompression leaves the output empty.
TEST(Archiver, FailingMethodLeavesNoTrace)
{
    cArchiver archiver; // apart from the process's own
    // Replaces the real method under the default name.
    ASSERT_TRUE(archiver.AddMethod(new cFixedMethod("Zlib", Bytes(5, 0xEE), false)));
    // Replacing the method keeps its name as the default, so the Compress call below runs the
    // failing one.
    EXPECT_EQ(archiver.GetDefaultMethodName(), "Zlib");

    const Bytes input = TextBytes(3000);
    cMemoryStream in = MakeStream(input);
    cMemoryStream stored;
    std::string name = "stale";
    ASSERT_TRUE(archiver.Compress(&in, &stored, cArchiver::kModeDefault, &name));
    EXPECT_EQ(name, "");
    // The failing method has written five bytes of 0xEE by then, and none of them may remain
    // before or after the stored input.
    EXPECT_TRUE(Contents(stored) == input);

    cMemoryStream plain;
    EXPECT_FALSE(archiver.Decompress(&stored, &plain, "Zlib"));
    EXPECT_EQ(plain.GetSize(), 0u);
    // The position must go back as well as the size, or the next write would not begin at the
    // start of the stream.
    EXPECT_EQ(plain.GetPosition(), 0u);
}
