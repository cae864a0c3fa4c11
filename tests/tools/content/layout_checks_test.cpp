// The content check's layout checks on small fixtures: model files, instances and overlays as
// expanded, captions in both languages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CheckFixture.h"
#include "tools/content/LayoutChecks.h"

namespace el::tools {
namespace {

namespace fs = std::filesystem;

// Small JSON files are written first, then run() calls one check and returns its report as a list
// of strings, each naming a file, a place and a problem. The lambdas adapt the checks, which take
// different arguments: checkModels needs the asset root, checkCaptions the Content, checkExpansion
// just the views. Results are compared either by searching the joined text, which leaves the order
// open, or as an exact list.
class LayoutChecksTest : public CheckFixture {};

TEST_F(LayoutChecksTest, ModelFilesAreNodesThatExpandAndThatASceneInstances) {
  write("models/piston.json", R"({"name": "Piston", "children": [{"name": "Crown"}]})");
  // piston.json holds the nodes Piston and Crown, so the file can be read but Pin is not in it:
  // the complaint is about the node, not the file.
  write("models/rod.json",
        R"({"name": "Rod", "children": [{"name": "Pin", "instance": "models/piston.json#Pin"}]})");
  write("models/loop.json", R"({"name": "Loop", "children": [{"instance": "models/loop.json"}]})");
  write("models/typed.json", R"({"type": "Detail", "name": "Typed"})");
  write("models/nameless.json", R"({"children": []})");
  write("models/spare.json", R"({"name": "Spare"})");
  // Five of the six models are instanced, piston.json only through its Crown node; spare.json is
  // left out, which earns it its line.
  write("scenes/Scan.json", R"({"nodes": [{"name": "A", "instance": "models/piston.json#Crown"},
                                           {"name": "B", "instance": "models/rod.json"},
                                           {"name": "C", "instance": "models/loop.json"},
                                           {"name": "D", "instance": "models/typed.json"},
                                           {"name": "E", "instance": "models/nameless.json"}]})");
  auto lines =
      run([&](Content&, const SceneViews& v, const Report& r) { checkModels(root, v, r); });
  struct Wanted {
    const char* line;
  } wanted[] = {
      {R"(assets/models/rod.json: children[0].instance: the node file "models/piston.json" has no node "Pin")"},
      {R"(assets/models/loop.json: children[0].instance: "models/loop.json" instances itself)"},
      {R"(assets/models/typed.json: type: a model is a node, not an asset with a "type")"},
      {R"(assets/models/nameless.json: a model is a node: an object with its "name")"},
      {"assets/models/spare.json: no scene instances this model"},
  };
  const std::string all = joined(lines);
  // The added newline ties each wanted text to the end of its line, so a message that runs on
  // fails; the order stays open.
  for (auto& w : wanted)
    EXPECT_NE(all.find(std::string(w.line) + "\n"), std::string::npos) << w.line << "\n" << all;
  // The message about rod.json quotes "models/piston.json" without the assets/ prefix, so this
  // search matches only a line about the piston file itself.
  EXPECT_EQ(all.find("assets/models/piston.json"), std::string::npos)
      << all;  // instanced in part only: used
  // The searches above would miss surplus lines; the count of five catches them.
  EXPECT_EQ(lines.size(), std::size(wanted)) << all;
}

TEST_F(LayoutChecksTest, InstanceAndOverlayProblemsNameTheFileAndThePlace) {
  write("models/piston.json", R"({"name": "Piston", "children": [{"name": "Crown"}]})");
  write("scenes/Scan.json", R"({"nodes": [{"name": "Canvas", "children": [{"name": "Title"}]},
      {"name": "Holo", "instance": "models/pistn.json"},
      {"name": "Part", "instance": "models/piston.json", "overrides": {"Skirt": {"active": false}}}]})");
  // An overlay addresses base nodes by path. The base has Canvas/Title but no Canvas/Heading, so
  // this change has nothing to apply to.
  write("scenes/Scan_my.json",
        R"({"base": "Scan", "language": 1, "nodes": {"Canvas/Heading": {"active": false}}})");
  write("scenes/Scan_same.json", R"({"base": "Scan", "language": 1})");
  write("scenes/Scan_empty.json", R"({"base": "Scan", "nodes": {}})");
  write("scenes/Orphan_my.json", R"({"base": "Orphan"})");
  auto lines = run([](Content&, const SceneViews& v, const Report& r) { checkExpansion(v, r); });
  const std::string all = joined(lines);
  for (
      const char* w : {
          R"(assets/scenes/Scan.json: nodes[1].instance: the node file "models/pistn.json": cannot be read)",
          R"(assets/scenes/Scan.json: nodes[2].overrides.Skirt: "models/piston.json" has no node "Skirt")",
          R"(assets/scenes/Scan_my.json: nodes.Canvas/Heading: the base scene has no node "Canvas/Heading")",
          R"(assets/scenes/Orphan_my.json: base: the base scene "Orphan": cannot be read)",
      })
    EXPECT_NE(all.find(w), std::string::npos) << w << "\n" << all;
  // Scan.json has two problems of its own, and this overlay inherits them; they must not be
  // repeated under the overlay's name.
  EXPECT_EQ(all.find("Scan_same.json"), std::string::npos)
      << all;  // an overlay without changes is fine
  EXPECT_EQ(all.find("Scan_empty.json"), std::string::npos) << all;
}

