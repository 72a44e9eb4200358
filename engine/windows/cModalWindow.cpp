#include "engine/windows/cModalWindow.h"

#include "engine/scene/cMotionPlayer.h"

#include <vector>

cModalWindow::cModalWindow(const std::string& name, cSceneObject* parent, bool underCamera)
    : cGameWindow(name, parent, underCamera)
{
}

void cModalWindow::Update(f32 dt)
{
    cGameWindow::Update(dt);
    // After the clips have set this frame's colours and before the world colours are made from them.
    if (GetState() == kAppear)
        KeepOpaque();
}

void cModalWindow::Show()
{
    cGameWindow::Show();
    SetModal(true);
}

void cModalWindow::Hide()
{
    cGameWindow::Hide();
    SetModal(false);
}

void cModalWindow::KeepOpaque()
{
    // A loop, not recursion: a template may nest deep.
    std::vector<cSceneObject*> pending{this};
    while (!pending.empty())
    {
        cSceneObject* object = pending.back();
        pending.pop_back();
        const cMotionPlayer* player = object->GetMotionProxy().GetPlayer();
        if (player && IsAppearClip(player->GetCurrentName()))
        {
            cTransform& transform = object->GetTransform();
            const sColor colour = transform.GetColor();
            if (colour.a < 1.0f)
                transform.SetColor(colour.r, colour.g, colour.b, 1.0f);
        }
        for (cSceneObject* child : object->GetChildren())
            pending.push_back(child);
    }
}
