// Scenes and assets read from JSON: what loads, what is refused and how the refusal reads;
// the content layout's instances, overlays and texts from Details; copies of a node tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"
#include "platform/assets/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace el {
namespace {

namespace fs = std::filesystem;

// Each test writes small JSON files into a temporary directory of its own, lets a Content over
// that directory build scenes from them, and looks at the resulting nodes or at the text of the
// errors. The loader fills components by the names they list in describe(), so the component types
// here exist to offer it fields: numbers, references and lists in one, nested records in the
// other. A type must be registered before a scene that names it is built, which the fixtures do in
// SetUp. The later fixture builds on the first and adds a node file and a Detail for the instance,
// overlay and record tests.
class Holder : public Component {
  EL_TYPE(Holder)
 public:
  int count = 0;
  float size = 0;
  std::vector<Ref<Node>> nodes;
  Ref<Image> image;
  Ref<Picture> picture;
  // The strings are the JSON keys, and the same list serves loading and copyFields. A member left
  // out would be refused in JSON as an unknown field, as "cuont" is below, and would not be
  // copied.
  void describe(Fields& f) override {
    f("count", count);
    f("size", size);
    f("nodes", nodes);
    f("image", image);
    f("picture", picture);
  }
};

// Gives each test an empty content directory and makes a Content over it the current one.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without these two calls the scenes below would be refused for an unknown behaviour, as
    // "Nope" is.
    registerPlatformTypes();
    registerBehaviour<Holder>();
    Log::setEcho(false);
    Log::clear();
    dir =
        fs::path(::testing::TempDir()) /
        ("content_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by an earlier run would otherwise still be there, and buildList() could pick up
    // scenes this test did not write.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "pictures");
    // The smallest PNG header the picture reader accepts: 2 x 3 pixels.
    const unsigned char png[24] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,  0,  0,  2,  0, 0, 0, 3};
    // The length is passed because the bytes contain zeros. The stream is a temporary, so the file
    // is closed, and complete, at the end of the statement.
    std::ofstream(dir / "pictures/p.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png), 24);
    content = std::make_unique<Content>(dir);
    // Passes a plain pointer while the fixture keeps ownership.
    setCurrentContent(content.get());
  }
  // Taken back before the fixture destroys `content`, or the current content would be a dangling
  // pointer.
  void TearDown() override { setCurrentContent(nullptr); }
  // Replaces a scene file of the same name, which lets the loops below write one "Bad" after
  // another. The file is closed when the statement ends, so a build right after it reads the whole
  // text.
  void write(const std::string& scene, const std::string& text) {
    std::ofstream(dir / "scenes" / (scene + ".json")) << text;
  }
  // For tests that need just the result and the errors: the scene is dropped on return, so no node
  // of it may be kept.
  bool build(const std::string& scene) {
    Scene s(scene, 0);
    return content->buildScene(scene, s);
  }
  // One message to a line, so a search for part of a message cannot match across two of them.
  std::string errors() const {
    std::string all;
    for (auto& e : content->errors()) all += e + "\n";
    return all;
  }
  fs::path dir;
  std::unique_ptr<Content> content;
};

