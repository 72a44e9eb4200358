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
    // The window and the roots of its template, which carry its clips; deeper objects keep the
    // appear clips of their own (a comic's panels wait hidden for their turn).
    std::vector<cSceneObject*> objects{this};
    objects.insert(objects.end(), GetChildren().begin(), GetChildren().end());
    for (cSceneObject* object : objects)
    {
        const cMotionPlayer* player = object->GetMotionProxy().GetPlayer();
        if (!player || !IsAppearClip(player->GetCurrentName()))
            continue;
        cTransform& transform = object->GetTransform();
        const sColor colour = transform.GetColor();
        if (colour.a < 1.0f)
            transform.SetColor(colour.r, colour.g, colour.b, 1.0f);
    }
}
