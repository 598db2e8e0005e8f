#pragma once
/// Text in the window: the DejaVu Sans font through SDL2_ttf. The measurer and the painter
/// share the fonts, so what the widget kit wraps is what the window draws.

#include "engine/render/TextMeasurer.h"
#include "engine/render/TextPainter.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// The open sizes of one font file.
class TtfFonts {
 public:
  explicit TtfFonts(std::filesystem::path file) : file_(std::move(file)) {}
  ~TtfFonts();
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  /// The font at a pixel size (opened on first use), or null when the file cannot be opened.
  TTF_Font* At(int size);
  /// The first DejaVu Sans found on this machine, or nothing.
  static std::optional<std::filesystem::path> FindDejaVuSans();

 private:
  std::filesystem::path file_;
  std::map<int, TTF_Font*> fonts_;
};

class TtfTextMeasurer final : public TextMeasurer {
 public:
  explicit TtfTextMeasurer(std::shared_ptr<TtfFonts> fonts) : fonts_(std::move(fonts)) {}
  float LineWidth(std::string_view utf8, int fontSize) const override;
  float LineHeight(int fontSize) const override;

 private:
  std::shared_ptr<TtfFonts> fonts_;
};

class TtfTextPainter final : public TextPainter {
 public:
  explicit TtfTextPainter(std::shared_ptr<TtfFonts> fonts) : fonts_(std::move(fonts)) {}
  void DrawText(Painter2D& painter, const DrawCommand2D& command) override;

 private:
  struct Line {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
  };
  // Rendered lines by size and text; cleared when it grows past a few thousand lines.
  const Line& Render(int size, const std::string& text);

  std::shared_ptr<TtfFonts> fonts_;
  std::map<std::pair<int, std::string>, Line> lines_;
};

}  // namespace engine
