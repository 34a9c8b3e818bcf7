/*
 * Builds the game's sounds from code instead of recordings. Each recipe makes a synth of fixed
 * length for the given sample rate, layers tones and noise into it and returns the finished
 * samples. A recipe depends on nothing but the rate and shares no state with the others. The table
 * at the end ties each recipe to its name and length, so a length constant, the times inside its
 * recipe and its table row have to change together.
 */
#include "game/look/GameSounds.h"

#include "engine/audio/SoundRecipes.h"
#include "engine/audio/SoundSynth.h"

namespace longbar {

namespace {

// Equal-tempered notes used by the melodic sounds.
constexpr float kC5 = 523.25f, kE5 = 659.26f, kG5 = 783.99f, kC6 = 1046.50f, kE6 = 1318.51f,
                kG6 = 1567.98f, kB6 = 1975.53f;

// Each sound's length: its synth is made for it, and a headless run takes
// the clip's length from it without making the samples.
constexpr float kLandSeconds = 0.28f;
constexpr float kGemSeconds = 0.5f;
constexpr float kStickPickupSeconds = 0.22f;
constexpr float kSawCutSeconds = 0.4f;
constexpr float kRailLoopSeconds = 4.0f;
constexpr float kLavaSeconds = 1.2f;
constexpr float kFinishSeconds = 0.85f;
constexpr float kDeathFallSeconds = 0.9f;
constexpr float kDeathSawSeconds = 0.55f;
constexpr float kDeathLavaSeconds = 0.8f;
constexpr float kClickSeconds = 0.06f;
constexpr float kWinSeconds = 1.4f;

std::vector<float> Land(int rate) {
    // Both tones sink in pitch, the quieter triangle starting an octave below the sine; the noise
    // covers only the first 0.06 s, giving the contact its edge.
    eng::SoundSynth s(rate, kLandSeconds, 11);
    s.Tone(0, 0.28f, 140, 45, eng::Wave::Sine, 0.9f, {.attack = 0.002f, .decay = 0.07f});
    s.Tone(0, 0.28f, 70, 40, eng::Wave::Triangle, 0.35f, {.attack = 0.002f, .decay = 0.1f});
    s.Noise(0, 0.06f, 0.35f, {.attack = 0.001f, .decay = 0.02f}, 900, 0);
    return s.Finish(0.85f);
}

// A bell-like note: a fundamental and a faint octave that dies sooner.
void Bell(eng::SoundSynth& s, float start, float duration, float hz, float amp, float decay) {
    s.Tone(start, duration, hz, hz, eng::Wave::Sine, amp, {.attack = 0.002f, .decay = decay});
    s.Tone(start, duration, hz * 2, hz * 2, eng::Wave::Sine, amp * 0.3f,
           {.attack = 0.002f, .decay = decay * 0.5f});
    // A partial at 2.76 times the pitch is no whole multiple, which gives the metallic colour. It
    // is the highest frequency of a note: for kB6 it is about 5452 Hz, so the sample rate must
    // stay above twice that to hold it.
    s.Tone(start, duration, hz * 2.76f, hz * 2.76f, eng::Wave::Sine, amp * 0.08f,
           {.attack = 0.002f, .decay = decay * 0.3f});
}

std::vector<float> Gem(int rate) {
    eng::SoundSynth s(rate, kGemSeconds, 12);
    Bell(s, 0, 0.5f, kE6, 0.5f, 0.12f);
    // The second note enters while the first still rings; 0.07 + 0.43 ends exactly at kGemSeconds.
    Bell(s, 0.07f, 0.43f, kB6, 0.45f, 0.16f);
    return s.Finish(0.7f);
}

std::vector<float> StickPickup(int rate) {
    eng::SoundSynth s(rate, kStickPickupSeconds, 13);
    s.Tone(0, 0.22f, 520, 1040, eng::Wave::Triangle, 0.6f, {.attack = 0.003f, .decay = 0.09f});
    // Runs an octave above the first tone all the way, as both double their pitch over the same
    // 0.22 s.
    s.Tone(0, 0.22f, 1040, 2080, eng::Wave::Sine, 0.15f, {.attack = 0.003f, .decay = 0.06f});
    return s.Finish(0.7f);
}

std::vector<float> SawCut(int rate) {
    eng::SoundSynth s(rate, kSawCutSeconds, 14);
    // The fast vibrato roughens the falling sawtooth into a buzz, and the noise below adds the
    // scrape.
    s.Tone(0, 0.4f, 210, 150, eng::Wave::Sawtooth, 0.35f,
           {.attack = 0.002f, .decay = 0.12f, .vibratoHz = 35, .vibratoDepth = 0.06f});
    s.Noise(0, 0.4f, 0.35f, {.attack = 0.001f, .decay = 0.1f}, 7000, 2500);
    return s.Finish(0.7f);
}

// Long enough to cover a ride over a gap: nothing loops it, it is cut when
// the ride ends.
std::vector<float> RailLoop(int rate) {
    eng::SoundSynth s(rate, kRailLoopSeconds, 15);
    // These layers set an attack but no decay, unlike most sounds here, so that the hum holds
    // through a long ride; the fade at the end closes it if the ride outlasts the clip.
    s.Noise(0, 4.0f, 0.5f, {.attack = 0.08f}, 600, 80);
    s.Tone(0, 4.0f, 95, 95, eng::Wave::Triangle, 0.25f,
           {.attack = 0.08f, .vibratoHz = 5, .vibratoDepth = 0.02f});
    s.Tone(0, 4.0f, 190, 190, eng::Wave::Sine, 0.08f, {.attack = 0.08f});
    s.FadeOut(0.35f);
    return s.Finish(0.45f);
}

// Its length is the pause between lava ticks' sounds, so it stays about a second.
std::vector<float> Lava(int rate) {
    eng::SoundSynth s(rate, kLavaSeconds, 16);
    s.Noise(0, 1.2f, 0.45f, {.attack = 0.03f, .decay = 0.45f}, 9000, 1800);
    s.Tone(0, 1.2f, 70, 60, eng::Wave::Sine, 0.15f, {.attack = 0.02f, .decay = 0.5f});
    for (int k = 0; k < 18; ++k) {
        // The two draws are separate statements to fix their order. As arguments of one call their
        // order would be unspecified, and the crackles could differ between compilers.
        const float at = s.Random01() * 1.0f;
        const float amp = 0.3f + 0.4f * s.Random01();
        // With draws from 0 to 1, a crackle starts by 1.0 s and is over by 1.012 s, inside the 1.2
        // s clip, at an amplitude between 0.3 and 0.7.
        s.Noise(at, 0.012f, amp, {.attack = 0.0005f, .decay = 0.004f}, 6000, 1000);
    }
    return s.Finish(0.6f);
}

std::vector<float> Finish(int rate) {
    eng::SoundSynth s(rate, kFinishSeconds, 17);
    const float notes[] = {kC5, kE5, kG5};
    for (int i = 0; i < 3; ++i) {
        // Notes start at 0, 0.09 and 0.18 s but last 0.3 s each, so they overlap into a chord.
        s.Tone(0.09f * static_cast<float>(i), 0.3f, notes[i], notes[i], eng::Wave::Triangle, 0.45f,
               {.attack = 0.004f, .decay = 0.12f});
    }
    // The top note takes the next step of the same rhythm, 3 * 0.09 = 0.27 s, and its 0.58 s reach
    // exactly kFinishSeconds.
    s.Tone(0.27f, 0.58f, kC6, kC6, eng::Wave::Triangle, 0.5f, {.attack = 0.004f, .decay = 0.3f});
    s.Tone(0.27f, 0.58f, kC6 * 2, kC6 * 2, eng::Wave::Sine, 0.12f,
           {.attack = 0.004f, .decay = 0.2f});
    return s.Finish(0.75f);
}

std::vector<float> DeathFall(int rate) {
    eng::SoundSynth s(rate, kDeathFallSeconds, 18);
    s.Tone(0, 0.9f, 880, 180, eng::Wave::Sine, 0.55f,
           {.attack = 0.01f, .vibratoHz = 7, .vibratoDepth = 0.03f});
    // Both ends are half the whistle's, 440 for 880 and 90 for 180, so the two glide down an
    // octave apart.
    s.Tone(0, 0.9f, 440, 90, eng::Wave::Triangle, 0.15f, {.attack = 0.01f});
    s.FadeOut(0.25f);
    return s.Finish(0.7f);
}

std::vector<float> DeathSaw(int rate) {
    eng::SoundSynth s(rate, kDeathSawSeconds, 19);
    // The noise burst is the impact and is gone after 0.15 s; the wavering sawtooth and the low
    // sine carry the rest.
    s.Noise(0, 0.15f, 0.6f, {.attack = 0.001f, .decay = 0.04f}, 8000, 600);
    s.Tone(0, 0.55f, 260, 70, eng::Wave::Sawtooth, 0.45f,
           {.attack = 0.002f, .decay = 0.15f, .vibratoHz = 28, .vibratoDepth = 0.08f});
    s.Tone(0, 0.55f, 90, 45, eng::Wave::Sine, 0.5f, {.attack = 0.002f, .decay = 0.12f});
    return s.Finish(0.8f);
}

std::vector<float> DeathLava(int rate) {
    eng::SoundSynth s(rate, kDeathLavaSeconds, 22);
    s.Noise(0, 0.8f, 0.55f, {.attack = 0.005f, .decay = 0.3f}, 8000, 1200);
    s.Tone(0, 0.8f, 520, 110, eng::Wave::Triangle, 0.4f, {.attack = 0.005f, .decay = 0.35f});
    // Takes the tail down to the clip's end, where the slow decays alone would still leave some
    // sound and a click.
    s.FadeOut(0.15f);
    return s.Finish(0.75f);
}

std::vector<float> Click(int rate) {
    eng::SoundSynth s(rate, kClickSeconds, 20);
    s.Tone(0, 0.06f, 1800, 1200, eng::Wave::Sine, 0.6f, {.attack = 0.0005f, .decay = 0.012f});
    s.Noise(0, 0.01f, 0.2f, {.attack = 0.0003f, .decay = 0.003f}, 6000, 1500);
    return s.Finish(0.6f);
}

std::vector<float> Win(int rate) {
    eng::SoundSynth s(rate, kWinSeconds, 21);
    const float notes[] = {kG5, kC6, kE6};
    for (int i = 0; i < 3; ++i) {
        // Steps of 0.12 s put these at 0, 0.12 and 0.24 s, so the closing chord at 0.36 s falls on
        // the next beat.
        Bell(s, 0.12f * static_cast<float>(i), 0.5f, notes[i], 0.4f, 0.15f);
    }
    // The chord is loudest on its top note, which keeps the melody rising; 0.36 + 1.04 fills the
    // clip to 1.4 s.
    Bell(s, 0.36f, 1.04f, kG6, 0.45f, 0.35f);
    Bell(s, 0.36f, 1.04f, kE6, 0.2f, 0.35f);
    Bell(s, 0.36f, 1.04f, kC6, 0.15f, 0.35f);
    return s.Finish(0.75f);
}

}  // namespace

void RegisterGameSounds(eng::SoundRecipes& recipes) {
    struct Sound {
        const char* name;
        eng::SoundRecipes::PureRecipe make;
        float seconds;
    };
    // A row's seconds must be the constant its recipe gives the synth. A different one would make
    // a headless run time the clip differently from a run that plays it.
    constexpr Sound kSounds[] = {
        {"land", Land, kLandSeconds},
        {"gem", Gem, kGemSeconds},
        {"stick_pickup", StickPickup, kStickPickupSeconds},
        {"saw_cut", SawCut, kSawCutSeconds},
        {"rail_loop", RailLoop, kRailLoopSeconds},
        {"lava", Lava, kLavaSeconds},
        {"finish", Finish, kFinishSeconds},
        {"death_fall", DeathFall, kDeathFallSeconds},
        {"death_saw", DeathSaw, kDeathSawSeconds},
        {"death_lava", DeathLava, kDeathLavaSeconds},
        {"click", Click, kClickSeconds},
        {"win", Win, kWinSeconds},
    };
    for (const Sound& sound : kSounds) recipes.Register(sound.name, sound.make, sound.seconds);
}

void RegisterGameSounds(eng::Engine& engine) {
    // Picks the overload above by argument type, so both entry points register the same table.
    RegisterGameSounds(eng::SoundRecipes::Of(engine));
}

}  // namespace longbar
