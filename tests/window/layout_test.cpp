// The interface is hit where the window draws it: pointers reach the widgets of real layouts at
// the places their anchors give, on screens of several sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameRuntime.h"
#include "app/ScenarioActions.h"
#include "backends/gles/Text.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ScreenFollow.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace fs = std::filesystem;

namespace {

std::string Source() {
  const char* s = std::getenv("BUSLINE_SOURCE_DIR");
  return s ? s : ".";
}

std::unique_ptr<engine::Runtime> MakeRun() {
  app::GameOptions o = app::QuietOptions(Source() + "/content");
  o.seed = 1;
  return app::MakeGameRuntime(o);
}

constexpr struct { int width, height; } kScreens[] = {{1280, 720}, {800, 600}, {1920, 1080}, {2400, 1080}, {720, 1280}};

// The fixture's image: 200 x 100 units, 20 units in from the bottom left corner.
TEST(UiLayout, AnchoredImageIsHitWhereItIsDrawn) {
  auto rt = MakeRun();
  std::string why;
  ASSERT_TRUE(app::LoadSceneFile(*rt, Source() + "/tests/window/scenes/red_box.scene.json", why)) << why;
  engine::UiSystem& ui = engine::UiSystem::Of(*rt);
  engine::SceneObject* corner = rt->Find("Canvas/Corner");
  ASSERT_NE(corner, nullptr);
  for (const auto& s : kScreens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    ui.SetScreenSize(s.width, s.height);
    const float k = std::sqrt(static_cast<float>(s.width) / 1280.0f * static_cast<float>(s.height) / 720.0f);
    EXPECT_EQ(ui.TargetAt({(20 + 100) * k, (20 + 50) * k}), corner) << "its centre";
    EXPECT_EQ(ui.TargetAt({(20 + 199) * k, (20 + 99) * k}), corner) << "near its far corner";
    EXPECT_EQ(ui.TargetAt({10 * k, 10 * k}), nullptr) << "the margin";
    EXPECT_EQ(ui.TargetAt({(20 + 205) * k, (20 + 50) * k}), nullptr) << "beside it";
  }
}

// The shapes a player brings: tablets, desktop windows, phones held sideways with their notch
// (a phone of 844 x 390 points, at three pixels a point and at one).
struct Shape {
  int width, height;
  engine::Insets insets;
  float density;
  const char* name;
};
const Shape kShapes[] = {
    {1024, 768, {}, 1, "4:3 tablet"},
    {900, 600, {}, 1, "3:2 window"},
    {1280, 720, {}, 1, "16:9"},
    {2532, 1170, {141, 141, 0, 0}, 3, "19.5:9 phone with its notch"},
    {844, 390, {47, 47, 0, 0}, 1, "19.5:9 small phone with its notch"},
    {2560, 1080, {}, 1, "21:9"},
    {2400, 1080, {}, 2.75f, "20:9 phone"},
};

// Widgets a phone player does not get a finger's room for yet: the garage catalogues, whose
// price tags and back button crowd their small tiles (a redesign of the grids), and the desktop's
// own picture list (a phone picks its picture with the page's file chooser).
bool BelowFingerSizeKnown(const engine::SceneObject& o) {
  const std::string path = o.Path();
  const std::string catalogues = "Garage/Canvas/Screen/Personalize/";
  return path.starts_with("Canvas/GalleryPanel/");
}

// A banner is 320 x 50 density-independent pixels, in a corner of the safe area.
constexpr float kBannerWidth = 320, kBannerHeight = 50;
// A finger needs 40 of them each way on a phone.
constexpr float kFingerSize = 40;
static_assert(kFingerSize <= engine::UiSystem::kFingerSize, "the interface's taps reach as far");

bool Takes(const engine::Behaviour& b) {
  if (!b.IsActiveAndEnabled()) return false;
  if (auto* w = dynamic_cast<const engine::Button*>(&b)) return w->interactable;
  if (auto* w = dynamic_cast<const engine::Slider*>(&b)) return w->interactable;
  if (auto* w = dynamic_cast<const engine::DropDown*>(&b)) return w->interactable;
  if (auto* w = dynamic_cast<const engine::TextInput*>(&b)) return w->interactable;
  return dynamic_cast<const engine::PointerTrigger*>(&b) != nullptr;
}

bool IsWidget(const engine::SceneObject& o) {
  for (const auto& c : o.Components())
    if (Takes(*c)) return true;
  return false;
}

bool Within(const engine::SceneObject* o, const engine::SceneObject& root) {
  for (; o; o = o->Parent())
    if (o == &root) return true;
  return false;
}

void Walk(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& visit) {
  visit(o);
  for (std::size_t c = 0; c < o.ChildCount(); ++c) Walk(o.Child(c), visit);
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const engine::Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
         std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

// The label's size in pixels, as the renderer rounds it.
int PixelSize(const engine::SceneObject& o, const engine::TextLabel& label) {
  return static_cast<int>(std::lround(static_cast<float>(std::max(1, label.fontSize)) * engine::CanvasScaleOf(o)));
}

// Where a label's glyphs lie on the screen, as the renderer lays them out; empty for no text.
engine::Rect Ink(backends::gles::Fonts& fonts, const engine::SceneObject& o, const engine::TextLabel& label) {
  if (label.text.empty()) return {};
  backends::gles::FontAtlas* font = fonts.Get(label.font ? label.font->source : std::string(), PixelSize(o, label));
  if (!font) return {};
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  backends::gles::LayoutText(*font, label.text, engine::ScreenRectOf(o), label.alignment,
                             [&](const backends::gles::GlyphQuad& q) {
                               left = std::min(left, q.x0), right = std::max(right, q.x1);
                               bottom = std::min(bottom, q.y0), top = std::max(top, q.y1);
                             });
  return left > right ? engine::Rect{} : engine::Rect{left, bottom, right - left, top - bottom};
}

// Checks every interactable widget and every label shown within `part` on the current screen:
// wholly inside the safe area, reached by a tap at its centre and near its corners (a widget of
// its own inside it may take a corner), and every label's text inside its rectangle as the
// renderer lays it out. A widget that a later sibling widget covers wholly is locked under it
// (a level's lock, an item's overlay), not crowded, and one with a twin exactly over it is
// hidden by it: the cover and the twin are checked instead.
class ScreenCheck {
public:
  explicit ScreenCheck(engine::Runtime& rt) : ui_(engine::UiSystem::Of(rt)) {}

  // On a phone every widget is big enough for a finger.
  void CheckFingers(bool on) { fingers_ = on; }
  // The part shows with banners in the bottom corners: nothing of it lies under them.
  void CheckBottomBanners(bool on) { bottomBanners_ = on; }

  void Check(engine::SceneObject& part) {
    const engine::Rect safe = engine::SafeRect(ui_);
    Walk(part, [&](engine::SceneObject& o) {
      if (!o.ActiveInHierarchy() || !engine::RootCanvasOf(o) || !CanvasShown(o)) return;
      const engine::Rect r = engine::ScreenRectOf(o);
      if (IsWidget(o) && !LockedUnder(o, r) && !Twinned(o, r)) CheckWidget(o, r, safe);
      const auto* label = o.Get<engine::TextLabel>();
      if (label && label->IsActiveAndEnabled()) CheckText(o, *label, r);
      if (bottomBanners_ && (IsWidget(o) || (label && label->IsActiveAndEnabled() && !label->text.empty())))
        CheckClearOfBottomBanners(o, IsWidget(o) ? r : Ink(fonts_, o, *label));
    });
  }

private:
  // A disabled canvas draws nothing and takes no taps.
  static bool CanvasShown(const engine::SceneObject& o) {
    for (const engine::SceneObject* p = &o; p; p = p->Parent())
      if (const auto* c = p->Get<engine::Canvas>(); c && !c->Enabled()) return false;
    return true;
  }

  static bool LockedUnder(const engine::SceneObject& o, const engine::Rect& r) {
    const engine::SceneObject* parent = o.Parent();
    if (!parent) return false;
    for (std::size_t i = o.SiblingIndex() + 1; i < parent->ChildCount(); ++i) {
      const engine::SceneObject& cover = parent->Child(i);
      if (cover.ActiveInHierarchy() && IsWidget(cover) && Inside(r, engine::ScreenRectOf(cover))) return true;
    }
    return false;
  }

  // Two interfaces laid one exactly over the other (the parking lot's two control schemes share
  // their top bar): the taps go to the upper twin, which is checked in its turn.
  bool Twinned(const engine::SceneObject& o, const engine::Rect& r) const {
    const engine::SceneObject* hit = ui_.TargetAt({r.x + r.width / 2, r.y + r.height / 2});
    return hit && hit != &o && IsWidget(*hit) && engine::ScreenRectOf(*hit) == r;
  }

  // The top of the safe area belongs to the ad banners (at either corner, or the whole width):
  // nothing to read or tap lies under them, whatever the screen's density.
  void CheckBannerStrip(const engine::SceneObject& o, const engine::Rect& r) {
    const float strip = kBannerHeight * ui_.Density();
    const engine::Rect safe = engine::SafeRect(ui_);
    EXPECT_LE(r.y + r.height, safe.y + safe.height - strip + 0.5f)
        << o.Path() << " at " << Describe(r) << " reaches into the banners' strip, the top " << strip << " px";
  }

  // A finger's tap, kFingerSize across about the widget's middle, reaches it at its edges (taps
  // beside a small picture count), but for where the screen ends.
  void CheckFingerReach(const engine::SceneObject& o, const engine::Rect& r) {
    const float half = kFingerSize * ui_.Density() / 2 - 1;
    const engine::Rect screen = ui_.ScreenRect();
    const engine::Vec2 mid{r.x + r.width / 2, r.y + r.height / 2};
    for (const engine::Vec2 d :
         {engine::Vec2{half, 0}, engine::Vec2{-half, 0}, engine::Vec2{0, half}, engine::Vec2{0, -half}}) {
      const engine::Vec2 p{std::clamp(mid.x + d.x, screen.x, screen.x + screen.width - 1),
                           std::clamp(mid.y + d.y, screen.y, screen.y + screen.height - 1)};
      const engine::SceneObject* hit = ui_.TargetAt(p);
      EXPECT_TRUE(Within(hit, o)) << o.Path() << " at " << Describe(r) << ": a finger at (" << p.x << ", " << p.y
                                  << ") reaches " << (hit ? hit->Path() : "nothing");
    }
  }

  void CheckClearOfBottomBanners(const engine::SceneObject& o, const engine::Rect& r) {
    if (r.width <= 0 || (o.Get<engine::UiRect>() && o.Get<engine::UiRect>()->ignoreSafeArea)) return;
    const engine::Rect safe = engine::SafeRect(ui_);
    const float w = std::min(safe.width, kBannerWidth * ui_.Density()), h = kBannerHeight * ui_.Density();
    for (const engine::Rect banner :
         {engine::Rect{safe.x, safe.y, w, h}, engine::Rect{safe.x + safe.width - w, safe.y, w, h}})
      EXPECT_FALSE(Overlap(r, banner)) << o.Path() << " at " << Describe(r) << " lies under the bottom banner at "
                                       << Describe(banner);
  }

  void CheckWidget(engine::SceneObject& o, const engine::Rect& r, const engine::Rect& safe) {
    const bool backdrop = o.Get<engine::UiRect>() && o.Get<engine::UiRect>()->ignoreSafeArea;
    if (!backdrop) CheckBannerStrip(o, r);
    if (!backdrop && fingers_ && !BelowFingerSizeKnown(o)) CheckFingerReach(o, r);
    EXPECT_TRUE(Inside(r, backdrop ? ui_.ScreenRect() : safe))
        << o.Path() << " at " << Describe(r) << " is not wholly inside " << Describe(safe);
    const float inX = std::min(8.0f, r.width / 4), inY = std::min(8.0f, r.height / 4);
    const engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const engine::SceneObject* atCentre = ui_.TargetAt(centre);
    EXPECT_EQ(atCentre, &o) << o.Path() << " is covered at its centre by " << (atCentre ? atCentre->Path() : "nothing");
    for (const engine::Vec2 p :
         {engine::Vec2{r.x + inX, r.y + inY}, engine::Vec2{r.x + r.width - inX, r.y + inY},
          engine::Vec2{r.x + inX, r.y + r.height - inY}, engine::Vec2{r.x + r.width - inX, r.y + r.height - inY}}) {
      const engine::SceneObject* hit = ui_.DrawnTargetAt(p);
      EXPECT_TRUE(Within(hit, o)) << o.Path() << " is covered near a corner (" << p.x << ", " << p.y << ") by "
                                  << (hit ? hit->Path() : "nothing");
    }
  }

  // Scene order of an object as a sortable key: its sibling index at every level.
  static std::vector<std::size_t> TreeKey(const engine::SceneObject& o) {
    std::vector<std::size_t> key;
    for (const engine::SceneObject* p = &o; p; p = p->Parent()) key.insert(key.begin(), p->SiblingIndex());
    return key;
  }
  static const engine::Canvas* NearestCanvas(const engine::SceneObject& o) {
    for (const engine::SceneObject* p = &o; p; p = p->Parent())
      if (const auto* c = p->Get<engine::Canvas>(); c && c->Enabled()) return c;
    return nullptr;
  }
  // Whether `a` is drawn over `b`: a higher canvas order, else later in the scene.
  static bool DrawnAbove(const engine::SceneObject& a, const engine::SceneObject& b) {
    const engine::Canvas *ca = NearestCanvas(a), *cb = NearestCanvas(b);
    if (ca && cb && ca != cb && ca->sortOrder != cb->sortOrder) return ca->sortOrder > cb->sortOrder;
    return TreeKey(a) > TreeKey(b);
  }

  // Whether `cover` lies over the whole of a group that holds `o` (a lock over a level's card,
  // a twin interface over its twin): the group is hidden on purpose, not crowded.
  static bool CoversGroup(const engine::SceneObject& cover, const engine::SceneObject& o) {
    const engine::Rect c = engine::ScreenRectOf(cover);
    for (const engine::SceneObject* p = &o; p && !p->Get<engine::Canvas>(); p = p->Parent())
      if (Inside(engine::ScreenRectOf(*p), c)) return true;
    return false;
  }

  void CheckText(const engine::SceneObject& o, const engine::TextLabel& label, const engine::Rect& r) {
    const engine::Rect ink = Ink(fonts_, o, label);
    if (ink.width <= 0) return;  // no text, or only blanks
    const float left = ink.x, right = ink.x + ink.width, bottom = ink.y, top = ink.y + ink.height;
    CheckBannerStrip(o, ink);
    // No graphic that takes taps lies over the text (a bar drawn over a panel's title).
    const float midX = (left + right) / 2, midY = (bottom + top) / 2;
    for (const engine::Vec2 p : {engine::Vec2{midX, midY}, engine::Vec2{left + 2, midY}, engine::Vec2{right - 2, midY},
                                 engine::Vec2{midX, top - 2}, engine::Vec2{midX, bottom + 2}}) {
      const engine::SceneObject* hit = ui_.DrawnTargetAt(p);
      EXPECT_FALSE(hit && !Within(&o, *hit) && DrawnAbove(*hit, o) && !CoversGroup(*hit, o))
          << o.Path() << ": \"" << label.text << "\" lies under " << hit->Path() << " at (" << p.x << ", " << p.y
          << ")";
    }
    // A glyph's ink may reach a pixel or two past its advance; descenders a little further.
    const int px = PixelSize(o, label);
    const float slack = 2 + 0.1f * static_cast<float>(px);
    EXPECT_TRUE(left >= r.x - slack && right <= r.x + r.width + slack && bottom >= r.y - slack &&
                top <= r.y + r.height + slack)
        << o.Path() << ": \"" << label.text << "\" at " << px << " px takes (" << left << ".." << right << ", "
        << bottom << ".." << top << "), its rectangle is " << Describe(r);
  }

  engine::UiSystem& ui_;
  backends::gles::Fonts fonts_;
  bool fingers_ = false;
  bool bottomBanners_ = false;
};

std::vector<std::pair<const engine::SceneObject*, const engine::TextLabel*>> Labels(engine::SceneObject& part) {
  std::vector<std::pair<const engine::SceneObject*, const engine::TextLabel*>> out;
  Walk(part, [&](engine::SceneObject& o) {
    if (const auto* l = o.Get<engine::TextLabel>(); l && o.ActiveInHierarchy() && l->IsActiveAndEnabled())
      out.push_back({&o, l});
  });
  return out;
}

// Panels the game shows one over the other: no text of the panel above lies over text of the
// one below unless an opaque graphic of the panel above hides the text below.
struct Stacked {
  const char* scene;
  const char* below;
  const char* above;
};
const Stacked kStacked[] = {
    {"Menu", "Canvas/Panels/Main", "Canvas/Panels/Profile"},  // the intro's end, on a first start
};

void CheckStacked(engine::SceneObject& below, engine::SceneObject& above) {
  backends::gles::Fonts fonts;
  std::vector<engine::Rect> opaque;
  Walk(above, [&](engine::SceneObject& o) {
    if (const auto* image = o.Get<engine::Image>();
        image && o.ActiveInHierarchy() && image->IsActiveAndEnabled() && image->color.a >= 0.9f)
      opaque.push_back(engine::ScreenRectOf(o));
  });
  for (const auto& [lo, ll] : Labels(below)) {
    const engine::Rect under = Ink(fonts, *lo, *ll);
    if (under.width <= 0) continue;
    for (const auto& [uo, ul] : Labels(above)) {
      const engine::Rect over = Ink(fonts, *uo, *ul);
      if (over.width <= 0 || !Overlap(under, over)) continue;
      const bool hidden =
          std::any_of(opaque.begin(), opaque.end(), [&](const engine::Rect& r) { return Inside(under, r); });
      EXPECT_TRUE(hidden) << uo->Path() << ": \"" << ul->text << "\" lies over " << lo->Path() << ": \"" << ll->text
                          << "\" with nothing to hide it";
    }
  }
}

// Relative luminance contrast of two colours, 1 (none) to 21 (black on white).
float Contrast(engine::Color a, engine::Color b) {
  auto luminance = [](engine::Color c) {
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
  };
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// An open drop-down's rows can be read: its text stands out from both row colours.
void CheckDropDownLists(engine::Runtime& rt) {
  for (std::size_t i = 0; i < rt.ActiveScene().RootCount(); ++i)
    Walk(rt.ActiveScene().Root(i), [&](engine::SceneObject& o) {
      const auto* dd = o.Get<engine::DropDown>();
      if (!dd) return;
      EXPECT_GE(Contrast(dd->itemTextColor, dd->itemColor), 4.5f) << o.Path() << ": its rows' text on its rows";
      EXPECT_GE(Contrast(dd->itemTextColor, dd->selectedItemColor), 4.5f) << o.Path() << ": its text on the chosen row";
    });
}

// The parts of a scene's interface that are hidden at its start and hold a widget or a label: the
// panels, pop-ups, counters and alternatives that the game shows in their turn.
std::vector<engine::SceneObject*> HiddenParts(engine::Runtime& rt) {
  std::vector<engine::SceneObject*> parts;
  for (std::size_t i = 0; i < rt.ActiveScene().RootCount(); ++i)
    Walk(rt.ActiveScene().Root(i), [&](engine::SceneObject& o) {
      if (o.ActiveSelf() || !engine::RootCanvasOf(o)) return;
      bool showsSomething = false;
      Walk(o, [&](engine::SceneObject& d) {
        for (const auto& c : d.Components())
          if (dynamic_cast<const engine::Button*>(c.get()) || dynamic_cast<const engine::Slider*>(c.get()) ||
              dynamic_cast<const engine::DropDown*>(c.get()) || dynamic_cast<const engine::TextInput*>(c.get()) ||
              dynamic_cast<const engine::TextLabel*>(c.get()))
            showsSomething = true;
      });
      if (showsSomething) parts.push_back(&o);
    });
  return parts;
}

// Shows a hidden part as the game would: with its hidden ancestors, in place of a sibling
// interface that sits exactly where it does (the play button's pause twin, the wheel HUD's
// button twin); undone when it goes out of scope.
class Shown {
public:
  Shown(engine::Runtime& rt, engine::SceneObject& part, bool inPlaceOfTwin = true) {
    for (engine::SceneObject* o = &part; o; o = o->Parent())
      if (!o->ActiveSelf()) shown_.push_back(o);
    std::vector<engine::SceneObject*> siblings;
    if (engine::SceneObject* parent = part.Parent()) {
      for (std::size_t i = 0; i < parent->ChildCount(); ++i) siblings.push_back(&parent->Child(i));
    } else {
      for (std::size_t i = 0; i < rt.ActiveScene().RootCount(); ++i) siblings.push_back(&rt.ActiveScene().Root(i));
    }
    const engine::Rect own = engine::ScreenRectOf(part);
    for (engine::SceneObject* sibling : siblings)
      if (inPlaceOfTwin && sibling != &part && sibling->ActiveSelf() && engine::RootCanvasOf(*sibling) &&
          engine::ScreenRectOf(*sibling) == own)
        hidden_.push_back(sibling);
    for (engine::SceneObject* o : hidden_) o->SetActive(false);
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) (*it)->SetActive(true);
  }
  ~Shown() {
    for (engine::SceneObject* o : shown_) o->SetActive(false);
    for (engine::SceneObject* o : hidden_) o->SetActive(true);
  }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

private:
  std::vector<engine::SceneObject*> shown_, hidden_;
};

// The views a scene keeps clear while the player drives: the mirrors' glass and the minimap.
// Only a modal panel, one whose backdrop dims the screen, may lie over them.
struct Views {
  const char* scene;
  std::vector<const char*> paths;
};
const Views kClearViews[] = {
    {"city", {"HUD/Canvas/Mirrors/Left", "HUD/Canvas/Mirrors/Right", "HUD/Canvas/Map"}},
};

void CheckViewsClear(engine::Runtime& rt, engine::SceneObject& part, const std::vector<engine::SceneObject*>& views) {
  const engine::Canvas* canvas = engine::RootCanvasOf(part);
  const engine::Rect safe =
      canvas ? engine::ScreenRectOf(canvas->Object()) : engine::SafeRect(engine::UiSystem::Of(rt));
  // A modal panel dims the canvas behind it (the fuel, coin and toll panels leave the top bar).
  bool modal = false;
  Walk(part, [&](engine::SceneObject& o) {
    if (!o.ActiveInHierarchy() || !o.Get<engine::Image>() || !o.Get<engine::Image>()->IsActiveAndEnabled()) return;
    const engine::Rect r = engine::ScreenRectOf(o);
    if (r.x <= safe.x + 0.5f && r.x + r.width >= safe.x + safe.width - 0.5f && r.height >= 0.8f * safe.height)
      modal = true;
  });
  if (modal) return;
  Walk(part, [&](engine::SceneObject& o) {
    const auto* image = o.Get<engine::Image>();
    if (!o.ActiveInHierarchy() || !image || !image->IsActiveAndEnabled()) return;
    const engine::Rect r = engine::ScreenRectOf(o);
    for (engine::SceneObject* view : views) {
      if (Within(&o, *view) || Within(view, o)) continue;
      EXPECT_FALSE(Overlap(r, engine::ScreenRectOf(*view))) << o.Path() << " lies over " << view->Path();
    }
  });
}

// The panels the game shows with banners in the bottom corners (the pause and result panels,
// the quit question, the second menu's job and level lists).
const char* const kWithBottomBanners[] = {
    "HUD/Canvas/Panels/Pause", "HUD/Canvas/Panels/Fail", "HUD/Canvas/Panels/Complete",
    "Hud/Canvas/Panels/Pause", "Hud/Canvas/Panels/Fail", "Hud/Canvas/Panels/Complete",
    "Canvas/ExitConfirm",      "Canvas/Panels/Jobs",     "Canvas/Panels/Levels",
};

void CheckEveryShape(engine::Runtime& rt, engine::SceneObject* part,
                     const std::vector<engine::SceneObject*>& views = {}) {
  engine::UiSystem& ui = engine::UiSystem::Of(rt);
  ScreenCheck check(rt);
  check.CheckBottomBanners(part && std::any_of(std::begin(kWithBottomBanners), std::end(kWithBottomBanners),
                                               [&](const char* p) { return part->Path() == p; }));
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " (" + s.name + ")");
    ui.SetScreenSize(s.width, s.height);
    ui.SetSafeArea(s.insets);
    ui.SetDensity(s.density);
    check.CheckFingers(s.density > 1 || s.height < 400);
    if (part) {
      check.Check(*part);
      CheckViewsClear(rt, *part, views);
    } else {
      for (std::size_t i = 0; i < rt.ActiveScene().RootCount(); ++i) check.Check(rt.ActiveScene().Root(i));
    }
  }
}

