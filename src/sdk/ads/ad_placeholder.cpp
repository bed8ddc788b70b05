/*
 * Builds the canvases for a playing full-screen advertisement and for a banner strip, and keeps
 * the full-screen one in step with AdMediation. The full-screen builder lays out the objects,
 * hands the changing ones to a component on the canvas root and runs its frame update once. From
 * then on that update reads the playing advertisement and writes the number, caption, bar and
 * close control. Closing goes the other way: the button and the back key both call CloseShowingAd
 * and remove nothing themselves. The banner gets no such component and stays as built.
 */
#include "sdk/ads/ad_placeholder.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/input/input.h"
#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <cmath>

namespace vd::sdk {

VD_REGISTER(AdPlaceholder)

namespace {

const Color kNavy{0x1F / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 0.96f};
const Color kMedia{0.09f, 0.12f, 0.22f, 1};
const Color kGold{1.0f, 0xC9 / 255.0f, 0x33 / 255.0f, 1};
const Color kOrange{1.0f, 0x9F / 255.0f, 0x1C / 255.0f, 1};
const Color kGreen{0x4C / 255.0f, 0xD9 / 255.0f, 0x64 / 255.0f, 1};
const Color kMuted{0.68f, 0.76f, 0.95f, 1};

// The cast is unchecked, so pass only objects from CreateUIObject, whose transform is taken to be
// a RectTransform.
RectTransform* RectOf(SceneObject* o) { return static_cast<RectTransform*>(&o->GetTransform()); }

// A child rectangle centred on its parent's centre, offset by `position`.
SceneObject* Box(const char* name, SceneObject* parent, Vec2 position, Vec2 size) {
  SceneObject* o = CreateUIObject(name, &parent->GetTransform());
  RectOf(o)->SetSizeDelta(size);
  RectOf(o)->SetAnchoredPosition(position);
  return o;
}

void Stretch(SceneObject* o) {
  RectOf(o)->SetAnchorMin({0, 0});
  RectOf(o)->SetAnchorMax({1, 1});
  // With the anchors on the parent's corners, the size delta is the difference from the parent's
  // size, so zero means equally large.
  RectOf(o)->SetSizeDelta({0, 0});
  RectOf(o)->SetAnchoredPosition({0, 0});
}

Text* Label(SceneObject* o, const std::string& text, float size, Color color) {
  auto* t = o->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->SetWrap(false);
  return t;
}

// The rounded panel sprite of the content, when there is one; plain rectangles otherwise.
Image* Panel(SceneObject* o, Color color) {
  auto* image = o->AddComponent<Image>();
  image->SetColor(color);
  if (Engine::Current().Assets().Resolve("sprites/ui_panel.json")) {
    image->SetSprite(Sprite::Load("sprites/ui_panel.json"));
    image->SetImageType(ImageType::Sliced);
  }
  return image;
}

SceneObject* Root(const char* name, int sortingOrder) {
  SceneObject* root = CreateUIObject(name);
  auto* canvas = root->AddComponent<Canvas>();
  // Sizes and positions in the builders are units of this 1080 by 1920 portrait layout; the 0.5
  // match weighs width and height equally on other shapes.
  canvas->SetReferenceResolution({1080, 1920});
  canvas->SetMatchWidthOrHeight(0.5f);
  canvas->SetSortingOrder(sortingOrder);
  SurviveSceneLoads(root);
  return root;
}

const char* KindText(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return "Rewarded video";
    case AdFormat::AppOpen:
      return "App open";
    default:
      return "Interstitial";
  }
}

}  // namespace

// `done` wins over the time left. Otherwise seconds are rounded up and an overrun counts as zero:
// 4.2 left on a rewarded one reads "Reward in 5 s", and -0.3 reads "Reward in 0 s".
std::string AdPlaceholder::CountdownText(AdFormat format, double remaining, bool done) {
  if (done) return format == AdFormat::Rewarded ? "Reward earned" : "Thanks for watching";
  int seconds = static_cast<int>(std::ceil(std::max(0.0, remaining)));
  return (format == AdFormat::Rewarded ? "Reward in " : "Closes in ") + std::to_string(seconds) + " s";
}

