// Scenes and assets read from JSON: what loads, what is refused and how the refusal reads;
// copies of a node tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"
#include "platform/assets/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace el {
namespace {

namespace fs = std::filesystem;

class Holder : public Component {
  EL_TYPE(Holder)
 public:
  int count = 0;
  float size = 0;
  std::vector<Ref<Node>> nodes;
  Ref<Image> image;
  Ref<Picture> picture;
  void describe(Fields& f) override {
    f("count", count);
    f("size", size);
    f("nodes", nodes);
    f("image", image);
    f("picture", picture);
  }
};

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerPlatformTypes();
    registerBehaviour<Holder>();
    Log::setEcho(false);
    Log::clear();
    dir = fs::path(::testing::TempDir()) / ("content_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "pictures");
    // The smallest PNG header the picture reader accepts: 2 x 3 pixels.
    const unsigned char png[24] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0,    0,   0,   2,   0,  0,  0,  3};
    std::ofstream(dir / "pictures/p.png", std::ios::binary).write(reinterpret_cast<const char*>(png), 24);
    content = std::make_unique<Content>(dir);
    setCurrentContent(content.get());
  }
  void TearDown() override { setCurrentContent(nullptr); }
  void write(const std::string& scene, const std::string& text) { std::ofstream(dir / "scenes" / (scene + ".json")) << text; }
  bool build(const std::string& scene) {
    Scene s(scene, 0);
    return content->buildScene(scene, s);
  }
  std::string errors() const {
    std::string all;
    for (auto& e : content->errors()) all += e + "\n";
    return all;
  }
  fs::path dir;
  std::unique_ptr<Content> content;
};

TEST_F(ContentTest, ReadsNodesComponentsAndReferences) {
  write("Good", R"({"nodes": [{"name": "Root", "position": [1, 2, 3], "components": [
      {"type": "Holder", "count": 3, "nodes": ["Root/A", null], "image": "Root/A", "picture": "pictures/p.png"}],
    "children": [{"name": "A", "active": false, "components": [{"type": "Image", "color": "#FF000080"}]}]}]})");
  Scene s("Good", 0);
  ASSERT_TRUE(content->buildScene("Good", s)) << errors();
  Node* root = s.find("Root");
  auto* h = root->getComponent<Holder>();
  EXPECT_EQ(h->count, 3);
  ASSERT_EQ(h->nodes.size(), 2u);
  EXPECT_EQ(h->nodes[0].get(), s.find("Root/A"));
  EXPECT_FALSE(h->nodes[1]);
  ASSERT_TRUE(h->image);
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
  for (auto& c : cases) {
    write("Bad", c.json);
    EXPECT_FALSE(build("Bad")) << c.json;
    EXPECT_NE(errors().find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << errors();
    EXPECT_TRUE(Log::contains(c.message));
  }
}

// Numbers past what their field holds, and nesting past what anything recursive could walk: each
// is refused with the file and place, and nothing aborts or overflows the stack.
TEST_F(ContentTest, HostileNumbersAndNestingAreRefusedNamingFileAndPlace) {
  auto nested = [](int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data/overflow.json") << R"({"type": "Picture", "width": 1e999})";
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {R"({"nodes": [{"name": "R",
          "position": [1e999, 0, 0]}]})",
       "assets/scenes/Bad.json: not valid JSON: number overflow parsing '1e999' at line 2, column 24"},
      {R"({"nodes": [], "x": [1, -2e400]})",
       "not valid JSON: number overflow parsing '-2e400' at line 1, column 24"},
      {R"({"nodes": [{"name": "R", "position": [1e308, 0, 0]}]})",
       "assets/scenes/Bad.json: nodes[0].position: expected a list of 3 numbers between -3.4e38 and 3.4e38"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "size": -1e308}]}]})",
       "nodes[0].components[0] (Holder).size: expected a number between -3.4e38 and 3.4e38, found -1e+308"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Image", "color": [1, 1e300, 1, 1]}]}]})",
       "nodes[0].components[0] (Image).color: expected a list of 4 numbers between -3.4e38 and 3.4e38"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "count": 99999999999}]}]})",
       "(Holder).count: expected an integer from -2147483648 to 2147483647, found 99999999999"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "count": -2147483649}]}]})",
       "(Holder).count: expected an integer from -2147483648 to 2147483647"},
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "picture": "data/overflow.json"}]}]})",
       "(Holder).picture: the asset \"data/overflow.json\" is not valid JSON: number overflow parsing '1e999'"},
      // A node tree ten thousand deep, as the recursive scene builder would have walked it.
      {R"({"nodes": [)" + nested(10000, R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}") + "]}",
       "assets/scenes/Bad.json: /nodes/0/children/0/children/0/children/0/children/0/children/0/children/0/children/0"},
      {R"({"nodes": [)" + nested(10000, R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}") + "]}",
       "/children/0: nested deeper than 128 levels"},
      // A hundred thousand lists in a field, and the same left open.
      {R"({"nodes": [{"name": "R", "components": [{"type": "Holder", "count": )" + nested(100000, "[", "1", "]") + "}]}]}",
       "assets/scenes/Bad.json: /nodes/0/components/0/count/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
      {nested(100000, "[", "", ""), "nested deeper than 128 levels"},
      {"{\"nodes\": [], \"a/b~c\": " + nested(200, "[", "", "") , "assets/scenes/Bad.json: /a~1b~0c/0/0/0/"},
  };
  for (auto& c : cases) {
    write("Bad", c.json);
    EXPECT_FALSE(build("Bad")) << c.json.substr(0, 200);
    EXPECT_NE(errors().find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << errors().substr(0, 2000);
  }
  // The limit is on nesting, not on size: a wide tree at the limit loads.
  write("Deep", R"({"nodes": [)" + nested(62, R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}") + "]}");
  EXPECT_TRUE(build("Deep")) << errors().substr(0, 2000);
}

