/*
 * Runs a password guessing round as a small state machine. DrawWords deals the words, picks the
 * password and enters kIntro; Update counts the intro down and then enables the words for
 * clicking. OnWordClick scores a guess and, at the end of a round, starts a clip and sets kGuessed
 * or kFailed. Update waits for that clip to end before it solves the puzzle or deals again.
 */
#include "game/minigames/cMinigameComputer.h"

#include "engine/core/TextUtils.h"
#include "engine/math/Random.h"
#include "engine/math/cPlane.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"

#include <algorithm>
#include <utility>

namespace
{
void SetText(cSceneObject* object, const std::string& text)
{
    object->GetProperties().SetProperty("text", text);
}
} // namespace

cMinigameComputer::cMinigameComputer(const std::string&, cSceneObject* parent) : cMinigameBase(kKey, parent)
{
    RequireNumbered(m_words, "word", 1, kWordCount);
    // Only 21 words are drawn; any further word object stays hidden and takes no clicks.
    for (size_t i = size_t(kWordCount); i < m_words.size(); ++i)
        m_words[i]->GetProperties().SetVisible(false);
    // The same index is used for m_words and m_wordTexts, and the latter has exactly kWordCount
    // entries.
    if (m_words.size() > size_t(kWordCount))
        m_words.resize(size_t(kWordCount));
    RequireNumbered(m_counts, "symbols", 1, 3);
    RequireNumbered(m_guesses, "word_select", 1, 3);
    RequireNumbered(m_rowLabels, "symbols_text", 1, 3);
    m_attemptsText = RequireChild("attempts_number");
    for (cSceneObject* word : m_words)
        word->SetEventHandler("on_click",
                              cSceneEventHandler(MakeMemberDelegate(this, &cMinigameComputer::OnWordClick)));
    m_wordTexts.assign(size_t(kWordCount), std::u16string());
    BindSound("select", "bip");
    BindSound("failure", "error");
}

cMinigameComputer::~cMinigameComputer() = default;

// Looks each character of the guess up in a copy of the password and strikes out what it finds;
// places do not matter. Password LEVEL, guess HELLO: E and both Ls are found, H and O are not, so
// the result is 3. An anagram would score the full length, which is why equality is tested first
// and has its own value.
i32 cMinigameComputer::CountMatches(const std::u16string& password, const std::u16string& guess)
{
    if (guess == password)
        return -1;
    std::u16string scratch = password;
    i32 count = 0;
    for (char16_t c : guess)
    {
        const size_t at = scratch.find(c);
        if (at == std::u16string::npos)
            continue;
        // Overwritten, not erased, so that a repeated letter in the guess needs another copy in
        // the password.
        scratch[at] = char16_t(1);
        ++count;
    }
    return count;
}

// Starts a round: the numbers 1 to 50 are shuffled and the first 21 name the texts, so no text
// number is dealt twice. The words must already be disabled, as both Show and the failed guess
// leave them; only the end of the intro enables them.
void cMinigameComputer::DrawWords()
{
    m_introTimer = kIntroTime;
    m_phase = kIntro;
    std::vector<i32> numbers;
    for (i32 n = 1; n <= kTextCount; ++n)
        numbers.push_back(n);
    // The shuffle of the standard library's random_shuffle, on the game's own generator.
    for (size_t i = 1; i < numbers.size(); ++i)
        std::swap(numbers[i], numbers[size_t(Random()) % (i + 1)]);

    const cTextManager* texts = cTextManager::GetInstance();
    for (size_t j = 0; j < m_words.size(); ++j)
    {
        m_wordTexts[j] = texts->GetText("minigame\\parol_word" + std::to_string(numbers[j]));
        cSceneObject* word = m_words[j];
        SetText(word, ToUtf8(m_wordTexts[j]));
        word->GetProperties().SetVisible(true);
        // Typewriter on, held, and back at no characters: the sweep starts it.
        word->GetProperties().SetProperty("appear_text", "true");
        word->GetProperties().SetProperty("anim_text", "false");
        word->GetProperties().SetProperty("anim_restart", "false");
    }
    // Never the 21st word.
    m_password = m_wordTexts[size_t(Random() % (kWordCount - 1))];
    m_attemptsLeft = kAttempts;
    SetText(m_attemptsText, std::to_string(kAttempts));
    for (size_t row = 0; row < 3; ++row)
    {
        SetText(m_counts[row], "");
        SetText(m_guesses[row], "");
        m_rowLabels[row]->GetProperties().SetVisible(false);
    }
}

