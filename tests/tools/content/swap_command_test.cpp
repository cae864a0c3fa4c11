// `enginelab content swap`: on a copy of the shipped content (the catalogue, every scanner and
// viewer lists, the picture targets and the numbered names stay lined up, and the check passes),
// and on a small tree for the clamping and the refusals.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/Log.h"
#include "tools/content/ContentTool.h"

namespace el::tools {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every JSON file under a folder, by its path there: what a command may have changed.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.path().extension() == ".json" && !fs::is_symlink(e.path()))
      out[e.path().lexically_relative(root).generic_string()] = readText(e.path());
  return out;
}

// The first component of `type` in a scene's nodes.
const json* component(const json& nodes, const std::string& type) {
  for (auto& n : nodes) {
    if (auto cs = n.find("components"); cs != n.end())
      for (auto& c : *cs)
        if (c.value("type", "") == type) return &c;
    if (auto ch = n.find("children"); ch != n.end())
      if (const json* c = component(*ch, type)) return c;
  }
  return nullptr;
}

class SwapCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() /
           ("content_swap_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // The shipped assets: JSON files copied, everything else linked (the check only reads it).
  void copyShipped() {
    const fs::path shipped = fs::absolute(ENGINELAB_SOURCE_ASSETS);
    for (auto it = fs::recursive_directory_iterator(shipped); it != fs::end(it); ++it) {
      const fs::path to = root / it->path().lexically_relative(shipped);
      if (it->is_directory())
        fs::create_directories(to);
      else if (it->path().extension() == ".json")
        fs::copy_file(it->path(), to);
      else
        fs::create_symlink(it->path(), to);
    }
  }

  // Three parts a, b, c; a scanner scene "Scan", a viewer "View" and a Malay overlay of "Scan".
  void writeSmallTree() {
    write("catalogue/parts.json",
          "{\n  \"type\": \"PartCatalogue\",\n  \"parts\": [\"a\", \"b\", \"c\"]\n}\n");
    std::string entries;
    for (int i = 0; i < 3; ++i) {
      std::string id(1, char('a' + i));
      entries += std::string(i ? ",\n" : "") + "      {\"name\": \"" + std::to_string(i) + ": " +
                 char('A' + i) + "\", \"detail\": \"details/" + id +
                 ".json\", \"index\": " + std::to_string(i + 1) + "}";
    }
    write("scenes/Scan.json",
          "{\"nodes\": [{\"name\": \"S\", \"components\": [\n"
          "  {\"type\": \"ScannerHandler\", \"engineParts\": [\n" +
              entries + "\n  ]}]}]}\n");
    write("scenes/View.json",
          "{\"nodes\": [{\"name\": \"V\", \"components\": [{\"type\": \"ExViewer\", \"parts\": [\n"
          "  {\"name\": \"A\", \"detail\": \"details/a.json\"},\n"
          "  {\"name\": \"B\", \"detail\": \"details/b.json\"},\n"
          "  {\"name\": \"C\", \"detail\": \"details/c.json\"}]}]}]}\n");
    write("scenes/Scan_my.json", "{\"base\": \"Scan\", \"language\": 1}\n");
    write("scenes/build.json", "[\"Scan\", \"View\", \"Scan_my\"]\n");
  }

  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << text;
  }
  json read(const std::string& rel) { return json::parse(readText(root / rel)); }

  int run(std::vector<std::string> words) {
    out.str("");
    err.str("");
    words.insert(words.begin(), "swap");
    words.push_back(root.string());
    return runContentCommand(words, out, err);
  }
  int check() {
    std::ostringstream o, e;
    int status = runContentCommand({"check", root.string()}, o, e, [] { app::registerAllTypes(); });
    checkOutput = o.str() + e.str();
    return status;
  }
  std::vector<std::string> catalogue() { return read("catalogue/parts.json")["parts"]; }

  fs::path root;
  std::ostringstream out, err;
  std::string checkOutput;
};

