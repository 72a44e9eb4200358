#pragma once

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "engine/scene/cSceneObject.h"
#include "game/scenario/cCommand.h"
#include "game/scenario/cCommandFactory.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/cStateDeclaration.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// What the fake commands did, in order: "start a", "poll a".
inline std::vector<std::string>& ScriptLog()
{
    static std::vector<std::string> log;
    return log;
}

// A command driven by its own attributes: "id" names it in the log, "poll" is the list of
// statuses its Poll returns in turn (the last repeats; 1 by default), "outcome" its outcome.
class cFakeCommand : public cCommand
{
public:
    using cCommand::cCommand;

    static cCommand* Create(const char* kind, cScriptOwner* owner) { return new cFakeCommand(kind, owner); }

    bool Parse(const cXmlNode& element) override
    {
        m_id = GetXmlAttribute(&element, "id", "?");
        std::istringstream polls(GetXmlAttribute(&element, "poll", "1"));
        for (std::string value; std::getline(polls, value, ',');)
            m_polls.push_back(StringToInt(value));
        m_fakeOutcome = GetXmlAttribute(&element, "outcome", "");
        return cCommand::Parse(element);
    }
    void Start() override
    {
        ScriptLog().push_back("start " + m_id);
        m_outcome = m_fakeOutcome;
    }
    int Poll() override
    {
        ScriptLog().push_back("poll " + m_id);
        const int status = m_polls[std::min(m_next, m_polls.size() - 1)];
        ++m_next;
        return status;
    }
    const char* GetTypeName() const override { return "t"; }

    const std::string& GetId() const { return m_id; }

private:
    std::string m_id;
    std::vector<int> m_polls;
    size_t m_next = 0;
    std::string m_fakeOutcome;
};

// A location stand-in: named objects for the hint walk and an inventory of names.
class cFakeOwner : public cScriptOwner
{
public:
    cFakeOwner() { cCommandFactory::GetInstance()->GetRegistry().Register("t", &cFakeCommand::Create); }

    const std::string& GetScriptName() const override { return m_name; }
    cSceneObject* FindObject(const std::string& path) override
    {
        auto found = m_objects.find(path);
        return found == m_objects.end() ? nullptr : found->second.get();
    }
    bool HasInventoryItem(const std::string& item, int) override
    {
        for (const std::string& held : inventory)
            if (held == item)
                return true;
        return false;
    }

    // Parses the script text and starts in the state "startup". Single quotes in the text
    // stand for double quotes, to keep scripts in test sources readable.
    void Load(std::string text)
    {
        std::replace(text.begin(), text.end(), '\'', '"');
        cXmlDocument document;
        document.Parse(text);
        BuildStates(document.GetRoot());
        Start("startup");
    }
    void Start(const std::string& state)
    {
        SetCurrentState(state);
        SetResumeCommand(GetState(""));
    }
    // A visible, enabled object at a world position.
    cSceneObject* AddObject(const std::string& name, const cVector3d& position)
    {
        auto object = std::make_unique<cSceneObject>(name, nullptr);
        object->GetTransform().SetLocalMatrix(cMatrix(position));
        object->UpdateWorld(true, true);
        cSceneObject* raw = object.get();
        m_objects[name] = std::move(object);
        return raw;
    }
    // The first command of the whole tree (pre-order) whose fake id is id.
    cFakeCommand* FindFake(const std::string& id)
    {
        for (const auto& entry : GetStates())
            if (cFakeCommand* found = FindFake(entry.second, id))
                return found;
        return nullptr;
    }

    std::vector<std::string> inventory;

private:
    static cFakeCommand* FindFake(cCommand* command, const std::string& id)
    {
        auto* fake = dynamic_cast<cFakeCommand*>(command);
        if (fake && fake->GetId() == id)
            return fake;
        for (cCommand* child : command->GetChildren())
            if (cFakeCommand* found = FindFake(child, id))
                return found;
        return nullptr;
    }

    std::string m_name = "test_location";
    std::map<std::string, std::unique_ptr<cSceneObject>> m_objects;
};

inline std::string ReadFixture(const std::string& relative)
{
    std::ifstream in(std::string(KV2_SOURCE_DIR) + "/tests/game/data/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
