// The content records: defaults, catalogue look-ups, bounds-checked access, editor-time
// labelling and numbering, the hologram switches, and how a Detail file loads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/CollectionExtensions.h"
#include "content/ContentTypes.h"
#include "content/Detail.h"
#include "content/EngineParts.h"
#include "content/ExplodedPart.h"
#include "content/ObjectExtensions.h"
#include "content/Part.h"
#include "content/Vector3Extensions.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace el::content {
namespace {

// Exercises the content records mostly in memory: Localization slots, the EngineParts look-up,
// labelling and numbering, and the renderer switches of Part. Tests build records directly, call
// one operation and compare fields and log lines, so the fixture empties the shared log before
// each. TestRenderer is a bare renderer whose enabled flag the hologram tests watch. The last test
// goes through the registry and Content instead, loading a Detail from a file.
class TestRenderer : public Renderer {
  EL_TYPE(TestRenderer)
};

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // Several tests expect an exact number of log lines, which leftovers from an earlier test
    // would spoil.
    Log::clear();
  }
};

// The description keeps the slot from counting as empty even when the name is "". The labelling
// test needs such a slot: present, but without a title.
Localization filled(std::string name) {
  Localization l;
  l.name = std::move(name);
  l.description = "text";
  return l;
}

TEST_F(RecordsTest, NewRecordsHaveTheirDefaults) {
  Detail d;
  ExplodedComponent ec;
  ExplodedPart ep;
  // The loop takes addresses, so it looks at the records' own lists rather than copies.
  for (auto* langs : {&d.language, &ec.language, &ep.language}) {
    ASSERT_EQ(langs->size(), 2u);
    for (auto& slot : *langs) EXPECT_TRUE(slot.isEmptySlot());
  }
  EXPECT_EQ(ep.explodedFOV, 110.0f);
  EXPECT_EQ(ec.origin.x, 0.0f);
  Part p;
  EXPECT_EQ(p.index, 0);
  EXPECT_FALSE(p.hasExplodedView);
  // No value means the renderers have not been searched for yet, which differs from a search that
  // found none.
  EXPECT_FALSE(p.holoRenderers.has_value());
  EXPECT_EQ(Localization::languageNames[kEnglish], "English");
  EXPECT_EQ(Localization::languageNames[kMalay], "Malay");
  // The label for a slot beyond the two languages; the labelling test relies on it for a third
  // slot.
  EXPECT_EQ(Localization::languageNames[2], "Other");
  EXPECT_EQ(Detail().Name(), "");
}

TEST_F(RecordsTest, EmptySlotIsJudgedByTitleDescriptionAndClips) {
  AudioClip clip;
  Localization onlyLabel;
  onlyLabel.localName = "English: Piston";  // derived text alone does not fill a slot
  Localization withClip;
  withClip.descriptionVO = &clip;
  Localization withDescription;
  withDescription.description = "moves";
  EXPECT_TRUE(Localization{}.isEmptySlot());
  EXPECT_TRUE(onlyLabel.isEmptySlot());
  EXPECT_FALSE(withClip.isEmptySlot());
  EXPECT_FALSE(withDescription.isEmptySlot());
}

TEST_F(RecordsTest, GetPartInfo) {
  EngineParts catalogue;
  catalogue.languages = {"English", "Malay"};
  catalogue.parts.resize(3);
  catalogue.parts[0].name = "Piston";
  // The fields are title, description and the two clips, in that order. The descriptions "first"
  // and "second" tell the two Piston entries apart.
  catalogue.parts[0].language = {{"Piston", "first", {}, {}}, {"Omboh", "first", {}, {}}};
  catalogue.parts[1].name = "Piston";  // a second entry of the same name is never reached
  catalogue.parts[1].language = {{"Piston", "second", {}, {}}, {"Omboh", "second", {}, {}}};
  catalogue.parts[2].name = "Valve";
  // Malay is index 1, past the end of this one-entry list, and gives the same error text as a
  // language that is not known at all.
  catalogue.parts[2].language = {{"Valve", "only English", {}, {}}};
  // Counted from languages, although one of the parts has fewer entries.
  EXPECT_EQ(catalogue.languageCount(), 2);

  struct Case {
    const char* part;
    const char* language;
    // Compared by address, so the look-up must return the catalogue's own entry. The addresses
    // hold only while parts and its language lists are not resized.
    const PartInfo* expected;
    const char* error;
  };
  const Case cases[] = {
      {"Piston", "English", &catalogue.parts[0].language[0], nullptr},
      {"Piston", "Malay", &catalogue.parts[0].language[1], nullptr},
      {"piston", "English", nullptr, "Invalid part name piston"},  // case-sensitive
      {"Crank", "English", nullptr, "Invalid part name Crank"},
      {"Piston", "French", nullptr, "Invalid language index French"},
      {"Valve", "Malay", nullptr, "Invalid language index Malay"},  // entry too short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + "/" + c.language);
    // Each look-up is judged by its own log lines: exactly one error on failure, none on success.
    Log::clear();
    EXPECT_EQ(catalogue.GetPartInfo(c.part, c.language), c.expected);
    if (c.error) {
      ASSERT_EQ(Log::lines().size(), 1u);
      EXPECT_EQ(Log::lines()[0].level, LogLevel::Error);
      EXPECT_EQ(Log::lines()[0].text, c.error);
    } else {
      EXPECT_TRUE(Log::lines().empty());
    }
  }
}

