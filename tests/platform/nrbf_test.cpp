// The MS-NRBF reader on streams built record by record: what the grammar allows is read (with
// forward references, untyped classes, reused layouts, the short array records), and each way a
// stream can be wrong is refused with the place and the reason, never a crash.
#include "platform/store/Nrbf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace el::nrbf {
namespace {

// Raw bytes for what the writer does not make.
struct Bytes {
  // The methods append here and return the object itself, so a chain of calls reads in stream
  // order.
  std::string s;
  Bytes& u8(std::uint8_t v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
  // Writes the lowest byte first: 1000 becomes E8 03 00 00. The shift works on the unsigned value,
  // so -1 gives four FF bytes.
  Bytes& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      u8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // The length goes into a single byte, which is right up to 127 bytes; from 128 on the format
  // continues the length in further bytes, seven bits in each, and a test has to write those by
  // hand.
  Bytes& text(std::string_view t) {
    u8(static_cast<std::uint8_t>(t.size()));
    s.append(t);
    return *this;
  }
  // No length is written. Bytes that include a zero must come in as a std::string with its size,
  // since a bare literal would end at the first zero.
  Bytes& raw(std::string_view t) {
    s.append(t);
    return *this;
  }
  // Record type 0, the root's id, a header id of -1, then version 1.0 as major and minor.
  Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
};

// Passes a view of the string's bytes without copying them, so the string has to live until read
// returns, as the temporaries in these tests do.
bool readText(const std::string& s, Document& d, std::string& error) {
  return read({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, d, error);
}

TEST(Nrbf, ReadsForwardReferencesUntypedClassesAndReusedLayouts) {
  // Root: an untyped class whose members are a reference to an array defined later, a typed
  // primitive and a string; the array holds two records of one layout, a run of nulls and a
  // reference to the string, which is shared.
  Bytes b;
  b.header(1);
  // The library record comes before the class that names its id, 2; the other way round is
  // refused.
  b.u8(12).i32(2).text("Lib");
  // This record lists member names but no types, so each of the three values below has to be a
  // record that says what it is.
  b.u8(3).i32(1).text("Root").i32(3).text("items").text("count").text("name").i32(
      2);                          // ClassWithMembers
  b.u8(9).i32(3);                  // items: a reference to what comes later
  b.u8(8).u8(8).i32(42);           // count: Int32 42, typed
  b.u8(6).i32(10).text("shared");  // name: a string
  // The six elements are two class records, a run of three nulls and one reference.
  b.u8(16).i32(3).i32(6);          // ArraySingleObject of 6
  // Here the member is declared as a primitive (0) of type Single (11), so its value follows as
  // four bare bytes with no record around them.
  b.u8(5).i32(4).text("Rec").i32(1).text("v").u8(0).u8(11).i32(2);  // typed class, one Single
  b.raw(std::string("\x00\x00\x80\x3f", 4));                        // 1.0f
  // Gives the new object id 5 and takes name, members and types from object 4, so just the value
  // follows.
  b.u8(1).i32(5).i32(4).raw(std::string("\x00\x00\x00\x40", 4));    // same layout, 2.0f
  b.u8(13).u8(3);                                                   // three nulls
  b.u8(9).i32(10);                                                  // the shared string
  b.u8(11);
  Document d;
  std::string error;
  ASSERT_TRUE(readText(b.s, d, error)) << error;
  auto& root = std::get<ClassObject>(*d.root());
  EXPECT_EQ(root.name(), "Root");
  EXPECT_EQ(root.library(), "Lib");
  EXPECT_EQ(std::get<std::int64_t>(std::get<Primitive>(*root.member("count")).value), 42);
  auto& items = std::get<ArrayObject>(*d.resolve(*root.member("items")));
  EXPECT_EQ(items.length, 6);
  // The run of nulls takes no entries: three elements are stored for a length of 6, and at() still
  // counts the nulls, so the shared string is found at index 5.
  EXPECT_EQ(items.items.size(), 3u);
  EXPECT_EQ(items.at(2), nullptr);
  // resolve takes an object that stands in place as well as a reference, so both kinds of element
  // are read the same way.
  auto& second = std::get<ClassObject>(*d.resolve(*items.at(1)));
  EXPECT_EQ(second.name(), "Rec");
  EXPECT_EQ(std::get<float>(std::get<Primitive>(second.values[0]).value), 2.0f);
  EXPECT_EQ(std::get<StringObject>(*d.resolve(*items.at(5))).text, "shared");
}

TEST(Nrbf, ReadsPrimitiveAndStringArraysAndLibrariesBetweenRecords) {
  Bytes b;
  b.header(1);
  // 7 and 6 are the types of the two members. The 8 after them says that the first array holds
  // Int32; a string array needs no such detail.
  b.u8(4).i32(1).text("System.Thing").i32(2).text("a").text("b").u8(7).u8(6).u8(8);  // Int32[],
                                                                                     // string[]
  b.u8(15).i32(2).i32(3).u8(8).i32(7).i32(8).i32(9);                                 // Int32[3]
  // The two elements are the string with id 4 and a null, record 10.
  b.u8(17).i32(3).i32(2).u8(6).i32(4).text("x").u8(10);                              // string[2]
  b.u8(12).i32(9).text("Late");  // a library, then the end
  b.u8(11);
  Document d;
  std::string error;
  ASSERT_TRUE(readText(b.s, d, error)) << error;
  auto& a = std::get<ArrayObject>(*d.resolve(*std::get<ClassObject>(*d.root()).member("a")));
  // An Int32 is kept widened to 64 bits, which is why it is read back as std::int64_t.
  EXPECT_EQ(std::get<std::int64_t>(std::get<Primitive>(*a.at(2)).value), 9);
  EXPECT_EQ(d.libraries.at(9), "Late");
}

struct Bad {
  const char* what;
  // A function, so the bytes are built when the case runs and not while the table is set up.
  std::function<std::string()> bytes;
  // A part of the expected message, not all of it.
  const char* reason;
};

// The callback writes the record for the member's value, of whatever kind. If it writes nothing,
// the end record stands where the value belongs, which is the case of an end inside an object.
std::string classWithOneString(std::function<void(Bytes&)> value) {
  Bytes b;
  b.header(1);
  b.u8(4).i32(1).text("C").i32(1).text("m").u8(2);  // one member of type Object
  value(b);
  b.u8(11);
  return b.s;
}

// Many streams stop right after the wrong bytes, so the reader has to refuse them there and not at
// a later end. The length E8 07 is 0x68 + 7 x 128 = 1000, and FF FF FF FF 0F is 2^32 - 1. The
// array of 65536 x 65536 has 2^32 elements, a product that would wrap to 0 in 32 bits.
const Bad kBad[] = {
    {"empty", [] { return std::string(); }, "ends inside a record"},
    {"no header", [] { return Bytes().u8(11).s; }, "does not begin with the header"},
    {"version 2.0", [] { return Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).u8(11).s; },
     "version 2.0"},
    {"header only", [] { return Bytes().header().s; }, "ends inside a record"},
    {"unknown record", [] { return Bytes().header().u8(0x30).s; },
     "record type 48, which is not one of the format's"},
    {"reference at the top", [] { return Bytes().header().u8(9).i32(1).u8(11).s; },
     "outside any object"},
    {"method call", [] { return Bytes().header().u8(21).s; }, "remoting message"},
    {"second header", [] { return Bytes().header().header().s; }, "a second header"},
    {"bytes after the end", [] { return Bytes().header().u8(6).i32(1).text("a").u8(11).u8(0).s; },
     "1 bytes after the end"},
    {"text longer than the file",
     [] { return Bytes().header().u8(6).i32(1).u8(0xE8).u8(0x07).raw("abc").s; },
     "a text of 1000 bytes, with 3 left"},
    {"text length past 2^31",
     [] { return Bytes().header().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x0F).s; },
     "past 2^31"},
    {"overlong UTF-8", [] { return Bytes().header().u8(6).i32(1).text("\xC0\x80").u8(11).s; },
     "not valid UTF-8"},
    {"surrogate in UTF-8",
     [] { return Bytes().header().u8(6).i32(1).text("\xED\xA0\x80").u8(11).s; }, "not valid UTF-8"},
    {"cut UTF-8", [] { return Bytes().header().u8(6).i32(1).text("ab\xE2\x82").u8(11).s; },
     "not valid UTF-8"},
    {"id twice",
     [] { return Bytes().header().u8(6).i32(1).text("a").u8(6).i32(1).text("b").u8(11).s; },
     "used twice"},
    {"id 0", [] { return Bytes().header().u8(6).i32(0).text("a").u8(11).s; }, "object id 0"},
    {"dangling reference", [] { return classWithOneString([](Bytes& b) { b.u8(9).i32(77); }); },
     "object 77, which the stream does not hold"},
    {"root not in the stream", [] { return Bytes().header(5).u8(6).i32(1).text("a").u8(11).s; },
     "root object 5"},
    {"negative member count", [] { return Bytes().header().u8(2).i32(1).text("C").i32(-1).s; },
     "negative member count"},
    {"member count past the bytes",
     [] { return Bytes().header().u8(2).i32(1).text("C").i32(100000).u8(11).s; },
     "a member count of 100000"},
    {"member type 9",
     [] { return Bytes().header().u8(4).i32(1).text("C").i32(1).text("m").u8(9).s; },
     "member type 9"},
    {"primitive type 4",
     [] { return Bytes().header().u8(4).i32(1).text("C").i32(1).text("m").u8(0).u8(4).s; },
     "primitive type 4"},
    {"library named before its record",
     [] { return Bytes().header().u8(3).i32(1).text("C").i32(0).i32(5).u8(11).s; },
     "library 5 is named before its library record"},
    {"layout that is not there", [] { return Bytes().header().u8(1).i32(1).i32(9).u8(11).s; },
     "comes before it nowhere"},
    {"nulls as a member", [] { return classWithOneString([](Bytes& b) { b.u8(13).u8(2); }); },
     "outside an array"},
    {"end inside an object", [] { return classWithOneString([](Bytes&) {}); },
     "end of the stream inside an object"},
    {"negative array length", [] { return Bytes().header().u8(16).i32(1).i32(-5).s; },
     "negative array length"},
    {"array of 2^31 elements",
     [] { return Bytes().header().u8(7).i32(1).u8(2).i32(2).i32(65536).i32(65536).s; },
     "more than 2^31"},
    {"array of rank 33", [] { return Bytes().header().u8(7).i32(1).u8(2).i32(33).s; }, "rank 33"},
    {"single array of rank 2", [] { return Bytes().header().u8(7).i32(1).u8(0).i32(2).s; },
     "single or jagged array of rank 2"},
    {"nulls past the end",
     [] { return Bytes().header().u8(16).i32(1).i32(3).u8(13).u8(4).u8(11).s; },
     "a run of 4 nulls past the array's end"},
    {"a run of no nulls", [] { return Bytes().header().u8(16).i32(1).i32(3).u8(14).i32(0).s; },
     "a run of no nulls"},
    {"primitive array past the bytes",
     [] { return Bytes().header().u8(15).i32(1).i32(1000).u8(8).i32(1).s; },
     "an array of 1000 values with 4 bytes left"},
    {"records nested too deep",
     [] {
       Bytes b;
       b.header();
       // Each array has one element, which is the next array, so 40 of them nest. The ids differ
       // so that a repeated id is not what stops the reader, and the depth must be refused before
       // the bytes run out.
       for (int i = 0; i < 40; ++i) b.u8(16).i32(i + 1).i32(1);
       return b.s;
     },
     "nested more than 32 deep"},
};

TEST(Nrbf, RefusesWhatTheFormatDoesNotAllow) {
  for (const Bad& c : kBad) {
    // A fresh document for each case, so that the last check shows a refused stream leaves no
    // objects behind.
    Document d;
    std::string error;
    EXPECT_FALSE(readText(c.bytes(), d, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // Searching backwards from position 0 matches at the very start alone, so the message has to
    // open with the place.
    EXPECT_EQ(error.rfind("at byte ", 0), 0u) << c.what << ": " << error;
    EXPECT_TRUE(d.objects.empty()) << c.what;
  }
}

TEST(Nrbf, EveryCutOfAStreamIsRefused) {
  Writer w;
  w.header(1);
  w.library(2, "L");
  const Writer::Member members[] = {{"a", BinaryType::String},
                                    {"b", BinaryType::Primitive, PrimitiveType::Int32}};
  w.classWithMembersAndTypes(1, "C", members, 2);
  // The values follow in the order of the members: a string is a record with its own id, while the
  // Int32 after it is bare bytes. The two-byte letter lets one of the cuts fall inside a
  // character.
  w.string(3, "h\xC3\xA9llo");
  w.int32(5);
  w.end();
  const std::string whole = w.bytes();
  Document d;
  std::string error;
  // The whole stream has to be readable first, or the refusals below would prove nothing about the
  // cuts.
  ASSERT_TRUE(readText(whole, d, error)) << error;
  // Runs from the empty stream to the one that lacks just its last byte, the end record.
  for (size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(readText(whole.substr(0, n), d, error)) << n;
}

TEST(Nrbf, Utf8Check) {
  EXPECT_TRUE(validUtf8("plain"));
  // Covers a character of two bytes and one of four.
  EXPECT_TRUE(validUtf8("Zo\xC3\xAB \xF0\x9F\x9A\x97"));
  // These bytes decode to 0x110000, one more than the highest code point.
  EXPECT_FALSE(validUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  // A continuation byte with no leading byte before it.
  EXPECT_FALSE(validUtf8("\x80"));
  // Three bytes for 0x2F, which fits in one.
  EXPECT_FALSE(validUtf8("\xE0\x80\xAF"));  // overlong
}

}  // namespace
}  // namespace el::nrbf
