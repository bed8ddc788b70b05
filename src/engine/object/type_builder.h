// Registration of types: VD_REGISTER(Type) in the type's source file builds its TypeInfo from
// its static Describe(TypeBuilder<Type>&), base classes' descriptions first.
//
//   void HideByTime::Describe(vd::TypeBuilder<HideByTime>& t) {
//     t.Field("_timeHide", &HideByTime::_timeHide);
//     t.Method("HideObject", &HideByTime::HideObject);
//   }
//   VD_REGISTER(HideByTime)
#pragma once

#include "engine/asset/asset.h"
#include "engine/object/component.h"
#include "engine/object/type_info.h"
#include "engine/serial/codec.h"

#include <type_traits>

namespace vd {

// Friend of every registered type, so that hooks and constructors may be non-public.
struct TypeAccess {
  // Finds overridden hooks at compile time from the type of the member pointer. If no class
  // between Component and T declares OnFrame, &T::OnFrame names Component's member and has the
  // type void (Component::*)(); an override in T or in a base between them changes the class in
  // that type and sets the bit. Overriding OnFrame and OnOverlay gives kHookFrame | kHookOverlay.
  // A hook name must not be overloaded, or decltype can't pick one.
  template <class T>
  static constexpr uint32_t Hooks() {
    if constexpr (!std::is_base_of_v<Component, T>) {
      return 0;
    } else {
      uint32_t h = 0;
      if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) h |= kHookFrame;
      if (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>) h |= kHookAfterFrame;
      if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) h |= kHookPhysicsStep;
      if (!std::is_same_v<decltype(&T::OnOverlay), void (Component::*)()>) h |= kHookOverlay;
      if (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) h |= kHookFirstFrame;
      return h;
    }
  }

  template <class T>
  static std::unique_ptr<EngineObject> Create() {
    if constexpr (std::is_base_of_v<EngineObject, T>) {
      // Plain new, because std::make_unique is not a friend of T and couldn't reach a non-public
      // constructor.
      return std::unique_ptr<EngineObject>(new T());
    } else {
      return nullptr;
    }
  }

  // False for a type that merely inherits an ordinary Describe: the inherited one takes the base's
  // TypeBuilder, and TypeBuilder<T> doesn't convert to it. Without this test DescribeChain() would
  // not compile for such a type.
  template <class T>
  static constexpr bool HasOwnDescribe() {
    return requires(TypeBuilder<T> & b) { T::Describe(b); };
  }
  template <class T>
  static void Describe(TypeBuilder<T>& b) {
    T::Describe(b);
  }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info, int level = 0) : _info(info), _level(level) {}

  template <class F, class C>
  TypeBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    FieldInfo f;
    f.name = name;
    // The closures keep only the member pointer, so they can outlive this builder, which
    // DescribeChain() makes for a single Describe call. The object comes in untyped and Self()
    // restores its type.
    f.read = [member](void* self, const Json& j, LoadContext& ctx) { Codec<F>::Read(Self(self)->*member, j, ctx); };
    f.write = [member](const void* self, SaveContext& ctx) -> Json {
      return Codec<F>::Write(Self(const_cast<void*>(self))->*member, ctx);
    };
    Add(std::move(f));
    return *this;
  }

  // A configured value read and written through accessors.
  template <class F, class C>
  TypeBuilder& Property(const char* name, F (C::*get)() const, void (C::*set)(F)) {
    using V = std::remove_cvref_t<F>;
    FieldInfo f;
    f.name = name;
    // Goes through the setter so that its side effects happen on reading too, such as Transform
    // normalising a rotation and marking itself dirty. F is deduced from getter and setter alike,
    // so both must use the same type; V drops const and reference to give a local that can be
    // filled.
    f.read = [set](void* self, const Json& j, LoadContext& ctx) {
      V v{};
      Codec<V>::Read(v, j, ctx);
      (Self(self)->*set)(v);
    };
    f.write = [get](const void* self, SaveContext& ctx) -> Json {
      return Codec<V>::Write((Self(const_cast<void*>(self))->*get)(), ctx);
    };
    Add(std::move(f));
    return *this;
  }

  template <class C>
  TypeBuilder& Method(const char* name, void (C::*m)()) {
    return AddMethod(name, ArgKind::None, [m](EngineObject* o, const MethodArg&) { (Obj(o)->*m)(); });
  }
  // An argument of another kind is not converted: a bool method called with the int 1 gets false.
  // The int, float and string forms below fall back to 0, 0.0 and an empty string in the same way.
  template <class C>
  TypeBuilder& Method(const char* name, void (C::*m)(bool)) {
    return AddMethod(name, ArgKind::Bool, [m](EngineObject* o, const MethodArg& a) {
      (Obj(o)->*m)(std::holds_alternative<bool>(a) ? std::get<bool>(a) : false);
    });
  }
  template <class C>
  TypeBuilder& Method(const char* name, void (C::*m)(int)) {
    return AddMethod(name, ArgKind::Int, [m](EngineObject* o, const MethodArg& a) {
      (Obj(o)->*m)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
    });
  }
  template <class C>
  TypeBuilder& Method(const char* name, void (C::*m)(float)) {
    return AddMethod(name, ArgKind::Float, [m](EngineObject* o, const MethodArg& a) {
      (Obj(o)->*m)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
    });
  }
  template <class C>
  TypeBuilder& Method(const char* name, void (C::*m)(const std::string&)) {
    return AddMethod(name, ArgKind::String, [m](EngineObject* o, const MethodArg& a) {
      // Has the same type as the stored string and outlives the call, so the conditional yields a
      // reference and copies no string.
      static const std::string empty;
      (Obj(o)->*m)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
    });
  }

  // Order of first-frame and per-frame dispatch among types (lower first; default 0).
  TypeBuilder& Rank(int rank) {
    // Base descriptions write to the same TypeInfo first, so a derived type keeps its base's rank
    // unless it sets its own.
    _info.executionRank = rank;
    return *this;
  }

 private:
  // For engine objects the void* must have been made from an EngineObject*; going back through
  // that type keeps the address right even when EngineObject isn't at the start of T. For other
  // types it must point to a T.
  static T* Self(void* p) {
    if constexpr (std::is_base_of_v<EngineObject, T>) {
      return static_cast<T*>(static_cast<EngineObject*>(p));
    } else {
      return static_cast<T*>(p);
    }
  }
  static T* Obj(EngineObject* o) { return static_cast<T*>(o); }

  void Add(FieldInfo f) {
    f.level = _level;
    for (auto& existing : _info.fields) {
      // A name declared again replaces the earlier entry in place. If a base lists a and b at
      // level 0 and a derived type at level 1 declares a again, the order stays a, b, with a now
      // at level 1.
      if (existing.name == f.name) {
        existing = std::move(f);
        return;
      }
    }
    _info.fields.push_back(std::move(f));
  }
  TypeBuilder& AddMethod(const char* name, ArgKind kind, std::function<void(EngineObject*, const MethodArg&)> call) {
    for (auto& m : _info.methods) {
      if (m.name == name) {
        m.arg = kind;
        m.call = std::move(call);
        return *this;
      }
    }
    _info.methods.push_back({name, kind, std::move(call)});
    return *this;
  }

  TypeInfo& _info;
  int _level;
};

