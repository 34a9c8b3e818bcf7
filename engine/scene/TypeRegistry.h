#pragma once
// The one place where type names in scene and asset files become C++ types.
// Each module registers its types in a function of its own
// (RegisterPhysicsTypes, RegisterGameTypes, ...); the app and the tests call
// those explicitly, so nothing depends on static initialisers surviving the
// linker.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

    Unique serial_;
    std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> components_;
    std::map<std::string, std::function<std::shared_ptr<DataAsset>()>, std::less<>> assets_;
};

}  // namespace eng
