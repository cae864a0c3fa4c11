// The shipped lists of parts are readable: in the viewer's sidebar and in the scan scenes'
// sub-component menus the entries' label colour against their fill has a contrast of at least
// 4.5:1 (relative luminance as the web's accessibility guidelines define it), for an entry as
// the list shows it and for the selected one, which has a fill and a bar of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

double channel(int v) {
  double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(const std::string& hex) {
  auto at = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16); };
  return 0.2126 * channel(at(0)) + 0.7152 * channel(at(1)) + 0.0722 * channel(at(2));
}
double contrast(const std::string& a, const std::string& b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const json* child(const json& n, const std::string& name) {
  auto kids = n.find("children");
  if (kids == n.end()) return nullptr;
  for (const json& c : *kids)
    if (c.value("name", "") == name) return &c;
  return nullptr;
}
const json* component(const json& n, const std::string& type) {
  for (const json& c : n.at("components"))
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

TEST(ViewerListContrast, EntriesAreReadableNormalAndSelected) {
  EXPECT_NEAR(contrast("#FFFFFF", "#F4A259"), 2.07, 0.01) << "the formula: white on orange";
  std::ifstream in(std::string(ENGINELAB_SOURCE_ASSETS) + "/scenes/ExplodedViewer2.json");
  ASSERT_TRUE(in) << "the shipped viewer scene";
  json scene = json::parse(in);
  const json* canvas = nullptr;
  for (const json& n : scene.at("nodes"))
    if (n.value("name", "") == "ViewerCanvas") canvas = &n;
  ASSERT_TRUE(canvas);
  const json* viewer = component(*child(*canvas, "ViewArea"), "ExViewer2");
  const json* templ = child(*child(*canvas, "Sidebar"), "Template");
  ASSERT_TRUE(viewer && templ);
  // The entries take the explode button's fill; the label colour is the template's.
  std::string fill = component(*child(*canvas, "ExplodeButton"), "Image")->at("color");
  std::string text = component(*child(*templ, "Label"), "Label")->at("color");
  std::string selectedFill = viewer->at("selectedColor");
  std::string selectedText = viewer->at("selectedTextColor");
  EXPECT_GE(contrast(text, fill), 4.5) << text << " on " << fill;
  EXPECT_GE(contrast(selectedText, selectedFill), 4.5) << selectedText << " on " << selectedFill;
  EXPECT_NE(selectedFill, fill) << "the selected entry has a fill of its own";
  EXPECT_TRUE(child(*templ, "Marker")) << "the selected entry's bar";
}

const json* find(const json& n, const std::string& path) {
  const json* at = &n;
  size_t from = 0;
  while (at && from <= path.size()) {
    size_t to = path.find('/', from);
    at = child(*at, path.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return at;
}

TEST(ViewerListContrast, ScanMenusAreReadableNormalAndSelected) {
  for (const char* name : {"Scan v3", "Scan Markers", "Scan Dual"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(ENGINELAB_SOURCE_ASSETS) + "/scenes/" + name + ".json");
    ASSERT_TRUE(in);
    json scene = json::parse(in);
    const json* templ = nullptr;
    for (const json& n : scene.at("nodes"))
      if (n.value("name", "") == "ScanCanvas") templ = find(n, "SubPanel/Template");
    ASSERT_TRUE(templ);
    const json* selector = component(*templ, "SubcomponentSelector");
    ASSERT_TRUE(selector);
    std::string fill = component(*templ, "Image")->at("color");
    std::string text = component(*child(*templ, "Label"), "Label")->at("color");
    std::string selectedFill = selector->at("selectedColor");
    std::string selectedText = selector->at("selectedTextColor");
    EXPECT_GE(contrast(text, fill), 4.5) << text << " on " << fill;
    EXPECT_GE(contrast(selectedText, selectedFill), 4.5) << selectedText << " on " << selectedFill;
    EXPECT_NE(selectedFill, fill);
    EXPECT_TRUE(child(*templ, "Marker")) << "the selected entry's bar";
  }
}

}  // namespace