namespace detail {

// Returns the level of T: the number of described base classes below it.
template <class T>
int DescribeChain(TypeInfo& info) {
  int level = 0;
  if constexpr (requires { typename T::BaseType; }) {
    using B = typename T::BaseType;
    if constexpr (!std::is_same_v<B, Component> && !std::is_same_v<B, DataAsset> && !std::is_same_v<B, Asset> &&
                  !std::is_same_v<B, EngineObject> && !std::is_same_v<B, void>) {
      // Recursing before T's own Describe puts base fields first and lets T override them. If A
      // derives from Component, B from A and C from B, their levels are 0, 1 and 2; a base without
      // its own Describe still takes a level.
      level = DescribeChain<B>(info) + 1;
    }
  }
  if constexpr (TypeAccess::HasOwnDescribe<T>()) {
    TypeBuilder<T> b(info, level);
    TypeAccess::Describe<T>(b);
  }
  return level;
}

template <class T>
TypeInfo* BuildUnregisteredType(const char* qualifiedName) {
  auto* info = new TypeInfo;
  info->name = ShortTypeName(qualifiedName);
  if constexpr (std::is_base_of_v<Component, T>) {
    info->kind = TypeKind::Component;
  } else if constexpr (std::is_base_of_v<DataAsset, T>) {
    info->kind = TypeKind::DataAsset;
  } else if constexpr (!std::is_base_of_v<EngineObject, T>) {
    info->kind = TypeKind::Struct;
  }
  info->isTransform = std::is_base_of_v<Transform, T>;
  info->hooks = TypeAccess::Hooks<T>();
  if constexpr (std::is_base_of_v<EngineObject, T> && !std::is_abstract_v<T>) {
    info->create = [] { return TypeAccess::Create<T>(); };
  }
  if constexpr (requires(T & t) { t.AfterLoad(); }) {
    info->afterLoad = [](void* self) { static_cast<T*>(self)->AfterLoad(); };
  }
  if constexpr (requires(T & t) { t.BeforeStore(); }) {
    info->beforeStore = [](void* self) { static_cast<T*>(self)->BeforeStore(); };
  }
  DescribeChain<T>(*info);
  return info;
}

template <class T>
TypeInfo* BuildType(const char* qualifiedName) {
  // Registered only after it is fully described, so the registry is handed a complete entry. The
  // static local in StaticType() makes this run once per type; another direct call would build and
  // register a second TypeInfo.
  TypeInfo* info = BuildUnregisteredType<T>(qualifiedName);
  TypeRegistry::Register(info);
  return info;
}

}  // namespace detail
}  // namespace vd

// Defines Type::StaticType() and registers the type at start-up. Use inside the type's
// namespace, in its source file.
#define VD_REGISTER(Self)                                                     \
  const ::vd::TypeInfo& Self::StaticType() {                                  \
    static const ::vd::TypeInfo* info = ::vd::detail::BuildType<Self>(#Self); \
    return *info;                                                             \
  }                                                                           \
  [[maybe_unused]] static const ::vd::TypeInfo& vd_registered_##Self = Self::StaticType();

// For class templates' instantiations (a name without template arguments is given).
#define VD_REGISTER_AS(Self, Name, Tag)                                      \
  template <>                                                                \
  const ::vd::TypeInfo& Self::StaticType() {                                 \
    static const ::vd::TypeInfo* info = ::vd::detail::BuildType<Self>(Name); \
    return *info;                                                            \
  }                                                                          \
  [[maybe_unused]] static const ::vd::TypeInfo& vd_registered_##Tag = Self::StaticType();
