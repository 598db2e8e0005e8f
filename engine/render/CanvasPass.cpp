/*
 * Draws a canvas's commands through a painter in two stages. Prepare works out, for each command,
 * the sprite it needs and the rows it may touch, and stores both in entries_. DrawRows then goes
 * through commands and entries side by side and skips those outside the painter's current rows.
 * Entries match commands by index and point at atlas sprites, so Prepare must run again once the
 * canvas or the atlases change.
 */
#include "engine/render/CanvasPass.h"

#include "engine/core/Log.h"
#include "engine/render/Painter2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextPainter.h"
#include "engine/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace engine {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A glyph contrasts with its shape: dark on light colours, white on dark ones.
Color GlyphColor(Color shape) {
  // Weighted brightness, with green counting most: yellow (1, 1, 0) gives 0.886 and a dark glyph,
  // pure green gives 0.587 and a white one.
  const float luminance = 0.299f * shape.r + 0.587f * shape.g + 0.114f * shape.b;
  return luminance > 0.6f ? Color{0.1f, 0.1f, 0.1f, shape.a} : Color{1.0f, 1.0f, 1.0f, shape.a};
}

// The glyph drawn centred on a sprite, as a text command.
DrawCommand2D GlyphOf(const DrawCommand2D& command, const SpriteInfo& sprite, Color color) {
  DrawCommand2D glyph;
  glyph.kind = DrawCommand2D::Kind::Text;
  glyph.text = sprite.glyph;
  glyph.color = GlyphColor(color);
  // The glyph takes 60% of the shorter side, at least 1: a 60 x 40 sprite gets size 24, placed 8
  // pixels below its top.
  glyph.fontSize = std::max(1, static_cast<int>(std::min(command.rect.width, command.rect.height) * 0.6f));
  glyph.alignment = TextAlignment::Center;
  // Centred vertically: one line is a font size high.
  glyph.rect = {command.rect.x, command.rect.y + (command.rect.height - static_cast<float>(glyph.fontSize)) * 0.5f, command.rect.width,
                static_cast<float>(glyph.fontSize)};
  return glyph;
}

constexpr int kAllRows = 1 << 30;

// A loose bound of the rows whose centres lie in [top, top + height): every rows when unknown.
std::pair<int, int> RowsOf(float top, float height) {
  if (!std::isfinite(top) || !std::isfinite(height)) return {-kAllRows, kAllRows};
  // The clamp comes before the cast because converting a double outside the range of int is
  // undefined.
  const auto row = [](double y) { return static_cast<int>(std::clamp(y, -1e9, 1e9)); };
  // The range is half-open and one row wider on both sides: top 10.5 with height 20 gives {9, 32}.
  // Too wide only costs time, while too narrow would lose pixels.
  return {row(std::floor(static_cast<double>(top))) - 1, row(std::ceil(static_cast<double>(top) + height)) + 1};
}

}  // namespace

void CanvasPass::ReportMissing(const std::string& what) {
  // The insert succeeds only for a text not seen before, so something missing in every frame is
  // logged once.
  if (reported_.insert(what).second) Log::Warning("ui: {} is not known; it is not drawn", what);
}

void CanvasPass::Draw(const Canvas2D& canvas, Painter2D& painter, const SpriteAtlases& atlases, Textures& textures, TextPainter& text) {
  Prepare(canvas, painter, atlases, text);
  DrawRows(canvas, painter, textures, text);
}

