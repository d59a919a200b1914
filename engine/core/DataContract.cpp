/*
 * Turns JSON values into typed fields and back, and builds the text that explains a value that
 * does not fit. A codec's Read checks type and range first and writes its output only on success;
 * otherwise it returns false and leaves the reason in why. Numbers are judged as double or 64-bit
 * integers before they are narrowed. The reason holds neither the field's key nor the offending
 * value: the contract templates add them through KeyFault and DescribeJsonValue.
 */
#include "engine/core/DataContract.h"

#include <cstdio>

namespace engine {

namespace {

std::string Number(double v) {
  // Whole values print without a fraction or exponent, so 5.0 gives "5" while 0.25 goes to %g. The
  // 1e15 limit keeps the cast within long long.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A finite JSON number inside range and inside what the field's type can hold.
bool ReadNumber(const Json& j, double lo, double hi, const FieldRange& range, double* out, std::string* why) {
  // The tighter bound wins on each side; an unset range is infinite and so leaves the type's own
  // limits.
  const double min = std::max(lo, range.min), max = std::min(hi, range.max);
  const double v = j.is_number() ? j.get<double>() : 0.0;
  if (!j.is_number() || !std::isfinite(v) || v < min || v > max) {
    *why = range.bounded() ? "expected a number " + range.Text() : "expected a finite number";
    return false;
  }
  *out = v;
  return true;
}

bool ReadComponents(const Json& j, size_t n, const FieldRange& range, float* out, std::string* why) {
  if (!j.is_array() || j.size() != n) {
    *why = std::string("expected a list of ") + (n == 2 ? "two" : "three") + " numbers";
    return false;
  }
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  for (size_t i = 0; i < n; ++i) {
    double v = 0;
    if (!ReadNumber(j[i], -kFloatMax, kFloatMax, range, &v, why)) {
      *why = "item " + std::to_string(i) + ": " + *why;
      return false;
    }
    // Items before a bad one are already written by then, so callers pass a local array and copy
    // it out only on success.
    out[i] = static_cast<float>(v);
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string FieldRange::Text() const {
  const bool lo = std::isfinite(min), hi = std::isfinite(max);
  if (lo && hi) return "from " + Number(min) + " to " + Number(max);
  if (lo) return "of at least " + Number(min);
  if (hi) return "of at most " + Number(max);
  return "";
}

std::string DescribeJsonValue(const Json& value) {
  // The replace handler substitutes invalid UTF-8, where the default one would throw while a
  // message is being built.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  constexpr size_t kMax = 60;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

// Paths grow from the inside out: a nested fault ".Length: ..." under the key "gridData" becomes
// ".gridData.Length: ...".
std::string detail::KeyFault(std::string_view key, const std::string& rest) {
  std::string fault = ".";
  fault += OneLine(key);
  fault += rest;
  return fault;
}

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and look like control
    // characters; as unsigned they pass through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7f) {
      out += ch;
      continue;
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
      }
    }
  }
  return out;
}

bool FieldCodec<bool>::Read(const Json& j, bool& out, const FieldRange&, std::string* why) {
  if (!j.is_boolean()) {
    *why = "expected true or false";
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool FieldCodec<int>::Read(const Json& j, int& out, const FieldRange& range, std::string* why) {
  constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const double min = std::max(kMin, range.min), max = std::min(kMax, range.max);
  // Checked before narrowing: an unsigned or 64-bit value outside the range must not wrap.
  bool inside = false;
  int64_t v = 0;
  // Unsigned is tested first because is_number_integer is true for it as well. 3000000000 fits
  // int64_t here and then fails the comparison with the int maximum. A float such as 5.0 matches
  // neither branch and is refused.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    inside = u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    v = static_cast<int64_t>(u);
  } else if (j.is_number_integer()) {
    v = j.get<int64_t>();
    inside = true;
  }
  if (!inside || static_cast<double>(v) < min || static_cast<double>(v) > max) {
    *why = "expected an integer";
    if (range.bounded()) why->append(" ").append(range.Text());
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool FieldCodec<float>::Read(const Json& j, float& out, const FieldRange& range, std::string* why) {
  constexpr double kMax = std::numeric_limits<float>::max();
  double v = 0;
  if (!ReadNumber(j, -kMax, kMax, range, &v, why)) return false;
  out = static_cast<float>(v);
  return true;
}

bool FieldCodec<Vector2>::Read(const Json& j, Vector2& out, const FieldRange& range, std::string* why) {
  float v[2];
  if (!ReadComponents(j, 2, range, v, why)) return false;
  out = {v[0], v[1]};
  return true;
}

bool FieldCodec<Vector3>::Read(const Json& j, Vector3& out, const FieldRange& range, std::string* why) {
  float v[3];
  if (!ReadComponents(j, 3, range, v, why)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, const FieldRange&, std::string* why) {
  *why = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  // These two lengths guarantee that every digit has its partner and that k stays within the four
  // channels.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // "#ff8000" gives 1, 128/255 and 0, with alpha left at its preset 1.
    c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

Json FieldCodec<Color>::Write(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char buf[16];
  // Opaque colours drop the alpha digits, which Read fills in again as 1.
  if (c.a >= 1.0f)
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  else
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return std::string(buf);
}

bool FieldCodec<std::string>::Read(const Json& j, std::string& out, const FieldRange&, std::string* why) {
  if (!j.is_string()) {
    *why = "expected a text";
    return false;
  }
  out = j.get<std::string>();
  return true;
}

}  // namespace engine
