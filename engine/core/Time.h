#pragma once
// Game time, read from the engine's clock (never the wall clock), so pausing,
// fixed-step simulation and replays all behave the same.
//
// Inside FixedUpdate and physics callbacks, Now() is the time of the physics
// step and DeltaTime() equals FixedDeltaTime().

#include <cstdint>

namespace eng {

struct TimeState {
    double time = 0;       // what Time::Now() returns at this moment
    double frameTime = 0;  // start of the current frame
    double fixedTime = 0;  // time of the last physics step
    float deltaTime = 0;
    float frameDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = -1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
  public:
    static float DeltaTime();
    static float FixedDeltaTime();
    static double Now();
    static double FixedTime();
    static uint64_t FrameCount();
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    // A wish for the desktop loop; the simulator runs its own fixed frame time.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace eng
