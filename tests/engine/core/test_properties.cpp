/*
 * Checks a map from names to values that are read and written as text, where a name may hold plain
 * text, a bound variable, or a getter and setter pair. Setting text converts it and pushes it
 * through the binding; reading formats the bound value again, so the tests change one side and
 * look at the other. Order of calls matters: text set before a bind is handed to the new binding,
 * and a later bind on the same name takes over the value of the earlier one.
 */
#include "engine/core/PropertyMap.h"
#include "engine/core/PropertyValueStore.h"

#include <gtest/gtest.h>

namespace
{
// An owner with accessors, counting the calls so tests see which side ran.
class cOwner
{
public:
    void GetFloat(float* value) { *value = m_float; }
    void SetFloat(float* value)
    {
        m_float = *value;
        // Lets the float test tell one setter call during the bind from none or several, which the
        // stored value alone would not show.
        ++m_sets;
    }
    void GetInt(int* value) { *value = m_int; }
    void SetInt(int* value) { m_int = *value; }
    void GetBool(bool* value) { *value = m_bool; }
    void SetBool(bool* value) { m_bool = *value; }
    void GetString(std::string* value) { *value = m_string; }
    // Takes a const reference where the other setters take a pointer, so its delegate has a
    // different argument type.
    void SetString(const std::string& value) { m_string = value; }
    void GetWide(std::u16string* value) { *value = m_wide; }
    void SetWide(std::u16string* value) { m_wide = *value; }
    void GetVector(cVector3d* value) { *value = m_vector; }
    void SetVector(cVector3d* value) { m_vector = *value; }

    float m_float = 0.0f;
    int m_sets = 0;
    int m_int = 0;
    bool m_bool = false;
    std::string m_string;
    std::u16string m_wide;
    cVector3d m_vector;
};
} // namespace

TEST(Properties, TextSetBeforeBindingReachesTheMember)
{
    PropertyMap map;
    map.SetText("video.width", "800");
    int width = 1024;
    // Text already stored wins over the variable's own value: 1024 is overwritten with 800 during
    // the bind itself.
    map.BindInt("video.width", &width);
    EXPECT_EQ(width, 800);

    // From now on the member is the value: reads format it afresh, writes convert.
    width = 640;
    EXPECT_EQ(map.GetText("video.width"), "640");
    map.SetText("video.width", "1280");
    EXPECT_EQ(width, 1280);

    // A name with nothing set leaves the member alone and reads as empty.
    int untouched = 5;
    map.BindInt("video.height", &untouched);
    EXPECT_EQ(untouched, 5);
    EXPECT_EQ(map.GetText("never.set"), "");
    // Differs from the bound name only in case, so it counts as a name never set.
    EXPECT_EQ(map.GetText("Video.Width"), "");
}

TEST(Properties, ModifierConversions)
{
    PropertyMap map;
    bool window = true;
    map.BindBool("video.window", &window);
    // Upper case is not recognised as true. The variable starts as true, so ending up false shows
    // that the text was converted and not ignored.
    map.SetText("video.window", "TRUE");
    EXPECT_FALSE(window);
    map.SetText("video.window", "1");
    EXPECT_TRUE(window);
    EXPECT_EQ(map.GetText("video.window"), "true");

    float visible = 0.0f;
    map.BindFloatMember("visible_time", &visible);
    map.SetText("visible_time", "2.5");
    EXPECT_EQ(visible, 2.5f);
    EXPECT_EQ(map.GetText("visible_time"), "2.500000");
    // Text without a number becomes 0 here and the earlier 2.5 is lost, unlike the colour below,
    // which keeps its value.
    map.SetText("visible_time", "soon");
    EXPECT_EQ(visible, 0.0f);

    unsigned maxLength = 0;
    map.BindUnsigned("max_length", &maxLength);
    map.SetText("max_length", "12");
    EXPECT_EQ(maxLength, 12u);
    EXPECT_EQ(map.GetText("max_length"), "12");

    u32 color = 0;
    map.BindColor("fill_color", &color);
    // Colours are read as hexadecimal but formatted as decimal: ff0000 comes back as 16711680.
    // Feeding that text to SetText again would therefore give another colour.
    map.SetText("fill_color", "ff0000");
    EXPECT_EQ(color, 0xFF0000u);
    EXPECT_EQ(map.GetText("fill_color"), "16711680");
    // Text that holds no hexadecimal number leaves the colour as it was.
    map.SetText("fill_color", "red?");
    EXPECT_EQ(color, 0xFF0000u);
    // The top bit is set, so the value exceeds a signed 32-bit integer; it must be read and
    // printed as unsigned.
    map.SetText("fill_color", "80FFFFFF");
    EXPECT_EQ(map.GetText("fill_color"), "2164260863");
}