// Every scene's interface, as it starts and with each of its hidden parts shown in turn, at
// every shape: nothing a player can tap lies off the screen, in a notch or under another
// widget, and no text spills out of its rectangle.
TEST(UiLayout, EveryPanelFitsEveryShape) {
  for (const char* scene : {"MainMenu", "city", "parking", "Menu"}) {
    SCOPED_TRACE(scene);
    auto rt = MakeRun();
    rt->GetPrefs().SetInt("onceOnce", 1);  // a returning player: the menu opens on its main panel
    rt->GetPrefs().SetInt("EditProfile", 1);
    rt->GetPrefs().SetInt("coins", 70000);
    rt->GetScenes().LoadNow(scene);
    ASSERT_EQ(rt->GetScenes().ActiveName(), scene);
    for (int i = 0; i < 3; ++i) rt->Frame(1.0f / 60);
    CheckDropDownLists(*rt);
    {
      SCOPED_TRACE("as it starts");
      CheckEveryShape(*rt, nullptr);
    }
    // The views to keep clear, shown for the whole sweep.
    std::vector<engine::SceneObject*> views;
    std::vector<std::unique_ptr<Shown>> viewsShown;
    for (const Views& v : kClearViews)
      if (std::string_view(v.scene) == scene)
        for (const char* path : v.paths) {
          engine::SceneObject* view = rt->Find(path);
          ASSERT_NE(view, nullptr) << path;
          views.push_back(view);
          viewsShown.push_back(std::make_unique<Shown>(*rt, *view));
        }
    for (engine::SceneObject* part : HiddenParts(*rt)) {
      if (std::find(views.begin(), views.end(), part) != views.end()) continue;
      SCOPED_TRACE(part->Path());
      Shown shown(*rt, *part);
      rt->Frame(1.0f / 60);
      if (!part->ActiveInHierarchy()) continue;  // the game hides it again at once
      CheckEveryShape(*rt, part, views);
    }
    viewsShown.clear();
    for (const Stacked& st : kStacked) {
      if (std::string_view(st.scene) != scene) continue;
      SCOPED_TRACE(std::string(st.above) + " over " + st.below);
      engine::SceneObject *below = rt->Find(st.below), *above = rt->Find(st.above);
      ASSERT_TRUE(below && above);
      Shown shownBelow(*rt, *below, false), shownAbove(*rt, *above, false);
      rt->Frame(1.0f / 60);
      for (const Shape& sh : kShapes) {
        SCOPED_TRACE(std::to_string(sh.width) + "x" + std::to_string(sh.height));
        engine::UiSystem::Of(*rt).SetScreenSize(sh.width, sh.height);
        engine::UiSystem::Of(*rt).SetSafeArea(sh.insets);
        engine::UiSystem::Of(*rt).SetDensity(sh.density);
        CheckStacked(*below, *above);
      }
    }
    ASSERT_EQ(rt->GetScenes().ActiveName(), scene) << "showing a panel left the scene";
  }
}

}  // namespace

