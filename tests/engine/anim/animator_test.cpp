/*
 * Drives a small rig's animator with clips and controllers written as JSON, and checks state
 * names, bone poses, recorded hooks and log messages. SetUp writes the common files; a test adds
 * its own where needed, builds a rig, then alternates calls on the animator with frames of 1/8 s.
 * The first frame after a state starts by Play or at entry samples time 0, so N frames reach (N -
 * 1) / 8 s. Setting a parameter changes no state until a frame runs, while Play outside a hook
 * switches within the call. Log captures are created before the calls whose messages they count.
 */
#include "anim_fixture.h"

#include "engine/anim/clip.h"
#include "engine/time/time.h"

#include <functional>

namespace anim_test {
namespace {

using vd::Quat;
using vd::Vec3;

// Still: Hips at the origin, Tail turned -90 about z. Lift: Hips up at 8, Arm turned 90 about z.
// Slide: Hips from x 0 to x 1 over one second, once. Loop: Hips from x 0 to x 2, looping.
constexpr const char* kStill = R"({"type": "AnimClip", "length": 1, "loop": true, "curves": [
  {"bone": "Hips", "position": [[0, 0, 0, 0]], "rotation": [[0, 0, 0, 0, 1]]},
  {"bone": "Tail", "rotation": [[0, 0, 0, -90]]}]})";
// A key is its time followed by the value: [0, 0, 8, 0] puts the bone at (0, 8, 0) at time 0, and
// a rotation of four numbers is the time and three angles in degrees. One key per track makes the
// pose constant, so during a fade from Still to Lift the bones depend on the fade weight alone.
constexpr const char* kLift = R"({"type": "AnimClip", "length": 1, "loop": true, "curves": [
  {"bone": "Hips", "position": [[0, 0, 8, 0]]},
  {"bone": "Arm", "rotation": [[0, 0, 0, 90]]}]})";
// Moves one unit in one second, so the x of Hips equals the state time until the end and tests can
// read the time from the bone.
constexpr const char* kSlide = R"({"type": "AnimClip", "length": 1, "curves": [
  {"bone": "Hips", "position": [[0, 0, 0, 0], [1, 1, 0, 0]]}]})";
// The first and last keys differ, which makes the jump from the end of a loop to its start
// visible.
constexpr const char* kLoop = R"({"type": "AnimClip", "length": 1, "loop": true, "curves": [
  {"bone": "Hips", "position": [[0, 0, 0, 0], [1, 2, 0, 0]]}]})";

// Idle (Still) -run-> Run (Lift) over 0.5 s; Slide and Loop reachable by Play.
constexpr const char* kFade = R"({"type": "AnimatorController",
  "parameters": [{"name": "run", "type": "Trigger"}, {"name": "count", "type": "Int", "default": 4}],
  "entry": "Idle",
  "states": [{"name": "Idle", "clip": "assets/anims/Still.json"},
             {"name": "Run", "clip": "assets/anims/Lift.json"},
             {"name": "Slide", "clip": "assets/anims/Slide.json"},
             {"name": "Loop", "clip": "assets/anims/Loop.json"}],
  "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "run"}], "duration": 0.5},
                  {"from": "Slide", "to": "Run", "conditions": [{"parameter": "run"}]}]})";

// The fixture has the same name as the engine's class, so the tests write vd::Animator when they
// mean the component.
class Animator : public AnimTest {
 protected:
  void SetUp() override {
    // The base clears the hook trace, which is static and would otherwise carry entries over from
    // an earlier test.
    AnimTest::SetUp();
    Write("assets/anims/Still.json", kStill);
    Write("assets/anims/Lift.json", kLift);
    Write("assets/anims/Slide.json", kSlide);
    Write("assets/anims/Loop.json", kLoop);
    Write("assets/anims/Fade.json", kFade);
  }
  static float Degrees(Quat a, Quat b) { return vd::math::Angle(a, b); }
  // The Arm key of Lift as a bone holds it (transforms keep their rotations normalised).
  Quat LiftArm() {
    // Curves()[1] is the Arm curve, the second one in kLift; reordering the curves there breaks
    // this. Taking the loaded key instead of computing the angle again lets tests compare with
    // exact equality.
    return glm::normalize(
        f.GetEngine().Assets().Load<vd::AnimClip>("assets/anims/Lift.json")->Curves()[1].rotation[0].value);
  }
};

