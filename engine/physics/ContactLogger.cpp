/*
 * Writes one log line per contact callback with the event and the other object's name; Stay lines
 * appear only while logStay is set.
 */
#include "engine/physics/ContactLogger.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace eng {

namespace {
void Line(const char* what, const GameObject& other) {
    Log::Info(std::string(what) + " " + other.name);
}
}  // namespace

void ContactLogger::Visit(FieldVisitor& v) {
    v.Field("logStay", logStay);
}

void ContactLogger::OnCollisionEnter(const Collision& c) {
    Line("enter", *c.gameObject);
}
void ContactLogger::OnCollisionStay(const Collision& c) {
    if (logStay) Line("stay", *c.gameObject);
}
void ContactLogger::OnCollisionExit(const Collision& c) {
    // The tracker fills gameObject for an Exit too, so the dereference holds although the contact
    // list is empty by then.
    Line("exit", *c.gameObject);
}
void ContactLogger::OnTriggerEnter(Collider& other) {
    Line("trigger enter", other.gameObject());
}
void ContactLogger::OnTriggerStay(Collider& other) {
    if (logStay) Line("trigger stay", other.gameObject());
}
void ContactLogger::OnTriggerExit(Collider& other) {
    Line("trigger exit", other.gameObject());
}

}  // namespace eng