void cMinigameComputer::SetWordsEnabled(bool enabled)
{
    for (cSceneObject* word : m_words)
        word->GetProperties().SetEnabled(enabled);
}

// The attempt is taken off before scoring, but the password is tested before the attempts are, so
// a right guess on the fourth click still wins. The clicked word is hidden and cannot be spent
// twice.
void cMinigameComputer::OnWordClick(cSceneObject* word)
{
    if (m_attemptsLeft <= 0)
        return;
    const auto it = std::find(m_words.begin(), m_words.end(), word);
    if (it == m_words.end())
        return;
    PlaySound("select", false, true);
    --m_attemptsLeft;
    const std::u16string& guess = m_wordTexts[size_t(it - m_words.begin())];
    word->GetProperties().SetVisible(false);
    word->GetProperties().SetFresh(false);
    const i32 score = CountMatches(m_password, guess);
    if (score < 0)
    {
        GetMotionProxy().PlayMotion("success");
        GetAnimationProxy().PlayAnimation("success");
        m_phase = kGuessed;
        SetWordsEnabled(false);
        return;
    }
    if (m_attemptsLeft <= 0)
    {
        SetWordsEnabled(false);
        m_phase = kFailed;
        GetMotionProxy().PlayMotion("failure");
        GetAnimationProxy().PlayAnimation("failure");
        PlaySound("failure", false, true);
        return;
    }
    SetText(m_attemptsText, std::to_string(m_attemptsLeft));
    // Wrong guesses fill the rows from the top: 3 attempts left gives row 0, 2 gives row 1, 1
    // gives row 2. The fourth wrong guess has returned above, so the row stays within the three
    // there are.
    const size_t row = size_t(3 - m_attemptsLeft);
    SetText(m_counts[row], std::to_string(score) + "/" + std::to_string(m_password.size()));
    SetText(m_guesses[row], ToUtf8(guess));
    m_rowLabels[row]->GetProperties().SetVisible(true);
}

void cMinigameComputer::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    switch (m_phase)
    {
    case kIntro:
    {
        m_introTimer -= dt;
        if (m_introTimer < 0.0f)
        {
            m_phase = kGuessing;
            SetWordsEnabled(true);
        }
        // The typing sweep: a line from (0, 768) towards (512, 0) in two seconds starts each word
        // as it passes.
        const f32 c = std::clamp(1.0f - m_introTimer * 0.5f, 0.0f, 1.0f);
        const cVector3d point(512.0f * c, 768.0f * (1.0f - c), 0.0f);
        cVector3d normal = point - cVector3d(0.0f, 768.0f, 0.0f);
        normal.Normalize();
        cPlane plane;
        plane.SetFromPointNormal(point, normal);
        // Words behind the line are started. With 1 second left, c is 0.5 and the line passes
        // through (256, 384): a word at (100, 600) is behind it and types, one at (600, 300) still
        // waits. The frame that ends the intro also gets here, with c held at 1.
        for (cSceneObject* word : m_words)
            if (plane.DotCoord(word->GetTransform().GetWorldMatrix().GetTranslation()) < 0.0f)
                word->GetProperties().SetProperty("anim_text", "true");
        break;
    }
    case kFailed:
        if (!IsAnimating())
            DrawWords();
        break;
    case kGuessed:
        // m_solved keeps the victory sound and delay from being started again each frame while the
        // base waits to close.
        if (!m_solved && !IsAnimating())
            SolveWithVictorySound();
        break;
    default:
        break;
    }
}

void cMinigameComputer::Show()
{
    cMinigameBase::Show();
    SetWordsEnabled(false);
    DrawWords();
}