TEST_F(RecordsTest, InBoundsAndGetElement) {
  const std::vector<int> empty;
  const std::vector<int> three{10, 20, 30};
  const int array[3] = {10, 20, 30};
  struct Case {
    int index;
    bool inBounds;
    int element;
  };
  // Tests both sides of each end: -1 and 0, 2 and 3. Outside the bounds the element is 0, the
  // value of an empty int.
  const Case cases[] = {{-1, false, 0}, {0, true, 10}, {1, true, 20}, {2, true, 30}, {3, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_FALSE(CollectionExtensions::InBounds(empty, c.index));
    // A default span has a null data pointer and length 0, so it must be answered from the length
    // alone.
    EXPECT_FALSE(CollectionExtensions::InBounds(std::span<const int>(), c.index));
    EXPECT_EQ(CollectionExtensions::InBounds(three, c.index), c.inBounds);
    EXPECT_EQ(CollectionExtensions::InBounds(array, c.index), c.inBounds);

    // Clears after the InBounds calls, so the line count covers the two GetElement calls only.
    Log::clear();
    EXPECT_EQ(CollectionExtensions::GetElement(three, c.index), c.element);
    EXPECT_EQ(CollectionExtensions::GetElement(array, c.index), c.element);
    if (c.inBounds) {
      EXPECT_TRUE(Log::lines().empty());
    } else {
      // For index 3 this gives "list[3] is out of bounds!" and the same with "array".
      std::string at = "[" + std::to_string(c.index) + "] is out of bounds!";
      ASSERT_EQ(Log::lines().size(), 2u);
      EXPECT_EQ(Log::lines()[0].level, LogLevel::Warning);
      EXPECT_EQ(Log::lines()[0].text, "list" + at);
      EXPECT_EQ(Log::lines()[1].text, "array" + at);
    }
  }
  // The element type's empty value for records too.
  EXPECT_TRUE(CollectionExtensions::GetElement(std::vector<Part>{}, 0).name.empty());
}

TEST_F(RecordsTest, LabelLanguages) {
  struct Case {
    const char* what;
    std::vector<std::optional<std::string>> slots;  // a title ("" none); nullopt: an empty slot
    bool changes;
    std::vector<std::string> names, localNames;  // expected, slot by slot
    std::vector<size_t> kept;                    // titles of their own, kept
  };
  const Case cases[] = {
      {"titles of their own are kept",
       {"Piston", "Omboh"},
       true,
       {"Piston", "Omboh"},
       {"English: Piston", "Malay: Piston"},
       {1}},
      {"a missing title takes the name",
       {"", ""},
       true,
       {"Piston", "Piston"},
       {"English: Piston", "Malay: Piston"},
       {}},
      {"an empty second slot stops after the first",
       {"", std::nullopt, "x"},
       true,
       {"Piston", "", "x"},
       {"English: Piston", "keep", "keep"},
       {}},
      {"an empty first slot stops at once",
       {std::nullopt, "x"},
       false,
       {"", "x"},
       {"keep", "keep"},
       {}},
      {"a fourth slot keeps its label",
       {"a", "", "c", ""},
       true,
       {"a", "Piston", "c", "Piston"},
       {"English: Piston", "Malay: Piston", "Other: Piston", "keep"},
       {0, 2}},
      {"no slots", {}, false, {}, {}, {}},
  };
  // Labelling walks the slots in order and ends at the first empty one. With {"", empty, "x"} slot
  // 0 gets the title "Piston" and its label, while "x" behind the gap is not reached and keeps its
  // old label.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Detail d;
    d.name = "Piston";
    // A new Detail already has two slots; the case supplies its own.
    d.language.clear();
    for (auto& s : c.slots) {
      Localization l;
      // Without a value the slot keeps no title, description or clip and so stays empty; the label
      // set on the next line does not change that.
      if (s) l = filled(*s);
      // A marker: wherever "keep" is still found afterwards, labelLanguages did not write the
      // label.
      l.localName = "keep";
      d.language.push_back(l);
    }
    std::vector<size_t> kept;
    // kept receives the indexes of titles that differ from the Detail's name. For {"Piston",
    // "Omboh"} that is only 1, since slot 0 equals the name; for {"a", "", "c", ""} it is 0 and 2.
    EXPECT_EQ(d.labelLanguages(&kept), c.changes);
    EXPECT_EQ(kept, c.kept);
    ASSERT_EQ(d.language.size(), c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(d.language[i].name, c.names[i]) << i;
      EXPECT_EQ(d.language[i].localName, c.localNames[i]) << i;
    }
    // Titles filled in by the first run now equal the name and the labels are already right, so
    // nothing is left to change. The list of kept titles is optional.
    EXPECT_FALSE(d.labelLanguages()) << "a second run changes nothing";
  }
}

