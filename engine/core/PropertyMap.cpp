/*
 * Maps names to slots and gives owners typed ways to attach their data to them. The Bind functions
 * differ only in the value object they build: a modifier writes straight through a member pointer,
 * an accessor calls a getter and setter pair. All of them end in Bind, where the slot hands the
 * new value whatever the name held before, so text may be set before or after binding.
 */
#include "engine/core/PropertyMap.h"

#include "engine/core/PropertyValueModifier.h"

PropertySlot& PropertyMap::GetSlot(const std::string& name)
{
    // Inserts an empty slot for an unknown name. Map nodes do not move, so the reference survives
    // later insertions.
    return m_slots[name];
}

PropertySlot* PropertyMap::FindSlot(const std::string& name)
{
    auto it = m_slots.find(name);
    return it == m_slots.end() ? nullptr : &it->second;
}

// Reading an unknown name also creates its slot. The result refers to text inside that slot, so
// copy it before reading the same name again.
const std::string& PropertyMap::GetText(const std::string& name)
{
    return GetSlot(name).GetText();
}

void PropertyMap::SetText(const std::string& name, const std::string& text)
{
    GetSlot(name).SetText(text);
}

void PropertyMap::Bind(const std::string& name, cSharedPointer<PropertyValue> value)
{
    GetSlot(name).Bind(value);
}

// The member is written directly with no notice to its owner; use BindIntAccessor when the owner
// must react to a change.
void PropertyMap::BindInt(const std::string& name, int* member)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueModifier<int>(member)));
}

void PropertyMap::BindUnsigned(const std::string& name, unsigned int* member)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueModifier<unsigned int>(member)));
}

void PropertyMap::BindBool(const std::string& name, bool* member)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueModifier<bool>(member)));
}

void PropertyMap::BindFloatMember(const std::string& name, float* member)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueModifier<float>(member)));
}

void PropertyMap::BindColor(const std::string& name, u32* member)
{
    // Uses the colour format instead of the plain unsigned one, which would read the text as a
    // decimal number.
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueColorModifier(member)));
}

void PropertyMap::BindMatrix(const std::string& name, cMatrix* member)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueModifier<cMatrix>(member)));
}

void PropertyMap::BindStringAccessor(const std::string& name, StringGetter getter, StringSetter setter)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueAccessor<std::string>(getter, setter)));
}

void PropertyMap::BindWStringAccessor(const std::string& name, WStringGetter getter, WStringSetter setter)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueAccessor<std::u16string>(getter, setter)));
}

void PropertyMap::BindIntAccessor(const std::string& name, IntGetter getter, IntSetter setter)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueAccessor<int>(getter, setter)));
}

void PropertyMap::BindBoolAccessor(const std::string& name, BoolGetter getter, BoolSetter setter)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueAccessor<bool>(getter, setter)));
}

void PropertyMap::BindFloat(const std::string& name, FloatGetter getter, FloatSetter setter)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueAccessor<float>(getter, setter)));
}

void PropertyMap::BindVectorAccessor(const std::string& name, VectorGetter getter, VectorSetter setter)
{
    Bind(name, cSharedPointer<PropertyValue>(new PropertyValueAccessor<cVector3d>(getter, setter)));
}
