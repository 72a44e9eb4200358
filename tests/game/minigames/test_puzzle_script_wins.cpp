// Every puzzle key as a level designer's script meets it: a location's "game" command opens the
// demo's template over the location, the puzzle is played to "win", and the script takes its "win"
// branch (the state after "win" is entered; the branch without a result is not). One table over the
// 28 keys, each with the way it is won. All are won by injected input (clicks, drags, right clicks,
// held buttons) read through the puzzles' state, except the phone, which has no winning rule: its
// skip button, once the bar is full, is its only way to "win".

#include "engine/input/cInputManager.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/sound/cSoundChannel.h"
#include "engine/sound/cSoundResource.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "game/minigames/HammerRules.h"
#include "game/minigames/KeyRules.h"
#include "game/minigames/cMinigameBag.h"
#include "game/minigames/cMinigameCodeEnter.h"
#include "game/minigames/cMinigameComputer.h"
#include "game/minigames/cMinigameConnectors.h"
#include "game/minigames/cMinigameDevice.h"
#include "game/minigames/cMinigameFaces.h"
#include "game/minigames/cMinigameFan.h"
#include "game/minigames/cMinigameFingers.h"
#include "game/minigames/cMinigameGlass.h"
#include "game/minigames/cMinigameGlobe.h"
#include "game/minigames/cMinigameHammer.h"
#include "game/minigames/cMinigameKey.h"
#include "game/minigames/cMinigameLock.h"
#include "game/minigames/cMinigamePeriscope.h"
#include "game/minigames/cMinigamePicture.h"
#include "game/minigames/cMinigamePlatens.h"
#include "game/minigames/cMinigameSafe.h"
#include "game/minigames/cMinigameSkull.h"
#include "game/minigames/cMinigameStatue.h"
#include "game/minigames/cMinigameTower.h"
#include "game/minigames/cMinigameTriangles.h"
#include "game/minigames/cMinigameTube.h"
#include "game/minigames/cMinigameWire.h"
#include "game/minigames/cSafeDial.h"
#include "platform/KeyCodes.h"

#include "ScriptDen.h"
#include "TowerSearch.h"

#include <cmath>
#include <string>

class cPuzzleInput;
using tWin = void (*)(cPuzzleInput& bench, cMinigameBase* game);

struct sPuzzleWin
{
    const char* key;
    tWin win;
};

inline void PrintTo(const sPuzzleWin& win, std::ostream* out)
{
    *out << win.key;
}

// The bench with the game's fonts and a button held across frames.
class cPuzzleInput : public cScriptDen
{
public:
    void SetUp() override
    {
        cScriptDen::SetUp();
        UseGameFont();
    }

    // The left button pressed at (x, y) and held; moves while held; its release where it is.
    void Press(f32 x, f32 y)
    {
        MoveTo(x, y);
        m_pending.push_back(ButtonEvent(platform::EventType::MouseButtonDown));
        Frame();
        m_x = x;
        m_y = y;
    }
    void DragTo(f32 x, f32 y)
    {
        const f32 dx = x - m_x;
        const f32 dy = y - m_y;
        const int steps = std::max(1, int(std::max(std::fabs(dx), std::fabs(dy)) / 8.0f));
        const f32 x0 = m_x;
        const f32 y0 = m_y;
        for (int i = 1; i <= steps; ++i)
        {
            MoveTo(x0 + dx * f32(i) / f32(steps), y0 + dy * f32(i) / f32(steps));
            Frame();
        }
        m_x = x;
        m_y = y;
    }
    void Release()
    {
        m_pending.push_back(ButtonEvent(platform::EventType::MouseButtonUp));
        Frame();
    }
    // The carried piece reaches the cursor in the frame before the click that drops it.
    void DropAt(f32 x, f32 y)
    {
        MoveTo(x, y);
        Frame();
        Click(x, y);
    }

private:
    platform::Event ButtonEvent(platform::EventType type) const
    {
        platform::Event e;
        e.type = type;
        e.button = platform::MouseButtonLeft;
        e.x = m_cursorX;
        e.y = m_cursorY;
        return e;
    }

    f32 m_x = 0.0f;
    f32 m_y = 0.0f;
};