TEST_F(ContentTest, ReadsNodesComponentsAndReferences) {
  // Root's Holder names Root/A, which comes later in the file, so references can be resolved only
  // once the nodes exist. The same path gives a Node for "nodes" and the Image component on that
  // node for "image".
  write("Good", R"({"nodes": [{"name": "Root", "position": [1, 2, 3], "components": [
      {"type": "Holder", "count": 3, "nodes": ["Root/A", null], "image": "Root/A", "picture": "pictures/p.png"}],
    "children": [{"name": "A", "active": false, "components": [{"type": "Image", "color": "#FF000080"}]}]}]})");
  Scene s("Good", 0);
  ASSERT_TRUE(content->buildScene("Good", s)) << errors();
  Node* root = s.find("Root");
  auto* h = root->getComponent<Holder>();
  EXPECT_EQ(h->count, 3);
  // The null keeps its place in the list as an empty reference, so the count is 2 and not 1.
  ASSERT_EQ(h->nodes.size(), 2u);
  EXPECT_EQ(h->nodes[0].get(), s.find("Root/A"));
  EXPECT_FALSE(h->nodes[1]);
  ASSERT_TRUE(h->image);
  // The last two digits of #FF000080 are the alpha: hex 80 is 128, about 0.502 of 255.
  EXPECT_NEAR(h->image->color.a, 128 / 255.0f, 1e-6);
  ASSERT_TRUE(h->picture);
  EXPECT_EQ(h->picture->width, 2);
  EXPECT_EQ(h->picture->height, 3);
  EXPECT_FALSE(s.find("Root/A")->activeSelf());
  EXPECT_EQ(root->localPosition(), (Vec3{1, 2, 3}));
}

TEST_F(ContentTest, BrokenScenesAreRefusedNamingFilePlaceAndExpectation) {
  struct Case {
    const char* json;
    // A part of the expected text is enough, so some cases leave out the file or the start of the
    // place.
    const char* message;
  } cases[] = {
      {R"({"nodes": [{"name": "R"})", "assets/scenes/Bad.json: not valid JSON"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Nope"}]}]})",
       "assets/scenes/Bad.json: nodes[0].components[0].type: unknown behaviour \"Nope\""},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "cuont": 1}]}]})",
       "assets/scenes/Bad.json: nodes[0].components[0] (Holder).cuont: unknown field"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "count": "3"}]}]})",
       "nodes[0].components[0] (Holder).count: expected an integer, found \"3\""},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "nodes": ["R/Missing"]}]}]})",
       "nodes[0].components[0] (Holder).nodes[0]: refers to a missing node \"R/Missing\""},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "image": "R"}]}]})",
       "(Holder).image: the node \"R\" has no Image"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "picture": "pictures/none.png"}]}]})",
       "(Holder).picture: refers to a missing asset \"pictures/none.png\""},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "picture": "../p.png"}]}]})",
       "is not a path under assets/"},
      {R"({"nodes": [{"nom": "R"}]})", "nodes[0].nom: unknown node field"},
  };
  // The cases share one file name, so this also needs Content to read the file again at each
  // build.
  for (auto& c : cases) {
    write("Bad", c.json);
    EXPECT_FALSE(build("Bad")) << c.json;
    EXPECT_NE(errors().find(c.message), std::string::npos)
        << "wanted: " << c.message << "\ngot: " << errors();
    // The refusal must reach the log as well as the error list.
    EXPECT_TRUE(Log::contains(c.message));
  }
}

