// Every sound is synthesised: music loops from a few simple voices, "babble" speech from a
// buzzing voice through moving vowel resonances, and effects from tones and filtered noise.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/Random.h"

namespace assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 16000;
constexpr int kJingleRate = 16000;  // the tunes of the menus and the results
constexpr int kLowRate = 11025;     // deep sounds and the radio
constexpr int kTalkRate = 8000;

// libvorbis qualities (-0.1 smallest .. 1 best). The music is listened to; the radio plays in the
// cab at a low rate anyway; short effects are mostly the file's fixed header; noise and the
// babble hide what the coding loses.
constexpr float kMusicQuality = 0.4f;
constexpr float kRadioQuality = 0.2f;
constexpr float kToneQuality = 0.2f;
constexpr float kNoisyQuality = 0.0f;
constexpr float kTalkQuality = 0.0f;

using Samples = std::vector<float>;

float Frac(float v) { return v - std::floor(v); }
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12); }
std::size_t Count(float seconds, int rate) {
  return static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate)));
}

enum class Wave { Sine, Triangle, Square, Saw };

float Osc(Wave w, float phase) {
  const float p = Frac(phase);
  switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * p);
    case Wave::Triangle: return 4 * std::fabs(p - 0.5f) - 1;
    case Wave::Square: return std::tanh(5 * std::sin(2 * kPi * p)) * 0.8f;  // rounded, so it does not hiss
    case Wave::Saw: {
      float s = 0;  // a few harmonics are enough and keep it clean at low rates
      for (int k = 1; k <= 8; ++k) s += std::sin(2 * kPi * p * static_cast<float>(k)) / static_cast<float>(k);
      return s * 0.6f;
    }
  }
  return 0;
}

// Scales the clip so its loudest sample is `peak`.
void Normalise(Samples& s, float peak) {
  float most = 0;
  for (float v : s) most = std::max(most, std::fabs(v));
  if (most > 0)
    for (float& v : s) v *= peak / most;
}

