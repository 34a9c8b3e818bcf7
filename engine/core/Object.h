#pragma once
// Object identity and safe references.
//
// Every GameObject and Component is an Object. References between them are
// held as Ref<T>, which reads as empty once the target has been destroyed, so
// a static `Instance` or an authored reference into an unloaded scene never
// dangles. A raw pointer is fine for the duration of one call.

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Object;

// Shared between an object and every Ref to it; the object clears `alive`
// when it is freed.
struct Life {
    Object* object = nullptr;
    bool alive = true;
};

class Object {
  public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // A unique, never reused number; handy in traces and as a map key.
    uint64_t InstanceId() const { return id_; }
    const std::shared_ptr<Life>& LifeToken() const { return life_; }

  private:
    std::shared_ptr<Life> life_;
    uint64_t id_;
};

// An untyped reference; Ref<T> adds the type. The field visitor of the scene
// loader works on RefBase so that one code path serves every reference type.
class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(Object* object) { Reset(object); }

    Object* GetObject() const { return life_ && life_->alive ? life_->object : nullptr; }
    void Reset(Object* object = nullptr) {
        if (object) {
            life_ = object->LifeToken();
        } else {
            life_.reset();
        }
    }
    explicit operator bool() const { return GetObject() != nullptr; }
    bool operator==(const RefBase& other) const { return GetObject() == other.GetObject(); }

  private:
    std::shared_ptr<Life> life_;
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(T* object)
        : RefBase(object) {}  // NOLINT(google-explicit-constructor): reads like a pointer

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing an empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    operator T*() const { return Get(); }  // NOLINT(google-explicit-constructor)
    Ref& operator=(T* object) {
        Reset(object);
        return *this;
    }
};

// Interned names: calls by name, animation events and parameter names are
// looked up by a small integer, so a call in a hot path compares integers and
// allocates nothing. Interning takes a lock (names may be made on any
// thread); reading a name's text does not.
class Name {
  public:
    Name() = default;
    explicit Name(std::string_view text);
    uint32_t Id() const { return id_; }
    const std::string& Str() const;
    bool operator==(const Name& other) const { return id_ == other.id_; }
    bool Empty() const { return id_ == 0; }

  private:
    uint32_t id_ = 0;
    const std::string* text_ = nullptr;  // the table's copy, which never moves
};

}  // namespace eng
