// The interface pass: every canvas in sort order, then the open drop-down list, the focused text
// field's caret and the window's overlays, in window pixels with the origin at the bottom left.
#include <algorithm>
#include <cmath>

#include "backends/gles/RendererImpl.h"
#include "backends/gles/Shaders.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace backends::gles {

namespace {

// By reference: a copy of the path was one heap allocation per label per frame.
const std::string& FontFile(const engine::Font* font) {
  // Static, so the reference outlives the call. The empty path sends Fonts::Get to the fallback
  // font.
  static const std::string none;
  return font ? font->source : none;
}

int PixelSize(int fontSize, float scale) {
  // Font size 14 at scale 1.5 gives 21. Tiny products may round to 0, which Fonts::Get raises to
  // its minimum of 4.
  return static_cast<int>(std::lround(static_cast<float>(std::max(1, fontSize)) * std::max(0.05f, scale)));
}

// Mipmaps only where the picture is drawn at less than half its size.
UiInk InkFor(const engine::Texture* texture, float sSpan, float tSpan, const engine::Rect& r) {
  if (!texture) return UiInk::Picture;
  // Texture pixels per screen pixel: a 256-wide picture drawn whole over 100 pixels gives 2.56 and
  // counts as shrunk, over 128 exactly 2 and does not. Mirrored spans count by their size, and the
  // floor of 1 prevents a division by zero.
  const float across = std::fabs(sSpan) * static_cast<float>(texture->width) / std::max(1.0f, std::fabs(r.width));
  const float up = std::fabs(tSpan) * static_cast<float>(texture->height) / std::max(1.0f, std::fabs(r.height));
  return std::max(across, up) > 2 ? UiInk::ShrunkPicture : UiInk::Picture;
}

// The object's first component of exactly this class, as SceneObject::Get finds it, by the
// class table instead of a cast per component.
template <class T>
const T* FirstOf(const engine::SceneObject& o) {
  // Looked up once for each T. Disabled components are still returned, so a caller that cares must
  // ask Enabled itself.
  static const engine::TypeInfo* const type = &engine::TypeOf<T>();
  for (const auto& c : o.Components())
    if (&c->Type() == type && !c->IsDestroyPending()) return static_cast<const T*>(c.get());
  return nullptr;
}

}  // namespace

// Draws the collected quads in one call with the batch's texture and ink. It relies on BeginUi for
// the viewport, blending and screen size, and must run before anything else draws to the window,
// or the quads would land on top of it.
void Renderer::Impl::FlushUi() {
  if (uiVertices.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, uiBatchTexture ? uiBatchTexture : whiteTexture);
  // Sampler 0 leaves the texture's own filtering in force, which shrunk pictures and glyph atlases
  // use; plain pictures are sampled through uiSampler.
  glBindSampler(0, uiBatchInk == UiInk::Picture ? uiSampler : 0);
  glUseProgram(uiBatchInk == UiInk::Coverage ? uiCoverageProgram : uiProgram);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices.size()));
  glBindSampler(0, 0);  // the scene's textures keep their own sampling
  uiVertices.clear();
}

