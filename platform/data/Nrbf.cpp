/*
 * Writes object graphs as a binary stream of typed records and reads them back; class objects,
 * strings and primitives are covered, arrays are refused. Writer hands out ids as it meets things,
 * puts value objects and strings in place, and queues other objects behind references. Reader
 * registers what it parses by id, keeps references as fixups, links them once the stream has
 * ended, and then refuses cycles and overlong paths. Bad input to the writer throws
 * std::invalid_argument, while the reader turns its failures into an error text beside a null
 * root.
 */
#include "platform/data/Nrbf.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace eng {

namespace {

// Record types of the stream.
enum Rec : std::uint8_t {
  // The values are the record type bytes of the stream, so they cannot be renumbered.
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// Indexed by the variant index of NrbfPrimitive, so the order must follow the variant's
// alternatives. The assertion below compares the lengths only: two swapped entries would compile
// and write wrong type bytes.
constexpr NrbfPrimitiveType kTypeByIndex[] = {
    NrbfPrimitiveType::Boolean, NrbfPrimitiveType::Byte,     NrbfPrimitiveType::Char,     NrbfPrimitiveType::Decimal,
    NrbfPrimitiveType::Double,  NrbfPrimitiveType::Int16,    NrbfPrimitiveType::Int32,    NrbfPrimitiveType::Int64,
    NrbfPrimitiveType::SByte,   NrbfPrimitiveType::Single,   NrbfPrimitiveType::TimeSpan, NrbfPrimitiveType::DateTime,
    NrbfPrimitiveType::UInt16,  NrbfPrimitiveType::UInt32,   NrbfPrimitiveType::UInt64};
static_assert(std::size(kTypeByIndex) == std::variant_size_v<NrbfPrimitive>);

// Type bytes run from 1 to 16 with a gap at 4. Writer checks member declarations with this and
// Reader checks bytes from the stream.
bool IsPrimitiveType(std::uint8_t t) { return t >= 1 && t <= 16 && t != 4; }

// Covers code points up to 0xFFFF, in one to three bytes; the caller refuses larger ones. For
// example 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
 public:
  // Null and bare primitives are refused as root because they have no id for the header to name.
  // The id tables and the output belong to a single run, so a Writer serves one graph.
  std::vector<std::uint8_t> Run(const NrbfValue& root) {
    if (root.isNull() || root.primitive()) throw std::invalid_argument("NRBF root must be an object or a string");
    U8(kHeader);
    I32(1);   // root id
    I32(-1);  // header id
    I32(1);   // major version
    I32(0);   // minor version
    // The header has already named id 1 as the root. The root must therefore take the first id,
    // before its libraries or members draw from the same counter.
    nextId_ = 1;
    if (const NrbfStringPtr s = root.stringPtr()) {
      WriteString(s);
    } else {
      const NrbfObject* obj = root.object().get();
      const std::int32_t id = NewId();
      // Recorded before the root is written, so a member that points back to it finds id 1 instead
      // of queuing it again.
      objectIds_[obj] = id;
      pending_.push_back({obj, id});
    }
    // Writing an object may queue more. Using a queue keeps the call depth independent of how long
    // a chain of references is.
    while (!pending_.empty()) {
      auto [obj, id] = pending_.front();
      pending_.pop_front();
      WriteClass(*obj, id, 0);
    }
    U8(kMessageEnd);
    return std::move(out_);
  }

 private:
  // What a later object of the same class needs: the id under which the class was first described,
  // and that first object for comparing member lists. The pointer leads into the caller's graph,
  // which must stay unchanged during the run.
  struct Layout {
    std::int32_t metadataId;
    const NrbfObject* first;
  };

  // Objects, strings and libraries share this counter. The test comes before the increment, so
  // nextId_ cannot overflow.
  std::int32_t NewId() {
    if (nextId_ == std::numeric_limits<std::int32_t>::max()) throw std::invalid_argument("NRBF graph too large");
    return nextId_++;
  }

