/*
 * Runs animations through a real engine, frame by frame, and checks the transforms, variables and
 * callbacks they drive. A test starts animations, advances the engine with frames of a known
 * length, then reads the results and asks the handles whether they are still active. Starting an
 * animation changes nothing by itself: values move only when a frame advances. Most expected
 * values follow from linear curves and frame lengths that are binary fractions, which is why they
 * can be compared with exact equality. Sequences take over the animations added to them and are
 * advanced in the same way.
 */
#include "engine/core/log.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "fixtures/engine_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vd;

class Tweens : public ::testing::Test {
 protected:
  // Makes a new object on each call, also when the name repeats, so a loop over rows gets a fresh
  // target at the origin each time.
  Transform* NewTransform(const std::string& name = "t", Transform* parent = nullptr) {
    return &CreateObject(name, parent)->GetTransform();
  }
  // 1/8 s frames: binary fractions, so that frame ends meet play ends exactly.
  void Frame(double dt = 0.125) { f.Runner().Frame(dt); }
  // With the default length, 8 frames make a second; the times in the tests below are counted that
  // way.
  void Frames(int n, double dt = 0.125) { f.Runner().Frames(n, dt); }
  bool RunUntilInactive(const TweenHandle& h, int maxFrames = 600) {
    return f.Runner().RunUntil([&] { return !h.IsActive(); }, maxFrames);
  }
  // The test framework builds a new Tweens object for each test, so each one starts with its own
  // engine fixture.
  fixtures::EngineFixture f;
};

// --- values at the end ----------------------------------------------------------------------

