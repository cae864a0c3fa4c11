/*
 * Turns the bytes of a serialized .NET list into a HighScoreTable and back, and moves those bytes
 * from and to disk. Loading reads the whole file, parses it into a document of objects and walks
 * from the root list through its array to the records, checking type names, member sets and value
 * types on the way; the first mismatch ends it with a message in `error`. Saving numbers the
 * objects first, so that the list can point to its array, and the array to its records, before
 * these are written. The table carries capacity and version beside the results for the next save.
 */
#include "game/HighScoreFile.h"

#include <algorithm>
#include <limits>

#include "platform/store/FileSafety.h"
#include "platform/store/Nrbf.h"

namespace el::game {

namespace {

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kNameField = "<playerName>k__BackingField";
constexpr std::string_view kScoreField = "<score>k__BackingField";
constexpr std::string_view kTimeField = "<time>k__BackingField";

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// "System.Collections.Generic.List`1[[HighScore, ANY LIBRARY]]"
bool isHighScoreList(std::string_view name) {
  // The length test also keeps the subtraction below from going under zero: the name must have
  // room for the prefix and the closing brackets.
  if (name.substr(0, kListPrefix.size()) != kListPrefix || name.size() < kListPrefix.size() + 2)
    return false;
  if (name.substr(name.size() - 2) != "]]") return false;
  std::string_view inner = name.substr(kListPrefix.size(), name.size() - kListPrefix.size() - 2);
  return trim(inner.substr(0, inner.find(','))) == "HighScore";
}

// Members exactly `names` (in any order), each once.
bool hasExactly(const nrbf::ClassObject& c, std::initializer_list<std::string_view> names) {
  // Equal sizes plus one match for each name rule out extra, missing and repeated members. Callers
  // rely on this when they dereference the result of member() without a null test.
  const auto& members = c.memberNames();
  if (members.size() != names.size()) return false;
  for (std::string_view n : names)
    if (std::count(members.begin(), members.end(), n) != 1) return false;
  return true;
}

// Null when the value is absent, is not a primitive or has another primitive type, so one test by
// the caller covers all three. The integer types are held widened to 64 bits, which is why callers
// take an Int32 out as int64 and narrow it.
const nrbf::Primitive* primitiveOf(const nrbf::Value* v, nrbf::PrimitiveType t) {
  auto* p = v ? std::get_if<nrbf::Primitive>(v) : nullptr;
  return p && p->type == t ? p : nullptr;
}

bool fail(std::string& error, std::string what) {
  error = std::move(what);
  return false;
}

// Fills `out` from one list entry, or returns false with a message that names the entry by
// `index`. `out` may be partly filled on failure, so the caller drops it then.
bool decodeRecord(const nrbf::Document& doc, const nrbf::Object* o, std::int64_t index,
                  HighScore& out, std::string& error) {
  const std::string where = "entry " + std::to_string(index) + " of the list";
  auto* c = o ? std::get_if<nrbf::ClassObject>(o) : nullptr;
  if (!c) return fail(error, where + " is not an object");
  if (c->name() != "HighScore")
    return fail(error, where + " is a " + c->name() + ", not a HighScore");
  if (!hasExactly(*c, {kNameField, kScoreField, kTimeField}))
    return fail(error, where + " does not have exactly the members playerName, score and time");
  const nrbf::Value* name = c->member(kNameField);
  // A null name is valid and stays distinct from an empty one: it leaves playerName without a
  // value. Any other value must resolve to a string object.
  if (std::holds_alternative<nrbf::Null>(*name)) {
    out.playerName.reset();
  } else {
    auto* s = doc.resolve(*name) ? std::get_if<nrbf::StringObject>(doc.resolve(*name)) : nullptr;
    if (!s) return fail(error, where + ": the player name is not a text");
    out.playerName = s->text;
  }
  auto* score = primitiveOf(c->member(kScoreField), nrbf::PrimitiveType::Int32);
  if (!score) return fail(error, where + ": the score is not a 32-bit integer");
  out.score = static_cast<std::int32_t>(std::get<std::int64_t>(score->value));
  auto* time = primitiveOf(c->member(kTimeField), nrbf::PrimitiveType::Single);
  if (!time) return fail(error, where + ": the time is not a single-precision number");
  out.time = std::get<float>(time->value);
  return true;
}

}  // namespace

// Doubles from 4 until `count` fits: 3 gives 4, 5 gives 8, 9 gives 16. The work is done in 64 bits
// so that the last doubling, to 2147483648, can be cut to the 32-bit maximum instead of
// overflowing.
std::int32_t grownCapacity(std::int64_t count) {
  if (count <= 0) return 0;
  std::int64_t c = 4;
  while (c < count) c *= 2;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(c, std::numeric_limits<std::int32_t>::max()));
}