// Short fades at both ends, so a one-shot sound starts and stops without a click.
void Edges(Samples& s, int rate, float seconds = 0.005f) {
  const std::size_t n = std::min(Count(seconds, rate), s.size() / 2);
  for (std::size_t i = 0; i < n; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

// A note with an attack, a decay to a sustain level and a release after its length.
struct Envelope {
  float attack = 0.01f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
  float At(float t, float length) const {
    if (t < 0) return 0;
    float level = t < attack ? t / attack : (t < attack + decay ? 1 - (1 - sustain) * (t - attack) / decay : sustain);
    if (t > length) level *= std::max(0.0f, 1 - (t - length) / release);
    return level;
  }
};

// Adds a note into the buffer; with `wrap` its tail continues at the start, for loops.
void AddNote(Samples& out, int rate, float start, float length, float freq, Wave wave, float amp, Envelope env,
             bool wrap, float vibrato = 0) {
  const std::size_t first = Count(start, rate);
  const std::size_t n = Count(length + env.release, rate);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t at = first + i;
    if (at >= out.size()) {
      if (!wrap) break;
      at %= out.size();
    }
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float f = freq * (1 + vibrato * std::sin(2 * kPi * 5.5f * t));
    out[at] += amp * env.At(t, length) * Osc(wave, f * t);
  }
}

// ---- Filters -------------------------------------------------------------------------------

struct LowPass {
  float a = 0, y = 0;
  LowPass(float cutoff, int rate) : a(1 - std::exp(-2 * kPi * cutoff / static_cast<float>(rate))) {}
  float operator()(float x) { return y += a * (x - y); }
};

// A resonant band-pass (constant peak gain), its centre movable while it runs.
struct BandPass {
  float b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void Tune(float centre, float width, int rate) {
    const float w = 2 * kPi * centre / static_cast<float>(rate);
    const float alpha = std::sin(w) * std::sinh(std::log(2.0f) / 2 * (width / centre) * w / std::sin(w));
    const float a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  float operator()(float x) {
    const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

Samples Noise(std::size_t n, std::uint64_t seed) {
  Rng rng(seed);
  Samples s(n);
  for (float& v : s) v = rng.Range(-1, 1);
  return s;
}

// Runs a filter over a loop twice and keeps the second pass, so the end flows into the start.
template <typename F>
Samples Circular(const Samples& in, F filter) {
  for (float v : in) filter(v);
  Samples out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) out[i] = filter(in[i]);
  return out;
}

// ---- Music ---------------------------------------------------------------------------------

struct Track {
  const char* name;
  int root;  // MIDI note of the key
  bool minor;
  float bpm;
  int beatsPerBar;
  std::array<int, 4> chords;  // scale degrees, one bar each
  Wave lead;
  int notesPerBeat;
  bool drums;
  int rate;
  float quality;
};

int ScaleNote(int root, bool minor, int degree) {
  static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11}, kMinor[] = {0, 2, 3, 5, 7, 8, 10};
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  const int step = degree - octave * 7;
  return root + 12 * octave + (minor ? kMinor : kMajor)[step];
}

Sound Music(const Track& t, std::uint64_t seed) {
  const float beat = 60 / t.bpm;
  const float bar = beat * static_cast<float>(t.beatsPerBar);
  const int rate = t.rate;
  Samples out(Count(bar * 4, rate), 0.0f);
  Rng rng(seed);
  const Envelope pad{0.08f, 0.3f, 0.6f, 0.3f}, bass{0.005f, 0.15f, 0.5f, 0.08f}, lead{0.01f, 0.12f, 0.55f, 0.12f};
  int previous = 0;
  for (int b = 0; b < 4; ++b) {
    const int degree = t.chords[static_cast<std::size_t>(b)];
    const float start = bar * static_cast<float>(b);
    // The chord, held softly through the bar.
    for (int k = 0; k < 3; ++k)
      AddNote(out, rate, start, bar * 0.9f, Midi(static_cast<float>(ScaleNote(t.root, t.minor, degree + 2 * k))),
              Wave::Triangle, 0.07f, pad, true);
    // The bass: root on the beat, the fifth between.
    for (int q = 0; q < t.beatsPerBar; ++q) {
      const int note = ScaleNote(t.root - 24, t.minor, degree + (q % 2 == 1 ? 4 : 0));
      AddNote(out, rate, start + beat * static_cast<float>(q), beat * 0.7f, Midi(static_cast<float>(note)), Wave::Sine,
              0.32f, bass, true);
    }
    // The tune: mostly chord tones, stepping between them, with rests.
    const int steps = t.beatsPerBar * t.notesPerBeat;
    const float step = beat / static_cast<float>(t.notesPerBeat);
    for (int s = 0; s < steps; ++s) {
      if (s > 0 && rng.Uniform() < 0.22f) continue;
      // One draw per statement: the order of a call's arguments is the compiler's choice.
      const int chordTone = 2 * rng.Below(3);
      int target = degree + chordTone + (rng.Uniform() < 0.3f ? 7 : 0);
      if (rng.Uniform() < 0.35f) target = previous + (rng.Uniform() < 0.5f ? 1 : -1);
      target = std::clamp(target, degree - 2, degree + 9);
      previous = target;
      const int held = (s + 1 < steps && rng.Uniform() < 0.3f) ? 2 : 1;
      AddNote(out, rate, start + step * static_cast<float>(s), step * static_cast<float>(held) * 0.85f,
              Midi(static_cast<float>(ScaleNote(t.root + 12, t.minor, target))), t.lead, 0.16f, lead, true, 0.004f);
      s += held - 1;
    }
  }
  if (t.drums) {
    const Samples hiss = Noise(Count(0.2f, rate), seed + 7);
    const int beats = t.beatsPerBar * 4;
    for (int q = 0; q < beats * 2; ++q) {
      const std::size_t at = Count(beat * 0.5f * static_cast<float>(q), rate);
      const bool onBeat = q % 2 == 0;
      const int inBar = (q / 2) % t.beatsPerBar;
      for (std::size_t i = 0; i < hiss.size(); ++i) {
        const float time = static_cast<float>(i) / static_cast<float>(rate);
        float v = 0;
        if (onBeat && inBar % 2 == 0)  // kick: a falling thump
          v += 0.5f * std::sin(2 * kPi * (50 * time + 60 * (1 - std::exp(-time * 30)) / 30)) * std::exp(-time * 18);
        if (onBeat && inBar % 2 == 1) v += 0.18f * hiss[i] * std::exp(-time * 22);  // snare
        v += 0.05f * (hiss[i] - hiss[i > 0 ? i - 1 : 0]) * std::exp(-time * 90);    // hat
        out[(at + i) % out.size()] += v;
      }
    }
  }
  Normalise(out, 0.85f);
  return {out, rate, t.quality};
}

// ---- Speech --------------------------------------------------------------------------------

struct Vowel {
  float f1, f2, f3;
};
constexpr Vowel kVowels[] = {{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010},
                             {570, 840, 2410},  {300, 870, 2240},  {500, 1500, 2500}};

// A babble line: syllables of a buzzing voice through three moving vowel resonances, with
// hissed or popped consonants and a pitch that falls through the line.
Sound Babble(std::uint64_t seed, float seconds, bool high, bool question) {
  const int rate = kTalkRate;
  Rng rng(seed);
  Samples out(Count(seconds, rate), 0.0f);
  const float base = high ? rng.Range(190, 225) : rng.Range(100, 130);
  const float scale = high ? 1.15f : 1.0f;

  struct Syllable {
    float start, length;
    Vowel vowel;
    int consonant;  // 0 none, 1 hiss, 2 pop
    bool stressed;
  };
  std::vector<Syllable> syllables;
  float t = 0.05f;
  while (t < seconds - 0.2f) {
    const float length = rng.Range(0.12f, 0.26f);
    if (t + length > seconds - 0.05f) break;
    syllables.push_back({t, length, kVowels[rng.Below(6)], rng.Below(3), rng.Uniform() < 0.3f});
    t += length + (rng.Uniform() < 0.25f ? rng.Range(0.05f, 0.14f) : 0.01f);  // a gap between words
  }
  const float spoken = t;

  std::array<BandPass, 3> formants;
  float phase = 0;
  Vowel current = syllables.empty() ? kVowels[5] : syllables[0].vowel;
  const Samples hiss = Noise(out.size(), seed + 99);
  std::size_t next = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float time = static_cast<float>(i) / static_cast<float>(rate);
    while (next + 1 < syllables.size() && time >= syllables[next + 1].start) ++next;
    float voice = 0, noise = 0, pitchAccent = 1;
    if (!syllables.empty()) {
      const Syllable& s = syllables[next];
      const float local = time - s.start;
      const float onset = s.consonant == 0 ? 0.0f : 0.05f;
      if (local >= 0 && local < s.length) {
        // The consonant first, then the vowel swelling and fading.
        if (s.consonant == 1 && local < onset) noise = 0.5f * std::sin(kPi * local / onset);
        if (s.consonant == 2 && local < 0.012f) noise = 0.8f;
        const float v = local - onset * 0.6f, len = s.length - onset * 0.6f;
        if (v > 0) voice = std::min({1.0f, v / 0.03f, (len - v) / 0.05f});
        voice = std::max(voice, 0.0f);
        pitchAccent = s.stressed ? 1 + 0.1f * std::sin(kPi * local / s.length) : 1;
        // Glide the resonances toward this syllable's vowel.
        const float glide = 1.0f / (0.025f * static_cast<float>(rate));
        current.f1 += (s.vowel.f1 - current.f1) * glide;
        current.f2 += (s.vowel.f2 - current.f2) * glide;
        current.f3 += (s.vowel.f3 - current.f3) * glide;
      }
    }
    if (i % 16 == 0) {
      formants[0].Tune(current.f1 * scale, 90, rate);
      const float top = 0.45f * static_cast<float>(rate);
      formants[1].Tune(std::min(current.f2 * scale, top), 120, rate);
      formants[2].Tune(std::min(current.f3 * scale, top), 180, rate);
    }
    // The pitch falls through the line, or rises at its end for a question.
    const float progress = spoken > 0 ? std::min(time / spoken, 1.0f) : 0;
    float f0 = base * (1.12f - 0.22f * progress) * pitchAccent * (1 + 0.012f * std::sin(2 * kPi * 5 * time));
    if (question && progress > 0.8f) f0 *= 1 + 1.5f * (progress - 0.8f);
    phase = Frac(phase + f0 / static_cast<float>(rate));
    // The buzz: a band-limited sawtooth, softened at the top.
    float buzz = 0;
    const int harmonics = std::min(40, static_cast<int>(0.45f * static_cast<float>(rate) / f0));
    for (int k = 1; k <= harmonics; ++k)
      buzz += std::sin(2 * kPi * phase * static_cast<float>(k)) / static_cast<float>(k);
    const float src = buzz * voice * 0.6f + hiss[i] * (noise + 0.02f * voice);
    const float shaped = formants[0](src) * 1.0f + formants[1](src) * 0.7f + formants[2](src) * 0.35f;
    out[i] = shaped + (noise > 0 ? hiss[i] * noise * 0.25f : 0);
  }
  Normalise(out, 0.9f);
  Edges(out, rate);
  return {out, rate, kTalkQuality};
}

// ---- Effects -------------------------------------------------------------------------------

// The noisy and the deep sounds lose nothing at a lower quality or rate.
Sound Effect(Samples s, float peak = 0.9f, bool edges = true, int rate = kEffectRate, float quality = kToneQuality) {
  Normalise(s, peak);
  if (edges) Edges(s, rate);
  return {std::move(s), rate, quality};
}

Samples Silence(float seconds, int rate = kEffectRate) { return Samples(Count(seconds, rate), 0.0f); }

// Notes one after another: (MIDI note, length) pairs.
Samples Tune(std::initializer_list<std::pair<float, float>> notes, Wave wave, Envelope env, float tail) {
  float total = tail;
  for (const auto& n : notes) total += n.second;
  Samples s = Silence(total, kJingleRate);
  float t = 0;
  for (const auto& [note, length] : notes) {
    AddNote(s, kJingleRate, t, length * 0.9f, Midi(note), wave, 0.5f, env, false);
    AddNote(s, kJingleRate, t, length * 0.9f, Midi(note + 12), Wave::Sine, 0.12f, env, false);
    t += length;
  }
  return s;
}

Sound Horn() {
  Samples s = Silence(0.8f);
  const Envelope env{0.02f, 0.05f, 0.9f, 0.1f};
  AddNote(s, kEffectRate, 0, 0.65f, 349, Wave::Saw, 0.5f, env, false);
  AddNote(s, kEffectRate, 0, 0.65f, 440, Wave::Saw, 0.5f, env, false);
  LowPass lp(1800, kEffectRate);
  for (float& v : s) v = std::tanh(2 * lp(v));
  return Effect(s);
}

// A seamless engine loop: firing pulses at `firing` a second plus a rough mechanical noise.
Sound Engine(float firing, float seconds, float roughness, std::uint64_t seed) {
  const int rate = kLowRate;
  const std::size_t n = Count(seconds, rate);
  // Whole cycles only, so the loop's end meets its start.
  const float f = std::round(firing * seconds) / seconds;
  const float lope = std::round(3 * seconds) / seconds;
  Samples rumble = Circular(Noise(n, seed), LowPass(300, rate));
  Samples s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float p = Frac(f * t);
    const float pulse = std::exp(-p * 6) - 0.2f;  // a sharp firing stroke fading out
    float tone = 0;
    for (int k = 1; k <= 4; ++k) tone += std::sin(2 * kPi * f * t * static_cast<float>(k)) / static_cast<float>(k * k);
    const float swell = 1 + 0.15f * std::sin(2 * kPi * lope * t);
    s[i] = swell * (0.55f * pulse + 0.4f * tone + roughness * rumble[i] * (0.5f + pulse));
  }
  s = Circular(s, LowPass(900, rate));
  return Effect(s, 0.8f, false, rate);
}