  void U8(std::uint8_t v) { out_.push_back(v); }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  // Writes the lowest byte first whatever the host's byte order: a 16-bit 0x1234 goes out as 34
  // 12. Going through the unsigned type keeps the shifts well defined for negative values.
  template <class T>
  void LE(T v) {
    std::make_unsigned_t<T> u;
    std::memcpy(&u, &v, sizeof v);
    for (std::size_t i = 0; i < sizeof v; ++i) out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void I32(std::int32_t v) { LE(v); }
  void Str(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw std::invalid_argument("NRBF string too long");
    auto n = static_cast<std::uint32_t>(s.size());
    // The length goes out 7 bits at a time, lowest first, with the high bit set while more follow:
    // 300 becomes AC 02. The loop runs at least once, so an empty string still gets its single 0
    // byte.
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n) b |= 0x80;
      U8(b);
    } while (n);
    Raw(s.data(), s.size());
  }

  void Primitive(const NrbfPrimitive& p) {
    std::visit(
        [this](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>) {
            U8(v ? 1 : 0);
          } else if constexpr (std::is_same_v<T, NrbfChar>) {
            // One half of a surrogate pair has no UTF-8 form of its own, and a larger value would
            // need two UTF-16 units. ReadChar refuses the same values.
            if (v.value > 0xFFFF || (v.value >= 0xD800 && v.value <= 0xDFFF))
              throw std::invalid_argument("NRBF char outside one UTF-16 unit");
            std::string s;
            AppendUtf8(s, v.value);
            Raw(s.data(), s.size());
          } else if constexpr (std::is_same_v<T, NrbfDecimal>) {
            Str(v.text);
          } else if constexpr (std::is_same_v<T, NrbfTimeSpan>) {
            LE(v.ticks);
          } else if constexpr (std::is_same_v<T, NrbfDateTime>) {
            LE(v.raw);
          } else if constexpr (std::is_same_v<T, float>) {
            // LE shifts integers, so floating-point values are passed to it as their bit patterns.
            std::uint32_t u;
            std::memcpy(&u, &v, 4);
            LE(u);
          } else if constexpr (std::is_same_v<T, double>) {
            std::uint64_t u;
            std::memcpy(&u, &v, 8);
            LE(u);
          } else {
            LE(v);
          }
        },
        p);
  }

  void Library(const std::string& name) {
    // A name is announced once; later calls leave the stream alone and the id is looked up in
    // libraryIds_.
    if (libraryIds_.count(name)) return;
    const std::int32_t id = NewId();
    libraryIds_[name] = id;
    U8(kBinaryLibrary);
    I32(id);
    Str(name);
  }

  // Order counts as well as content, since the values of later objects are written by position,
  // without names.
  static bool SameLayout(const NrbfObject& a, const NrbfObject& b) {
    if (a.members.size() != b.members.size()) return false;
    for (std::size_t i = 0; i < a.members.size(); ++i)
      if (a.members[i].name != b.members[i].name || !(a.members[i].type == b.members[i].type)) return false;
    return true;
  }

  // Depth counts value objects written inside one another; a queued object starts again at 0. The
  // limit also ends the recursion for a value object that contains itself.
  void WriteClass(const NrbfObject& obj, std::int32_t id, std::size_t depth) {
    if (depth > 64) throw std::invalid_argument("NRBF value objects nested too deep");
    if (obj.className.empty()) throw std::invalid_argument("NRBF class without a name");
    // Libraries are announced before the first record that names them.
    if (!obj.library.empty()) Library(obj.library);
    // Runs before the class record starts, because a library record in the middle of it would
    // break its layout. Later lookups with libraryIds_.at rely on this pass.
    for (const auto& m : obj.members) {
      if (m.type.kind == NrbfBinaryType::Class) {
        if (m.type.library.empty()) throw std::invalid_argument("NRBF Class member without a library: " + m.name);
        Library(m.type.library);
      }
      if (m.type.kind == NrbfBinaryType::Primitive || m.type.kind == NrbfBinaryType::PrimitiveArray) {
        if (!IsPrimitiveType(static_cast<std::uint8_t>(m.type.primitive)))
          throw std::invalid_argument("NRBF bad primitive type: " + m.name);
      }
    }

    // The line break separates the two parts: library ab with class c and library a with class bc
    // would otherwise share one key.
    const std::string key = obj.library + '\n' + obj.className;
    auto it = layouts_.find(key);
    if (it != layouts_.end()) {
      // The short record carries no member list, so a reader would apply the first object's names
      // and types. A different list would make it misread the values that follow.
      if (!SameLayout(*it->second.first, obj))
        throw std::invalid_argument("NRBF class written with two member lists: " + obj.className);
      U8(kClassWithId);
      I32(id);
      I32(it->second.metadataId);
    } else {
      // Stored before the members are written, so a value object of the same class nested inside
      // can already use the short form.
      layouts_.emplace(key, Layout{id, &obj});
      U8(obj.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
      I32(id);
      Str(obj.className);
      I32(static_cast<std::int32_t>(obj.members.size()));
      // The format groups by column: the names, then the kind bytes, then the extra type details.
      // ReadClass runs its loops in the same order.
      for (const auto& m : obj.members) Str(m.name);
      for (const auto& m : obj.members) U8(static_cast<std::uint8_t>(m.type.kind));
      for (const auto& m : obj.members) {
        switch (m.type.kind) {
          case NrbfBinaryType::Primitive:
          case NrbfBinaryType::PrimitiveArray:
            U8(static_cast<std::uint8_t>(m.type.primitive));
            break;
          case NrbfBinaryType::SystemClass:
            Str(m.type.className);
            break;
          case NrbfBinaryType::Class:
            Str(m.type.className);
            I32(libraryIds_.at(m.type.library));
            break;
          default:
            break;
        }
      }
      if (!obj.library.empty()) I32(libraryIds_.at(obj.library));
    }
    for (const auto& m : obj.members) Member(m, depth);
  }

  void Member(const NrbfMember& m, std::size_t depth) {
    const NrbfValue& v = m.value;
    // It throws, so the code after a call may rely on the condition just tested, such as p not
    // being null.
    auto misfit = [&]() { throw std::invalid_argument("NRBF value does not fit member " + m.name); };
    switch (m.type.kind) {
      // No record byte is written: the class description already gives the type, and ReadMember
      // goes straight to the value.
      case NrbfBinaryType::Primitive: {
        const NrbfPrimitive* p = v.primitive();
        if (!p || NrbfTypeOf(*p) != m.type.primitive) misfit();
        Primitive(*p);
        return;
      }
      case NrbfBinaryType::String:
        if (v.isNull()) return U8(kObjectNull);
        if (!v.string()) misfit();
        return WriteString(v.stringPtr());
      case NrbfBinaryType::Object:
        if (v.isNull()) return U8(kObjectNull);
        if (const NrbfPrimitive* p = v.primitive()) {
          // An Object member does not declare what it holds, so the primitive's type travels with
          // the value.
          U8(kMemberPrimitiveTyped);
          U8(static_cast<std::uint8_t>(NrbfTypeOf(*p)));
          return Primitive(*p);
        }
        if (v.string()) return WriteString(v.stringPtr());
        return ObjectMember(*v.object(), depth);
      case NrbfBinaryType::SystemClass:
      case NrbfBinaryType::Class:
        if (v.isNull()) return U8(kObjectNull);
        if (!v.object()) misfit();
        return ObjectMember(*v.object(), depth);
      default:
        // Array members may be declared, but the value written for them must be null.
        if (!v.isNull()) throw std::invalid_argument("NRBF arrays are not supported: " + m.name);
        return U8(kObjectNull);
    }
  }

  void ObjectMember(const NrbfObject& obj, std::size_t depth) {
    // Such an object is written whole where it stands, so one shared by two members appears twice.
    // If NewId gives 7, its record carries -7.
    if (obj.valueType) {
      // Inline value objects are never referenced; they take a negative id, as the runtime's writer does.
      return WriteClass(obj, -NewId(), depth + 1);
    }
    // On first sight the object gets its id and joins the queue, so the reference usually precedes
    // the record it names. Reader copes with that by linking after the stream has ended.
    auto it = objectIds_.find(&obj);
    std::int32_t id;
    if (it != objectIds_.end()) {
      id = it->second;
    } else {
      id = NewId();
      objectIds_[&obj] = id;
      pending_.push_back({&obj, id});
    }
    U8(kMemberReference);
    I32(id);
  }

  // Strings are matched by address, not by text: two equal strings held by different pointers
  // become two records. The first use writes the text in place and later uses refer to it.
  void WriteString(const NrbfStringPtr& s) {
    auto it = stringIds_.find(s.get());
    if (it != stringIds_.end()) {
      U8(kMemberReference);
      I32(it->second);
      return;
    }
    const std::int32_t id = NewId();
    stringIds_[s.get()] = id;
    U8(kBinaryObjectString);
    I32(id);
    Str(*s);
  }

  std::vector<std::uint8_t> out_;
  std::int32_t nextId_ = 1;
  std::unordered_map<const NrbfObject*, std::int32_t> objectIds_;
  std::unordered_map<const std::string*, std::int32_t> stringIds_;
  std::unordered_map<std::string, std::int32_t> libraryIds_;
  std::map<std::string, Layout> layouts_;
  // Objects that have an id, and may already be referred to, but whose records are not written
  // yet.
  std::deque<std::pair<const NrbfObject*, std::int32_t>> pending_;
};

