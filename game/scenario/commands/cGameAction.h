#pragma once

#include "game/scenario/cCommand.h"

#include <string>
#include <utility>
#include <vector>

class cLocationForm;
class cPopupForm;
class cSceneObject;

// "command": one game action named by the "name" of its "item"; the item's other attributes
// are the action's arguments, by their order only. An "item" named "hint" marks the place
// the hint button points at and leaves the action as it was.
class cGameAction : public cCommand
{
public:
    using cCommand::cCommand;
    ~cGameAction() override;

    // Runs the action; words it does not know do nothing.
    void Start() override;
    // Waits while the window it opened is active, or while its help waits for the click.
    int Poll() override;
    void ParseItem(const cXmlNode& item) override;
    void CollectHints(std::vector<cHintEvent>& out, bool filtered) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);

    const std::string& GetAction() const { return m_action; }
    // {attribute name, value} in document order.
    const std::vector<std::pair<std::string, std::string>>& GetArguments() const { return m_arguments; }
    bool IsHint() const { return m_hint; }
    // The value of the argument at that position; empty past the end.
    const std::string& GetArgument(size_t index) const;

    // The object of a "help" path: "loc:" or no prefix below the location (dotted), "gpanel:"
    // below the game panel ("\\" or "/"); null for any other prefix or nothing found.
    cSceneObject* FindHelpObject(const std::string& text) const;

private:
    // "ispy" "start" with a list name: the list picture lives as long as the command.
    bool IsIspyListStart() const;
    // "map": the main location closes and the map shows, revealing location N (argument 1).
    void StartMap(cLocationForm* location);

    std::string m_action;
    std::vector<std::pair<std::string, std::string>> m_arguments;
    bool m_hint = false;
    // The popup opened by the last Start; the script waits while it is active.
    cPopupForm* m_window = nullptr;
    // The list pictures this command asked the panel for, given back when it goes.
    std::vector<std::string> m_ispyLists;
};
