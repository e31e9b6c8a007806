// The user interface: layout from a reference resolution, pointer routing to the topmost
// target, several pointers at once, and the widgets' values and notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tests/support/Harness.h"

using engine::Button;
using engine::Canvas;
using engine::DropDown;
using engine::Image;
using engine::Rect;
using engine::SceneObject;
using engine::Slider;
using engine::TextInput;
using engine::TextLabel;
using engine::UiRect;
using engine::UiSystem;
using engine::Vec2;
using testing_support::Harness;

namespace {

// Records the operations that widgets call.
class Journal : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "UiJournal";
  static void Describe(engine::TypeBuilder<Journal>& t) {
    t.Op("Bump", &Journal::Bump).Op("Take", &Journal::Take).Op("Begin", &Journal::Begin);
    t.Op("Change", &Journal::Change).Op("End", &Journal::End);
  }
  void Bump() { calls.push_back("Bump"); }
  void Take(int v) { calls.push_back("Take " + std::to_string(v)); }
  void Begin(const std::string& s) { calls.push_back("Begin " + s); }
  void Change(const std::string& s) { calls.push_back("Change " + s); }
  void End(const std::string& s) { calls.push_back("End " + s); }
  std::vector<std::string> calls;
};

// Records the raw pointer events it hears.
class RawRecorder : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "UiRawRecorder";
  void OnPointerDown(const engine::PointerEvent& e) override { Note("down", e); }
  void OnPointerUp(const engine::PointerEvent& e) override { Note("up", e); }
  void OnPointerClick(const engine::PointerEvent& e) override { Note("click", e); }
  void OnDrag(const engine::PointerEvent& e) override { Note("drag", e); }
  void Note(const std::string& what, const engine::PointerEvent& e) {
    events.push_back(what + " " + std::to_string(e.pointerId));
  }
  std::vector<std::string> events;
};

class UiTest : public ::testing::Test {
protected:
  UiTest() { h.Add<Canvas>("UI"); }

  // An object with an image, at a rectangle given in canvas units from the bottom left.
  SceneObject& Box(std::string_view path, float x, float y, float w, float hgt) {
    SceneObject& o = h.Make(path);
    auto& r = o.Add<UiRect>();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0, 0};
    r.anchoredPosition = {x, y, 0};
    r.sizeDelta = {w, hgt, 0};
    o.Add<Image>();
    return o;
  }
  Button& MakeButton(std::string_view path, float x, float y, float w, float hgt) {
    auto& b = Box(path, x, y, w, hgt).Add<Button>();
    b.onClick.push_back({&journal, "Bump", {}});
    return b;
  }
  void Tap(Vec2 p, int id = 1) {
    ui.PointerDown(id, p);
    ui.PointerUp(id, p);
    h.Frame();
  }
  std::vector<std::string> TakeCalls() { return std::exchange(journal.calls, {}); }

  Harness h;
  UiSystem& ui = UiSystem::Of(h.Rt());
  Journal& journal = h.Add<Journal>("Logic");
};

using Calls = std::vector<std::string>;

