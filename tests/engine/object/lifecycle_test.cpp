#include "fixtures/engine_fixture.h"
#include "probe.h"

#include <gtest/gtest.h>

#include <functional>

using probes::Probe;
using probes::Trace;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Trace().clear(); }
  // Frames of exactly one physics step each.
  void Frame() { f.Runner().Frame(0.02); }
  vd::SceneObject* ObjectWithLabel(const std::string& label) {
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (auto* p = o->GetComponent<Probe>(); p && p->label == label) return o;
    }
    return nullptr;
  }
  fixtures::EngineFixture f;
};

// One table over a recorded trace: what each step of two components' lives records, in order.
TEST_F(Lifecycle, HookAndPhaseOrderOverALife) {
  f.WriteScene("Probe", R"({"objects": [
    {"id": "a", "components": [{"type": "Probe", "label": "a"}]},
    {"id": "b", "active": false, "components": [{"type": "Probe", "label": "b"}]}
  ]})");
  f.GetEngine().Scenes().LoadAsync("Probe");
  EXPECT_TRUE(Trace().empty()) << "a load never completes inside the requesting call";

  vd::SceneObject* b = nullptr;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expect;
  };
  std::vector<Step> steps = {
      {"load completes, then first frame, physics, frame, after-frame",
       [&] { Frame(); },
       {"a.create", "a.enable", "a.first", "a.physics", "a.frame", "a.after"}},
      {"a plain frame", [&] { Frame(); }, {"a.physics", "a.frame", "a.after"}},
      {"activation runs creation and enable at once",
       [&] {
         b = ObjectWithLabel("b");
         b->SetActive(true);
       },
       {"b.create", "b.enable"}},
      {"first frame before the first per-frame step, in creation order",
       [&] { Frame(); },
       {"b.first", "a.physics", "b.physics", "a.frame", "b.frame", "a.after", "b.after"}},
      {"deactivation disables", [&] { b->SetActive(false); }, {"b.disable"}},
      {"re-activation enables only", [&] { b->SetActive(true); }, {"b.enable"}},
      {"disabling the component keeps the object but stops its hooks",
       [&] {
         b->GetComponent<Probe>()->SetEnabled(false);
         Frame();
         b->GetComponent<Probe>()->SetEnabled(true);
       },
       {"b.disable", "a.physics", "a.frame", "a.after", "b.enable"}},
      {"destroy is deferred: this frame's hooks still run, then disable and destruction",
       [&] {
         vd::Destroy(b);
         Frame();
       },
       {"a.physics", "b.physics", "a.frame", "b.frame", "a.after", "b.after", "b.disable", "b.destroy"}},
  };
  for (auto& s : steps) {
    Trace().clear();
    s.act();
    EXPECT_EQ(Trace(), s.expect) << s.what;
  }
  EXPECT_EQ(ObjectWithLabel("b"), nullptr);
}

}  // namespace