Sound TrainHorn() {
  const int rate = kMusicRate;
  Samples s = Silence(1.9f, rate);
  const Envelope env{0.08f, 0.1f, 0.9f, 0.4f};
  for (float f : {220.0f, 277.2f, 329.6f}) AddNote(s, rate, 0.02f, 1.45f, f, Wave::Saw, 0.4f, env, false, 0.003f);
  LowPass lp(1500, rate);
  for (float& v : s) v = std::tanh(1.5f * lp(v));
  return Effect(s, 0.9f, true, rate);
}

Sound Thunder(float seconds, std::uint64_t seed) {
  const int rate = kLowRate;
  const std::size_t n = Count(seconds, rate);
  const Samples white = Noise(n, seed);
  Rng rng(seed + 1);
  Samples s(n);
  LowPass rumble(140, rate), swellFilter(4, rate), crack(2500, rate);
  const Samples slow = Noise(n, seed + 2);
  float brown = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    brown = brown * 0.995f + white[i] * 0.1f;
    const float swell = 0.5f + 4 * std::fabs(swellFilter(slow[i]));
    const float decay = std::exp(-t * 1.6f) * std::min(1.0f, t / 0.04f);
    const float snap = t < 0.25f ? crack(white[i]) * std::exp(-t * 14) * 1.5f : 0;
    s[i] = rumble(brown) * swell * decay * 6 + snap;
  }
  return Effect(s, 0.95f, true, rate, kNoisyQuality);
}

