#pragma once
// DataContract: the authored values of one component or data record, described once.
//
// A class lists its authored fields in
//     static void Describe(engine::Contract<T>& c) {
//       c.Field("shakeAmount", &T::shakeAmount, {0, 5}, "units", "how far the camera jitters");
//     }
// and keeps each default where the field is declared (its member initialiser), so a default
// lives in exactly one place. The field may be private: Describe is a member.
//
// ReadFields(json, object, where, &error) validates one JSON object against the description and
// applies it. One policy for every data file: a wrong type, a value out of range or an unknown
// key is a data error naming the key and the value ("<where>.<key>: ..."); a missing key keeps
// the default. Nothing is applied unless the whole object is valid.
//
// FieldDocs<T>() lists the fields with their types, units, ranges and defaults, so the data
// docs can be checked against the code. New value types get a FieldCodec specialisation;
// an enumeration is read by name once it has EnumNames; a field whose type has its own
// Describe is read as a nested object ("gridData": {...}), its faults named by the full path.
//
// Messages never hold a line break: keys and file names go through OneLine.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// Inclusive bounds of a number, or of each component of a vector. Unset bounds allow every
// finite value the field's type can hold.
struct FieldRange {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  FieldRange() = default;
  FieldRange(double lo, double hi) : min(lo), max(hi) {}
  bool bounded() const { return std::isfinite(min) || std::isfinite(max); }
  std::string Text() const;  // "0 to 5", "at least 1", "" when unbounded
};

// The short JSON text of a value for messages ("\"big\"", "1e+39", "[1,2]"), cut when long.
std::string DescribeJsonValue(const Json& value);
// Text with its control characters escaped ("a\nb" becomes "a\\nb"), so a key or a file name
// can never split a message into two lines.
std::string OneLine(std::string_view text);

// How one value type is read from JSON and shown in the docs. `why` receives what was wrong
// ("expected a number from 0 to 5"); the caller adds the key and the value.
template <class V, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static const char* TypeName() { return "true or false"; }
  static bool Read(const Json& j, bool& out, const FieldRange&, std::string* why);
  static Json Write(bool v) { return v; }
};

template <>
struct FieldCodec<int> {
  static const char* TypeName() { return "integer"; }
  static bool Read(const Json& j, int& out, const FieldRange& range, std::string* why);
  static Json Write(int v) { return v; }
};

template <>
struct FieldCodec<float> {
  static const char* TypeName() { return "number"; }
  static bool Read(const Json& j, float& out, const FieldRange& range, std::string* why);
  static Json Write(float v) { return static_cast<double>(v); }
};

template <>
struct FieldCodec<Vector2> {
  static const char* TypeName() { return "[x, y]"; }
  static bool Read(const Json& j, Vector2& out, const FieldRange& range, std::string* why);
  static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
  static const char* TypeName() { return "[x, y, z]"; }
  static bool Read(const Json& j, Vector3& out, const FieldRange& range, std::string* why);
  static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

// A colour as "#rrggbb" or "#rrggbbaa" (sRGB, as authored everywhere else).
template <>
struct FieldCodec<Color> {
  static const char* TypeName() { return "\"#rrggbb\""; }
  static bool Read(const Json& j, Color& out, const FieldRange&, std::string* why);
  static Json Write(const Color& c);
};

template <>
struct FieldCodec<std::string> {
  static const char* TypeName() { return "text"; }
  static bool Read(const Json& j, std::string& out, const FieldRange&, std::string* why);
  static Json Write(const std::string& v) { return v; }
};

// The names of an enumeration's values 0, 1, 2, ... as the data writes them:
//   template <> struct engine::EnumNames<CheckPoint::EnemyType> {
//     static constexpr std::array<std::string_view, 3> names{"normalEnemy", "boss", "none"};
//   };
template <class E>
struct EnumNames;

// Reads a name from EnumNames<E>, or the value's number.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr auto& names = EnumNames<E>::names;
  static std::string TypeName() {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
      if (i) s += i + 1 == names.size() ? " or " : ", ";
      s += names[i];
    }
    return s + " (or 0 to " + std::to_string(names.size() - 1) + ")";
  }
  static bool Read(const Json& j, E& out, const FieldRange&, std::string* why) {
    if (j.is_string()) {
      const std::string& text = j.get_ref<const std::string&>();
      for (size_t i = 0; i < names.size(); ++i)
        if (text == names[i]) {
          out = static_cast<E>(i);
          return true;
        }
    } else {
      int v = 0;
      std::string ignored;
      if (FieldCodec<int>::Read(j, v, FieldRange(0, static_cast<double>(names.size() - 1)), &ignored)) {
        out = static_cast<E>(v);
        return true;
      }
    }
    *why = "expected " + TypeName();
    return false;
  }
  static Json Write(E v) {
    const auto i = static_cast<size_t>(v);
    return i < names.size() ? Json(std::string(names[i])) : Json(static_cast<int>(i));
  }
};

