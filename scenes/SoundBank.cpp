#include "scenes/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

namespace scenes {

namespace {

using eng::AudioClip;

// Mono throughout. Short effects keep their highs; long noises and hums need less; the
// music layers are long and soft, so they go lowest to keep the whole bank a few MB.
constexpr int kShortRate = 22050, kLongRate = 11025, kMusicRate = 3200;
constexpr double kTau = 2 * std::numbers::pi;

class Rng {
 public:
  explicit Rng(std::uint32_t seed) : s_(seed ? seed : 1) {}
  float Next() {  // -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t s_;
};

struct Buf {
  int rate;
  std::vector<float> s;
  Buf(double seconds, int r) : rate(r), s(static_cast<std::size_t>(std::max(0.0, seconds) * r)) {}
  std::size_t At(double t) const {
    return std::min(s.size(), static_cast<std::size_t>(std::max(0.0, t) * rate));
  }
};

// Rises over `attack`, falls over the last `release` of `dur`.
double Env(double t, double dur, double attack, double release) {
  if (t < 0 || t >= dur) return 0;
  const double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  const double r = release > 0 ? std::min(1.0, (dur - t) / release) : 1.0;
  return a * r;
}

struct ToneShape {
  double attack = 0.005, release = 0.05;
  float bright = 0.3f;   // share of the 2nd and 3rd harmonics
  double hzEnd = -1;     // glide to this by the end
  double decay = 0;      // exponential decay time constant (0: none)
};

void Tone(Buf& b, double start, double dur, double hz, float amp, const ToneShape& sh = {}) {
  const std::size_t i0 = b.At(start), i1 = b.At(start + dur);
  const double nyquist = b.rate / 2.0;
  const bool glide = sh.hzEnd > 0;
  const double top = std::max(hz, glide ? sh.hzEnd : hz);
  const double h2 = 2 * top < nyquist ? 0.5 * sh.bright : 0, h3 = 3 * top < nyquist ? 0.25 * sh.bright : 0;
  // A steady pitch turns a unit vector by a fixed angle each sample (no sine per sample);
  // the harmonics come from the fundamental's sine and cosine.
  const double w = kTau * hz / b.rate, cw = std::cos(w), sw = std::sin(w);
  const double fall = sh.decay > 0 ? std::exp(-1.0 / (sh.decay * b.rate)) : 1.0;
  double x = 1, y = 0, phase = 0, decay = 1;
  for (std::size_t i = i0; i < i1; ++i) {
    const double t = static_cast<double>(i - i0) / b.rate;
    if (glide) {
      phase += kTau * (hz + (sh.hzEnd - hz) * t / dur) / b.rate;
      x = std::cos(phase);
      y = std::sin(phase);
    } else {
      const double nx = x * cw - y * sw;
      y = x * sw + y * cw;
      x = nx;
    }
    const double v = y + h2 * 2 * y * x + h3 * (3 * y - 4 * y * y * y);
    b.s[i] += static_cast<float>(amp * Env(t, dur, sh.attack, sh.release) * decay * v);
    decay *= fall;
  }
}

// Noise through two one-pole low-passes whose cutoff may glide, shaped by `env(t)`.
void Noise(Buf& b, Rng& rng, double start, double dur, double cutoff, double cutoffEnd, float amp,
           const std::function<double(double)>& env) {
  const std::size_t i0 = b.At(start), i1 = b.At(start + dur);
  double y1 = 0, y2 = 0;
  for (std::size_t i = i0; i < i1; ++i) {
    const double t = static_cast<double>(i - i0) / b.rate;
    const double fc = cutoffEnd > 0 ? cutoff + (cutoffEnd - cutoff) * t / dur : cutoff;
    const double a = 1 - std::exp(-kTau * std::min(fc, b.rate * 0.45) / b.rate);
    y1 += a * (rng.Next() - y1);
    y2 += a * (y1 - y2);
    b.s[i] += static_cast<float>(amp * env(t) * y2);
  }
}

void Normalize(Buf& b, float peak) {
  float m = 0;
  for (float v : b.s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : b.s) v *= peak / m;
}

// Made `fade` seconds longer than the loop: folds that tail over the start, so the last
// sample runs straight on into the first.
void FoldLoop(Buf& b, double seconds, double fade) {
  const std::size_t n = static_cast<std::size_t>(seconds * b.rate), f = static_cast<std::size_t>(fade * b.rate);
  if (b.s.size() < n + f) return;
  for (std::size_t i = 0; i < f; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(f);
    b.s[i] = b.s[i] * w + b.s[n + i] * (1 - w);
  }
  b.s.resize(n);
}

auto Decay(double tau, double attack = 0.003) {
  return [=](double t) { return std::min(1.0, t / attack) * std::exp(-t / tau); };
}

double Note(int semitonesFromA3) { return 220.0 * std::pow(2.0, semitonesFromA3 / 12.0); }

// ---- the sounds ----------------------------------------------------------------------

Buf EngineHum(double len, float peak) {
  // Whole-hertz partials and wobble: every one fits the loop a whole number of times.
  Buf b(len, kLongRate);
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = static_cast<double>(i) / b.rate;
    double v = 0;
    for (int k = 1; k <= 6; ++k) v += std::sin(kTau * 40 * k * t + k) / k;
    v *= 0.8 + 0.2 * std::sin(kTau * 13 * t);
    b.s[i] = static_cast<float>(v);
  }
  Normalize(b, peak);
  return b;
}

// Steady noise low-passed at `cutoff`, at full level, `len` seconds long.
Buf NoiseBed(double len, int rate, double cutoff, std::uint32_t seed) {
  Buf b(len, rate);
  Rng rng(seed);
  Noise(b, rng, 0, len, cutoff, -1, 1, [](double) { return 1.0; });
  Normalize(b, 1);
  return b;
}

// A seamless loop of noise low-passed at `cutoff` (wind, tyres).
Buf NoiseLoop(double len, double cutoff, float peak, std::uint32_t seed) {
  const double fade = std::min(0.3, len / 4);
  Buf b = NoiseBed(len + fade, kLongRate, cutoff, seed);
  FoldLoop(b, len, fade);
  Normalize(b, peak);
  return b;
}

Buf BoostLoop(double len) {
  const double fade = 0.2;
  Buf b = NoiseBed(len + fade, kLongRate, 1400, 11);
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = static_cast<double>(i) / b.rate;
    b.s[i] += static_cast<float>(0.25 * std::sin(kTau * 110 * t) + 0.15 * std::sin(kTau * 165 * t));
  }
  FoldLoop(b, len, fade);
  Normalize(b, 0.35f);
  return b;
}

Buf RumbleStrip(double len) {
  Buf b(len, kShortRate);
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = static_cast<double>(i) / b.rate;
    const double v = std::sin(kTau * 90 * t) + 0.4 * std::sin(kTau * 180 * t) + 0.2 * std::sin(kTau * 270 * t);
    b.s[i] = static_cast<float>(v * std::fabs(std::sin(std::numbers::pi * 25 * t)));
  }
  Normalize(b, 0.3f);
  return b;
}

