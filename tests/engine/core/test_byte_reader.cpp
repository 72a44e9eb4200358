/*
 * Checks that the reader takes back what the writer lays down and that a reader which has failed
 * once stays failed. The round trip first compares the writer's bytes with a literal list and then
 * reads that list, so the same mistake on both sides cannot cancel out. Each failure case gets a
 * reader of its own and goes through the same checks.
 */
#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(ByteReader, ReadsBackWhatTheWriterWrote)
{
    cByteWriter writer;
    writer.WriteU8(0xAB);
    writer.WriteU16(0x1234);
    writer.WriteU32(0xDEADBEEF);
    // -2.5f is 0xC0200000 in IEEE 754 single precision, so its bytes come out as 00 00 20 C0.
    writer.WriteF32(-2.5f);
    writer.WriteString("abc");
    writer.WriteCount(2);
    // Little-endian whatever the host: the string is its u32 byte count and its bytes.
    const std::vector<u8> expected = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0x00, 0x00, 0x20, 0xC0,
                                      0x03, 0x00, 0x00, 0x00, 'a',  'b',  'c',  0x02, 0x00, 0x00, 0x00};
    ASSERT_EQ(writer.GetBytes(), expected);

    cByteReader reader(expected.data(), expected.size());
    u8 b = 0;
    u16 h = 0;
    u32 w = 0;
    f32 f = 0.0f;
    std::string s;
    u32 count = 0;
    // The reads follow the order of the writes. Nothing is left after the count, so it is read
    // with an element size of 0: two elements of any other size would need data that is not there.
    ASSERT_TRUE(reader.ReadU8(b) && reader.ReadU16(h) && reader.ReadU32(w) && reader.ReadF32(f) &&
                reader.ReadString(s) && reader.ReadCount(count, 0));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(h, 0x1234);
    EXPECT_EQ(w, 0xDEADBEEFu);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_FALSE(reader.HasFailed());
}

TEST(ByteReader, FirstFailureIsKeptAndEveryLaterReadFails)
{
    struct sCase
    {
        const char* name;
        std::vector<u8> bytes;
        std::function<bool(cByteReader&)> read;
        // Where the failing part starts: 0 for the cut number, 4 for the others, whose length or
        // count was read first.
        size_t failureOffset;
        const char* reason;
    };
    u32 value = 0;
    std::string text;
    const sCase cases[] = {
        {"number cut short",
         {1, 2, 3},
         [&](cByteReader& r) { return r.ReadU32(value); },
         0,
         "4 bytes wanted with 3 left"},
        {"string longer than the data",
         {9, 0, 0, 0, 'a', 'b'},
         [&](cByteReader& r) { return r.ReadString(text); },
         4,
         "a string of 9 bytes with 2 left"},
        {"count the data cannot back",
         {0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
         [&](cByteReader& r) { return r.ReadCount(value, 4, "keys"); },
         4,
         "4294967280 keys with 4 bytes left"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cByteReader reader(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(c.read(reader));
        EXPECT_TRUE(reader.HasFailed());
        EXPECT_EQ(reader.GetFailureOffset(), c.failureOffset);
        EXPECT_EQ(reader.GetReason(), c.reason);

        // A read that would fit in what is left fails too, and the first reason stays.
        ASSERT_GT(reader.GetRemaining(), 0u);
        u8 b = 0;
        EXPECT_FALSE(reader.ReadU8(b));
        EXPECT_FALSE(reader.Fail("later"));
        EXPECT_EQ(reader.GetReason(), c.reason);
    }
}
