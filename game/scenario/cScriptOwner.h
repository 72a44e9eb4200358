#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class cCommand;
class cCommandArena;
class cLocationForm;
class cSceneObject;
class cStateDeclaration;
class cXmlNode;

// What a location script reaches of the location that runs it: its states, the current one,
// the command to resume next frame, and the look-ups the hint walk needs. The location form
// derives from it; tests run scripts with small owners of their own.
class cScriptOwner
{
public:
    // Deepest chain of nested commands a state may hold; deeper states are refused.
    static constexpr int kMaxDepth = 1000;

    cScriptOwner();
    virtual ~cScriptOwner();

    // The location form this owner is, or null: commands ask it often, a cast costs more.
    virtual cLocationForm* GetLocationForm() { return nullptr; }

    // The location's name, for messages.
    virtual const std::string& GetScriptName() const = 0;
    // The object at a dotted path below the location; null when none.
    virtual cSceneObject* FindObject(const std::string& path);
    // Whether the player holds the item with a total of at least count.
    virtual bool HasInventoryItem(const std::string& item, int count);

    // One state declaration per child of the script's root element, keyed by its "name"
    // (a later state of the same name replaces the earlier one). A state nested deeper
    // than kMaxDepth is refused with a log line; the others are built. Replaces any states
    // built before; the current state and the command to resume are cleared. The commands
    // come from an arena of their own, which goes with them.
    void BuildStates(const cXmlNode& root);
    void DeleteStates();
    const std::map<std::string, cStateDeclaration*>& GetStates() const { return m_states; }

    // The state of that name, or the current state for an empty name; a name without a
    // state logs and gives null.
    cStateDeclaration* GetState(const std::string& name);
    // The current state becomes the state of that name (null, and logged, when none).
    void SetCurrentState(const std::string& name);
    const std::string& GetCurrentStateName() const { return m_currentStateName; }

    cCommand* GetResumeCommand() const { return m_resume; }
    void SetResumeCommand(cCommand* command) { m_resume = command; }

    // One frame of the script: runs the command to resume and keeps what it returns. States
    // that switch to one another run after run without anything to wait for leave the location
    // dead: the first time such a cycle goes round twice it is logged with the script's name.
    void RunScript();

    // A copy of text that lives as long as the owner, one per distinct text: what the commands'
    // outcomes point at.
    std::string_view KeepOutcome(std::string_view text);

    // Where the states' commands live; null before the first BuildStates.
    cCommandArena* GetCommandArena() const { return m_arena.get(); }

private:
    // Follows the states run after run while every run ends in a switch.
    void NoteStateSwitch();

    std::map<std::string, cStateDeclaration*> m_states;
    cStateDeclaration* m_currentState = nullptr;
    std::string m_currentStateName;
    cCommand* m_resume = nullptr;
    std::unique_ptr<cCommandArena> m_arena;
    std::set<std::string, std::less<>> m_outcomes;
    // Counts every SetCurrentState, so a run can tell whether it switched.
    unsigned m_stateSwitches = 0;
    // The states entered by the latest unbroken series of runs that each ended in a switch.
    std::vector<std::string> m_switchChain;
    bool m_cycleReported = false;
};