// ---------------------------------------------------------------------------------------------
// Reading

struct ReadError {
  // Thrown by Fail and caught in Run, so it stays inside the reader.
  std::string what;
};

class Reader {
 public:
  // Keeps a view of the bytes, which must outlive the reader. Names and strings are copied out, so
  // the finished graph does not depend on them.
  Reader(std::span<const std::uint8_t> data, const NrbfLimits& limits) : data_(data), limits_(limits) {}

  ~Reader() {
    // Break every link between the objects made, so a graph given up half way (or one with a
    // cycle) cannot keep itself alive.
    if (failed_)
      for (const auto& o : all_) o->members.clear();
  }

  NrbfReadResult Run() {
    NrbfReadResult result;
    try {
      result.root = Parse();
    } catch (const ReadError& e) {
      failed_ = true;
      result.root = NrbfValue();
      result.error = e.what;
    } catch (const std::bad_alloc&) {
      failed_ = true;
      result.root = NrbfValue();
      result.error = "out of memory";
    }
    return result;
  }

 private:
  // A class description, shared by the objects that use it. names and types run in parallel and
  // have the same length.
  struct Meta {
    std::string className;
    std::string library;
    std::vector<std::string> names;
    std::vector<NrbfMemberType> types;
  };
  // A reference waiting for its target. The raw pointer stays valid because all_ holds the object.
  struct Fixup {
    NrbfObject* object;
    std::size_t member;
    std::int32_t id;
  };

