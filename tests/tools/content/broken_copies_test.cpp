// `enginelab content check` on copies of the shipped content, each made wrong in one way a
// content author can slip into: the check must fail and name the file and the place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/App.h"
#include "platform/core/Log.h"
#include "tools/content/ContentTool.h"

namespace el::tools {
namespace {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

// A working copy of the shipped assets: the JSON files copied, to be edited; everything else
// (narration, pictures, fonts) linked, as the check only reads it.
class ContentCopy {
 public:
  explicit ContentCopy(fs::path dir) : root_(std::move(dir)) {
    fs::remove_all(root_);
    // Made absolute because a symbolic link resolves a relative target from the folder of the
    // link, not from the working directory.
    const fs::path shipped = fs::absolute(ENGINELAB_SOURCE_ASSETS);
    // The iterator yields a folder before what is in it, so the target folder exists by the time
    // its files are copied or linked.
    for (auto it = fs::recursive_directory_iterator(shipped); it != fs::end(it); ++it) {
      const fs::path to = root_ / it->path().lexically_relative(shipped);
      if (it->is_directory())
        fs::create_directories(to);
      else if (it->path().extension() == ".json")
        fs::copy_file(it->path(), to);
      else
        fs::create_symlink(it->path(), to);
    }
  }
  // remove_all deletes the links themselves and does not follow them, so the shipped files stay.
  ~ContentCopy() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

  // The ordered JSON type keeps the keys as the file has them. A missing or malformed file makes
  // the parse throw, which fails the test.
  ojson read(const std::string& rel) const {
    std::ifstream in(root_ / rel);
    return ojson::parse(in);
  }
  // For JSON files only: anything else in the copy is a link, and writing through it would change
  // the shipped file.
  void write(const std::string& rel, const ojson& doc) const {
    std::ofstream(root_ / rel) << doc.dump(2);
  }
  // The whole document is read, changed in memory and written back, so `change` may hold
  // references into it only while it runs.
  void edit(const std::string& rel, const std::function<void(ojson&)>& change) const {
    ojson doc = read(rel);
    change(doc);
    write(rel, doc);
  }

