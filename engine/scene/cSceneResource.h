#pragma once

#include "engine/resources/cResource.h"
#include "engine/scene/cSceneNodeDesc.h"

#include <memory>
#include <string>
#include <unordered_map>

class cStream;
class cXmlNode;

// A scene template: a named tree of node descriptions from which windows, dialogs and menus
// build their objects (cSceneObject::ApplyDesc of the root on an object the caller made).
//
// Templates are declared in resource lists as XML and stored in packs in the binary form of
// cSceneNodeDesc. A declared template has no source to read again, so it keeps its tree for
// the life of the program; a packed one reads its tree on the first reference and drops it
// when the last reference goes.
//
// XML form, inside <resource name="N" type="scene_resource">: every child element is a node
// whose tag is its object type (an unregistered tag builds a plain "object"). Attributes
// name, shader_req ("must_be", "must_not_be"), local (up to 12 numbers, rows 0 to 3 of
// columns 0 to 2), model, motion (stored lower case), enable, visible ("1" or "true") and
// color ("a r g b", missing components stay 1) are known; any other attribute becomes a
// property. Child elements <add_motion name first last length target loop/> and
// <animation name speed/> add a motion record and an animation speed to their node; any
// other child element is a child node.
class cSceneResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "scene_resource";
    static constexpr const char* kTypeName = "scene_resource";

    // Paths longer than this are not indexed: a damaged template with huge names must not
    // make the index grow with the square of its size.
    static constexpr size_t kMaxPathLength = 4096;

    cSceneResource(const std::string& name, const cResourceSource& source);
    ~cSceneResource() override;
    static cResource* Create(const std::string& name, const cResourceSource& source);

    // Reads the binary form from the source. No data (a declared template) changes nothing
    // and answers true. Otherwise the new tree replaces the old one; a damaged tree is
    // refused whole with an error line, leaving no root, and false comes back.
    bool Load() override;
    // Keeps the tree of a declared template, which could not be read again; drops the tree
    // of one that has a source.
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    // The binary form of the tree; without a tree, the stored bytes as they are.
    bool WriteData(cStream* out) override;
    // Reads the XML form from the declaring "resource" element.
    void Configure(cXmlNode* element) override;
    bool IsCompressible() const override { return true; }
    const char* GetTypeName() const override { return kTypeName; }

    // The root node, null while a packed template is not loaded or when its data was damaged.
    const cSceneNodeDesc* GetRoot() const { return m_root.get(); }
    // The node at a path of names separated by "/", starting with the root's own name; with
    // several nodes on one path the first in document order. Null when there is none.
    const cSceneNodeDesc* FindNode(const std::string& path) const;

    // The XML form read into a new root named rootName, typed through findTypeIndex.
    static std::unique_ptr<cSceneNodeDesc> ReadXml(const cXmlNode& element, const std::string& rootName,
                                                   const cSceneNodeDesc::tFindTypeIndex& findTypeIndex);
    // The scene manager's type registry, in the shape the template readers and writer take.
    static i32 FindSceneTypeIndex(const std::string& name);
    static std::string GetSceneTypeName(i32 index);

private:
    static void ReadNodeXml(const cXmlNode& element, cSceneNodeDesc& parent, u32 level,
                            const cSceneNodeDesc::tFindTypeIndex& findTypeIndex);
    static void ReadMotionXml(const cXmlNode& element, cSceneNodeDesc& node);
    void BuildPathMap(const cSceneNodeDesc& node, const std::string& parentPath);
    void SetRoot(std::unique_ptr<cSceneNodeDesc> root);

    std::unique_ptr<cSceneNodeDesc> m_root;
    std::unordered_map<std::string, const cSceneNodeDesc*> m_paths;
};

// Registers the resource type "scene_resource", with no file extension: templates come only
// from resource lists and packs. The scene manager calls it on creation.
void RegisterSceneResourceType();