Buf Beeps(double len, int rate, const std::vector<std::pair<double, double>>& notes, double noteDur, float peak) {
  Buf b(len, rate);
  for (auto [at, hz] : notes) Tone(b, at, noteDur, hz, 1, {0.005, 0.03, 0.2f});
  Normalize(b, peak);
  return b;
}

Buf TwoTone(double len, int rate, double hi, double lo, double slot, float peak) {
  std::vector<std::pair<double, double>> notes;
  for (int k = 0; (k + 1) * slot <= len + 1e-9; ++k) notes.emplace_back(k * slot, k % 2 ? lo : hi);
  return Beeps(len, rate, notes, slot * 0.9, peak);
}

Buf Blast(double len, int rate, double tau, double cutoff, double thumpHz, float peak, std::uint32_t seed) {
  Buf b(len, rate);
  Rng rng(seed);
  Noise(b, rng, 0, len, cutoff, cutoff * 0.12, 1, [&](double t) { return Decay(tau)(t) * Env(t, len, 0, 0.05); });
  Normalize(b, 1);
  Tone(b, 0, len, thumpHz, 0.6f, {0.003, 0.05, 0.1f, thumpHz * 0.6, tau * 0.8});
  Normalize(b, peak);
  return b;
}

Buf Starter(double len) {
  Buf b(len, kShortRate);
  Rng rng(5);
  for (int k = 0; k < 5; ++k)
    Noise(b, rng, k * 0.12, 0.1, 700, 300, 0.6f, [](double t) { return Env(t, 0.1, 0.005, 0.05); });
  const double on = 0.6;
  ToneShape hum{0.1, 0.4, 0.6f, 45};
  Tone(b, on, len - on, 28, 1, hum);
  Tone(b, on, len - on, 56, 0.4f, {0.1, 0.4, 0.3f, 90});
  Normalize(b, 0.5f);
  return b;
}

Buf Chime(double len, const std::vector<std::pair<double, double>>& notes, double noteDur, double lastDur, float peak) {
  Buf b(len, kShortRate);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const bool last = k + 1 == notes.size();
    const double d = std::min(last ? lastDur : noteDur, len - notes[k].first);
    Tone(b, notes[k].first, d, notes[k].second, 1, {0.004, last ? d * 0.6 : 0.03, 0.25f, -1, last ? d * 0.35 : 0});
  }
  Normalize(b, peak);
  return b;
}