  [[noreturn]] static void Fail(std::string what) { throw ReadError{std::move(what)}; }

  // pos_ moves only after Need has passed, so it does not exceed the size and this subtraction
  // cannot wrap.
  std::size_t Left() const { return data_.size() - pos_; }
  void Need(std::size_t n) const {
    if (Left() < n) Fail("stream cut short");
  }
  std::uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  std::uint8_t Peek() const {
    Need(1);
    return data_[pos_];
  }
  // Puts the value together from its lowest byte up, then copies the bits into the wanted type: FF
  // FF read as a 16-bit signed integer gives -1.
  template <class T>
  T LE() {
    Need(sizeof(T));
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(data_[pos_ + i]) << (8 * i);
    pos_ += sizeof(T);
    T v;
    std::memcpy(&v, &u, sizeof v);
    return v;
  }
  std::int32_t I32() { return LE<std::int32_t>(); }
  // Refusing negative counts here lets callers convert to std::size_t without getting a huge
  // number.
  std::int32_t Count() {
    std::int32_t n = I32();
    if (n < 0) Fail("negative count");
    return n;
  }
  std::string Str() {
    std::uint32_t len = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = U8();
      // Four bytes have given 28 bits, so the fifth may add three more: 0 to 7, with no
      // continuation bit. That also ends a run of continuation bytes. A shorter case: AC 02 gives
      // 0x2C + (2 << 7) = 300.
      if (i == 4) {
        if (b & 0xF8) Fail("bad string length");
        len |= static_cast<std::uint32_t>(b) << 28;
        break;
      }
      len |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (len > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) Fail("bad string length");
    // Checked before the string is built, so a false length takes no memory.
    Need(len);
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), len);
    pos_ += len;
    return s;
  }

  NrbfPrimitive ReadPrimitive(NrbfPrimitiveType t) {
    switch (t) {
      case NrbfPrimitiveType::Boolean: return U8() != 0;
      case NrbfPrimitiveType::Byte: return U8();
      case NrbfPrimitiveType::Char: return ReadChar();
      // The text is kept as it stands in the stream and is not checked to be a number.
      case NrbfPrimitiveType::Decimal: return NrbfDecimal{Str()};
      case NrbfPrimitiveType::Double: {
        auto u = LE<std::uint64_t>();
        double d;
        std::memcpy(&d, &u, 8);
        return d;
      }
      case NrbfPrimitiveType::Int16: return LE<std::int16_t>();
      case NrbfPrimitiveType::Int32: return LE<std::int32_t>();
      case NrbfPrimitiveType::Int64: return LE<std::int64_t>();
      case NrbfPrimitiveType::SByte: return LE<std::int8_t>();
      case NrbfPrimitiveType::Single: {
        auto u = LE<std::uint32_t>();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
      }
      case NrbfPrimitiveType::TimeSpan: return NrbfTimeSpan{LE<std::int64_t>()};
      case NrbfPrimitiveType::DateTime: return NrbfDateTime{LE<std::uint64_t>()};
      case NrbfPrimitiveType::UInt16: return LE<std::uint16_t>();
      case NrbfPrimitiveType::UInt32: return LE<std::uint32_t>();
      case NrbfPrimitiveType::UInt64: return LE<std::uint64_t>();
    }
    Fail("bad primitive type");
  }

  NrbfChar ReadChar() {
    const std::uint8_t b0 = U8();
    char32_t c;
    int more;
    if (b0 < 0x80) {
      c = b0;
      more = 0;
    } else if ((b0 & 0xE0) == 0xC0) {
      c = b0 & 0x1F;
      more = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
      c = b0 & 0x0F;
      more = 2;
    } else {
      // Covers stray continuation bytes and the lead bytes of four-byte forms, whose characters do
      // not fit one UTF-16 unit.
      Fail("bad char");
    }
    for (int i = 0; i < more; ++i) {
      const std::uint8_t b = U8();
      if ((b & 0xC0) != 0x80) Fail("bad char");
      c = (c << 6) | (b & 0x3F);
    }
    // Refuses overlong forms and surrogates. C1 81 would decode to 0x41, which belongs in one
    // byte, so the two-byte form is not accepted for it.
    if ((more == 1 && c < 0x80) || (more == 2 && c < 0x800) || (c >= 0xD800 && c <= 0xDFFF)) Fail("bad char");
    return NrbfChar{c};
  }

  NrbfPrimitiveType PrimitiveTypeByte() {
    const std::uint8_t t = U8();
    if (!IsPrimitiveType(t)) Fail("bad primitive type");
    return static_cast<NrbfPrimitiveType>(t);
  }

  // A library record has to come before the record that names it; there is no later linking as
  // there is for objects.
  std::string LibraryName(std::int32_t id) const {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) Fail("unknown library id");
    return it->second;
  }

  void ReadLibrary() {
    const std::int32_t id = I32();
    std::string name = Str();
    if (libraries_.count(id)) Fail("repeated library id");
    libraries_.emplace(id, std::move(name));
  }

  // Running totals for the whole stream, tested after the addition. They are needed beside the
  // data length because a short kClassWithId record can stand for a class with many long member
  // names, which are copied into the new object.
  void Budget(std::size_t objects, std::size_t members, std::size_t bytes) {
    objectCount_ += objects;
    memberCount_ += members;
    modelBytes_ += bytes;
    if (objectCount_ > limits_.maxObjects) Fail("too many objects");
    if (memberCount_ > limits_.maxMembers) Fail("too many members");
    if (modelBytes_ > limits_.maxModelBytes) Fail("graph too large");
  }

  void Register(std::int32_t id, NrbfValue value) {
    // Negative ids are accepted, since inline value objects carry them, but ReadMember takes
    // references above 0 only. A repeated id would make references ambiguous.
    if (id == 0 || objects_.count(id)) Fail("bad or repeated object id");
    objects_.emplace(id, std::move(value));
  }

  // A class record of any kind; the record type byte has been read.
  NrbfObjectPtr ReadClass(std::uint8_t rec, bool inlineValue, std::size_t depth) {
    // Stops the recursion through ReadMember before it can use up the stack.
    if (depth > limits_.maxDepth) Fail("objects nested too deep");
    std::shared_ptr<const Meta> meta;
    std::int32_t id;
    if (rec == kClassWithId) {
      id = I32();
      // The second number is the id of the object whose record first described the class, not a
      // separate numbering.
      auto it = metas_.find(I32());
      if (it == metas_.end()) Fail("unknown class metadata id");
      meta = it->second;
    } else {
      id = I32();
      auto m = std::make_shared<Meta>();
      m->className = Str();
      const std::int32_t n = Count();
      // Every member costs at least one byte of name, so a count beyond the data is a lie.
      if (static_cast<std::size_t>(n) > Left()) Fail("stream cut short");
      m->names.reserve(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) m->names.push_back(Str());
      m->types.resize(static_cast<std::size_t>(n));
      const bool typed = rec == kClassWithMembersAndTypes || rec == kSystemClassWithMembersAndTypes;
      if (typed) {
        for (auto& t : m->types) {
          const std::uint8_t k = U8();
          if (k > 7) Fail("bad member type");
          t.kind = static_cast<NrbfBinaryType>(k);
        }
        // A second pass, because the details follow after the kind bytes of the whole class. Kinds
        // without details consume nothing here.
        for (auto& t : m->types) {
          switch (t.kind) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
              t.primitive = PrimitiveTypeByte();
              break;
            case NrbfBinaryType::SystemClass:
              t.className = Str();
              break;
            case NrbfBinaryType::Class:
              t.className = Str();
              t.library = LibraryName(I32());
              break;
            default:
              break;
          }
        }
      }
      // Without type info every member is read as a record, like an Object member.
      if (rec == kClassWithMembersAndTypes || rec == kClassWithMembers) m->library = LibraryName(I32());
      if (metas_.count(id)) Fail("bad or repeated object id");
      // Stored before the members are read, so a nested object of the same class can refer to it.
      metas_.emplace(id, m);
      meta = std::move(m);
    }

    // An estimate of the memory the object takes. A class with a 5-letter name, no library and two
    // primitive members with 1-letter names counts 96 + 5 + 2 * (96 + 1) = 295.
    std::size_t bytes = 96 + meta->className.size() + meta->library.size();
    for (std::size_t i = 0; i < meta->names.size(); ++i)
      bytes += 96 + meta->names[i].size() + meta->types[i].className.size() + meta->types[i].library.size();
    // Charged before the object is made, so a graph over the limit is refused without allocating
    // this one.
    Budget(1, meta->names.size(), bytes);

    auto obj = std::make_shared<NrbfObject>(meta->className, meta->library, inlineValue);
    all_.push_back(obj);
    Register(id, NrbfValue(obj));
    obj->members.reserve(meta->names.size());
    for (std::size_t i = 0; i < meta->names.size(); ++i) {
      // The member starts out null, which is also its final value for a null record and its value
      // until linking for a reference.
      obj->members.push_back({meta->names[i], meta->types[i], NrbfValue()});
      ReadMember(*obj, i, depth);
    }
    return obj;
  }

  void ReadMember(NrbfObject& obj, std::size_t index, std::size_t depth) {
    const NrbfMemberType& type = obj.members[index].type;
    NrbfValue& slot = obj.members[index].value;
    if (type.kind == NrbfBinaryType::Primitive) {
      slot = ReadPrimitive(type.primitive);
      return;
    }
    std::uint8_t rec = U8();
    // Writer puts library records here when an inline value object is the first to need them, just
    // before that object's class record.
    while (rec == kBinaryLibrary) {
      ReadLibrary();
      rec = U8();
    }
    const bool objectish = type.kind == NrbfBinaryType::Object || type.kind == NrbfBinaryType::SystemClass ||
                           type.kind == NrbfBinaryType::Class;
    switch (rec) {
      case kObjectNull:
        return;
      case kMemberReference: {
        const std::int32_t ref = I32();
        if (ref <= 0) Fail("bad reference id");
        // The target may not have been read yet, so the slot stays null until Parse links it.
        fixups_.push_back({&obj, index, ref});
        return;
      }
      case kBinaryObjectString:
        // A break in this switch leads to the failure after it: the record is a known one but does
        // not suit the declared kind.
        if (type.kind != NrbfBinaryType::String && type.kind != NrbfBinaryType::Object) break;
        slot = ReadString();
        return;
      case kMemberPrimitiveTyped:
        if (type.kind != NrbfBinaryType::Object) break;
        slot = ReadPrimitive(PrimitiveTypeByte());
        return;
      case kClassWithId:
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
        if (!objectish) break;
        // A class record found in a member's place is marked as a value object, so writing the
        // graph again puts it inline as well.
        slot = ReadClass(rec, true, depth + 1);
        return;
      case kBinaryArray:
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString:
        Fail("arrays are not supported");
      default:
        Fail("unexpected record " + std::to_string(rec));
    }
    Fail("record does not fit member " + obj.members[index].name);
  }

  NrbfStringPtr ReadString() {
    const std::int32_t id = I32();
    auto s = std::make_shared<const std::string>(Str());
    Budget(1, 0, 64 + s->size());
    Register(id, NrbfValue(s));
    // The same pointer is registered and returned. Later references share the string, and Writer,
    // which matches by address, would again write it once.
    return s;
  }

  NrbfValue Parse() {
    if (U8() != kHeader) Fail("not an object stream");
    const std::int32_t rootId = I32();
    I32();  // header id: any
    const std::int32_t major = I32();
    const std::int32_t minor = I32();
    if (major != 1 || minor != 0) Fail("unsupported stream version");

    // In the switch, continue moves on to the next record, while break falls through to the break
    // below it and ends the loop. Only kMessageEnd takes that way out; the failures throw.
    while (true) {
      const std::uint8_t rec = U8();
      switch (rec) {
        case kMessageEnd:
          break;
        case kBinaryLibrary:
          ReadLibrary();
          continue;
        case kBinaryObjectString:
          ReadString();
          continue;
        case kClassWithId:
        case kSystemClassWithMembers:
        case kClassWithMembers:
        case kSystemClassWithMembersAndTypes:
        case kClassWithMembersAndTypes:
          ReadClass(rec, false, 0);
          continue;
        case kBinaryArray:
        case kArraySinglePrimitive:
        case kArraySingleObject:
        case kArraySingleString:
          Fail("arrays are not supported");
        default:
          Fail("unexpected record " + std::to_string(rec));
      }
      break;
    }
    if (pos_ != data_.size()) Fail("bytes after the message end");

    // Runs once the records have been read, so a reference may point forwards or backwards in the
    // stream.
    for (const Fixup& f : fixups_) {
      auto it = objects_.find(f.id);
      if (it == objects_.end()) Fail("reference to an unknown object");
      NrbfMember& m = f.object->members[f.member];
      // A string fits String and Object members; a class object fits Object, SystemClass and Class
      // members. Primitive members do not get here, and array kinds accept neither.
      const bool isString = it->second.string() != nullptr;
      if (isString ? (m.type.kind != NrbfBinaryType::String && m.type.kind != NrbfBinaryType::Object)
                   : (m.type.kind == NrbfBinaryType::String))
        Fail("reference does not fit member " + m.name);
      if (!isString && m.type.kind != NrbfBinaryType::Object && m.type.kind != NrbfBinaryType::SystemClass &&
          m.type.kind != NrbfBinaryType::Class)
        Fail("reference does not fit member " + m.name);
      // Copies the pointer, not the object, so two members that name one id share the same target.
      m.value = it->second;
    }
    // Has to follow the linking: before it, the slots of references are null and no cycle would
    // show.
    CheckAcyclic();

    auto root = objects_.find(rootId);
    if (rootId <= 0 || root == objects_.end()) Fail("root object missing");
    return root->second;
  }

  // Iterative depth-first walk (a long chain must not exhaust the stack): no cycles, and no
  // path of objects, inline or referenced, longer than the depth limit. An object's height
  // (the longest path below it) is known once it is done, whatever order the walk meets it in.
  void CheckAcyclic() {
    // open means the object is on the path being walked; done means its height is final.
    struct Node {
      bool open = false;
      bool done = false;
      std::size_t height = 0;
    };
    std::unordered_map<const NrbfObject*, Node> nodes;
    // Starts from the objects in turn rather than from the root, so cycles the root does not reach
    // are found too.
    for (const auto& start : all_) {
      if (nodes[start.get()].done) continue;
      std::vector<std::pair<const NrbfObject*, std::size_t>> stack{{start.get(), 0}};
      nodes[start.get()].open = true;
      while (!stack.empty()) {
        auto& [obj, next] = stack.back();
        if (next == obj->members.size()) {
          // The children are done by now, so their heights are final. An object without children
          // has height 1, and a chain of three has 3.
          std::size_t height = 1;
          for (const auto& m : obj->members)
            if (const NrbfObject* child = m.value.object().get()) height = std::max(height, nodes[child].height + 1);
          // The + 1 matches ReadClass, where depth starts at 0: with maxDepth 2 both allow the
          // levels 0, 1 and 2, a path of three objects.
          if (height > limits_.maxDepth + 1) Fail("objects nested too deep");
          Node& n = nodes[obj];
          n.open = false;
          n.done = true;
          n.height = height;
          stack.pop_back();
          continue;
        }
        // next is advanced before the push_back below, which may move the stack's storage and
        // leave obj and next dangling.
        const NrbfObject* child = obj->members[next++].value.object().get();
        if (!child) continue;
        Node& n = nodes[child];
        // A child still open is on the current path, as in A to B and back to A. A child already
        // done is merely shared and is not walked again.
        if (n.open) Fail("reference cycle");
        if (!n.done) {
          n.open = true;
          stack.push_back({child, 0});
          if (stack.size() > limits_.maxDepth + 1) Fail("objects nested too deep");
        }
      }
    }
  }

  std::span<const std::uint8_t> data_;
  NrbfLimits limits_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  // Libraries have their own table, so their ids are not compared with those of objects and
  // strings.
  std::unordered_map<std::int32_t, std::string> libraries_;
  std::unordered_map<std::int32_t, std::shared_ptr<const Meta>> metas_;
  std::unordered_map<std::int32_t, NrbfValue> objects_;
  // Holds the class objects made, inline ones included, for the fixups, the cycle check and the
  // clean-up after a failure.
  std::vector<NrbfObjectPtr> all_;
  std::vector<Fixup> fixups_;
  std::size_t objectCount_ = 0;
  std::size_t memberCount_ = 0;
  std::size_t modelBytes_ = 0;
};

}  // namespace