// Each kind, run at uneven 1/60 s frames with a curve that overshoots, ends on exactly its end
// value and completes once.
TEST_F(Tweens, EveryKindEndsExactlyOnItsEndValue) {
  struct Row {
    const char* kind;
    // Takes the settings as an argument so that one row can be run with several curves.
    std::function<TweenHandle(TweenSettings)> start;
    std::function<void()> check;
  };
  // The parent is moved, turned and scaled, so local and world values of the child differ and a
  // mix-up of the two would show.
  Transform* parent = NewTransform("parent");
  parent->SetPosition({0.3f, -1.7f, 2.1f});
  parent->SetEulerAngles({10, 20, 30});
  parent->SetLocalScale(Vec3(1.3f));
  Transform* root = NewTransform("root");
  Transform* child = NewTransform("child", parent);
  root->SetPosition({0.1f, 0.2f, 0.3f});
  root->SetLocalEulerAngles({0, 0, 350});
  child->SetLocalPosition({0.1f, 0.2f, 0.3f});
  float number = 0;
  int whole = 0;
  Vec2 v2{0.1f, 0.9f};
  Vec3 v3{0.1f, 0.9f, -0.3f};
  Color colour{0.1f, 0.2f, 0.3f, 0.0f};
  Vec3 before{0};

  // These numbers have no exact binary form. Computing start + (end - start) * 1 could miss them
  // by the last bit, so the exact checks hold only if the end value itself is written.
  const Vec3 odd{0.7f, -1.3f, 2.9f};
  std::vector<Row> rows = {
      {"MoveTo", [&](TweenSettings s) { return tween::MoveTo(root, odd, 0.7f, s); },
       [&] { EXPECT_EQ(root->Position(), odd); }},
      {"MoveLocalTo", [&](TweenSettings s) { return tween::MoveLocalTo(child, odd, 0.7f, s); },
       [&] { EXPECT_EQ(child->LocalPosition(), odd); }},
      {"MoveAxisTo",
       [&](TweenSettings s) {
         // Read when the row starts, not when the table is built, because the rows before it have
         // moved the object. The check needs the two axes that must stay as they were.
         before = root->Position();
         return tween::MoveAxisTo(root, Axis::X, 0.3f, 0.7f, s);
       },
       [&] { EXPECT_EQ(root->Position(), Vec3(0.3f, before.y, before.z)); }},
      {"MoveLocalAxisTo",
       [&](TweenSettings s) {
         before = child->LocalPosition();
         return tween::MoveLocalAxisTo(child, Axis::Z, -0.9f, 0.7f, s);
       },
       [&] { EXPECT_EQ(child->LocalPosition(), Vec3(before.x, before.y, -0.9f)); }},
      {"MovePath",
       [&](TweenSettings s) {
         return tween::MovePath(root, {{1.1f, 0.2f, 0.3f}, odd}, 0.7f, s);
       },
       [&] { EXPECT_EQ(root->Position(), odd); }},
      {"MoveLocalPath",
       [&](TweenSettings s) {
         return tween::MoveLocalPath(child, {{0, 0, 0}, odd}, 0.7f, s);
       },
       [&] { EXPECT_EQ(child->LocalPosition(), odd); }},
      {"RotateLocalTo",
       [&](TweenSettings s) {
         return tween::RotateLocalTo(child, {10, 20, 30}, 0.7f, s);
       },
       [&] {
         // The transform normalises the rotation it stores, so the expected one is normalised too
         // before the exact comparison.
         EXPECT_EQ(child->LocalRotation(), glm::normalize(math::FromEuler({10, 20, 30})));
       }},
      {"RotateTo",
       [&](TweenSettings s) {
         return tween::RotateTo(root, {0, 0, 10}, 0.7f, s);
       },
       [&] {
         EXPECT_EQ(root->Rotation(), glm::normalize(math::FromEuler({0, 0, 10})));
       }},
      {"ScaleTo", [&](TweenSettings s) { return tween::ScaleTo(child, odd, 0.7f, s); },
       [&] { EXPECT_EQ(child->LocalScale(), odd); }},
      {"ScaleTo uniform", [&](TweenSettings s) { return tween::ScaleTo(root, 1.15f, 0.7f, s); },
       [&] { EXPECT_EQ(root->LocalScale(), Vec3(1.15f)); }},
      {"ShakeRotation",
       [&](TweenSettings s) {
         // A shake ends where it began, so the row sets a known start first; the rotation row
         // above has left the child elsewhere.
         child->SetLocalEulerAngles({5, 6, 7});
         return tween::ShakeRotation(child, 0.7f, {10, 20, 30}, 10, 90, true, s);
       },
       // The transform normalises what it is given, which may move the last bit.
       [&] {
         EXPECT_LT(math::Angle(child->LocalRotation(), math::FromEuler({5, 6, 7})), 1e-3f);
       }},
      {"Float",
       [&](TweenSettings s) {
         return tween::Float(
             0.1f, 0.7f, 0.7f, [&](float v) { number = v; }, s);
       },
       [&] { EXPECT_EQ(number, 0.7f); }},
      {"Int",
       [&](TweenSettings s) {
         return tween::Int(
             3, 17, 0.7f, [&](int v) { whole = v; }, s);
       },
       [&] { EXPECT_EQ(whole, 17); }},
      {"Value float",
       [&](TweenSettings s) {
         // The start comes from the getter instead of an argument; here it is the 0.7 that the
         // Float row left in the same variable.
         return tween::Value<float>(
             root, [&] { return number; }, [&](const float& v) { number = v; }, -0.3f, 0.7f, s);
       },
       [&] { EXPECT_EQ(number, -0.3f); }},
      {"Value Vec2",
       [&](TweenSettings s) {
         return tween::Value<Vec2>(
             root, [&] { return v2; }, [&](const Vec2& v) { v2 = v; }, {0.7f, -0.3f}, 0.7f, s);
       },
       [&] { EXPECT_EQ(v2, Vec2(0.7f, -0.3f)); }},
      {"Value Vec3",
       [&](TweenSettings s) {
         // Without a target the animation is bound to no object, and it still has to run to its
         // end.
         return tween::Value<Vec3>(
             nullptr, [&] { return v3; }, [&](const Vec3& v) { v3 = v; }, odd, 0.7f, s);
       },
       [&] { EXPECT_EQ(v3, odd); }},
      {"Value Color",
       [&](TweenSettings s) {
         return tween::Value<Color>(
             root, [&] { return colour; }, [&](const Color& c) { colour = c; }, Color(0.9f, 0.7f, 0.3f, 0.7f), 0.7f, s);
       },
       [&] { EXPECT_EQ(colour, Color(0.9f, 0.7f, 0.3f, 0.7f)); }},
  };
  // The objects and variables are not reset between rows or curves. Each run starts from what the
  // one before it left, so moving a row changes the start values of those after it.
  for (Ease ease : {Ease::OutQuad, Ease::OutBack, Ease::OutElastic, Ease::InOutBounce}) {
    for (auto& row : rows) {
      SCOPED_TRACE(std::string(row.kind) + " ease " + std::to_string(static_cast<int>(ease)));
      int finished = 0;
      TweenHandle h = row.start({.ease = ease, .onFinished = [&] { ++finished; }});
      ASSERT_TRUE(h.IsActive());
      // 0.7 s takes about 42 of these frames. The limit of 200 turns an animation that never ends
      // into a failure instead of a hang.
      ASSERT_TRUE(f.Runner().RunUntil([&] { return !h.IsActive(); }, 200, 1.0 / 60.0));
      row.check();
      EXPECT_EQ(finished, 1);
    }
  }
}

// --- loops ----------------------------------------------------------------------------------