Buf Glide(double len, double from, double to, double rise, float peak) {
  Buf b(len, kShortRate);
  Tone(b, 0, rise, from, 1, {0.01, 0.02, 0.3f, to});
  Tone(b, rise, std::max(0.0, len - rise), to, 0.8f, {0.002, 0.1, 0.3f, -1, 0.15});
  Normalize(b, peak);
  return b;
}

Buf Click(double len) {
  Buf b(len, kShortRate);
  Tone(b, 0, std::min(len, 0.05), 1500, 1, {0.001, 0.01, 0.2f, 1100, 0.012});
  Rng rng(3);
  Noise(b, rng, 0, std::min(len, 0.008), 6000, -1, 0.5f, [](double t) { return Env(t, 0.008, 0.0005, 0.004); });
  Normalize(b, 0.4f);
  return b;
}

Buf Whoosh(double len, int rate, double from, double to, float peak, std::uint32_t seed) {
  Buf b(len, rate);
  Rng rng(seed);
  Noise(b, rng, 0, len, from, to, 1, [len](double t) { return std::sin(std::numbers::pi * t / len); });
  Normalize(b, peak);
  return b;
}

Buf WaveRoar(double len) {
  const double fade = 0.5;
  Buf b = NoiseBed(len + fade, kLongRate, 420, 17);
  FoldLoop(b, len, fade);
  // The swell and the drone repeat a whole number of times over the loop.
  const double swell = std::max(1.0, std::round(len / 5));
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double t = static_cast<double>(i) / b.rate;
    b.s[i] = static_cast<float>(b.s[i] * (0.65 + 0.35 * std::sin(kTau * swell * t / len)) + 0.3 * std::sin(kTau * 55 * t));
  }
  Normalize(b, 0.4f);
  return b;
}

Buf SadEnd(double len) {
  Buf b(len, kLongRate);
  const int steps[] = {-2, -4, -6, -9};  // G, F, E flat, C
  for (int k = 0; k < 4; ++k) Tone(b, k * 0.6, 0.58, Note(steps[k]), 1, {0.01, 0.15, 0.3f});
  const double at = 2.4;
  for (int n : {-9, -6, -2}) Tone(b, at, len - at, Note(n), 0.6f, {0.02, 0.8, 0.2f, -1, 1.2});
  Normalize(b, 0.4f);
  return b;
}

struct Chord {
  int root;  // semitones from A3
  bool minor;
};

struct MusicStyle {
  double bpm;
  std::vector<Chord> chords;  // one a bar
  int arpPerBeat;             // 2: eighths, 4: sixteenths
  bool bassEighths;
  bool fadeOut;
};

Buf Music(double len, const MusicStyle& m) {
  Buf b(len, kMusicRate);
  const double beat = 60 / m.bpm, bar = 4 * beat;
  const int bars = static_cast<int>(std::ceil(len / bar));
  for (int k = 0; k < bars; ++k) {
    const Chord c = m.chords[static_cast<std::size_t>(k) % m.chords.size()];
    const int third = c.minor ? 3 : 4;
    const double at = k * bar;
    // Every note ends inside its own slot, so a loop may wrap on any bar line without a click.
    for (int n : {0, third, 7}) Tone(b, at, bar * 0.98, Note(c.root + n), 0.25f, {0.25, 0.4, 0.0f});
    const double bassSlot = m.bassEighths ? beat / 2 : beat * 2;
    for (double t = 0; t + 1e-9 < bar; t += bassSlot)
      Tone(b, at + t, bassSlot * 0.9, Note(c.root - 12), 0.6f, {0.01, 0.08, 0.4f});
    const int pattern[] = {0, third, 7, 12, 7, third};
    const double slot = beat / m.arpPerBeat;
    int step = 0;
    for (double t = 0; t + 1e-9 < bar; t += slot, ++step)
      Tone(b, at + t, slot * 0.85, Note(c.root + 12 + pattern[step % 6]), 0.35f, {0.004, slot * 0.5, 0.15f});
  }
  if (m.fadeOut) {
    const double fade = std::min(4.0, len);
    for (std::size_t i = b.At(len - fade); i < b.s.size(); ++i)
      b.s[i] *= static_cast<float>((len - static_cast<double>(i) / b.rate) / fade);
  }
  Normalize(b, 0.15f);
  return b;
}

