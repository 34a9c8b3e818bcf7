#pragma once

namespace eng {
class TypeRegistry;
}

namespace longbar {

// FirebaseManager and the remote value asset types.
void RegisterRemoteTypes(eng::TypeRegistry& registry);

}  // namespace longbar