TEST_F(UiTest, ButtonClicksOnReleaseOverItselfOnlyWhenInteractable) {
  Button& button = MakeButton("UI/Play", 100, 100, 200, 50);
  const Vec2 in{150, 120}, out{600, 500};
  struct Case {
    const char* name;
    std::vector<Vec2> path;  // press, moves..., release
    bool interactable;
    int clicks;
  };
  const Case cases[] = {
      {"press and release inside", {in, in}, true, 1},
      {"release outside", {in, out}, true, 0},
      {"press outside, release inside", {out, in}, true, 0},
      {"leave and come back before release", {in, out, in}, true, 1},
      {"not interactable", {in, in}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    button.interactable = c.interactable;
    ui.PointerDown(1, c.path.front());
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) ui.PointerMove(1, c.path[i]);
    ui.PointerUp(1, c.path.back());
    h.Frame();
    EXPECT_EQ(TakeCalls().size(), static_cast<std::size_t>(c.clicks));
  }

  // A press while not interactable stays ignored even if the button becomes interactable.
  button.interactable = false;
  ui.PointerDown(1, in);
  h.Frame();
  button.interactable = true;
  ui.PointerUp(1, in);
  h.Frame();
  EXPECT_TRUE(TakeCalls().empty());

  // Turned non-interactable between press and release: no click.
  ui.PointerDown(1, in);
  h.Frame();
  button.interactable = false;
  ui.PointerUp(1, in);
  h.Frame();
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(UiTest, ClickCallsBindingsWithTheirArgumentsOnlyWhenItCan) {
  Button& button = MakeButton("UI/Buy", 0, 0, 100, 100);
  button.onClick.push_back({&journal, "Take", 7});
  button.onClick.push_back({&journal, "NoSuchOp", {}});
  button.onClick.push_back({nullptr, "Bump", {}});
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(TakeCalls(), (Calls{"Bump", "Take 7"}));
  EXPECT_EQ(h.Log().Count("binding"), 2u) << "the broken bindings are logged";

  button.interactable = false;
  EXPECT_FALSE(button.Click());
  button.interactable = true;
  button.SetEnabled(false);
  EXPECT_FALSE(button.Click());
  button.SetEnabled(true);
  button.Object().SetActive(false);
  EXPECT_FALSE(button.Click());
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(UiTest, TopmostTargetWins) {
  SceneObject& first = MakeButton("UI/First", 0, 0, 200, 200).Object();
  SceneObject& second = MakeButton("UI/Second", 100, 0, 200, 200).Object();
  SceneObject& child = MakeButton("UI/First/Child", 10, 10, 50, 50).Object();
  EXPECT_EQ(ui.TargetAt({150, 100}), &second) << "a later sibling lies on top";
  EXPECT_EQ(ui.TargetAt({20, 20}), &child) << "a child lies on top of its parent";
  EXPECT_EQ(ui.TargetAt({80, 100}), &first);
  EXPECT_EQ(ui.TargetAt({600, 600}), nullptr);

  // A plain picture inside a button reaches the button; a label does not catch pointers.
  Box("UI/Second/Icon", 20, 20, 30, 30);
  EXPECT_EQ(ui.TargetAt({130, 30}), &second);
  auto& label = h.Add<TextLabel>("UI/Cover");
  EXPECT_EQ(ui.TargetAt({150, 100}), &second);

  // A picture on top blocks what is below, unless it is inactive or not a raycast target.
  SceneObject& cover = Box("UI/Blocker", 0, 0, 400, 400);
  EXPECT_EQ(ui.TargetAt({150, 100}), &cover);
  cover.Get<Image>()->raycastTarget = false;
  EXPECT_EQ(ui.TargetAt({150, 100}), &second);
  cover.Get<Image>()->raycastTarget = true;
  cover.SetActive(false);
  EXPECT_EQ(ui.TargetAt({150, 100}), &second);
  label.raycastTarget = true;
  EXPECT_EQ(ui.TargetAt({150, 100}), &label.Object());
  label.raycastTarget = false;

  // A canvas with a higher sort order lies on top, wherever it is in the scene.
  auto& overlay = h.Add<Canvas>("Popup");
  SceneObject& popup = MakeButton("Popup/Ok", 140, 90, 20, 20).Object();
  EXPECT_EQ(ui.TargetAt({150, 100}), &popup) << "equal sort order: the later canvas";
  h.Find("UI").Get<Canvas>()->sortOrder = 5;
  EXPECT_EQ(ui.TargetAt({150, 100}), &second);
  overlay.sortOrder = 6;
  EXPECT_EQ(ui.TargetAt({150, 100}), &popup);

  // Tapping follows the same rule.
  overlay.SetEnabled(false);
  Tap({20, 20});
  Tap({150, 100});
  EXPECT_EQ(TakeCalls().size(), 2u);
}

// A finger is wider than a small button's picture: a tap just beside it reaches it (the nearest
// of two), as far as a finger's size in density-independent pixels, unless something lies over
// its middle; a button a finger covers already takes only what lands on it.
TEST_F(UiTest, ATapBesideASmallButtonReachesItAsAFingerWould) {
  SceneObject& small = MakeButton("UI/Small", 100, 100, 20, 20).Object();  // grown: 88..132
  SceneObject& left = MakeButton("UI/Left", 200, 100, 20, 20).Object();
  SceneObject& right = MakeButton("UI/Right", 226, 100, 20, 20).Object();
  SceneObject& big = MakeButton("UI/Big", 400, 100, 100, 100).Object();
  EXPECT_EQ(ui.TargetAt({125, 110}), &small);
  EXPECT_EQ(ui.TargetAt({110, 90}), &small);
  EXPECT_EQ(ui.TargetAt({140, 110}), nullptr) << "beyond a finger's reach";
  EXPECT_EQ(ui.TargetAt({222, 110}), &left) << "the nearer of two";
  EXPECT_EQ(ui.TargetAt({225, 110}), &right);
  EXPECT_EQ(ui.TargetAt({505, 150}), nullptr) << "a big button does not grow";
  EXPECT_EQ(ui.DrawnTargetAt({125, 110}), nullptr) << "what is drawn there";
  Tap({125, 110});
  EXPECT_EQ(TakeCalls(), (Calls{"Bump"}));

  // A denser screen's finger covers more pixels.
  ui.SetDensity(2);
  EXPECT_EQ(ui.TargetAt({140, 110}), &small);
  ui.SetDensity(0);  // refused: one pixel a point
  EXPECT_FLOAT_EQ(ui.Density(), 1);

  // Nor through a picture over the button's middle (a panel's backdrop), nor when it cannot act.
  SceneObject& cover = Box("UI/Cover", 105, 105, 10, 10);
  EXPECT_EQ(ui.TargetAt({125, 110}), nullptr);
  cover.SetActive(false);
  small.Get<Button>()->interactable = false;
  EXPECT_EQ(ui.TargetAt({125, 110}), nullptr);
  EXPECT_EQ(ui.TargetAt({110, 110}), &small) << "a direct press still reaches it (and does nothing)";

  // Something that hears presses itself (a wheel, here its raw events' journal) keeps a press on
  // it from a small button beside it, not from one lying on it.
  SceneObject& wheel = Box("UI/Wheel", 600, 100, 100, 100);
  wheel.Add<Journal>();
  MakeButton("UI/Beside", 705, 140, 20, 20);
  SceneObject& on = MakeButton("UI/On", 640, 140, 20, 20).Object();
  EXPECT_EQ(ui.TargetAt({698, 150}), &wheel);
  EXPECT_EQ(ui.TargetAt({665, 150}), &on);
  (void)big;
}

// A canvas keeps a band of clearTop density-independent pixels at its top: its content lays out
// below it and scales to what is left; a backdrop that ignores the safe area fills the band too.
TEST(UiLayout, CanvasKeepsItsTopBandClear) {
  Harness h;
  UiSystem& ui = UiSystem::Of(h.Rt());
  auto& canvas = h.Add<Canvas>("UI");
  canvas.expand = true;
  canvas.referenceHeight = 670;
  canvas.clearTop = 50;
  auto& bar = h.Add<UiRect>("UI/Bar");  // the top bar: full width, 80 tall, at the top
  bar.anchorMin = {0, 1, 0};
  bar.anchorMax = {1, 1, 0};
  bar.pivot = {0.5f, 1, 0};
  bar.sizeDelta = {0, 80, 0};
  auto& backdrop = h.Add<UiRect>("UI/Backdrop");
  backdrop.anchorMin = {0, 0, 0};
  backdrop.anchorMax = {1, 1, 0};
  backdrop.sizeDelta = {0, 0, 0};
  backdrop.ignoreSafeArea = true;
  struct Case {
    int width, height;
    float density;
    float scale, barTop;
  };
  for (const Case& c : {Case{1280, 720, 1, 1, 670}, Case{844, 390, 1, 340.0f / 670, 340},
                        Case{2532, 1170, 3, 1020.0f / 670, 1020}, Case{1024, 768, 1, 0.8f, 718}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ui.SetScreenSize(c.width, c.height);
    ui.SetDensity(c.density);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.scale);
    const Rect r = bar.ScreenRect();
    EXPECT_NEAR(r.y + r.height, c.barTop, 0.01);
    EXPECT_NEAR(r.height, 80 * c.scale, 0.01);
    EXPECT_EQ(backdrop.ScreenRect(), (Rect{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
  }
}

TEST_F(UiTest, EachPointerHasItsOwnTarget) {
  Button& left = MakeButton("UI/Left", 0, 0, 100, 100);
  Button& right = MakeButton("UI/Right", 200, 0, 100, 100);
  left.onClick = {{&journal, "Take", 1}};
  right.onClick = {{&journal, "Take", 2}};

  // Two fingers press two buttons and release together: both click.
  ui.PointerDown(1, {50, 50});
  ui.PointerDown(2, {250, 50});
  h.Frame();
  EXPECT_EQ(ui.PointersDown(), 2);
  ui.PointerUp(2, {250, 50});
  ui.PointerUp(1, {50, 50});
  h.Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Take 2", "Take 1"}));

  // A finger that pressed the right button and is released over the left one clicks neither,
  // while the other finger's press of the left button still clicks it.
  ui.PointerDown(1, {50, 50});
  ui.PointerDown(2, {250, 50});
  ui.PointerMove(2, {50, 60});
  ui.PointerUp(2, {50, 60});
  h.Frame();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(ui.IsPointerDown(1));
  ui.PointerUp(1, {60, 50});
  h.Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Take 1"}));
  EXPECT_EQ(ui.PointersDown(), 0);

  // A second press of a pointer whose release was lost releases the first without a click.
  ui.PointerDown(1, {50, 50});
  ui.PointerDown(1, {250, 50});
  ui.PointerUp(1, {250, 50});
  h.Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Take 2"}));
}

TEST(UiLayout, AnchoredRectanglesScaleWithTheScreen) {
  Harness h;
  UiSystem& ui = UiSystem::Of(h.Rt());
  h.Add<Canvas>("UI");
  auto& corner = h.Add<UiRect>("UI/Corner");  // 200 x 100, 10 in from the top right
  corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1, 0};
  corner.anchoredPosition = {-10, -10, 0};
  corner.sizeDelta = {200, 100, 0};
  auto& strip = h.Add<UiRect>("UI/Strip");  // the lower half, 10 in at each side
  strip.anchorMin = {0, 0, 0};
  strip.anchorMax = {1, 0.5f, 0};
  strip.sizeDelta = {-20, 0, 0};
  SceneObject& inner = h.Make("UI/Strip/Inner");  // no rectangle of its own

  struct Case {
    int width, height;
    float scale;
    Rect corner, strip;
  };
  const Case cases[] = {
      {1280, 720, 1, {1070, 610, 200, 100}, {10, 0, 1260, 360}},
      {2560, 1440, 2, {2140, 1220, 400, 200}, {20, 0, 2520, 720}},
      // Wider than the reference: the scale is the geometric mean of the two ratios (1 and 4).
      {5120, 720, 2, {4700, 500, 400, 200}, {20, 0, 5080, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ui.SetScreenSize(c.width, c.height);
    EXPECT_FLOAT_EQ(h.Find("UI").Get<Canvas>()->ScaleFactor(), c.scale);
    EXPECT_EQ(corner.ScreenRect(), c.corner);
    EXPECT_EQ(strip.ScreenRect(), c.strip);
    EXPECT_EQ(engine::ScreenRectOf(inner), c.strip);
  }

  // Hit tests use the same layout.
  h.Make("UI/Corner").Add<Image>();
  ui.SetScreenSize(2560, 1440);
  EXPECT_EQ(ui.TargetAt({2150, 1230}), &corner.Object());
  EXPECT_EQ(ui.TargetAt({1080, 620}), nullptr);

  ui.SetScreenSize(0, 100);
  EXPECT_EQ(ui.ScreenWidth(), 2560);
  EXPECT_TRUE(h.Log().Contains("refused"));
}

// An expanding canvas keeps its whole reference rectangle on every shape; an outermost canvas
// keeps to the safe area, and a backdrop that ignores it fills the screen behind the notch.
TEST(UiLayout, ExpandingCanvasKeepsItsReferenceWithinTheSafeArea) {
  Harness h;
  UiSystem& ui = UiSystem::Of(h.Rt());
  auto& canvas = h.Add<Canvas>("UI");
  canvas.expand = true;
  auto& left = h.Add<UiRect>("UI/Left");  // 100 x 50, 10 in from the left edge, at mid height
  left.anchorMin = left.anchorMax = {0, 0.5f, 0};
  left.pivot = {0, 0.5f, 0};
  left.anchoredPosition = {10, 0, 0};
  left.sizeDelta = {100, 50, 0};
  auto& backdrop = h.Add<UiRect>("UI/Backdrop");  // the whole canvas
  backdrop.anchorMin = {0, 0, 0};
  backdrop.anchorMax = {1, 1, 0};
  backdrop.sizeDelta = {0, 0, 0};
  backdrop.ignoreSafeArea = true;
  auto& card = h.Add<UiRect>("UI/Backdrop/Card");  // a centred card in the backdrop, ignoring it too
  card.sizeDelta = {200, 100, 0};
  card.ignoreSafeArea = true;

  struct Case {
    int width, height;
    engine::Insets insets;
    float scale;
    Rect left, backdrop;
  };
  const Case cases[] = {
      {1280, 720, {}, 1, {10, 335, 100, 50}, {0, 0, 1280, 720}},
      {1024, 768, {}, 0.8f, {8, 364, 80, 40}, {0, 0, 1024, 768}},         // 4:3 follows the width
      {2560, 1080, {}, 1.5f, {15, 502.5f, 150, 75}, {0, 0, 2560, 1080}},  // 21:9 follows the height
      // A phone held sideways: 100 px kept at each side, 20 at the bottom; the scale is that of
      // the 2000 x 880 that remain.
      {2200,
       900,
       {100, 100, 0, 20},
       880.0f / 720,
       {100 + 10 * 880.0f / 720, 440 + 20 - 25 * 880.0f / 720, 100 * 880.0f / 720, 50 * 880.0f / 720},
       {0, 0, 2200, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ui.SetScreenSize(c.width, c.height);
    ui.SetSafeArea(c.insets);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.scale);
    const Rect l = left.ScreenRect(), b = backdrop.ScreenRect();
    EXPECT_NEAR(l.x, c.left.x, 0.01);
    EXPECT_NEAR(l.y, c.left.y, 0.01);
    EXPECT_NEAR(l.width, c.left.width, 0.01);
    EXPECT_NEAR(l.height, c.left.height, 0.01);
    EXPECT_EQ(b, c.backdrop);
    // The card's parent edges are the screen's, not the safe area's: it stays centred on the screen.
    const Rect k = card.ScreenRect();
    EXPECT_NEAR(k.x + k.width / 2, static_cast<float>(c.width) / 2, 0.01);
  }

  // Pointers find the left rectangle where it is drawn, and the backdrop behind the notch.
  h.Make("UI/Left").Add<Image>();
  EXPECT_EQ(ui.TargetAt({120, 450}), &left.Object());
  EXPECT_EQ(ui.TargetAt({50, 450}), nullptr);
  h.Make("UI/Backdrop").Add<Image>();
  EXPECT_EQ(ui.TargetAt({50, 450}), &backdrop.Object()) << "behind the notch";

  // Without fitting the safe area, the canvas takes the whole screen.
  canvas.fitSafeArea = false;
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.25f);
  EXPECT_FLOAT_EQ(left.ScreenRect().x, 12.5f);
  // Insets larger than the screen leave an empty safe area, not a negative one.
  ui.SetSafeArea({3000, 3000, 0, 0});
  EXPECT_EQ(engine::SafeRect(ui).width, 0);
}

TEST(UiWidgets, FillAmountIsKeptWithinZeroAndOne) {
  Harness h;
  auto& image = h.Add<Image>("Gauge");
  const engine::FieldInfo* field = image.Type().Field("fillAmount");
  ASSERT_NE(field, nullptr);
  const float inf = std::numeric_limits<float>::infinity();
  const float cases[][2] = {{-0.5f, 0}, {0.3f, 0.3f}, {1.7f, 1}, {inf, 1}, {-inf, 0}, {std::nanf(""), 0}};
  for (const auto& [in, expected] : cases) {
    SCOPED_TRACE(in);
    image.SetFillAmount(0.5f);
    image.SetFillAmount(in);
    EXPECT_EQ(image.FillAmount(), expected);
    image.SetFillAmount(0.5f);
    EXPECT_EQ(field->set(image, {false, {in}}), "");
    EXPECT_EQ(image.FillAmount(), expected) << "content goes through the same rule";
  }
}

TEST_F(UiTest, SliderKeepsItsValueInRangeAndNotifiesChanges) {
  auto& slider = Box("UI/Volume", 100, 100, 400, 20).Add<Slider>();
  slider.onValueChanged.push_back({&journal, "Bump", {}});

  slider.SetValue(5);
  EXPECT_EQ(slider.Value(), 1);
  slider.SetValue(1);
  slider.SetValue(-3);
  EXPECT_EQ(slider.Value(), 0);
  EXPECT_EQ(TakeCalls().size(), 2u) << "a value that reads back the same notifies nothing";

  // Content may set the value before the range: it is read within the range in force.
  const engine::FieldInfo* value = slider.Type().Field("value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->set(slider, {false, {50.0f}}), "");
  EXPECT_EQ(slider.Value(), 1);
  slider.maxValue = 100;
  EXPECT_EQ(slider.Value(), 50);
  EXPECT_TRUE(TakeCalls().empty()) << "content does not notify";

  // Pressing and dragging move it along its width, and past its end it stays at the end.
  slider.maxValue = 1;
  ui.PointerDown(1, {200, 110});
  h.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
  ui.PointerMove(1, {400, 300});
  h.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
  ui.PointerMove(1, {900, 300});
  ui.PointerUp(1, {900, 300});
  h.Frame();
  EXPECT_EQ(slider.Value(), 1);
  EXPECT_EQ(TakeCalls().size(), 3u);

  slider.interactable = false;
  Tap({150, 110});
  EXPECT_EQ(slider.Value(), 1);
}

TEST_F(UiTest, DropDownKeepsAValidIndexAndPassesIt) {
  SceneObject& box = Box("UI/Music", 100, 300, 200, 40);
  auto& caption = h.Add<TextLabel>("UI/Music/Caption");
  auto& dropDown = box.Add<DropDown>();
  dropDown.options = {"On", "Off", "Quiet"};
  dropDown.captionText = &caption;
  dropDown.onValueChanged = {{&journal, "Take", {}}, {&journal, "Take", 9}};

  dropDown.SetValue(5);
  EXPECT_EQ(dropDown.Value(), 2);
  EXPECT_EQ(caption.text, "Quiet");
  dropDown.SetValue(2);
  dropDown.SetValue(-1);
  EXPECT_EQ(dropDown.Value(), 0);
  EXPECT_EQ(TakeCalls(), (Calls{"Take 2", "Take 9", "Take 0", "Take 9"}));
  dropDown.options.pop_back();
  EXPECT_EQ(dropDown.Value(), 0);

  // By pointer: a click opens the list below it, a row chooses, a press elsewhere closes.
  Tap({150, 320});
  ASSERT_TRUE(dropDown.IsExpanded());
  EXPECT_EQ(dropDown.OptionRect(1), (Rect{100, 220, 200, 40}));
  // Its two rows reach down to 220; a phone's bottom edge kept up to 230 sends them above the box
  // (on a canvas that keeps its place on the whole screen).
  h.Find("UI").Get<Canvas>()->fitSafeArea = false;
  UiSystem::Of(h.Rt()).SetSafeArea({0, 0, 0, 230});
  EXPECT_EQ(dropDown.OptionRect(0), (Rect{100, 340, 200, 40}));
  UiSystem::Of(h.Rt()).SetSafeArea({});
  h.Find("UI").Get<Canvas>()->fitSafeArea = true;
  Tap({150, 230});
  EXPECT_EQ(dropDown.Value(), 1);
  EXPECT_FALSE(dropDown.IsExpanded());
  EXPECT_EQ(TakeCalls(), (Calls{"Take 1", "Take 9"}));
  Tap({150, 320});
  Tap({900, 600});
  EXPECT_FALSE(dropDown.IsExpanded());
  EXPECT_EQ(dropDown.Value(), 1);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(UiTest, TextInputNotifiesBeginChangesAndEndInOrder) {
  SceneObject& field = Box("UI/Name", 100, 100, 300, 40);
  auto& shown = h.Add<TextLabel>("UI/Name/Text");
  auto& placeholder = h.Add<TextLabel>("UI/Name/Placeholder");
  auto& input = field.Add<TextInput>();
  input.textLabel = &shown;
  input.placeholder = &placeholder;
  input.characterLimit = 5;
  input.onEditBegin = {{&journal, "Begin", {}}};
  input.onValueChanged = {{&journal, "Change", {}}};
  input.onEditEnd = {{&journal, "End", {}}};

  ui.TextEntered("ignored");  // nothing is focused
  Tap({150, 120});
  EXPECT_TRUE(input.IsFocused());
  ui.TextEntered("Jo");
  ui.TextEntered("\xC3\xA9\xFF\n");  // é, a stray byte and a control character
  h.Frame();
  EXPECT_FALSE(placeholder.Enabled());
  ui.KeyPressed(engine::UiKey::Backspace);
  ui.TextEntered("hnny!");
  ui.KeyPressed(engine::UiKey::Submit);
  h.Frame();
  EXPECT_EQ(TakeCalls(), (Calls{"Begin ", "Change Jo", "Change Jo\xC3\xA9", "Change Jo", "Change Johnn", "End Johnn"}));
  EXPECT_EQ(shown.text, "Johnn");
  EXPECT_FALSE(input.IsFocused());

  // A press elsewhere ends editing too; typing after that is ignored.
  input.Focus();
  while (!input.Text().empty()) input.Backspace();
  EXPECT_TRUE(placeholder.Enabled());
  Tap({900, 600});
  input.TypeText("x");
  EXPECT_EQ(TakeCalls(),
            (Calls{"Begin Johnn", "Change John", "Change Joh", "Change Jo", "Change J", "Change ", "End "}));

  // Set from code: cut to the limit, notified only when it changes.
  input.SetText("Alexandra");
  input.SetText("Alexa");
  EXPECT_EQ(TakeCalls(), (Calls{"Change Alexa"}));
  input.SetTextWithoutNotify(std::string(100000, 'z'));  // a stored name written by other means
  EXPECT_EQ(input.Text(), "zzzzz");
  EXPECT_EQ(TakeCalls(), Calls{});
  input.SetTextWithoutNotify("Alexa");
  input.interactable = false;
  input.Focus();
  EXPECT_FALSE(input.IsFocused());
}

TEST_F(UiTest, RawEventsReachTheTargetAndListeners) {
  SceneObject& area = Box("UI/DragArea", 0, 0, 500, 500);
  auto& onArea = area.Add<RawRecorder>();
  auto& trigger = area.Add<engine::PointerTrigger>();
  trigger.onPointerDown = {{&journal, "Take", 1}};
  trigger.onPointerUp = {{&journal, "Take", 2}};
  auto& listener = h.Add<RawRecorder>("Camera");
  ui.AddListener(listener);

  ui.PointerDown(3, {100, 100});
  ui.PointerMove(3, {105, 100});  // within the drag threshold
  ui.PointerMove(3, {200, 100});
  ui.PointerUp(3, {200, 100});
  ui.PointerDown(4, {800, 600});  // on nothing: only the listener hears it
  ui.PointerUp(4, {800, 600});
  h.Frame();
  EXPECT_EQ(onArea.events, (Calls{"down 3", "drag 3", "up 3", "click 3"}));
  EXPECT_EQ(listener.events, (Calls{"down 3", "drag 3", "up 3", "click 3", "down 4", "up 4"}));
  EXPECT_EQ(TakeCalls(), (Calls{"Take 1", "Take 2"}));

  ui.RemoveListener(listener);
  Tap({100, 100});
  EXPECT_EQ(listener.events.size(), 6u);
}

TEST_F(UiTest, APressEndsSilentlyWhenItsTargetGoes) {
  Button& button = MakeButton("UI/Go", 0, 0, 100, 100);
  auto& recorder = button.Object().Add<RawRecorder>();
  ui.PointerDown(1, {50, 50});
  h.Frame();
  button.Object().SetActive(false);
  h.Frame();
  button.Object().SetActive(true);
  ui.PointerUp(1, {50, 50});
  h.Frame();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(recorder.events, (Calls{"down 1"}));

  // Destroyed while pressed: the release must not reach freed objects.
  ui.PointerDown(1, {50, 50});
  h.Frame();
  button.Object().Destroy();
  h.Frame();
  ui.PointerMove(1, {60, 60});
  ui.PointerUp(1, {60, 60});
  h.Frame();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(ui.PointersDown(), 0);
}

}  // namespace