// One rig goes through all the steps in order, so a step starts from the state and the triggers
// that the one before it left behind.
TEST_F(Animator, TriggersStaySetUntilATransitionTakesThem) {
  Write("assets/anims/Triggers.json", R"({"type": "AnimatorController",
    "parameters": [{"name": "go", "type": "Trigger"}, {"name": "back", "type": "Trigger"},
                   {"name": "later", "type": "Trigger"}],
    "states": [{"name": "Idle"}, {"name": "Wave"}, {"name": "Spin"}],
    "transitions": [{"from": "Idle", "to": "Wave", "conditions": [{"parameter": "go"}]},
                    {"from": "Wave", "to": "Spin", "conditions": [{"parameter": "go"}]},
                    {"from": "Wave", "to": "Idle", "conditions": [{"parameter": "back"}]},
                    {"from": "Idle", "to": "Spin", "conditions": [{"parameter": "later"}]},
                    {"from": "Spin", "to": "Idle", "conditions": [{"parameter": "back"}]}]})");
  Rig r = MakeRig("assets/anims/Triggers.json");
  vd::Animator* a = r.animator;
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* state;
    // Checked after the step; an empty list checks the state alone.
    std::vector<std::pair<const char*, bool>> triggers;
  };
  std::vector<Step> steps = {
      {"starts at the first state", [] {}, "Idle", {{"go", false}}},
      {"a trigger takes a transition and is used up",
       [&] {
         // Wave also has a transition on "go". If the trigger stayed set, the rig would move on to
         // Spin in the next step's frames.
         a->SetTrigger("go");
         Frames();
       },
       "Wave",
       {{"go", false}}},
      {"one trigger takes one transition only", [&] { Frames(3); }, "Wave", {}},
      {"a trigger no transition of this state tests stays set",
       [&] {
         // Only Idle tests "later", and the rig is in Wave, so the trigger has to wait.
         a->SetTrigger("later");
         Frames(3);
       },
       "Wave",
       {{"later", true}}},
      {"another trigger leaves; the waiting one is still set",
       [&] {
         // One frame takes one transition: the rig arrives in Idle with "later" set, yet goes on
         // to Spin only in the next frame.
         a->SetTrigger("back");
         Frames();
       },
       "Idle",
       {{"later", true}, {"back", false}}},
      {"the waiting trigger is taken when a transition tests it", [&] { Frames(); }, "Spin", {{"later", false}}},
      {"a reset trigger takes nothing",
       [&] {
         // Spin has a transition on "back", so the rig would return to Idle if the reset did not
         // work.
         a->SetTrigger("back");
         a->ResetTrigger("back");
         Frames(2);
       },
       "Spin",
       {{"back", false}}},
  };
  for (auto& s : steps) {
    s.act();
    EXPECT_EQ(a->CurrentState(), s.state) << s.what;
    for (auto& [name, set] : s.triggers) EXPECT_EQ(a->GetTrigger(name), set) << s.what << ": " << name;
  }
}

