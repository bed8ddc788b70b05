// The music, sound and vibration switches and the settings screen, tapped as a finger would:
// each look shows the flag of the record, a tap flips the look and the flag in memory (the
// file follows with the next save), raises the switch's channel once with the new state (the
// mixer follows at once) and plays the click for the object and sprite looks.
#include "screens_fixture.h"

#include "engine/asset/asset_store.h"
#include "engine/audio/audio_mixer.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_cue.h"
#include "game/core/event_channels.h"
#include "game/ui/panel_setting.h"
#include "game/ui/toogle_sound.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace screenstest {
namespace {

using game::TypeToogle;

// SwitchCases casts the numbers 0 to 2 to this type and names them from a parallel list, so the
// order here must match that list.
enum class Look { Object, Side, Sprite };

struct SwitchCase {
  // Not owned: the text must live as long as the case, which SwitchCases ensures with static
  // strings.
  const char* name;
  Look look;
  TypeToogle type;
  bool startsOn;
};

// Null means that the switch has no channel. Callers then leave the field out of the scene and
// expect nothing to be raised.
const char* ChannelOf(TypeToogle type) {
  switch (type) {
    case TypeToogle::TooggleMusic:
      return "assets/channels/MusicSwitch.json";
    case TypeToogle::ToogleSound:
      return "assets/channels/SoundSwitch.json";
    case TypeToogle::ToogleHapic:
      return nullptr;
  }
  return nullptr;
}

// Returns a reference into the record, so the same function serves to set the starting flag and to
// read it later.
bool& FlagOf(game::SaveData& d, TypeToogle type) {
  return type == TypeToogle::TooggleMusic ? d.IsMusic : type == TypeToogle::ToogleSound ? d.IsSound : d.IsHapic;
}
// Reads the stored record, taking a default one when there is none. It returns by value, since a
// reference would point into the local copy.
bool FlagOf(const std::optional<game::SaveData>& d, TypeToogle type) {
  game::SaveData copy = d.value_or(game::SaveData{});
  return FlagOf(copy, type);
}

// The knob rests at x = 40 when on and at 40 - 80 = -40 when off.
constexpr float kKnobX = 40, kDelta = 80;

// One switch of the look on a button that calls its ClickMe.
std::string SwitchObject(const SwitchCase& c) {
  // The optional pieces below begin with a comma, so an empty one can be dropped in and the JSON
  // stays valid. For vibration no channel field is written at all.
  const char* channel = ChannelOf(c.type);
  std::string common = fmt::format(R"("_type": "{}"{})", vd::EnumName(c.type),
                                   channel ? fmt::format(R"(, "_boolEventChannelSO": "{}")", channel) : std::string());
  // The class name is used twice in the scene text: as the component's type and as the target of
  // the button's onClick, and the two must agree for the tap to arrive.
  const char* kind = c.look == Look::Object ? "ToogleSoundObject"
                     : c.look == Look::Side ? "ToogleSoundSide"
                                            : "ToogleSoundSprite";
  std::string fields, children;
  switch (c.look) {
    case Look::Object:
      fields = R"(, "_objectOnOff": ["on", "off"])";
      children = R"(, "children": [
        {"id": "on", "name": "On", "transform": {"type": "RectTransform"}},
        {"id": "off", "name": "Off", "transform": {"type": "RectTransform"}}])";
      break;
    case Look::Side:
      // In the strings passed to fmt::format, doubled braces stand for literal ones and single
      // braces take the values.
      fields = fmt::format(R"(, "_scrollRect": "knob", "_deltaScroll": {}, "_timeScroll": 0.5)", kDelta);
      children = fmt::format(R"(, "children": [{{"id": "knob", "name": "Knob",
        "transform": {{"type": "RectTransform", "anchoredPosition": [{}, 0], "sizeDelta": [80, 80]}}}}])",
                             kKnobX);
      break;
    case Look::Sprite:
      fields = R"(, "_img": "switch", "_spriteOnOff": ["sprites/ui/switch_on.json", "sprites/ui/switch_off.json"])";
      break;
  }
  return fmt::format(
      R"({{"id": "switch", "name": "Switch", "transform": {{"type": "RectTransform", "sizeDelta": [200, 120]}},
    "components": [{{"type": "Image", "sprite": "sprites/ui/switch_on.json"}},
      {{"type": "Button", "onClick": [{{"target": "switch", "component": "{}", "method": "ClickMe"}}]}},
      {{"type": "{}", {}{}}}]{}}})",
      kind, kind, common, fields, children);
}

