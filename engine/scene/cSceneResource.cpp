/*
 * Turns scene templates from XML or a binary stream into a tree of node descriptions, and writes
 * the tree back in binary form. Load and Configure both end in SetRoot, which replaces the tree
 * and rebuilds the path index, so the index's raw pointers refer to the current tree only. Type
 * names become indices through a lookup function handed down the readers; the members pass
 * FindSceneTypeIndex, which asks the scene manager. On the XML route ReadXml makes the root and
 * ReadNodeXml recurses below it, leaving motion records to ReadMotionXml.
 */
#include "engine/scene/cSceneResource.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlNode.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneManager.h"

#include <cmath>
#include <utility>

namespace
{
bool IsFinite(const cMatrix& matrix)
{
    for (const auto& row : matrix.m)
        for (f32 value : row)
            if (!std::isfinite(value))
                return false;
    return true;
}

// Byte-wise and locale-free: motion names are matched against lower-cased resource names.
std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

// Matching is exact and case-sensitive; all other text, empty text included, gives kShaderAny
// without a log line.
u32 ParseShaderRequirement(const std::string& text)
{
    if (text == "must_be")
        return cSceneNodeDesc::kShaderMustBe;
    if (text == "must_not_be")
        return cSceneNodeDesc::kShaderMustNotBe;
    return cSceneNodeDesc::kShaderAny;
}

// "a r g b": alpha comes first, and components that are not given stay as they are.
void ParseColor(const std::string& text, sColor* color)
{
    // The present components seed the array, so short text changes only the leading ones: "0.5 0"
    // sets alpha to 0.5 and red to 0, while green and blue keep their values.
    f32 values[4] = {color->a, color->r, color->g, color->b};
    ParseFloats(text, values, 4);
    color->a = values[0];
    color->r = values[1];
    color->g = values[2];
    color->b = values[3];
}

// The attribute's value converted as atof would, or fallback when it is absent.
f32 GetFloatAttribute(const cXmlNode& element, const char* name, f32 fallback)
{
    const cXmlNode* attribute = element.FindAttribute(name);
    return attribute ? StringToFloat(attribute->GetValue()) : fallback;
}

// An absent attribute and an empty one give the same result, so callers cannot tell them apart.
std::string GetTextAttribute(const cXmlNode& element, const char* name)
{
    const cXmlNode* attribute = element.FindAttribute(name);
    return attribute ? attribute->GetValue() : std::string();
}
} // namespace

cSceneResource::cSceneResource(const std::string& name, const cResourceSource& source)
    : cResource(name, source)
{
}

cSceneResource::~cSceneResource() = default;

cResource* cSceneResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cSceneResource(name, source);
}

bool cSceneResource::Load()
{
    cMemoryStream bytes;
    // A read that fails counts like an empty one: the present tree stays, which keeps a tree set
    // by Configure alive through a later Load.
    if (!GetSource().ReadAll(&bytes) || bytes.GetSize() == 0)
        return true;

    // Read into a tree of its own, so that a half-read one never reaches m_root or the path index.
    auto root = std::make_unique<cSceneNodeDesc>();
    bool read = cSceneNodeDesc::ReadBinary(bytes, root.get(), &FindSceneTypeIndex);
    if (read && bytes.GetRemaining() != 0)
    {
        // The data is exactly one node: anything after it means the entry is not what was written.
        LOG_ERROR("Scene template %s: %u bytes follow the template", GetName().c_str(), bytes.GetRemaining());
        read = false;
    }
    if (!read)
    {
        LOG_ERROR("Scene template %s is damaged and was refused; it stays empty", GetName().c_str());
        SetRoot(nullptr);
        return false;
    }
    SetRoot(std::move(root));
    return true;
}

bool cSceneResource::Unload()
{
    const cResourceSource& source = GetSource();
    if (!source.HasStream() && source.GetPath().empty())
        return true;
    SetRoot(nullptr);
    return true;
}

void cSceneResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cSceneResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}

bool cSceneResource::WriteData(cStream* out)
{
    if (!m_root)
        return cResource::WriteData(out);
    return cSceneNodeDesc::WriteBinary(*out, *m_root, &GetSceneTypeName);
}

void cSceneResource::Configure(cXmlNode* element)
{
    if (!element)
        return;
    // The root takes the resource's name, so lookups start with it: a template "menu" with a child
    // "ok" is indexed under "menu" and "menu/ok".
    SetRoot(ReadXml(*element, GetName(), &FindSceneTypeIndex));
}

const cSceneNodeDesc* cSceneResource::FindNode(const std::string& path) const
{
    auto found = m_paths.find(path);
    return found == m_paths.end() ? nullptr : found->second;
}

std::unique_ptr<cSceneNodeDesc> cSceneResource::ReadXml(const cXmlNode& element, const std::string& rootName,
                                                        const cSceneNodeDesc::tFindTypeIndex& findTypeIndex)
{
    auto root = std::make_unique<cSceneNodeDesc>();
    root->name = rootName;
    // The root is an "object" whatever the declaring element says, and -1 without a lookup
    // function. It counts as level 1, which is why its children start at level 2.
    root->typeIndex = findTypeIndex ? findTypeIndex("object") : -1;
    // Whatever their tags, the declaring element's children are nodes.
    for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext())
        ReadNodeXml(*child, *root, 2, findTypeIndex);
    return root;
}