// Each case writes a controller with a single transition from Start to End, sets its parameters,
// and sees after one frame whether the transition was taken.
TEST_F(Animator, ConditionsOnIntBoolAndFloatParameters) {
  struct Case {
    const char* what;
    // JSON text of the condition list, pasted into the controller below.
    const char* conditions;
    std::function<void(vd::Animator&)> set;
    bool taken;
  };
  // These make setters for the table. The inner lambda copies v, because the parameter is gone by
  // the time the setter runs.
  auto i = [](int v) { return [v](vd::Animator& a) { a.SetInteger("i", v); }; };
  auto b = [](bool v) { return [v](vd::Animator& a) { a.SetBool("b", v); }; };
  auto fl = [](float v) { return [v](vd::Animator& a) { a.SetFloat("f", v); }; };
  const char* gt2 = R"([{"parameter": "i", "test": "Greater", "value": 2}])";
  const char* lt0 = R"([{"parameter": "i", "test": "Less", "value": 0}])";
  const char* eq2 = R"([{"parameter": "i", "test": "Equal", "value": 2}])";
  const char* ne2 = R"([{"parameter": "i", "test": "NotEqual", "value": 2}])";
  // Without a "test" a Bool is taken when true. An Int has no such default; see
  // ControllerMistakesAreWarnedAndLeftOut.
  const char* bAuto = R"([{"parameter": "b"}])";
  const char* bTrue = R"([{"parameter": "b", "test": "IsTrue"}])";
  const char* bFalse = R"([{"parameter": "b", "test": "IsFalse"}])";
  const char* fGt = R"([{"parameter": "f", "test": "Greater", "value": 0.5}])";
  const char* fLt = R"([{"parameter": "f", "test": "Less", "value": 0.5}])";
  // Conditions of one transition are joined by "and": both have to hold.
  const char* both = R"([{"parameter": "t"}, {"parameter": "i", "test": "Equal", "value": 1}])";
  const std::vector<Case> cases = {
      {"int above", gt2, i(3), true},
      {"int at the threshold is not above", gt2, i(2), false},
      {"int below", lt0, i(-1), true},
      {"int at the threshold is not below", lt0, i(0), false},
      {"int equal", eq2, i(2), true},
      {"int not equal", eq2, i(3), false},
      {"int differs", ne2, i(5), true},
      {"int same", ne2, i(2), false},
      {"bool set (default test)", bAuto, b(true), true},
      {"bool clear (default test)", bAuto, b(false), false},
      {"bool true test on false", bTrue, b(false), false},
      {"bool false test on false", bFalse, b(false), true},
      {"bool false test on true", bFalse, b(true), false},
      {"float above", fGt, fl(0.75f), true},
      {"float at the threshold", fGt, fl(0.5f), false},
      {"float below", fLt, fl(0.25f), true},
      {"trigger and int, only the trigger", both, [](vd::Animator& a) { a.SetTrigger("t"); }, false},
      {"trigger and int, both hold", both,
       [](vd::Animator& a) {
         a.SetTrigger("t");
         a.SetInteger("i", 1);
       },
       true},
      {"no conditions", "[]", [](vd::Animator&) {}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A path of its own for each case keeps the cases from loading one another's controller.
    std::string path = "assets/anims/Cond" + std::to_string(n++) + ".json";
    Write(path, std::string(R"({"type": "AnimatorController",
      "parameters": [{"name": "i", "type": "Int"}, {"name": "b", "type": "Bool"},
                     {"name": "f", "type": "Float"}, {"name": "t", "type": "Trigger"}],
      "states": [{"name": "Start"}, {"name": "End"}],
      "transitions": [{"from": "Start", "to": "End", "conditions": )") +
                    c.conditions + "}]}");
    // n has already been raised, so file Cond0 goes with object Case1.
    Rig r = MakeRig(path, std::string("Case") + std::to_string(n));
    c.set(*r.animator);
    Frames();
    EXPECT_EQ(r.animator->CurrentState(), c.taken ? "End" : "Start") << c.what;
    // The expectation below is read from the case's label: it looks for the words "only the
    // trigger". Rewording that label changes what is checked. In the other cases not taken, the
    // trigger was not set and has to read false.
    if (!c.taken && r.animator->HasParameter("t")) {
      // A trigger of a transition that was not taken is still waiting.
      bool wasSet = std::string(c.what).find("only the trigger") != std::string::npos;
      EXPECT_EQ(r.animator->GetTrigger("t"), wasSet) << c.what;
    }
    vd::Destroy(r.root);
  }
}

// Slide lasts one second, so the played fraction equals the state time in seconds. The first rig
// passes 0.5 without "go" and therefore skips Half; the transition without conditions takes it to
// Next at 1.
TEST_F(Animator, ExitTimeWaitsForThePlayedFraction) {
  Write("assets/anims/Exit.json", R"({"type": "AnimatorController",
    "parameters": [{"name": "go", "type": "Trigger"}],
    "states": [{"name": "Once", "clip": "assets/anims/Slide.json"}, {"name": "Next"}, {"name": "Half"}],
    "transitions": [{"from": "Once", "to": "Half", "hasExitTime": true, "exitTime": 0.5,
                     "conditions": [{"parameter": "go"}]},
                    {"from": "Once", "to": "Next", "hasExitTime": true, "exitTime": 1}]})");
  Rig r = MakeRig("assets/anims/Exit.json");
  Frames(8);  // time 0, then seven steps of 1/8 s: 0.875
  EXPECT_EQ(r.animator->CurrentState(), "Once");
  EXPECT_FLOAT_EQ(r.animator->NormalizedTime(), 0.875f);
  Frames();  // time 1: played once through
  EXPECT_EQ(r.animator->CurrentState(), "Next");

  // Here the trigger is set from the start, so the exit time alone holds the transition back.
  // Reaching the exit time exactly is enough: 0.375 waits, 0.5 goes.
  Rig q = MakeRig("assets/anims/Exit.json", "Other");
  q.animator->SetTrigger("go");
  Frames(4);  // time 0.375: too early; the trigger waits
  EXPECT_EQ(q.animator->CurrentState(), "Once");
  EXPECT_TRUE(q.animator->GetTrigger("go"));
  Frames();  // time 0.5
  EXPECT_EQ(q.animator->CurrentState(), "Half");
  EXPECT_FALSE(q.animator->GetTrigger("go"));
}

TEST_F(Animator, CrossFadeBlendsAndEndsExactlyOnTheTargetPose) {
  Rig r = MakeRig("assets/anims/Fade.json");
  // One frame poses the bones from Still, so the fade has a known pose to start from.
  Frames();
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 0, 0));
  EXPECT_NEAR(Degrees(r.tail->LocalRotation(), vd::math::FromEuler({0, 0, -90})), 0, 1e-3);

  r.animator->SetTrigger("run");
  Frames();  // the fade starts at weight 0
  EXPECT_TRUE(r.animator->IsInTransition());
  // The target is the current state from the first frame of the fade, although its weight is still
  // 0.
  EXPECT_EQ(r.animator->CurrentState(), "Run");
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 0, 0));

  struct Step {
    float weight;
    float hipsY;
    float armDeg;   // toward +90 from the rest pose
    float tailDeg;  // from -90 back toward the rest pose
  };
  // A frame adds 0.125 / 0.5 = 0.25 to the weight. At 0.25 Hips is at 8 * 0.25 = 2, Arm at 90 *
  // 0.25 = 22.5 and Tail at -90 * 0.75 = -67.5. Lift has no curve for Tail, so that bone fades
  // toward its rest pose.
  for (Step s : {Step{0.25f, 2, 22.5f, -67.5f}, Step{0.5f, 4, 45, -45}, Step{0.75f, 6, 67.5f, -22.5f}}) {
    Frames();
    EXPECT_TRUE(r.animator->IsInTransition()) << s.weight;
    EXPECT_NEAR(r.hips->LocalPosition().y, s.hipsY, 1e-5) << s.weight;
    EXPECT_NEAR(Degrees(r.arm->LocalRotation(), vd::math::FromEuler({0, 0, s.armDeg})), 0, 1e-2) << s.weight;
    EXPECT_NEAR(Degrees(r.tail->LocalRotation(), vd::math::FromEuler({0, 0, s.tailDeg})), 0, 1e-2) << s.weight;
  }
  Frames();  // 0.5 s: the end
  EXPECT_FALSE(r.animator->IsInTransition());
  // Exact equality from here on: at the end the bones hold the target pose itself, with no
  // rounding left over from the blend.
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 8, 0));
  EXPECT_EQ(r.arm->LocalRotation(), LiftArm());
  // Tail is only in the clip faded out of: back exactly to the pose it had when bound.
  EXPECT_EQ(r.tail->LocalRotation(), Quat(1, 0, 0, 0));
  EXPECT_EQ(r.tail->LocalPosition(), Vec3(0, -1, 0));
  // Later frames must not drift from that pose either.
  Frames(3);
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 8, 0));
  EXPECT_EQ(r.arm->LocalRotation(), LiftArm());
}

