#pragma once
// Our codec for the [MS-NRBF] binary object-graph stream (the format of the .NET runtime's
// binary formatter), enough for plain class records: libraries, classes with member names and
// types, primitive members, strings, nulls, typed primitives in object members, references
// between objects, and the message end. Arrays are not written and are refused on reading.
//
// The in-memory model is generic: an object is a class name, its library and its members in
// order, each with a declared type and a value. Objects are shared through shared_ptr, and
// identity is what the stream keeps: an object (or string) reached twice is written once and
// referenced the second time, and reading gives back one shared object.
//
// Writing follows the runtime's writer: ids from one counter in the order things are met
// (root 1), the first object of a class carries its member list and types and later ones
// point at it, an object marked `valueType` (a struct or an enum) is written inline where it
// is a member, other objects are referenced and written after the object that met them first.
//
// Reading treats the bytes as untrusted: every count and length is checked against the data
// left and the limits, and a truncated, malformed or unsupported stream, a dangling reference
// or a reference cycle gives an error, never a crash or a partial graph.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace eng {

enum class NrbfPrimitiveType : std::uint8_t {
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
};

enum class NrbfBinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

struct NrbfChar {  // one UTF-16 unit (no surrogate), kept as its code point
  char32_t value = 0;
  bool operator==(const NrbfChar&) const = default;
};
struct NrbfDecimal {  // the decimal's invariant text, as the stream carries it
  std::string text;
  bool operator==(const NrbfDecimal&) const = default;
};
struct NrbfTimeSpan {  // 100 ns ticks
  std::int64_t ticks = 0;
  bool operator==(const NrbfTimeSpan&) const = default;
};
struct NrbfDateTime {  // ticks in the low 62 bits, the kind in the top 2, as stored
  std::uint64_t raw = 0;
  bool operator==(const NrbfDateTime&) const = default;
};

// Alternatives in the order of NrbfPrimitiveType.
using NrbfPrimitive =
    std::variant<bool, std::uint8_t, NrbfChar, NrbfDecimal, double, std::int16_t, std::int32_t, std::int64_t,
                 std::int8_t, float, NrbfTimeSpan, NrbfDateTime, std::uint16_t, std::uint32_t, std::uint64_t>;

NrbfPrimitiveType NrbfTypeOf(const NrbfPrimitive& value);

struct NrbfObject;
using NrbfObjectPtr = std::shared_ptr<NrbfObject>;
using NrbfStringPtr = std::shared_ptr<const std::string>;

// Null, a primitive, a string object or a class object.
class NrbfValue {
 public:
  NrbfValue() = default;
  NrbfValue(std::nullptr_t) {}
  NrbfValue(NrbfPrimitive p) : v_(std::move(p)) {}
  template <class T>
    requires(std::is_constructible_v<NrbfPrimitive, T> && !std::is_pointer_v<std::decay_t<T>> &&
             !std::is_array_v<std::remove_reference_t<T>> && !std::is_convertible_v<T, std::string_view> &&
             !std::is_same_v<std::decay_t<T>, NrbfValue> && !std::is_same_v<std::decay_t<T>, NrbfPrimitive>)
  NrbfValue(T&& v) : v_(NrbfPrimitive(std::forward<T>(v))) {}
  // A new string object each time; share an NrbfStringPtr to have one string reached twice.
  NrbfValue(const char* text) : NrbfValue(std::string(text)) {}
  NrbfValue(std::string text) : v_(std::make_shared<const std::string>(std::move(text))) {}
  NrbfValue(NrbfStringPtr s);
  NrbfValue(NrbfObjectPtr o);

