#pragma once
// The user-interface widgets. Each is a behaviour on an object under a canvas; pointers reach
// them through the UiSystem (UiSystem.h), scenarios and game code through their operations.
// Bound operations (OpBinding) are called with their own argument; where a widget passes a
// value (a drop-down's index, a text field's text) it does so only to bindings that have none.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/FieldProperty.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"

namespace engine {

// In content: "upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
// "middleRight", "lowerLeft", "lowerCenter", "lowerRight".
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
std::string_view TextAlignmentName(TextAlignment alignment);
// The first `limit` characters (code points) of `s`; all of it when limit is 0 or less.
std::string CutTo(const std::string& s, int limit);
std::optional<TextAlignment> TextAlignmentFromName(std::string_view name);

// A line of text in its rectangle. Labels do not catch pointers unless raycastTarget is set.
class TextLabel : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "TextLabel";
  static void Describe(TypeBuilder<TextLabel>& t) {
    t.Field("text", &TextLabel::text)
        .Field("font", &TextLabel::font)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("color", &TextLabel::color);
    Property(
        t, "alignment", [](const TextLabel& l) { return std::string(TextAlignmentName(l.alignment)); },
        [](TextLabel& l, const std::string& name) -> std::string {
          auto v = TextAlignmentFromName(name);
          if (!v) return "unknown alignment \"" + name + "\"; expected upperLeft ... lowerRight";
          l.alignment = *v;
          return {};
        });
    t.Field("raycastTarget", &TextLabel::raycastTarget);
  }
  void OnDisable() override;

  std::string text;
  Font* font = nullptr;
  int fontSize = 14;  // canvas units
  Color color{0.2f, 0.2f, 0.2f, 1};
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool raycastTarget = false;
};

// A picture (a sprite, or a plain colour without one). A filled image shows only the part
// fillAmount of its width, from the left, as the fuel gauges do.
class Image : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "Image";
  static void Describe(TypeBuilder<Image>& t) {
    t.Field("color", &Image::color).Field("sprite", &Image::sprite).Field("filled", &Image::filled);
    Property(t, "fillAmount", &Image::FillAmount, &Image::SetFillAmount);
    t.Field("raycastTarget", &Image::raycastTarget);
  }
  void OnDisable() override;

  float FillAmount() const { return fillAmount_; }
  // Kept within 0..1 on every write, from code and from content alike; NaN gives 0.
  void SetFillAmount(float amount);

  Color color;
  Sprite* sprite = nullptr;
  bool filled = false;
  bool raycastTarget = true;

private:
  float fillAmount_ = 1;
};

// A texture shown as it is (the avatar photo). Without a texture it shows nothing: it is a frame
// waiting for its picture (plain colour blocks are Images).
class RawImage : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "RawImage";
  static void Describe(TypeBuilder<RawImage>& t) {
    t.Field("texture", &RawImage::texture)
        .Field("color", &RawImage::color)
        .Field("raycastTarget", &RawImage::raycastTarget);
  }
  void OnDisable() override;

  Texture* texture = nullptr;
  Color color;
  bool raycastTarget = true;
};

// Calls its bound operations when clicked: released over itself after a press, while
// interactable. It catches pointers through a graphic on its object or its children.
class Button : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "Button";
  static void Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
  }
  void OnDisable() override;

  // A click: calls every binding in order when the button is active, enabled and
  // interactable; otherwise does nothing and returns false.
  bool Click();

  bool interactable = true;
  std::vector<OpBinding> onClick;
};

// A value between minValue and maxValue, set by pressing or dragging along its rectangle (left
// is minValue). Bindings get their own argument: operations cannot take a fraction, so
// handlers read the slider.
class Slider : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "Slider";
  static void Describe(TypeBuilder<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers);
    Property(t, "value", &Slider::Value, &Slider::SetValueWithoutNotify);
    t.Field("interactable", &Slider::interactable)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect);
    t.Op("SetValue", &Slider::SetValueText);
  }
  void OnEnable() override;
  void OnDisable() override;

  // Always within the range (whatever order content sets value and range in), rounded when
  // wholeNumbers.
  float Value() const;
  float NormalizedValue() const;
  // Notifies when the value read back changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The operation form, for scenarios: a decimal number; anything else is logged and ignored.
  void SetValueText(const std::string& value);
  // Sets the value from a pointer at this screen position (the UiSystem calls it).
  void SetValueFromPointer(Vec2 screenPosition);

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  std::vector<OpBinding> onValueChanged;
  // Optional: the fill stretches from the left to the value, the handle sits at it.
  UiRect* fillRect = nullptr;
  UiRect* handleRect = nullptr;

private:
  void UpdateVisuals();
  float value_ = 0;
};

