// The high-score file: files .NET wrote (the committed fixtures of tests/peers/dotnet) read as
// the lists they are, ours written byte for byte as .NET writes them, the list's growth, graphs
// that are not a list of HighScore refused, and the file's load and save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/HighScoreFile.h"
#include "platform/store/Nrbf.h"
#include "support/TestFolder.h"

namespace el::game {
namespace {

namespace fs = std::filesystem;

// The fixtures lie outside the assets folder, so the path climbs from there to the tests.
fs::path fixture(const std::string& name) {
  return fs::path(ENGINELAB_SOURCE_ASSETS) / "../tests/peers/dotnet/fixtures" / name;
}

// Binary mode keeps line-end bytes as they are, which the byte-for-byte comparison needs. A file
// that cannot be opened gives an empty string, not an error of its own.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool decode(const std::string& bytes, HighScoreTable& t, std::string& error) {
  return decodeHighScores({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, t,
                          error);
}

HighScore hs(std::optional<std::string> n, int s, float t) { return HighScore{std::move(n), s, t}; }

struct Fixture {
  const char* file;
  std::vector<HighScore> scores;
  // The room of the list after reading, which may exceed its number of scores.
  std::int32_t capacity;
  // Null entries within the list's count. They are counted here and do not appear among the
  // scores.
  std::int64_t nulls;
};

// Built once and shared by the tests. The capacities follow a .NET list that starts at 4 places
// and doubles: 3 scores need 4, 5 need 8 and 9 need 16. For shared_and_nulls.dat the expected room
// is 4, that of the four scores kept, although the file holds a far longer run of nulls.
const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> f = {
      {"empty.dat", {}, 0, 0},
      {"three.dat",
       {hs("Ali", 5000, 12.5f), hs("Zo\xC3\xAB \xF0\x9F\x9A\x97", 3, 1.25f),
        hs(std::nullopt, 7, 83.456f)},
       4,
       0},
      {"five.dat",
       {hs("Siti Nurhaliza", 45000, 301.5f), hs("Wei \xE6\x9D\x8E", 44500, 299.25f),
        hs("Amir", 0, 0), hs("Priya", 120000, 3723.04f), hs("Tab\tName", 1, 0.5f)},
       8,
       0},
      {"nine.dat",
       {hs("a", 1, 1), hs("b", 2, 2), hs("c", 3, 3), hs("d", 4, 4), hs("e", 5, 5), hs("f", 6, 6),
        hs("g", 7, 7), hs("h", 8, 8), hs("i", 9, 9)},
       16,
       0},
      // Shared strings, two null entries inside the count, a run of 294 nulls.
      {"shared_and_nulls.dat",
       {hs("Ali", 10, 1), hs("Ali", 20, 2), hs("Bea", 30, 3), hs("Bea", 40, 4)},
       4,
       2},
      {"other_library.dat", {hs("Ali", 5000, 12.5f), hs("Bea", 4000, 20)}, 4, 0},
  };
  return f;
}

TEST(HighScoreFile, ReadsWhatDotNetWrote) {
  for (const Fixture& f : fixtures()) {
    HighScoreTable t;
    std::string error;
    ASSERT_TRUE(decode(bytesOf(fixture(f.file)), t, error)) << f.file << ": " << error;
    EXPECT_EQ(t.scores, f.scores) << f.file;
    EXPECT_EQ(t.capacity, f.capacity) << f.file;
    EXPECT_EQ(t.nullEntries, f.nulls) << f.file;
  }
}

TEST(HighScoreFile, WritesWhatDotNetWritesByteForByte) {
  // The fixtures without shared strings or null entries, written by a list grown by additions.
  for (const char* name : {"empty.dat", "three.dat", "five.dat", "nine.dat"}) {
    HighScoreTable t;
    std::string error;
    ASSERT_TRUE(decode(bytesOf(fixture(name)), t, error)) << name;
    HighScoreTable grown;
    // Adds the scores one by one instead of encoding t itself, so the room and the version come
    // from our own growth. A .NET list raises its version with each Add and stores it in the file,
    // so a wrong step there would change the bytes.
    for (const HighScore& h : t.scores) grown.add(h);
    EXPECT_EQ(grown.version, t.version) << name;
    EXPECT_EQ(encodeHighScores(grown), bytesOf(fixture(name))) << name;
  }
}

TEST(HighScoreFile, GrowsAsTheDotNetList) {
  HighScoreTable t;
  // Begins with the room of an empty list, 0, and notes each change after that. The room changes
  // at the 1st, 5th, 9th and 17th addition, giving 4, 8, 16 and 32.
  std::vector<std::int32_t> capacities{t.capacity};
  for (int i = 1; i <= 17; ++i) {
    t.add(hs("p", i, 1));
    if (capacities.back() != t.capacity) capacities.push_back(t.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<std::int32_t>{0, 4, 8, 16, 32}));
  EXPECT_EQ(t.version, 17);
  // Whatever the rounding, the grown room must hold the count asked for. The values lie on and
  // just past the doubling points.
  for (std::int64_t n : {0, 1, 4, 5, 16, 17}) EXPECT_GE(grownCapacity(n), n);
  // What we write reads back the same, the spare room included.
  HighScoreTable back;
  std::string error;
  ASSERT_TRUE(decode(encodeHighScores(t), back, error)) << error;
  EXPECT_EQ(back.scores, t.scores);
  EXPECT_EQ(back.capacity, 32);
}

TEST(HighScoreFile, BestFirstEqualScoresInFileOrder) {
  HighScoreTable t;
  for (auto& h : {hs("a", 5, 1), hs("b", 9, 1), hs("c", 5, 2), hs("d", 7, 1), hs("e", 9, 3)})
    t.add(h);
  std::vector<std::string> names;
  for (auto& h : t.best(4)) names.push_back(*h.playerName);
  // b and e share 9 points and keep the order in which they were added, then comes d with 7. Of a
  // and c with 5 each, a was added first and takes the fourth place, so c is cut off.
  EXPECT_EQ(names, (std::vector<std::string>{"b", "e", "d", "a"}));
  // A negative limit means the whole list.
  EXPECT_EQ(t.best(-1).size(), 5u);
}

// A stream of the list's shape with one thing changed by `edit`.
struct Shape {
  // The defaults describe a valid list, so a test case changes one thing and leaves the rest
  // correct.
  std::string listName = "System.Collections.Generic.List`1[[HighScore, Any.Library]]";
  std::vector<std::string> listMembers{"_items", "_size", "_version"};
  nrbf::PrimitiveType sizeType = nrbf::PrimitiveType::Int32;
  // One record in four places: build() fills the other three with nulls.
  std::int32_t size = 1, capacity = 4;
  std::string recordName = "HighScore";
  // These are the names the C# compiler gives the hidden fields of automatic properties, and .NET
  // stores fields under their own names.
  std::vector<std::string> recordMembers{"<playerName>k__BackingField", "<score>k__BackingField",
                                         "<time>k__BackingField"};
  nrbf::PrimitiveType scoreType = nrbf::PrimitiveType::Int32,
                      timeType = nrbf::PrimitiveType::Single;
  bool nameIsNumber = false, elementIsString = false, itemsIsString = false;
};

// Writes the stream with fixed object ids: 1 is the list, which is also the root, 2 the library, 3
// the array, 4 its first element and 5 the player's name. References may point forward, so the
// list names 3 and the array names 4 before either is written.
std::string build(const Shape& s) {
  using nrbf::BinaryType;
  nrbf::Writer w;
  w.header(1);
  w.library(2, "Any.Library");
  std::vector<nrbf::Writer::Member> lm;
  for (const std::string& m : s.listMembers) {
    if (m == "_items")
      lm.push_back({m, BinaryType::Object});
    else
      lm.push_back(
          {m, BinaryType::Primitive, m == "_size" ? s.sizeType : nrbf::PrimitiveType::Int32});
  }
  w.systemClassWithMembersAndTypes(1, s.listName, lm);
  // The values carry no names in the stream. They must follow in the order and types declared
  // above, so both loops run over the same member list, and a member dropped or added by a case
  // changes both.
  for (const std::string& m : s.listMembers) {
    // A 64-bit count goes out as two 32-bit halves, the low one first, so a size of 1 is written
    // as 1, 0. This keeps the stream well formed, and the refusal is about the type alone.
    if (m == "_items")
      w.reference(3);
    else if (m == "_size" && s.sizeType == nrbf::PrimitiveType::Int64)
      w.int32(s.size), w.int32(0);
    else
      w.int32(m == "_size" ? s.size : 1);
  }
  if (s.itemsIsString) {
    w.string(3, "not an array");
  } else {
    w.singleArray(3, s.capacity, BinaryType::Object);
    // A string is written in place as the element, while a record is only referred to here and
    // follows after the array.
    if (s.elementIsString)
      w.string(4, "not a record");
    else
      w.reference(4);
    w.nulls(s.capacity - 1);
    if (!s.elementIsString) {
      std::vector<nrbf::Writer::Member> rm;
      for (const std::string& m : s.recordMembers) {
        // The members are told apart by a part of their name, so the hidden field names and the
        // plain ones get the same types. Whatever is neither the name nor the score is treated as
        // the time.
        if (m.find("playerName") != std::string::npos)
          rm.push_back({m, s.nameIsNumber ? BinaryType::Primitive : BinaryType::String});
        else if (m.find("score") != std::string::npos)
          rm.push_back({m, BinaryType::Primitive, s.scoreType});
        else
          rm.push_back({m, BinaryType::Primitive, s.timeType});
      }
      w.classWithMembersAndTypes(4, s.recordName, rm, 2);
      // Makes the same choices as the loop that declared the members. If the two drift apart, the
      // bytes no longer match the declared types and a case could fail for the wrong reason.
      for (const std::string& m : s.recordMembers) {
        if (m.find("playerName") != std::string::npos)
          s.nameIsNumber ? w.int32(1) : w.string(5, "Ali");
        else if (m.find("score") != std::string::npos)
          s.scoreType == nrbf::PrimitiveType::Single ? w.single(1) : w.int32(10);
        else
          s.timeType == nrbf::PrimitiveType::Int32 ? w.int32(2) : w.single(2.5f);
      }
    }
  }
  w.end();
  return w.take();
}

TEST(HighScoreFile, RefusesGraphsThatAreNotAListOfHighScore) {
  struct Case {
    const char* what;
    std::function<void(Shape&)> edit;
    // Only a part of the message, so the full text may say more, such as which entry it was.
    const char* reason;
  };
  const Case cases[] = {
      {"a list of something else",
       [](Shape& s) { s.listName = "System.Collections.Generic.List`1[[Other, X]]"; },
       "not a list of HighScore"},
      {"a dictionary",
       [](Shape& s) { s.listName = "System.Collections.Generic.Dictionary`2[[HighScore, X]]"; },
       "not a list of HighScore"},
      {"no _version",
       [](Shape& s) {
         s.listMembers = {"_items", "_size"};
       },
       "exactly the members _items, _size and _version"},
      {"an extra member",
       [](Shape& s) {
         s.listMembers = {"_items", "_size", "_version", "_syncRoot"};
       },
       "exactly the members"},
      {"a 64-bit count", [](Shape& s) { s.sizeType = nrbf::PrimitiveType::Int64; },
       "not a 32-bit integer"},
      {"more than the room", [](Shape& s) { s.size = 5; }, "count 5 does not fit its 4 places"},
      {"a negative count", [](Shape& s) { s.size = -1; }, "count -1"},
      {"items not an array", [](Shape& s) { s.itemsIsString = true; }, "_items is not an array"},
      {"an entry that is a text", [](Shape& s) { s.elementIsString = true; },
       "entry 0 of the list is not an object"},
      {"an entry of another class", [](Shape& s) { s.recordName = "Score"; },
       "is a Score, not a HighScore"},
      {"plain field names",
       [](Shape& s) {
         // Types and values stay the same as in the valid shape, so the names alone cause the
         // refusal.
         s.recordMembers = {"playerName", "score", "time"};
       },
       "exactly the members playerName, score and time"},
      {"a score that is a float", [](Shape& s) { s.scoreType = nrbf::PrimitiveType::Single; },
       "the score is not a 32-bit integer"},
      {"a time that is an integer", [](Shape& s) { s.timeType = nrbf::PrimitiveType::Int32; },
       "the time is not a single-precision number"},
      {"a name that is a number", [](Shape& s) { s.nameIsNumber = true; },
       "the player name is not a text"},
  };
  {
    HighScoreTable t;
    std::string error;
    // Run before the cases: if the unchanged shape did not read, every refusal below could come
    // from build() and not from the edit.
    ASSERT_TRUE(decode(build(Shape{}), t, error)) << "the unchanged shape must read: " << error;
    ASSERT_EQ(t.scores, (std::vector<HighScore>{hs("Ali", 10, 2.5f)}));
  }
  for (const Case& c : cases) {
    // A fresh shape for each case, so edits do not add up.
    Shape s;
    c.edit(s);
    HighScoreTable t;
    std::string error;
    EXPECT_FALSE(decode(build(s), t, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // A refused stream must not leave the scores read up to the fault in the table.
    EXPECT_TRUE(t.scores.empty()) << c.what;
  }
}

class HighScoreFileOnDisk : public ::testing::Test {
 protected:
  // Each test gets a folder of its own, which the count of files below depends on.
  void SetUp() override { dir = el::testing::freshTestFolder(); }
  fs::path dir;
};

TEST_F(HighScoreFileOnDisk, LoadsSavesAndTellsMissingDamagedAndUnreadableApart) {
  const fs::path file = dir / "highscores.dat";
  HighScoreTable t;
  std::string error;
  // Tried before anything is saved: a file that is not there has its own status, different from
  // one that cannot be used.
  EXPECT_EQ(loadHighScoreFile(file, t, error), LoadStatus::Missing);
  t.add(hs("Ali", 1, 2));
  ASSERT_TRUE(saveHighScoreFile(file, t, error)) << error;
  // The second save goes over an existing file, a different case from creating it. Reading back
  // both scores shows that it replaced the first.
  t.add(hs("Bea", 3, 4));
  ASSERT_TRUE(saveHighScoreFile(file, t, error)) << error;
  HighScoreTable back;
  EXPECT_EQ(loadHighScoreFile(file, back, error), LoadStatus::Loaded);
  EXPECT_EQ(back.scores, t.scores);
  // Only the file: no temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // The length is given because the text begins with a zero byte, at which a plain literal would
  // end. The temporary stream closes at the end of the statement, so the bytes are on disk before
  // the load.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string("\x00\x01\x00\x00", 4);
  EXPECT_EQ(loadHighScoreFile(file, back, error), LoadStatus::Damaged);
  // back still held two scores from the load above, so an empty list shows that a failed load
  // clears the table it is given.
  EXPECT_TRUE(back.scores.empty());
  EXPECT_NE(error.find("at byte"), std::string::npos) << error;

  fs::remove(file);
  // A folder under the file's name exists but cannot be read as a file, which tells Unreadable
  // from Missing. Saving over it has to fail as well.
  fs::create_directory(file);
  EXPECT_EQ(loadHighScoreFile(file, back, error), LoadStatus::Unreadable);
  EXPECT_FALSE(saveHighScoreFile(file, t, error));
}

}  // namespace
}  // namespace el::game
