/*
 * Turns styled text into positioned glyphs using FreeType. Fonts renders each glyph once per size
 * and weight, packs its bitmap into a shared page and caches the result; layoutText decodes the
 * runs into items, shrinks the type if a word is too wide, breaks lines and places them. Positions
 * are in pixels with y pointing up from the bottom of the box, and y is the baseline. Besides
 * glyphs the layout yields stops, one for each place a caret can stand, tied to character indexes
 * in the decoded text.
 */
#include "backends/desktop/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace el::desktop {

struct Fonts::Impl {
  FT_Library lib = nullptr;
  FT_Face face[2] = {nullptr, nullptr};  // regular, bold
  int sizeSet[2] = {0, 0};

  // Remembers the last size given to each face, so runs of glyphs at one size do not set it again.
  // The face must be loaded.
  FT_Face sized(bool bold, int px) {
    int i = bold ? 1 : 0;
    if (sizeSet[i] != px) {
      FT_Set_Pixel_Sizes(face[i], 0, static_cast<FT_UInt>(px));
      sizeSet[i] = px;
    }
    return face[i];
  }
  // Faces go before the library that they were opened from.
  ~Impl() {
    for (auto* f : face)
      if (f) FT_Done_Face(f);
    if (lib) FT_Done_FreeType(lib);
  }
};

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {}
Fonts::~Fonts() = default;

bool Fonts::loaded() const { return impl_->face[0] && impl_->face[1]; }

bool Fonts::load(const std::filesystem::path& folder, std::string& error) {
  if (!impl_->lib && FT_Init_FreeType(&impl_->lib)) {
    error = "FreeType could not start";
    return false;
  }
  const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
  for (int i = 0; i < 2; ++i) {
    std::string path = (folder / files[i]).string();
    if (FT_New_Face(impl_->lib, path.c_str(), 0, &impl_->face[i])) {
      error = path + ": not a font file that FreeType reads";
      impl_->face[i] = nullptr;
      return false;
    }
  }
  return true;
}

// Finds room for a w x h bitmap with a one pixel gap around it, so neighbours do not bleed into
// each other when sampled. On a fresh page a 10 x 12 glyph lands at (1, 1), the next one at x =
// 12, and the next shelf starts at y = 13. Only the last page is tried; a bitmap too large for an
// empty page returns false.
bool Fonts::pack(int w, int h, int& page, int& x, int& y) {
  // Shelf packing: glyphs go left to right on a shelf as tall as the tallest one on it.
  if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
  if (pages_.empty()) pages_.emplace_back();
  Page* p = &pages_.back();
  if (p->cursorX + w + 1 > kPageSize) {
    p->shelfY += p->shelfHeight + 1;
    p->cursorX = 0;
    p->shelfHeight = 0;
  }
  if (p->shelfY + h + 1 > kPageSize) {
    pages_.emplace_back();
    p = &pages_.back();
  }
  page = static_cast<int>(pages_.size()) - 1;
  x = p->cursorX + 1;
  y = p->shelfY + 1;
  p->cursorX += w + 1;
  p->shelfHeight = std::max(p->shelfHeight, h);
  return true;
}

const Glyph& Fonts::glyph(char32_t cp, bool bold, int px) {
  // Bit 0 is the weight, the next 23 bits the size and the rest the character: a bold "A" (65) at
  // 16 pixels is 65 << 24 | 33.
  std::uint64_t key =
      (std::uint64_t(cp) << 24) | (std::uint64_t(px & 0x7FFFFF) << 1) | (bold ? 1 : 0);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (loaded()) {
    FT_Face face = impl_->sized(bold, px);
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
      FT_GlyphSlot s = face->glyph;
      // FreeType counts advances in 64ths of a pixel, so 704 means 11.
      g.advance = static_cast<float>(s->advance.x) / 64.0f;
      g.width = static_cast<int>(s->bitmap.width);
      g.height = static_cast<int>(s->bitmap.rows);
      g.left = s->bitmap_left;
      g.top = s->bitmap_top;
      int page, x, y;
      // A space has no bitmap and takes no room on a page, yet its advance still counts.
      if (g.width > 0 && g.height > 0 && pack(g.width, g.height, page, x, y)) {
        Page& p = pages_[page];
        // Copied row by row because the bitmap's pitch can be larger than its width.
        for (int row = 0; row < g.height; ++row)
          std::copy_n(s->bitmap.buffer + row * s->bitmap.pitch, g.width,
                      p.pixels.data() + (y + row) * kPageSize + x);
        p.dirty = true;
        g.page = page;
        g.u0 = float(x) / kPageSize;
        g.v0 = float(y) / kPageSize;
        g.u1 = float(x + g.width) / kPageSize;
        g.v1 = float(y + g.height) / kPageSize;
      }
    }
  }
  // Blank results are stored too, so a glyph that failed is not tried again on every call. Layouts
  // keep pointers to these entries, so adding glyphs must not move them.
  return glyphs_.emplace(key, g).first->second;
}