// Numbers past what their field holds, and nesting past what anything recursive could walk: each
// is refused with the file and place, and nothing aborts or overflows the stack.
TEST_F(ContentTest, HostileNumbersAndNestingAreRefusedNamingFileAndPlace) {
  // Puts `inner` between `depth` copies of `open` and of `close`: nested(2, "[", "1", "]") is
  // [[1]]. With an empty `close` the lists stay open, which makes a document that is both too deep
  // and cut off.
  auto nested = [](int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  fs::create_directories(dir / "data");
  // Here the bad number is in an asset and not in the scene, so the message must name the field
  // that refers to it as well as the asset.
  std::ofstream(dir / "data/overflow.json") << R"({"type": "Picture", "width": 1e999})";
  // Numbers fail at two stages. 1e999 is past what a double holds, so parsing itself fails and the
  // message gives line and column. 1e308 parses, but is past the float limit of about 3.4e38, so
  // it is refused at the field and the message gives the node and field.
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {R"({"nodes": [{"name": "R",
          "position": [1e999, 0, 0]}]})",
       "assets/scenes/Bad.json: not valid JSON: number overflow parsing '1e999' at line 2, column "
       "24"},
      {R"({"nodes": [], "x": [1, -2e400]})",
       "not valid JSON: number overflow parsing '-2e400' at line 1, column 24"},
      {R"({"nodes": [{"name": "R", "position": [1e308, 0, 0]}]})",
       "assets/scenes/Bad.json: nodes[0].position: expected a list of 3 numbers between -3.4e38 "
       "and 3.4e38"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "size": -1e308}]}]})",
       "nodes[0].components[0] (Holder).size: expected a number between -3.4e38 and 3.4e38, found "
       "-1e+308"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Image", "color": [1, 1e300, 1, 1]}]}]})",
       "nodes[0].components[0] (Image).color: expected a list of 4 numbers between -3.4e38 and "
       "3.4e38"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "count": 99999999999}]}]})",
       "(Holder).count: expected an integer from -2147483648 to 2147483647, found 99999999999"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "count": -2147483649}]}]})",
       "(Holder).count: expected an integer from -2147483648 to 2147483647"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "picture": "data/overflow.json"}]}]})",
       "(Holder).picture: the asset \"data/overflow.json\" is not valid JSON: number overflow "
       "parsing '1e999'"},
      // A node tree ten thousand deep, as the recursive scene builder would have walked it.
      {R"({"nodes": [)" +
           nested(10000, R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}") + "]}",
       "assets/scenes/Bad.json: "
       "/nodes/0/children/0/children/0/children/0/children/0/children/0/children/0/children/0"},
      {R"({"nodes": [)" +
           nested(10000, R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}") + "]}",
       "/children/0: nested deeper than 128 levels"},
      // A hundred thousand lists in a field, and the same left open.
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "count": )" +
           nested(100000, "[", "1", "]") + "}]}]}",
       "assets/scenes/Bad.json: "
       "/nodes/0/components/0/count/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
      {nested(100000, "[", "", ""), "nested deeper than 128 levels"},
      {"{\"nodes\": [], \"a/b~c\": " + nested(200, "[", "", ""),
       "assets/scenes/Bad.json: /a~1b~0c/0/0/0/"},
  };
  for (auto& c : cases) {
    write("Bad", c.json);
    // Some of these documents run to hundreds of thousands of characters, so the failure output is
    // cut.
    EXPECT_FALSE(build("Bad")) << c.json.substr(0, 200);
    EXPECT_NE(errors().find(c.message), std::string::npos)
        << "wanted: " << c.message << "\ngot: " << errors().substr(0, 2000);
  }
  // The limit is on nesting, not on size: a wide tree at the limit loads.
  write("Deep", R"({"nodes": [)" +
                    nested(62, R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}") +
                    "]}");
  // Each N adds two levels, its object and its list of children. The document and its "nodes" list
  // make 2, the 62 nodes 124 and the leaf 1, which is 127; one more N would make 129 and be
  // refused.
  EXPECT_TRUE(build("Deep")) << errors().substr(0, 2000);
}

// A wrong value is quoted in 40 characters, however large or deep it is (a document built in
// code is not bounded by the reader's nesting limit).
TEST_F(ContentTest, AWrongValueIsQuotedShortWhateverItsSize) {
  nlohmann::json deep = 1;
  // Each turn wraps the value in one more list. Moving it matters: a copy would walk the whole
  // nest again, recursively, at every turn.
  for (int i = 0; i < 100000; ++i) deep = nlohmann::json::array({std::move(deep)});
  nlohmann::json wide = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) wide.push_back({{"k", std::string(100, 'x')}});
  struct Case {
    nlohmann::json value;
    // The 40 characters include the dots: for the long string one quote, 36 letters and three
    // dots, with no closing quote. The short object fits and is shown whole.
    std::string quoted;
  } cases[] = {
      {std::move(deep), "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
      {std::move(wide), R"([{"k":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...)"},
      {{{"a", 1}, {"b", {true, nullptr, "s"}}}, R"({"a":1,"b":[true,null,"s"]})"},
      {std::string(1000, 'y'), "\"" + std::string(36, 'y') + "..."},
  };
  for (auto& c : cases) {
    // Makes an object with the one key "count". The value is moved out because copying the deep
    // one would recurse through 100000 levels, so `c` cannot be const and `c.value` must not be
    // used afterwards.
    nlohmann::json fields = {{"count", std::move(c.value)}};
    std::vector<std::string> problems;
    Holder h;
    // Calls the field reader directly on a document in memory, so the nesting limit met when
    // reading files does not step in first. "here" becomes the start of the place in the message.
    readFields(
        fields, [&](Fields& f) { h.describe(f); }, "here", {}, problems);
    // An assertion and not an expectation, as problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "here.count: expected an integer, found " + c.quoted);
  }
}