TEST_F(RecordsTest, NumberingParts) {
  Detail piston, valve;
  piston.name = "Piston";
  valve.name = "Valve";
  std::vector<Part> parts(3);
  parts[0].detail = &piston;
  parts[1].name = "keeps its name";  // no detail
  parts[2].detail = &valve;
  // The index counts from 1 but the number in the name from 0, so the third part gets index 3 and
  // the name "2: Valve".
  numberParts(parts);
  EXPECT_EQ(parts[0].index, 1);
  // A part without a Detail keeps its name but still takes a number, so the parts after it do not
  // move up.
  EXPECT_EQ(parts[1].index, 2);
  EXPECT_EQ(parts[2].index, 3);
  EXPECT_EQ(parts[0].name, "0: Piston");
  EXPECT_EQ(parts[1].name, "keeps its name");
  EXPECT_EQ(parts[2].name, "2: Valve");
}

TEST_F(RecordsTest, EnableHologramsSwitchesTheRenderersFoundOnTheFirstCall) {
  Node hologram("Hologram");
  auto* top = hologram.addComponent<TestRenderer>();
  Node* hidden = hologram.addChild("Hidden");
  hidden->setActive(false);
  // Two levels down, below a node that is switched off, so the search has to go deep and must not
  // skip inactive branches.
  auto* inactive = hidden->addChild("Deep")->addComponent<TestRenderer>();
  Node center("Center");
  auto* centerRenderer = center.addComponent<TestRenderer>();

  Part part;
  part.hologram = &hologram;
  part.centerHologram = &center;
  // The first call searches the hologram's nodes and stores the renderers it finds; later calls
  // use that stored list.
  part.EnableHolograms(false);
  EXPECT_FALSE(top->enabled());
  EXPECT_FALSE(inactive->enabled());   // inactive nodes included
  EXPECT_FALSE(hidden->activeSelf());  // active flags untouched
  EXPECT_TRUE(hologram.activeSelf());
  EXPECT_TRUE(centerRenderer->enabled());  // the other hologram is separate

  // Renderers added after the first call are not in the cache.
  auto* late = hologram.addChild("Late")->addComponent<TestRenderer>();
  // Switched off by hand, so that the next call would visibly turn it on if it searched again.
  late->setEnabled(false);
  part.EnableHolograms(true);
  EXPECT_TRUE(top->enabled());
  EXPECT_TRUE(inactive->enabled());
  EXPECT_FALSE(late->enabled());
  ASSERT_TRUE(part.holoRenderers.has_value());
  // The two found at first, top and inactive. The centre hologram's renderer is not among them.
  EXPECT_EQ(part.holoRenderers->size(), 2u);

  part.EnableCenterHolograms(false);
  EXPECT_FALSE(centerRenderer->enabled());
}

