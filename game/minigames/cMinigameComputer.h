#pragma once

#include "game/minigames/cMinigameBase.h"

#include <string>
#include <vector>

// "computer": guess the password among 21 words drawn from 50, typed onto the screen by a diagonal
// sweep. Four guesses; each wrong one is listed with how many of its letters the password also
// has. Guessing it wins; using up the guesses draws new words and a new password.
class cMinigameComputer : public cMinigameBase
{
public:
    static constexpr const char* kKey = "computer";
    static constexpr i32 kWordCount = 21;
    static constexpr i32 kTextCount = 50;
    static constexpr i32 kAttempts = 4;
    static constexpr f32 kIntroTime = 2.0f;

    enum ePhase
    {
        kIntro = 0,
        kGuessing = 1,
        kFailed = 2,
        kGuessed = 3,
    };

    cMinigameComputer(const std::string& requestedName, cSceneObject* parent);
    ~cMinigameComputer() override;

    void Update(f32 dt) override;
    void Show() override;

    // -1 when guess is the password; otherwise how many of the guess's characters the password also
    // holds, each of the password's characters counted once.
    static i32 CountMatches(const std::u16string& password, const std::u16string& guess);

    void OnWordClick(cSceneObject* word);

    const std::vector<cSceneObject*>& GetWords() const { return m_words; }
    const std::u16string& GetWordText(size_t index) const { return m_wordTexts.at(index); }
    const std::u16string& GetPassword() const { return m_password; }
    i32 GetAttemptsLeft() const { return m_attemptsLeft; }
    i32 GetPhase() const { return m_phase; }
    cSceneObject* GetCount(size_t row) const { return m_counts.at(row); }
    cSceneObject* GetGuess(size_t row) const { return m_guesses.at(row); }
    cSceneObject* GetRowLabel(size_t row) const { return m_rowLabels.at(row); }
    cSceneObject* GetAttemptsText() const { return m_attemptsText; }

private:
    void DrawWords();
    void SetWordsEnabled(bool enabled);

    std::vector<cSceneObject*> m_words;
    std::vector<cSceneObject*> m_counts;
    std::vector<cSceneObject*> m_guesses;
    std::vector<cSceneObject*> m_rowLabels;
    cSceneObject* m_attemptsText = nullptr;
    std::vector<std::u16string> m_wordTexts;
    std::u16string m_password;
    i32 m_attemptsLeft = 0;
    f32 m_introTimer = 0.0f;
    i32 m_phase = kIntro;
};
