/*
 * Parses an NRBF object stream into a Document of objects keyed by id, and writes the records of
 * such a stream. read() hands the bytes to a Reader, whose run() takes top-level records; value()
 * sends classes and arrays to classRecord() and arrayRecord(), which call value() again for
 * members and elements. Nested objects are stored in the same id table as top-level ones, and the
 * place that holds them gets an ObjectRef. References may point forward, so they are gathered and
 * checked after the end record. The Writer appends records in call order, which must match what
 * the Reader expects.
 */
#include "platform/store/Nrbf.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace el::nrbf {

namespace {

// RecordTypeEnumeration of the format.
enum Record : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// BinaryArrayTypeEnumeration.
enum ArrayKind : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  // Kinds from here on carry lower bounds, so arrayRecord() tests with >= and the order of the
  // values matters.
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5
};

constexpr int kMaxRank = 32;

bool validPrimitive(std::uint8_t t) { return t >= 1 && t <= 16 && t != 4; }

// Bytes of a primitive of fixed size; 0 for Char and Decimal, whose size varies.
size_t fixedSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

struct MemberType {
  BinaryType type = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;
  std::string className;
};

// A class record's layout, kept for the records that reuse it (ClassWithId).
struct Layout {
  // Every object read with this layout points to the one ClassLayout, while `typed` and `types`
  // serve only the reading.
  std::shared_ptr<ClassLayout> shared = std::make_shared<ClassLayout>();
  bool typed = false;
  std::vector<MemberType> types;
};