TEST_F(Tweens, LoopsRestartOrRunThePreviousPlayBackwards) {
  struct Row {
    const char* what;
    int loops;
    LoopMode mode;
    std::vector<float> values;  // after each 1/4 s frame of a 1 s linear 0 -> 1
  };
  // On the frame that ends a play exactly, Restart already shows the start of the next play: 0 at
  // 1 s and 2 s, and 1 only after the last play. Going back and forth, both plays meet at the same
  // value, so the turn shows 1 or 0 either way.
  const Row rows[] = {
      {"restart", 3, LoopMode::Restart, {.25f, .5f, .75f, 0, .25f, .5f, .75f, 0, .25f, .5f, .75f, 1}},
      {"back and forth", 3, LoopMode::BackAndForth, {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f, .5f, .75f, 1}},
      {"back and forth, even: ends at the start", 2, LoopMode::BackAndForth, {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<float> seen;
    int finished = 0;
    TweenHandle h =
        tween::Float(0, 1, 1, [&](float v) { seen.push_back(v); },
                     {.ease = Ease::Linear, .loops = r.loops, .loopMode = r.mode, .onFinished = [&] { ++finished; }});
    // Runs four frames past the end. A setter call after completion would add a value and break
    // the comparison of the whole list.
    Frames(static_cast<int>(r.values.size()) + 4, 0.25);
    EXPECT_EQ(seen, r.values);
    EXPECT_EQ(finished, 1) << "completes once, after the last play";
    EXPECT_FALSE(h.IsActive());
  }
}

TEST_F(Tweens, EndlessLoopsNeverComplete) {
  Transform* t = NewTransform();
  bool finished = false;
  TweenHandle h = tween::MoveAxisTo(
      t, Axis::X, 1, 0.5f,
      {.ease = Ease::Linear, .loops = TweenSettings::kEndless, .loopMode = LoopMode::BackAndForth, .onFinished = [&] {
         finished = true;
       }});
  Frames(37, 0.125);  // 4.625 s: the tenth play, on the way back
  EXPECT_TRUE(h.IsPlaying());
  EXPECT_FALSE(finished);
  // 4.625 / 0.5 = 9.25 plays: nine are done, and a quarter of the tenth, which runs from 1 to 0,
  // gives 0.75.
  EXPECT_FLOAT_EQ(t->Position().x, 0.75f);
}

// --- kills ----------------------------------------------------------------------------------

TEST_F(Tweens, KillRules) {
  struct Row {
    const char* what;
    // Gets both the handle and the target; each row uses the one its kind of kill needs, and the
    // KillAll rows use neither.
    std::function<void(const TweenHandle&, Transform*)> kill;
    bool finishes;  // jumps to the end and completes
  };
  const Row rows[] = {
      {"by handle", [](const TweenHandle& h, Transform*) { h.Kill(); }, false},
      {"by target", [](const TweenHandle&, Transform* t) { tween::KillTarget(t); }, false},
      {"all", [](const TweenHandle&, Transform*) { tween::KillAll(); }, false},
      {"by handle, finishing", [](const TweenHandle& h, Transform*) { h.Kill(true); }, true},
      {"by target, finishing", [](const TweenHandle&, Transform* t) { tween::KillTarget(t, true); }, true},
      {"all, finishing", [](const TweenHandle&, Transform*) { tween::KillAll(true); }, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Transform* t = NewTransform();
    int finished = 0;
    TweenHandle h = tween::MoveAxisTo(t, Axis::X, 4, 1, {.ease = Ease::Linear, .onFinished = [&] { ++finished; }});
    // Two frames are a quarter of the 1 s move to 4, so x stands at exactly 1 when the kill comes.
    Frames(2);
    ASSERT_EQ(t->Position().x, 1.0f);
    r.kill(h, t);
    EXPECT_FALSE(h.IsActive()) << "reads as not active at once";
    // No frame has run since the kill: the completion callback and the jump to the end value
    // happen inside the kill call itself.
    EXPECT_EQ(finished, r.finishes ? 1 : 0);
    EXPECT_EQ(t->Position().x, r.finishes ? 4.0f : 1.0f);
    // Ten frames are 1.25 s, longer than the whole move, so an animation that survived its kill
    // would be seen.
    Frames(10);
    EXPECT_EQ(t->Position().x, r.finishes ? 4.0f : 1.0f) << "stays where the kill left it";
    EXPECT_EQ(finished, r.finishes ? 1 : 0);
  }
}

TEST_F(Tweens, KillByTargetSparesOtherTargetsAndUnboundOnes) {
  Transform* a = NewTransform("a");
  Transform* b = NewTransform("b");
  float unbound = 0, bound = 0;
  TweenHandle moveA = tween::MoveAxisTo(a, Axis::X, 1, 1);
  TweenHandle scaleA = tween::ScaleTo(a, 2, 1);
  // The last argument binds the animation to a. It writes to a plain variable, so this binding is
  // the only thing by which KillTarget can find it.
  TweenHandle boundToA = tween::Float(
      0, 1, 1, [&](float v) { bound = v; }, {}, a);
  TweenHandle moveB = tween::MoveAxisTo(b, Axis::X, 1, 1);
  TweenHandle free = tween::Float(0, 1, 1, [&](float v) { unbound = v; });
  Frame();
  tween::KillTarget(a);
  EXPECT_FALSE(moveA.IsActive());
  EXPECT_FALSE(scaleA.IsActive());
  EXPECT_FALSE(boundToA.IsActive());
  EXPECT_TRUE(moveB.IsActive());
  EXPECT_TRUE(free.IsActive());
  // One frame has already run, so the value at the kill is kept and compared instead of assuming
  // 0.
  const float boundBefore = bound;
  Frames(10);
  EXPECT_EQ(b->Position().x, 1.0f);
  EXPECT_EQ(unbound, 1.0f);
  EXPECT_EQ(bound, boundBefore);
}

TEST_F(Tweens, KillAllAlsoEndsKeptAnimations) {
  Transform* t = NewTransform();
  TweenHandle kept = tween::ScaleTo(t, 2, 0.25f, {.keepWhenDone = true});
  // The animation lasts two frames and four are run, so it has completed by now. A kept one then
  // stays active without playing, ready for a restart.
  Frames(4);
  ASSERT_TRUE(kept.IsActive()) << "kept after completing";
  EXPECT_FALSE(kept.IsPlaying());
  tween::KillAll();
  EXPECT_FALSE(kept.IsActive());
  kept.Restart();  // a no-op on a killed handle
  Frames(2);
  // A restart that took effect would have put the scale back to its start at once and played
  // again; 2 shows that it did nothing.
  EXPECT_EQ(t->LocalScale(), Vec3(2));
}

TEST_F(Tweens, FinishingAnEndlessAnimationEndsThePlayUnderWay) {
  Transform* t = NewTransform();
  bool finished = false;
  TweenHandle h = tween::MoveAxisTo(
      t, Axis::X, 1, 1,
      {.ease = Ease::Linear, .loops = TweenSettings::kEndless, .loopMode = LoopMode::BackAndForth, .onFinished = [&] {
         finished = true;
       }});
  Frames(10);  // 1.25 s: the second play, coming back
  h.Kill(true);
  EXPECT_TRUE(finished);
  // Endless loops have no last play, so finishing goes to the end of the current one. The second
  // play runs from 1 back to 0, hence 0 and not 1.
  EXPECT_EQ(t->Position().x, 0.0f);
}

// --- targets --------------------------------------------------------------------------------

TEST_F(Tweens, DestroyedTargetStopsSilently) {
  SceneObject* o = CreateObject("doomed");
  Transform* t = &o->GetTransform();
  int calls = 0;
  // Steps, completions and the setter below all count into one variable, so a single check covers
  // each kind of call.
  TweenSettings counting{.onStep = [&] { ++calls; }, .onFinished = [&] { ++calls; }};
  TweenHandle move = tween::MoveTo(t, {1, 1, 1}, 1, counting);
  TweenHandle value = tween::Float(
      0, 1, 1, [&](float) { ++calls; }, counting, o);
  // Lasts one frame, so it is already done and only kept when its target goes away. It must be
  // dropped as well, though it no longer plays.
  TweenHandle kept = tween::ScaleTo(t, 2, 0.125f, {.keepWhenDone = true});
  auto seq = tween::NewSequence();
  seq.Then(tween::MoveTo(t, {2, 2, 2}, 1, counting));
  Frame();
  Destroy(o);
  Frame();  // still alive during this frame, destroyed at its end
  // Steps are still allowed in the frame in which the object is destroyed, so counting starts anew
  // only after it.
  calls = 0;
  Frames(20);
  EXPECT_EQ(calls, 0) << "no step, no completion, no crash";
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_FALSE(kept.IsActive());
  EXPECT_FALSE(seq.IsActive()) << "its item stopped; the sequence ran out";
}

TEST_F(Tweens, SceneUnloadStopsTheAnimationsOfItsObjects) {
  f.WriteScene("Level", R"({"objects": [{"id": "a", "name": "a"}]})");
  Scene* scene = f.LoadScene("Level");
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->Roots().size(), 1u);
  Transform* t = &scene->Roots()[0]->GetTransform();
  bool called = false;
  TweenHandle h =
      tween::RotateTo(t, {0, 90, 0}, 1, {.onStep = [&] { called = true; }, .onFinished = [&] { called = true; }});
  // Bound to nothing in the scene, it shows that the unload stops only the animations of its own
  // objects.
  TweenHandle survivor = tween::Float(0, 1, 1, [](float) {});
  f.GetEngine().Scenes().UnloadAsync("Level");
  Frames(2);
  // Steps during the two frames given to the unload don't count; only later ones would be wrong.
  // The ten frames that follow also take the survivor past its 1 s.
  called = false;
  Frames(10);
  EXPECT_FALSE(called);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(survivor.IsActive()) << "the unbound one ran to its end";
}

// --- clocks ---------------------------------------------------------------------------------

TEST_F(Tweens, TimeScaleZeroFreezesGameTimeButNotRealTime) {
  Time::SetScale(0);
  Frame();  // the scale applies from the next frame
  float game = 0, real = 0;
  int gameSteps = 0;
  bool realCall = false, gameCall = false;
  tween::Float(0, 1, 1, [&](float v) { game = v; }, {.ease = Ease::Linear, .onStep = [&] { ++gameSteps; }});
  tween::Float(0, 1, 1, [&](float v) { real = v; }, {.ease = Ease::Linear, .realTime = true});
  // The last argument puts the call on real time; the one below leaves it out and follows the game
  // clock.
  tween::Call(
      0.5f, [&] { realCall = true; }, true);
  tween::Call(0.5f, [&] { gameCall = true; });
  Frames(4);
  EXPECT_EQ(game, 0.0f);
  EXPECT_EQ(gameSteps, 0) << "no step while the clock stands";
  EXPECT_FALSE(gameCall);
  EXPECT_EQ(real, 0.5f);
  EXPECT_TRUE(realCall);
  Time::SetScale(0.5f);
  Frames(4);  // 4 x 1/16 s of game time
  // Game time moved 4 * 0.125 * 0.5 = 0.25 s, with nothing caught up from the frozen frames. Real
  // time went on from 0.5 to 1 s.
  EXPECT_EQ(game, 0.25f);
  EXPECT_EQ(real, 1.0f);
  EXPECT_EQ(gameSteps, 4);
}

TEST_F(Tweens, ZeroLengthCompletesAtTheNextAdvanceNotInsideTheCall) {
  int value = 0;
  bool called = false;
  tween::Int(0, 5, 0, [&](int v) { value = v; });
  // If a zero delay ran the callback inside this call, it would run before the handle had been
  // assigned.
  TweenHandle call = tween::Call(0, [&] { called = true; });
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(called);
  EXPECT_TRUE(call.IsActive());
  Frame();
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(called);
  EXPECT_FALSE(call.IsActive());
}

TEST_F(Tweens, StartValuesAreReadWhenTheDelayEnds) {
  Transform* t = NewTransform();
  std::vector<float> seen;
  tween::MoveAxisTo(t, Axis::X, 2, 0.5f,
                    {.delay = 0.5f, .ease = Ease::Linear, .onStep = [&] { seen.push_back(t->Position().x); }});
  Frames(2);
  // Comes after two of the four delay frames. An animation that had read its start when it was
  // created would begin at 0 instead of 1.
  t->SetPosition({1, 0, 0});  // moved by something else during the delay
  Frames(6);
  // No step is made while the delay runs. The frame that ends it makes the first step, at the
  // start value 1, and four more frames of a quarter each lead to 2.
  EXPECT_EQ(seen, (std::vector<float>{1, 1.25f, 1.5f, 1.75f, 2}));
}

TEST_F(Tweens, RelativeEndIsAnOffsetFromTheStart) {
  Transform* t = NewTransform();
  t->SetPosition({2, 1, 0});
  tween::MoveTo(t, {1, 0, 0}, 0.5f, {.relative = true});
  int value = 0;
  // The end is added to the given start, 10 + 5 = 15; without the flag this would count down from
  // 10 to 5.
  tween::Int(10, 5, 0.5f, [&](int v) { value = v; }, {.relative = true});
  Frames(5);
  EXPECT_EQ(t->Position(), Vec3(3, 1, 0));
  EXPECT_EQ(value, 15);
}

// --- paths and rotations ----------------------------------------------------------------------

TEST_F(Tweens, PathMovesAtConstantSpeedFromTheCurrentPosition) {
  Transform* t = NewTransform();
  // The current position is the first point of the path, so the segment from here to (3, 0, 0) has
  // length 1.
  t->SetPosition({2, 0, 0});
  // Segments of 1 and 3 (and a repeated point): at half the time, half the length of 4.
  tween::MovePath(t, {{3, 0, 0}, {3, 0, 0}, {3, 3, 0}}, 1, {.ease = Ease::Linear});
  struct Sample {
    int frames;
    Vec3 at;
  };
  // Each quarter of the time covers 1 of the total length 4, whichever segment it falls in. The
  // repeated point makes a segment of length 0, which must take no time and cause no division by
  // zero.
  const Sample samples[] = {{1, {3, 0, 0}}, {1, {3, 1, 0}}, {1, {3, 2, 0}}, {1, {3, 3, 0}}};
  for (const Sample& s : samples) {
    Frames(s.frames, 0.25);
    EXPECT_NEAR(glm::distance(t->Position(), s.at), 0.0f, 1e-5f) << t->Position().x << "," << t->Position().y;
  }
}

TEST_F(Tweens, RotationTakesTheShortestWay) {
  Transform* t = NewTransform();
  t->SetLocalEulerAngles({0, 0, 350});
  tween::RotateLocalTo(t, {0, 0, 10}, 1, {.ease = Ease::Linear});
  std::vector<float> z;
  for (int i = 0; i < 4; ++i) {
    Frame(0.25);
    // Folds the angle into a signed one around 0, so that 355 reads as -5 and the passage through
    // 0 has no jump.
    z.push_back(math::DeltaAngle(0, t->LocalEulerAngles().z));
  }
  // The short way from 350 to 10 is 20 degrees, 5 for each of the four frames; the long way would
  // be 340.
  const float expected[] = {-5, 0, 5, 10};  // through 0, never through 180
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(z[i], expected[i], 1e-3f) << i;
}

TEST_F(Tweens, ShakeSwingsAroundTheStartAndFadesOut) {
  struct Row {
    bool fadeOut;
    float second;  // the second swing, in degrees
  };
  // Without fading, both swings reach the full 30 degrees on opposite sides. With it, the first is
  // still full and the second has half the strength, 30 * 1/2 = 15.
  for (Row r : {Row{false, -30}, Row{true, -15}}) {
    SCOPED_TRACE(r.fadeOut);
    Transform* t = NewTransform();
    // A start other than 0 shows that the swings are added to the rotation the object had, and
    // that it returns there.
    t->SetLocalEulerAngles({0, 0, 40});
    // 0.2 s at 10 swings a second: two swings, at 1/3 and 2/3 of the time.
    const double third = 0.2 / 3;
    tween::ShakeRotation(t, 0.2f, {0, 0, 30}, 10, 0, r.fadeOut, {.ease = Ease::Linear});
    Frame(third);
    EXPECT_NEAR(math::DeltaAngle(40, t->LocalEulerAngles().z), 30, 1e-2f);
    Frame(third);
    EXPECT_NEAR(math::DeltaAngle(40, t->LocalEulerAngles().z), r.second, 1e-2f);
    Frame(third);
    EXPECT_LT(math::Angle(t->LocalRotation(), math::FromEuler({0, 0, 40})), 1e-3f);
  }
}

// --- sequences ------------------------------------------------------------------------------

TEST_F(Tweens, SequencePlacesItemsAfterAlongsideAndAtTimes) {
  Transform* a = NewTransform("a");
  Transform* b = NewTransform("b");
  std::vector<std::string> events;
  float late = 0;
  TweenSettings linear{.ease = Ease::Linear};
  auto seq = tween::NewSequence({.onFinished = [&] { events.push_back("done"); }});
  // Then places an item at the end so far, With beside the item before it, and Wait moves the end
  // on. At and CallAt take a time from the start of the sequence, so they may be added last and
  // still run early.
  seq.Then(tween::MoveAxisTo(a, Axis::X, 1, 1, linear))  // 0 .. 1
      .With(tween::ScaleTo(b, 3, 1, linear))             // 0 .. 1
      .Wait(0.5f)                                        // 1 .. 1.5
      .ThenCall([&] { events.push_back("call"); })       // 1.5
      .Then(tween::Float(
          0, 1, 0.5f, [&](float v) { late = v; }, linear))        // 1.5 .. 2
      .At(0.25f, tween::MoveAxisTo(a, Axis::Y, 2, 0.5f, linear))  // 0.25 .. 0.75
      .CallAt(0.5f, [&] { events.push_back("at half"); });
  // 1 + 0.5 + 0.5; the items placed by time end before that and don't lengthen it.
  EXPECT_EQ(seq.Length(), 2.0f);
  Frames(2, 0.25);  // 0.5 s
  // Two animations write to the same position at this moment, so each may change only its own
  // axis. The one on Y began at 0.25 and is halfway through its 0.5 s, which gives 1 of 2.
  EXPECT_EQ(a->Position(), Vec3(0.5f, 1, 0));
  EXPECT_EQ(b->LocalScale(), Vec3(2));
  EXPECT_EQ(events, (std::vector<std::string>{"at half"}));
  Frames(3, 0.25);  // 1.25 s, in the gap
  EXPECT_EQ(a->Position(), Vec3(1, 2, 0));
  EXPECT_EQ(b->LocalScale(), Vec3(3));
  EXPECT_EQ(late, 0.0f) << "not begun yet";
  EXPECT_EQ(events, (std::vector<std::string>{"at half"}));
  Frames(1, 0.25);  // 1.5 s
  // The frame ends exactly on the time of the call, and that is enough to fire it.
  EXPECT_EQ(events, (std::vector<std::string>{"at half", "call"}));
  Frames(2, 0.25);  // 2 s
  EXPECT_EQ(late, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"at half", "call", "done"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(Tweens, SequenceLoopsReplayItsItems) {
  struct Row {
    const char* what;
    LoopMode mode;
    std::vector<float> x;  // every 1/2 s
    int calls;
  };
  // A play takes 2 s: x goes to 1 in the first second and on to 3 in the next, so samples are 0.5,
  // 1, 2, 3. Played backwards they come out in reverse, and the call in the middle is not made
  // again, hence 1 call instead of 2.
  const Row rows[] = {
      {"restart", LoopMode::Restart, {0.5f, 1, 2, 0, 0.5f, 1, 2, 3}, 2},  // 0: the next play began
      {"back and forth", LoopMode::BackAndForth, {0.5f, 1, 2, 3, 2, 1, 0.5f, 0}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Transform* t = NewTransform();
    int calls = 0;
    std::vector<float> x;
    TweenSettings linear{.ease = Ease::Linear};
    // Only the sequence loops; its items have no loops of their own and are replayed by it.
    auto seq = tween::NewSequence({.loops = 2, .loopMode = r.mode});
    seq.Then(tween::MoveAxisTo(t, Axis::X, 1, 1, linear))
        .ThenCall([&] { ++calls; })
        .Then(tween::MoveAxisTo(t, Axis::X, 3, 1, linear));
    for (int i = 0; i < 8; ++i) {
      Frames(2, 0.25);
      x.push_back(t->Position().x);
    }
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(calls, r.calls) << "item callbacks fire on forward plays";
    EXPECT_FALSE(seq.IsActive());
  }
}

TEST_F(Tweens, ItemsBelongToTheirSequence) {
  LogCapture log;
  Transform* t = NewTransform();
  auto seq = tween::NewSequence();
  TweenHandle item = tween::MoveTo(t, {1, 0, 0}, 1);
  seq.Then(item);
  // The item's own handle can't end it once a sequence holds it. The kill is refused with a log
  // message, and the item stays active until the sequence is killed.
  item.Kill();
  EXPECT_TRUE(item.IsActive()) << "only the sequence controls it";
  EXPECT_TRUE(log.Contains("belongs to a sequence"));
  seq.Kill();
  EXPECT_FALSE(item.IsActive());
  Frame();
  EXPECT_EQ(t->Position(), Vec3(0));

  auto begun = tween::NewSequence();
  begun.Then(tween::Float(0, 1, 1, [](float) {}));
  // This frame begins the sequence. From then on it takes no more items, so the one added below is
  // refused with a message and remains an independent animation.
  Frame();
  TweenHandle late = tween::MoveTo(t, {1, 0, 0}, 1);
  begun.Then(late);
  EXPECT_TRUE(log.Contains("before the sequence begins"));
  EXPECT_TRUE(late.IsActive()) << "refused items run on their own";
}

// --- reuse ----------------------------------------------------------------------------------

// A kept colour animation restarted with new values, as an element that fades in on every show.
TEST_F(Tweens, KeptAnimationRestartsWithNewValuesAndPausesWhereItStands) {
  SceneObject* widget = CreateObject("widget");
  Color colour = Color::White();
  const Color hidden{0, 0, 0, 0}, shown{0, 0, 0, 0.5f};
  TweenHandle fade = tween::Value<Color>(
      widget, [&] { return colour; }, [&](const Color& c) { colour = c; }, shown, 0.5f,
      {.ease = Ease::Linear, .keepWhenDone = true});
  // Replaces both ends, so the white that the getter would give as the start is not used.
  fade.SetRange(hidden, shown);
  Frames(2);
  // Half of the 0.5 s has passed, so alpha is half of 0.5.
  EXPECT_EQ(colour.a, 0.25f);
  fade.Pause();
  // Three more frames would have carried the fade past its end, so an unchanged alpha proves the
  // pause.
  Frames(3);
  EXPECT_EQ(colour.a, 0.25f) << "paused where it stands";
  EXPECT_TRUE(fade.IsActive());
  fade.Resume();
  Frames(4);
  EXPECT_EQ(colour, shown);
  EXPECT_TRUE(fade.IsActive());
  EXPECT_FALSE(fade.IsPlaying());

  // Uses the range given by SetRange again instead of reading the current colour, which by now
  // equals the end and would leave nothing to fade.
  fade.Restart();
  EXPECT_EQ(colour, hidden) << "back at the start at once";
  Frame();
  EXPECT_EQ(colour.a, 0.125f);
  Frames(3);
  EXPECT_EQ(colour, shown);

  LogCapture log;
  // The animation holds colours, so a range of floats doesn't fit it and is reported in the log.
  fade.SetRange(1.0f, 2.0f);
  EXPECT_TRUE(log.Contains("does not animate a value of this type"));
}

// --- callbacks during the advance -------------------------------------------------------------

TEST_F(Tweens, CallbacksMayStartAndKillAnimationsDuringTheAdvance) {
  Transform* t = NewTransform();
  std::vector<std::string> events;
  // Declared before the animations because the callbacks capture these handles by reference and
  // use them only once they have been assigned.
  TweenHandle victim, next;
  float victimValue = 0;
  // The first one's step kills the second (created after it) before the second runs.
  tween::Float(0, 1, 0.25f, [](float) {},
               {.onStep = [&] { victim.Kill(); },
                .onFinished =
                    [&] {
                      events.push_back("first done");
                      next = tween::MoveAxisTo(t, Axis::X, 1, 0.25f,
                                               {.onFinished = [&] { events.push_back("next done"); }});
                    }});
  victim = tween::Float(0, 1, 0.25f, [&](float v) { victimValue = v; });
  Frames(2);
  // Not even one value was set: the kill came in the first frame, before the second animation had
  // its turn. The step in the next frame kills the same handle again, which has to be harmless.
  EXPECT_EQ(victimValue, 0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"first done"}));
  EXPECT_EQ(t->Position().x, 0.0f) << "started during the advance: waits for the next one";
  // The new animation gets its full two frames, counted from the advance after the one that
  // started it.
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"first done", "next done"}));

  // A step that kills everything, itself included: no completion, no crash.
  bool finished = false;
  // The animation is ended from inside its own step, so the advance has to notice this after the
  // callback returns and must not go on to the completion.
  tween::Float(0, 1, 1, [](float) {}, {.onStep = [] { tween::KillAll(); }, .onFinished = [&] { finished = true; }});
  TweenHandle other = tween::Float(0, 1, 1, [](float) {});
  Frames(10);
  EXPECT_FALSE(finished);
  EXPECT_FALSE(other.IsActive());

  // A completion that restarts its own animation plays it again.
  int plays = 0;
  TweenHandle again;
  again = tween::Call(0.25f, [&] {
    // Restarts after the first and second plays but not after the third. Three plays of 0.25 s
    // need six frames, so the ten below also show that no fourth follows.
    if (++plays < 3) again.Restart();
  });
  Frames(10);
  EXPECT_EQ(plays, 3);
  EXPECT_FALSE(again.IsActive());
}

