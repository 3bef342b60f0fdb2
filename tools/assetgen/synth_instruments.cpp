#include "assetgen/synth_instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 22050.0;
constexpr double kLowRate = 11025.0;            // effects that need no top end
constexpr double kMiddleC = 261.6255653005986;  // the pitch of note C-4

using Signal = std::vector<double>;

// xorshift32 with a fixed seed per instrument: the same noise on every run.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483647.5 - 1.0;
    }
};

int frames(double seconds, double rate) { return int(seconds * rate); }

// Raised-cosine fades at both ends, so a sample never starts or stops on a step.
void fadeIn(Signal& s, int n) {
    for (int i = 0; i < n && i < int(s.size()); ++i) s[i] *= 0.5 - 0.5 * std::cos(kPi * i / n);
}
void fadeOut(Signal& s, int n) {
    int size = int(s.size());
    for (int i = 0; i < n && i < size; ++i) s[size - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / n);
}

// One-pole high-pass: takes the low rumble out of noise.
void highPass(Signal& s, double rate, double cutoff) {
    double a = std::exp(-2.0 * kPi * cutoff / rate), low = 0.0;
    for (double& v : s) {
        low = (1.0 - a) * v + a * low;
        v -= low;
    }
}

// Scaled to 98 % of full scale, so every instrument starts from the same level
// and the mix is set by sample and note volumes.
std::vector<int16_t> toPcm(const Signal& s) {
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i) pcm[i] = int16_t(std::lround(s[i] / peak * 32000.0));
    return pcm;
}

// Relative note and finetune for data recorded at `rate` holding pitch f0,
// so that note C-4 sounds middle C. Drums use f0 = middle C: they play at
// their recorded rate on C-4.
void tune(xm::Sample& sample, double rate, double f0) {
    double semitones = 12.0 * std::log2(rate * kMiddleC / (8363.0 * f0));
    int relative = int(std::lround(semitones));
    sample.relativeNote = int8_t(relative);
    sample.finetune = int8_t(std::clamp<long>(std::lround((semitones - relative) * 128.0), -128, 127));
}

xm::Instrument instrument(const std::string& name, const Signal& signal, double rate, double f0,
                          uint8_t volume, uint8_t panning) {
    xm::Sample sample;
    sample.name = name;
    sample.data = toPcm(signal);
    sample.volume = volume;
    sample.panning = panning;
    tune(sample, rate, f0);
    xm::Instrument ins;
    ins.name = name;
    ins.samples.push_back(sample);
    return ins;
}

void loop(xm::Instrument& ins, uint32_t start, uint32_t length) {
    xm::Sample& s = ins.samples[0];
    s.loop = xm::Sample::Forward;
    s.loopStart = start;
    s.loopLength = length;
}

// Envelope points are (tick, level); the sustain point holds until note-off.
void envelope(xm::Instrument& ins, std::vector<std::pair<uint16_t, uint16_t>> points, int sustain) {
    ins.volumeEnvelope.enabled = true;
    ins.volumeEnvelope.points = std::move(points);
    ins.volumeEnvelope.sustain = sustain;
    ins.fadeout = 0x400;
}

// Sum of sine partials: partial k of `f0` with amplitude amp(k, t), all
// starting at phase 0 so the signal starts at zero.
template <typename Amplitude>
Signal additive(int length, double rate, double f0, double topFrequency, Amplitude amp) {
    Signal s(length, 0.0);
    int partials = int(topFrequency / f0);
    for (int k = 1; k <= partials; ++k) {
        double step = 2.0 * kPi * k * f0 / rate;
        for (int i = 0; i < length; ++i) s[i] += amp(k, i / rate) * std::sin(step * i);
    }
    return s;
}

Signal kick() {
    Signal s(frames(0.32, kRate));
    Noise noise(0x1234567u);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = i / kRate;
        double body = std::sin(phase) * std::exp(-t * 9.0);
        double click = noise.next() * std::exp(-t * 500.0) * 0.25;
        s[i] = std::tanh(1.6 * (body + click));
        phase += 2.0 * kPi * (45.0 + 115.0 * std::exp(-t * 32.0)) / kRate;
    }
    fadeIn(s, 12);
    fadeOut(s, frames(0.02, kRate));
    return s;
}