// Walks the bytes with pos_ as the cursor. Each reading method returns false only after error_ has
// been set, so callers just pass the failure up and the first message stands. Objects and
// libraries go straight into the document, which is left half-filled on failure for read() to
// clear.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, Document& doc, std::string& error,
         const ReadLimits& limits)
      : bytes_(bytes), doc_(doc), error_(error), limits_(limits) {}

  // Reads the header, then records until MessageEnd, then checks what can only be known at the
  // end: no bytes left over, and a target for each reference and for the root.
  bool run() {
    std::uint8_t type = 0;
    if (!u8(type)) return false;
    if (type != SerializedStreamHeader)
      return failAt(0, "not an object stream: it does not begin with the header record");
    std::int32_t root = 0, headerId = 0, major = 0, minor = 0;
    if (!i32(root) || !i32(headerId) || !i32(major) || !i32(minor)) return false;
    // The header is 17 bytes: the record type at 0, root id at 1, header id at 5, major at 9 and
    // minor at 13. With pos_ at 17, pos_ - 8 points the message at the major version.
    if (major != 1 || minor != 0)
      return failAt(pos_ - 8, "version " + std::to_string(major) + "." + std::to_string(minor) +
                                  " of the format, not 1.0");
    doc_.rootId = root;
    for (;;) {
      const size_t at = pos_;
      if (!u8(type)) return false;
      if (type == MessageEnd) break;
      if (type == BinaryLibrary) {
        if (!library()) return false;
        continue;
      }
      Value ignored;
      std::int64_t nulls = 0;
      // value() reads the type byte itself, so the cursor goes back over the one just peeked at.
      pos_ = at;
      if (!value(ignored, 0, false, nulls, true)) return false;
    }
    if (pos_ != bytes_.size())
      return fail(std::to_string(bytes_.size() - pos_) + " bytes after the end of the stream");
    for (const auto& [id, at] : refs_)
      if (!doc_.objects.count(id))
        return failAt(
            at, "a reference to object " + std::to_string(id) + ", which the stream does not hold");
    if (!doc_.objects.count(root))
      return failAt(1, "the root object " + std::to_string(root) + " is not in the stream");
    return true;
  }

 private:
  size_t left() const { return bytes_.size() - pos_; }

  bool failAt(size_t at, const std::string& what) {
    error_ = "at byte " + std::to_string(at) + ": " + what;
    return false;
  }
  bool fail(const std::string& what) { return failAt(pos_, what); }
  bool need(size_t n, const char* what) {
    if (left() >= n) return true;
    return fail(std::string("the stream ends inside ") + what);
  }

  bool u8(std::uint8_t& v) {
    if (!need(1, "a record")) return false;
    v = bytes_[pos_++];
    return true;
  }
  template <class T>
  bool raw(T& v, const char* what) {
    if (!need(sizeof(T), what)) return false;
    std::memcpy(&v, bytes_.data() + pos_, sizeof(T));  // the format is little-endian, as are we
    pos_ += sizeof(T);
    return true;
  }
  bool i32(std::int32_t& v) { return raw(v, "a number"); }

  bool count(std::int32_t& v, const char* what) {
    const size_t at = pos_;
    if (!i32(v)) return false;
    if (v < 0)
      return failAt(at, std::string("a negative ") + what + " (" + std::to_string(v) + ")");
    return true;
  }

  // Reads the id of a new object and refuses one already taken, so the later emplace() into the
  // table always inserts. The id is not reserved here: the caller must add the object before it
  // reads anything that may hold ids.
  bool objectId(std::int32_t& id) {
    const size_t at = pos_;
    if (!i32(id)) return false;
    if (id == 0) return failAt(at, "object id 0, which the format does not allow");
    if (doc_.objects.count(id))
      return failAt(at, "object id " + std::to_string(id) + " is used twice");
    return true;
  }

  // LengthPrefixedString: a 7-bit encoded length of at most five bytes, then UTF-8.
  bool text(std::string& out) {
    const size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!need(1, "the length of a text")) return false;
      b = bytes_[pos_++];
      // Four bytes give 28 bits, so the fifth may add only three more: any of the bits in 0xF8 set
      // means a length of 2^31 or above, or yet another byte.
      if (i == 4) {
        if (b & 0xF8) return failAt(at, "a text length past 2^31");
        length |= std::uint32_t(b) << 28;
        break;
      }
      // Low groups come first: 0xAC 0x02 gives 0x2C, then 2 << 7 = 256, in all 300.
      length |= std::uint32_t(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (length > left())
      return failAt(at, "a text of " + std::to_string(length) + " bytes, with " +
                            std::to_string(left()) + " left");
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    if (!validUtf8(out)) return failAt(pos_, "a text that is not valid UTF-8");
    pos_ += length;
    return true;
  }

  bool primitiveType(PrimitiveType& t) {
    const size_t at = pos_;
    std::uint8_t b = 0;
    if (!u8(b)) return false;
    if (!validPrimitive(b))
      return failAt(at,
                    "primitive type " + std::to_string(b) + ", which is not one of the format's");
    t = static_cast<PrimitiveType>(b);
    return true;
  }

  // Reads a bare value, with no record type before it. Integers widen to 64 bits, signed or not by
  // type, and p.type keeps the width they had; Char and Decimal are kept as text.
  bool primitive(PrimitiveType t, Primitive& p) {
    p.type = t;
    switch (t) {
      case PrimitiveType::Boolean: {
        std::uint8_t b = 0;
        if (!raw(b, "a value")) return false;
        p.value = b != 0;
        return true;
      }
      case PrimitiveType::Byte:
        return unsignedOf<std::uint8_t>(p);
      case PrimitiveType::UInt16:
        return unsignedOf<std::uint16_t>(p);
      case PrimitiveType::UInt32:
        return unsignedOf<std::uint32_t>(p);
      case PrimitiveType::UInt64:
      case PrimitiveType::DateTime:
        return unsignedOf<std::uint64_t>(p);
      case PrimitiveType::SByte:
        return signedOf<std::int8_t>(p);
      case PrimitiveType::Int16:
        return signedOf<std::int16_t>(p);
      case PrimitiveType::Int32:
        return signedOf<std::int32_t>(p);
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan:
        return signedOf<std::int64_t>(p);
      case PrimitiveType::Single: {
        float f = 0;
        if (!raw(f, "a value")) return false;
        p.value = f;
        return true;
      }
      case PrimitiveType::Double: {
        double d = 0;
        if (!raw(d, "a value")) return false;
        p.value = d;
        return true;
      }
      case PrimitiveType::Char: {
        // One character in UTF-8: the lead byte says how many bytes.
        if (!need(1, "a character")) return false;
        const std::uint8_t lead = bytes_[pos_];
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
        // byte such as 0x80 fits no case and gives 0.
        size_t n = lead < 0x80         ? 1
                   : (lead >> 5) == 6  ? 2
                   : (lead >> 4) == 14 ? 3
                   : (lead >> 3) == 30 ? 4
                                       : 0;
        if (n == 0) return fail("a character that is not valid UTF-8");
        if (!need(n, "a character")) return false;
        std::string c(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        if (!validUtf8(c)) return fail("a character that is not valid UTF-8");
        pos_ += n;
        p.value = std::move(c);
        return true;
      }
      case PrimitiveType::Decimal: {
        std::string s;
        if (!text(s)) return false;
        p.value = std::move(s);
        return true;
      }
      default:
        return fail("a primitive value of a type that has none");
    }
  }
  template <class T>
  bool unsignedOf(Primitive& p) {
    T v{};
    if (!raw(v, "a value")) return false;
    p.value = std::uint64_t(v);
    return true;
  }
  template <class T>
  bool signedOf(Primitive& p) {
    T v{};
    if (!raw(v, "a value")) return false;
    p.value = std::int64_t(v);
    return true;
  }

  bool library() {
    std::int32_t id = 0;
    const size_t at = pos_;
    if (!i32(id)) return false;
    if (id == 0) return failAt(at, "library id 0, which the format does not allow");
    if (doc_.libraries.count(id))
      return failAt(at, "library id " + std::to_string(id) + " is used twice");
    std::string name;
    if (!text(name)) return false;
    doc_.libraries[id] = std::move(name);
    return true;
  }

  bool libraryName(std::string& out) {
    const size_t at = pos_;
    std::int32_t id = 0;
    if (!i32(id)) return false;
    auto it = doc_.libraries.find(id);
    if (it == doc_.libraries.end())
      return failAt(at, "library " + std::to_string(id) + " is named before its library record");
    out = it->second;
    return true;
  }

  // ClassInfo: id, name, member count, member names.
  bool classInfo(std::int32_t& id, Layout& l) {
    if (!objectId(id) || !text(l.shared->name)) return false;
    std::int32_t n = 0;
    if (!count(n, "member count")) return false;
    // Each name takes at least its length byte, so a count above the bytes left is false; this
    // bounds the resize below.
    if (static_cast<size_t>(n) > left())
      return fail("a member count of " + std::to_string(n) + " with " + std::to_string(left()) +
                  " bytes left");
    l.shared->memberNames.resize(static_cast<size_t>(n));
    for (auto& name : l.shared->memberNames)
      if (!text(name)) return false;
    return true;
  }

  // MemberTypeInfo: one BinaryType per member, then what each needs.
  bool memberTypes(Layout& l) {
    l.typed = true;
    const size_t n = l.shared->memberNames.size();
    if (!need(n, "the member types")) return false;
    l.types.resize(n);
    // The type bytes stand together, and what they need follows in a second run, hence two loops.
    // Members of type Primitive, String and Class give three type bytes, then a primitive type for
    // the first, nothing for the second, and a class name with library id for the third.
    for (auto& t : l.types) {
      const std::uint8_t b = bytes_[pos_];
      if (b > 7)
        return fail("member type " + std::to_string(b) + ", which is not one of the format's");
      t.type = static_cast<BinaryType>(b);
      ++pos_;
    }
    for (auto& t : l.types) {
      if (!typeInfo(t.type, t.primitive, t.className)) return false;
      if (t.type == BinaryType::Primitive &&
          (t.primitive == PrimitiveType::Null || t.primitive == PrimitiveType::String))
        return fail("a primitive member of type null or string");
    }
    return true;
  }

  bool typeInfo(BinaryType type, PrimitiveType& primitive, std::string& className) {
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        return primitiveType(primitive);
      case BinaryType::SystemClass:
        return text(className);
      case BinaryType::Class: {
        // Read to move past the id and to check that the library was declared; the name itself is
        // dropped.
        std::string lib;
        return text(className) && libraryName(lib);
      }
      default:
        return true;
    }
  }

  // Reads a class record and its member values, and stores the object under its id. ClassWithId
  // takes the layout of an earlier full record; the other kinds read their own and keep it in
  // layouts_ under the object's id. `depth` is that of the record itself; members go one deeper.
  bool classRecord(std::uint8_t kind, ObjectRef& out, int depth) {
    std::int32_t id = 0;
    const Layout* l = nullptr;
    if (kind == ClassWithId) {
      const size_t at = pos_;
      if (!objectId(id)) return false;
      std::int32_t meta = 0;
      if (!i32(meta)) return false;
      // layouts_ holds only ids of records that spelled out a layout, so object 7 built with
      // ClassWithId from 3 cannot itself serve as the source for another: that one must name 3
      // too.
      auto it = layouts_.find(meta);
      if (it == layouts_.end())
        return failAt(at + 4, "a class that reuses the layout of " + std::to_string(meta) +
                                  ", which comes before it nowhere");
      l = &it->second;
    } else {
      Layout layout;
      if (!classInfo(id, layout)) return false;
      layout.shared->system =
          kind == SystemClassWithMembers || kind == SystemClassWithMembersAndTypes;
      if (kind == SystemClassWithMembersAndTypes || kind == ClassWithMembersAndTypes)
        if (!memberTypes(layout)) return false;
      // The library id comes after the member types, so this read cannot move above them. System
      // classes have none.
      if (!layout.shared->system && !libraryName(layout.shared->library)) return false;
      // The pointer stays good while nested classes add their layouts, because map insertion moves
      // no elements.
      l = &layouts_.emplace(id, std::move(layout)).first->second;
    }
    // The object takes its id before its members are read, so that a member cannot take it;
    // the table keeps references to its objects valid as it grows.
    auto& c =
        std::get<ClassObject>(doc_.objects.emplace(id, ClassObject{l->shared, {}}).first->second);
    const size_t members = l->shared->memberNames.size();
    // Sized once before the loop: value() writes into an element by reference while nested records
    // are read, so the vector must not grow meanwhile.
    c.values.resize(members);
    for (size_t i = 0; i < members; ++i) {
      // A typed primitive is stored bare, without a record type; the other members are full
      // records. In an untyped layout even a number comes as a MemberPrimitiveTyped record.
      if (l->typed && l->types[i].type == BinaryType::Primitive) {
        Primitive p;
        if (!primitive(l->types[i].primitive, p)) return false;
        c.values[i] = std::move(p);
      } else {
        std::int64_t nulls = 0;
        const size_t at = pos_;
        if (!value(c.values[i], depth + 1, false, nulls, false)) return false;
        if (nulls) return failAt(at, "a run of nulls as a class member");
      }
    }
    out.id = id;
    return true;
  }

  // Reads an array's shape and elements. Items are stored flat as (index, value) pairs in rising
  // index order, counted from 0 whatever the rank or lower bounds, and null elements are left out;
  // ArrayObject::at() depends on that order.
  bool arrayRecord(std::uint8_t kind, ObjectRef& out, int depth) {
    ArrayObject a;
    std::int32_t id = 0;
    bool primitiveElements = false;
    PrimitiveType primitiveTypeOf = PrimitiveType::Int32;
    if (!objectId(id)) return false;
    if (kind == BinaryArray) {
      std::uint8_t arrayKind = 0;
      const size_t at = pos_;
      if (!u8(arrayKind)) return false;
      if (arrayKind > RectangularOffset)
        return failAt(
            at, "array kind " + std::to_string(arrayKind) + ", which is not one of the format's");
      std::int32_t rank = 0;
      if (!count(rank, "array rank")) return false;
      if (rank < 1 || rank > kMaxRank) return fail("an array of rank " + std::to_string(rank));
      if ((arrayKind == Single || arrayKind == Jagged || arrayKind == SingleOffset ||
           arrayKind == JaggedOffset) &&
          rank != 1)
        return fail("a single or jagged array of rank " + std::to_string(rank));
      a.lengths.resize(static_cast<size_t>(rank));
      a.length = 1;
      // The product is tested after each factor, so the value carried into the next step stays
      // below 2^31. Lengths 50000 and 50000 give 2500000000 and fail; a length of 0 makes the
      // array empty.
      for (auto& n : a.lengths) {
        if (!count(n, "array length")) return false;
        a.length *= n;
        if (a.length > std::numeric_limits<std::int32_t>::max())
          return fail("an array of more than 2^31 elements");
      }
      a.lowerBounds.assign(static_cast<size_t>(rank), 0);
      if (arrayKind >= SingleOffset)
        for (auto& b : a.lowerBounds)
          if (!i32(b)) return false;
      const size_t typeAt = pos_;
      std::uint8_t t = 0;
      if (!u8(t)) return false;
      if (t > 7)
        return failAt(typeAt,
                      "element type " + std::to_string(t) + ", which is not one of the format's");
      a.elementType = static_cast<BinaryType>(t);
      if (!typeInfo(a.elementType, primitiveTypeOf, a.elementClass)) return false;
      if (a.elementType == BinaryType::Primitive) {
        if (primitiveTypeOf == PrimitiveType::Null || primitiveTypeOf == PrimitiveType::String)
          return failAt(typeAt, "an array of primitives of type null or string");
        primitiveElements = true;
      }
    } else {
      std::int32_t n = 0;
      if (!count(n, "array length")) return false;
      a.length = n;
      a.lengths = {n};
      a.lowerBounds = {0};
      if (kind == ArraySinglePrimitive) {
        if (!primitiveType(primitiveTypeOf)) return false;
        if (primitiveTypeOf == PrimitiveType::Null || primitiveTypeOf == PrimitiveType::String)
          return fail("an array of primitives of type null or string");
        a.elementType = BinaryType::Primitive;
        primitiveElements = true;
      } else {
        a.elementType = kind == ArraySingleString ? BinaryType::String : BinaryType::Object;
      }
    }
    // In place before the elements are read (they may be records with ids of their own).
    auto& arr = std::get<ArrayObject>(doc_.objects.emplace(id, std::move(a)).first->second);
    if (primitiveElements) {
      // Raw values: each takes at least one byte, most a fixed number.
      const size_t each = fixedSize(primitiveTypeOf) ? fixedSize(primitiveTypeOf) : 1;
      // Dividing avoids a product that could overflow. For Int32 with 4002 bytes left, 4002 / 4
      // allows 1000 elements; this also bounds the reserve below.
      if (static_cast<std::uint64_t>(arr.length) > left() / each)
        return fail("an array of " + std::to_string(arr.length) + " values with " +
                    std::to_string(left()) + " bytes left");
      arr.items.reserve(static_cast<size_t>(arr.length));
      for (std::int64_t i = 0; i < arr.length; ++i) {
        Primitive p;
        if (!primitive(primitiveTypeOf, p)) return false;
        arr.items.emplace_back(i, std::move(p));
      }
    } else {
      // No reserve here: a few bytes of null run can stand for up to 2^31 - 1 elements, so the
      // length says little about the bytes that follow.
      for (std::int64_t i = 0; i < arr.length;) {
        Value v;
        std::int64_t nulls = 0;
        const size_t at = pos_;
        if (!value(v, depth + 1, true, nulls, false)) return false;
        if (nulls) {
          // With length 5 and i at 3, a run of 2 just fits and a run of 3 fails.
          if (nulls > arr.length - i)
            return failAt(at, "a run of " + std::to_string(nulls) + " nulls past the array's end");
          i += nulls;
          continue;
        }
        if (!std::holds_alternative<Null>(v)) arr.items.emplace_back(i, std::move(v));
        ++i;
      }
    }
    out.id = id;
    return true;
  }

  // One record where a value stands (or, at the top level, an object). A run of nulls (arrays
  // only) is returned in `nulls`.
  bool value(Value& out, int depth, bool inArray, std::int64_t& nulls, bool topLevel) {
    // classRecord() and arrayRecord() come back here with depth + 1, so this limit is what bounds
    // the recursion on deeply nested input.
    if (depth > limits_.maxDepth)
      return fail("records nested more than " + std::to_string(limits_.maxDepth) + " deep");
    // Loops only for library records, which may stand before a value; several in a row add no
    // depth.
    for (;;) {
      const size_t at = pos_;
      std::uint8_t type = 0;
      if (!u8(type)) return false;
      switch (type) {
        case BinaryLibrary:
          if (!library()) return false;
          continue;  // the value follows its library
        case ClassWithId:
        case SystemClassWithMembers:
        case ClassWithMembers:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes: {
          ObjectRef r;
          if (!classRecord(type, r, depth)) return false;
          out = r;
          return true;
        }
        case BinaryObjectString: {
          std::int32_t id = 0;
          StringObject s;
          if (!objectId(id) || !text(s.text)) return false;
          doc_.objects.emplace(id, std::move(s));
          out = ObjectRef{id};
          return true;
        }
        case BinaryArray:
        case ArraySinglePrimitive:
        case ArraySingleObject:
        case ArraySingleString: {
          ObjectRef r;
          if (!arrayRecord(type, r, depth)) return false;
          out = r;
          return true;
        }
        default:
          break;
      }
      if (topLevel) {
        if (type == SerializedStreamHeader) return failAt(at, "a second header");
        if (type == MethodCall || type == MethodReturn)
          return failAt(at, "a remoting message, not an object");
        if (type <= ArraySingleString)
          return failAt(at, "record type " + std::to_string(type) + " outside any object");
        return failAt(at,
                      "record type " + std::to_string(type) + ", which is not one of the format's");
      }
      switch (type) {
        case MemberPrimitiveTyped: {
          PrimitiveType t{};
          Primitive p;
          if (!primitiveType(t)) return false;
          if (t == PrimitiveType::Null || t == PrimitiveType::String)
            return failAt(at + 1, "a typed primitive of type null or string");
          if (!primitive(t, p)) return false;
          out = std::move(p);
          return true;
        }
        case MemberReference: {
          std::int32_t id = 0;
          const size_t idAt = pos_;
          if (!i32(id)) return false;
          if (id == 0) return failAt(idAt, "a reference to object id 0");
          // Noted with its place and left unresolved, since the target may come later or be the
          // very object now being read.
          refs_.emplace_back(id, idAt);
          out = ObjectRef{id};
          return true;
        }
        case ObjectNull:
          out = Null{};
          return true;
        case ObjectNullMultiple256:
        case ObjectNullMultiple: {
          if (!inArray) return failAt(at, "a run of nulls outside an array");
          if (type == ObjectNullMultiple256) {
            std::uint8_t n = 0;
            if (!u8(n)) return false;
            nulls = n;
          } else {
            std::int32_t n = 0;
            if (!count(n, "count of nulls")) return false;
            nulls = n;
          }
          // Zero means "no run" to arrayRecord(), which would then take this for a single null;
          // hence a run of none is an error.
          if (nulls == 0) return failAt(at, "a run of no nulls");
          out = Null{};
          return true;
        }
        case SerializedStreamHeader:
          return failAt(at, "a second header");
        case MessageEnd:
          return failAt(at, "the end of the stream inside an object");
        case MethodCall:
        case MethodReturn:
          return failAt(at, "a remoting message, not an object");
        default:
          return failAt(
              at, "record type " + std::to_string(type) + ", which is not one of the format's");
      }
    }
  }

  std::span<const std::uint8_t> bytes_;
  size_t pos_ = 0;
  Document& doc_;
  std::string& error_;
  ReadLimits limits_;
  std::map<std::int32_t, Layout> layouts_;
  std::vector<std::pair<std::int32_t, size_t>> refs_;  // references to check at the end, with where
};

}  // namespace