TEST_F(SwapCommandTest, SwappingTwoShippedPartsKeepsMarkersListsAndCheckInLine) {
  copyShipped();
  const std::vector<std::string> before = catalogue();
  ASSERT_EQ(run({"Scan Markers", "2", "5"}), 0) << err.str();
  EXPECT_NE(out.str().find("assets/catalogue/parts.json"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("7 files changed"), std::string::npos) << out.str();

  // Marker 2 is now the old fifth part everywhere, and the fifth the old second.
  const std::vector<std::string> after = catalogue();
  EXPECT_EQ(after[1], before[4]);
  EXPECT_EQ(after[4], before[1]);
  for (size_t i : {0u, 2u, 3u, 5u, 13u}) EXPECT_EQ(after[i], before[i]);
  const std::string second = "details/" + after[1] + ".json";
  const std::string fifth = "details/" + after[4] + ".json";
  struct List {
    const char* scene;
    const char* type;
    const char* field;
    bool numbered;
  };
  for (const List& l : {List{"Scan v3", "ARHandler", "engineParts", true},
                        List{"Scan Markers", "ScannerHandler", "engineParts", true},
                        List{"Scan v2", "MarkerHandler", "parts", false},
                        List{"ExplodedViewer2", "ExViewer2", "parts", false},
                        List{"ExplodedViewer", "ExViewer", "parts", false}}) {
    SCOPED_TRACE(l.scene);
    const json scene = read(std::string("scenes/") + l.scene + ".json");
    const json* c = component(scene["nodes"], l.type);
    ASSERT_NE(c, nullptr);
    const json& parts = (*c)[l.field];
    EXPECT_EQ(parts[1]["detail"], second);
    EXPECT_EQ(parts[4]["detail"], fifth);
    if (!l.numbered) continue;
    EXPECT_EQ(parts[1]["index"], 2);
    EXPECT_EQ(parts[4]["index"], 5);
    EXPECT_EQ(parts[1]["name"].get<std::string>().rfind("1: ", 0), 0u) << parts[1]["name"];
    EXPECT_EQ(parts[4]["name"].get<std::string>().rfind("4: ", 0), 0u) << parts[4]["name"];
  }
  // The picture targets moved with their parts (the check compares each one's hologram with
  // the entry it selects), and nothing is out of line.
  EXPECT_EQ(check(), 0) << checkOutput;

  // Swapping back gives every file back byte for byte: nothing else was touched.
  ASSERT_EQ(run({"Scan v3", "5", "2"}), 0) << err.str();
  const fs::path shipped = fs::absolute(ENGINELAB_SOURCE_ASSETS);
  for (auto& [rel, text] : snapshot(root)) EXPECT_EQ(text, readText(shipped / rel)) << rel;
}

TEST_F(SwapCommandTest, MarkerNumbersAreClampedToTheList) {
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"0", "2", {"b", "a", "c"}},   // 0 is taken as 1
      {"3", "99", {"a", "b", "c"}},  // 99 is taken as 3: 3 with itself
      {"-4", "3", {"c", "b", "a"}},  // below 1 is 1
      {"2", "2", {"a", "b", "c"}},   // with itself: nothing changes
      {"50", "1", {"c", "b", "a"}},  // above the count is the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to);
    fs::remove_all(root);
    writeSmallTree();
    const auto before = snapshot(root);
    ASSERT_EQ(run({"Scan", c.from, c.to}), 0) << err.str();
    EXPECT_EQ(catalogue(), c.order);
    if (c.order == std::vector<std::string>{"a", "b", "c"}) {
      EXPECT_EQ(snapshot(root), before);
      continue;
    }
    // Both lists follow; the scanner's entries are renumbered by their new places.
    const json scan = read("scenes/Scan.json")["nodes"][0]["components"][0]["engineParts"];
    const json view = read("scenes/View.json")["nodes"][0]["components"][0]["parts"];
    for (size_t i = 0; i < 3; ++i) {
      const std::string detail = "details/" + c.order[i] + ".json";
      EXPECT_EQ(scan[i]["detail"], detail);
      EXPECT_EQ(view[i]["detail"], detail);
      EXPECT_EQ(scan[i]["index"], int(i) + 1);
      std::string title(1, char(std::toupper(c.order[i][0])));
      EXPECT_EQ(scan[i]["name"], std::to_string(i) + ": " + title);
    }
    EXPECT_EQ(read("scenes/Scan_my.json"), json::parse(R"({"base": "Scan", "language": 1})"));
  }
}

TEST_F(SwapCommandTest, BadWordsAreRefusedAndNothingIsWritten) {
  struct Case {
    std::vector<std::string> words;
    const char* says;
  };
  const Case cases[] = {
      {{"Nowhere", "1", "2"}, "no scene \"Nowhere\""},
      {{"../Scan", "1", "2"}, "no scene"},
      {{"build", "1", "2"}, "no scene"},
      {{"Scan", "two", "3"}, "\"two\" is not a marker number"},
      {{"Scan", "1", "2.5"}, "\"2.5\" is not a marker number"},
      {{"Scan", "1", "3x"}, "\"3x\" is not a marker number"},
      {{"Scan", "1"}, "is not a marker number"},  // the folder is read as the second number
      {{"Scan", "1", "2", "--fast"}, "unknown flag"},
      {{"Scan_my", "1", "2"}, "overlay"},
  };
  writeSmallTree();
  const auto before = snapshot(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(run(c.words), 2);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_EQ(snapshot(root), before);
  }
}

TEST_F(SwapCommandTest, ADryRunShowsTheChangesAndWritesNothing) {
  writeSmallTree();
  const auto before = snapshot(root);
  ASSERT_EQ(run({"Scan", "1", "3", "--dry-run"}), 0) << err.str();
  EXPECT_NE(out.str().find("assets/scenes/Scan.json"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("assets/scenes/View.json"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("nothing written"), std::string::npos) << out.str();
  EXPECT_EQ(snapshot(root), before);
}

TEST_F(SwapCommandTest, AListOutOfLineWithTheCatalogueStopsTheWholeSwap) {
  writeSmallTree();
  write("scenes/View.json",
        "{\"nodes\": [{\"name\": \"V\", \"components\": [{\"type\": \"ExViewer\", \"parts\": [\n"
        "  {\"detail\": \"details/c.json\"}, {\"detail\": \"details/b.json\"},\n"
        "  {\"detail\": \"details/a.json\"}]}]}]}\n");
  const auto before = snapshot(root);
  EXPECT_EQ(run({"Scan", "1", "2"}), 1);
  EXPECT_NE(err.str().find("assets/scenes/View.json: ExViewer.parts does not follow the catalogue: "
                           "entry 1 is \"details/c.json\", not \"details/a.json\""),
            std::string::npos)
      << err.str();
  EXPECT_EQ(snapshot(root), before);
}

}  // namespace
}  // namespace el::tools
