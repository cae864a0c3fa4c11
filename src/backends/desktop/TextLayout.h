#pragma once
// Text for the desktop renderer: FreeType faces (regular and bold), a glyph cache packed into
// single-channel atlas pages, and the layout of rich-text runs in a rect (alignment, word wrap).
// Nothing here touches OpenGL: the renderer uploads the pages that changed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/Label.h"

namespace el::desktop {

struct Glyph {
  int page = -1;                         // atlas page; -1 for a glyph with no pixels (space)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the page, v0 the top row
  int width = 0, height = 0;             // bitmap size in pixels
  int left = 0, top = 0;  // bitmap offset from the pen: right, and up from the baseline
  float advance = 0;      // pixels
};

struct FontMetrics {
  float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender is negative
};

class Fonts {
 public:
  static constexpr int kPageSize = 1024;
  struct Page {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kPageSize * kPageSize);
    bool dirty = true;
    int shelfY = 0, shelfHeight = 0, cursorX = 0;
  };

  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  // Loads DejaVuSans.ttf and DejaVuSans-Bold.ttf from `folder`; false with the reason.
  bool load(const std::filesystem::path& folder, std::string& error);
  bool loaded() const;

  const Glyph& glyph(char32_t codePoint, bool bold, int pixelSize);
  FontMetrics metrics(bool bold, int pixelSize);
  std::vector<Page>& pages() { return pages_; }

 private:
  struct Impl;
  bool pack(int w, int h, int& page, int& x, int& y);
  std::unique_ptr<Impl> impl_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;  // node-based: references stay valid
  std::vector<Page> pages_;
};

// One glyph placed in a rect: pen position in pixels from the rect's lower-left corner (y up).
struct PlacedGlyph {
  const Glyph* glyph;
  float x, y;
  Color color;
  int index;  // code point index in the plain text, for maxVisibleCharacters
};

// Where a caret before code point `index` stands: pen x and baseline y, as for a glyph.
struct CaretStop {
  float x, y;
  int index;
};

struct TextBlock {
  std::vector<PlacedGlyph> glyphs;
  std::vector<CaretStop> stops;  // one before every code point, and one after the last
  std::vector<float> lineWidths;
  float lineHeight = 0;
  int pixelSize = 0;  // the size laid out at (smaller than asked when a word had to fit)
};

struct TextStyle {
  int pixelSize = 36;
  TextAlign alignment = TextAlign::Center;
  bool wrap = true;
  bool bold = false;  // the label's own bold, on top of <b> runs
};

// Lays the runs out in a rect of width x height pixels. Words wrap at spaces when `wrap` is on.
// A word wider than the rect makes the whole text smaller until it fits, down to
// kMinShrink of the size; only a word still too wide then is cut between letters. Explicit
// newlines always break.
constexpr float kMinShrink = 0.6f;
TextBlock layoutText(Fonts& fonts, const std::vector<TextRun>& runs, float width, float height,
                     const TextStyle& style);
// Width in pixels of one line of plain text.
float measureText(Fonts& fonts, const std::string& text, int pixelSize, bool bold);
// Decodes UTF-8; bad bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& s);

}  // namespace el::desktop