// A scan for an exact match; with two members of one name the first wins. nullptr means no such
// member, while a member that is null gives a pointer to a Null value.
const Value* ClassObject::member(std::string_view wanted) const {
  const auto& names = layout->memberNames;
  for (size_t i = 0; i < names.size() && i < values.size(); ++i)
    if (names[i] == wanted) return &values[i];
  return nullptr;
}

// Binary search, so items must be sorted by index. nullptr stands for a null element and for an
// index out of range alike; compare with length to tell them apart.
const Value* ArrayObject::at(std::int64_t index) const {
  auto it = std::lower_bound(items.begin(), items.end(), index,
                             [](const auto& e, std::int64_t i) { return e.first < i; });
  return it != items.end() && it->first == index ? &it->second : nullptr;
}

const Object* Document::find(std::int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

const Object* Document::resolve(const Value& v) const {
  if (auto* r = std::get_if<ObjectRef>(&v)) return find(r->id);
  return nullptr;
}

// Decodes each character to reject what the bit patterns alone let through. E2 82 AC gives 2, then
// 0x82, then 0x20AC, above the 0x800 minimum for three bytes. Empty text is valid.
bool validUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const std::uint8_t c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    size_t n = 0;
    std::uint32_t cp = 0, min = 0;
    if ((c >> 5) == 6)
      n = 2, cp = c & 0x1F, min = 0x80;
    else if ((c >> 4) == 14)
      n = 3, cp = c & 0x0F, min = 0x800;
    else if ((c >> 3) == 30)
      n = 4, cp = c & 0x07, min = 0x10000;
    else
      return false;
    if (static_cast<size_t>(end - p) < n) return false;
    for (size_t i = 1; i < n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // `min` catches overlong forms: C0 80 decodes to 0, below 0x80. The other bounds refuse
    // surrogates and code points past the Unicode range.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    p += n;
  }
  return true;
}

