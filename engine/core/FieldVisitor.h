#pragma once
// Authored fields. Each component or data type lists its authored fields once,
// in Visit(FieldVisitor&); the scene loader reads them, Instantiate copies them
// and the trace dumps them through that single list.
//
//   void Visit(FieldVisitor& v) override {
//       v.Field("ForwardSpd", ForwardSpd);
//       v.Field("StickPart", StickPart);     // Ref<GameObject> to a template
//       v.Field("Levels", Levels);           // std::vector<Record>
//   }

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Component;
class GameObject;
class FieldVisitor;

// What a reference field may point at: a GameObject, or a component that
// `Accepts` (a dynamic cast to the field's type).
struct RefKind {
    bool isComponent = false;
    const char* typeName = "GameObject";
    bool (*Accepts)(Object*) = nullptr;
};

template <class T>
RefKind RefKindOf();

// Base of authored data files (sound events, remote values, difficulty
// tables): loaded once per path and shared by every field that names it.
class DataAsset {
  public:
    virtual ~DataAsset() = default;
    virtual std::string_view TypeName() const = 0;
    virtual void Visit(FieldVisitor& v) = 0;
    // Runs once after the fields are read.
    virtual void OnLoaded() {}
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

  private:
    std::string path_;
};

class AssetRefBase {
  public:
    virtual ~AssetRefBase() = default;
    virtual bool Accepts(const DataAsset& asset) const = 0;
    const std::shared_ptr<DataAsset>& GetAsset() const { return asset_; }
    void SetAsset(std::shared_ptr<DataAsset> asset) { asset_ = std::move(asset); }

  private:
    std::shared_ptr<DataAsset> asset_;
};

template <class T>
class AssetRef : public AssetRefBase {
  public:
    T* Get() const { return static_cast<T*>(GetAsset().get()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return GetAsset() != nullptr; }
    bool Accepts(const DataAsset& asset) const override {
        return dynamic_cast<const T*>(&asset) != nullptr;
    }
};

// Gives a visitor access to a list field without knowing its element type.
class ListAccess {
  public:
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual void VisitElement(size_t i, FieldVisitor& v) = 0;  // as a field named ""
};

// A plain record (struct with a Visit member) used as a field or list element.
class RecordAccess {
  public:
    virtual ~RecordAccess() = default;
    virtual void VisitFields(FieldVisitor& v) = 0;
};

template <class T>
concept VisitableRecord = requires(T& t, FieldVisitor& v) {
    t.Visit(v);
};

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, int& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, double& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, Vec2& value) = 0;
    virtual void Field(std::string_view name, Vec3& value) = 0;
    virtual void Field(std::string_view name, Vec4& value) = 0;
    virtual void Field(std::string_view name, Color& value) = 0;
    virtual void RefField(std::string_view name, RefBase& ref, const RefKind& kind) = 0;
    virtual void AssetField(std::string_view name, AssetRefBase& ref) = 0;
    virtual void ListField(std::string_view name, ListAccess& list) = 0;
    virtual void RecordField(std::string_view name, RecordAccess& record) = 0;

    // Enumerations are authored as their integer value.
    template <class E>
    requires std::is_enum_v<E>
    void Field(std::string_view name, E& value) {
        int v = static_cast<int>(value);
        Field(name, v);
        value = static_cast<E>(v);
    }
    template <class T>
    void Field(std::string_view name, Ref<T>& ref) {
        RefField(name, ref, RefKindOf<T>());
    }
    template <class T>
    void Field(std::string_view name, AssetRef<T>& ref) {
        AssetField(name, ref);
    }
    template <class T>
    void Field(std::string_view name, std::vector<T>& list);
    template <VisitableRecord T>
    void Field(std::string_view name, T& record) {
        struct Access final : RecordAccess {
            T& r;
            explicit Access(T& rec) : r(rec) {}
            void VisitFields(FieldVisitor& v) override { r.Visit(v); }
        } access(record);
        RecordField(name, access);
    }
};

template <class T>
void FieldVisitor::Field(std::string_view name, std::vector<T>& list) {
    struct Access final : ListAccess {
        std::vector<T>& l;
        explicit Access(std::vector<T>& lst) : l(lst) {}
        size_t Size() const override { return l.size(); }
        void Resize(size_t n) override { l.resize(n); }
        void VisitElement(size_t i, FieldVisitor& v) override {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = l[i];
                v.Field("", b);
                l[i] = b;
            } else {
                v.Field("", l[i]);
            }
        }
    } access(list);
    ListField(name, access);
}

}  // namespace eng