TEST_F(Tweens, ThrowingCallbackEndsOnlyItsAnimation) {
  LogCapture log;
  float other = 0;
  // The exception comes out of the setter in the middle of an advance. It must not leave the
  // frame, or the animation created next would never be moved.
  TweenHandle bad = tween::Float(0, 1, 1, [](float) { throw std::runtime_error("boom"); });
  tween::Float(0, 1, 0.5f, [&](float v) { other = v; });
  Frames(4);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_EQ(other, 1.0f);
  EXPECT_TRUE(log.Contains("boom"));
}

// --- bad input ------------------------------------------------------------------------------

TEST_F(Tweens, BadInputIsRefusedOrRepairedWithAWarning) {
  LogCapture log;
  // Refused input still gives back a handle, one that is not active, so a caller can go on using
  // it.
  EXPECT_FALSE(tween::MoveTo(nullptr, {1, 0, 0}, 1).IsActive());
  EXPECT_TRUE(log.Contains("MoveTo: no target transform"));
  EXPECT_FALSE(tween::MovePath(NewTransform("p"), {}, 1).IsActive());
  EXPECT_TRUE(log.Contains("the path of 'p' has no points"));
  float v = 0;
  // A negative duration is repaired, not refused: it acts as zero, so the value reaches its end at
  // the next frame.
  tween::Float(0, 1, -1, [&](float x) { v = x; });
  EXPECT_TRUE(log.Contains("Float: duration -1 is below zero"));
  // With plays of no length, an advance could never use up its time by looping, so the animation
  // has to end after the next frame instead of repeating.
  TweenHandle spin = tween::Float(0, 1, 0, [](float) {}, {.loops = TweenSettings::kEndless});
  EXPECT_TRUE(log.Contains("endless loops need a duration above zero"));
  Frame();
  EXPECT_EQ(v, 1.0f);
  EXPECT_FALSE(spin.IsActive());
}

}  // namespace