bool read(std::span<const std::uint8_t> bytes, Document& out, std::string& error,
          const ReadLimits& limits) {
  out = Document{};
  error.clear();
  Reader r(bytes, out, error, limits);
  if (r.run()) return true;
  // A failed read may already have put objects into `out`; emptied so that no caller sees part of
  // a stream.
  out = Document{};
  return false;
}

// ---- writer

void Writer::byte(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }

// Host byte order, which fits the format on little-endian machines only, as in Reader::raw().
void Writer::int32(std::int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  out_.append(b, 4);
}

void Writer::single(float v) {
  char b[4];
  std::memcpy(b, &v, 4);
  out_.append(b, 4);
}

// Low seven bits first, with 0x80 set while more follow: 300 goes out as 0xAC 0x02. The loop tests
// at the end so that an empty text still writes its one zero byte.
void Writer::lengthPrefixed(std::string_view s) {
  auto n = static_cast<std::uint32_t>(s.size());
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    byte(b);
  } while (n);
  out_.append(s);
}

// Must be the first record. The last two numbers are version 1.0, which Reader::run() insists on,
// and an object with `rootId` has to be written later.
void Writer::header(std::int32_t rootId) {
  byte(SerializedStreamHeader);
  int32(rootId);
  int32(-1);  // header id: no headers
  int32(1);
  int32(0);
}