NrbfPrimitiveType NrbfTypeOf(const NrbfPrimitive& value) { return kTypeByIndex[value.index()]; }

// A null pointer leaves the value as NrbfValue() makes it, so it reads as null and not as a string
// without text.
NrbfValue::NrbfValue(NrbfStringPtr s) {
  if (s) v_ = std::move(s);
}

NrbfValue::NrbfValue(NrbfObjectPtr o) {
  if (o) v_ = std::move(o);
}

// Members are searched in order, so the first of two with the same name is returned.
const NrbfMember* NrbfObject::Find(std::string_view name) const {
  for (const auto& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

// Frees the graph below this object with a list instead of nested destructor calls, which would go
// one level deeper for each link and could exhaust the stack on a long chain.
NrbfObject::~NrbfObject() {
  std::vector<NrbfObjectPtr> last;  // objects no one else holds, their members still to free
  auto release = [&last](std::vector<NrbfMember>& members) {
    for (auto& m : members) {
      // Taking a copy and then clearing the member leaves this copy as the only holder if nobody
      // else has the object. With two members sharing a child, the first pass sees a count of 2
      // and just lets go; the second sees 1 and queues it.
      NrbfObjectPtr child = m.value.object();
      if (!child) continue;
      m.value = NrbfValue();
      if (child.use_count() == 1) last.push_back(std::move(child));
    }
  };
  release(members);
  while (!last.empty()) {
    NrbfObjectPtr obj = std::move(last.back());
    last.pop_back();
    release(obj->members);
  }  // each object goes here with no object members left, so no destructor runs nested
}

NrbfMember* NrbfObject::Find(std::string_view name) {
  for (auto& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

const NrbfValue& NrbfObject::Get(std::string_view name) const {
  // Static, so the returned reference stays valid after the call. A missing member and a null one
  // look the same to the caller; Find tells them apart.
  static const NrbfValue kNull;
  const NrbfMember* m = Find(name);
  return m ? m->value : kNull;
}

std::vector<std::uint8_t> NrbfWrite(const NrbfValue& root) { return Writer().Run(root); }

NrbfReadResult NrbfRead(std::span<const std::uint8_t> bytes, const NrbfLimits& limits) {
  Reader reader(bytes, limits);
  // The result is made before the reader is destroyed. After a failure its root is already null
  // when the destructor cuts the links of the half-built graph.
  return reader.Run();
}

}  // namespace eng
