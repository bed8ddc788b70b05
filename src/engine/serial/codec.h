// How configured values are read from and written to JSON. Codec<T> exists for numbers,
// bools, strings, enumerations declared with VD_ENUM, vectors, quaternions, colours,
// rectangles, lists, registered structs, and handles: a handle to an object or component is
// an object id of the same file ("cam", "fighter/Hips"), a handle to an asset is its path.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/object/scene_object.h"
#include "engine/serial/context.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vd {

// Left undefined on purpose of lookup: a type that matches no specialization below stops the build
// instead of failing during a load.
template <class T>
struct Codec;

namespace detail {
std::string EncodeBase64(const void* data, size_t size);
// False when the text is not base64.
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out);
// The bytes of a packed list (base64 text), checked to be whole entries of `elementSize`.
void ReadPacked(const Json& j, LoadContext& ctx, size_t elementSize, std::vector<uint8_t>& bytes);
float ReadFloat(const Json& j, LoadContext& ctx);
// The rotation of three numbers (Euler degrees) or four (x, y, z, w, normalised); false for four
// of zero length.
bool RotationOf(const float* v, int count, Quat& q);
void ReadFloats(const Json& j, LoadContext& ctx, float* out, int minCount, int maxCount, int& count);
Json WriteFloats(const float* v, int count);
}  // namespace detail

// True when the enumeration was declared with VD_ENUM.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  VdEnumInfo(static_cast<E*>(nullptr));
};

template <class E>
requires NamedEnum<E>
const EnumInfo& EnumInfoOf() { return VdEnumInfo(static_cast<E*>(nullptr)); }

template <class E>
requires NamedEnum<E> std::string EnumName(E value) {
  const std::string* n = EnumInfoOf<E>().NameOf(static_cast<int>(value));
  return n ? *n : std::to_string(static_cast<int>(value));
}

// Case-sensitive parse of an entry name.
template <class E>
requires NamedEnum<E>
bool EnumParse(std::string_view text, E& out) {
  // Holds a value only once ValueOf succeeds, so out keeps its old content when the name is
  // unknown.
  int v;
  if (!EnumInfoOf<E>().ValueOf(text, v)) return false;
  out = static_cast<E>(v);
  return true;
}

template <class E>
requires NamedEnum<E>
bool EnumIsDefined(int value) { return EnumInfoOf<E>().NameOf(value) != nullptr; }

template <class E>
requires NamedEnum<E> std::vector<E> EnumValues() {
  std::vector<E> out;
  for (auto& [name, v] : EnumInfoOf<E>().entries) out.push_back(static_cast<E>(v));
  return out;
}

// Only JSON true and false are accepted; the numbers 0 and 1 fail the load.
template <>
struct Codec<bool> {
  static void Read(bool& v, const Json& j, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    v = j.get<bool>();
  }
  static Json Write(bool v, SaveContext&) { return v; }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> {
  static void Read(T& v, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
      v = static_cast<T>(j.get<long long>());
    } else if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<long long>(j.get<double>()))) {
      v = static_cast<T>(j.get<double>());
    } else {
      ctx.Fail("expected a whole number");
    }
  }
  static Json Write(T v, SaveContext&) { return v; }
};

template <class T>
requires std::is_floating_point_v<T>
struct Codec<T> {
  static void Read(T& v, const Json& j, LoadContext& ctx) { v = static_cast<T>(detail::ReadFloat(j, ctx)); }
  static Json Write(T v, SaveContext&) { return v; }
};

template <>
struct Codec<std::string> {
  static void Read(std::string& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a text");
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, SaveContext&) { return v; }
};

template <class E>
requires NamedEnum<E>
struct Codec<E> {
  static void Read(E& v, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
      if (!EnumParse(j.get<std::string>(), v)) {
        ctx.Fail("'" + j.get<std::string>() + "' is not a value of " + EnumInfoOf<E>().name);
      }
    } else if (j.is_number_integer()) {
      v = static_cast<E>(j.get<int>());
    } else {
      ctx.Fail("expected a name of " + EnumInfoOf<E>().name);
    }
  }
  static Json Write(E v, SaveContext&) { return EnumName(v); }
};

// ReadFloats fills the vector as an array starting at x, which needs the components to be adjacent
// floats in file order. The count is not used afterwards, since the minimum and maximum are equal.
template <>
struct Codec<Vec2> {
  static void Read(Vec2& v, const Json& j, LoadContext& ctx) {
    int n;
    detail::ReadFloats(j, ctx, &v.x, 2, 2, n);
  }
  static Json Write(const Vec2& v, SaveContext&) { return detail::WriteFloats(&v.x, 2); }
};

template <>
struct Codec<Vec3> {
  static void Read(Vec3& v, const Json& j, LoadContext& ctx) {
    int n;
    detail::ReadFloats(j, ctx, &v.x, 3, 3, n);
  }
  static Json Write(const Vec3& v, SaveContext&) { return detail::WriteFloats(&v.x, 3); }
};

template <>
struct Codec<Vec4> {
  static void Read(Vec4& v, const Json& j, LoadContext& ctx) {
    int n;
    detail::ReadFloats(j, ctx, &v.x, 4, 4, n);
  }
  static Json Write(const Vec4& v, SaveContext&) { return detail::WriteFloats(&v.x, 4); }
};