TEST_F(ContentTest, ABuildListThatCannotBeReadFallsBackToTheSceneFiles) {
  write("Home", R"({"nodes": []})");
  write("Other", R"({"nodes": []})");
  // The broken list names just "Other", so finding "Home" too shows that the scene files were
  // used. build.json lies in the same directory and must not be taken for a scene.
  std::ofstream(dir / "scenes/build.json") << R"(["Other", 1e999])";
  EXPECT_EQ(content->buildList(), (std::vector<std::string>{"Home", "Other"}));
  EXPECT_TRUE(Log::contains("number overflow parsing '1e999'"));
}

TEST_F(ContentTest, ARefusedSceneLeavesTheRunningSceneAndOthersLoad) {
  write("Good", R"({"nodes": [{"name": "G"}]})");
  write("Bad", R"({"nodes": [{"name": "B", "components": [{"type": "Nope"}]}]})");
  Runtime rt;
  rt.setSceneSource(content->sceneSource());
  ASSERT_TRUE(rt.loadNow("Good"));
  // "Bad" is valid JSON with a node of its own and fails on the component type, so the refusal
  // comes after parsing, and the switch of scenes must not have happened by then.
  EXPECT_FALSE(rt.loadNow("Bad"));
  EXPECT_EQ(SceneManager::activeSceneName(), "Good");
  // G is found only if the running scene kept its nodes through the failed load.
  EXPECT_NE(findNode("G"), nullptr);
}

TEST_F(ContentTest, CopiesOfATreePointAtTheirOwnNodes) {
  // The template's Holder refers to one node inside the template and one outside it, the two cases
  // a copy has to treat differently.
  write("T", R"({"nodes": [{"name": "Root", "children": [
      {"name": "Template", "components": [{"type": "Holder", "count": 7, "nodes": ["Root/Template/Inner", "Root/Outside"]}],
       "children": [{"name": "Inner"}]},
      {"name": "Outside"}]}]})");
  Runtime rt;
  rt.setSceneSource(content->sceneSource());
  ASSERT_TRUE(rt.loadNow("T"));
  Node* tmpl = findNode("Root/Template");
  Node* parent = findNode("Root/Outside");
  // The copy goes under Outside, so the outer reference and the copy's parent must turn out to be
  // the same node.
  Node* copy = instantiate(*tmpl, parent);
  ASSERT_EQ(copy->parent(), parent);
  auto* h = copy->getComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 7);
  EXPECT_EQ(h->nodes[0].get(), copy->find("Inner"))
      << "a reference inside the copy points at the copy";
  EXPECT_EQ(h->nodes[1].get(), parent) << "a reference outside stays";
  // No frame has run since instantiate, so the copy's components must have been created before it
  // returned.
  EXPECT_TRUE(h->created());
}

TEST_F(ContentTest, CopyingFieldsKeepsReferencesAndValues) {
  Node n("n");
  auto* a = n.addComponent<Holder>();
  auto* b = n.addComponent<Holder>();
  a->count = 4;
  a->nodes = {Ref<Node>(&n)};
  // copyFields sees the two components only through their describe() calls, so no type needs to be
  // looked up and the node needs no scene.
  copyFields([a](Fields& f) { a->describe(f); }, [b](Fields& f) { b->describe(f); });
  EXPECT_EQ(b->count, 4);
  ASSERT_EQ(b->nodes.size(), 1u);
  EXPECT_EQ(b->nodes[0].get(), &n);
}

}  // namespace
}  // namespace el