namespace
{
template <class T> T* As(cMinigameBase* game)
{
    auto* puzzle = dynamic_cast<T*>(game);
    EXPECT_NE(puzzle, nullptr) << game->GetName();
    return puzzle;
}

cSceneObject* Child(cMinigameBase* game, const std::string& path)
{
    cSceneObject* child = game->GetLinks().FindByPath(path);
    EXPECT_NE(child, nullptr) << path;
    return child;
}

std::string N(i32 n)
{
    return std::to_string(n);
}

// ---------------------------------------------------------------------------------------------
// Clicks

void WinBag(cPuzzleInput& b, cMinigameBase* game)
{
    auto* bag = As<cMinigameBag>(game);
    const i32 targets[] = {cMinigameBag::kTarget1, cMinigameBag::kTarget2, cMinigameBag::kTarget3,
                           cMinigameBag::kTarget4, cMinigameBag::kTarget6, cMinigameBag::kTarget7};
    for (size_t i = 0; i < 6; ++i)
        for (i32 n = 0; n < targets[i]; ++n)
            b.ClickOn(bag->GetWheels()[i]);
}

void WinRollers(cPuzzleInput& b, cMinigameBase* game)
{
    auto* rollers = As<cMinigameCodeEnter>(game);
    const std::array<i32, 3> code = rollers->GetCombination();
    for (size_t i = 0; i < 3; ++i)
        for (i32 n = 0; n < code[i]; ++n)
            b.ClickOn(rollers->GetRollers()[i]);
    EXPECT_TRUE(game->IsSolved());
}

void WinComputer(cPuzzleInput& b, cMinigameBase* game)
{
    auto* computer = As<cMinigameComputer>(game);
    b.RunFor(2.1f);
    for (size_t i = 0; i < computer->GetWords().size(); ++i)
        if (computer->GetWordText(i) == computer->GetPassword())
        {
            b.ClickOn(computer->GetWords()[i]);
            break;
        }
    EXPECT_EQ(computer->GetPhase(), cMinigameComputer::kGuessed);
}

void WinConnectors(cPuzzleInput& b, cMinigameBase* game)
{
    const std::pair<const char*, const char*> moves[] = {{"wire_00", "h_place_1"},
                                                         {"wire_01", "d_place_1"},
                                                         {"wire_03", "d_place_2"},
                                                         {"wire_04", "d_place_3"},
                                                         {"wire_02", "h_place_2"}};
    for (const auto& [wire, slot] : moves)
    {
        b.ClickOn(Child(game, wire));
        b.ClickOn(Child(game, slot));
    }
    EXPECT_TRUE(game->IsSolved());
}

void WinFaces(cPuzzleInput& b, cMinigameBase* game)
{
    auto* faces = As<cMinigameFaces>(game);
    const i32 solution[8] = {0, 4, 7, 5, 2, 6, 1, 3};
    for (i32 i = 0; i < 8; ++i)
    {
        b.ClickOn(faces->GetHeads()[size_t(i)]);
        b.ClickOn(faces->GetCell(i, solution[i]));
        b.RunFor(0.25f);
    }
}

void WinStatue(cPuzzleInput& b, cMinigameBase* game)
{
    auto* statue = As<cMinigameStatue>(game);
    for (const char* part : {"1_pero", "2_pero", "3_pero", "4_pero", "5_pero", "head", "l_arm", "r_arm"})
    {
        b.ClickOn(Child(game, std::string("body/") + part));
        EXPECT_EQ(statue->GetStates().count(part), 1u) << part;
        b.Settle(game);
    }
    EXPECT_TRUE(statue->IsComplete());
}

void WinWire(cPuzzleInput& b, cMinigameBase* game)
{
    auto* wire = As<cMinigameWire>(game);
    for (i32 blow = 1; blow <= cMinigameWire::kBlows; ++blow)
    {
        b.Click(512.0f, 400.0f);
        EXPECT_EQ(wire->GetBlows(), blow);
        b.Settle(game);
    }
}

void WinGlass(cPuzzleInput& b, cMinigameBase* game)
{
    auto* glass = As<cMinigameGlass>(game);
    for (i32 n = 1; n <= cMinigameGlass::kStages; ++n)
    {
        b.ClickOn(Child(game, "ring_" + N(n)));
        EXPECT_EQ(glass->GetStage(), n);
        b.Settle(game);
    }
}

void WinFingers(cPuzzleInput& b, cMinigameBase* game)
{
    auto* fingers = As<cMinigameFingers>(game);
    for (i32 n = 1; n <= 5; ++n)
    {
        cSceneObject* piece = Child(game, "finger_d" + N(n));
        b.ClickOn(piece);
        EXPECT_EQ(fingers->GetHeld(), piece);
        const cVector3d target = cMinigameBench::CentreOf(Child(game, "red_" + N(n)));
        b.DropAt(target.x, target.y);
        EXPECT_EQ(fingers->GetRemaining(), 5 - n);
        b.Settle(game);
    }
}

void WinTerminal(cPuzzleInput& b, cMinigameBase* game)
{
    for (const char* digit = "418206"; *digit; ++digit)
        b.ClickOn(Child(game, std::string("button") + *digit));
    EXPECT_TRUE(game->IsSolved());
}

void WinL10Terminal(cPuzzleInput& b, cMinigameBase* game)
{
    b.ClickOn(Child(game, "button_" + N(3)));
    b.ClickOn(Child(game, "button_" + N(1)));
    EXPECT_TRUE(game->IsSolved());
}

void WinL6Box(cPuzzleInput& b, cMinigameBase* game)
{
    for (const char* digit = "9371"; *digit; ++digit)
        b.ClickOn(Child(game, std::string("button_") + *digit));
    EXPECT_TRUE(game->IsSolved());
}

// No sequence of presses opens the phone: the skip button, enabled once its bar is full.
void WinPhone(cPuzzleInput& b, cMinigameBase* game)
{
    for (const char* digit = "5550100"; *digit; ++digit)
        b.ClickOn(Child(game, std::string("button_") + *digit));
    EXPECT_FALSE(game->IsSolved());
    for (int i = 0; i < 600 && !game->IsSkipFull(); ++i)
        b.Frame();
    ASSERT_TRUE(game->IsSkipFull());
    b.ClickOn(Child(game, "border/skip"));
}

void WinPeriscope(cPuzzleInput& b, cMinigameBase* game)
{
    auto* periscope = As<cMinigamePeriscope>(game);
    // The view stands in front of the scope wherever the window was placed.
    EXPECT_LT(Child(game, "esb")->GetTransform().GetWorldMatrix().GetTranslation().z,
              Child(game, "scope")->GetTransform().GetWorldMatrix().GetTranslation().z);
    const std::vector<cPeriscopeRoute::sPoint>& route = cPeriscopeRoute::GetRoute();
    for (size_t i = 1; i < route.size(); ++i)
    {
        const i32 rows = route[i].row - route[i - 1].row;
        const i32 columns = route[i].column - route[i - 1].column;
        const char* button = rows > 0      ? "button_up"
                             : rows < 0    ? "button_down"
                             : columns > 0 ? "button_right"
                                           : "button_left";
        b.ClickOn(Child(game, button));
        for (int f = 0; f < 128 && periscope->IsMoving(); ++f)
            b.Frame();
    }
    b.Frames(2);
    EXPECT_TRUE(game->IsSolved());
}

void WinPlatens(cPuzzleInput& b, cMinigameBase* game)
{
    auto* platens = As<cMinigamePlatens>(game);
    for (i32 stage = 0; stage < 5 && !game->IsSolved(); ++stage)
    {
        // The tune is played first; then it is answered note by note.
        for (int f = 0; f < 600 && (platens->IsDemonstrating() || game->IsAnimating()); ++f)
            b.Frame();
        EXPECT_EQ(platens->GetStage(), stage);
        const std::vector<i32> tune = platens->GetSequence();
        EXPECT_EQ(tune.size(), size_t(stage + 2));
        for (i32 roller : tune)
        {
            b.ClickOn(Child(game, "walik_" + N(roller + 1)));
            b.Settle(game);
        }
    }
    EXPECT_TRUE(game->IsSolved());
}

// The valves in the drawn order. The win comes only once the "keys" sound has ended, and the demo's
// key rises quicker than its sound rings: the puzzle then waits with nothing moving.
void WinTube(cPuzzleInput& b, cMinigameBase* game)
{
    auto* tube = As<cMinigameTube>(game);
    const std::vector<i32> order = tube->GetSequence();
    ASSERT_EQ(order.size(), 4u);
    // Valve 1 is never in the order: a wrong press releases it again.
    b.ClickOn(Child(game, "kapan_off_1"));
    b.Settle(game);
    EXPECT_EQ(tube->GetProgress(), 0);
    for (size_t i = 0; i < order.size(); ++i)
    {
        b.ClickOn(Child(game, "kapan_off_" + N(order[i] + 1)));
        for (int f = 0; f < 128 && tube->GetProgress() == i32(i); ++f)
            b.Frame();
        EXPECT_EQ(tube->GetProgress(), i32(i + 1));
        if (i + 1 < order.size())
            b.Settle(game);
    }
    const cResourceHandle<cSoundResource> keys("keys");
    for (int f = 0; f < 128 && game->IsAnimating(); ++f)
        b.Frame();
    b.Frame();
    EXPECT_FALSE(game->IsAnimating());
    EXPECT_TRUE(cSoundPlayer::GetInstance()->HasSound(keys));
    EXPECT_FALSE(game->IsSolved());
    int waited = 0;
    for (; waited < 128 && cSoundPlayer::GetInstance()->HasSound(keys); ++waited)
    {
        EXPECT_FALSE(game->IsSolved());
        b.Frame();
    }
    EXPECT_GT(waited, 0);
    b.Frame();
    EXPECT_TRUE(game->IsSolved());
}

// ---------------------------------------------------------------------------------------------
// Drags and held buttons

void WinHammer(cPuzzleInput& b, cMinigameBase* game)
{
    auto* hammer = As<cMinigameHammer>(game);
    for (i32 hit = 0; hit <= kHammerLastGoodHit; ++hit)
    {
        // Held to the middle of the good window, at the meter's speed for this hit.
        const f32 middle = (kHammerGoodLow + kHammerGoodHigh) * 0.5f;
        const int frames = int(std::lround(middle / (cMinigameBench::kStep * HammerTimeScale(hit))));
        b.Press(512.0f, 400.0f);
        b.Frames(frames - 1);
        b.Release();
        EXPECT_EQ(hammer->GetGoodHits(), hit + 1) << frames;
        b.RunFor(0.8f);
    }
}

void WinDevice(cPuzzleInput& b, cMinigameBase* game)
{
    auto* device = As<cMinigameDevice>(game);
    const std::vector<cSceneObject*>& parts = device->GetParts();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        b.ClickOn(parts[i]);
        ASSERT_EQ(device->GetCarried(), parts[i]);
        // Right clicks turn the carried part until its turn fits its place.
        for (int turn = 0; turn < 12; ++turn)
        {
            cMatrix placed = parts[i]->GetTransform().GetLocalMatrix();
            placed.SetTranslation(device->GetRestMatrix(i).GetTranslation());
            if (cMinigameDevice::Snaps(device->GetRestMatrix(i), placed))
                break;
            const cVector3d at = cMinigameBench::CentreOf(parts[i]);
            b.RightClick(at.x, at.y);
        }
        const cVector3d place = device->GetRestMatrix(i).GetTranslation();
        b.DropAt(place.x + 3, place.y - 2);
        EXPECT_TRUE(device->IsPlaced(i));
    }
}