TEST(Properties, MatrixText)
{
    PropertyMap map;
    cMatrix offset;
    map.BindMatrix("offset", &offset);
    // Twelve numbers, the last three being the translation. The fourth column is not part of the
    // text, so the checks on m expect its 0 and 1 to be there anyway.
    map.SetText("offset", "1 0 0 0 1 0 0 0 1 10 20 30");
    EXPECT_EQ(offset.GetTranslation(), cVector3d(10, 20, 30));
    EXPECT_EQ(offset.m[0][3], 0.0f);
    EXPECT_EQ(offset.m[3][3], 1.0f);
    EXPECT_EQ(map.GetText("offset"),
              "1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 "
              "1.000000 10.000000 20.000000 30.000000");
}

TEST(Properties, RebindingCarriesTheValueOver)
{
    PropertyMap map;
    map.SetText("sort", "3");
    int first = 0;
    int second = 0;
    map.BindInt("sort", &first);
    // Changed behind the map's back, so the 9 that reaches second proves that rebinding reads the
    // live variable, not the last text set, "3".
    first = 9;
    map.BindInt("sort", &second);
    EXPECT_EQ(second, 9);
    map.SetText("sort", "4");
    EXPECT_EQ(second, 4);
    EXPECT_EQ(first, 9) << "the first binding is replaced";

    // A colour reads back as decimal but is set from hexadecimal; rebinding
    // must not re-read its decimal text as hexadecimal.
    u32 colorA = 0;
    u32 colorB = 0;
    map.SetText("color_n", "ff0000");
    map.BindColor("color_n", &colorA);
    // Carrying the text over would read "16711680" as hexadecimal and leave 0x16711680 in colorB.
    map.BindColor("color_n", &colorB);
    EXPECT_EQ(colorB, 0xFF0000u);
    EXPECT_EQ(map.GetText("color_n"), "16711680");

    // Float members keep every digit, not just the six of their text.
    float precise = 0.0f;
    float other = 0.0f;
    map.BindFloatMember("random_min", &precise);
    // With six decimals this value prints as "0.000000", so a transfer through text would leave 0
    // in other.
    precise = 1.0e-7f;
    map.BindFloatMember("random_min", &other);
    EXPECT_EQ(other, 1.0e-7f);

    // Different kinds carry the text: an int over a float member.
    int asInt = 0;
    map.BindInt("random_min", &asInt);
    EXPECT_EQ(asInt, 0);
    // This bind first writes the 0 of asInt into precise, which is why 42 is assigned only
    // afterwards. The next bind then turns "42.000000" into the integer 42.
    map.BindFloatMember("random_min", &precise);
    precise = 42.0f;
    map.BindInt("random_min", &asInt);
    EXPECT_EQ(asInt, 42);
}

TEST(Properties, UnbindingLeavesAStoreWithTheLastText)
{
    PropertyMap map;
    int width = 800;
    map.BindInt("video.width", &width);
    // Binding an empty pointer detaches the variable. Its text is taken at this moment, so the
    // later change to 1 is not seen.
    map.Bind("video.width", cSharedPointer<PropertyValue>());
    width = 1;
    EXPECT_EQ(map.GetText("video.width"), "800");
    ASSERT_TRUE(map.GetSlot("video.width").GetValue());
    EXPECT_NE(dynamic_cast<PropertyValueStore*>(map.GetSlot("video.width").GetValue().Get()), nullptr);
}