#include "platform/tween/EaseField.h"

namespace el {
namespace {

// A plain record, neither a component nor registered: a describe() of its own is enough for the
// loader to fill it as an element of a list.
struct Text {
  std::string name;
  std::string description;
  void describe(Fields& f) {
    f("name", name);
    f("description", description);
  }
};
// The name, videoURL and language here are spelled as in a Detail file, so a record that names a
// Detail can take over whichever of them it leaves out.
struct Entry {
  std::string name;
  std::string videoURL;
  std::vector<Text> language;
  std::string detail;  // a path here: the test reads what the loader filled in
  void describe(Fields& f) {
    f("name", name);
    f("videoURL", videoURL);
    f("language", language);
    f("detail", detail);
  }
};
// Gives the loader a list of records that hold lists of records, two levels below the component's
// own fields.
class Lister : public Component {
  EL_TYPE(Lister)
 public:
  std::vector<Entry> entries;
  void describe(Fields& f) override { f("entries", entries); }
};

// The content layout's shorthand: node files instanced with overrides, overlay scenes on a
// base, records that take their texts from a Detail.
class ExpansionTest : public ContentTest {
 protected:
  void SetUp() override {
    // Has to come first: it empties and makes the directory that the files below are written into.
    ContentTest::SetUp();
    registerBehaviour<Lister>();
    // An ofstream does not make missing directories, so put() would write nothing, without a word,
    // if these were absent.
    for (auto* d : {"models", "details"}) fs::create_directories(dir / d);
    // A part of two pieces: the second sits 0.1 up and is grey.
    put("models/piston.json", R"({"name": "Piston", "children": [
        {"name": "Crown", "position": [0, 0.1, 0], "components": [{"type": "MeshRenderer", "primitive": "cylinder", "color": "#808080"}]},
        {"name": "Skirt", "components": [{"type": "MeshRenderer", "primitive": "box"}]}]})");
    put("details/piston.json",
        R"({"type": "Detail", "name": "Piston", "videoURL": "asset://videos/piston.html",
        "language": [{"name": "Piston", "description": "Moves up and down."}, {"name": "Omboh", "description": "Bergerak turun naik."}]})");
  }
  // Takes a path under the content directory with its extension, while write() takes a bare scene
  // name.
  void put(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

TEST_F(ExpansionTest, AnInstanceIsTheFilesTreeWithItsOwnTransformAndOverrides) {
  // The first node instances the whole file with overrides keyed by the paths of nodes inside it;
  // the second takes one part, named after the '#'.
  put("scenes/S.json", R"({"nodes": [
      {"instance": "models/piston.json", "position": [1, 2, 3], "active": false,
       "overrides": {"Crown": {"position": [0, 0.5, 0], "components": {"MeshRenderer": {"color": "#FF0000"}}}},
       "children": [{"name": "Label"}]},
      {"name": "Top", "instance": "models/piston.json#Crown", "position": [0, 0, 0]}]})");
  Scene s("S", 0);
  ASSERT_TRUE(content->buildScene("S", s)) << errors();
  Node* piston = s.find("Piston");
  ASSERT_NE(piston, nullptr);
  EXPECT_FALSE(piston->activeSelf());
  // The position comes from the instancing node, as do its active flag and its extra child; the
  // node's name is the file's, since none is given here.
  EXPECT_FLOAT_EQ(piston->localPosition().y, 2);
  ASSERT_EQ(piston->children().size(), 3u);  // the file's two, then its own
  EXPECT_EQ(piston->children()[2]->name(), "Label");
  Node* crown = s.find("Piston/Crown");
  // The override's 0.5 takes the place of the file's 0.1 and is not added to it.
  EXPECT_FLOAT_EQ(crown->localPosition().y, 0.5f);
  auto* r = crown->getComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->color.r, 1);
  EXPECT_EQ(r->primitive, Primitive::Cylinder);  // fields the override leaves keep the file's
  // A part of the file: the subtree, under the instancing node's name and transform.
  Node* top = s.find("Top");
  ASSERT_NE(top, nullptr);
  // The file has Crown at 0.1; the instancing node's own 0 wins here too.
  EXPECT_FLOAT_EQ(top->localPosition().y, 0);
  EXPECT_NE(top->getComponent<MeshRenderer>(), nullptr);
  // The file itself is untouched for the next instance.
  Scene again("S", 0);
  ASSERT_TRUE(content->buildScene("S", again));
  // Grey is hex 80, or 128 of 255. Had an override been written into a tree kept from the file,
  // red could show up here as 1.
  EXPECT_FLOAT_EQ(again.find("Top")->getComponent<MeshRenderer>()->color.r, 128 / 255.0f);
}

