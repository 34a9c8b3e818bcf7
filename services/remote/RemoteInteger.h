#pragma once
// An integer remote value, cached as the int "remote_" + remoteKey.

#include "services/remote/RemoteDataAsset.h"

namespace longbar {

class RemoteInteger final : public RemoteData<int> {
  public:
    static constexpr std::string_view kTypeName = "RemoteInteger";
    std::string_view TypeName() const override { return kTypeName; }

    nlohmann::json DefaultValue() const override { return defaultValue; }
    // The cached int, or the default while there is none.
    int Value() const override;
    void SetValue(const int& value) override;
    // The client's value as a 64-bit integer, cut to its low 32 bits.
    void UpdateRemoteData() override;
};

}  // namespace longbar
