// The content commands on small asset folders written to a temporary directory: usage, label,
// number and check.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/Part.h"
#include "content/PartListSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "tools/content/ContentTool.h"

namespace el::tools {
namespace {

namespace fs = std::filesystem;

// Stands in for the image-target scanner, registered through the command's callback.
class FakeARHandler : public el::Component, public content::PartListSource {
 public:
  // Has to equal the type name written in the scenes of these tests, as that is how a component
  // there finds this class.
  static constexpr const char* kTypeName = "ARHandler";
  const char* typeName() const override { return kTypeName; }
  std::vector<content::Part> parts;
  const std::vector<content::Part>& partList() const override { return parts; }
  // The list is bound to the field name the scenes use, so the parts read from JSON are the ones
  // partList() hands out.
  void describe(Fields& f) override { f("engineParts", parts); }
};

// Each test writes a small asset folder, calls a command on it with run(), and then looks at the
// status, the two streams and the files left on disk.
class ContentToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() /
           ("content_tool_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    // Binary, like read() below, so that line ends are not translated and tests can compare files
    // byte for byte.
    std::ofstream(root / rel, std::ios::binary) << text;
  }
  std::string read(const std::string& rel) {
    std::ifstream in(root / rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  int run(std::vector<std::string> args) {
    // Both streams are emptied first, so what a test finds afterwards comes from the latest run
    // alone.
    out.str("");
    err.str("");
    // A lone command gets the test's folder as its argument: {"label"} becomes {"label", root}.
    // Longer lists are passed on as they are.
    if (args.size() == 1) args.push_back(root.string());
    return runContentCommand(args, out, err, [] { registerBehaviour<FakeARHandler>(); });
  }
  // Whether some output line names `file` and contains `fragment`.
  bool reported(const std::string& file, const std::string& fragment) const {
    // The file name must open the line and be followed by a colon. An empty fragment is found in
    // any text, so reported(file, "") asks whether the file is named at all.
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(file + ": ", 0) == 0 && line.find(fragment) != std::string::npos) return true;
    return false;
  }

  // Two complete localizations, one part with its model, the scanner, the catalogues and a UI
  // canvas (whose rect asks the runtime for the screen): nothing to report.
  void writeCleanFixture() {
    write("details/Piston.json", R"({"type": "Detail", "name": "Piston", "language": [
      {"name": "Piston", "description": "Moves up and down"},
      {"name": "Omboh", "description": "Bergerak naik turun"}]})");
    write("catalogue/EngineParts.json",
          R"({"type": "EngineParts", "languages": ["English", "Malay"]})");
    write("catalogue/parts.json", R"({"type": "PartCatalogue", "parts": ["Piston"]})");
    write("models/Piston.json", R"({"name": "Piston", "children": [{"name": "Crown"}]})");
    // The pieces depend on one another: the scene instances the model, the scanner's record refers
    // to the Detail, and the transfer finds the scanner by its node name. Renaming one of them
    // alone would give the check something to report.
    write("scenes/Scan.json", R"({"nodes": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]},
      {"name": "Hologram", "instance": "models/Piston.json"},
      {"name": "Scanner", "components": [
        {"type": "ARHandler", "engineParts": [{"name": "0: Piston", "detail": "details/Piston.json"}]}]},
      {"name": "Transfer", "components": [
        {"type": "EngineDataTransfer", "handler": "Scanner",
         "engineParts": "catalogue/EngineParts.json"}]}]})");
  }

  fs::path root;
  std::ostringstream out, err;
};

TEST_F(ContentToolTest, Usage) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;  // on err for a mistake, on out when help is asked for
  };
  const Case cases[] = {
      {{}, 2, "usage: enginelab content"},
      {{"frobnicate", "."}, 2, "unknown command \"frobnicate\""},
      {{"label", "--force"}, 2, "unknown flag \"--force\""},
      {{"check", "a", "b"}, 2, "usage: enginelab content"},
      {{"number", "/no/such/folder"}, 2, "/no/such/folder is not a folder"},
      {{"--help"}, 0, "usage: enginelab content"},
      {{"check", "--help"}, 0, "usage: enginelab content"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (auto& a : c.args) words += a + " ";
    SCOPED_TRACE(words);
    out.str("");
    err.str("");
    // Called directly and not through run(), which would add a folder to the one-word case
    // "--help" and clear away the point of it.
    EXPECT_EQ(runContentCommand(c.args, out, err), c.status);
    // Help that was asked for exits with 0 and goes to `out`; a mistake exits with 2 and explains
    // itself on `err`.
    EXPECT_NE((c.status == 0 ? out : err).str().find(c.says), std::string::npos);
  }
}