// A wrong value is quoted in 40 characters, however large or deep it is (a document built in
// code is not bounded by the reader's nesting limit).
TEST_F(ContentTest, AWrongValueIsQuotedShortWhateverItsSize) {
  nlohmann::json deep = 1;
  for (int i = 0; i < 100000; ++i) deep = nlohmann::json::array({std::move(deep)});
  nlohmann::json wide = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) wide.push_back({{"k", std::string(100, 'x')}});
  struct Case {
    nlohmann::json value;
    std::string quoted;
  } cases[] = {
      {std::move(deep), "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
      {std::move(wide), R"([{"k":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...)"},
      {{{"a", 1}, {"b", {true, nullptr, "s"}}}, R"({"a":1,"b":[true,null,"s"]})"},
      {std::string(1000, 'y'), "\"" + std::string(36, 'y') + "..."},
  };
  for (auto& c : cases) {
    nlohmann::json fields = {{"count", std::move(c.value)}};
    std::vector<std::string> problems;
    Holder h;
    readFields(fields, [&](Fields& f) { h.describe(f); }, "here", {}, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "here.count: expected an integer, found " + c.quoted);
  }
}

TEST_F(ContentTest, ABuildListThatCannotBeReadFallsBackToTheSceneFiles) {
  write("Home", R"({"nodes": []})");
  write("Other", R"({"nodes": []})");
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
  EXPECT_FALSE(rt.loadNow("Bad"));
  EXPECT_EQ(SceneManager::activeSceneName(), "Good");
  EXPECT_NE(findNode("G"), nullptr);
}

TEST_F(ContentTest, CopiesOfATreePointAtTheirOwnNodes) {
  write("T", R"({"nodes": [{"name": "Root", "children": [
      {"name": "Template", "components": [{"type": "Holder", "count": 7, "nodes": ["Root/Template/Inner", "Root/Outside"]}],
       "children": [{"name": "Inner"}]},
      {"name": "Outside"}]}]})");
  Runtime rt;
  rt.setSceneSource(content->sceneSource());
  ASSERT_TRUE(rt.loadNow("T"));
  Node* tmpl = findNode("Root/Template");
  Node* parent = findNode("Root/Outside");
  Node* copy = instantiate(*tmpl, parent);
  ASSERT_EQ(copy->parent(), parent);
  auto* h = copy->getComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 7);
  EXPECT_EQ(h->nodes[0].get(), copy->find("Inner")) << "a reference inside the copy points at the copy";
  EXPECT_EQ(h->nodes[1].get(), parent) << "a reference outside stays";
  EXPECT_TRUE(h->created());
}

TEST_F(ContentTest, CopyingFieldsKeepsReferencesAndValues) {
  Node n("n");
  auto* a = n.addComponent<Holder>();
  auto* b = n.addComponent<Holder>();
  a->count = 4;
  a->nodes = {Ref<Node>(&n)};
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

TEST(EaseFieldTest, ContentNamesFollowTheCurves) {
  for (int i = 0; i < kEaseCount; ++i)
    EXPECT_EQ(EnumNames<Ease>::names[i], easeName(static_cast<Ease>(i))) << i;
}

}  // namespace
}  // namespace el