SceneObject* AdPlaceholder::BuildFullScreen(AdFormat format) {
  SceneObject* root = Root("Advertisement", kSortingOrder);

  // The backdrop is a pointer target over the whole screen: nothing below takes a press.
  SceneObject* backdrop = CreateUIObject("Backdrop", &root->GetTransform());
  Stretch(backdrop);
  backdrop->AddComponent<Image>()->SetColor({0, 0, 0, 0.86f});

  // Children are placed from the card's centre with y upwards. The media box at 25, 420 high,
  // spans -185 to 235, between the caption's top at -225 and the kind line's bottom at 255.
  SceneObject* card = Box("Card", root, {0, 0}, {900, 960});
  Panel(card, kNavy);
  Label(Box("Title", card, {0, 375}, {860, 120}), "Advertisement", 96, Color::White());
  Label(Box("Kind", card, {0, 285}, {860, 60}), KindText(format), 44, kMuted);
  SceneObject* media = Box("Media", card, {0, 25}, {780, 420});
  Panel(media, kMedia);

  auto* self = root->AddComponent<AdPlaceholder>();
  self->_format = format;
  self->_number = Ref<Text>(Label(Box("Number", media, {0, 0}, {700, 300}), "", 200, kGold));
  self->_caption = Ref<Text>(Label(Box("Caption", card, {0, -265}, {860, 80}), "", 56, Color::White()));
  SceneObject* track = Box("Track", card, {0, -360}, {780, 30});
  track->AddComponent<Image>()->SetColor({0.24f, 0.3f, 0.46f, 1});
  // The bar is as large as its track, so a fill amount of 0 to 1 covers the same share of the
  // track.
  SceneObject* bar = Box("Bar", track, {0, 0}, {780, 30});
  auto* fill = bar->AddComponent<Image>();
  fill->SetColor(format == AdFormat::Rewarded ? kOrange : kGreen);
  fill->SetImageType(ImageType::Filled);
  fill->SetFillMethod(FillMethod::Horizontal);
  fill->SetFillAmount(0);
  self->_bar = Ref<Image>(fill);

  // The close control, top right inside the notch margin; it appears when the countdown ends.
  SceneObject* close = CreateUIObject("Close", &root->GetTransform());
  RectOf(close)->SetAnchorMin({1, 1});
  RectOf(close)->SetAnchorMax({1, 1});
  RectOf(close)->SetPivot({1, 1});
  RectOf(close)->SetSizeDelta({130, 130});
  RectOf(close)->SetAnchoredPosition({-60, -60});
  Panel(close, Color::White());
  // The module is looked up at the press, not captured, so a press after it has gone does nothing.
  close->AddComponent<Button>()->onClick.listeners.Add([] {
    if (AdMediation* ads = AdMediation::Current()) ads->CloseShowingAd();
  });
  SceneObject* cross = CreateUIObject("Cross", &close->GetTransform());
  Stretch(cross);
  Label(cross, "\xC3\x97", 100, kNavy);  // U+00D7 multiplication sign
  close->SetActive(false);
  self->_close = Ref<SceneObject>(close);
  // Fills in the texts, which were created empty, before the first regular frame. It must come
  // after the references above are set, since the update skips those that are empty.
  self->OnFrame();
  return root;
}

SceneObject* AdPlaceholder::BuildBanner(BannerPosition position, Color background) {
  SceneObject* root = Root("Banner", kBannerSortingOrder);
  SceneObject* strip = CreateUIObject("Strip", &root->GetTransform());
  float y = position == BannerPosition::TopCenter ? 1.0f : 0.0f;
  RectOf(strip)->SetAnchorMin({0, y});
  RectOf(strip)->SetAnchorMax({1, y});
  // The pivot shares the anchor's y, so the strip grows inwards from its edge: at the top (y = 1)
  // its 150 units hang down, at the bottom (y = 0) they stand up.
  RectOf(strip)->SetPivot({0.5f, y});
  RectOf(strip)->SetSizeDelta({0, 150});
  RectOf(strip)->SetAnchoredPosition({0, 0});
  // A colour with no alpha would give an invisible strip, so it becomes opaque; 0.5 stays 0.5.
  background.a = background.a <= 0 ? 1 : background.a;
  strip->AddComponent<Image>()->SetColor(background);
  SceneObject* text = CreateUIObject("Label", &strip->GetTransform());
  Stretch(text);
  Label(text, "Advertisement", 36, {0.7f, 0.7f, 0.7f, 1});
  return root;
}

void AdPlaceholder::OnFrame() {
  AdMediation* ads = AdMediation::Current();
  if (!ads) return;
  auto playing = ads->NowPlaying();
  if (!playing) return;
  double remaining = playing->duration - playing->elapsed;
  if (Text* number = _number.Get()) {
    // A check mark once it has played to its end (U+2713).
    number->SetText(playing->countdownDone ? "\xE2\x9C\x93"
                                           : std::to_string(static_cast<int>(std::ceil(std::max(0.0, remaining)))));
  }
  if (Text* caption = _caption.Get()) caption->SetText(CountdownText(_format, remaining, playing->countdownDone));
  if (Image* bar = _bar.Get()) {
    // 3 of 15 seconds fills 0.2; a duration of zero shows a full bar instead of dividing by it.
    bar->SetFillAmount(playing->duration > 0 ? static_cast<float>(playing->elapsed / playing->duration) : 1.0f);
  }
  // Switches the control only when its state differs from the countdown's, so SetActive is not
  // called every frame.
  if (SceneObject* close = _close.Get(); close && close->ActiveSelf() != playing->countdownDone) {
    close->SetActive(playing->countdownDone);
  }
  // The back key closes it at any time; a rewarded one closed before its end grants nothing.
  if (Engine::HasCurrent() && Engine::Current().GetInput().KeyDown(Key::Escape)) ads->CloseShowingAd();
}

}  // namespace vd::sdk