TEST_F(ContentToolTest, LabelKeepsTheTranslatedTitlesOfAShippedDetailAndSaysSo) {
  // Both localName values already fit the Detail's name, and both titles are filled in. The Malay
  // title differs from that name, which is reported but must not be overwritten.
  const std::string piston = R"({
  "type": "Detail",
  "name": "Piston",
  "language": [
    {"localName": "English: Piston", "name": "Piston", "description": "Moves up and down"},
    {"localName": "Malay: Piston", "name": "Omboh", "description": "Bergerak naik turun"}
  ]
})";
  write("details/piston.json", piston);
  ASSERT_EQ(run({"label"}), 0) << err.str();
  EXPECT_EQ(read("details/piston.json"), piston) << "nothing to fill: the file is left as it is";
  EXPECT_TRUE(reported("assets/details/piston.json",
                       R"(language[1].name: "Omboh" kept (the Detail's name is "Piston"))"))
      << out.str();
  EXPECT_NE(out.str().find("label: 0 of 1 Detail files changed"), std::string::npos);
}

TEST_F(ContentToolTest, LabelRewritesDetailsOnceAndLeavesTheRestAlone) {
  // Each language entry covers one case: an outdated localName with a title to keep, an entry
  // lacking both, a null, and an entry after the null that must stay untouched.
  write("details/Piston.json", R"({
  "type": "Detail",
  "name": "Piston",
  "videoURL": "https://example.org/piston",
  "language": [
    {
      "localName": "English: Old",
      "name": "Old",
      "description": "Moves up and down"
    },
    {
      "description": "Bergerak naik turun"
    },
    null,
    {
      "name": "after a gap"
    }
  ]
})");
  // Compact on purpose: a rewrite would lay the file out anew, so equal bytes show that it was not
  // written. Its empty second entry stays empty.
  const std::string labelled = R"({"type": "Detail", "name": "Valve", "language": [
  {"localName": "English: Valve", "name": "Valve", "description": "Opens"}, {}]})";
  write("details/Valve.json", labelled);
  // Has a name and a language list but another type, so it is neither changed nor counted; the
  // total of 2 is Piston and Valve.
  const std::string notDetail = R"({"type": "EngineParts", "name": "X", "language": [{}]})";
  write("catalogue/Parts.json", notDetail);

  ASSERT_EQ(run({"label"}), 0) << err.str();
  EXPECT_TRUE(
      reported("assets/details/Piston.json", R"(language[1].localName: "" -> "Malay: Piston")"));
  EXPECT_TRUE(reported("assets/details/Piston.json",
                       R"(language[0].name: "Old" kept (the Detail's name is "Piston"))"));
  EXPECT_NE(out.str().find("label: 1 of 2 Detail files changed"), std::string::npos);
  EXPECT_EQ(read("details/Valve.json"), labelled);
  EXPECT_EQ(read("catalogue/Parts.json"), notDetail);
  // Keys stay in their order; missing ones go where the record lists them.
  EXPECT_EQ(read("details/Piston.json"), R"({
  "type": "Detail",
  "name": "Piston",
  "videoURL": "https://example.org/piston",
  "language": [
    {
      "localName": "English: Piston",
      "name": "Old",
      "description": "Moves up and down"
    },
    {
      "localName": "Malay: Piston",
      "name": "Piston",
      "description": "Bergerak naik turun"
    },
    null,
    {
      "name": "after a gap"
    }
  ]
}
)");
  // No temporary file may stay beside the rewritten one, where a later run over the folder could
  // meet it.
  EXPECT_FALSE(fs::exists(root / "details/Piston.json.tmp"));

  // A second run must find nothing to do, since its own output is already labelled.
  const std::string after = read("details/Piston.json");
  ASSERT_EQ(run({"label"}), 0);
  EXPECT_NE(out.str().find("label: 0 of 2 Detail files changed"), std::string::npos);
  EXPECT_EQ(read("details/Piston.json"), after);
}