// A choice among option texts. A click opens the list of options below it (above when there
// is no room below), one row of the drop-down's own size each; pressing and releasing a row
// chooses it, a press anywhere else closes the list. Bindings with no argument get the new
// option index as an int.
class DropDown : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "DropDown";
  static void Describe(TypeBuilder<DropDown>& t) {
    t.Field("options", &DropDown::options);
    Property(t, "value", &DropDown::Value, &DropDown::SetValueWithoutNotify);
    t.Field("captionText", &DropDown::captionText)
        .Field("interactable", &DropDown::interactable)
        .Field("onValueChanged", &DropDown::onValueChanged)
        .Field("itemColor", &DropDown::itemColor)
        .Field("selectedItemColor", &DropDown::selectedItemColor)
        .Field("itemTextColor", &DropDown::itemTextColor);
    t.Op("SetValue", &DropDown::SetValue).Op("Show", &DropDown::Show).Op("Hide", &DropDown::Hide);
  }
  void OnEnable() override;
  void OnDisable() override;

  // Always a valid index of options (0 when there are none).
  int Value() const;
  // Notifies when the value read back changes.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);

  void Show();
  void Hide();
  bool IsExpanded() const { return expanded_; }
  Rect OptionRect(int index) const;
  // The row under a screen position while the list is open, or -1.
  int OptionAt(Vec2 screenPosition) const;

  std::vector<std::string> options;
  TextLabel* captionText = nullptr;  // shows the chosen option's text
  bool interactable = true;
  std::vector<OpBinding> onValueChanged;
  // The open list's rows and their text, its own colours: the caption's ink is chosen for the
  // closed box and may be unreadable on the rows.
  Color itemColor{0.97f, 0.97f, 0.97f, 1};
  Color selectedItemColor{0.80f, 0.88f, 1.0f, 1};
  Color itemTextColor{0.1f, 0.1f, 0.1f, 1};

private:
  friend class UiSystem;
  void UpdateCaption();
  int value_ = 0;
  bool expanded_ = false;
};

// A one-line text field. A press on it (or Focus) begins editing; typing and backspace change
// the text; Submit, or a press anywhere else, ends editing. Notifications, in this order:
// onEditBegin, onValueChanged on every change, onEditEnd; bindings with no argument get the
// text. textLabel shows the text; placeholder is shown (enabled) only while the text is empty.
class TextInput : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "TextInput";
  static void Describe(TypeBuilder<TextInput>& t) {
    Property(t, "text", &TextInput::Text, &TextInput::SetTextWithoutNotify);
    t.Field("placeholder", &TextInput::placeholder)
        .Field("textLabel", &TextInput::textLabel)
        .Field("characterLimit", &TextInput::characterLimit)
        .Field("interactable", &TextInput::interactable)
        .Field("onEditBegin", &TextInput::onEditBegin)
        .Field("onValueChanged", &TextInput::onValueChanged)
        .Field("onEditEnd", &TextInput::onEditEnd);
    t.Op("SetText", &TextInput::SetText)
        .Op("Focus", &TextInput::Focus)
        .Op("TypeText", &TextInput::TypeText)
        .Op("Backspace", &TextInput::Backspace)
        .Op("Submit", &TextInput::Submit);
  }
  void OnEnable() override;
  void OnDisable() override;

  const std::string& Text() const { return text_; }
  // Both cut to characterLimit; SetText notifies when the text changes.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  // Typing, for the window and scenarios. Focus needs an active, interactable field; the
  // others act only while it is focused. Typed text keeps to valid UTF-8 without control
  // characters, and stops at characterLimit characters.
  void Focus();
  void TypeText(const std::string& typed);
  void Backspace();
  void Submit();
  bool IsFocused() const;

  TextLabel* placeholder = nullptr;
  TextLabel* textLabel = nullptr;
  int characterLimit = 0;  // characters (code points); 0 for no limit
  bool interactable = true;
  std::vector<OpBinding> onEditBegin;
  std::vector<OpBinding> onValueChanged;
  std::vector<OpBinding> onEditEnd;

private:
  friend class UiSystem;
  void Changed(const std::string& before);
  void UpdateLabels();
  std::string text_;
};

// Binds operations to the raw pointer events of its object, for press-and-hold controls (a
// brake button, the garage's drag area).
class PointerTrigger : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "PointerTrigger";
  static void Describe(TypeBuilder<PointerTrigger>& t) {
    t.Field("onPointerDown", &PointerTrigger::onPointerDown)
        .Field("onPointerUp", &PointerTrigger::onPointerUp)
        .Field("onPointerClick", &PointerTrigger::onPointerClick)
        .Field("onDrag", &PointerTrigger::onDrag);
  }
  void OnDisable() override;
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void OnDrag(const PointerEvent&) override;

  std::vector<OpBinding> onPointerDown;
  std::vector<OpBinding> onPointerUp;
  std::vector<OpBinding> onPointerClick;
  std::vector<OpBinding> onDrag;
};

// Calls each binding in order; a binding whose argument is empty gets `value` instead. A
// binding with no target or an unknown operation is logged and skipped.
void InvokeBindings(const Behaviour& owner, std::string_view event, const std::vector<OpBinding>& bindings,
                    const OpArg& value = {});

}  // namespace engine