TEST_F(Animator, PlaySwitchesAtOnceAndStartsTheStateAtTimeZero) {
  Rig r = MakeRig("assets/anims/Fade.json");
  Frames(2);
  r.animator->Play("Slide");
  // Checked before a frame runs: Play has switched already, and without a fade.
  EXPECT_EQ(r.animator->CurrentState(), "Slide");
  EXPECT_FALSE(r.animator->IsInTransition());
  // The first frame shows time 0 and the second shows 0.125; Play does not skip the start of the
  // clip.
  Frames();
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 0, 0));
  Frames();
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0.125f, 0, 0));

  // Playing the current state again restarts it.
  r.animator->Play("Slide");
  Frames();
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 0, 0));

  // Play in the middle of a cross-fade drops the fade.
  r.animator->Play("Idle");
  r.animator->SetTrigger("run");
  // Two frames are shorter than the 0.5 s fade, so it is still under way when Play interrupts it.
  Frames(2);
  ASSERT_TRUE(r.animator->IsInTransition());
  r.animator->Play("Slide");
  EXPECT_FALSE(r.animator->IsInTransition());
  Frames();
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 0, 0));

  vd::LogCapture log;
  // An unknown name leaves the current state running and logs one warning, which also gives the
  // controller's name, taken from its file Fade.json.
  r.animator->Play("Nowhere");
  EXPECT_EQ(r.animator->CurrentState(), "Slide");
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "Play(\"Nowhere\")"), 1);
  EXPECT_TRUE(log.Contains("'Fade'"));
}

TEST_F(Animator, CrossFadeToFadesFromTheCurrentState) {
  Rig r = MakeRig("assets/anims/Fade.json");
  Frames();
  // Needs neither a trigger nor a condition; the caller gives the target and the duration.
  r.animator->CrossFadeTo("Run", 0.25f);
  EXPECT_TRUE(r.animator->IsInTransition());
  Frames();
  // A fade asked for between frames already advances in the next one: 0.125 / 0.25 = 0.5, and 8 *
  // 0.5 = 4. A transition taken during a frame shows weight 0 in that frame instead.
  EXPECT_NEAR(r.hips->LocalPosition().y, 4, 1e-5);
  Frames();
  EXPECT_FALSE(r.animator->IsInTransition());
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 8, 0));
}

