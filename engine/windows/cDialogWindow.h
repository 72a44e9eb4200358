#pragma once

#include "engine/windows/cModalWindow.h"

#include <string>

// What the three dialogs share: built detached from their template, "working" looping, sort key
// 100; the first button fires the first event and the second the second, each with a null
// sender, then the dialog hides. Keys and clicks count only while the dialog appears or works,
// so nothing fires a second time during its disappear.
class cDialogWindow : public cModalWindow
{
public:
    static constexpr i32 kSortKey = 100;

    // panel: the template's child holding the texts and buttons; the two events are those of the
    // first and the second button (the second may be empty).
    cDialogWindow(const std::string& name, const std::string& templateName, const std::string& panel,
                  const std::string& firstEvent, const std::string& secondEvent);

    bool HandleInput() override;

    // The "text" of the panel's title and message children, UTF-8; a missing child is logged.
    void SetTitle(const std::string& text);
    void SetText(const std::string& text);

    // Where a line too wide for the message is shortened: in its middle (a file name keeps its
    // start and its end) or at its start (a folder keeps its last levels).
    enum class eShorten
    {
        Middle,
        Start,
    };
    // before + part + after as one line of the message: when it would be wider than the message's
    // area, part is shortened with "..." until the line fits (before and after stay whole). The
    // line as given when the message child or its font is missing.
    std::u16string FitLine(const std::u16string& before, const std::u16string& part,
                           const std::u16string& after, eShorten where);

    // Whether buttons and keys are taken now (appear or working).
    bool IsTakingInput() const;
    // Fires the event with a null sender, then hides: what a button or Enter does.
    void Answer(const std::string& event);

    // Invokes whatever handler the event's entry holds now, with a null sender.
    void FireWithoutSender(const std::string& event);

protected:
    // Binds "on_click" of the panel's first and second buttons.
    void BindButtons(const std::string& first, const std::string& second);
    // The panel's child, or null with a warning naming the dialog.
    cSceneObject* FindPanelChild(const std::string& child);
    void SetChildText(const std::string& child, const std::string& text);
    // Enter (either key) newly pressed this frame.
    static bool IsEnterPressed();
    static bool IsEscapePressed();

    // Whether the first answer may be given now, by Enter or the first button.
    virtual bool CanAccept() const { return true; }
    // The first answer: what Enter gives.
    virtual void OnEnter() = 0;
    virtual void OnEscape() {}

private:
    void OnFirstClicked(cSceneObject* button);
    void OnSecondClicked(cSceneObject* button);

    std::string m_panel;
    std::string m_firstEvent;
    std::string m_secondEvent;
};
