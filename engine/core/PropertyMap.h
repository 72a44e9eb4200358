#pragma once

#include "engine/core/PropertySlot.h"
#include "engine/core/PropertyValueAccessor.h"
#include "engine/core/Types.h"

#include <map>
#include <string>

// Named values settable and readable as text; names are exact, case-sensitive
// byte strings. A slot is created on first mention and lives as long as the map.
// Members and accessors bound here point into their owners, so an owner must not
// be gone while its names are still read or set.
class PropertyMap
{
public:
    using IntGetter = PropertyValueAccessor<int>::Getter;
    using IntSetter = PropertyValueAccessor<int>::Setter;
    using BoolGetter = PropertyValueAccessor<bool>::Getter;
    using BoolSetter = PropertyValueAccessor<bool>::Setter;
    using FloatGetter = PropertyValueAccessor<float>::Getter;
    using FloatSetter = PropertyValueAccessor<float>::Setter;
    using StringGetter = PropertyValueAccessor<std::string>::Getter;
    using StringSetter = PropertyValueAccessor<std::string>::Setter;
    using WStringGetter = PropertyValueAccessor<std::u16string>::Getter;
    using WStringSetter = PropertyValueAccessor<std::u16string>::Setter;
    using VectorGetter = PropertyValueAccessor<cVector3d>::Getter;
    using VectorSetter = PropertyValueAccessor<cVector3d>::Setter;

    // The slot of that name, inserted empty when absent.
    PropertySlot& GetSlot(const std::string& name);
    // The slot of that name, or null; never inserts.
    PropertySlot* FindSlot(const std::string& name);
    bool HasSlot(const std::string& name) const { return m_slots.count(name) != 0; }

    // The name's value as text (empty for a name nothing set); see PropertySlot::GetText.
    const std::string& GetText(const std::string& name);
    void SetText(const std::string& name, const std::string& text);
    void Bind(const std::string& name, cSharedPointer<PropertyValue> value);

    void BindInt(const std::string& name, int* member);
    void BindUnsigned(const std::string& name, unsigned int* member);
    void BindBool(const std::string& name, bool* member);
    void BindFloatMember(const std::string& name, float* member);
    // A packed 32-bit ARGB colour: hexadecimal text in, decimal text out.
    void BindColor(const std::string& name, u32* member);
    // Twelve numbers: rows 0 to 3, columns 0 to 2.
    void BindMatrix(const std::string& name, cMatrix* member);

    void BindStringAccessor(const std::string& name, StringGetter getter, StringSetter setter);
    void BindWStringAccessor(const std::string& name, WStringGetter getter, WStringSetter setter);
    void BindIntAccessor(const std::string& name, IntGetter getter, IntSetter setter);
    void BindBoolAccessor(const std::string& name, BoolGetter getter, BoolSetter setter);
    void BindFloat(const std::string& name, FloatGetter getter, FloatSetter setter);
    // "%f %f %f"; the getter is handed 0, 0, 0 to fill, the setter gets 0 for
    // components the text does not supply.
    void BindVectorAccessor(const std::string& name, VectorGetter getter, VectorSetter setter);

private:
    std::map<std::string, PropertySlot> m_slots;
};