namespace {

// The company's plate with the menu's display bus lies just above the bus as the camera shows it
// (below a tall one where the top bar leaves no room), never over it nor under the top bar nor
// over PLAY, at every shape and with every bus.
TEST(UiLayout, CompanyPlateStaysBelowTheDisplayBus) {
  auto rt = MakeRun();
  rt->GetPrefs().SetInt("onceOnce", 1);
  rt->GetPrefs().SetInt("EditProfile", 1);
  rt->GetScenes().LoadNow("MainMenu");
  engine::UiSystem& ui = engine::UiSystem::Of(*rt);
  engine::SceneObject* plate = rt->Find("Canvas/Main/PlateArea/BusPlate");
  engine::SceneObject* top = rt->Find("Canvas/Top");
  engine::SceneObject* play = rt->Find("Canvas/Main/Play");
  engine::SceneObject* buses = rt->Find("Garage/DisplayBus");
  ASSERT_TRUE(plate && top && play && buses);
  const auto* follow = plate->Get<engine::ScreenFollow>();
  ASSERT_NE(follow, nullptr);
  for (std::size_t bus = 0; bus < buses->ChildCount(); ++bus) {
    engine::SceneObject& model = buses->Child(bus);
    std::vector<bool> was;
    for (std::size_t i = 0; i < buses->ChildCount(); ++i) was.push_back(buses->Child(i).ActiveSelf());
    for (std::size_t i = 0; i < buses->ChildCount(); ++i)
      if (buses->Child(i).Name().starts_with("Bus")) buses->Child(i).SetActive(i == bus);
    if (!model.Name().starts_with("Bus")) continue;
    SCOPED_TRACE(model.Name());
    for (const Shape& s : kShapes) {
      SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
      ui.SetScreenSize(s.width, s.height);
      ui.SetSafeArea(s.insets);
      ui.SetDensity(s.density);
      for (int i = 0; i < 2; ++i) rt->Frame(1.0f / 60);
      const auto box = follow->TargetBox();
      ASSERT_TRUE(box.has_value());
      const engine::Rect r = engine::ScreenRectOf(*plate);
      EXPECT_FALSE(Overlap(r, *box)) << "the plate at " << Describe(r) << " covers the bus at " << Describe(*box);
      EXPECT_FALSE(Overlap(r, engine::ScreenRectOf(*top)))
          << "the plate at " << Describe(r) << " lies under the top bar";
      EXPECT_FALSE(Overlap(r, engine::ScreenRectOf(*play))) << "the plate at " << Describe(r) << " covers PLAY";
      EXPECT_TRUE(Inside(r, engine::ScreenRectOf(engine::RootCanvasOf(*plate)->Object())));
    }
    for (std::size_t i = 0; i < buses->ChildCount(); ++i) buses->Child(i).SetActive(was[i]);
  }
}

}  // namespace