Signal snare() {
    Signal s(frames(0.28, kRate));
    Noise noise(0x2468ACEu);
    Signal hiss(s.size());
    for (double& v : hiss) v = noise.next();
    highPass(hiss, kRate, 2000.0);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = i / kRate;
        double body = (std::sin(2 * kPi * 185.0 * t) + 0.5 * std::sin(2 * kPi * 330.0 * t)) * std::exp(-t * 28.0);
        s[i] = 0.6 * body + 1.1 * hiss[i] * std::exp(-t * 14.0);
    }
    fadeIn(s, 12);
    fadeOut(s, frames(0.03, kRate));
    return s;
}

Signal cymbal(double seconds, double decay, uint32_t seed) {
    Signal s(frames(seconds, kRate));
    Noise noise(seed);
    for (double& v : s) v = noise.next();
    highPass(s, kRate, 5000.0);
    highPass(s, kRate, 5000.0);
    for (size_t i = 0; i < s.size(); ++i) s[i] *= std::exp(-(i / kRate) * decay);
    fadeIn(s, 8);
    fadeOut(s, std::min<int>(frames(0.08, kRate), int(s.size()) / 3));
    return s;
}

// Saw through a resonant low-pass whose cutoff closes during the attack and
// then stays put, so the tail is strictly periodic and loops on whole cycles.
constexpr int kBassPeriod = 336;  // frames per cycle: 65.6 Hz at 22050 Hz
constexpr int kBassAttack = kBassPeriod * 17;
constexpr int kBassLoop = kBassPeriod * 4;

Signal bass() {
    const double f0 = kRate / kBassPeriod, attack = kBassAttack / kRate;
    auto cutoff = [&](double t) {
        double left = std::max(0.0, 1.0 - t / attack);
        return 380.0 + 2400.0 * left * left * left;
    };
    Signal s = additive(kBassAttack + kBassLoop, kRate, f0, 10000.0, [&](int k, double t) {
        double f = k * f0, fc = cutoff(t), x = f / fc;
        double resonance = 1.0 + 1.2 * std::exp(-std::pow((f - fc) / (0.3 * fc), 2.0));
        return resonance / (k * std::sqrt(1.0 + x * x * x * x)) + (k == 1 ? 0.2 : 0.0);
    });
    fadeIn(s, 24);
    return s;
}

// Detuned saws: 127, 128 and 129 cycles in one loop, plus one an octave down,
// so the chorus beats once per loop and the loop closes exactly.
constexpr int kToneCycles = 128;
constexpr int kPadPeriod = 84;  // 262.5 Hz
constexpr int kPadLoop = kPadPeriod * kToneCycles;

Signal pad() {
    Signal s(kPadLoop, 0.0);
    const double cycles[] = {127.0, 128.0, 129.0, 64.0};
    const double levels[] = {1.0, 1.0, 1.0, 0.7};
    const double offsets[] = {0.0, 2.1, 4.4, 1.3};
    for (int o = 0; o < 4; ++o) {
        double f0 = cycles[o] * kRate / kPadLoop;
        for (int k = 1; k * f0 < 5000.0; ++k) {
            double amp = levels[o] / (k * (1.0 + std::pow(k * f0 / 3500.0, 2.0)));
            double step = 2.0 * kPi * k * f0 / kRate;
            for (int i = 0; i < kPadLoop; ++i) s[i] += amp * std::sin(step * i + k * offsets[o]);
        }
    }
    return s;
}

// Pulse plus a slightly sharper saw, again whole cycles per loop.
constexpr int kLeadPeriod = 42;  // 525 Hz
constexpr int kLeadLoop = kLeadPeriod * kToneCycles;

Signal lead() {
    Signal s(kLeadLoop, 0.0);
    const double f0 = kRate / kLeadPeriod, f1 = f0 * (kToneCycles + 1) / kToneCycles;
    for (int k = 1; k * f1 < 9000.0; ++k) {
        double soften = 1.0 / (1.0 + std::pow(k * f0 / 6000.0, 2.0));
        double pulse = std::sin(kPi * k * 0.3) / k * soften, saw = 0.45 / k * soften;
        for (int i = 0; i < kLeadLoop; ++i)
            s[i] += pulse * std::sin(2.0 * kPi * k * f0 * i / kRate) + saw * std::sin(2.0 * kPi * k * f1 * i / kRate);
    }
    return s;
}