// A list of values; the range applies to each element.
template <class E>
struct FieldCodec<std::vector<E>> {
  static std::string TypeName() { return std::string("list of ") + FieldCodec<E>::TypeName(); }
  static bool Read(const Json& j, std::vector<E>& out, const FieldRange& range, std::string* why) {
    if (!j.is_array()) {
      *why = "expected a " + TypeName();
      return false;
    }
    std::vector<E> items(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string inner;
      if (!FieldCodec<E>::Read(j[i], items[i], range, &inner)) {
        *why = "item " + std::to_string(i) + ": " + inner;
        return false;
      }
    }
    out = std::move(items);
    return true;
  }
  static Json Write(const std::vector<E>& v) {
    Json a = Json::array();
    for (const E& e : v) a.push_back(FieldCodec<E>::Write(e));
    return a;
  }
};

// One field as the docs show it.
struct FieldDoc {
  std::string key;
  std::string type;
  std::string unit;   // "s", "units", "degrees", "" for counts and flags
  std::string range;  // FieldRange::Text()
  std::string why;    // one line: what the value does
  Json defaultValue;
  std::vector<FieldDoc> fields;  // a nested object's own fields
};

template <class T>
class Contract;

// True for a type with `static void Describe(Contract<T>&)`.
template <class T, class = void>
struct IsDescribed : std::false_type {};
template <class T>
struct IsDescribed<T, std::void_t<decltype(T::Describe(std::declval<Contract<T>&>()))>> : std::true_type {};

template <class T>
const Contract<T>& ContractOf();

namespace detail {
template <class T>
bool CheckObject(const Json& section, std::string* fault);
template <class T>
void ApplyObject(const Json& section, T& object);
template <class T>
Json WriteObject(const T& object);
template <class T>
std::vector<FieldDoc> DocsOf(const T& defaults);
}  // namespace detail

template <class T>
class Contract {
 public:
  template <class V>
  Contract& Field(const char* key, V T::*member, FieldRange range, const char* unit, const char* why) {
    Entry e;
    e.key = key;
    if constexpr (IsDescribed<V>::value) {
      // A nested object: its faults carry their own path and value.
      e.check = [](const Json& j, std::string* fault) { return detail::CheckObject<V>(j, fault); };
      e.apply = [member](const Json& j, T& object) { detail::ApplyObject(j, object.*member); };
      e.write = [member](const T& object) { return detail::WriteObject(object.*member); };
      e.doc = FieldDoc{key, "object", unit, "", why, {}, {}};
      e.nestedDocs = [member](const T& defaults) { return detail::DocsOf(defaults.*member); };
    } else {
      e.check = [range](const Json& j, std::string* fault) {
        V probe{};
        std::string why;
        if (FieldCodec<V>::Read(j, probe, range, &why)) return true;
        *fault = ": " + why + ", got " + DescribeJsonValue(j);
        return false;
      };
      e.apply = [member, range](const Json& j, T& object) {
        std::string ignored;
        FieldCodec<V>::Read(j, object.*member, range, &ignored);
      };
      e.write = [member](const T& object) { return Json(FieldCodec<V>::Write(object.*member)); };
      e.doc = FieldDoc{key, FieldCodec<V>::TypeName(), unit, range.Text(), why, {}, {}};
    }
    fields_.push_back(std::move(e));
    return *this;
  }
  // A field without bounds (flags, text, colours).
  template <class V>
  Contract& Field(const char* key, V T::*member, const char* unit, const char* why) {
    return Field(key, member, FieldRange{}, unit, why);
  }