// The magnet led round the walls: over the first one's top, down between them, under the second
// one's foot and up to the key.
void WinFan(cPuzzleInput& b, cMinigameBase* game)
{
    auto* fan = As<cMinigameFan>(game);
    const cVector3d start = cMinigameBench::CentreOf(Child(game, "magnit"));
    const cVector3d key = cMinigameBench::CentreOf(Child(game, "key_parent"));
    b.Press(start.x, start.y);
    EXPECT_TRUE(fan->IsDragging());
    const std::pair<f32, f32> way[] = {
        {start.x, 620.0f}, {564.0f, 620.0f}, {564.0f, 150.0f}, {720.0f, 150.0f}, {key.x, key.y}};
    for (const auto& [x, y] : way)
    {
        b.DragTo(x, y);
        EXPECT_FALSE(fan->IsReturning()) << x << ", " << y;
    }
    b.Release();
    EXPECT_TRUE(game->IsSolved());
}

void WinKey(cPuzzleInput& b, cMinigameBase* game)
{
    auto* key = As<cMinigameKey>(game);
    const cVector3d cloth = cMinigameBench::CentreOf(Child(game, "platok"));
    b.Press(cloth.x, cloth.y);
    EXPECT_TRUE(key->IsDragging());
    for (cSceneObject* patch : key->GetKeyPieces())
    {
        const cVector3d at = cMinigameBench::CentreOf(patch);
        b.DragTo(at.x, at.y);
        // Rubbed back and forth until it counts as clean.
        for (int i = 0; i < 200 && !game->IsSolved() && patch->GetTransform().GetColor().a > kKeyCleanAlpha;
             ++i)
        {
            b.MoveTo(at.x + f32(i % 2) * 3.0f, at.y);
            b.Frame();
        }
    }
    EXPECT_TRUE(game->IsSolved());
    b.Release();
}

