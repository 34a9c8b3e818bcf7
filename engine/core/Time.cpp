/*
 * Forwards each call to a field of the current engine's clock, so nothing is cached here, a change
 * made by the engine or a setter shows in the next read, and the setters store the value just as
 * given.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace eng {

float Time::DeltaTime() {
    return Engine::Current().Clock().deltaTime;
}
float Time::FixedDeltaTime() {
    return Engine::Current().Clock().fixedDeltaTime;
}
double Time::Now() {
    return Engine::Current().Clock().time;
}
double Time::FixedTime() {
    return Engine::Current().Clock().fixedTime;
}
uint64_t Time::FrameCount() {
    return Engine::Current().Clock().frameCount;
}
float Time::MaximumDeltaTime() {
    return Engine::Current().Clock().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    Engine::Current().Clock().maximumDeltaTime = seconds;
}
int Time::TargetFrameRate() {
    return Engine::Current().Clock().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Engine::Current().Clock().targetFrameRate = fps;
}

}  // namespace eng
