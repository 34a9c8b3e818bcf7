/*
 * Adds the reminder manager to the type registry as a component; its entries are plain data
 * visited through it.
 */
#include "services/notifications/NotificationsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "services/notifications/LocalNotificationManager.h"

namespace longbar {

void RegisterServicesNotificationTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<LocalNotificationManager>();
}

}  // namespace longbar
