/*
 * A scene object whose constructor creates a text controller, installs it as the object's
 * controller and binds its text properties.
 */
#include "engine/text/cSceneText.h"

#include "engine/scene/cSceneVisitor.h"
#include "engine/text/cTextController.h"

cSceneObject* cSceneText::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneText(name, parent);
}

cSceneText::cSceneText(const std::string& name, cSceneObject* parent)
    : cSceneObject(name, parent), m_text(new cTextController(this))
{
    SetController(m_text);
    m_text->BindTextProperties(true);
}

i32 cSceneText::Accept(cSceneVisitor* visitor)
{
    if (!visitor)
        return 0;
    // Visitors of another kind get that kind back unvisited; a null visitor gives 0.
    const i32 kind = visitor->GetKind();
    if (kind != cSceneVisitor::kText)
        return kind;
    return visitor->Visit(this);
}

const char* cSceneText::GetTypeName() const
{
    return "text";
}