FontMetrics Fonts::metrics(bool bold, int px) {
  // Without fonts, plausible proportions stand in: size 10 gives 8, -2 and 12.
  if (!loaded()) return {px * 0.8f, -px * 0.2f, px * 1.2f};
  FT_Face face = impl_->sized(bold, px);
  return {face->size->metrics.ascender / 64.0f, face->size->metrics.descender / 64.0f,
          face->size->metrics.height / 64.0f};
}

std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // n is the number of bytes that follow the lead byte. For C3 A9, n = 1, the lead keeps 3, and
    // 3 << 6 | 0x29 gives E9, "é".
    int n = c < 0x80             ? 0
            : (c & 0xE0) == 0xC0 ? 1
            : (c & 0xF0) == 0xE0 ? 2
            : (c & 0xF8) == 0xF0 ? 3
                                 : -1;
    char32_t cp = n <= 0 ? c : c & (0x7F >> (n + 1));
    bool ok = n >= 0;
    for (int k = 1; ok && k <= n; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // Moves on by one byte only, so decoding picks up again at the next valid character. A cut-off
    // E2 82 gives two replacement characters.
    if (!ok) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += cp;
    i += n + 1;
  }
  return out;
}

namespace {

struct Item {
  char32_t cp;
  const Glyph* glyph;
  Color color;
  int index;
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Width of items [a, b) without the spaces at the end.
float lineWidth(const std::vector<Item>& items, size_t a, size_t b) {
  while (b > a && isSpace(items[b - 1].cp)) --b;
  float w = 0;
  for (size_t i = a; i < b; ++i) w += items[i].glyph->advance;
  return w;
}

}  // namespace

namespace {

// A carriage return makes no item but uses up an index, so indexes still match the decoded text:
// "a\r\nb" gives 0, 2 and 3, and `index` ends at 4. A line break borrows the space's glyph, as it
// needs a valid pointer but is never drawn.
std::vector<Item> itemsAt(Fonts& fonts, const std::vector<TextRun>& runs, const TextStyle& st,
                          int px, int& index) {
  std::vector<Item> items;
  index = 0;
  for (auto& r : runs)
    for (char32_t cp : decodeUtf8(r.text)) {
      if (cp == U'\r') {
        ++index;
        continue;
      }
      items.push_back(
          {cp, &fonts.glyph(cp == U'\n' ? U' ' : cp, st.bold || r.bold, px), r.color, index++});
    }
  return items;
}

// Width of the widest word (letters between spaces and line breaks).
float widestWord(const std::vector<Item>& items) {
  float widest = 0, w = 0;
  for (const Item& it : items) {
    if (isSpace(it.cp) || it.cp == U'\n') {
      w = 0;
      continue;
    }
    w += it.glyph->advance;
    widest = std::max(widest, w);
  }
  return widest;
}

}  // namespace

TextBlock layoutText(Fonts& fonts, const std::vector<TextRun>& runs, float width, float height,
                     const TextStyle& st) {
  TextBlock block;
  int px = std::max(1, st.pixelSize);
  int index = 0;
  std::vector<Item> items = itemsAt(fonts, runs, st, px, index);
  if (st.wrap && width > 0) {
    // A word wider than the line: smaller type, rather than a word broken in two.
    int smallest = std::max(1, static_cast<int>(std::ceil(px * kMinShrink)));
    float widest = widestWord(items);
    // Each round guesses the size by proportion and measures again, since advances need not scale
    // evenly: 40 pixels with a 125 wide word in 100 gives 32. The size drops by at least one each
    // time, so the loop ends; a word still too wide at the smallest size is cut below.
    while (widest > width + 0.5f && px > smallest) {
      int next = static_cast<int>(std::floor(px * width / widest));
      px = std::max(smallest, std::min(px - 1, next));
      items = itemsAt(fonts, runs, st, px, index);
      widest = widestWord(items);
    }
  }
  block.pixelSize = px;
  FontMetrics fm = fonts.metrics(st.bold, px);
  block.lineHeight = fm.lineHeight;

  // Break into lines: [start, end) item ranges.
  std::vector<std::pair<size_t, size_t>> lines;
  size_t start = 0;
  float w = 0;
  size_t lastBreak = std::string::npos;  // index just after the last space on this line
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].cp == U'\n') {
      lines.push_back({start, i});
      // The break belongs to neither line. Text ending in one therefore gets an empty last line.
      start = i + 1;
      w = 0;
      lastBreak = std::string::npos;
      continue;
    }
    // Spaces never start a new line; they may hang over the edge, and lineWidth leaves them out
    // when aligning.
    if (isSpace(items[i].cp)) {
      w += items[i].glyph->advance;
      lastBreak = i + 1;
      continue;
    }
    float adv = items[i].glyph->advance;
    // Half a pixel of slack absorbs rounding. Requiring i > start puts at least one glyph on every
    // line, however narrow the box.
    if (st.wrap && w + adv > width + 0.5f && i > start) {
      if (lastBreak != std::string::npos && lastBreak > start) {
        lines.push_back({start, lastBreak});
        start = lastBreak;
      } else {
        lines.push_back({start, i});  // a word wider than the line: cut it here
        start = i;
      }
      lastBreak = std::string::npos;
      w = 0;
      // The part of the word already passed moves to the new line, so its width is added up again.
      for (size_t k = start; k < i; ++k) w += items[k].glyph->advance;
    }
    w += adv;
  }
  // Even empty text has one line, which keeps lines.size() - 1 below from wrapping around.
  lines.push_back({start, items.size()});

  // Alignments count row by row from the top left: 5 is column 2, row 1, so right and middle.
  int col = static_cast<int>(st.alignment) % 3, row = static_cast<int>(st.alignment) / 3;
  float blockHeight =
      fm.lineHeight * static_cast<float>(lines.size() - 1) + (fm.ascender - fm.descender);
  // In a box 100 high, a block of 40 has its top at 100, 70 or 40.
  float top = row == 0 ? height : row == 1 ? (height + blockHeight) / 2 : blockHeight;
  float baseline = top - fm.ascender;
  float x = 0, y = 0;
  for (auto [a, b] : lines) {
    float lw = lineWidth(items, a, b);
    block.lineWidths.push_back(lw);
    x = col == 0 ? 0 : col == 1 ? (width - lw) / 2 : width - lw;
    // Lines start on whole pixels; advances may still place later glyphs between them.
    x = std::round(x);
    y = std::round(baseline);
    for (size_t i = a; i < b; ++i) {
      block.stops.push_back({x, y, items[i].index});
      if (!isSpace(items[i].cp) && items[i].cp != U'\n')
        block.glyphs.push_back({items[i].glyph, x, y, items[i].color, items[i].index});
      x += items[i].glyph->advance;
    }
    // The line break that ends this line is a stop at its end.
    if (b < items.size() && items[b].cp == U'\n') block.stops.push_back({x, y, items[b].index});
    baseline -= fm.lineHeight;
  }
  // The place after the last character, and the only stop when the text is empty.
  block.stops.push_back({x, y, index});
  return block;
}

// Adds up advances as layoutText does, but on one line and with spaces at the end included.
float measureText(Fonts& fonts, const std::string& text, int px, bool bold) {
  float w = 0;
  for (char32_t cp : decodeUtf8(text)) w += fonts.glyph(cp, bold, px).advance;
  return w;
}

}  // namespace el::desktop