// (s0, t0) is the texture's point at the rectangle's top left, (s1, t1) at its bottom right.
void Renderer::Impl::UiQuad(const engine::Rect& r, engine::Color c, GLuint texture, UiInk ink, float s0, float t0,
                            float s1, float t1, float angleDegrees, engine::Vec2 pivot) {
  // Tested before the batch switch, so an invisible quad does not split a batch.
  if (c.a <= 0.001f || r.width == 0 || r.height == 0) return;
  if (texture != uiBatchTexture || ink != uiBatchInk) {
    // The flush reads the batch's texture and ink, so it must come before they change. Glyphs of
    // one label share an atlas and so go out together.
    FlushUi();
    uiBatchTexture = texture;
    uiBatchInk = ink;
  }
  // Corners run from the bottom left: right, up, then left, as y points up.
  engine::Vec2 p[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  if (angleDegrees != 0) {
    const float a = angleDegrees * engine::kDegToRad, cs = std::cos(a), sn = std::sin(a);
    for (auto& q : p) {
      const engine::Vec2 d = q - pivot;
      // A positive angle turns counter-clockwise: around pivot (0, 0), 90 degrees takes (10, 0) to
      // (0, 10).
      q = {pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
    }
  }
  // The first two corners are the bottom ones, so they take t1, and the upper two take t0.
  const UiVertex v[4] = {{p[0].x, p[0].y, s0, t1, c.r, c.g, c.b, c.a},
                         {p[1].x, p[1].y, s1, t1, c.r, c.g, c.b, c.a},
                         {p[2].x, p[2].y, s1, t0, c.r, c.g, c.b, c.a},
                         {p[3].x, p[3].y, s0, t0, c.r, c.g, c.b, c.a}};
  uiVertices.insert(uiVertices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// Draws text through UiQuad. With a key the laid-out glyphs are kept between frames under that
// address; a null key lays the text out on each call.
void Renderer::Impl::UiText(const std::string& fontFile, int pixelSize, std::string_view text, const engine::Rect& rect,
                            engine::TextAlignment alignment, engine::Color color, const void* key) {
  FontAtlas* font = fonts.Get(fontFile, pixelSize);
  // Without a font caretEnd stays unset too, and DrawCaret places the caret from the field's
  // rectangle.
  if (!font) return;
  // The atlas is uploaded when first drawn, and its texture name is kept in the atlas itself.
  // Binding it here does not disturb a pending batch, as FlushUi binds the batch's texture again.
  if (!font->texture) {
    glGenTextures(1, &font->texture);
    glBindTexture(GL_TEXTURE_2D, font->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->side, font->side, 0, GL_RED, GL_UNSIGNED_BYTE, font->coverage.data());
    // The atlas has only one level, and GL's default minifying filter expects mipmaps; without
    // this the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  auto draw = [&](const GlyphQuad& q) {
    // UiQuad wants the top's texture coordinate first, and a glyph's top edge is y1 with t1, hence
    // the swapped order.
    UiQuad({q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0}, color, font->texture, UiInk::Coverage, q.s0, q.t1, q.s1, q.t0);
  };
  engine::Vec2 end;
  if (!key) {
    end = LayoutText(*font, text, rect, alignment, draw);
  } else {
    // The entry is matched on everything the layout reads, so a new label at a freed one's
    // address never shows the old glyphs.
    LaidOut& l = laidOut[key];
    // Colour is not compared, since it is applied as the stored quads are drawn: a label that only
    // changes colour keeps its layout.
    if (l.font != font || l.rect != rect || l.alignment != alignment || l.text != text) {
      l.text.assign(text);
      l.rect = rect;
      l.font = font;
      l.alignment = alignment;
      l.quads.clear();
      l.end = LayoutText(*font, text, rect, alignment, [&](const GlyphQuad& q) { l.quads.push_back(q); });
    }
    // Marks the entry as used, so DrawUi's sweep does not drop it.
    l.frame = frame;
    for (const GlyphQuad& q : l.quads) draw(q);
    end = l.end;
  }
  // The test for a key matters: with no field focused caretLabel is null, and unkeyed text would
  // otherwise match it.
  if (key && key == caretLabel) caretEnd = LabelEnd{end, font->ascent, font->descent};
}

// Draws the object's components in their order, then its children over them, each child in the
// rectangle worked out from its parent's.
void Renderer::Impl::DrawUiObject(const engine::SceneObject& o, const engine::Rect& rect, float scale) {
  const engine::UiRect* uiRect = FirstOf<engine::UiRect>(o);
  // The point pictures turn around, as a fraction of the rectangle: x 100, width 200 and a pivot
  // of 0.25 give 150. Without a UiRect it is the centre.
  const engine::Vec2 pivot =
      uiRect ? engine::Vec2{rect.x + rect.width * uiRect->pivot.x, rect.y + rect.height * uiRect->pivot.y}
             : engine::Vec2{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
  const engine::Quat turn = o.GetTransform().LocalRotation();
  const bool upright = turn.x == 0 && turn.y == 0 && turn.z == 0;  // most of the interface: no angles to work out
  // The angle goes to the pictures below; UiText takes none.
  const float angle = upright ? 0.0f : engine::WrapAngle(o.GetTransform().LocalEulerAngles().z);
  static const engine::TypeInfo* const kImage = &engine::TypeOf<engine::Image>();
  static const engine::TypeInfo* const kRawImage = &engine::TypeOf<engine::RawImage>();
  static const engine::TypeInfo* const kTextLabel = &engine::TypeOf<engine::TextLabel>();
  for (const auto& c : o.Components()) {
    const engine::Behaviour* b = c.get();
    if (!b->Enabled()) continue;
    const engine::TypeInfo* type = &b->Type();  // one compare a class, not a cast each
    if (type == kImage) {
      const auto* image = static_cast<const engine::Image*>(b);
      float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
      // An image without a sprite is a plain rectangle in its own colour.
      GLuint tex = whiteTexture;
      if (const engine::Sprite* sp = image->sprite) {
        tex = TextureFor(sp->texture, false);
        // Sizes of zero would divide by zero or give an empty region; such a sprite shows the
        // whole texture instead.
        if (sp->texture && sp->w > 0 && sp->h > 0 && sp->texture->width > 0 && sp->texture->height > 0) {
          const float tw = static_cast<float>(sp->texture->width), th = static_cast<float>(sp->texture->height);
          // The region is measured from the picture's top: 16 by 16 at (16, 8) in a 64 by 32
          // texture gives s from 0.25 to 0.5 and t from 0.25 to 0.75.
          s0 = sp->x / tw;
          t0 = sp->y / th;
          s1 = (sp->x + sp->w) / tw;
          t1 = (sp->y + sp->h) / th;
        }
      }
      engine::Rect r = rect;
      if (image->filled) {
        const float fill = image->FillAmount();
        // The width and the texture span shrink together, so the picture is cut off at the right
        // rather than squeezed. A fill of 0.25 turns 200 pixels into 50 that show the left
        // quarter.
        r.width *= fill;
        s1 = s0 + (s1 - s0) * fill;
      }
      const engine::Texture* t = image->sprite ? image->sprite->texture : nullptr;
      UiQuad(r, image->color, tex, InkFor(t, s1 - s0, t1 - t0, r), s0, t0, s1, t1, angle, pivot);
    } else if (type == kRawImage) {
      const auto* raw = static_cast<const engine::RawImage*>(b);
      // Unlike an Image without a sprite, which draws as a plain rectangle, this draws nothing.
      if (!raw->texture) continue;
      // A camera's picture has its rows bottom to top, as GL draws them.
      const bool drawn = raw->texture && raw->texture->renderTarget;
      // A null texture makes InkFor answer Picture, so a camera's picture is never drawn as a
      // shrunk one, however small its rectangle.
      const engine::Texture* ink = drawn ? nullptr : raw->texture;
      UiQuad(rect, raw->color, TextureFor(raw->texture, false), InkFor(ink, 1, 1, rect), 0, drawn ? 1.0f : 0.0f, 1,
             drawn ? 0.0f : 1.0f, angle, pivot);
    } else if (type == kTextLabel) {
      const auto* label = static_cast<const engine::TextLabel*>(b);
      // The label's address is the layout's key and also what UiText compares with caretLabel.
      UiText(FontFile(label->font), PixelSize(label->fontSize, scale), label->text, rect, label->alignment,
             label->color, label);
    }
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i) {
    const engine::SceneObject& child = o.Child(i);
    // Skipping a child skips everything below it as well.
    if (!child.ActiveInHierarchy() || child.IsDestroyPending()) continue;
    // Only an enabled nested canvas is left out; with its canvas disabled, the child is drawn here
    // as part of its parent.
    if (const engine::Canvas* nested = FirstOf<engine::Canvas>(child); nested && nested->Enabled())
      continue;  // own turn
    DrawUiObject(child, engine::ChildRect(child, rect, scale), scale);
  }
}

void Renderer::Impl::DrawOpenDropDown(engine::Runtime& runtime) {
  const engine::DropDown* dd = engine::UiSystem::Of(runtime).OpenDropDown();
  if (!dd || !dd->IsActiveAndEnabled() || !dd->IsExpanded()) return;
  const float scale = engine::CanvasScaleOf(dd->Object());
  const engine::TextLabel* caption = dd->captionText;
  // Without a caption the path is empty, so the fallback font is used, at size 14.
  const std::string font = caption ? FontFile(caption->font) : std::string();
  const int px = PixelSize(caption ? caption->fontSize : 14, scale);
  const engine::Color ink = dd->itemTextColor;
  for (int i = 0; i < static_cast<int>(dd->options.size()); ++i) {
    const engine::Rect r = dd->OptionRect(i);
    UiQuad(r, {0.55f, 0.55f, 0.58f, 1}, whiteTexture, UiInk::Picture, 0, 0, 1, 1);
    const engine::Color fill = i == dd->Value() ? dd->selectedItemColor : dd->itemColor;
    // One pixel smaller on each side, so the grey quad beneath shows as a thin frame.
    UiQuad({r.x + 1, r.y + 1, r.width - 2, r.height - 2}, fill, whiteTexture, UiInk::Picture, 0, 0, 1, 1);
    const float pad = 10 * scale;
    // Passed without a key, so the options are laid out anew in each frame the list is open.
    UiText(font, px, dd->options[static_cast<std::size_t>(i)], {r.x + pad, r.y, r.width - 2 * pad, r.height},
           engine::TextAlignment::MiddleLeft, ink);
  }
}

// Must run after the canvases are drawn: UiText records caretEnd while it draws the focused
// field's label.
void Renderer::Impl::DrawCaret(engine::Runtime& runtime, const FrameExtras& extras) {
  const engine::TextInput* input = engine::UiSystem::Of(runtime).Focused();
  if (!input || !input->IsActiveAndEnabled()) return;
  // Shown from 0.0 to 0.5 seconds, hidden from 0.5 to 1.0, and so on.
  if (static_cast<long long>(extras.realTime * 2) % 2 != 0) return;  // blinks twice a second
  const float scale = engine::CanvasScaleOf(input->Object());
  engine::Rect caret;
  // caretEnd is set only if the label was drawn in this frame; otherwise the caret stands near the
  // field's left edge, over the middle 60 percent of its height.
  if (caretEnd && input->textLabel == caretLabel) {
    const LabelEnd& e = *caretEnd;
    // Descent is negative, so the caret reaches below the baseline: pen y 100, ascent 16 and
    // descent -4 give a bottom of 96 and a height of 20.
    caret = {e.pen.x + 1, e.pen.y + e.descent, std::max(1.0f, 2 * scale), e.ascent - e.descent};
  } else {
    const engine::Rect r = engine::ScreenRectOf(input->Object());
    caret = {r.x + 8 * scale, r.y + r.height * 0.2f, std::max(1.0f, 2 * scale), r.height * 0.6f};
  }
  const engine::Color ink = input->textLabel ? input->textLabel->color : engine::Color{0.1f, 0.1f, 0.1f, 1};
  // The label's colour with full alpha, so the caret shows even when the label is see-through.
  UiQuad(caret, {ink.r, ink.g, ink.b, 1}, whiteTexture, UiInk::Picture, 0, 0, 1, 1);
}

void Renderer::Impl::DrawOverlay(const OverlayBox& box) {
  const engine::Rect& r = box.rect;
  UiQuad(r, box.fill, whiteTexture, UiInk::Picture, 0, 0, 1, 1);
  const float t = 2;
  UiQuad({r.x, r.y, r.width, t}, box.border, whiteTexture, UiInk::Picture, 0, 0, 1, 1);
  UiQuad({r.x, r.y + r.height - t, r.width, t}, box.border, whiteTexture, UiInk::Picture, 0, 0, 1, 1);
  UiQuad({r.x, r.y, t, r.height}, box.border, whiteTexture, UiInk::Picture, 0, 0, 1, 1);
  UiQuad({r.x + r.width - t, r.y, t, r.height}, box.border, whiteTexture, UiInk::Picture, 0, 0, 1, 1);
  // A box 200 high in a window 720 high gives the smaller of 64 and 45, so 45; the detail line
  // below then gets 27.
  const float big = std::clamp(std::min(r.height * 0.32f, static_cast<float>(screenHeight) / 16), 10.0f, 48.0f);
  const engine::Color ink = box.border;
  if (box.detail.empty()) {
    UiText("", static_cast<int>(big), box.label, r, engine::TextAlignment::MiddleCenter, ink);
  } else {
    // With y up this is the upper half. The label sits at its bottom and the detail at the top of
    // the lower 45 percent, so the two lines meet near the middle. The empty path selects the
    // fallback font.
    UiText("", static_cast<int>(big), box.label, {r.x, r.y + r.height * 0.5f, r.width, r.height * 0.5f},
           engine::TextAlignment::LowerCenter, ink);
    UiText("", static_cast<int>(big * 0.6f), box.detail, {r.x, r.y, r.width, r.height * 0.45f},
           engine::TextAlignment::UpperCenter, ink);
  }
}

// Sets all the state FlushUi counts on. DrawUi calls it again after the insets, whose drawing may
// change that state. Pending quads must be flushed first, as the batch's texture and ink are reset
// here.
void Renderer::Impl::BeginUi(int width, int height) {
  screenWidth = width;
  screenHeight = height;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque window stays opaque: half-covered over 1 gives 0.5
  // + 0.5 = 1, where the colour's factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // A uniform belongs to its program, so each of the two needs the screen size while it is in use.
  glUseProgram(uiCoverageProgram);
  glUniform2f(uiCoverageScreen, static_cast<float>(width), static_cast<float>(height));
  glUseProgram(uiProgram);
  glUniform2f(uiScreen, static_cast<float>(width), static_cast<float>(height));
  uiBatchTexture = 0;
  uiBatchInk = UiInk::Picture;
}

void Renderer::Impl::DrawUi(engine::Runtime& runtime, const FrameExtras& extras, int width, int height) {
  BeginUi(width, height);
  const engine::TextInput* focused = engine::UiSystem::Of(runtime).Focused();
  // Both are set before any label is drawn: UiText compares against caretLabel, and the reset
  // stops last frame's position from serving a label that is no longer drawn.
  caretLabel = focused ? focused->textLabel : nullptr;
  caretEnd.reset();
  // At frame 1200 an entry last drawn in frame 599 goes and one from frame 600 stays.
  if (frame % 600 == 0)  // labels gone with their scene or panel
    std::erase_if(laidOut, [&](const auto& entry) { return entry.second.frame + 600 < frame; });
  // Labels without a font of their own and the window's boxes use the run's first font by name:
  // the content's, so the text is there wherever the content is (a browser has no system fonts).
  const engine::Font* fallback = runtime.GetAssets().First<engine::Font>();
  // Must come before the first text of the frame, as Fonts::Get reads the fallback at each call.
  fonts.SetFallback(fallback ? std::string_view(fallback->source) : std::string_view());
  // Higher sort orders on top; equal orders keep the scene order, later on top. The inset
  // cameras (the minimap) draw inside their frames: over the canvases of order 0 and below,
  // under the ones above (menus that open over the driving screen).
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
  bool insetsDrawn = false;
  for (const engine::Canvas* canvas : canvases) {
    if (!insetsDrawn && canvas->sortOrder > 0) {
      // The quads collected so far belong under the insets, so they are drawn out first. With sort
      // orders -1, 0 and 5 this happens once, just before the canvas of order 5.
      FlushUi();
      DrawInsets(runtime, extras, width, height);
      BeginUi(width, height);
      insetsDrawn = true;
    }
    const engine::SceneObject& root = canvas->Object();
    DrawUiObject(root, engine::ScreenRectOf(root), engine::CanvasScaleOf(root));
  }
  // No canvas lies above order 0, or there is none at all: the insets then go over all the
  // canvases but still under the drop-down list, caret and overlays.
  if (!insetsDrawn) {
    FlushUi();
    DrawInsets(runtime, extras, width, height);
    BeginUi(width, height);
  }
  DrawOpenDropDown(runtime);
  DrawCaret(runtime, extras);
  for (const OverlayBox& box : extras.overlays) DrawOverlay(box);
  // The last batch is still waiting in uiVertices and would otherwise miss this frame.
  FlushUi();
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace backends::gles