void cSceneResource::ReadNodeXml(const cXmlNode& element, cSceneNodeDesc& parent, u32 level,
                                 const cSceneNodeDesc::tFindTypeIndex& findTypeIndex)
{
    // Tested before a node is added, so an element that is too deep leaves no empty node behind,
    // and its own children are not walked either. This also bounds the recursion.
    if (level > cSceneNodeDesc::kMaxDepth)
    {
        LOG_ERROR("Scene template %s: nodes nested deeper than %u levels are left out", parent.name.c_str(),
                  cSceneNodeDesc::kMaxDepth);
        return;
    }

    // The reference stays valid throughout this call because the recursion below appends to
    // node.children, never to parent.children.
    cSceneNodeDesc& node = parent.children.emplace_back();
    node.typeIndex = findTypeIndex ? findTypeIndex(element.GetName()) : -1;
    // If "object" is not registered either, the index stays negative.
    if (node.typeIndex < 0 && findTypeIndex)
        node.typeIndex = findTypeIndex("object");

    // Values that would make the object vanish without a word; reported once the name is known.
    const cXmlNode* badLocal = nullptr;
    const cXmlNode* emptyModel = nullptr;
    for (const cXmlNode* attribute = element.GetFirstAttribute(); attribute; attribute = attribute->GetNext())
    {
        const std::string& key = attribute->GetName();
        const std::string& value = attribute->GetValue();
        if (key == "name")
            node.name = value;
        else if (key == "shader_req")
            node.shaderRequirement = ParseShaderRequirement(value);
        else if (key == "local")
        {
            // A matrix that is not finite is still kept in the node; the pointer only serves the
            // warning after the loop.
            ParseMatrix(value, &node.local);
            if (!IsFinite(node.local))
                badLocal = attribute;
        }
        else if (key == "model")
        {
            node.model = value;
            if (value.empty())
                emptyModel = attribute;
        }
        else if (key == "motion")
            node.motion = ToLowerAscii(value);
        else if (key == "enable")
            attribute->GetBoolValue(&node.enable);
        else if (key == "visible")
            attribute->GetBoolValue(&node.visible);
        else if (key == "color")
            ParseColor(value, &node.color);
        else
            node.properties.push_back({key, value});
    }
    if (badLocal)
        LOG_WARNING(
            "Scene template %s: object %s: the attribute local \"%s\" holds a number that is not finite",
            parent.name.c_str(), node.name.c_str(), QuoteForLog(badLocal->GetValue()).c_str());
    if (emptyModel)
        LOG_WARNING("Scene template %s: object %s: the attribute model is empty", parent.name.c_str(),
                    node.name.c_str());

    // Children come after the attributes, so node.name is already set when a deeper call names its
    // parent in a log line.
    for (const cXmlNode* child = element.GetFirstChild(); child; child = child->GetNext())
    {
        if (child->GetName() == "add_motion")
            ReadMotionXml(*child, node);
        else if (child->GetName() == "animation")
            node.animations.push_back(
                {GetTextAttribute(*child, "name"), GetFloatAttribute(*child, "speed", 1.0f)});
        else
            ReadNodeXml(*child, node, level + 1, findTypeIndex);
    }
}

void cSceneResource::ReadMotionXml(const cXmlNode& element, cSceneNodeDesc& node)
{
    // A missing "loop" keeps the record's default, missing numbers become 0 and missing texts
    // become empty.
    sSceneMotionDesc& motion = node.motions.emplace_back();
    if (const cXmlNode* loop = element.FindAttribute("loop"))
        loop->GetBoolValue(&motion.loop);
    motion.first = GetFloatAttribute(element, "first", 0.0f);
    motion.last = GetFloatAttribute(element, "last", 0.0f);
    motion.length = GetFloatAttribute(element, "length", 0.0f);
    motion.name = GetTextAttribute(element, "name");
    motion.target = GetTextAttribute(element, "target");
}

// Indexes the node and then its subtree, parents first. An empty parent path adds no slash, so
// below a root without a name the paths start with the child's name; an unnamed child of "menu"
// becomes "menu/". A path over the limit ends the walk there, since those below it would be longer
// still.
void cSceneResource::BuildPathMap(const cSceneNodeDesc& node, const std::string& parentPath)
{
    std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    if (path.size() > kMaxPathLength)
    {
        LOG_WARNING("Scene template %s: a path of %zu bytes is not indexed", GetName().c_str(), path.size());
        return;
    }
    // An existing entry is left alone by emplace, so the first of several equal paths wins. The
    // map points into the tree, so child lists must not change once they are indexed.
    m_paths.emplace(path, &node);
    for (const cSceneNodeDesc& child : node.children)
        BuildPathMap(child, path);
}

void cSceneResource::SetRoot(std::unique_ptr<cSceneNodeDesc> root)
{
    // The index goes first: its pointers lead into the old tree, which the next assignment
    // destroys.
    m_paths.clear();
    m_root = std::move(root);
    if (m_root)
        BuildPathMap(*m_root, std::string());
}

i32 cSceneResource::FindSceneTypeIndex(const std::string& name)
{
    // Without a scene manager the answer is -1 for "object" too, so nodes read at that time stay
    // without a type.
    cSceneManager* manager = cSceneManager::PeekInstance();
    return manager ? manager->FindTemplateTypeIndex(name) : -1;
}

std::string cSceneResource::GetSceneTypeName(i32 index)
{
    cSceneManager* manager = cSceneManager::PeekInstance();
    return manager ? manager->GetTypeName(index) : std::string();
}

void RegisterSceneResourceType()
{
    cResourceManager::GetInstance()->RegisterType(cSceneResource::kTypeName, &cSceneResource::Create);
}