// The dial dragged round its middle until it shows each symbol of the combination, and let go there.
void WinSafe(cPuzzleInput& b, cMinigameBase* game)
{
    auto* safe = As<cMinigameSafe>(game);
    const cVector3d centre = safe->GetCentre();
    for (i32 i = 0; i < cSafeDial::kCombinationLength; ++i)
    {
        // Pressed on the dial, then turned far from its middle, where a pixel is a small angle.
        b.Press(centre.x + 60.0f, centre.y);
        ASSERT_TRUE(safe->IsDragging());
        b.DragTo(centre.x + 300.0f, centre.y);
        f32 angle = 0.0f;
        for (int f = 0;
             f < 1200 && cSafeDial::SelectSymbol(safe->GetPosition()) != cSafeDial::kCombination[i]; ++f)
        {
            angle += 0.003f;
            b.MoveTo(centre.x + 300.0f * std::cos(angle), centre.y + 300.0f * std::sin(angle));
            b.Frame();
        }
        b.Release();
        EXPECT_EQ(safe->GetProgress(), i + 1);
        b.Settle(game);
    }
}

void WinGlobe(cPuzzleInput& b, cMinigameBase* game)
{
    auto* globe = As<cMinigameGlobe>(game);
    // The globe's middle and each animal's place on it: degrees clockwise from up and the distance
    // from the middle, as the template lays them out. The nail stands above the middle, 140 units
    // away with the ruler at 0 and 200 units nearer with it at 1; a drag of 300 pixels to the right
    // turns the globe by one second of its two-second clip (half a turn clockwise).
    const f32 cx = 420.0f;
    const f32 cy = 360.0f;
    const std::pair<f32, f32> animals[] = {{90, 20}, {200, 70}, {300, 45}, {20, 80}, {130, 40}};
    for (const auto& [degrees, radius] : animals)
    {
        const f32 turn = std::fmod(360.0f - degrees, 360.0f) / 180.0f;
        // A press on the globe below its middle, clear of the ruler, and a drag.
        b.Press(cx - 60.0f, cy - 60.0f);
        b.MoveTo(cx - 60.0f + (turn - globe->GetRotation()) * 300.0f, cy - 60.0f);
        b.Frame();
        b.Release();
        EXPECT_NEAR(std::fmod(globe->GetRotation() + 2.0f, 2.0f), turn, 0.01f) << degrees;
        // The ruler (y 510 to 622 at rest), pressed high above the nail, dragged down.
        const f32 ruler = (140.0f - radius) / 200.0f;
        const f32 dy = (ruler - globe->GetRulerPosition()) * 200.0f;
        const f32 top = 600.0f - 200.0f * globe->GetRulerPosition();
        b.Press(cx, top);
        b.MoveTo(cx, top - dy);
        b.Frame();
        b.Release();
        EXPECT_NEAR(globe->GetRulerPosition(), ruler, 1e-3f) << degrees;
        // The nail, pressed where it now stands.
        const i32 step = globe->GetStep();
        b.ClickOn(Child(game, "glob_stoika/ruller/nail"));
        b.Settle(game);
        EXPECT_TRUE(globe->GetStep() == step + 1 || globe->IsDone()) << degrees;
    }
    EXPECT_TRUE(globe->IsDone());
}

void WinLock(cPuzzleInput& b, cMinigameBase* game)
{
    auto* lock = As<cMinigameLock>(game);
    // The pick turns about its middle by the cursor's travel round it; the spot is drawn at opening.
    const f32 cx = 560.0f;
    const f32 cy = 400.0f;
    auto off = [lock]
    {
        const f32 d = std::fabs(lock->GetPickPosition() - lock->GetSweetSpot());
        return std::min(d, 1.0f - d);
    };
    b.Press(cx + 50.0f, cy);
    f32 angle = 0.0f;
    for (int i = 0; i < 400 && off() >= 0.02f; ++i)
    {
        angle -= 0.005f;
        b.MoveTo(cx + 50.0f * std::cos(angle), cy + 50.0f * std::sin(angle));
        b.Frame();
    }
    b.Release();
    EXPECT_LT(off(), 0.02f);
    // A click on the lock, clear of the pick, tries it.
    b.Click(512.0f, 320.0f);
    EXPECT_EQ(lock->GetState(), cMinigameLock::kOpening);
}

// ---------------------------------------------------------------------------------------------
// Boards

void WinPicture(cPuzzleInput& b, cMinigameBase* game)
{
    auto* picture = As<cMinigamePicture>(game);
    for (int r = 1; r <= 3; ++r)
        for (int j = 1; j <= 4; ++j)
        {
            const std::string row = N(r) + "_";
            const cVector3d place = cMinigameBench::CentreOf(Child(game, "dummy_" + row + N(j)));
            cSceneObject* piece = Child(game, "ring_" + row + N(j));
            if (std::fabs(cMinigameBench::CentreOf(piece).x - place.x) < 1.0f)
                continue;
            // Piece j and the piece on its place fly to each other's places.
            b.ClickOn(piece);
            EXPECT_EQ(picture->GetPicked(), piece);
            b.Click(place.x, place.y);
            b.Settle(game);
            EXPECT_NEAR(cMinigameBench::CentreOf(piece).x, place.x, 1.0f);
            EXPECT_NEAR(cMinigameBench::CentreOf(piece).y, place.y, 1.0f);
        }
}

void WinSkull(cPuzzleInput& b, cMinigameBase* game)
{
    auto* skull = As<cMinigameSkull>(game);
    EXPECT_EQ(skull->GetHits(), 0);
    for (int n = 1; n <= 4; ++n)
    {
        cSceneObject* tube = Child(game, "tube_" + N(n));
        cSceneObject* socket = Child(game, "point_" + N(n));
        b.ClickOn(tube);
        EXPECT_EQ(skull->GetHeldTube(), tube);
        const cVector3d at = cMinigameBench::CentreOf(socket);
        b.DropAt(at.x, at.y);
        EXPECT_EQ(skull->GetSocketOf(tube), socket);
    }
    EXPECT_EQ(skull->GetHits(), 4);
}