void Writer::library(std::int32_t id, std::string_view name) {
  byte(BinaryLibrary);
  int32(id);
  lengthPrefixed(name);
}

void Writer::classInfo(std::int32_t id, std::string_view name, std::span<const Member> members) {
  int32(id);
  lengthPrefixed(name);
  int32(static_cast<std::int32_t>(members.size()));
  for (const Member& m : members) lengthPrefixed(m.name);
}

void Writer::memberTypes(std::span<const Member> members) {
  for (const Member& m : members) byte(static_cast<std::uint8_t>(m.type));
  for (const Member& m : members) {
    switch (m.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        byte(static_cast<std::uint8_t>(m.primitive));
        break;
      case BinaryType::SystemClass:
        lengthPrefixed(m.className);
        break;
      case BinaryType::Class:
        lengthPrefixed(m.className);
        int32(m.libraryId);
        break;
      default:
        break;
    }
  }
}

// After this the member values must be written in the same order: primitives bare, the rest each
// as a record.
void Writer::systemClassWithMembersAndTypes(std::int32_t id, std::string_view name,
                                            std::span<const Member> members) {
  byte(SystemClassWithMembersAndTypes);
  classInfo(id, name, members);
  memberTypes(members);
}

void Writer::classWithMembersAndTypes(std::int32_t id, std::string_view name,
                                      std::span<const Member> members, std::int32_t libraryId) {
  byte(ClassWithMembersAndTypes);
  classInfo(id, name, members);
  memberTypes(members);
  int32(libraryId);
}