// Click requests on the sound-effect channel.
struct ClickCounter {
  // Listens on the channel asset that the switch plays through. Cues are compared by pointer,
  // which works because the store hands out the same object for the same path. The returned key is
  // empty, as nothing is played here.
  explicit ClickCounter(vd::Engine& e) {
    channel = e.Assets().Load<game::AudioCueEventChannelSO>("assets/channels/AudioCueSFX.json");
    click = e.Assets().Load<game::AudioCueSO>("assets/audio/cues/SFX_Click.json");
    if (channel) {
      id = channel->OnAudioCuePlayRequested.Add([this](game::AudioCueSO* cue, game::AudioConfigurationSO*, vd::Vec3) {
        if (cue == click) ++count;
        return game::AudioCueKey{};
      });
    }
  }
  ~ClickCounter() {
    // The listener captures this object, so it must be taken off before the counter goes; the
    // channel belongs to the asset store and lives on.
    if (channel) channel->OnAudioCuePlayRequested.Remove(id);
  }
  game::AudioCueEventChannelSO* channel = nullptr;
  game::AudioCueSO* click = nullptr;
  unsigned long long id = 0;
  int count = 0;
};

// What the look shows: true for "on".
bool ShowsOn(ScreensRun& run, Look look) {
  switch (look) {
    case Look::Object:
      // Both halves are tested, so showing the two objects together, or neither, does not pass for
      // on.
      return run.IsShown("Switch/On") && !run.IsShown("Switch/Off");
    case Look::Side: {
      auto* knob = dynamic_cast<vd::RectTransform*>(&run.Find("Switch/Knob")->GetTransform());
      // On only at its resting place: a knob still sliding counts as off, so callers wait for the
      // slide to end.
      return std::abs(knob->AnchoredPosition().x - kKnobX) < 0.01f;
    }
    case Look::Sprite: {
      auto* on = run.GetEngine().Assets().Load<vd::Sprite>("sprites/ui/switch_on.json");
      return run.Get<vd::Image>("Switch")->GetSprite() == on;
    }
  }
  return false;
}

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchTable : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTable, ATapFlipsTheLookAndTheFlagAndTellsTheAudioOnce) {
  const SwitchCase& c = GetParam();
  ScreensOptions o;
  o.canvasObjects = {SwitchObject(c)};
  // Sets the flag in the record before the switch draws its first frame.
  o.before = [&](game::DataManager& data) { FlagOf(data.SaveData(), c.type) = c.startsOn; };
  ScreensRun run(o);
  ASSERT_TRUE(run.Loaded());
  EXPECT_EQ(ShowsOn(run, c.look), c.startsOn) << "the first frame draws the record's flag";
  if (c.look == Look::Side && !c.startsOn) {
    auto* knob = dynamic_cast<vd::RectTransform*>(&run.Find("Switch/Knob")->GetTransform());
    EXPECT_FLOAT_EQ(knob->AnchoredPosition().x, kKnobX - kDelta) << "off: the knob jumps left at once";
  }

  std::vector<bool> raised;
  game::BoolEventChannelSO* channel =
      ChannelOf(c.type) ? run.GetEngine().Assets().Load<game::BoolEventChannelSO>(ChannelOf(c.type)) : nullptr;
  // Added after the scene has loaded, so anything raised at start-up is not counted as an effect
  // of the tap.
  unsigned long long listen = channel ? channel->OnEventRaised.Add([&](bool v) { raised.push_back(v); }) : 0;
  ClickCounter clicks(run.GetEngine());
  // Read from the file rather than assumed, because the edit made before loading need not have
  // been saved.
  const bool storedBefore = FlagOf(run.Stored(), c.type);

  ASSERT_TRUE(run.Tap("Switch"));
  EXPECT_EQ(FlagOf(run.Data().SaveData(), c.type), !c.startsOn);
  EXPECT_EQ(FlagOf(run.Stored(), c.type), storedBefore) << "the record is written with its next save";
  if (channel) {
    // Comparing the whole list checks the count and the value together: one raise, carrying the
    // new state.
    EXPECT_EQ(raised, std::vector<bool>{!c.startsOn});
    // The listener writes into a local vector that is destroyed before the run, so it is removed
    // here.
    channel->OnEventRaised.Remove(listen);
  }
  // The sliding look is silent; the other two play one click per tap.
  EXPECT_EQ(clicks.count, c.look == Look::Side ? 0 : 1);
  if (c.look == Look::Side) {
    auto* knob = dynamic_cast<vd::RectTransform*>(&run.Find("Switch/Knob")->GetTransform());
    float x = knob->AnchoredPosition().x;
    // Right after the tap the 0.5 s slide has begun but not ended, so x must lie strictly between
    // -39 and 39. A knob that jumped, or never moved, fails.
    EXPECT_TRUE(x > kKnobX - kDelta + 1 && x < kKnobX - 1) << "the knob slides, at " << x;
    run.Seconds(0.5);
  }
  EXPECT_EQ(ShowsOn(run, c.look), !c.startsOn);

  // Any change of the coins saves the whole record, and the flag goes to the file with it.
  run.Data().COIN(run.Data().COIN() + 1);
  EXPECT_EQ(FlagOf(run.Stored(), c.type), !c.startsOn) << "saved with the coins";
}

