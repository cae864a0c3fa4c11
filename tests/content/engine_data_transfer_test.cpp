// EngineDataTransfer: the catalogue filled from a scanner's part list, and content errors that
// must be logged without a crash.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/EngineDataTransfer.h"
#include "content/PartListSource.h"
#include "platform/core/Log.h"

namespace el::content {
namespace {

// Runs EngineDataTransfer::onStart on hand-made part lists and compares the resulting catalogue
// and log. FakeScanner is both a Component, so that handler can point at it, and a PartListSource,
// from which the transfer reads the parts. The fixture puts scanner and transfer on one node and
// wires them to a catalogue with two languages. A test fills scanner->parts first and then calls
// onStart itself, since the copy happens in that call.
class FakeScanner : public el::Component, public PartListSource {
  EL_TYPE(FakeScanner)

 public:
  std::vector<Part> parts;
  const std::vector<Part>& partList() const override { return parts; }
};

// A valid component without the PartListSource interface: handler is set, yet there is no list to
// read from it.
class NotAScanner : public el::Component {
  EL_TYPE(NotAScanner)
};

// Clips are passed by address and default to null, which stands for a text without a recording.
Localization loc(std::string name, std::string description, AudioClip* nameVO = nullptr,
                 AudioClip* descriptionVO = nullptr) {
  Localization l;
  l.name = std::move(name);
  l.description = std::move(description);
  l.nameVO = nameVO;
  l.descriptionVO = descriptionVO;
  return l;
}

class EngineDataTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // The log is shared by the whole process, and the tests count its lines, so those of an
    // earlier test must go.
    Log::clear();
    scanner = node.addComponent<FakeScanner>();
    transfer = node.addComponent<EngineDataTransfer>();
    transfer->handler = scanner;
    transfer->engineParts = &catalogue;
    // The number of names here decides how many language slots each copied part gets.
    catalogue.languages = {"English", "Malay"};
  }
  Node node{"Scan"};
  // Both components belong to node; the fixture holds plain pointers and does not delete them.
  FakeScanner* scanner = nullptr;
  EngineDataTransfer* transfer = nullptr;
  EngineParts catalogue;
  AudioClip pistonName, pistonText, omboh;
};

TEST_F(EngineDataTransferTest, FillsTheCatalogueFromThePartList) {
  catalogue.parts.resize(5);  // stale entries are replaced, not kept
  scanner->parts.resize(2);
  scanner->parts[0].name = "0: Piston";
  scanner->parts[0].videoURL = "https://example.org/piston";
  // The English text has both clips and the Malay one only a name clip, so a clip copied to the
  // wrong slot or field shows up below.
  scanner->parts[0].language = {loc("Piston", "Moves", &pistonName, &pistonText),
                                loc("Omboh", "Bergerak", &omboh)};
  scanner->parts[1].name = "1: Valve";
  scanner->parts[1].language = {loc("Valve", "Opens"), loc("Injap", "Membuka"),
                                loc("extra", "not copied")};
  transfer->onStart();

  EXPECT_TRUE(Log::lines().empty());
  ASSERT_EQ(catalogue.parts.size(), 2u);
  const Parts& piston = catalogue.parts[0];
  EXPECT_EQ(piston.name, "0: Piston");
  EXPECT_EQ(piston.videoLink, "https://example.org/piston");
  ASSERT_EQ(piston.language.size(), 2u);
  EXPECT_EQ(piston.language[0].localName, "Piston");
  EXPECT_EQ(piston.language[0].description, "Moves");
  // Compared by address: the catalogue refers to the same clip object, not to a duplicate.
  EXPECT_EQ(piston.language[0].nameAudio.get(), &pistonName);
  EXPECT_EQ(piston.language[0].descriptionAudio.get(), &pistonText);
  EXPECT_EQ(piston.language[1].localName, "Omboh");
  EXPECT_EQ(piston.language[1].nameAudio.get(), &omboh);
  EXPECT_FALSE(piston.language[1].descriptionAudio);
  EXPECT_EQ(catalogue.parts[1].language.size(), 2u);  // languageCount, not the part's count
  // The filled catalogue answers look-ups by the part's name.
  const PartInfo* info = catalogue.GetPartInfo("1: Valve", "Malay");
  ASSERT_NE(info, nullptr);
  // The look-up key is the whole name with its number prefix. "Malay" is index 1 in languages,
  // hence slot 1 of the entry.
  EXPECT_EQ(info->localName, "Injap");
}

TEST_F(EngineDataTransferTest, TooFewLocalizationsAreLoggedAndLeftEmpty) {
  scanner->parts.resize(2);
  scanner->parts[0].name = "Piston";
  scanner->parts[0].language = {loc("Piston", "Moves")};
  scanner->parts[1].name = "Valve";
  // Valve has enough slots but the first is empty, while Piston's list is simply too short. Both
  // must count as a missing localization.
  scanner->parts[1].language = {Localization{}, loc("Injap", "Membuka")};  // empty first slot
  transfer->onStart();

  ASSERT_EQ(catalogue.parts.size(), 2u);
  EXPECT_EQ(catalogue.parts[0].language[0].localName, "Piston");
  // The slot exists although nothing was copied into it, so code that indexes by language stays
  // within the list.
  EXPECT_EQ(catalogue.parts[0].language[1].localName, "");
  // A gap in slot 0 neither shifts nor stops the slots after it.
  EXPECT_EQ(catalogue.parts[1].language[1].localName, "Injap");
  // One error per missing slot, in the order of the parts.
  ASSERT_EQ(Log::lines().size(), 2u);
  EXPECT_EQ(Log::lines()[0].level, LogLevel::Error);
  EXPECT_NE(Log::lines()[0].text.find("\"Piston\" has no localization for language 1"),
            std::string::npos);
  EXPECT_NE(Log::lines()[1].text.find("\"Valve\" has no localization for language 0"),
            std::string::npos);
}

TEST_F(EngineDataTransferTest, BrokenReferencesLeaveTheCatalogueAlone) {
  auto* other = node.addComponent<NotAScanner>();
  struct Case {
    const char* what;
    // Run after the wiring is restored, so that each case breaks exactly one reference.
    std::function<void()> breakIt;
    const char* error;
  };
  const Case cases[] = {
      {"no handler", [&] { transfer->handler = nullptr; }, "no handler"},
      {"handler without a part list", [&] { transfer->handler = other; },
       "handler (NotAScanner) has no part list"},
      {"no catalogue", [&] { transfer->engineParts = nullptr; }, "no engineParts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::clear();
    // Undoes what the previous case broke; otherwise the null handler of the first case would hide
    // the missing catalogue of the last.
    transfer->handler = scanner;
    transfer->engineParts = &catalogue;
    // One entry against three in the scanner: any copying, or clearing before the references are
    // checked, would change the size.
    catalogue.parts.resize(1);
    scanner->parts.resize(3);
    c.breakIt();
    transfer->onStart();
    EXPECT_EQ(catalogue.parts.size(), 1u);
    EXPECT_TRUE(Log::contains(c.error));
  }
}

}  // namespace
}  // namespace el::content