void CanvasPass::Prepare(const Canvas2D& canvas, Painter2D& painter, const SpriteAtlases& atlases, TextPainter& text) {
  entries_.clear();
  entries_.reserve(canvas.Commands().size());
  for (const DrawCommand2D& command : canvas.Commands()) {
    Entry entry;
    std::tie(entry.first, entry.last) = RowsOf(command.rect.y, command.rect.height);
    switch (command.kind) {
      case DrawCommand2D::Kind::Rect:
      case DrawCommand2D::Kind::Texture:
        break;
      case DrawCommand2D::Kind::Sprite:
        // An unnamed sprite leaves entry.sprite null, and DrawRows passes over it without a
        // report.
        if (command.sprite.empty()) break;
        entry.sprite = atlases.FindSprite(command.atlas, command.sprite);
        if (entry.sprite == nullptr) {
          ReportMissing("sprite '" + command.sprite + "' of atlas '" + command.atlas + "'");
        } else if (!entry.sprite->glyph.empty()) {
          const auto [first, last] = TextRows(GlyphOf(command, *entry.sprite, Multiply(entry.sprite->color, command.color)), painter, text);
          // A glyph's ink can reach beyond the sprite's rectangle, so the range grows to hold
          // both. An empty measurement is ignored, as its {0, 0} would stretch the range to the
          // top row.
          if (last > first) entry.first = std::min(entry.first, first), entry.last = std::max(entry.last, last);
        }
        break;
      case DrawCommand2D::Kind::Text:
        // Text goes by its measured ink and not its rectangle, which its lines may overrun.
        std::tie(entry.first, entry.last) = TextRows(command, painter, text);
        break;
    }
    // The clip comes last so that it also narrows the ranges widened or measured above.
    if (command.clipped) {
      const auto [first, last] = RowsOf(command.clip.y, command.clip.height);
      entry.first = std::max(entry.first, first);
      entry.last = std::min(entry.last, last);
    }
    entries_.push_back(entry);
  }
}

std::pair<int, int> CanvasPass::TextRows(const DrawCommand2D& command, Painter2D& painter, TextPainter& text) {
  if (command.text.empty()) return {0, 0};
  // Rows the text painter can already tell are used as they are; the measuring pass below costs a
  // full walk through the text.
  if (const auto rows = text.InkRows(command)) return *rows;
  // Drawn once without drawing, over the whole picture, noting the rows it inks (the
  // command's clip narrows them afterwards).
  const int firstRow = painter.FirstRow(), lastRow = painter.LastRow();
  // Clip and row limits are opened first, or the measurement would miss ink outside them. The row
  // limits are put back afterwards but the clip is not; DrawRows sets its own for each command it
  // draws.
  painter.ResetClip();
  painter.SetRows(0, painter.Target().Height());
  painter.BeginMeasuring();
  text.DrawText(painter, command);
  const std::pair<int, int> rows = painter.EndMeasuring();
  painter.SetRows(firstRow, lastRow);
  return rows;
}

void CanvasPass::DrawRows(const Canvas2D& canvas, Painter2D& painter, Textures& textures, TextPainter& text) {
  const std::vector<DrawCommand2D>& commands = canvas.Commands();
  // The smaller count keeps the index inside both lists if commands were added or removed since
  // Prepare.
  const std::size_t count = std::min(commands.size(), entries_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const DrawCommand2D& command = commands[i];
    const Entry& entry = entries_[i];
    // Both ranges are half-open, so a command ending at row 100 is skipped by a painter starting
    // at row 100.
    if (entry.last <= painter.FirstRow() || entry.first >= painter.LastRow()) continue;
    if (command.clipped) {
      painter.SetClip(command.clip);
    } else {
      painter.ResetClip();
    }
    switch (command.kind) {
      case DrawCommand2D::Kind::Rect:
        painter.FillRect(command.rect, command.color);
        break;
      case DrawCommand2D::Kind::Sprite:
        if (entry.sprite != nullptr) DrawSprite(command, *entry.sprite, painter, text);
        break;
      case DrawCommand2D::Kind::Texture:
        if (command.texture.empty()) break;
        if (const Image* image = textures.Find(command.texture)) {
          painter.DrawImage(*image, command.rect, command.color);
        } else {
          ReportMissing("texture '" + command.texture + "'");
        }
        break;
      case DrawCommand2D::Kind::Text:
        if (!command.text.empty()) text.DrawText(painter, command);
        break;
    }
  }
  painter.ResetClip();
}

void CanvasPass::DrawSprite(const DrawCommand2D& command, const SpriteInfo& sprite, Painter2D& painter, TextPainter& text) {
  const Color color = Multiply(sprite.color, command.color);
  painter.FillShape(sprite.shape, command.rect, color, command.fill, command.fillAmount);
  // The glyph goes on after the shape so that it lies on top, and it is drawn whole even when the
  // fill shows only part of the shape.
  if (!sprite.glyph.empty()) text.DrawText(painter, GlyphOf(command, sprite, color));
}

}  // namespace engine