void HighScoreTable::add(HighScore h) {
  const auto n = static_cast<std::int64_t>(scores.size());
  if (n >= capacity) {
    std::int64_t c = capacity == 0 ? 4 : std::int64_t(capacity) * 2;
    // Doubling is not enough when the capacity was set below the number of results: with 3 results
    // and capacity 1, doubling gives 2, and this raises it to the 4 needed.
    if (c < n + 1) c = n + 1;
    capacity = static_cast<std::int32_t>(
        std::min<std::int64_t>(c, std::numeric_limits<std::int32_t>::max()));
  }
  scores.push_back(std::move(h));
  // The .NET counter wraps around.
  version = static_cast<std::int32_t>(static_cast<std::uint32_t>(version) + 1u);
}

// Resets the capacity, version and null count too, so the next add starts from a capacity of 4
// again.
void HighScoreTable::clear() { *this = HighScoreTable{}; }

// Sorts a copy, so the table keeps its submission order. The stable sort is what leaves equal
// scores in that order; an `n` beyond the size returns all of them, and 0 returns none.
std::vector<HighScore> HighScoreTable::best(long n) const {
  std::vector<HighScore> sorted = scores;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const HighScore& a, const HighScore& b) { return a.score > b.score; });
  if (n >= 0 && static_cast<size_t>(n) < sorted.size()) sorted.resize(static_cast<size_t>(n));
  return sorted;
}

bool decodeHighScores(std::span<const std::uint8_t> bytes, HighScoreTable& out,
                      std::string& error) {
  out = HighScoreTable{};
  nrbf::Document doc;
  if (!nrbf::read(bytes, doc, error)) return false;
  auto* list = std::get_if<nrbf::ClassObject>(doc.root());
  if (!list) return fail(error, "the root object is not a list of HighScore");
  if (!isHighScoreList(list->name()))
    return fail(error, "the root object is a " + list->name() + ", not a list of HighScore");
  if (!hasExactly(*list, {"_items", "_size", "_version"}))
    return fail(error, "the list does not have exactly the members _items, _size and _version");
  auto* size = primitiveOf(list->member("_size"), nrbf::PrimitiveType::Int32);
  auto* version = primitiveOf(list->member("_version"), nrbf::PrimitiveType::Int32);
  if (!size || !version) return fail(error, "the list's _size or _version is not a 32-bit integer");
  // The array may be stored as a reference to an object further on, so the member is resolved
  // before its kind is tested.
  auto* items = doc.resolve(*list->member("_items"))
                    ? std::get_if<nrbf::ArrayObject>(doc.resolve(*list->member("_items")))
                    : nullptr;
  if (!items) return fail(error, "the list's _items is not an array");
  if (items->lengths.size() != 1 || items->lowerBounds[0] != 0)
    return fail(error, "the list's _items is not an array of one dimension from 0");
  // The count must fit the array, or the null count and the capacity worked out below would
  // describe places that do not exist.
  const std::int64_t count = std::get<std::int64_t>(size->value);
  if (count < 0 || count > items->length)
    return fail(error, "the list's count " + std::to_string(count) + " does not fit its " +
                           std::to_string(items->length) + " places");
  std::int64_t present = 0;
  // Entries are keyed by their index and visited in ascending order, so the loop can stop at the
  // first one past the count. Indexes without an entry are the nulls: a count of 5 with entries 0,
  // 1 and 3 gives 3 present, 2 null entries and a capacity of 4.
  for (auto it = items->items.begin(); it != items->items.end() && it->first < count; ++it) {
    HighScore h;
    if (!decodeRecord(doc, doc.resolve(it->second), it->first, h, error)) return false;
    out.scores.push_back(std::move(h));
    ++present;
  }
  out.nullEntries = count - present;
  out.version = static_cast<std::int32_t>(std::get<std::int64_t>(version->value));
  // Spare room is kept as read; a list written without its null entries is given the room the
  // .NET list would have for what is left.
  out.capacity =
      out.nullEntries ? grownCapacity(present) : static_cast<std::int32_t>(items->length);
  return true;
}