TEST_F(Animator, ADisabledAnimatorLeavesTheBonesAloneAndRestartsAtEntry) {
  // Switching off the whole object and switching off just the component have to behave alike.
  for (bool byObject : {false, true}) {
    Rig r = MakeRig("assets/anims/Fade.json", byObject ? "ByObject" : "ByComponent");
    auto setOn = [&](bool on) {
      if (byObject) {
        r.root->SetActive(on);
      } else {
        r.animator->SetEnabled(on);
      }
    };
    // Run is not the entry state and 9 is not the default of "count", so the checks after
    // switching on can tell a restart from a resume and kept values from reset ones.
    r.animator->Play("Run");
    r.animator->SetInteger("count", 9);
    Frames();
    ASSERT_EQ(r.hips->LocalPosition(), Vec3(0, 8, 0));

    setOn(false);
    EXPECT_FALSE(r.animator->IsRunning());
    // A stopped animator is in no state and reports an empty name.
    EXPECT_EQ(r.animator->CurrentState(), "");
    // Moved by hand to a pose found in none of the clips, so a write by the animator would show.
    r.hips->SetLocalPosition({5, 5, 5});
    r.arm->SetLocalRotation(vd::math::FromEuler({10, 0, 0}));
    Frames(4);
    EXPECT_EQ(r.hips->LocalPosition(), Vec3(5, 5, 5));
    EXPECT_NEAR(Degrees(r.arm->LocalRotation(), vd::math::FromEuler({10, 0, 0})), 0, 1e-4);

    setOn(true);
    // The entry state is entered by the switching on itself, before the next frame.
    EXPECT_EQ(r.animator->CurrentState(), "Idle");
    EXPECT_EQ(r.animator->GetInteger("count"), 9) << "parameters keep their values";
    Frames();
    // Still has a position key for Hips, so the animator takes the bone back from the hand-made
    // pose.
    EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 0, 0));
    vd::Destroy(r.root);
    Frames();
  }
}

TEST_F(Animator, ClipSamplingIsExactAtKeysAndAtTheEnd) {
  Rig r = MakeRig("assets/anims/Fade.json");
  r.animator->Play("Slide");
  // Eight steps of 0.125 add up to exactly 1 in floating point, so the last key can be compared
  // without a tolerance.
  Frames(9);  // time 1 = the end of a clip that plays once
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(1, 0, 0));
  Frames(3);  // held after the end
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(1, 0, 0));

  // A looping clip at a whole number of loops shows its last key, then starts over.
  r.animator->Play("Loop");
  // Time 1 is both the end of one loop and the start of the next; the end wins, giving x 2 and not
  // 0.
  Frames(9);
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(2, 0, 0));
  // Time 1.125 is 0.125 into the second loop, at two units per second: x 0.25.
  Frames();
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0.25f, 0, 0));
  Frames(7);  // two loops
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(2, 0, 0));
}

TEST_F(Animator, TimeScaleZeroFreezesPoseTimeAndTransitions) {
  Rig r = MakeRig("assets/anims/Fade.json");
  r.animator->Play("Slide");
  Frames(3);
  ASSERT_EQ(r.hips->LocalPosition(), Vec3(0.25f, 0, 0));
  vd::Time::SetScale(0);
  // Slide's transition to Run has no exit time and no duration, so the trigger would take it in
  // the next frame if time were running. Frames still run at scale 0, but the trigger has to stay
  // set.
  r.animator->SetTrigger("run");
  Frames(5);
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0.25f, 0, 0));
  EXPECT_EQ(r.animator->StateTime(), 0.25f);
  EXPECT_EQ(r.animator->CurrentState(), "Slide");
  EXPECT_TRUE(r.animator->GetTrigger("run"));
  vd::Time::SetScale(1);
  // With time running again, the waiting trigger is taken in the first frame.
  Frames();
  EXPECT_EQ(r.animator->CurrentState(), "Run");
}

// The speeds multiply: four steps of 1/8 s give 0.5 s, times the animator's speed, the time scale
// and the state's own speed. The last case is 0.5 * 4 * 1 * 0.5 = 1.
TEST_F(Animator, SpeedsScaleTheStateTime) {
  Write("assets/anims/Speeds.json", R"({"type": "AnimatorController",
    "states": [{"name": "Slow", "clip": "assets/anims/Slide.json", "speed": 0.5}]})");
  struct Case {
    const char* controller;
    float animatorSpeed;
    float timeScale;
    float time;  // after four steps of 1/8 s
  };
  const Case cases[] = {{"assets/anims/Fade.json", 1, 1, 0.5f},
                        {"assets/anims/Fade.json", 2, 1, 1.0f},
                        {"assets/anims/Fade.json", 1, 0.5f, 0.25f},
                        {"assets/anims/Speeds.json", 1, 1, 0.25f},
                        {"assets/anims/Speeds.json", 4, 1, 1.0f}};
  int n = 0;
  for (const Case& c : cases) {
    Rig r = MakeRig(c.controller, "Speed" + std::to_string(n++));
    r.animator->SetSpeed(c.animatorSpeed);
    vd::Time::SetScale(c.timeScale);
    // Five frames make four steps, since the first one shows time 0.
    Frames(5);
    EXPECT_FLOAT_EQ(r.animator->StateTime(), c.time) << c.controller << " x" << c.animatorSpeed;
    // The scale is global, not part of the rig, so it is put back before the next case.
    vd::Time::SetScale(1);
    vd::Destroy(r.root);
    Frames();
  }
}