 private:
  fs::path root_;
};

// The first component of `type` in a scene's node tree.
ojson* component(ojson& nodes, const std::string& type) {
  // Depth first: a node's own components, then its children, then the next sibling. The places
  // expected in kBreakages depend on this order, since it decides which component gets edited. The
  // pointer returned leads into `nodes` and lasts only while that tree keeps its shape.
  for (auto& n : nodes) {
    if (auto cs = n.find("components"); cs != n.end())
      for (auto& c : *cs)
        if (c.value("type", "") == type) return &c;
    if (auto ch = n.find("children"); ch != n.end())
      if (ojson* c = component(*ch, type)) return c;
  }
  return nullptr;
}
ojson& componentIn(ojson& scene, const std::string& type) {
  ojson* c = component(scene["nodes"], type);
  // Throwing names the missing type when the shipped scene has changed, where a null pointer would
  // be dereferenced by the edits.
  if (!c) throw std::runtime_error("no " + type + " in the scene");
  return *c;
}

// The first node that instances `path` (exactly), anywhere in a scene.
ojson* instancing(ojson& nodes, const std::string& path) {
  // Same order of search as component(), but a node is compared before its children; null when
  // nothing instances the path.
  for (auto& n : nodes) {
    if (n.value("instance", "") == path) return &n;
    if (auto ch = n.find("children"); ch != n.end())
      if (ojson* i = instancing(*ch, path)) return i;
  }
  return nullptr;
}

int runCheck(const fs::path& root, std::string& out) {
  std::ostringstream o, e;
  // The callback registers the app's own types, so the shipped scenes are checked with the real
  // behaviours. Both streams are joined, so a test finds a line whichever one it was written to.
  int status = runContentCommand({"check", root.string()}, o, e, [] { app::registerAllTypes(); });
  out = o.str() + e.str();
  return status;
}

// One way to spoil the content and the report it must cause. `file` and `place` are joined with a
// colon and a space and matched as the start of a line, so `place` may stop before the end of the
// message.
struct Breakage {
  const char* what;
  std::function<void(const ContentCopy&)> make;
  const char* file;   // the file the report must name ...
  const char* place;  // ... and the place in it, at the start of what follows the file
};

// The places hold node and component positions of the shipped scenes. Moving a node there shifts
// them, and the entries here have to follow.
const Breakage kBreakages[] = {
    {"a scanner record's own Malay name differs from its Detail",
     [](const ContentCopy& c) {
       // The Detail is changed in memory only and its file stays as it was, so the scanner's copy
       // is the one that differs.
       ojson detail = c.read("details/piston.json");
       detail["language"][1]["name"] = "Omboh Enjin";
       c.edit("scenes/Scan v3.json", [&](ojson& s) {
         componentIn(s, "ARHandler")["engineParts"][0]["language"] = detail["language"];
       });
     },
     "assets/scenes/Scan v3.json",
     "nodes[2].components[1] (ARHandler).engineParts[0].language[1].name: \"Omboh Enjin\" differs"},
    {"two parts of Scan Markers swapped",
     [](const ContentCopy& c) {
       // Only the `detail` references trade places; the other fields of both records stay. The
       // first record then points to the piston rings, and that is where the report is expected.
       c.edit("scenes/Scan Markers.json", [](ojson& s) {
         ojson& parts = componentIn(s, "ScannerHandler")["engineParts"];
         std::swap(parts[0]["detail"], parts[1]["detail"]);
       });
     },
     "assets/scenes/Scan Markers.json",
     "nodes[2].components[1] (ScannerHandler).engineParts[0].detail: "
     "\"details/piston_rings.json\""},
    {"a model file nobody instances",
     [](const ContentCopy& c) {
       c.write("models/spare.json", {{"name", "Spare"}});
     },
     "assets/models/spare.json", "no scene instances"},
    {"an instance of a node file that is not there",
     [](const ContentCopy& c) {
       // The model file itself stays in place; only the reference to it is misspelt.
       c.edit("scenes/Scan v3.json", [](ojson& s) {
         (*instancing(s["nodes"], "models/flywheel.json"))["instance"] = "models/fly_wheel.json";
       });
     },
     "assets/scenes/Scan v3.json",
     "nodes[3].children[10].children[0].instance: the node file \"models/fly_wheel.json\""},
    {"an overlay patch on a node its base lacks",
     [](const ContentCopy& c) {
       // This replaces all the patches of the overlay with a single one, keyed by the path of a
       // node that the base scene does not have.
       c.edit("scenes/Scan Markers_my.json", [](ojson& s) {
         s["nodes"] = {{"ScanCanvas/Subtitle", {{"active", false}}}};
       });
     },
     "assets/scenes/Scan Markers_my.json", "nodes.ScanCanvas/Subtitle: the base scene has no node"},
    {"a caption without Malay",
     [](const ContentCopy& c) {
       c.edit("scenes/QuizMenu.json",
              [](ojson& s) { componentIn(s, "LocalizedText")["english"] = "All quizzes"; });
     },
     "assets/scenes/QuizMenu.json",
     "nodes[1].children[1].components[2] (LocalizedText).english: \"All quizzes\" has no Malay"},
    {"a caption table entry without Malay",
     [](const ContentCopy& c) {
       // The key stays and its text is emptied, so an empty translation must count as a missing
       // one.
       c.edit("text/captions.json", [](ojson& t) { t["captions"][0]["malay"] = ""; });
     },
     "assets/text/captions.json", "captions[0].malay"},
    {"a catalogue id without its Detail",
     [](const ContentCopy& c) { fs::remove(c.root() / "details/flywheel.json"); },
     "assets/catalogue/parts.json", "parts[10]: \"flywheel\" has no Detail"},
    {"the viewer's list out of catalogue order",
     [](const ContentCopy& c) {
       // After the swap, position 3 holds what was at 4, the camshaft, so the report names that
       // Detail at the first position out of order.
       c.edit("scenes/ExplodedViewer2.json", [](ojson& s) {
         ojson& parts = componentIn(s, "ExViewer2")["parts"];
         std::swap(parts[3], parts[4]);
       });
     },
     "assets/scenes/ExplodedViewer2.json",
     "nodes[4].children[0].components[1] (ExViewer2).parts[3].detail: \"details/camshaft.json\""},
    {"a picture target that selects another part",
     [](const ContentCopy& c) {
       c.edit("scenes/Scan v3.json", [](ojson& s) {
         componentIn(s, "ImageTargetTrackableEventHandler")["engineComponent"] = 1;
       });
     },
     "assets/scenes/Scan v3.json",
     "nodes[3].children[0].components[1] (ImageTargetTrackableEventHandler).engineComponent: 1 "
     "selects"},
    {"one card made wider than the sheet prints it",
     [](const ContentCopy& c) {
       // Only the first Trackable in search order is widened; the other cards keep their size.
       c.edit("scenes/Scan Dual.json",
              [](ojson& s) { componentIn(s, "Trackable")["width"] = 0.2; });
     },
     "assets/scenes/Scan Dual.json",
     "nodes[5].children[0].components[0] (Trackable).width: 0.2, but the printable sheet"},
    {"a scanner record numbered off its marker",
     [](const ContentCopy& c) {
       // Indices count from 1 while positions count from 0, so the record at position 5 must carry
       // 6.
       c.edit("scenes/Scan Dual.json",
              [](ojson& s) { componentIn(s, "ScannerHandler")["engineParts"][5]["index"] = 5; });
     },
     "assets/scenes/Scan Dual.json",
     "nodes[3].components[0] (ScannerHandler).engineParts[5].index: 5, expected 6"},
};

class BrokenCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }
  // The process id keeps runs side by side apart, and `what` does the same for the copies within a
  // run.
  fs::path dir(const std::string& what) const {
    return fs::temp_directory_path() /
           ("broken_copies_" + std::to_string(::getpid()) + "_" + what) / "assets";
  }
};

// The control for the test below: were the plain copy to fail, a failing check there would prove
// nothing about the edit.
TEST_F(BrokenCopiesTest, TheUnchangedCopyPasses) {
  ContentCopy copy(dir("clean"));
  std::string out;
  EXPECT_EQ(runCheck(copy.root(), out), 0) << out;
}

TEST_F(BrokenCopiesTest, EachBreakageFailsNamingTheFileAndThePlace) {
  int n = 0;
  for (const Breakage& b : kBreakages) {
    SCOPED_TRACE(b.what);
    // A new copy for each entry, so that breakages do not add up; the old one is removed at the
    // end of its turn.
    ContentCopy copy(dir(std::to_string(n++)));
    b.make(copy);
    std::string out;
    EXPECT_EQ(runCheck(copy.root(), out), 1) << out;
    const std::string wanted = std::string(b.file) + ": " + b.place;
    bool named = false;
    std::istringstream lines(out);
    // rfind from position 0 matches only at the start of the line. `named` stays true once a line
    // has matched, as other lines may report knock-on problems.
    for (std::string line; std::getline(lines, line);) named = named || line.rfind(wanted, 0) == 0;
    EXPECT_TRUE(named) << "no line starts with: " << wanted << "\n" << out;
  }
}

}  // namespace
}  // namespace el::tools
