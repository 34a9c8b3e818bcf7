#pragma once
// A remote value: an authored data asset with a remote key and a default.
// The manager registers the defaults with the remote-config client and, after
// a fetch, has every asset copy the client's value into the preference store
// under "remote_" + remoteKey; the game reads that cached copy, falling back
// to the authored default.
//
//   RemoteDataAsset           remoteKey; DefaultValue, UpdateRemoteData
//   RemoteData<T>             defaultValue; Value / SetValue
//   RemoteInteger             an int, cached as an int
//   RemoteCustomData<T>       a structured value, cached as its JSON text
//   Difficulty_Remote         the level sequence's difficulty list

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"

namespace longbar {

class RemoteDataAsset : public eng::DataAsset {
  public:
    // The preference entry of a value is this prefix followed by its key.
    static constexpr std::string_view kCachePrefix = "remote_";

    std::string remoteKey;  // authored

    // The default as the client takes it: a number, or the structured value
    // as JSON. Null when there is none; such an asset registers no default.
    virtual nlohmann::json DefaultValue() const = 0;
    // Copies the client's current value into the cache.
    virtual void UpdateRemoteData() = 0;

    void Visit(eng::FieldVisitor& v) override { v.Field("remoteKey", remoteKey); }

  protected:
    std::string CacheKey() const { return std::string(kCachePrefix) + remoteKey; }
};

template <class T>
class RemoteData : public RemoteDataAsset {
  public:
    T defaultValue{};  // authored

    virtual T Value() const = 0;
    virtual void SetValue(const T& value) = 0;

    void Visit(eng::FieldVisitor& v) override {
        RemoteDataAsset::Visit(v);
        v.Field("defaultValue", defaultValue);
    }
};

}  // namespace longbar