TEST(Properties, FloatAccessorCarriesFileTextIntoTheOwner)
{
    PropertyMap map;
    map.SetText("music_volume", "0.5");
    cOwner owner;
    map.BindFloat("music_volume", MakeMemberDelegate(&owner, &cOwner::GetFloat),
                  MakeMemberDelegate(&owner, &cOwner::SetFloat));
    EXPECT_EQ(owner.m_float, 0.5f);
    EXPECT_EQ(owner.m_sets, 1);
    // Written directly, without the setter; the read must call the getter and not return the "0.5"
    // set earlier.
    owner.m_float = 0.25f;
    EXPECT_EQ(map.GetText("music_volume"), "0.250000");
}

TEST(Properties, AccessorsWithOneSideMissing)
{
    PropertyMap map;
    cOwner owner;
    owner.m_int = 7;
    // Setter only: the text goes in, reading gives empty text.
    map.BindIntAccessor("font_id", nullptr, MakeMemberDelegate(&owner, &cOwner::SetInt));
    map.SetText("font_id", "12");
    EXPECT_EQ(owner.m_int, 12);
    EXPECT_EQ(map.GetText("font_id"), "");

    // Getter only: setting does nothing.
    map.BindBoolAccessor("ortho", MakeMemberDelegate(&owner, &cOwner::GetBool), nullptr);
    map.SetText("ortho", "true");
    EXPECT_FALSE(owner.m_bool);
    // This is the getter's view of the owner; the "true" that was set has not been kept anywhere.
    EXPECT_EQ(map.GetText("ortho"), "false");

    map.BindStringAccessor("name", nullptr, MakeMemberDelegate(&owner, &cOwner::SetString));
    map.SetText("name", "door");
    EXPECT_EQ(owner.m_string, "door");
    // Even for a string, where no conversion is needed, the binding keeps no copy: without a
    // getter the read is empty.
    EXPECT_EQ(map.GetText("name"), "");
}

TEST(Properties, StringAndWideStringAccessors)
{
    PropertyMap map;
    cOwner owner;
    map.BindStringAccessor("caption", MakeMemberDelegate(&owner, &cOwner::GetString),
                           MakeMemberDelegate(&owner, &cOwner::SetString));
    map.SetText("caption", "main_menu_back/start");
    EXPECT_EQ(owner.m_string, "main_menu_back/start");
    EXPECT_EQ(map.GetText("caption"), "main_menu_back/start");

    map.BindWStringAccessor("text", MakeMemberDelegate(&owner, &cOwner::GetWide),
                            MakeMemberDelegate(&owner, &cOwner::SetWide));
    // Holds a two-byte and a three-byte UTF-8 sequence, each of which becomes a single UTF-16
    // unit. The space before the 5 also ends the hexadecimal escape, which would otherwise swallow
    // the digit.
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC 5";
    map.SetText("text", utf8);
    EXPECT_EQ(owner.m_wide, u"Caf\u00E9 \u20AC 5");
    EXPECT_EQ(map.GetText("text"), utf8);
}

TEST(Properties, VectorAccessor)
{
    PropertyMap map;
    cOwner owner;
    map.BindVectorAccessor("diffuse", MakeMemberDelegate(&owner, &cOwner::GetVector),
                           MakeMemberDelegate(&owner, &cOwner::SetVector));
    map.SetText("diffuse", "0.5 0.25 1");
    EXPECT_EQ(owner.m_vector, cVector3d(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(map.GetText("diffuse"), "0.500000 0.250000 1.000000");
    // Components the text does not supply arrive as zero.
    map.SetText("diffuse", "2");
    // The vector held 0.25 and 1 in y and z before, so the zeros show that missing components are
    // overwritten, not kept.
    EXPECT_EQ(owner.m_vector, cVector3d(2, 0, 0));
}

TEST(Properties, NamesAreCaseSensitiveAndSlotsStay)
{
    PropertyMap map;
    map.SetText("Sort", "1");
    map.SetText("sort", "2");
    EXPECT_EQ(map.GetText("Sort"), "1");
    EXPECT_EQ(map.GetText("sort"), "2");
    // Looking a name up must not create its slot, or the HasSlot check that follows would fail.
    EXPECT_EQ(map.FindSlot("absent"), nullptr);
    EXPECT_FALSE(map.HasSlot("absent"));
    // The reference is held while another name is added. Storage that moved its slots on insertion
    // would break the address comparison below.
    PropertySlot& slot = map.GetSlot("sort");
    map.SetText("another", "x");
    EXPECT_EQ(&slot, &map.GetSlot("sort"));
}