Sound Rain() {
  const int rate = kEffectRate;
  const float seconds = 1.0f;
  const std::size_t n = Count(seconds, rate);
  // A band of hiss around 2-5 kHz, and drops ticking on top.
  BandPass band;
  band.Tune(3000, 2500, rate);
  Samples hiss = Circular(Noise(n, 31), band);
  Rng rng(32);
  for (int d = 0; d < 120; ++d) {
    const std::size_t at = static_cast<std::size_t>(rng.Below(static_cast<int>(n)));
    const float f = rng.Range(1500, 4500), amp = rng.Range(0.2f, 0.6f);
    for (std::size_t i = 0; i < 200; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(rate);
      hiss[(at + i) % n] += amp * std::sin(2 * kPi * f * t) * std::exp(-t * 400);
    }
  }
  return Effect(hiss, 0.6f, false, rate, kNoisyQuality);
}

Sound Crash() {
  const int rate = kEffectRate;
  Samples s = Silence(0.9f);
  const Samples white = Noise(s.size(), 41);
  LowPass lp(1200, rate);
  Rng rng(42);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    s[i] = lp(white[i]) * 3 * std::exp(-t * 5) + 0.9f * std::sin(2 * kPi * 55 * t) * std::exp(-t * 9);
  }
  // Rattling metal: short ringing pings.
  for (int k = 0; k < 8; ++k) {
    const float start = rng.Range(0.0f, 0.45f), f = rng.Range(900, 3200);
    AddNote(s, rate, start, 0.03f, f, Wave::Triangle, 0.25f, {0.001f, 0.05f, 0.2f, 0.12f}, false);
  }
  return Effect(s, 0.9f, true, rate, kNoisyQuality);
}