std::string encodeHighScores(const HighScoreTable& table) {
  using nrbf::BinaryType;
  using nrbf::PrimitiveType;
  // Object ids must not collide: records take the ids from 4 on, and name strings follow the last
  // record. Two records get 4 and 5, their names 6 and 7.
  constexpr std::int32_t kList = 1, kLibrary = 2, kItems = 3, kFirstRecord = 4;
  const auto count = static_cast<std::int32_t>(table.scores.size());
  // Never below the count, so the number of trailing nulls written after the references cannot be
  // negative.
  const std::int32_t capacity = std::max(table.capacity, count);
  const std::string listName =
      std::string(kListPrefix) + "HighScore, " + std::string(kHighScoreLibrary) + "]]";

  nrbf::Writer w;
  w.header(kList);
  w.library(kLibrary, kHighScoreLibrary);
  const nrbf::Writer::Member listMembers[] = {
      {"_items", BinaryType::Class, PrimitiveType::Int32, "HighScore[]", kLibrary},
      {"_size", BinaryType::Primitive, PrimitiveType::Int32},
      {"_version", BinaryType::Primitive, PrimitiveType::Int32},
  };
  w.systemClassWithMembersAndTypes(kList, listName, listMembers);
  // The values must come in the order of listMembers, since the stream does not name them again.
  w.reference(kItems);
  w.int32(count);
  w.int32(table.version);

  w.singleArray(kItems, capacity, BinaryType::Class, "HighScore", kLibrary);
  for (std::int32_t i = 0; i < count; ++i) w.reference(kFirstRecord + i);
  w.nulls(capacity - count);

  const nrbf::Writer::Member recordMembers[] = {
      {kNameField, BinaryType::String},
      {kScoreField, BinaryType::Primitive, PrimitiveType::Int32},
      {kTimeField, BinaryType::Primitive, PrimitiveType::Single},
  };
  std::int32_t nextString = kFirstRecord + count;
  for (std::int32_t i = 0; i < count; ++i) {
    const HighScore& h = table.scores[static_cast<size_t>(i)];
    // The first record carries the class description, and later ones point back to it by its id.
    // Members of each record follow in the order of recordMembers.
    if (i == 0)
      w.classWithMembersAndTypes(kFirstRecord, "HighScore", recordMembers, kLibrary);
    else
      w.classWithId(kFirstRecord + i, kFirstRecord);
    // A null name is written as a null record and uses up no string id.
    if (h.playerName)
      w.string(nextString++, *h.playerName);
    else
      w.nulls(1);
    w.int32(h.score);
    w.single(h.time);
  }
  w.end();
  return w.take();
}

LoadStatus loadHighScoreFile(const std::filesystem::path& file, HighScoreTable& out,
                             std::string& error) {
  out = HighScoreTable{};
  std::string bytes;
  switch (readWholeFile(file, bytes, error)) {
    case ReadStatus::Missing:
      return LoadStatus::Missing;
    case ReadStatus::Failed:
      return LoadStatus::Unreadable;
    case ReadStatus::Read:
      break;
  }
  std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size());
  // Decoding can fail after some entries were already appended, so the table is emptied again to
  // keep half a list from reaching the caller.
  if (!decodeHighScores(view, out, error)) {
    out = HighScoreTable{};
    return LoadStatus::Damaged;
  }
  return LoadStatus::Loaded;
}

bool saveHighScoreFile(const std::filesystem::path& file, const HighScoreTable& table,
                       std::string& error) {
  // The bytes are complete in memory before the file is touched.
  return writeFileAtomically(file, encodeHighScores(table), error);
}

}  // namespace el::game