// Wave lies in Actions and Spin in Inner, which is inside Actions; Idle lies directly in the top
// machine. A switch leaves and enters just the machines that do not hold both states, so "top"
// stays silent until the animator stops or starts.
TEST_F(Animator, HooksRunOnStateAndStateMachineEnterAndLeave) {
  Write("assets/anims/Hooks.json", R"({"type": "AnimatorController",
    "parameters": [{"name": "a", "type": "Trigger"}, {"name": "b", "type": "Trigger"},
                   {"name": "c", "type": "Trigger"}],
    "behaviours": [{"type": "HookRecorder", "label": "top"}],
    "machines": [{"name": "Actions", "behaviours": [{"type": "HookRecorder", "label": "actions"}]},
                 {"name": "Inner", "parent": "Actions",
                  "behaviours": [{"type": "HookRecorder", "label": "inner"}]}],
    "states": [{"name": "Idle", "behaviours": [{"type": "HookRecorder", "label": "idle"}]},
               {"name": "Wave", "machine": "Actions", "behaviours": [{"type": "HookRecorder", "label": "wave"}]},
               {"name": "Spin", "machine": "Inner", "behaviours": [{"type": "HookRecorder", "label": "spin"}]}],
    "transitions": [{"from": "Idle", "to": "Spin", "conditions": [{"parameter": "a"}], "duration": 0.25},
                    {"from": "Spin", "to": "Wave", "conditions": [{"parameter": "b"}]},
                    {"from": "Wave", "to": "Idle", "conditions": [{"parameter": "c"}]}]})");
  // Filled by the first step. The steps capture it by reference and depend on running in order.
  Rig r{};
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expect;
  };
  std::vector<Step> steps = {
      {"start enters the top machine, then the entry state",
       [&] { r = MakeRig("assets/anims/Hooks.json", "A"); },
       {"top.enter A#1", "idle.enter A#1"}},
      {"into a nested machine: state left, machines entered outermost first, state entered",
       [&] {
         // The number after # counts the calls of one recorder: "idle" was entered as 1 and is
         // left as 2, while the recorders met for the first time start at 1.
         r.animator->SetTrigger("a");
         Frames();
       },
       {"idle.exit A#2", "actions.enter A#1", "inner.enter A#1", "spin.enter A#1"}},
      {"nothing during the cross-fade",
       [&] {
         // Spin can be left on "b", but the 0.25 s fade into it takes up these two frames. No
         // transition is taken until it ends, so the trigger waits for the next step.
         r.animator->SetTrigger("b");
         Frames(2);
       },
       {}},
      {"out of the inner machine only", [&] { Frames(); }, {"spin.exit A#2", "inner.exit A#2", "wave.enter A#1"}},
      {"out of the outer machine",
       [&] {
         // The same "idle" recorder is entered again, hence its count of 3 after one enter and one
         // exit.
         r.animator->SetTrigger("c");
         Frames();
       },
       {"wave.exit A#2", "actions.exit A#2", "idle.enter A#3"}},
      {"disabling leaves the state and the top machine",
       [&] { r.animator->SetEnabled(false); },
       {"idle.exit A#4", "top.exit A#2"}},
      {"enabling enters them again", [&] { r.animator->SetEnabled(true); }, {"top.enter A#3", "idle.enter A#5"}},
      {"another animator has its own behaviours",
       [&] { MakeRig("assets/anims/Hooks.json", "B"); },
       {"top.enter B#1", "idle.enter B#1"}},
      {"destroying the animator leaves everything",
       [&] {
         // Rig B is still alive and runs in this frame, but it changes no state and so adds
         // nothing to the trace.
         vd::Destroy(r.root);
         Frames();
       },
       {"idle.exit A#6", "top.exit A#4"}},
  };
  for (auto& s : steps) {
    // Cleared before each step, so a list holds the calls of that step alone and an unexpected
    // hook fails the test.
    Trace().clear();
    s.act();
    EXPECT_EQ(Trace(), s.expect) << s.what;
  }
}