// The pneumatic door: a burst of hissing air and the thump of the leaves.
Sound Door(bool opening) {
  const int rate = kEffectRate;
  Samples s = Silence(0.85f);
  const Samples white = Noise(s.size(), opening ? 51 : 52);
  BandPass band;
  band.Tune(3200, 3000, rate);
  const float thump = opening ? 0.02f : 0.62f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float air = opening ? std::min(1.0f, t / 0.02f) * std::exp(-t * 4.5f)
                              : std::min(1.0f, t / 0.05f) * std::max(0.0f, 1 - t / 0.6f);
    s[i] = band(white[i]) * air * 1.6f;
    const float k = t - thump;
    if (k > 0) s[i] += 0.8f * std::sin(2 * kPi * 85 * k) * std::exp(-k * 25);
  }
  return Effect(s, 0.9f, true, rate, kNoisyQuality);
}

Sound Whistle() {
  Samples s = Silence(0.8f);
  const Samples white = Noise(s.size(), 61);
  float phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(kEffectRate);
    const float trill = std::sin(2 * kPi * 28 * t);  // the pea rattling inside
    phase = Frac(phase + (2900 + 180 * trill) / kEffectRate);
    const float env = std::min({1.0f, t / 0.03f, (0.8f - t) / 0.08f});
    s[i] = env * (0.8f + 0.2f * trill) * (std::sin(2 * kPi * phase) + 0.05f * white[i]);
  }
  return Effect(s, 0.7f);
}