TEST_F(RecordsTest, EnableHologramsWithoutAHologramCachesNothing) {
  Part part;
  part.name = "Valve";
  part.EnableHolograms(false);
  // The list must stay unset rather than become an empty one, because a stored list is used
  // without a new search and a hologram set later would be ignored.
  EXPECT_FALSE(part.holoRenderers.has_value());
  EXPECT_TRUE(Log::contains("\"Valve\" has no hologram"));
  // Set later, it is found on the next call.
  Node hologram("Hologram");
  auto* r = hologram.addComponent<TestRenderer>();
  part.hologram = &hologram;
  part.EnableHolograms(false);
  EXPECT_FALSE(r->enabled());
}

TEST_F(RecordsTest, EnableHologramsSkipsDestroyedRenderers) {
  Part part;
  {
    Node hologram("Hologram");
    hologram.addComponent<TestRenderer>();
    part.hologram = &hologram;
    part.EnableHolograms(false);
  }
  // The reference notices that its node is gone and reads as empty instead of dangling.
  EXPECT_FALSE(part.hologram);
  part.EnableHolograms(true);  // must not touch the dead renderer
  // The stored list is neither rebuilt nor shortened: it keeps one entry, which now reads as empty
  // and has to be skipped.
  ASSERT_EQ(part.holoRenderers->size(), 1u);
  EXPECT_FALSE((*part.holoRenderers)[0]);
}

TEST_F(RecordsTest, SmallHelpers) {
  Vec3 v = Vector3Extensions::SetX({1, 2, 3}, 9);
  EXPECT_EQ(v.x, 9);
  EXPECT_EQ(v.y, 2);
  EXPECT_EQ(v.z, 3);
  struct Case {
    // An absent value leaves that coordinate as it was: {1, 2} with no x and a y of 6 becomes {1,
    // 6}.
    std::optional<float> x, y;
    float ex, ey;
  };
  const Case cases[] = {{{}, {}, 1, 2}, {5, {}, 5, 2}, {{}, 6, 1, 6}, {5, 6, 5, 6}};
  for (const Case& c : cases) {
    Vec2 w = Vector3Extensions::With({1, 2}, c.x, c.y);
    EXPECT_EQ(w.x, c.ex);
    EXPECT_EQ(w.y, c.ey);
  }

  Ref<Node> ref;
  // Turns a reference into a plain pointer, null when it is empty or its object has been
  // destroyed, so callers can use an ordinary null test.
  EXPECT_EQ(ObjectExtensions::Ref(ref), nullptr);
  {
    Node n("n");
    ref = &n;
    EXPECT_EQ(ObjectExtensions::Ref(ref), &n);
    // The same result through the base class, for code that does not know the referenced type.
    EXPECT_EQ(ObjectExtensions::Ref(static_cast<const RefBase&>(ref)), &n);
  }
  EXPECT_EQ(ObjectExtensions::Ref(ref), nullptr);  // destroyed reads as empty
}

// A Detail file loads through the registry, with {} as an empty slot.
TEST_F(RecordsTest, DetailFileLoads) {
  // Must come before loading, as the "type" in the file is looked up among the registered types.
  registerContentTypes();
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("content_records_" + std::to_string(::getpid()));
  fs::create_directories(dir / "details");
  // The stream is a temporary, closed at the end of this statement, so the file is complete when
  // Content reads it.
  std::ofstream(dir / "details" / "Piston.json") << R"({
  "type": "Detail", "name": "Piston", "videoURL": "https://example.org/piston",
  "language": [{"name": "Piston", "description": "Moves up and down"}, {}]
})";
  Content content(dir);
  std::string error;
  // The path is relative to the content folder. On failure the result is null and error holds the
  // reason.
  Asset* a = content.asset("details/Piston.json", refTypeOf<Detail>(), error);
  ASSERT_NE(a, nullptr) << error;
  // The cast relies on the call above having asked for a Detail.
  auto* d = static_cast<Detail*>(a);
  EXPECT_EQ(d->Name(), "Piston");
  EXPECT_EQ(d->videoURL, "https://example.org/piston");
  ASSERT_EQ(d->language.size(), 2u);
  EXPECT_FALSE(d->language[0].isEmptySlot());
  EXPECT_TRUE(d->language[1].isEmptySlot());
  // The same registration covers behaviours and other assets, each kind found through its own
  // look-up.
  ASSERT_NE(Registry::behaviour("EngineDataTransfer"), nullptr);
  ASSERT_NE(Registry::asset("EngineParts"), nullptr);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace el::content