TEST_F(ExpansionTest, AnOverlayIsItsBaseWithItsChangesAndLanguage) {
  put("scenes/Base.json",
      R"({"nodes": [{"name": "Canvas", "children": [{"name": "Title", "active": true}]},
                                        {"instance": "models/piston.json"}]})");
  // In an overlay "nodes" is an object keyed by node path, not a list. The paths reach into the
  // expanded base: Piston/Skirt exists only through the base's instance of the node file.
  put("scenes/Base_my.json", R"({"base": "Base", "language": 1, "nodes": {
      "Canvas/Title": {"active": false}, "Piston/Skirt": {"children": [{"instance": "models/piston.json#Crown"}]}}})");
  Scene base("Base", 0), my("Base_my", 1);
  ASSERT_TRUE(content->buildScene("Base", base)) << errors();
  ASSERT_TRUE(content->buildScene("Base_my", my)) << errors();
  // A scene that sets no language reports -1, which keeps it apart from 0 and 1, the values an
  // overlay may give.
  EXPECT_EQ(base.language(), -1);
  EXPECT_EQ(my.language(), 1);
  EXPECT_TRUE(base.find("Canvas/Title")->activeSelf());
  EXPECT_FALSE(my.find("Canvas/Title")->activeSelf());
  // The child added by the overlay is an instance itself, so it must be expanded too; it takes the
  // name Crown from the part.
  EXPECT_NE(my.find("Piston/Skirt/Crown"), nullptr);
}

TEST_F(ExpansionTest, ARecordNamingADetailTakesTheTextsItDoesNotSet) {
  put("scenes/S.json", R"({"nodes": [{"name": "List", "components": [{"type": "Lister", "entries": [
      {"detail": "details/piston.json"},
      {"detail": "details/piston.json", "name": "0: Piston", "language": [{"name": "Own"}]},
      {"name": "Plain"}]}]}]})");
  Scene s("S", 0);
  ASSERT_TRUE(content->buildScene("S", s)) << errors();
  auto& e = s.find("List")->getComponent<Lister>()->entries;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].name, "Piston");
  EXPECT_EQ(e[0].videoURL, "asset://videos/piston.html");
  ASSERT_EQ(e[0].language.size(), 2u);
  EXPECT_EQ(e[0].language[1].name, "Omboh");
  EXPECT_EQ(e[0].language[1].description, "Bergerak turun naik.");
  EXPECT_EQ(e[1].name, "0: Piston");  // the record's own fields win
  // A list the record sets replaces the Detail's list as a whole: one entry, not two with the
  // first one changed.
  ASSERT_EQ(e[1].language.size(), 1u);
  EXPECT_EQ(e[1].language[0].name, "Own");
  // Each field is decided on its own: this record set its name and language but no videoURL, so
  // that one still comes from the Detail.
  EXPECT_EQ(e[1].videoURL, "asset://videos/piston.html");
  EXPECT_EQ(e[2].name, "Plain");
  // Without a "detail" nothing is filled in, and the missing fields keep their empty defaults.
  EXPECT_TRUE(e[2].language.empty());
}

