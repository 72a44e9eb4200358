#pragma once

#include <string>

class cStream;

// One player's named profile. The engine knows its file and writes it safely; the game's
// derived class supplies the body. Profiles are saved on the main thread only.
class cProfile
{
public:
    cProfile();
    virtual ~cProfile();

    // Loads the profile file.
    virtual void OnSelect();
    // Saves the profile file.
    virtual void OnDeselect();
    // The whole content of the profile file; the base writes nothing.
    virtual void WriteBody(cStream& stream);
    // Hands the profile file to ReadBody when it exists; nothing happens otherwise.
    virtual void Load();
    // Reads what WriteBody wrote. The stream may be damaged or cut short: a reader checks
    // what it reads against what is left. The base reads nothing.
    virtual void ReadBody(cStream& stream);

    const std::u16string& GetName() const { return m_name; }
    void SetName(const std::u16string& name) { m_name = name; }

    // engine directory + "\" + encoded name + ".profile".
    std::string GetFilePath() const;
    // Writes the body through a temporary file renamed over the profile file, so a failed
    // write keeps the old file; false (logged) on failure.
    bool Save();
    // Nothing when already current; otherwise the current profile is deselected (saved),
    // this one becomes current and is selected (loaded).
    void MakeCurrent();

    // The process-wide current profile, null when none.
    static cProfile* GetCurrent() { return s_current; }
    // Each byte of the UTF-8 name as a signed decimal number, all concatenated:
    // "abc" gives "979899", a byte 0xD0 gives "-48".
    static std::string EncodeName(const std::u16string& name);

private:
    friend class cProfileManager;
    // The manager forgets the current profile when it deletes or reloads profiles.
    static void SetCurrent(cProfile* profile) { s_current = profile; }

    std::u16string m_name;
    static cProfile* s_current;
};
