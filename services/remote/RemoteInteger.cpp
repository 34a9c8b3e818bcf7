/*
 * Carries an integer from the remote-config client to the preference store; Value reads only the
 * store, so UpdateRemoteData must run before a fetched number shows.
 */
#include "services/remote/RemoteInteger.h"

#include <cstdint>

#include "engine/prefs/Prefs.h"
#include "platform/Platform.h"
#include "platform/RemoteConfigClient.h"

namespace longbar {

int RemoteInteger::Value() const {
    return eng::Prefs::GetInt(CacheKey(), defaultValue);
}

void RemoteInteger::SetValue(const int& value) {
    eng::Prefs::SetInt(CacheKey(), value);
}

void RemoteInteger::UpdateRemoteData() {
    // Taken at 64 bits so the narrowing below is explicit: 2^31 is cached as -2^31.
    const int64_t remote = Platform::RemoteConfig().GetValue(remoteKey).LongValue();
    // Two's complement: the low 32 bits, so 2^32 + 1 is cached as 1.
    SetValue(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(remote))));
}

}  // namespace longbar
