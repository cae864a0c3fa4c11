#pragma once
// The printable sheet: every coded marker and picture of the parts, each labelled with the
// part's name in English and Malay, on A4 pages. The same layout drives the PDF/PNG output and
// the virtual camera (VirtualCamera.h), so what a test sees is what gets printed.

#include <string>
#include <vector>

#include "backends/vision/Vision.h"

namespace el::vision {

// One part as the caller knows it. The picture comes from `picture` when it is not empty, else
// from `pictureFile` (PNG); a part with neither gets no picture on the sheet.
struct SheetPart {
  int id = 0;  // the marker id (part n has marker n)
  std::string english, malay;
  std::string pictureFile;
  Image picture;
};

struct SheetOptions {
  float pageWidthMm = 210, pageHeightMm = 297;  // A4 portrait
  float pageMarginMm = 10;
  // Side of a marker's black square. 50 mm is found at arm's length (about 90 px at 0.6 m in
  // a 1280 px wide view of 60 degrees); the white margin of two cells comes on top.
  float markerSizeMm = 50;
  float pictureWidthMm = 180;  // as wide as the picture targets of the scan scenes
  bool markers = true, pictures = true;
  // A first page telling how to print and cut the sheet and which pages serve which scan
  // screen, in English and Malay; the targets then start on page 2. Cut marks go around every
  // marker and card either way.
  bool instructions = false;
  std::string title;  // the PDF's title in its document information, when not empty
};

struct SheetItem {
  enum Kind { Marker, Picture };
  Kind kind = Marker;
  int id = 0;
  int page = 0;
  // The target's rectangle on its page in mm from the top-left corner: a marker's black square
  // (the part whose corners the detector reports) or a picture's image.
  float x = 0, y = 0, width = 0, height = 0;
  size_t part = 0;  // index into the parts list
};

struct SheetLayout {
  int pages = 0;
  std::vector<SheetItem> items;
  // The pages (zero-based, first and last) holding markers and pictures; -1 when none.
  int firstMarkerPage() const { return firstPage(SheetItem::Marker); }
  int lastMarkerPage() const { return lastPage(SheetItem::Marker); }
  int firstPicturePage() const { return firstPage(SheetItem::Picture); }
  int lastPicturePage() const { return lastPage(SheetItem::Picture); }

 private:
  int firstPage(SheetItem::Kind kind) const;
  int lastPage(SheetItem::Kind kind) const;
};

SheetLayout layoutMarkerSheet(const std::vector<SheetPart>& parts, const SheetOptions& options);

// Writes the sheet to `path`: a multi-page PDF for ".pdf", PNG pages for ".png" (page 1 at
// `path`, page n at "<stem>-n.png"), at `pngPixelsPerMm`. False with `error` set on failure.
bool renderMarkerSheet(const std::vector<SheetPart>& parts, const SheetOptions& options,
                       const std::string& path, std::string* error = nullptr,
                       float pngPixelsPerMm = 8);

// A grey raster of one page, for the virtual camera.
Image renderSheetPage(const std::vector<SheetPart>& parts, const SheetOptions& options, int page,
                      float pixelsPerMm);

}  // namespace el::vision