Sound Refuel() {
  // A seamless loop: the pump's hum and the fuel gurgling through the hose.
  const int rate = kLowRate;
  const float seconds = 1.2f;
  const std::size_t n = Count(seconds, rate);
  BandPass band;
  band.Tune(600, 500, rate);
  const Samples flow = Circular(Noise(n, 71), band);
  Samples s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float hum = 0.3f * std::sin(2 * kPi * 120 * t) + 0.12f * std::sin(2 * kPi * 240 * t);
    // Whole cycles in the loop: 9 and 3 of them.
    const float gurgle = 0.6f + 0.4f * std::sin(2 * kPi * 7.5f * t) * std::sin(2 * kPi * 2.5f * t);
    s[i] = hum + flow[i] * 3 * gurgle;
  }
  return Effect(s, 0.7f, false, rate);
}

Sound Simple(float freq, float seconds, Wave wave, Envelope env, float peak) {
  Samples s = Silence(seconds + env.release);
  AddNote(s, kEffectRate, 0, seconds, freq, wave, 0.6f, env, false);
  return Effect(s, peak);
}

}  // namespace

void AddSounds(Catalogue& cat) {
  // Music and radio: each its own key, tempo and voice.
  const Track tracks[] = {
      {"MusicMenu", 60, false, 150, 4, {0, 4, 5, 3}, Wave::Triangle, 1, false, kMusicRate, kMusicQuality},
      {"MusicMenu2", 57, true, 144, 4, {0, 5, 2, 6}, Wave::Sine, 1, true, kMusicRate, kMusicQuality},
      {"MusicGame0", 62, false, 152, 4, {0, 3, 4, 3}, Wave::Square, 2, true, kMusicRate, kMusicQuality},
      {"MusicGame1", 64, true, 156, 4, {0, 3, 6, 2}, Wave::Triangle, 2, true, kMusicRate, kMusicQuality},
      {"MusicGame2", 55, false, 148, 4, {0, 5, 1, 4}, Wave::Square, 2, true, kMusicRate, kMusicQuality},
      {"MusicGame3", 65, true, 160, 4, {0, 6, 5, 6}, Wave::Saw, 2, true, kMusicRate, kMusicQuality},
      {"Radio0", 58, false, 146, 4, {0, 4, 5, 3}, Wave::Square, 2, true, kLowRate, kRadioQuality},
      {"Radio1", 60, true, 140, 4, {0, 3, 5, 4}, Wave::Sine, 1, true, kLowRate, kRadioQuality},
      {"Radio2", 57, false, 160, 4, {0, 3, 0, 4}, Wave::Saw, 2, true, kLowRate, kRadioQuality},
      {"Radio3", 53, false, 120, 3, {0, 3, 4, 0}, Wave::Triangle, 2, false, kLowRate, kRadioQuality},
      {"Radio4", 64, false, 150, 4, {0, 5, 3, 4}, Wave::Square, 2, true, kLowRate, kRadioQuality},
  };
  std::uint64_t seed = 500;
  for (const Track& t : tracks) cat.AddSound(t.name, Music(t, ++seed));

  // The opening line, then the conversation: driver and passenger take turns.
  cat.AddSound("TalkOpening", Babble(900, 2.5f, false, false));
  for (int i = 0; i < 26; ++i) {
    Rng rng(1000 + static_cast<std::uint64_t>(i));
    const float seconds = rng.Range(1.0f, 2.4f);
    cat.AddSound("Talk" + std::to_string(i),
                 Babble(1100 + static_cast<std::uint64_t>(i), seconds, i % 2 == 1, rng.Uniform() < 0.3f));
  }

  cat.AddSound("Horn", Horn());
  cat.AddSound("EngineIdle", Engine(28, 1.0f, 0.35f, 81));
  cat.AddSound("EngineRun", Engine(62, 1.0f, 0.6f, 82));
  cat.AddSound("TrainHorn", TrainHorn());
  cat.AddSound("Thunder0", Thunder(2.2f, 91));
  cat.AddSound("Thunder1", Thunder(2.6f, 92));
  cat.AddSound("RainLoop", Rain());

  const Envelope blip{0.002f, 0.05f, 0.5f, 0.06f}, bell{0.003f, 0.25f, 0.3f, 0.25f};
  {
    Samples s = Silence(0.03f);
    for (std::size_t i = 0; i < s.size(); ++i) {
      const float t = static_cast<float>(i) / kEffectRate;
      s[i] = std::sin(2 * kPi * 1800 * t) * std::exp(-t * 220) * std::min(1.0f, t / 0.001f);
    }
    cat.AddSound("Click", Effect(s, 0.7f, false));
  }
  {
    Samples s = Silence(0.4f);
    const Envelope buzz{0.005f, 0.02f, 0.9f, 0.02f};
    AddNote(s, kEffectRate, 0, 0.12f, 150, Wave::Square, 0.6f, buzz, false);
    AddNote(s, kEffectRate, 0.18f, 0.16f, 140, Wave::Square, 0.6f, buzz, false);
    cat.AddSound("Error", Effect(s, 0.75f));
  }
  cat.AddSound("Upgrade", Effect(Tune({{72, 0.07f}, {76, 0.07f}, {79, 0.07f}, {84, 0.2f}}, Wave::Triangle, blip, 0.25f),
                                 0.9f, true, kJingleRate));
  {
    Samples s = Tune({{91, 0.08f}, {96, 0.35f}}, Wave::Sine, bell, 0.3f);
    const Samples white = Noise(Count(0.06f, kJingleRate), 101);
    for (std::size_t i = 0; i < white.size(); ++i)
      s[i] += white[i] * 0.3f * (1 - static_cast<float>(i) / static_cast<float>(white.size()));
    cat.AddSound("Purchase", Effect(s, 0.9f, true, kJingleRate));
  }
  cat.AddSound("Coin", Effect(Tune({{83, 0.08f}, {88, 0.28f}}, Wave::Square, blip, 0.15f), 0.7f, true, kJingleRate));
  cat.AddSound("Reward", Effect(Tune({{72, 0.09f}, {76, 0.09f}, {79, 0.09f}, {84, 0.09f}, {88, 0.45f}}, Wave::Triangle,
                                     bell, 0.3f),
                                0.9f, true, kJingleRate));
  {
    Samples s = Tune({{67, 0.12f}, {72, 0.12f}, {76, 0.12f}, {79, 0.3f}}, Wave::Square, blip, 0.0f);
    Samples chord = Silence(0.9f, kJingleRate);
    for (float note : {72.0f, 76.0f, 79.0f, 84.0f})
      AddNote(chord, kJingleRate, 0, 0.6f, Midi(note), Wave::Triangle, 0.3f, {0.01f, 0.2f, 0.7f, 0.3f}, false, 0.005f);
    s.insert(s.end(), chord.begin(), chord.end());
    cat.AddSound("LevelComplete", Effect(s, 0.85f, true, kJingleRate));
  }
  {
    Samples s = Silence(1.4f, kJingleRate);
    const Envelope slide{0.02f, 0.1f, 0.8f, 0.1f};
    const float notes[] = {67, 66, 65};
    for (int k = 0; k < 3; ++k)
      AddNote(s, kJingleRate, 0.3f * static_cast<float>(k), 0.26f, Midi(notes[k] - 12), Wave::Saw, 0.5f, slide, false);
    AddNote(s, kJingleRate, 0.9f, 0.45f, Midi(52), Wave::Saw, 0.5f, slide, false, 0.02f);
    LowPass lp(1200, kJingleRate);
    for (float& v : s) v = lp(v);
    cat.AddSound("LevelFail", Effect(s, 0.9f, true, kJingleRate));
  }
  cat.AddSound("Crash", Crash());
  cat.AddSound("DoorOpen", Door(true));
  cat.AddSound("DoorClose", Door(false));
  cat.AddSound("Whistle", Whistle());
  cat.AddSound("Beep", Simple(1000, 0.15f, Wave::Sine, {0.005f, 0.02f, 0.9f, 0.02f}, 0.7f));
  cat.AddSound("Refuel", Refuel());
}

}  // namespace assetgen
