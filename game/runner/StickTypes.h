#pragma once

namespace eng {
class TypeRegistry;
}

namespace longbar {

// The course pieces the stick meets: rails, saws, stick pickups and magnets.
// RegisterGameTypes calls it; StickPart is registered there with the rest of
// the runner.
void RegisterStickTypes(eng::TypeRegistry& registry);

}  // namespace longbar