TEST_F(ExpansionTest, MistakesAreRefusedNamingFileAndPlace) {
  // This file and the scene below refer to themselves; expanding them must stop with an error
  // instead of recursing without end.
  put("models/loop.json", R"({"name": "Loop", "children": [{"instance": "models/loop.json"}]})");
  put("scenes/Other_my.json", R"({"base": "Other_my", "language": 1})");
  struct Case {
    const char* scene;
    // The message names the file that holds the mistake, which need not be the one being built:
    // for the loop it is assets/models/loop.json, though the scene asked for is Bad.
    const char* message;
  } cases[] = {
      {R"({"nodes": [{"instance": "models/none.json"}]})",
       "assets/scenes/Bad.json: nodes[0].instance: the node file \"models/none.json\": cannot be "
       "read"},
      {R"({"nodes": [{"instance": "models/piston.json#Rod"}]})",
       "nodes[0].instance: the node file \"models/piston.json\" has no node \"Rod\""},
      {R"({"nodes": [{"instance": "../piston.json"}]})",
       "nodes[0].instance: \"../piston.json\" is not a path under assets/"},
      {R"({"nodes": [{"instance": 3}]})", "nodes[0].instance: expected the path of a node file"},
      {R"({"nodes": [{"instance": "models/loop.json"}]})",
       "assets/models/loop.json: children[0].instance: \"models/loop.json\" instances itself"},
      {R"({"nodes": [{"instance": "models/piston.json", "overrides": {"Rod": {"active": false}}}]})",
       "nodes[0].overrides.Rod: \"models/piston.json\" has no node \"Rod\""},
      {R"({"nodes": [{"instance": "models/piston.json", "overrides": {"Crown": {"components": {"Label": {"text": "x"}}}}}]})",
       "nodes[0].overrides.Crown.components.Label: the node has no Label to change"},
      {R"({"nodes": [{"instance": "models/piston.json", "overrides": {"Crown": {"colour": "#fff"}}}]})",
       "nodes[0].overrides.Crown.colour: unknown change"},
      {R"({"base": "Nowhere"})",
       "assets/scenes/Bad.json: base: the base scene \"Nowhere\": cannot be read"},
      {R"({"base": "Other_my"})",
       "assets/scenes/Other_my.json: base: the scene \"Other_my\" is its own base"},
      {R"({"base": "Good", "nodes": {"Missing/Node": {"active": false}}})",
       "assets/scenes/Bad.json: nodes.Missing/Node: the base scene has no node \"Missing/Node\""},
      {R"({"base": "Good", "language": 7})",
       "assets/scenes/Bad.json: language: expected 0 (English) or 1 (Malay)"},
      {R"({"base": "Good", "extra": 1})", "assets/scenes/Bad.json: extra: unknown overlay field"},
  };
  // Written before the loop because several overlays use it as their base; without it they would
  // fail on the missing base and not on the mistake under test.
  put("scenes/Good.json", R"({"nodes": [{"name": "R"}]})");
  for (auto& c : cases) {
    put("scenes/Bad.json", c.scene);
    Scene s("Bad", 0);
    EXPECT_FALSE(content->buildScene("Bad", s)) << c.scene;
    // A refused scene must be left empty, with no nodes from the part that was fine.
    EXPECT_TRUE(s.roots().empty());
    EXPECT_NE(errors().find(c.message), std::string::npos)
        << "wanted: " << c.message << "\ngot: " << errors();
  }
}

// The names accepted in content and those given by easeName() are kept apart, and this holds them
// together. The table is indexed by the enum's value, so it needs kEaseCount entries in the enum's
// order; a curve added or moved on one side alone fails at the index printed.
TEST(EaseFieldTest, ContentNamesFollowTheCurves) {
  for (int i = 0; i < kEaseCount; ++i)
    EXPECT_EQ(EnumNames<Ease>::names[i], easeName(static_cast<Ease>(i))) << i;
}

}  // namespace
}  // namespace el