// PlayOnEnter comes before the recorder on Bounce. If its Play switched at once, "land.enter"
// would be recorded ahead of "bounce.enter". Instead the remaining enter hooks finish, and then
// Bounce is left and Land entered.
TEST_F(Animator, PlayFromInsideAHookRunsAfterTheHooks) {
  Write("assets/anims/Bounce.json", R"({"type": "AnimatorController",
    "states": [{"name": "Idle"},
               {"name": "Bounce", "behaviours": [{"type": "PlayOnEnter", "state": "Land"},
                                                 {"type": "HookRecorder", "label": "bounce"}]},
               {"name": "Land", "behaviours": [{"type": "HookRecorder", "label": "land"}]}]})");
  Rig r = MakeRig("assets/anims/Bounce.json");
  r.animator->Play("Bounce");
  // No frame has run: both switches are complete when the outer Play returns.
  EXPECT_EQ(Trace(),
            (std::vector<std::string>{"bounce.enter Fighter#1", "bounce.exit Fighter#2", "land.enter Fighter#1"}));
  EXPECT_EQ(r.animator->CurrentState(), "Land");
}

// Two states share the clip and several frames run, yet the missing bone is reported once. The
// clip's other curve still moves Hips.
TEST_F(Animator, AClipBoneMissingFromTheRigIsNamedOnceAndDoesNothing) {
  Write("assets/anims/Ghost.json", R"({"type": "AnimClip", "length": 1, "curves": [
    {"bone": "Hips", "position": [[0, 0, 3, 0]]}, {"bone": "Wing", "rotation": [[0, 0, 0, 45]]}]})");
  Write("assets/anims/Haunt.json", R"({"type": "AnimatorController",
    "states": [{"name": "Float", "clip": "assets/anims/Ghost.json"},
               {"name": "Again", "clip": "assets/anims/Ghost.json"}]})");
  // Created before the rig, so a warning given while the controller is being set is counted too.
  vd::LogCapture log;
  Rig r = MakeRig("assets/anims/Haunt.json");
  Frames(3);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "clip 'Ghost' animates bone 'Wing'"), 1);
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 3, 0));
}

TEST_F(Animator, ParameterMistakesAreNamed) {
  Rig r = MakeRig("assets/anims/Fade.json");
  vd::LogCapture log;
  // A call of the wrong type changes nothing: "run" still reads as not set at the end.
  r.animator->SetInteger("run", 3);
  r.animator->SetTrigger("jump");
  // Reading an unknown parameter gives 0 along with the warning.
  EXPECT_EQ(r.animator->GetInteger("nothing"), 0);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "SetInteger(\"run\"): the parameter is a Trigger, not a Int"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "SetTrigger(\"jump\"): controller 'Fade' has no such parameter"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "GetInteger(\"nothing\")"), 1);
  EXPECT_FALSE(r.animator->GetTrigger("run"));
}

// These mistakes do not stop the load. A broken transition is dropped, an unknown entry falls back
// to the first state, and a state with an unknown machine stays usable, as reaching C shows.
TEST_F(Animator, ControllerMistakesAreWarnedAndLeftOut) {
  Write("assets/anims/Broken.json", R"({"type": "AnimatorController",
    "parameters": [{"name": "t", "type": "Trigger"}, {"name": "n", "type": "Int"}],
    "entry": "Missing",
    "states": [{"name": "A"}, {"name": "B"}, {"name": "A"}, {"name": "C", "machine": "Nope"}],
    "transitions": [{"from": "A", "to": "Z"},
                    {"from": "A", "to": "B", "conditions": [{"parameter": "x"}]},
                    {"from": "A", "to": "B", "conditions": [{"parameter": "t", "test": "Greater"}]},
                    {"from": "A", "to": "B", "conditions": [{"parameter": "n"}]},
                    {"from": "A", "to": "C", "conditions": [{"parameter": "t"}]}]})");
  vd::LogCapture log;
  vd::AnimatorController* c = LoadController("assets/anims/Broken.json");
  ASSERT_NE(c, nullptr);
  const char* expected[] = {"entry state 'Missing' is unknown",
                            "state 'A' is declared twice",
                            "state 'C' names an unknown state machine 'Nope'",
                            "transition 'A' -> 'Z' names an unknown state",
                            "tests an unknown parameter 'x'",
                            "tests Trigger parameter 't' with Greater",
                            "tests Int parameter 'n' with Auto"};
  for (const char* e : expected) {
    // A count of exactly 1 also catches a mistake that is reported twice.
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, e), 1) << e;
    EXPECT_TRUE(log.Contains("AnimatorController 'Broken'"));
  }
  // What is left works: A is the entry, and only the sound transition remains.
  Rig r = MakeRig("assets/anims/Broken.json");
  // Gives "n" a value other than 0, so the dropped Int transition would have a reason to lead to B
  // if it were still there.
  r.animator->SetInteger("n", 1);
  Frames();
  EXPECT_EQ(r.animator->CurrentState(), "A");
  // Two transitions name "t": the one testing Greater leads to B and was dropped, so the rig has
  // to arrive in C.
  r.animator->SetTrigger("t");
  Frames();
  EXPECT_EQ(r.animator->CurrentState(), "C");
}

