#pragma once
// Registration of the reminder kit's types.

namespace eng {
class TypeRegistry;
}

namespace longbar {

// LocalNotificationManager.
void RegisterServicesNotificationTypes(eng::TypeRegistry& registry);

}  // namespace longbar