TEST_F(ContentToolTest, NumberRewritesThePartListsOfTheOwnerTable) {
  write("details/Piston.json", R"({"type": "Detail", "name": "Piston"})");
  write("details/Valve.json", R"({"type": "Detail", "name": "Valve"})");
  // This behaviour is not one whose list gets numbered, so its index of 9 must survive although it
  // is wrong for position 0.
  const std::string other = R"({"nodes": [{"name": "A", "components": [
    {"type": "Elsewhere", "parts": [{"index": 9}]}]}]})";
  write("scenes/Other.json", other);
  // Three records: one with a wrong index, one without a Detail, and one with an index of 0. The
  // missing Detail must not shift the numbering of the record after it.
  write("scenes/Scan.json", R"({"nodes": [{"name": "Root", "children": [{"name": "Scanner",
    "components": [
      {"type": "ARHandler", "engineParts": [
        {"name": "old", "index": 5, "detail": "details/Piston.json"},
        {"name": "no detail"},
        {"name": "old", "index": 0, "detail": "details/Valve.json"}]}
    ]}]}]})");
  write("scenes/build.json", R"(["Scan"])");

  ASSERT_EQ(run({"number"}), 0) << err.str();
  EXPECT_EQ(read("scenes/Other.json"), other);
  EXPECT_TRUE(reported("assets/scenes/Scan.json",
                       "nodes[0].children[0].components[0] (ARHandler)"
                       R"(.engineParts[0].name: "old" -> "0: Piston")"));
  auto scene = nlohmann::ordered_json::parse(read("scenes/Scan.json"));
  const auto& ar = scene["nodes"][0]["children"][0]["components"][0]["engineParts"];
  // The index is the position plus one, while the name starts with the position itself: position 0
  // gives 1 and "0: Piston", position 2 gives 3 and "2: Valve". Without a Detail there is no name
  // to build, so "no detail" stays and only the index is set.
  EXPECT_EQ(ar[0]["index"], 1);
  EXPECT_EQ(ar[0]["name"], "0: Piston");
  EXPECT_EQ(ar[1]["index"], 2);
  EXPECT_EQ(ar[1]["name"], "no detail");
  EXPECT_EQ(ar[2]["name"], "2: Valve");
  EXPECT_EQ(ar[2]["index"], 3);
  // A missing index goes after the name, where Part lists it.
  EXPECT_EQ(ar[1].dump(), R"({"name":"no detail","index":2})");

  const std::string after = read("scenes/Scan.json");
  ASSERT_EQ(run({"number"}), 0);
  // Two scenes are counted, Other and Scan; build.json lies in the same folder but is not a scene.
  EXPECT_NE(out.str().find("number: 0 of 2 scene files changed"), std::string::npos);
  EXPECT_EQ(read("scenes/Scan.json"), after);
}

TEST_F(ContentToolTest, NumberCoversEveryScannerAndLeavesOverlaysToTheirBase) {
  write("details/Piston.json", R"({"type": "Detail", "name": "Piston"})");
  // Two scanner types on one node, each with a list of its own, so the numbering has to start
  // again at 1 for the second.
  write("scenes/Markers.json", R"({"nodes": [{"name": "S", "components": [
    {"type": "ScannerHandler", "engineParts": [{"detail": "details/Piston.json"}]},
    {"type": "DualScannerHandler", "engineParts": [{"name": "x", "index": 7}]}]}]})");
  // An overlay has a base and no part list of its own here, so the command must leave its bytes
  // alone.
  const std::string overlay = R"({"base": "Markers", "language": 1})";
  write("scenes/Markers_my.json", overlay);
  ASSERT_EQ(run({"number"}), 0) << err.str();
  auto scene = nlohmann::ordered_json::parse(read("scenes/Markers.json"));
  // Both missing keys are added around the one present: the name before the detail, the index
  // after it. The dump compares that order too, which works because the scene was parsed as
  // ordered JSON.
  EXPECT_EQ(scene["nodes"][0]["components"][0]["engineParts"][0].dump(),
            R"({"name":"0: Piston","detail":"details/Piston.json","index":1})");
  EXPECT_EQ(scene["nodes"][0]["components"][1]["engineParts"][0]["index"], 1);
  EXPECT_EQ(read("scenes/Markers_my.json"), overlay);
}

TEST_F(ContentToolTest, NumberReportsABrokenDetailReference) {
  write("scenes/Scan.json", R"({"nodes": [{"name": "S", "components": [
    {"type": "ARHandler", "engineParts": [{"name": "keep", "detail": "details/Gone.json"}]}]}]})");
  // A Detail that cannot be read makes the command fail, and the record keeps its old name as
  // there is no title to build a new one from.
  EXPECT_EQ(run({"number"}), 1);
  EXPECT_NE(
      err.str().find("assets/scenes/Scan.json: nodes[0].components[0] (ARHandler).engineParts[0]"
                     ".detail: the Detail \"details/Gone.json\" cannot be read"),
      std::string::npos)
      << err.str();
  auto scene = nlohmann::ordered_json::parse(read("scenes/Scan.json"));
  EXPECT_EQ(scene["nodes"][0]["components"][0]["engineParts"][0]["name"], "keep");
}