// Three numbers are Euler degrees, four are x, y, z, w.
template <>
struct Codec<Quat> {
  static void Read(Quat& q, const Json& j, LoadContext& ctx);
  static Json Write(const Quat& q, SaveContext&);
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
  static void Read(Color& c, const Json& j, LoadContext& ctx);
  static Json Write(const Color& c, SaveContext&);
};

// Relies on Rect starting with four adjacent floats from x on. Their order in memory is the order
// in the file, so reordering the members would change the meaning of existing files.
template <>
struct Codec<Rect> {
  static void Read(Rect& r, const Json& j, LoadContext& ctx) {
    int n;
    detail::ReadFloats(j, ctx, &r.x, 4, 4, n);
  }
  static Json Write(const Rect& r, SaveContext&) { return detail::WriteFloats(&r.x, 4); }
};

// Lists of numbers or of number groups (vectors, colours) that may come packed: base64 text of
// their 32-bit values one after another, little-endian, as generated content carries them.
template <class T>
concept PackedElement = std::is_same_v<T, float> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> ||
    std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Color>;

template <class T>
struct Codec<std::vector<T>> {
  static void Read(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if constexpr (PackedElement<T>) {
      static_assert(std::endian::native == std::endian::little && std::is_trivially_copyable_v<T>);
      if (j.is_string()) {
        std::vector<uint8_t> bytes;
        detail::ReadPacked(j, ctx, sizeof(T), bytes);
        v.resize(bytes.size() / sizeof(T));
        if (!bytes.empty()) std::memcpy(v.data(), bytes.data(), bytes.size());
        return;
      }
    }
    if (!j.is_array()) ctx.Fail("expected a list");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope s(ctx, i);
      Codec<T>::Read(v[i], j[i], ctx);
    }
  }
  static Json Write(const std::vector<T>& v, SaveContext& ctx) {
    Json a = Json::array();
    for (auto& e : v) {
      if constexpr (std::is_same_v<T, bool>) {
        a.push_back(static_cast<bool>(e));
      } else {
        a.push_back(Codec<T>::Write(e, ctx));
      }
    }
    return a;
  }
};

// The length is part of the type, so a list that is shorter or longer than N fails instead of
// being padded or cut.
template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static void Read(std::array<T, N>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.Fail("expected a list of " + std::to_string(N));
    for (size_t i = 0; i < N; ++i) Codec<T>::Read(v[i], j[i], ctx);
  }
  static Json Write(const std::array<T, N>& v, SaveContext& ctx) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(Codec<T>::Write(e, ctx));
    return a;
  }
};

// Registered plain structs: a JSON object of their described fields.
template <class T>
concept DescribedStruct = !std::is_base_of_v<EngineObject, T> && requires {
  T::StaticType();
};

// The void pointer carries no type, so self must point to an object of exactly the struct that
// type describes. Codec<T> below keeps the two together by taking both from T.
void ReadStructFields(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx);
Json WriteStructFields(const TypeInfo& type, const void* self, SaveContext& ctx);

template <class T>
requires DescribedStruct<T>
struct Codec<T> {
  static void Read(T& v, const Json& j, LoadContext& ctx) { ReadStructFields(T::StaticType(), &v, j, ctx); }
  static Json Write(const T& v, SaveContext& ctx) { return WriteStructFields(T::StaticType(), &v, ctx); }
};

template <class T>
struct Codec<Ref<T>> {
  static void Read(Ref<T>& ref, const Json& j, LoadContext& ctx) {
    ref.Reset();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected a reference (a text) or null");
    const std::string& text = j.get_ref<const std::string&>();
    if (text.empty()) return;
    if constexpr (std::is_base_of_v<Asset, T>) {
      std::shared_ptr<Asset> a = ctx.UseAsset(text);
      T* typed = dynamic_cast<T*>(a.get());
      if (!typed) ctx.Fail("asset '" + text + "' is not of the field's type");
      ref = Ref<T>(typed);
    } else {
      if (!ctx.AllowsObjectReferences()) ctx.Fail("object references are not allowed here");
      ctx.DeferReference(&ref, text, &Assign);
    }
  }
  static void Assign(void* target, SceneObject& o, std::string_view id, LoadContext& ctx) {
    auto& ref = *static_cast<Ref<T>*>(target);
    if constexpr (std::is_same_v<T, SceneObject>) {
      ref = Ref<T>(&o);
    } else {
      T* comp = o.GetComponent<T>();
      if (!comp) ctx.Fail("object '" + std::string(id) + "' has no component of the field's type");
      ref = Ref<T>(comp);
    }
  }
  static Json Write(const Ref<T>& ref, SaveContext& ctx) {
    T* p = ref.Get();
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Asset, T>) {
      return p->Path();
    } else if constexpr (std::is_same_v<T, SceneObject>) {
      return ctx.IdOf(p);
    } else {
      return ctx.IdOf(&static_cast<const Component*>(p)->GetObject());
    }
  }
};

}  // namespace vd
