/*
 * Measures and draws text with fonts opened once per size and shared between the measurer and the
 * painter. Drawing splits the text at newlines, renders each line to a mask of coverage values,
 * and has Painter2D fill that mask with the command's colour. Masks are cached by size and text,
 * without the colour, so the same words in another colour need no new rendering. Sizes are clamped
 * to 1 to 512 before use as a key.
 */
#include "engine/backend/sdl/SdlText.h"

#include "engine/core/Log.h"
#include "engine/render/Painter2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr std::size_t kMaxCachedLines = 4096;
int ClampSize(int size) { return std::clamp(size, 1, 512); }
}  // namespace

TtfFonts::~TtfFonts() {
  for (auto& [size, font] : fonts_) {
    if (font != nullptr) TTF_CloseFont(font);
  }
}

TTF_Font* TtfFonts::At(int size) {
  size = ClampSize(size);
  // A failed open stays in the map as null, so each size is tried and logged once instead of on
  // every frame.
  auto [it, fresh] = fonts_.try_emplace(size, nullptr);
  if (fresh) {
    it->second = TTF_OpenFont(file_.c_str(), size);
    if (it->second == nullptr) Log::Error("window: cannot open the font {} at size {}: {}", file_.string(), size, TTF_GetError());
  }
  return it->second;
}

std::optional<std::filesystem::path> TtfFonts::FindDejaVuSans() {
  for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
    // With an error code the check returns false for an unreadable path instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return std::filesystem::path(candidate);
  }
  return std::nullopt;
}

float TtfTextMeasurer::LineWidth(std::string_view utf8, int fontSize) const {
  TTF_Font* font = fonts_->At(fontSize);
  int width = 0, height = 0;
  if (font == nullptr || utf8.empty()) return 0.0f;
  // SDL_ttf needs a terminated string, which a view does not promise.
  const std::string text(utf8);
  if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return 0.0f;
  return static_cast<float>(width);
}

float TtfTextMeasurer::LineHeight(int fontSize) const {
  TTF_Font* font = fonts_->At(fontSize);
  // Without a font, a line is 1.25 times the clamped size: 20 for size 16.
  return font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(ClampSize(fontSize)) * 1.25f;
}

const TtfTextPainter::Line& TtfTextPainter::Render(int size, const std::string& text) {
  // The clear must come before the insert, or it would destroy the line about to be returned. It
  // also ends references from earlier calls, so use a line before asking for the next.
  if (lines_.size() > kMaxCachedLines) lines_.clear();
  auto [it, fresh] = lines_.try_emplace({size, text});
  Line& line = it->second;
  if (!fresh) return line;
  TTF_Font* font = fonts_->At(size);
  // A line that cannot be rendered stays cached with an empty mask, and DrawText skips it.
  if (font == nullptr) return line;
  // Rendered in white because only the alpha is kept; the real colour comes in when the mask is
  // filled.
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) return line;
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (surface == nullptr) return line;
  line.width = surface->w;
  line.height = surface->h;
  line.alpha.resize(static_cast<std::size_t>(line.width * line.height));
  SDL_LockSurface(surface);
  for (int y = 0; y < line.height; ++y) {
    // Rows are reached through the pitch, since SDL may pad them beyond width times 4 bytes.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < line.width; ++x) line.alpha[static_cast<std::size_t>(y * line.width + x)] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return line;
}

void TtfTextPainter::DrawText(Painter2D& painter, const DrawCommand2D& command) {
  const int size = ClampSize(command.fontSize);
  TTF_Font* font = fonts_->At(size);
  if (font == nullptr) return;
  const float lineHeight = static_cast<float>(TTF_FontLineSkip(font));
  std::string_view text = command.text;
  float top = command.rect.y;
  while (true) {
    const std::size_t end = text.find('\n');
    const std::string line(text.substr(0, end));
    if (!line.empty()) {
      const Line& drawn = Render(size, line);
      float left = command.rect.x;
      // In a box at x 100 and 200 wide, a line of 50 starts at 175 when centred and at 250 when
      // right-aligned.
      if (command.alignment == TextAlignment::Center) left += (command.rect.width - static_cast<float>(drawn.width)) * 0.5f;
      if (command.alignment == TextAlignment::Right) left += command.rect.width - static_cast<float>(drawn.width);
      if (!drawn.alpha.empty()) {
        painter.FillMask(drawn.alpha.data(), drawn.width, drawn.height, static_cast<int>(std::lround(left)),
                         static_cast<int>(std::lround(top)), command.color);
      }
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
    // Empty lines draw nothing but still move down, so blank lines keep their height.
    top += lineHeight;
  }
}

}  // namespace engine