TEST_F(ContentToolTest, CheckPassesCleanContent) {
  writeCleanFixture();
  EXPECT_EQ(run({"check"}), 0) << out.str();
  // The four assets are the Detail, the two catalogue files and the model; the scene is counted
  // separately.
  EXPECT_NE(out.str().find("check: no problems in 1 scenes and 4 assets"), std::string::npos)
      << out.str();
}

TEST_F(ContentToolTest, CheckReportsEveryProblemWithItsFile) {
  writeCleanFixture();
  // Three faults in one scene, each expected in the report, so the check must go on after the
  // first.
  write("scenes/Broken.json", R"({"nodes": [{"name": "T", "components": [
    {"type": "EngineDataTransfer", "handler": "Missing/Node", "bogus": 1},
    {"type": "NoSuchBehaviour"}]}]})");
  write("scenes/Unreadable.json", "{ not json");
  // The good scene comes last in the build list, so that a fault carried over from the two before
  // it would show up against Scan.json.
  write("scenes/build.json", R"(["Broken", "Unreadable", "Scan"])");
  write("details/Valve.json", R"({"type": "Detail", "name": "Valve", "language": [
    {"name": "Valve", "description": "Opens", "nameVO": "audio/missing.wav"},
    {"name": "Injap"}]})");
  // Has only an English entry, so the whole second entry is reported and not a single field of it.
  write("details/Cam.json", R"({"type": "Detail", "name": "Cam", "language": [
    {"name": "Cam", "description": "Turns"}]})");
  write("details/Extra.json", R"({"type": "Detail", "name": "Extra", "colour": "red"})");
  write("details/Odd.json", R"({"name": "no type"})");

  EXPECT_EQ(run({"check"}), 1);
  struct Expected {
    const char* file;
    const char* fragment;
  };
  const Expected expected[] = {
      {"assets/scenes/Broken.json", R"((EngineDataTransfer).handler: refers to a missing node)"},
      {"assets/scenes/Broken.json", "(EngineDataTransfer).bogus: unknown field"},
      {"assets/scenes/Broken.json", R"(unknown behaviour "NoSuchBehaviour")"},
      {"assets/scenes/Unreadable.json", "not valid JSON"},
      {"assets/details/Valve.json", "language[0].nameVO: refers to a missing asset"},
      {"assets/details/Extra.json", "colour: unknown field"},
      {"assets/details/Odd.json", R"(has no "type")"},
      {"assets/details/Cam.json", "language[1]: missing Malay text"},
  };
  // All of these come from the one run above. Other lines are allowed, since the added Details may
  // cause further reports.
  for (const Expected& e : expected) {
    EXPECT_TRUE(reported(e.file, e.fragment)) << e.file << ": " << e.fragment << "\n" << out.str();
  }
  EXPECT_FALSE(reported("assets/details/Piston.json", ""));
  EXPECT_FALSE(reported("assets/scenes/Scan.json", ""));  // loaded after the broken ones
  EXPECT_NE(out.str().find("check: "), std::string::npos);
}

TEST_F(ContentToolTest, CheckWantsEnglishAndMalayTitleAndDescription) {
  // A scene without nodes gives nothing to report, so the status depends on the Detail alone.
  write("scenes/Empty.json", R"({"nodes": []})");
  struct Case {
    const char* language;
    const char* place;  // where the report points, empty when nothing is missing
  };
  // Entry 0 is English and entry 1 Malay. An entry that is absent or empty is reported as a whole,
  // while a partly filled one is reported by the field it lacks.
  const Case cases[] = {
      {R"([{"name": "A", "description": "a"}, {"name": "B", "description": "b"}])", ""},
      {R"([{"name": "A", "description": "a"}, {}])", "language[1]: missing Malay text"},
      {R"([{"name": "A", "description": "a"}])", "language[1]: missing Malay text"},
      {R"([{"name": "A", "description": "a"}, {"description": "b"}])",
       "language[1].name: missing Malay text"},
      {R"([{"name": "A"}, {"name": "B", "description": "b"}])",
       "language[0].description: missing English text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The same file is overwritten for each case, so there is only ever one Detail to check.
    write("details/D.json",
          std::string(R"({"type": "Detail", "name": "D", "language": )") + c.language + "}");
    // An empty place marks the case with both texts complete, which must exit with 0.
    bool clean = std::string(c.place).empty();
    EXPECT_EQ(run({"check"}), clean ? 0 : 1) << out.str();
    if (!clean) {
      EXPECT_TRUE(reported("assets/details/D.json", c.place)) << out.str();
    }
  }
}

}  // namespace
}  // namespace el::tools