Buf Make(const std::string& name, double len) {
  // The road's dozen traffic cars hum at once, and in step: each stays faint.
  if (name == "trafficEngine") return EngineHum(len, 0.02f);
  // The player's own engine, wind and tyres: the car sets their pitch and volumes as it goes.
  if (name == "carEngine") return EngineHum(len, 0.45f);
  if (name == "carWind") return NoiseLoop(len, 700, 0.3f, 31);
  if (name == "carSkid") return NoiseLoop(len, 3000, 0.25f, 32);
  if (name == "carBoost") return BoostLoop(len);
  if (name == "roadSide") return RumbleStrip(len);
  if (name == "lowestFuel") return Beeps(len, kLongRate, {{0, 660}, {0.25, 660}}, 0.15, 0.3f);
  if (name == "healthAlarm") return TwoTone(len, kLongRate, 880, 660, 0.25, 0.35f);
  if (name == "waveAlarmEffect") return TwoTone(len, kLongRate, 740, 554, 0.5, 0.3f);
  if (name == "carHit") return Blast(len, kShortRate, 0.15, 2600, 70, 0.8f, 21);
  if (name == "explosionCar") return Blast(len, kLongRate, 0.6, 1800, 45, 0.9f, 22);
  if (name == "barrelExplosion") return Blast(len, kLongRate, 0.35, 2200, 55, 0.85f, 23);
  if (name == "carStart") return Starter(len);
  if (name == "boostFull") return Chime(len, {{0, 523}, {0.12, 659}, {0.24, 784}, {0.36, 1047}}, 0.11, 0.5, 0.4f);
  if (name == "oraniumCollect") return Chime(len, {{0, 988}, {0.08, 1319}, {0.16, 1976}}, 0.07, 0.6, 0.4f);
  if (name == "fuelCollect") return Chime(len, {{0, 392}, {0.1, 523}, {0.2, 659}}, 0.09, 0.5, 0.4f);
  if (name == "boostCollect") return Glide(len, 400, 1200, 0.3, 0.4f);
  if (name == "ButtonClick") return Click(len);
  if (name == "LabelSlide") return Whoosh(len, kShortRate, 500, 3000, 0.25f, 31);
  if (name == "waveEffect") return WaveRoar(len);
  if (name == "wavePreEffect") {
    Buf b(len, kLongRate);
    Rng rng(41);
    Noise(b, rng, 0, len, 200, 1500, 1, [len](double t) { return (t / len) * Env(t, len, 0, 0.15); });
    Normalize(b, 0.4f);
    return b;
  }
  if (name == "stateGameover") return SadEnd(len);
  if (name == "stateNormal") return Music(len, {120, {{3, false}, {-2, false}, {0, true}, {-4, false}}, 2, false, false});
  if (name == "stateWaveComing")
    return Music(len, {120, {{0, true}, {-4, false}, {-2, false}, {-5, false}}, 4, false, false});
  if (name == "stateWaveOn") return Music(len, {140, {{0, true}, {0, true}, {-4, false}, {-2, false}}, 4, true, false});
  if (name == "stateWavePreOff")
    return Music(len, {120, {{-4, false}, {-2, false}, {0, true}, {0, true}}, 2, false, true});
  if (name == "stateGameoverLoop")
    return Music(len, {90, {{0, true}, {-4, false}, {3, false}, {-2, false}}, 1, false, false});
  // Anything else: a soft blip that fits.
  return Chime(len, {{0, 660}}, 0.2, std::min(len, 0.3), 0.3f);
}

}  // namespace

std::shared_ptr<AudioClip> SynthesizeSound(const std::string& name, float seconds) {
  // Nothing to hear: a plain clip, which also refuses a bad length as any clip does.
  if (!std::isfinite(seconds) || seconds <= 0) return AudioClip::Create(name, seconds, 1, kShortRate);
  Buf b = Make(name, seconds);
  // The length the scene asked for stays the clip's length exactly: playback state runs on it.
  auto clip = AudioClip::Create(name, seconds, 1, b.rate, true);
  if (clip->hasData())
    clip->SetData(b.s.data(), static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(clip->dataFrames()), b.s.size())), 0);
  return clip;
}

std::shared_ptr<AudioClip> SoundClip(const std::string& name, float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return SynthesizeSound(name, seconds);
  static std::mutex mu;
  static std::map<std::pair<std::string, float>, std::shared_ptr<AudioClip>> bank;
  std::lock_guard<std::mutex> lock(mu);
  auto& clip = bank[{name, seconds}];
  if (!clip) {
    // The samples are made when the clip is first heard (a headless run never hears one);
    // an empty make gives the sound's sample rate without making its samples.
    clip = AudioClip::Create(name, seconds, 1, Make(name, 0).rate);
    clip->SetDataSource([name, seconds] { return Make(name, seconds).s; });
  }
  return clip;
}

}  // namespace scenes