std::vector<SwitchCase> SwitchCases() {
  static const char* looks[] = {"object", "side", "sprite"};
  static const char* types[] = {"music", "sound", "vibration"};
  static std::vector<std::string> names;
  std::vector<SwitchCase> out;
  // 3 looks * 3 types * 2 states = 18 names. The cases keep pointers into these strings, and a
  // growing vector would move them and leave the earlier pointers dangling, so the room is
  // reserved first.
  names.reserve(18);
  for (int l = 0; l < 3; ++l) {
    for (int t = 0; t < 3; ++t) {
      for (bool on : {true, false}) {
        names.push_back(fmt::format("{}_{}_{}", looks[l], types[t], on ? "on" : "off"));
        out.push_back({names.back().c_str(), static_cast<Look>(l), static_cast<TypeToogle>(t), on});
      }
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchTable, ::testing::ValuesIn(SwitchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the settings screen ---

float Param(ScreensRun& run, const char* name) {
  // Starts at a value that no check expects, so a parameter that could not be read is not taken
  // for 0 or -80.
  float db = 1;
  auto* mixer = run.GetEngine().Assets().Load<vd::AudioMixer>("assets/audio/AudioMixer.json");
  EXPECT_TRUE(mixer && mixer->GetParameter(name, db)) << name;
  return db;
}

TEST(SettingsScreen, TheSwitchesMuteAndUnmuteTheMixerAtOnceAndTheCloseButtonClosesIt) {
  ScreensOptions o;
  o.canvasObjects = {Instance("settings", "prefabs/panels/PanelSetting.json", R"("active": false)")};
  ScreensRun run(o);
  ASSERT_TRUE(run.Loaded());
  run.UI().Show<game::PanelSetting>();
  run.Seconds(0.6);
  ASSERT_TRUE(run.IsShown("PanelSetting"));
  EXPECT_FLOAT_EQ(Param(run, "MusicVolume"), 0);
  EXPECT_FLOAT_EQ(Param(run, "SFXVolume"), 0);

  ASSERT_TRUE(run.Tap("MusicSwitch"));
  EXPECT_FALSE(run.Data().SaveData().IsMusic);
  // Off sets the channel's volume to -80 dB and on brings it back to 0 dB. The other parameter is
  // read as well, to show that one switch leaves it alone.
  EXPECT_FLOAT_EQ(Param(run, "MusicVolume"), -80);
  EXPECT_FLOAT_EQ(Param(run, "SFXVolume"), 0);
  ASSERT_TRUE(run.Tap("SoundSwitch"));
  EXPECT_FLOAT_EQ(Param(run, "SFXVolume"), -80);
  ASSERT_TRUE(run.Tap("VibrationSwitch"));
  EXPECT_FALSE(run.Data().SaveData().IsHapic);
  EXPECT_FLOAT_EQ(Param(run, "MusicVolume"), -80) << "vibration has no channel";

  ASSERT_TRUE(run.Tap("MusicSwitch"));
  EXPECT_TRUE(run.Data().SaveData().IsMusic);
  EXPECT_FLOAT_EQ(Param(run, "MusicVolume"), 0);

  ASSERT_TRUE(run.Tap("Close"));
  run.Seconds(0.3);
  EXPECT_FALSE(run.IsShown("PanelSetting"));
}

// A record with music off opens the screen with its switch off; tapping turns both on.
TEST(SettingsScreen, TheSwitchesShowTheRecordTheyOpenOn) {
  ScreensOptions o;
  // Without the inactive override the panel is open from the first frame, so its switches have to
  // read the record as the scene starts.
  o.canvasObjects = {Instance("settings", "prefabs/panels/PanelSetting.json")};
  o.before = [](game::DataManager& d) { d.SaveData().IsMusic = false; };
  ScreensRun run(o);
  ASSERT_TRUE(run.Loaded());
  auto* music = run.Get<game::ToogleSoundSprite>("MusicSwitch");
  auto* sound = run.Get<game::ToogleSoundSprite>("SoundSwitch");
  ASSERT_TRUE(music && sound);
  EXPECT_FALSE(music->IsOn());
  EXPECT_TRUE(sound->IsOn());
  auto* off = run.GetEngine().Assets().Load<vd::Sprite>("sprites/ui/switch_off.json");
  // Checks the picture as well as IsOn(), so that the state and the drawn look cannot drift apart.
  EXPECT_EQ(run.Get<vd::Image>("MusicSwitch")->GetSprite(), off);
}

}  // namespace
}  // namespace screenstest
