/*
 * Registers two factories that mark what they make with their own kind, so a created object shows
 * which registration was used. Both count their calls in g_calls, which the second test resets so
 * that it can prove failed lookups run no factory.
 */
#include "engine/core/cTypeRegistry.h"

#include <gtest/gtest.h>

namespace
{
struct Made
{
    std::string kind, name;
    int parent;
};
int g_calls = 0;
Made* MakeLight(const char* name, int parent)
{
    ++g_calls;
    return new Made{"light", name, parent};
}
Made* MakeOther(const char* name, int parent)
{
    ++g_calls;
    return new Made{"other", name, parent};
}
using Registry = cTypeRegistry<Made, const char*, int>;
} // namespace

TEST(TypeRegistry, FirstRegistrationWinsAndNamesAreCaseSensitive)
{
    Registry r;
    r.Register("light", &MakeLight);
    r.Register("light", &MakeOther);
    r.Register("Light", &MakeOther);
    EXPECT_EQ(r.GetCount(), 2);
    EXPECT_EQ(r.FindIndex("light"), 0);
    EXPECT_EQ(r.FindIndex("Light"), 1);
    EXPECT_EQ(r.GetName(1), "Light");
    // Index 2 equals the count, one past the last entry, and gives an empty name instead of
    // failing.
    EXPECT_EQ(r.GetName(2), "");

    Made* m = r.Create("light", "lamp", 7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, "light");
    EXPECT_EQ(m->name, "lamp");
    EXPECT_EQ(m->parent, 7);
    delete m;
}

TEST(TypeRegistry, UnknownNamesAndIndexesCreateNothing)
{
    Registry r;
    r.Register("light", &MakeLight);
    g_calls = 0;
    EXPECT_EQ(r.Create("", "x", 0), nullptr);
    EXPECT_EQ(r.Create("dark", "x", 0), nullptr);
    EXPECT_EQ(r.CreateByIndex(-1, "x", 0), nullptr);
    EXPECT_EQ(r.CreateByIndex(1, "x", 0), nullptr);
    EXPECT_EQ(r.FindIndex("dark"), -1);
    EXPECT_EQ(g_calls, 0);
}