void WinTower(cPuzzleInput& b, cMinigameBase* game)
{
    auto* tower = As<cMinigameTower>(game);
    const std::vector<i32> steps = TowerSolution();
    ASSERT_FALSE(steps.empty());
    cSceneObject* ring = Child(game, "ring");
    for (i32 step : steps)
    {
        if (step < 0)
        {
            // A click on the knob beyond the carrier's cup turns the ring.
            cVector3d knob;
            TransformPoint(&knob, cVector3d(0.0f, 268.0f, 0.0f), ring->GetTransform().GetWorldMatrix());
            b.Click(knob.x, knob.y);
        }
        else
        {
            const i32 ball = tower->GetBoard().GetPlace(step).ball;
            ASSERT_GE(ball, 0);
            b.ClickOn(tower->GetBalls()[size_t(ball)]);
        }
        b.Settle(game);
    }
    // Every ball stands on the hole of its place.
    for (i32 p = 0; p < cTowerBoard::kPlaces; ++p)
    {
        const i32 ball = tower->GetBoard().GetPlace(p).ball;
        if (ball < 0)
            continue;
        const cVector3d hole = cMinigameBench::CentreOf(Child(game, "hole_" + N(p)));
        const cVector3d at = cMinigameBench::CentreOf(tower->GetBalls()[size_t(ball)]);
        EXPECT_NEAR(at.x, hole.x, 0.5f) << p;
        EXPECT_NEAR(at.y, hole.y, 0.5f) << p;
    }
}

void WinTriangles(cPuzzleInput& b, cMinigameBase* game)
{
    auto* triangles = As<cMinigameTriangles>(game);
    for (i32 t = 0; t < cTriangleBoard::kTriangles; ++t)
        for (int i = 0; i < 3 && triangles->GetBoard().GetTurn(t) != 0; ++i)
        {
            b.ClickOn(Child(game, "triangle_" + N(t)));
            b.Settle(game);
        }
    for (i32 n = 0; n < cTriangleBoard::kNodes; ++n)
        for (cSceneObject* light : triangles->GetLights(n))
            EXPECT_TRUE(light->GetProperties().IsVisible()) << light->GetName();
}

// In the factory's order.
const sPuzzleWin kWins[] = {{"hammer", WinHammer},
                            {"statue", WinStatue},
                            {"bag", WinBag},
                            {"connectors", WinConnectors},
                            {"wire", WinWire},
                            {"key", WinKey},
                            {"periscope", WinPeriscope},
                            {"platens", WinPlatens},
                            {"glass", WinGlass},
                            {"globe", WinGlobe},
                            {"faces", WinFaces},
                            {"tower", WinTower},
                            {"triangles", WinTriangles},
                            {"picture", WinPicture},
                            {"skull", WinSkull},
                            {"device", WinDevice},
                            {"tube", WinTube},
                            {"fingers", WinFingers},
                            {"terminal", WinTerminal},
                            {"l6_box", WinL6Box},
                            {"computer", WinComputer},
                            {"code_enter1", WinRollers},
                            {"code_enter2", WinRollers},
                            {"l10_terminal", WinL10Terminal},
                            {"phone", WinPhone},
                            {"safe", WinSafe},
                            {"fan", WinFan},
                            {"lock", WinLock}};
} // namespace

class cPuzzleWins : public cPuzzleInput, public ::testing::WithParamInterface<sPuzzleWin>
{
};

TEST(PuzzleWinTable, HoldsEveryKeyOfTheFactoryInItsOrder)
{
    std::vector<std::string> keys;
    for (const sPuzzleWin& win : kWins)
        keys.push_back(win.key);
    EXPECT_EQ(keys, cMinigameFactory::GetInstance()->GetKeys());
    SingletoneBase::DestroyAll();
}

TEST_P(cPuzzleWins, TheScriptOpensThePuzzleAndTakesItsWinBranch)
{
    const sPuzzleWin& win = GetParam();
    MakeVictoryEffect();
    cLocationForm* den = OpenDenWith(win.key);
    auto* game = dynamic_cast<cMinigameBase*>(den->GetLinks().FindChild(win.key));
    ASSERT_NE(game, nullptr) << "refused or not opened";
    EXPECT_TRUE(game->GetProperties().IsVisible());
    RunFor(0.5f);
    EXPECT_EQ(den->GetCurrentStateName(), "play");

    win.win(*this, game);
    ASSERT_TRUE(RunUntilClosed(game, 10.0f)) << "still open";
    EXPECT_EQ(game->GetResult(), "win");
    Frame();
    EXPECT_EQ(den->GetCurrentStateName(), "won");
}

INSTANTIATE_TEST_SUITE_P(AllKeys, cPuzzleWins, ::testing::ValuesIn(kWins),
                         [](const ::testing::TestParamInfo<sPuzzleWin>& info)
                         { return std::string(info.param.key); });

// ---------------------------------------------------------------------------------------------
// No looping sound outlives its window: the fan's "vents", the lock's "rotate" and the key's
// "cloth_rub", each playing when the window is closed by its close button, by skip or by F3 (cheat
// mode). Either the button is let go first, as a player does to reach the close and skip buttons, or
// the window closes in the middle of the drag and the button stays held with the cursor moving until
// long after the window is gone (no button can be clicked then: the test calls what the close and
// skip buttons call; F3 is pressed as usual). From the frame the window starts closing, the sound
// leaves the sound player and the mixer's channels within its fade (the fan and the lock stop theirs
// at once, the key fades its rub over 0.3 s) and does not come back.