TEST_F(LayoutChecksTest, CaptionsNeedTheirMalayFromTheLabelOrTheTable) {
  // Entry 2 repeats the English of entry 0 with another Malay text and is still a duplicate, as
  // the English text is the key.
  write("text/captions.json", R"({"type": "Captions", "captions": [
      {"english": "Back", "malay": "Kembali"},
      {"english": "Home", "malay": ""},
      {"english": "Back", "malay": "Balik"},
      {"english": "", "malay": "Tanpa"}]})");
  write("scenes/Menu.json", R"({"nodes": [{"name": "Canvas", "children": [
      {"name": "A", "components": [{"type": "LocalizedText", "english": "Back"}]},
      {"name": "B", "components": [{"type": "LocalizedText", "english": "Welcome", "malay": "Selamat datang"}]},
      {"name": "C", "components": [{"type": "LocalizedText", "english": "Quizzes"}]},
      {"name": "D", "components": [{"type": "LocalizedText", "english": "Home"}]},
      {"name": "E", "components": [{"type": "LocalizedText"}]}]}]})");
  // The overlay's own label is checked under the overlay; what it inherits, once, under the base.
  write("scenes/Menu_my.json", R"({"base": "Menu", "language": 1, "nodes": {"Canvas": {"children": [
      {"name": "F", "components": [{"type": "LocalizedText", "english": "Extra"}]}]}}})");
  auto lines =
      run([](Content& c, const SceneViews& v, const Report& r) { checkCaptions(c, v, r); });
  const std::string table = "assets/text/captions.json: ";
  const std::string menu = "assets/scenes/Menu.json: nodes[0].children";
  const std::string noMalay =
      R"( has no Malay: no "malay" of its own and none in assets/text/captions.json)";
  // A finds its Malay in the table and B carries its own, so neither has a line. D's "Home" is in
  // the table with an empty Malay text, which counts as none. F is added after the five inherited
  // children A to E, hence children[5].
  const std::string wanted[] = {
      table + R"(captions[1].malay: "Home" has no Malay text)",
      table + R"(captions[2].english: "Back" is in the table already at captions[0])",
      table + "captions[3].english: missing English text",
      menu + R"([2].components[0] (LocalizedText).english: "Quizzes")" + noMalay,
      menu + R"([3].components[0] (LocalizedText).english: "Home")" + noMalay,
      menu + "[4].components[0] (LocalizedText).english: missing English caption",
      R"(assets/scenes/Menu_my.json: nodes[0].children[5].components[0] (LocalizedText).english: "Extra")" +
          noMalay,
  };
  // Comparing whole vectors fixes the order too: the table first, then the base scene, then its
  // overlay.
  EXPECT_EQ(std::vector<std::string>(std::begin(wanted), std::end(wanted)), lines);
}

// The missing table gets no line of its own; the label's message ends with the reason instead. B
// passes on its own "malay".
TEST_F(LayoutChecksTest, WithoutTheTableEveryLabelNeedsItsOwnMalay) {
  write("scenes/Menu.json",
        R"({"nodes": [{"name": "A", "components": [{"type": "LocalizedText", "english": "Back"}]},
      {"name": "B", "components": [{"type": "LocalizedText", "english": "Home", "malay": "Utama"}]}]})");
  auto lines =
      run([](Content& c, const SceneViews& v, const Report& r) { checkCaptions(c, v, r); });
  // ASSERT ends the test here on a wrong count, so lines[0] is not read from an empty list.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(
      lines[0],
      R"(assets/scenes/Menu.json: nodes[0].components[0] (LocalizedText).english: "Back" has no Malay: no "malay" of its own and assets/text/captions.json cannot be read)");
}

}  // namespace
}  // namespace el::tools
