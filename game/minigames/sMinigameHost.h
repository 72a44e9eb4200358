#pragma once

#include <functional>
#include <string>

// What a puzzle asks of the game panel and of the dialogue manager. The puzzles reach them through
// these entries, filled in by whoever builds the panel and the dialogue manager (tests fill them
// with stand-ins), so that a puzzle builds and runs before either exists. An empty entry does
// nothing and answers false. Whether the panel exists is sGameState's "panel exists" flag.
struct sMinigameHost
{
    static sMinigameHost& Get();

    std::function<void(bool allowed)> setHintAllowed;
    std::function<bool()> isCursorOverHintButton;
    std::function<bool()> isObjectivesVisible;
    std::function<void(const std::u16string& text)> setTooltip;
    std::function<bool()> isDialogBusy;
    std::function<void(const std::string& group, const std::string& dialog)> startDialog;

    void SetHintAllowed(bool allowed) const;
    bool IsCursorOverHintButton() const;
    bool IsObjectivesVisible() const;
    void SetTooltip(const std::u16string& text) const;
    bool IsDialogBusy() const;
    void StartDialog(const std::string& group, const std::string& dialog) const;
};
