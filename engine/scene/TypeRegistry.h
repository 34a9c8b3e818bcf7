#pragma once
// The one place where type names in scene and asset files become C++ types.
// Each module registers its types in a function of its own
// (RegisterPhysicsTypes, RegisterGameTypes, ...); the app and the tests call
// those explicitly, so nothing depends on static initialisers surviving the
// linker.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

namespace eng {

class TypeRegistry {
  public:
    static TypeRegistry& Global();

    // A number no other registry of the process has, a copy included: what
    // was made with one registry's types (FileRecipe) is known by it,
    // where an address could be another registry's later.
    uint64_t Serial() const { return serial_.value; }

    template <class T>
    void RegisterComponent() {
        components_[std::string(T::kTypeName)] = [] { return std::make_unique<T>(); };
    }
    template <class T>
    void RegisterAsset(std::string_view typeName) {
        assets_[std::string(typeName)] = [] { return std::make_shared<T>(); };
    }

    // Null when the name is not registered.
    std::unique_ptr<Component> CreateComponent(std::string_view typeName) const;
    std::shared_ptr<DataAsset> CreateAsset(std::string_view typeName) const;
    bool HasComponent(std::string_view typeName) const;
    bool HasAsset(std::string_view typeName) const;
    std::vector<std::string> ComponentNames() const;

  private:
    struct Unique {
        Unique() : value(Next()) {}
        Unique(const Unique&) : value(Next()) {}
        Unique& operator=(const Unique&) { return *this; }
        static uint64_t Next();
        uint64_t value;
    };

    // Looked up by name for every component a scene or a recipe makes.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class Make>
    using ByName = std::unordered_map<std::string, Make, NameHash, std::equal_to<>>;

    Unique serial_;
    ByName<std::function<std::unique_ptr<Component>()>> components_;
    ByName<std::function<std::shared_ptr<DataAsset>()>> assets_;
};

}  // namespace eng
