#pragma once
// The published MS-NRBF object stream format (the .NET binary formatter's files): a reader that
// turns a stream into a table of its objects, and a writer of the records, so that files read
// and written here are exchangeable with .NET programs.
//
// The reader follows the format's grammar: the header, library records, class records with or
// without member type information (and records that reuse an earlier class's layout), strings,
// arrays of every kind with their runs of nulls, primitive values, and references to objects
// defined anywhere in the stream. It refuses anything else by the format's rules and never
// trusts a length: every count is checked against the bytes left before anything is made of it,
// nesting is bounded, strings must be well-formed UTF-8, ids must be unique and every reference
// must lead to an object of the stream. It loads no type by name: what the objects mean is for
// the caller to check (see HighScoreFile in the game for one such caller). Method-call and
// method-return records (remoting messages) are refused.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace el::nrbf {

// PrimitiveTypeEnumeration of the format.
enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// BinaryTypeEnumeration: the kind of a class member or array element.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// A primitive value as written. Integers of every width are kept as 64-bit (signed or not),
// Single and Double as themselves, Char and Decimal as their text.
struct Primitive {
  PrimitiveType type = PrimitiveType::Int32;
  std::variant<bool, std::int64_t, std::uint64_t, float, double, std::string> value;
};

// A member or element: nothing (null), a primitive, or the id of an object of the stream.
struct Null {};
struct ObjectRef {
  std::int32_t id = 0;
};
using Value = std::variant<Null, Primitive, ObjectRef>;

// A class's name, library and member names, shared by every object of that layout.
struct ClassLayout {
  std::string name;     // the type's name as written ("System.Collections.Generic.List`1[[...]]")
  std::string library;  // the library's name; empty for the system library
  bool system = false;  // written as a system class (no library record)
  std::vector<std::string> memberNames;
};

struct ClassObject {
  std::shared_ptr<const ClassLayout> layout;
  std::vector<Value> values;  // one per member, in the order of the layout's names
  const std::string& name() const { return layout->name; }
  const std::string& library() const { return layout->library; }
  const std::vector<std::string>& memberNames() const { return layout->memberNames; }
  // The value of the member called `wanted`; null when the class has none.
  const Value* member(std::string_view wanted) const;
};

struct ArrayObject {
  std::int64_t length = 0;  // all elements, nulls included (the product of the lengths)
  std::vector<std::int32_t> lengths;
  std::vector<std::int32_t> lowerBounds;  // all 0 unless written with offsets
  BinaryType elementType = BinaryType::Object;
  std::string elementClass;  // for Class and SystemClass elements
  // The elements that are not null, by increasing index; a run of nulls costs nothing.
  std::vector<std::pair<std::int64_t, Value>> items;
  const Value* at(std::int64_t index) const;  // null for a null element
};

struct StringObject {
  std::string text;  // UTF-8, checked
};

using Object = std::variant<ClassObject, ArrayObject, StringObject>;

struct Document {
  std::int32_t rootId = 0;
  std::unordered_map<std::int32_t, Object> objects;
  std::map<std::int32_t, std::string> libraries;
  const Object* find(std::int32_t id) const;
  const Object* root() const { return find(rootId); }
  // What a value leads to: the object it refers to, or null for Null and primitives.
  const Object* resolve(const Value& v) const;
};

struct ReadLimits {
  int maxDepth = 32;  // records nested inside records (a class inside a class inside an array ...)
};

// Reads a whole stream. False with `error` ("at byte N: ...") when the bytes are not a stream
// of the format: truncated, damaged, or using records the format does not allow there. Bytes
// after the end record are refused too (a file holds one stream).
bool read(std::span<const std::uint8_t> bytes, Document& out, std::string& error,
          const ReadLimits& limits = {});

// Checks UTF-8 the way the reader does: shortest forms only, no surrogates, nothing past U+10FFFF.
bool validUtf8(std::string_view s);

// Writes records. The caller writes them in the format's order: header, libraries before the
// records that name them, the values of each class's members right after its record, the end.
class Writer {
 public:
  void header(std::int32_t rootId);
  void library(std::int32_t id, std::string_view name);
  struct Member {
    std::string_view name;
    BinaryType type;
    PrimitiveType primitive = PrimitiveType::Int32;  // for Primitive and PrimitiveArray
    std::string_view className = {};                 // for SystemClass and Class
    std::int32_t libraryId = 0;                      // for Class
  };
  // A class record with member type information: system (no library) or of a library.
  void systemClassWithMembersAndTypes(std::int32_t id, std::string_view name,
                                      std::span<const Member> members);
  void classWithMembersAndTypes(std::int32_t id, std::string_view name,
                                std::span<const Member> members, std::int32_t libraryId);
  // A class record that reuses the layout of the class record `metadataId`.
  void classWithId(std::int32_t id, std::int32_t metadataId);
  // A single-dimension array, written as the general array record.
  void singleArray(std::int32_t id, std::int32_t length, BinaryType elementType,
                   std::string_view className = {}, std::int32_t libraryId = 0);
  void string(std::int32_t id, std::string_view utf8);
  void reference(std::int32_t id);
  // `count` nulls in a row (array elements); one null is the single null record.
  void nulls(std::int32_t count);
  void end();
  // Raw values of primitive members.
  void int32(std::int32_t v);
  void single(float v);
  void byte(std::uint8_t v);

  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void lengthPrefixed(std::string_view s);
  void memberTypes(std::span<const Member> members);
  void classInfo(std::int32_t id, std::string_view name, std::span<const Member> members);
  std::string out_;
};

}  // namespace el::nrbf