namespace
{
enum class eCloseBy
{
    Close,
    Skip,
    F3
};
const char* const kCloseByNames[] = {"Close", "Skip", "F3"};

struct sLoopCase
{
    const char* key;
    const char* sound;
    eCloseBy by;
    bool midDrag;
    // Seconds the sound may still play once the window starts closing.
    f32 fade;
};

inline void PrintTo(const sLoopCase& loop, std::ostream* out)
{
    *out << loop.key << " " << int(loop.by) << (loop.midDrag ? " mid-drag" : "");
}

// An instance of the sound listed by the sound player, or a mixer channel playing its decoder.
bool IsHeard(const cResourceHandle<cSoundResource>& sound)
{
    if (cSoundPlayer::GetInstance()->HasSound(sound))
        return true;
    for (cSoundChannel* channel : cSoundManager::GetInstance()->GetSoundChannels())
        if (channel->GetDecoder() == sound->GetDecoder() && channel->IsBufferPlaying())
            return true;
    return false;
}

// Frame i of a drag that keeps the puzzle's loop going: round the lock's middle, back and forth
// over the key's first patch, or beside the fan's magnet where it was taken.
void KeepDragging(cPuzzleInput& b, cMinigameBase* game, const cVector3d& anchor, int i)
{
    if (game->GetName() == "lock")
    {
        const f32 angle = -0.1f - 0.01f * f32(i % 10);
        b.MoveTo(anchor.x + 50.0f * std::cos(angle), anchor.y + 50.0f * std::sin(angle));
    }
    else
        b.MoveTo(anchor.x + f32(i % 2) * 3.0f, anchor.y);
}

// Starts the puzzle's loop with the left button held; gives the point the drag keeps moving about.
cVector3d StartLoop(cPuzzleInput& b, cMinigameBase* game, const cResourceHandle<cSoundResource>& sound)
{
    const std::string key = game->GetName();
    if (key == "lock")
    {
        const cVector3d centre(560.0f, 400.0f, 0.0f);
        b.Press(centre.x + 50.0f, centre.y);
        for (int i = 1; i <= 10; ++i)
        {
            b.MoveTo(centre.x + 50.0f * std::cos(-0.01f * f32(i)),
                     centre.y + 50.0f * std::sin(-0.01f * f32(i)));
            b.Frame();
        }
        return centre;
    }
    if (key == "key")
    {
        const cVector3d cloth = cMinigameBench::CentreOf(Child(game, "platok"));
        const cVector3d patch = cMinigameBench::CentreOf(As<cMinigameKey>(game)->GetKeyPieces()[0]);
        b.Press(cloth.x, cloth.y);
        b.DragTo(patch.x, patch.y);
        for (int i = 0; i < 30 && !IsHeard(sound); ++i)
        {
            KeepDragging(b, game, patch, i);
            b.Frame();
        }
        return patch;
    }
    // The fan's "vents" plays from the start; its magnet is held.
    const cVector3d magnet = cMinigameBench::CentreOf(Child(game, "magnit"));
    b.Press(magnet.x, magnet.y);
    return magnet;
}
// Closes the window in the frame that ends here (F3, or a click on its button), or between frames
// (mid-drag, where the buttons cannot be clicked). F3 is let go in the next frame; a drag still held
// moves on in each frame, counted by frame.
void CloseBy(cPuzzleInput& b, cMinigameBase* game, eCloseBy by, bool midDrag, const cVector3d& anchor,
             int* frame)
{
    switch (by)
    {
    case eCloseBy::F3:
    {
        cMinigameBench::SetCheatMode(true);
        platform::Event down;
        down.type = platform::EventType::KeyDown;
        down.key = platform::KeyF3;
        b.m_pending.push_back(down);
        if (midDrag)
            KeepDragging(b, game, anchor, (*frame)++);
        b.Frame();
        platform::Event up = down;
        up.type = platform::EventType::KeyUp;
        b.m_pending.push_back(up);
        break;
    }
    case eCloseBy::Close:
    case eCloseBy::Skip:
        if (midDrag)
            by == eCloseBy::Close ? game->Close() : game->Skip();
        else
            b.ClickOn(Child(game, by == eCloseBy::Close ? "border/close" : "border/skip"));
        break;
    }
}
} // namespace

std::string LoopCaseName(const ::testing::TestParamInfo<sLoopCase>& info)
{
    return std::string(info.param.key) + kCloseByNames[int(info.param.by)] +
           (info.param.midDrag ? "MidDrag" : "");
}

class cLoopingSounds : public cPuzzleInput, public ::testing::WithParamInterface<sLoopCase>
{
};

TEST_P(cLoopingSounds, TheLoopEndsWithItsWindow)
{
    const sLoopCase& loop = GetParam();
    MakeVictoryEffect();
    cMinigameBase* game = MakeAndOpen(loop.key);
    ASSERT_NE(game, nullptr);
    RunFor(0.5f);
    if (loop.by == eCloseBy::Skip)
    {
        for (int i = 0; i < 600 && !game->IsSkipFull(); ++i)
            Frame();
        ASSERT_TRUE(game->IsSkipFull());
    }
    const cResourceHandle<cSoundResource> sound(loop.sound);
    ASSERT_TRUE(sound);
    const cVector3d anchor = StartLoop(*this, game, sound);
    ASSERT_TRUE(IsHeard(sound));
    ASSERT_FALSE(game->IsClosing());
    if (!loop.midDrag)
        Release();

    int frame = 0;
    CloseBy(*this, game, loop.by, loop.midDrag, anchor, &frame);
    ASSERT_TRUE(game->IsClosing());

    // Two seconds, the button still held when the window closed mid-drag.
    const int limit = int(loop.fade / kStep) + 3;
    int heardFrames = 0;
    int lastHeard = 0;
    for (int f = 1; f <= 128; ++f)
    {
        if (loop.midDrag)
            KeepDragging(*this, game, anchor, frame++);
        Frame();
        if (IsHeard(sound))
        {
            ++heardFrames;
            lastHeard = f;
        }
    }
    EXPECT_FALSE(game->GetProperties().IsVisible());
    EXPECT_EQ(game->GetResult(), loop.by == eCloseBy::Close ? "" : "win");
    // Heard without a break from the close, and no longer than its fade.
    EXPECT_EQ(heardFrames, lastHeard);
    EXPECT_LE(lastHeard, limit);
    if (loop.midDrag)
    {
        Release();
        Frames(8);
    }
    EXPECT_FALSE(IsHeard(sound));
}