// Unlike the mistakes above, these make the whole load fail: the result is null and the log says
// what was wrong.
TEST_F(Animator, UnreadableControllersFailToLoadWithThePlaceNamed) {
  struct Case {
    // The content of the controller file, followed by a piece of the message that has to be
    // logged.
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"type": "AnimatorController", "states": [{"name": "A", "behaviours": [{"type": "Transform"}]}]})",
       "'Transform' is not a state behaviour type"},
      {R"({"type": "AnimatorController", "states": [{"name": "A",
           "behaviours": [{"type": "HookRecorder", "labl": "x"}]}]})",
       "unknown field of HookRecorder"},
      {R"({"type": "AnimatorController", "parameters": [{"name": "p", "type": "Int", "default": true}]})",
       "parameter 'p'"},
      {R"({"type": "AnimatorController", "parameters": [{"name": "p", "type": "Colour"}]})",
       "'Colour' is not a value of ParameterType"},
      {R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "assets/anims/None.json"}]})", "None.json"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = "assets/anims/Bad" + std::to_string(n++) + ".json";
    Write(path, c.json);
    // A new capture for each case, so a message from an earlier one cannot satisfy the check.
    vd::LogCapture log;
    EXPECT_EQ(LoadController(path), nullptr) << c.message;
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
  }
}

// The component's "root" refers to the object with id "rig", a child of the object that holds the
// animator. The rig has no Tail, so that curve of Still finds no bone; Hips and Arm are posed all
// the same.
TEST_F(Animator, AnAnimatorInASceneFileFindsItsBones) {
  f.WriteScene("Rigged", R"({"objects": [
    {"id": "fighter", "name": "Fighter",
     "components": [{"type": "Animator", "controller": "assets/anims/Fade.json", "root": "rig"}],
     "children": [{"id": "rig", "name": "Rig", "children": [
       {"id": "hips", "name": "Hips", "children": [{"id": "arm", "name": "Arm"}]}]}]}
  ]})");
  ASSERT_NE(f.LoadScene("Rigged"), nullptr);
  auto* a = vd::FindByType<vd::Animator>();
  ASSERT_NE(a, nullptr);
  a->SetTrigger("run");
  // One frame starts the fade at weight 0 and four more cover its 0.5 s; the sixth shows that the
  // pose holds.
  Frames(6);
  vd::Transform* hips = a->Root()->Find("Hips");
  ASSERT_NE(hips, nullptr);
  EXPECT_EQ(hips->LocalPosition(), Vec3(0, 8, 0));
  EXPECT_EQ(hips->Find("Arm")->LocalRotation(), LiftArm());
}

}  // namespace
}  // namespace anim_test

namespace anim_test {
namespace {

// Replacing a controller stops the old one completely, exit hooks included, before the new one
// enters its top machine and entry state.
TEST_F(Animator, ChangingTheControllerLeavesTheOldOneFirst) {
  Write("assets/anims/First.json", R"({"type": "AnimatorController",
    "behaviours": [{"type": "HookRecorder", "label": "first"}],
    "states": [{"name": "Idle", "clip": "assets/anims/Still.json"}]})");
  Write("assets/anims/Second.json", R"({"type": "AnimatorController",
    "behaviours": [{"type": "HookRecorder", "label": "second"}],
    "states": [{"name": "Up", "clip": "assets/anims/Lift.json"}]})");
  Rig r = MakeRig("assets/anims/First.json");
  Frames();
  // Drops the "first.enter" recorded while the rig was made; it is the reason the exit below has
  // number 2.
  Trace().clear();
  r.animator->SetController(LoadController("assets/anims/Second.json"));
  // The hooks have run inside SetController, without a frame in between.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"first.exit Fighter#2", "second.enter Fighter#1"}));
  EXPECT_EQ(r.animator->CurrentState(), "Up");
  Frames();
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(0, 8, 0));

  Trace().clear();
  // Null is a valid argument: the old controller is left as usual and the animator stops.
  r.animator->SetController(nullptr);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"second.exit Fighter#2"}));
  EXPECT_FALSE(r.animator->IsRunning());
  // With no controller the bones belong to the caller, and a pose set by hand stays.
  r.hips->SetLocalPosition({1, 2, 3});
  Frames(2);
  EXPECT_EQ(r.hips->LocalPosition(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace anim_test
