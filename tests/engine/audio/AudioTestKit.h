#pragma once
// A small engine with an audio system on the silent backend, for the audio
// tests: frames of 1/60 s and the trace kept in memory.

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "tests/support/TestEngine.h"

namespace eng::test {

struct AudioRig {
    static constexpr double kFrame = 1.0 / 60.0;

    Engine engine{QuietConfig()};
    SilentAudioBackend* backend = nullptr;  // owned by `audio`
    std::unique_ptr<AudioSystem> audio;

    explicit AudioRig(bool withSystem = true) {
        engine.GetTrace().Capture(true);
        if (withSystem) {
            auto silent = std::make_unique<SilentAudioBackend>(&engine.GetTrace());
            backend = silent.get();
            audio = std::make_unique<AudioSystem>(engine, std::move(silent));
        }
    }

    // Runs whole frames until the clock has advanced by `seconds`.
    void Run(double seconds) {
        const double until = engine.Clock().time + seconds - 1e-9;
        while (engine.Clock().time < until) engine.Frame(kFrame);
    }

    AudioSource* Speaker(const std::string& name = "Speaker") {
        return engine.CreateGameObject(name)->AddComponent<AudioSource>();
    }
};

}  // namespace eng::test