Signal pluck() {
    const double f0 = kRate / kLeadPeriod;
    Signal s = additive(frames(0.5, kRate), kRate, f0, 10000.0, [](int k, double t) {
        return std::fabs(std::sin(kPi * k * 0.22)) / k * std::exp(-t * (5.0 + 1.2 * k));
    });
    fadeIn(s, 44);  // 2 ms: a soft pick rather than a click
    fadeOut(s, frames(0.03, kRate));
    return s;
}

// Noise through a band-pass that sweeps up while the level rises. The filter
// is a trapezoidal state-variable one, stable up to the top of the band.
Signal riser() {
    constexpr double kSeconds = 2.0, kDamping = 0.35;
    Signal s(frames(kSeconds, kLowRate));
    Noise noise(0x5EEDu);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double progress = i / kLowRate / kSeconds;
        double g = std::tan(kPi * 200.0 * std::pow(20.0, progress) / kLowRate);
        double high = (noise.next() - (2.0 * kDamping + g) * s1 - s2) / (1.0 + 2.0 * kDamping * g + g * g);
        double band = g * high + s1;
        s1 = g * high + band;
        double low = g * band + s2;
        s2 = g * band + low;
        s[i] = band * progress * std::sqrt(progress);
    }
    fadeIn(s, 64);
    fadeOut(s, frames(0.05, kLowRate));
    return s;
}

// A falling sine with a little noise: the sweep down after a climax.
Signal zap() {
    Signal s(frames(1.2, kLowRate));
    Noise noise(0xFACEu);
    double phase = 0.0, low = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = i / kLowRate;
        low += 0.2 * (noise.next() - low);
        s[i] = (std::sin(phase) + 0.3 * low) * std::exp(-t * 2.5);
        phase += 2.0 * kPi * (50.0 + 1800.0 * std::exp(-t * 4.0)) / kLowRate;
    }
    fadeIn(s, 16);
    fadeOut(s, frames(0.1, kLowRate));
    return s;
}

}  // namespace

std::vector<xm::Instrument> synthInstruments() {
    std::vector<xm::Instrument> all;
    all.push_back(instrument("kick", kick(), kRate, kMiddleC, 56, 128));
    all.push_back(instrument("snare", snare(), kRate, kMiddleC, 52, 112));
    all.push_back(instrument("closed hat", cymbal(0.09, 35.0, 0x13579BDu), kRate, kMiddleC, 64, 184));
    all.push_back(instrument("open hat", cymbal(0.35, 9.0, 0x2B3C4D5u), kRate, kMiddleC, 50, 72));
    all.push_back(instrument("crash", cymbal(1.0, 3.5, 0x3C4D5E6u), kRate, kMiddleC, 40, 150));

    xm::Instrument b = instrument("bass", bass(), kRate, kRate / kBassPeriod, 56, 128);
    loop(b, kBassAttack, kBassLoop);
    envelope(b, {{0, 64}, {3, 0}}, 0);
    all.push_back(b);

    xm::Instrument p = instrument("pad", pad(), kRate, kRate / kPadPeriod, 30, 128);
    loop(p, 0, kPadLoop);
    envelope(p, {{0, 0}, {6, 64}, {40, 56}, {70, 0}}, 2);
    all.push_back(p);

    xm::Instrument l = instrument("lead", lead(), kRate, kRate / kLeadPeriod, 36, 128);
    loop(l, 0, kLeadLoop);
    envelope(l, {{0, 0}, {1, 64}, {8, 50}, {20, 0}}, 2);
    all.push_back(l);

    xm::Instrument k = instrument("pluck", pluck(), kRate, kRate / kLeadPeriod, 34, 100);
    envelope(k, {{0, 64}, {3, 0}}, 0);
    all.push_back(k);
    all.push_back(instrument("riser", riser(), kLowRate, kMiddleC, 50, 128));
    all.push_back(instrument("zap", zap(), kLowRate, kMiddleC, 36, 128));
    return all;
}
