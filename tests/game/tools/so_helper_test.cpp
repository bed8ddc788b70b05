// The inspector's event buttons: one per public event of a data asset; a press raises the
// handlers with no arguments, and an event whose handlers need arguments warns instead.
#include "engine/core/log.h"
#include "fixtures/engine_fixture.h"
#include "game/core/event_channels.h"
#include "game/core/particle_pool.h"
#include "game/tools/so_helper.h"

#include <gtest/gtest.h>

namespace {

using game::SOHelper;

std::vector<std::string> Names(const vd::DataAsset& a) {
  std::vector<std::string> out;
  for (auto* e : SOHelper::EventsOf(a)) out.push_back(e->name);
  return out;
}

TEST(SOHelperEvents, APressRaisesTheHandlersOrWarnsWhenTheyNeedArguments) {
  fixtures::EngineFixture f;
  vd::AssetStore& assets = f.GetEngine().Assets();
  auto* start = assets.Create<game::VoidEventChannelSO>("GameStart");
  auto* music = assets.Create<game::BoolEventChannelSO>("MusicSwitch");
  auto* load = assets.Create<game::LoadEventChannelSO>("GamePlayLoad");
  auto* pool = assets.Create<game::ParticlePoolSO>("Sparks");

  EXPECT_EQ(Names(*start), std::vector<std::string>{"OnEventRaised"});
  EXPECT_EQ(Names(*load), std::vector<std::string>{"OnLoadingRequested"});
  EXPECT_TRUE(Names(*pool).empty()) << "an asset without listed events gets no buttons";

  vd::LogCapture log;
  int raised = 0, switched = 0;
  start->OnEventRaised.Add([&] { ++raised; });
  EXPECT_TRUE(SOHelper::Press(*start, "OnEventRaised"));
  EXPECT_EQ(raised, 1);

  // Without handlers nothing is invoked, so nothing fails.
  EXPECT_TRUE(SOHelper::Press(*music, "OnEventRaised"));
  music->OnEventRaised.Add([&](bool) { ++switched; });
  EXPECT_FALSE(SOHelper::Press(*music, "OnEventRaised"));
  EXPECT_EQ(switched, 0);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning,
                      "Event 'OnEventRaised' requires some arguments which weren't provided. Delegate cannot be "
                      "invoked directly from UI."),
            1);
  EXPECT_FALSE(SOHelper::Press(*start, "NoSuchEvent"));
  EXPECT_EQ(raised, 1);
}

}  // namespace