  bool isNull() const { return v_.index() == 0; }
  const NrbfPrimitive* primitive() const { return std::get_if<NrbfPrimitive>(&v_); }
  // The primitive as T when it is of exactly that type, else nullptr.
  template <class T>
  const T* as() const {
    const NrbfPrimitive* p = primitive();
    return p ? std::get_if<T>(p) : nullptr;
  }
  const std::string* string() const {
    const NrbfStringPtr* s = std::get_if<NrbfStringPtr>(&v_);
    return s ? s->get() : nullptr;
  }
  NrbfStringPtr stringPtr() const {
    const NrbfStringPtr* s = std::get_if<NrbfStringPtr>(&v_);
    return s ? *s : nullptr;
  }
  NrbfObjectPtr object() const {
    const NrbfObjectPtr* o = std::get_if<NrbfObjectPtr>(&v_);
    return o ? *o : nullptr;
  }

 private:
  std::variant<std::monostate, NrbfPrimitive, NrbfStringPtr, NrbfObjectPtr> v_;
};

// A member's declared type, as the member type info of a class record states it.
struct NrbfMemberType {
  NrbfBinaryType kind = NrbfBinaryType::Object;
  NrbfPrimitiveType primitive = NrbfPrimitiveType::Int32;  // Primitive, PrimitiveArray
  std::string className;                                   // SystemClass, Class
  std::string library;                                     // Class

  static NrbfMemberType Primitive(NrbfPrimitiveType t) { return {NrbfBinaryType::Primitive, t, {}, {}}; }
  static NrbfMemberType String() { return {NrbfBinaryType::String, NrbfPrimitiveType::Int32, {}, {}}; }
  static NrbfMemberType Object() { return {NrbfBinaryType::Object, NrbfPrimitiveType::Int32, {}, {}}; }
  static NrbfMemberType SystemClass(std::string name) {
    return {NrbfBinaryType::SystemClass, NrbfPrimitiveType::Int32, std::move(name), {}};
  }
  static NrbfMemberType Class(std::string name, std::string library) {
    return {NrbfBinaryType::Class, NrbfPrimitiveType::Int32, std::move(name), std::move(library)};
  }
  bool operator==(const NrbfMemberType&) const = default;
};

struct NrbfMember {
  std::string name;
  NrbfMemberType type;
  NrbfValue value;
};

struct NrbfObject {
  std::string className;
  std::string library;     // empty: a class of the runtime's own library (no library record)
  bool valueType = false;  // written inline as a member, like the runtime's structs and enums
  std::vector<NrbfMember> members;

  NrbfObject() = default;
  NrbfObject(std::string name, std::string lib, bool isValueType = false)
      : className(std::move(name)), library(std::move(lib)), valueType(isValueType) {}
  NrbfObject(const NrbfObject&) = default;
  NrbfObject(NrbfObject&&) = default;
  NrbfObject& operator=(const NrbfObject&) = default;
  NrbfObject& operator=(NrbfObject&&) = default;
  // Frees the objects only this one keeps alive without recursing, so a long chain of
  // references cannot exhaust the stack when it goes.
  ~NrbfObject();

  NrbfObject& Add(std::string name, NrbfMemberType type, NrbfValue value) {
    members.push_back({std::move(name), std::move(type), std::move(value)});
    return *this;
  }
  const NrbfMember* Find(std::string_view name) const;
  NrbfMember* Find(std::string_view name);
  // The member's value, or a null value when there is no such member.
  const NrbfValue& Get(std::string_view name) const;
};

// The stream for a root object or string. A model the stream cannot carry is a programming
// fault and throws std::invalid_argument: a null or primitive root, a value that does not fit
// its member's declared type, one class name with two different member lists, a Class member
// without a library, array members with a value, value objects nested without end.
std::vector<std::uint8_t> NrbfWrite(const NrbfValue& root);

struct NrbfLimits {
  std::size_t maxDepth = 64;          // objects nested, inline or through references
  std::size_t maxObjects = 10000;     // class and string objects
  std::size_t maxMembers = 1000000;   // members over all objects
  std::size_t maxModelBytes = 64u << 20;  // rough size of the model built
};

struct NrbfReadResult {
  NrbfValue root;     // null on failure
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Reads exactly one stream: header, records, message end, and no bytes after it.
NrbfReadResult NrbfRead(std::span<const std::uint8_t> bytes, const NrbfLimits& limits = {});

}  // namespace eng
