#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

class cTextController;

// The object type "text": a scene object that is nothing but a text controller, with the
// properties "alignment", "text_id", "font_id" and "text". It answers visitors of the text kind.
class cSceneText : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneText(const std::string& name, cSceneObject* parent);

    i32 Accept(cSceneVisitor* visitor) override;
    const char* GetTypeName() const override;

    cTextController* GetTextController() const { return m_text; }

private:
    cTextController* m_text; // owned as the object's controller
};
