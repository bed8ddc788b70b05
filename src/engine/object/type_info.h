// The type registry: one description per registered type (components, data assets and
// plain serialisable structs) that serves creation by name, scene and asset loading, cloning
// and tools. A type joins with VD_TYPE in its class and VD_REGISTER in its source file; its
// configured fields and its methods callable by name come from its static Describe().
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vd {

class EngineObject;
class LoadContext;
class SaveContext;
template <class T>
class TypeBuilder;
struct TypeAccess;

enum class TypeKind { Component, DataAsset, Struct, Other };

// Per-frame hooks a component type overrides; types that do not are never dispatched.
enum HookBits : uint32_t {
  kHookFrame = 1u << 0,
  kHookAfterFrame = 1u << 1,
  kHookPhysicsStep = 1u << 2,
  kHookOverlay = 1u << 3,
  kHookFirstFrame = 1u << 4,
};

// Argument of a method called by name (scene-configured events, delayed calls).
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

struct FieldInfo {
  std::string name;
  std::string typeName;
  int level = 0;  // 0 for the fields of the root base class; each derived class adds one
  // `self` is the object itself for engine objects (an EngineObject*) and the struct for structs.
  std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> read;
  std::function<nlohmann::json(const void* self, SaveContext& ctx)> write;
};

enum class ArgKind { None, Bool, Int, Float, String };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(EngineObject* self, const MethodArg& arg)> call;
};

struct TypeInfo {
  std::string name;  // short class name, no namespace
  TypeKind kind = TypeKind::Other;
  bool isTransform = false;
  uint32_t hooks = 0;
  int executionRank = 0;
  std::function<std::unique_ptr<EngineObject>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;                          // base fields first
  std::vector<MethodInfo> methods;
  // Runs after all fields were read (the "after load" hook) and before storing.
  std::function<void(void* self)> afterLoad;
  std::function<void(void* self)> beforeStore;

  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
};

class TypeRegistry {
 public:
  static void Register(const TypeInfo* info);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
};

// Names and values of an enumeration declared with VD_ENUM.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> entries;

  static EnumInfo Parse(std::string_view enumName, std::string_view list);
  const std::string* NameOf(int value) const;
  bool ValueOf(std::string_view entry, int& value) const;
};

std::string ShortTypeName(std::string_view qualified);

}  // namespace vd

// Hook overrides may be public or protected (not private).
#define VD_TYPE(Self, Base)                                             \
  friend struct ::vd::TypeAccess;                                       \
                                                                        \
 public:                                                                \
  using BaseType = Base;                                                \
  static const ::vd::TypeInfo& StaticType();                            \
  const ::vd::TypeInfo* Type() const override { return &StaticType(); } \
                                                                        \
 private:

// For plain structs (no virtual Type()).
#define VD_STRUCT(Self)                      \
  friend struct ::vd::TypeAccess;            \
                                             \
 public:                                     \
  static const ::vd::TypeInfo& StaticType(); \
                                             \
 private:

// Declares an enumeration with a name table: VD_ENUM(TypeInput, int, None, Tap, Up = 5).
// Inside a class use VD_NESTED_ENUM.
#define VD_ENUM(E, U, ...)                                                      \
  enum class E : U { __VA_ARGS__ };                                             \
  inline const ::vd::EnumInfo& VdEnumInfo(E*) {                                 \
    static const ::vd::EnumInfo info = ::vd::EnumInfo::Parse(#E, #__VA_ARGS__); \
    return info;                                                                \
  }

#define VD_NESTED_ENUM(E, U, ...)                                               \
  enum class E : U { __VA_ARGS__ };                                             \
  friend const ::vd::EnumInfo& VdEnumInfo(E*) {                                 \
    static const ::vd::EnumInfo info = ::vd::EnumInfo::Parse(#E, #__VA_ARGS__); \
    return info;                                                                \
  }