INSTANTIATE_TEST_SUITE_P(Loops, cLoopingSounds,
                         ::testing::Values(sLoopCase{"fan", "vents", eCloseBy::Close, false, 0.0f},
                                           sLoopCase{"fan", "vents", eCloseBy::Skip, false, 0.0f},
                                           sLoopCase{"fan", "vents", eCloseBy::F3, false, 0.0f},
                                           sLoopCase{"fan", "vents", eCloseBy::Close, true, 0.0f},
                                           sLoopCase{"fan", "vents", eCloseBy::Skip, true, 0.0f},
                                           sLoopCase{"fan", "vents", eCloseBy::F3, true, 0.0f},
                                           sLoopCase{"lock", "shpilka_loop", eCloseBy::Close, false, 0.0f},
                                           sLoopCase{"lock", "shpilka_loop", eCloseBy::Skip, false, 0.0f},
                                           sLoopCase{"lock", "shpilka_loop", eCloseBy::F3, false, 0.0f},
                                           sLoopCase{"lock", "shpilka_loop", eCloseBy::Close, true, 0.0f},
                                           sLoopCase{"lock", "shpilka_loop", eCloseBy::Skip, true, 0.0f},
                                           sLoopCase{"lock", "shpilka_loop", eCloseBy::F3, true, 0.0f},
                                           sLoopCase{"key", "cloth_rub", eCloseBy::Close, false, 0.3f},
                                           sLoopCase{"key", "cloth_rub", eCloseBy::Skip, false, 0.3f},
                                           sLoopCase{"key", "cloth_rub", eCloseBy::F3, false, 0.3f},
                                           sLoopCase{"key", "cloth_rub", eCloseBy::Close, true, 0.3f},
                                           sLoopCase{"key", "cloth_rub", eCloseBy::Skip, true, 0.3f},
                                           sLoopCase{"key", "cloth_rub", eCloseBy::F3, true, 0.3f}),
                         LoopCaseName);

// The key closed in the middle of a drag, the button held and the cursor rubbing on: the drag ends
// with the window, the cloth goes home and stays there, what was rubbed stays as it was and nothing
// is heard. Reopened, the puzzle has all its dirt back, an empty indicator, and a new drag rubs with
// its sound as the first one did.
class cKeyClosedMidDrag : public cPuzzleInput, public ::testing::WithParamInterface<eCloseBy>
{
};

TEST_P(cKeyClosedMidDrag, EndsTheDragAndReopensDirty)
{
    const eCloseBy by = GetParam();
    MakeVictoryEffect();
    auto* key = dynamic_cast<cMinigameKey*>(MakeAndOpen("key"));
    ASSERT_NE(key, nullptr);
    RunFor(0.5f);
    const cResourceHandle<cSoundResource> sound("cloth_rub");
    cSceneObject* cloth = Child(key, "platok");
    const cVector3d home = cloth->GetTransform().GetWorldMatrix().GetTranslation();
    const size_t patches = key->GetDirt().size();
    ASSERT_GT(patches, 0u);

    const cVector3d anchor = StartLoop(*this, key, sound);
    ASSERT_TRUE(key->IsDragging());
    ASSERT_TRUE(IsHeard(sound));
    cSceneObject* patch = key->GetKeyPieces()[0];
    const f32 rubbed = patch->GetTransform().GetColor().a;
    EXPECT_LT(rubbed, 1.0f);

    int frame = 0;
    CloseBy(*this, key, by, true, anchor, &frame);
    ASSERT_TRUE(key->IsClosing());
    EXPECT_FALSE(key->IsDragging());
    EXPECT_FALSE(key->IsReturning());
    for (int f = 0; f < 64; ++f)
    {
        KeepDragging(*this, key, anchor, frame++);
        Frame();
        const cVector3d at = cloth->GetTransform().GetWorldMatrix().GetTranslation();
        ASSERT_EQ(at.x, home.x) << f;
        ASSERT_EQ(at.y, home.y) << f;
    }
    EXPECT_FALSE(key->GetProperties().IsVisible());
    EXPECT_FALSE(key->IsDragging());
    EXPECT_EQ(key->GetResult(), by == eCloseBy::Close ? "" : "win");
    EXPECT_EQ(patch->GetTransform().GetColor().a, rubbed);
    EXPECT_FALSE(IsHeard(sound));
    Release();
    Frames(4);
    EXPECT_FALSE(IsHeard(sound));

    Open(key);
    RunFor(0.5f);
    EXPECT_TRUE(key->GetProperties().IsVisible());
    EXPECT_FALSE(key->IsSolved());
    EXPECT_EQ(key->GetResult(), "");
    EXPECT_EQ(key->GetDirt().size(), patches);
    for (cSceneObject* dirt : key->GetDirt())
        EXPECT_EQ(dirt->GetTransform().GetColor().a, 1.0f) << dirt->GetName();
    EXPECT_EQ(key->GetMotionProxy().GetMotionTime("fill_ind"), 0.0f);
    EXPECT_FALSE(IsHeard(sound));

    StartLoop(*this, key, sound);
    EXPECT_TRUE(key->IsDragging());
    EXPECT_TRUE(IsHeard(sound));
    EXPECT_LT(patch->GetTransform().GetColor().a, 1.0f);
    Release();
}

std::string CloseByName(const ::testing::TestParamInfo<eCloseBy>& info)
{
    return kCloseByNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, cKeyClosedMidDrag,
                         ::testing::Values(eCloseBy::Close, eCloseBy::Skip, eCloseBy::F3), CloseByName);

// A second drag soon after a release, within the half second the first drag's rub is kept for: its
// rubbing is heard again, not left to the first drag's loop, which fades from the release.
TEST_F(cPuzzleInput, KeyRubIsHeardAgainOnADragSoonAfterARelease)
{
    MakeVictoryEffect();
    auto* key = dynamic_cast<cMinigameKey*>(MakeAndOpen("key"));
    ASSERT_NE(key, nullptr);
    RunFor(0.5f);
    const cResourceHandle<cSoundResource> sound("cloth_rub");
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    // The patch nearest the cloth's home, so that the glide back is short.
    const cVector3d patch = cMinigameBench::CentreOf(Child(key, "dirt_part_4"));
    const cVector3d cloth = cMinigameBench::CentreOf(Child(key, "platok"));

    Press(cloth.x, cloth.y);
    DragTo(patch.x, patch.y);
    for (int i = 0; i < 30 && !player->IsSoundPlaying(sound); ++i)
    {
        KeepDragging(*this, key, patch, i);
        Frame();
    }
    ASSERT_TRUE(player->IsSoundPlaying(sound));
    Release();
    ASSERT_TRUE(key->IsReturning());
    ASSERT_LT(key->GetGlideDuration(), 0.4f);
    for (int i = 0; i < 64 && key->IsReturning(); ++i)
        Frame();
    ASSERT_FALSE(key->IsReturning());

    Press(cloth.x, cloth.y);
    ASSERT_TRUE(key->IsDragging());
    for (int i = 0; i < 20; ++i)
    {
        KeepDragging(*this, key, patch, i);
        Frame();
    }
    EXPECT_TRUE(player->IsSoundPlaying(sound));
    Release();
}

