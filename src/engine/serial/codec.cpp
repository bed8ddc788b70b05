/*
 * Turns JSON values into numbers, rotations, colours and packed byte lists, and writes them back.
 * The Codec specialisations check the shape of a value through the detail helpers, and bad input
 * ends in LoadContext::Fail, which throws, so the code after a check can rely on it. Packed lists
 * go through the base64 decoder into raw bytes, which the list codec in the header copies into its
 * elements.
 */
#include "engine/serial/codec.h"

#include <cstdio>

namespace vd {
namespace detail {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string EncodeBase64(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Bytes missing from the last group count as zero bits, and '=' stands for the characters they
    // would fill. The single byte 0x4D gives the indices 19 and 16, hence "TQ==".
    uint32_t v = static_cast<uint32_t>(p[i]) << 16;
    if (i + 1 < size) v |= static_cast<uint32_t>(p[i + 1]) << 8;
    if (i + 2 < size) v |= p[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < size ? kAlphabet[v & 63] : '=';
  }
  return out;
}

namespace {
// Per character: its six bits, or what else it is.
constexpr int8_t kPad = -3, kSpace = -2, kBad = -1;
struct Sextets {
  int8_t v[256];
  constexpr Sextets() : v() {
    // Everything starts as bad, so the later loops only have to mark what is accepted.
    for (int c = 0; c < 256; ++c) v[c] = kBad;
    for (int c = 0; c < 64; ++c) v[static_cast<unsigned char>(kAlphabet[c])] = static_cast<int8_t>(c);
    v[static_cast<unsigned char>('=')] = kPad;
    for (char c : {'\n', '\r', ' ', '\t'}) v[static_cast<unsigned char>(c)] = kSpace;
  }
};
constexpr Sextets kSextets;
}  // namespace

bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out) {
  // An upper bound, since the loop writes through a raw pointer without checking: four characters
  // give three bytes, and the extra 3 cover an incomplete group. The list is cut to its real
  // length at the end.
  out.resize(text.size() / 4 * 3 + 3);
  uint8_t* o = out.data();
  uint32_t acc = 0;
  int bits = 0;
  size_t padding = 0;
  for (char ch : text) {
    const int8_t s = kSextets.v[static_cast<unsigned char>(ch)];
    if (s >= 0) {
      if (padding > 0) {  // nothing may follow the padding
        out.clear();
        return false;
      }
      // Only the low `bits` bits are still pending; older ones shift off the top harmlessly and
      // are masked out below. For "TQ==", 19 then 16 make 1232 with 12 bits, so 1232 >> 4 = 77
      // (0x4D) is written and four bits are left over and dropped.
      acc = (acc << 6) | static_cast<uint32_t>(s);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        *o++ = static_cast<uint8_t>((acc >> bits) & 0xFF);
      }
    } else if (s == kPad) {
      ++padding;
    } else if (s == kBad) {
      out.clear();
      return false;
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  // Padding may be left out: "TQ" decodes like "TQ==".
  return padding <= 2;
}

void ReadPacked(const Json& j, LoadContext& ctx, size_t elementSize, std::vector<uint8_t>& bytes) {
  // The caller has already checked that `j` is a string; get_ref throws on any other type.
  if (!DecodeBase64(j.get_ref<const std::string&>(), bytes)) ctx.Fail("not valid base64");
  if (bytes.size() % elementSize != 0) {
    // Elements are made of 4-byte numbers, so a 12-byte element is reported as "3-number entries".
    ctx.Fail("base64 data is not a whole number of " + std::to_string(elementSize / 4) + "-number entries");
  }
}

float ReadFloat(const Json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number");
  return j.get<float>();
}

// `out` needs room for maxCount floats; entries past `count` are left as they were, which lets
// callers preset defaults.
void ReadFloats(const Json& j, LoadContext& ctx, float* out, int minCount, int maxCount, int& count) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) {
    ctx.Fail(minCount == maxCount
                 ? "expected a list of " + std::to_string(minCount) + " numbers"
                 : "expected a list of " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " numbers");
  }
  count = static_cast<int>(j.size());
  for (int i = 0; i < count; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) ctx.Fail("expected numbers in the list");
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
}

Json WriteFloats(const float* v, int count) {
  Json a = Json::array();
  for (int i = 0; i < count; ++i) a.push_back(v[i]);
  return a;
}

}  // namespace detail

bool detail::RotationOf(const float* v, int count, Quat& q) {
  if (count == 3) {
    q = math::FromEuler({v[0], v[1], v[2]});
    return true;
  }
  // The list holds x, y, z, w, but the constructor takes w first.
  q = Quat(v[3], v[0], v[1], v[2]);
  float len = glm::length(q);
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(len > 1e-6f)) return false;
  q /= len;
  return true;
}

void Codec<Quat>::Read(Quat& q, const Json& j, LoadContext& ctx) {
  float v[4];
  int n;
  detail::ReadFloats(j, ctx, v, 3, 4, n);
  if (!detail::RotationOf(v, n, q)) ctx.Fail("a rotation of zero length");
}

Json Codec<Quat>::Write(const Quat& q, SaveContext&) { return Json::array({q.x, q.y, q.z, q.w}); }

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA" of hex digits only; anything else goes to sscanf as it always did.
bool HexColor(const std::string& s, unsigned& r, unsigned& g, unsigned& b, unsigned& a) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // The fourth slot starts with the caller's alpha, so "#RRGGBB" keeps it.
  unsigned v[4] = {0, 0, 0, a};
  for (size_t i = 1; i < s.size(); i += 2) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Positions 1, 3, 5 and 7 map to slots 0 to 3: in "#FF8000" the pair at 3 is "80", giving v[1]
    // = 8 * 16 + 0 = 128.
    v[(i - 1) / 2] = static_cast<unsigned>(hi * 16 + lo);
  }
  // Stored only once every digit has passed, so a refused text leaves the caller's defaults
  // untouched.
  r = v[0];
  g = v[1];
  b = v[2];
  a = v[3];
  return true;
}

}  // namespace

void Codec<Color>::Read(Color& c, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    bool ok = false;
    if (HexColor(s, r, g, b, a)) {
      ok = true;
    } else if (s.size() == 7 && s[0] == '#') {
      ok = std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3;
    } else if (s.size() == 9 && s[0] == '#') {
      ok = std::sscanf(s.c_str() + 1, "%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
    }
    if (!ok) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  float v[4] = {1, 1, 1, 1};
  int n;
  detail::ReadFloats(j, ctx, v, 3, 4, n);
  c = {v[0], v[1], v[2], n == 4 ? v[3] : 1.0f};
}

Json Codec<Color>::Write(const Color& c, SaveContext&) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace vd