// `metadataId` is the id of an earlier object written with its full layout, not of another
// classWithId. The member values follow as they do there.
void Writer::classWithId(std::int32_t id, std::int32_t metadataId) {
  byte(ClassWithId);
  int32(id);
  int32(metadataId);
}

// Kind Single, rank 1 and so one length and no lower bounds. `length` elements follow as records,
// where a run of nulls counts for as many as it covers.
void Writer::singleArray(std::int32_t id, std::int32_t length, BinaryType elementType,
                         std::string_view className, std::int32_t libraryId) {
  byte(BinaryArray);
  int32(id);
  byte(Single);
  int32(1);
  int32(length);
  byte(static_cast<std::uint8_t>(elementType));
  if (elementType == BinaryType::SystemClass) lengthPrefixed(className);
  if (elementType == BinaryType::Class) {
    lengthPrefixed(className);
    int32(libraryId);
  }
}

void Writer::string(std::int32_t id, std::string_view utf8) {
  byte(BinaryObjectString);
  int32(id);
  lengthPrefixed(utf8);
}

void Writer::reference(std::int32_t id) {
  byte(MemberReference);
  int32(id);
}

// Picks the shortest form: 1 takes one byte, 2 to 255 two bytes, more takes five. Nothing is
// written for 0 or less, as the reader refuses an empty run. Runs above 1 are for arrays only; a
// class member takes nulls(1).
void Writer::nulls(std::int32_t n) {
  if (n <= 0) return;
  if (n == 1) {
    byte(ObjectNull);
  } else if (n < 256) {
    byte(ObjectNullMultiple256);
    byte(static_cast<std::uint8_t>(n));
  } else {
    byte(ObjectNullMultiple);
    int32(n);
  }
}

// Must come last: the reader fails on bytes after it.
void Writer::end() { byte(MessageEnd); }

}  // namespace el::nrbf
