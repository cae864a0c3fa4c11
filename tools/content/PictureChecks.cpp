/*
 * Rates the pictures that the scenes' image targets use and reports the weak ones. It works in two
 * passes: the first reads each scene file under root/scenes and gathers picture paths, the second
 * loads and scores each path. The set between them drops duplicates, so a picture shared by
 * several targets is rated once, and results come out in path order.
 */
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"
#include "tools/content/PartChecks.h"
#include "vision/PictureTracker.h"
#include "vision/Vision.h"

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// The pictures of every image-target trackable in the scene files.
void pictures(const json& nodes, std::set<std::string>& out) {
  if (!nodes.is_array()) return;
  for (const json& n : nodes) {
    // A Trackable with no kind counts as an image target; one with an empty picture adds nothing.
    if (auto cs = n.find("components"); cs != n.end() && cs->is_array())
      for (const json& c : *cs)
        if (c.value("type", "") == "Trackable" && c.value("kind", "imageTarget") == "imageTarget" &&
            c.contains("picture") && c["picture"].is_string() && !c["picture"].get<std::string>().empty())
          out.insert(c["picture"].get<std::string>());
    if (auto ch = n.find("children"); ch != n.end()) pictures(*ch, out);
  }
}
}  // namespace

void checkPictureRichness(Content&, const fs::path& root, const Report& report, std::ostream& out) {
  std::set<std::string> used;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(root / "scenes", ec)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    // Parsing without exceptions gives a discarded value for malformed text, which is not an
    // object, so that scene is skipped.
    json scene = json::parse(ss.str(), nullptr, false);
    if (scene.is_object() && scene.contains("nodes")) pictures(scene["nodes"], used);
  }
  for (const std::string& rel : used) {
    vision::Image img = vision::loadImage((root / rel).string().c_str(), 1);
    if (img.empty()) continue;  // a missing picture is the scene check's to report
    // Rounds to the nearest whole number before comparing: 39.5 becomes 40 and passes, 39.4
    // becomes 39 and is reported.
    int score = static_cast<int>(vision::rateFeatureRichness(img.view()).score + 0.5f);
    out << "picture assets/" << rel << ": feature richness " << score << "\n";
    if (score < kMinPictureRichness)
      report("assets/" + rel + ": feature richness " + std::to_string(score) + ", below the " +
             std::to_string(kMinPictureRichness) + " a picture target needs to be recognised");
  }
}

}  // namespace el::tools