// An outer light of the triangles is hidden while the triangle edge facing it shows another colour;
// a dim mark of its colour stays in its place, so the board shows what every edge must meet.
TEST_F(cPuzzleInput, TrianglesOuterLightsLeaveADimMarkOfTheirColourWhenOut)
{
    MakeVictoryEffect();
    auto* game = dynamic_cast<cMinigameBase*>(MakeAndOpen("triangles"));
    ASSERT_NE(game, nullptr);
    RunFor(0.5f);
    int out = 0;
    for (const char* name : {"light_green_0", "light_white_1", "light_red_0", "light_yellow_4",
                             "light_yellow_0", "light_red_4", "light_white_0", "light_green_15",
                             "light_yellow_13", "light_green_16", "light_white_13", "light_red_13"})
    {
        cSceneObject* light = Child(game, name);
        // "light_green_0" leaves "mark_green_0".
        cSceneObject* mark = Child(game, "mark_" + std::string(name).substr(6));
        ASSERT_NE(mark, nullptr) << name;
        out += !light->GetProperties().IsVisible();
        EXPECT_TRUE(mark->GetProperties().IsVisible()) << name;
        const cVector3d at = cMinigameBench::CentreOf(light);
        const cVector3d dim = cMinigameBench::CentreOf(mark);
        EXPECT_NEAR(dim.x, at.x, 0.5f) << name;
        EXPECT_NEAR(dim.y, at.y, 0.5f) << name;
        // Dimmed, as the triangles' own marks are.
        EXPECT_LT(mark->GetTransform().GetColor().r, 0.5f) << name;
    }
    // The triangles start turned at random: some outer lights are out.
    EXPECT_GT(out, 0);
}

// The lock's pick is seen where its position says: turned clockwise by as many radians as the cursor
// carried it round its middle, so that a player can steer it onto the spot.
TEST_F(cPuzzleInput, LockPickTurnsOnScreenAsFarAsTheCursorCarriesIt)
{
    MakeVictoryEffect();
    auto* lock = dynamic_cast<cMinigameLock*>(MakeAndOpen("lock"));
    ASSERT_NE(lock, nullptr);
    RunFor(0.5f);
    cSceneObject* pick = Child(lock, "shpilka");
    const f32 cx = 560.0f;
    const f32 cy = 400.0f;
    Press(cx + 50.0f, cy);
    f32 angle = 0.0f;
    for (f32 stop : {0.1f, 0.35f, 0.6f})
    {
        while (angle > -stop)
        {
            angle -= 0.02f;
            MoveTo(cx + 50.0f * std::cos(angle), cy + 50.0f * std::sin(angle));
            Frame();
        }
        Frame();
        ASSERT_NEAR(lock->GetPickPosition(), stop, 0.03f);
        const cMatrix& world = pick->GetTransform().GetWorldMatrix();
        EXPECT_NEAR(std::atan2(world.m[0][1], world.m[0][0]), -lock->GetPickPosition(), 0.01f) << stop;
    }
    Release();
}

// The statue closed with its crown taken away and opened again: the states start afresh, so every
// struck part must stand in its place again, where it can be struck anew.
TEST_F(cPuzzleInput, StatueReopensWhole)
{
    MakeVictoryEffect();
    auto* statue = dynamic_cast<cMinigameStatue*>(MakeAndOpen("statue"));
    ASSERT_NE(statue, nullptr);
    RunFor(0.5f);
    cSceneObject* feather = Child(statue, "body/1_pero");
    const cMatrix home = feather->GetTransform().GetLocalMatrix();
    const f32 shown = feather->GetTransform().GetColor().a;
    ClickOn(feather);
    Settle(statue);
    ASSERT_EQ(statue->GetStates().count("1_pero"), 1u);
    ASSERT_NE(feather->GetTransform().GetLocalMatrix().GetTranslation().y, home.GetTranslation().y);

    statue->Close();
    RunFor(1.0f);
    Open(statue);
    RunFor(0.5f);
    EXPECT_TRUE(statue->GetStates().empty());
    EXPECT_EQ(feather->GetTransform().GetLocalMatrix().GetTranslation().y, home.GetTranslation().y);
    EXPECT_EQ(feather->GetTransform().GetColor().a, shown);
    ClickOn(feather);
    EXPECT_EQ(statue->GetStates().count("1_pero"), 1u);
}

// The globe asks for the white house first, before any table has faded in: its card is on show from
// the opening, at the head of the column, and each table fades in below it in its own place.
TEST_F(cPuzzleInput, GlobeShowsTheHouseCardFromTheOpening)
{
    MakeVictoryEffect();
    auto* globe = dynamic_cast<cMinigameGlobe*>(MakeAndOpen("globe"));
    ASSERT_NE(globe, nullptr);
    RunFor(0.5f);
    ASSERT_EQ(globe->GetStep(), 0);
    cSceneObject* house = Child(globe, "table_house");
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(house->GetProperties().IsVisible());
    EXPECT_EQ(house->GetTransform().GetColor().a, 1.0f);
    f32 above = cMinigameBench::CentreOf(house).y;
    for (const char* name : {"table_sprut", "table_alifant", "table_tiger", "table_shark"})
    {
        cSceneObject* table = Child(globe, name);
        ASSERT_NE(table, nullptr) << name;
        EXPECT_EQ(table->GetTransform().GetColor().a, 0.0f) << name;
        // The scene's y grows upward: each card a whole card's height below the one before.
        const f32 y = cMinigameBench::CentreOf(table).y;
        EXPECT_GE(above - y, 64.0f) << name;
        above = y;
    }
}