  struct Entry {
    std::string key;
    // Validates without applying; on a fault gives the rest of the message after the key
    // (": expected ..., got ..." or, for a nested object, ".Length: ...").
    std::function<bool(const Json&, std::string*)> check;
    std::function<void(const Json&, T&)> apply;  // only after check passed
    std::function<Json(const T&)> write;
    FieldDoc doc;
    std::function<std::vector<FieldDoc>(const T&)> nestedDocs;  // set for nested objects
  };
  const std::vector<Entry>& fields() const { return fields_; }
  const Entry* Find(std::string_view key) const {
    for (const Entry& e : fields_)
      if (e.key == key) return &e;
    return nullptr;
  }

 private:
  std::vector<Entry> fields_;
};

// The description of T, built once.
template <class T>
const Contract<T>& ContractOf() {
  static const Contract<T> contract = [] {
    Contract<T> c;
    T::Describe(c);
    return c;
  }();
  return contract;
}

namespace detail {

// ".<key><rest>", built out of line: inlined here GCC 12 warns falsely (-Wrestrict).
std::string KeyFault(std::string_view key, const std::string& rest);

template <class T>
bool CheckObject(const Json& section, std::string* fault) {
  if (!section.is_object()) {
    *fault = ": expected an object of fields, got " + DescribeJsonValue(section);
    return false;
  }
  const Contract<T>& contract = ContractOf<T>();
  for (auto it = section.begin(); it != section.end(); ++it) {
    const auto* f = contract.Find(it.key());
    std::string rest = ": unknown key";
    if (f && f->check(it.value(), &rest)) continue;
    *fault = KeyFault(it.key(), rest);
    return false;
  }
  return true;
}

template <class T>
void ApplyObject(const Json& section, T& object) {
  const Contract<T>& contract = ContractOf<T>();
  for (auto it = section.begin(); it != section.end(); ++it) contract.Find(it.key())->apply(it.value(), object);
}

template <class T>
Json WriteObject(const T& object) {
  Json j = Json::object();
  for (const auto& f : ContractOf<T>().fields()) j[f.key] = f.write(object);
  return j;
}

template <class T>
std::vector<FieldDoc> DocsOf(const T& defaults) {
  std::vector<FieldDoc> docs;
  for (const auto& f : ContractOf<T>().fields()) {
    FieldDoc d = f.doc;
    d.defaultValue = f.write(defaults);
    if (f.nestedDocs) d.fields = f.nestedDocs(defaults);
    docs.push_back(std::move(d));
  }
  return docs;
}

}  // namespace detail

// Validates `section` (a JSON object) against T's description without applying it. `where`
// names the place for messages ("tuning.json: CameraShake"); on failure `error` gets one line,
// "<where>.<key>: <what is wrong>, got <value>".
template <class T>
bool CheckFields(const Json& section, std::string_view where, std::string* error) {
  std::string fault;
  if (detail::CheckObject<T>(section, &fault)) return true;
  *error = std::string(where) + fault;
  return false;
}

// Validates `section` as CheckFields does and, when the whole of it is valid, applies it to
// `object`; on failure nothing is applied.
template <class T>
bool ReadFields(const Json& section, T& object, std::string_view where, std::string* error) {
  if (!CheckFields<T>(section, where, error)) return false;
  detail::ApplyObject(section, object);
  return true;
}

// The fields of T with the defaults of a default-made T.
template <class T>
std::vector<FieldDoc> FieldDocs() {
  const T defaults{};
  return detail::DocsOf(defaults);
}

}  // namespace engine
