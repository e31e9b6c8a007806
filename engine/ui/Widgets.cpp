/*
 * Carries out the widgets' operations. A slider or drop-down stores its value as written and
 * brings it into range when read; its notifying setter compares the value read before and after
 * the write to decide whether bindings run. Linked rectangles and labels are refreshed before
 * those bindings are called. Typed text is checked as UTF-8 and appended a whole character at a
 * time, and only while the field has focus. Focus and the open list are held by the run's
 * UiSystem, which a widget tells through LeaveUi when it is disabled.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Read in both directions, so a name written out for an alignment is also accepted back.
constexpr std::array<std::pair<TextAlignment, std::string_view>, 9> kAlignments{{
    {TextAlignment::UpperLeft, "upperLeft"},
    {TextAlignment::UpperCenter, "upperCenter"},
    {TextAlignment::UpperRight, "upperRight"},
    {TextAlignment::MiddleLeft, "middleLeft"},
    {TextAlignment::MiddleCenter, "middleCenter"},
    {TextAlignment::MiddleRight, "middleRight"},
    {TextAlignment::LowerLeft, "lowerLeft"},
    {TextAlignment::LowerCenter, "lowerCenter"},
    {TextAlignment::LowerRight, "lowerRight"},
}};

// The length in bytes of the UTF-8 sequence at `i`, or 0 when it is not a valid one.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t n = 0;
  char32_t cp = 0;
  if (lead < 0x80) return 1;
  // The lead byte gives the length and the top bits; each following byte adds six more. C3 A9
  // starts with 3 and becomes (3 << 6) | 0x29 = 0xE9.
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2, cp = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3, cp = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4, cp = lead & 0x07u;
  else
    return 0;
  // Must come before the loop, which would otherwise read past the end of a sequence cut short.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // A longer form than needed is refused: E0 80 AF decodes to 0x2F, below 0x800. Two-byte cases
  // need no test here, as leads C0 and C1 are already excluded. Surrogates are refused too.
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (n == 2 && cp < 0xA0) return 0;  // C1 control characters
  return n;
}

// Counts every byte that is not a continuation byte, without checking that the text is valid.
std::size_t CodePoints(std::string_view s) {
  std::size_t count = 0;
  for (unsigned char c : s)
    if ((c & 0xC0u) != 0x80u) ++count;
  return count;
}

// The first `limit` characters of `s` (all of it when limit is 0 or less).
std::string CutTo(const std::string& s, int limit) {
  if (limit <= 0) return s;
  std::size_t count = 0;
  // Cuts in front of the first character past the limit, so none is split: "aéb" cut to 2 keeps
  // three bytes.
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0u) != 0x80u && count++ == static_cast<std::size_t>(limit))
      return s.substr(0, i);
  return s;
}

// The flag is passed in because each widget class declares its own interactable field.
bool Accepts(const Behaviour& widget, bool interactable) { return interactable && widget.IsActiveAndEnabled(); }

}  // namespace

std::string_view TextAlignmentName(TextAlignment alignment) {
  for (const auto& [v, name] : kAlignments)
    if (v == alignment) return name;
  return "upperLeft";
}

std::optional<TextAlignment> TextAlignmentFromName(std::string_view name) {
  for (const auto& [v, n] : kAlignments)
    if (n == name) return v;
  return std::nullopt;
}

void InvokeBindings(const Behaviour& owner, std::string_view event, const std::vector<OpBinding>& bindings,
                    const OpArg& value) {
  // A copy: a handler may change the widget's bindings while they run.
  const std::vector<OpBinding> calls = bindings;  // NOLINT(performance-unnecessary-copy-initialization)
  for (OpBinding call : calls) {
    // Fills in the loop's own copy, so the widget's binding keeps its empty argument and gets a
    // fresh value next time.
    if (std::holds_alternative<std::monostate>(call.arg)) call.arg = value;
    if (call.Invoke()) continue;
    std::string what = call.target ? "no operation " + call.target->Type().name + "." + call.op : "no target";
    owner.GetRuntime().GetLog().Warning(owner.Object().Path() + ": " + std::string(event) + " binding \"" + call.op +
                                        "\" skipped: " + what);
  }
}

void TextLabel::OnDisable() { LeaveUi(*this); }
void RawImage::OnDisable() { LeaveUi(*this); }
void Image::OnDisable() { LeaveUi(*this); }

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount); }

void Button::OnDisable() { LeaveUi(*this); }

bool Button::Click() {
  if (!Accepts(*this, interactable)) return false;
  InvokeBindings(*this, "onClick", onClick);
  return true;
}

void Slider::OnEnable() { UpdateVisuals(); }
void Slider::OnDisable() { LeaveUi(*this); }

float Slider::Value() const {
  // Content may give the range in reverse, so it is ordered before clamping.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  const float v = std::isnan(value_) ? lo : Clamp(value_, lo, hi);
  if (!wholeNumbers) return v;
  // The nearest whole number within the range; a range holding none keeps its low end.
  const float first = std::ceil(lo), last = std::floor(hi);
  // With a range of 0.2 to 3.7, a value of 3.6 rounds to 4 and is brought back to 3. A range of
  // 0.2 to 0.8 gives first 1 and last 0, so 0.2 is returned.
  return first <= last ? Clamp(std::round(v), first, last) : lo;
}

float Slider::NormalizedValue() const {
  const float span = maxValue - minValue;
  // Dividing by the signed span keeps minValue at the left in a reversed range: from 10 to 0, a
  // value of 7.5 gives 0.25.
  return span == 0 || std::isnan(span) ? 0.0f : Clamp01((Value() - minValue) / span);
}

void Slider::SetValue(float value) {
  const float before = Value();
  SetValueWithoutNotify(value);
  // Compares values as read: at 1 in a range of 0 to 1, setting 5 calls no binding, though 5 is
  // what is stored.
  if (Value() != before) InvokeBindings(*this, "onValueChanged", onValueChanged);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = value;
  UpdateVisuals();
}

void Slider::SetValueText(const std::string& value) {
  // A plain decimal number only (strtof, not from_chars: the browser toolchain's library has no
  // floating-point from_chars); strtof's extras (spaces, a leading '+', hexadecimal) are refused.
  const bool plain = !value.empty() && value[0] != '+' && value.find_first_of(" \t\n\r\f\vxX") == std::string::npos;
  char* end = nullptr;
  const float v = plain ? std::strtof(value.c_str(), &end) : 0.0f;
  // The end check refuses "12abc", where parsing stops after 12; the finite check refuses "inf"
  // and numbers too large for a float. Empty text has to be caught by plain, since its end would
  // match.
  if (!plain || end != value.c_str() + value.size() || !std::isfinite(v)) {
    GetLog().Warning(Object().Path() + ": slider value \"" + value + "\" is not a number; ignored");
    return;
  }
  SetValue(v);
}

void Slider::SetValueFromPointer(Vec2 screenPosition) {
  const Rect r = ScreenRectOf(Object());
  // A rectangle without width would divide by zero; it counts as its left end, minValue.
  const float t = r.width > 0 ? Clamp01((screenPosition.x - r.x) / r.width) : 0.0f;
  SetValue(minValue + (maxValue - minValue) * t);
}

// Runs on enabling and on every value write, but not when minValue or maxValue is changed
// directly.
void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  if (fillRect) {
    fillRect->anchorMin.x = 0;
    fillRect->anchorMax.x = t;
  }
  if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void DropDown::OnEnable() { UpdateCaption(); }

void DropDown::OnDisable() {
  expanded_ = false;
  LeaveUi(*this);
}

int DropDown::Value() const {
  // Without the empty test the upper bound below would be -1.
  if (options.empty() || value_ < 0) return 0;
  return std::min(value_, static_cast<int>(options.size()) - 1);
}

void DropDown::SetValue(int index) {
  const int before = Value();
  SetValueWithoutNotify(index);
  // Bindings get the index as read, not as asked for: with three options, SetValue(7) passes 2.
  if (Value() != before) InvokeBindings(*this, "onValueChanged", onValueChanged, Value());
}

void DropDown::SetValueWithoutNotify(int index) {
  value_ = index;
  UpdateCaption();
}

void DropDown::UpdateCaption() {
  if (captionText && !options.empty()) captionText->text = options[static_cast<std::size_t>(Value())];
}

void DropDown::Show() {
  if (!Accepts(*this, interactable) || options.empty()) return;
  expanded_ = true;
  UiSystem::Of(GetRuntime()).SetOpenDropDown(this);
}

void DropDown::Hide() {
  if (!expanded_) return;
  // Cleared first, so a nested call to Hide returns at once. The check below leaves another
  // drop-down's open list alone.
  expanded_ = false;
  UiSystem& ui = UiSystem::Of(GetRuntime());
  if (ui.OpenDropDown() == this) ui.SetOpenDropDown(nullptr);
}

Rect DropDown::OptionRect(int index) const {
  const Rect own = ScreenRectOf(Object());
  const float rows = static_cast<float>(options.size());
  // The y axis points up. A box at y 100, 30 high, with three rows needs 90 and fits below, row 0
  // at 70 and row 2 at 10. A fourth row would reach -20, so the list goes above, row 0 at 130.
  const bool below = own.y - own.height * rows >= 0;
  const float i = static_cast<float>(index);
  const float y = below ? own.y - own.height * (i + 1) : own.y + own.height * (i + 1);
  return {own.x, y, own.width, own.height};
}

int DropDown::OptionAt(Vec2 screenPosition) const {
  if (!expanded_) return -1;
  for (int i = 0; i < static_cast<int>(options.size()); ++i)
    if (OptionRect(i).Contains(screenPosition)) return i;
  return -1;
}

void TextInput::OnEnable() { UpdateLabels(); }
void TextInput::OnDisable() { LeaveUi(*this); }

void TextInput::SetText(const std::string& text) {
  const std::string before = text_;
  text_ = CutTo(text, characterLimit);
  Changed(before);
}

void TextInput::SetTextWithoutNotify(const std::string& text) {
  text_ = text;
  UpdateLabels();
}

bool TextInput::IsFocused() const {
  // A run without a UiSystem simply has no focused field.
  const UiSystem* ui = GetRuntime().Service<UiSystem>();
  return ui && ui->Focused() == this;
}

void TextInput::Focus() {
  // Returns for a field already focused, so its editing is not begun again.
  if (!Accepts(*this, interactable) || IsFocused()) return;
  UiSystem::Of(GetRuntime()).SetFocus(this);
}

void TextInput::TypeText(const std::string& typed) {
  if (!IsFocused()) return;
  const std::string before = text_;
  std::size_t count = CodePoints(text_);
  for (std::size_t i = 0; i < typed.size();) {
    const std::size_t n = SequenceLength(typed, i);
    if (n == 0) {  // not UTF-8: dropped
      ++i;
      continue;
    }
    const bool control = n == 1 && (static_cast<unsigned char>(typed[i]) < 0x20 || typed[i] == 0x7F);
    if (!control) {
      // The rest of the typed text is dropped here: with a limit of 5, "abcd" plus "xyz" becomes
      // "abcdx". Control characters are skipped before this test and use up no room.
      if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
      text_.append(typed, i, n);
      ++count;
    }
    i += n;
  }
  // One notification covers the whole typed string, and none is sent if nothing was appended.
  Changed(before);
}

void TextInput::Backspace() {
  if (!IsFocused() || text_.empty()) return;
  const std::string before = text_;
  // Steps back over continuation bytes to the lead byte, so a whole character goes: in "aé" the
  // end moves from 2 to 1 and "a" remains. The empty test above keeps size() - 1 from wrapping
  // around.
  std::size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0u) == 0x80u) --end;
  text_.erase(end);
  Changed(before);
}

void TextInput::Submit() {
  // Editing ends by giving up the focus; the text stays as it is.
  if (IsFocused()) UiSystem::Of(GetRuntime()).SetFocus(nullptr);
}

void TextInput::Changed(const std::string& before) {
  UpdateLabels();
  // Labels are already up to date when handlers run.
  if (text_ != before) InvokeBindings(*this, "onValueChanged", onValueChanged, text_);
}

void TextInput::UpdateLabels() {
  if (textLabel) textLabel->text = text_;
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

void PointerTrigger::OnDisable() { LeaveUi(*this); }
// These handlers do not pass the event on; each binding runs with its own argument.
void PointerTrigger::OnPointerDown(const PointerEvent&) { InvokeBindings(*this, "onPointerDown", onPointerDown); }
void PointerTrigger::OnPointerUp(const PointerEvent&) { InvokeBindings(*this, "onPointerUp", onPointerUp); }
void PointerTrigger::OnPointerClick(const PointerEvent&) { InvokeBindings(*this, "onPointerClick", onPointerClick); }
void PointerTrigger::OnDrag(const PointerEvent&) { InvokeBindings(*this, "onDrag", onDrag); }

}  // namespace engine
