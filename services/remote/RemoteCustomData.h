#pragma once
// A structured remote value, cached as the JSON text of the value under
// "remote_" + remoteKey. T converts to and from JSON (to_json / from_json).
// A failure to read, write or refresh is logged as an exception and falls
// back: a read gives the default, a write stores nothing, a refresh leaves
// the cache as it was.

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "platform/Platform.h"
#include "platform/RemoteConfigClient.h"
#include "services/remote/RemoteDataAsset.h"

namespace longbar {

template <class T>
class RemoteCustomData : public RemoteData<T> {
  public:
    nlohmann::json DefaultValue() const override { return nlohmann::json(this->defaultValue); }

    T Value() const override {
        const std::string key = this->CacheKey();
        // No cache entry: the default, without parsing anything.
        if (!eng::Prefs::HasKey(key)) return this->defaultValue;
        try {
            return Parse(eng::Prefs::GetString(key));
        } catch (const std::exception& e) {
            eng::Log::Exception("*** loading remote data failed:" + this->remoteKey +
                                " with error:" + e.what());
            return this->defaultValue;
        }
    }

    void SetValue(const T& value) override {
        std::string text;
        try {
            // Ordered, so members are written in the order the type gives them.
            text = nlohmann::ordered_json(value).dump();
        } catch (const std::exception& e) {
            eng::Log::Exception("*** saving remote data failed:" + this->remoteKey +
                                " with error:" + e.what());
            return;
        }
        eng::Prefs::SetString(this->CacheKey(), text);
    }

    void UpdateRemoteData() override {
        T value;
        try {
            value = Parse(Platform::RemoteConfig().GetValue(this->remoteKey).StringValue());
        } catch (const std::exception& e) {
            eng::Log::Exception("*** updating remote data failed:" + this->remoteKey +
                                " with error:" + e.what());
            return;
        }
        SetValue(value);
    }

  private:
    static T Parse(const std::string& text) { return nlohmann::json::parse(text).get<T>(); }
};

}  // namespace longbar
