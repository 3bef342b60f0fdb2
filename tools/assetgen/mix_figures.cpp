/*
 * Renders a module with libopenmpt into 44100 Hz float stereo and derives mix figures from those
 * samples. measureMix reads the whole song in 64-frame chunks while noting which order each frame
 * belongs to. It then makes separate passes for correlation and peak, band energy from overlapping
 * FFT frames, K-weighted gated loudness, and a click count. The loudness helpers pass power values
 * between stages and convert to LUFS only at the gates. mixLine formats a filled MixFigures as one
 * line of text.
 */
#include "assetgen/mix_figures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Transposed direct form II with a0 already divided out; z1 and z2 hold the state, so each channel
// needs its own copy.
struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting filter (ITU-R BS.1770) at 44100 Hz.
std::pair<Biquad, Biquad> kWeighting() {
    // Both stages use the bilinear transform with the cut-off prewarped through tan(pi·f/rate); vh
    // and vb set the shelf's gain terms.
    double k = std::tan(kPi * 1681.974450955533 / kRate), q = 0.7071752369554196;
    double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    k = std::tan(kPi * 38.13547087602444 / kRate), q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 puts a double zero at DC.
    Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, highPass};
}

// -0.691 is the BS.1770 offset; the 1e-20 floor makes silence read about -200.7 rather than minus
// infinity, so it always falls under the -70 gate.
double lufs(double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20)); }

// Mean square (summed over both channels) of windows of `window` 100 ms
// steps, advancing one step at a time.
std::vector<double> windows(const std::vector<double>& stepPower, int window) {
    // A running sum adds the newest step and drops the one `window` back. With 10 steps and window
    // 4 there are 7 outputs, the first at i = 3; fewer steps than the window give none.
    std::vector<double> out;
    double sum = 0;
    for (size_t i = 0; i < stepPower.size(); ++i) {
        sum += stepPower[i];
        if (i >= size_t(window)) sum -= stepPower[i - window];
        if (i + 1 >= size_t(window)) out.push_back(sum / window);
    }
    return out;
}

// Blocks at or under -70 LUFS are dropped, and the mean power of the rest, in LUFS and offset by
// relativeGate, becomes a second gate. Blocks above both gates are averaged as power. kept
// receives each passing block's LUFS, and -70 is returned when nothing passes.
double gatedMean(const std::vector<double>& power, double relativeGate, std::vector<double>* kept = nullptr) {
    double sum = 0;
    int n = 0;
    for (double p : power)
        if (lufs(p) > -70.0) sum += p, ++n;
    if (n == 0) return -70.0;
    const double gate = lufs(sum / n) + relativeGate;
    sum = 0, n = 0;
    for (double p : power)
        if (lufs(p) > -70.0 && lufs(p) > gate) {
            sum += p, ++n;
            if (kept) kept->push_back(lufs(p));
        }
    return n ? lufs(sum / n) : -70.0;
}

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Bit-reversal permutation: j counts with its bits reversed, and swapping only when i < j
    // swaps each pair once. The size must be a power of two.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Radix-2 butterflies with twiddle e^(-2πi/len), leaving the result unscaled.
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w(std::cos(2 * kPi / len), -std::sin(2 * kPi / len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1);
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

bool measureMix(const std::vector<uint8_t>& bytes, MixFigures& f) {
    std::unique_ptr<openmpt::module> song;
    try {
        song = std::make_unique<openmpt::module>(bytes);
    } catch (const openmpt::exception&) {
        return false;
    }
    // With dither off, the rendered samples come out the same on every run.
    song->ctl_set_integer("dither", 0);
    std::vector<float> left, right;
    std::vector<int> orderOf;
    std::vector<float> l(64), r(64);
    while (true) {
        // The order is read before the chunk, so all frames of the chunk are credited to the order
        // playing when it started.
        const int order = song->get_current_order();
        size_t got = song->read(kRate, l.size(), l.data(), r.data());
        if (got == 0) break;
        left.insert(left.end(), l.begin(), l.begin() + long(got));
        right.insert(right.end(), r.begin(), r.begin() + long(got));
        // An order numbered above any seen so far gets the time at the end of its first chunk, up
        // to 64 frames late; any skipped numbers below it get the same time.
        if (size_t(order) >= f.orderStart.size()) f.orderStart.resize(size_t(order) + 1, double(left.size()) / kRate);
        orderOf.insert(orderOf.end(), got, order);
    }
    const size_t n = left.size();
    f.seconds = double(n) / kRate;

    double lr = 0, ll = 0, rr = 0, peak = 0;
    for (size_t i = 0; i < n; ++i) {
        lr += double(left[i]) * right[i], ll += double(left[i]) * left[i], rr += double(right[i]) * right[i];
        peak = std::max({peak, double(std::fabs(left[i])), double(std::fabs(right[i]))});
    }
    // 1 for identical channels and -1 for inverted ones; the floor gives 0 when either channel is
    // silent.
    f.correlation = lr / std::sqrt(std::max(ll * rr, 1e-30));
    f.peakDbfs = 20.0 * std::log10(std::max(peak, 1e-10));

    // Energy by band, from Hann-windowed spectra of both channels.
    constexpr size_t kSize = 4096;
    std::vector<double> hann(kSize);
    for (size_t i = 0; i < kSize; ++i) hann[i] = 0.5 - 0.5 * std::cos(2 * kPi * i / kSize);
    double total = 0, high = 0, low = 0;
    std::vector<std::complex<double>> bins(kSize);
    for (const std::vector<float>* ch : {&left, &right})
        for (size_t start = 0; start + kSize <= n; start += kSize / 2) {
            for (size_t i = 0; i < kSize; ++i) bins[i] = (*ch)[start + i] * hann[i];
            fft(bins);
            // Bin k lies at k·44100/4096 ≈ 10.77 Hz. DC and Nyquist are skipped, so bins 1–7 (up
            // to 75.4 Hz) count as low and bins from 233 (2509 Hz) as high.
            for (size_t k = 1; k < kSize / 2; ++k) {
                double e = std::norm(bins[k]), hz = double(k) * kRate / kSize;
                total += e;
                if (hz > 2500.0) high += e;
                if (hz < 80.0) low += e;
            }
        }
    f.highShare = total > 0 ? high / total : 0;
    f.lowShare = total > 0 ? low / total : 0;

    // Loudness: K-weighted power per 100 ms step, per order as well.
    auto [shelfL, passL] = kWeighting();
    auto [shelfR, passR] = kWeighting();
    std::vector<double> steps, orderSum, orderCount;
    // A step is 4410 samples; samples after the last full step never reach steps but still count
    // in orderSum.
    const size_t step = kRate / 10;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        double a = passL.run(shelfL.run(left[i])), b = passR.run(shelfR.run(right[i]));
        sum += a * a + b * b;
        const size_t order = size_t(orderOf[i]);
        if (orderSum.size() <= order) orderSum.resize(order + 1), orderCount.resize(order + 1);
        orderSum[order] += a * a + b * b, orderCount[order] += 1;
        if ((i + 1) % step == 0) steps.push_back(sum / step), sum = 0;
    }
    // Windows of 4 steps are 400 ms blocks overlapping by 300 ms, gated at -10 LU for the
    // integrated loudness.
    f.integratedLufs = gatedMean(windows(steps, 4), -10.0);
    std::vector<double> shortTerm;
    // The loudness range uses 3 s blocks gated at -20 LU; only the kept values are used, and the
    // return value is discarded.
    gatedMean(windows(steps, 30), -20.0, &shortTerm);
    std::sort(shortTerm.begin(), shortTerm.end());
    if (!shortTerm.empty()) {
        const size_t last = shortTerm.size() - 1;
        // Indices truncate, so with 101 kept blocks (last = 100) the range is entry 95 minus entry
        // 10; with none kept, loudnessRange keeps its previous value.
        f.loudnessRange = shortTerm[size_t(0.95 * last)] - shortTerm[size_t(0.10 * last)];
    }
    f.orderLufs.clear();
    for (size_t o = 0; o < orderSum.size(); ++o)
        f.orderLufs.push_back(orderCount[o] ? lufs(orderSum[o] / orderCount[o]) : -70.0);

    // A click: a second difference more than ten times the typical one
    // around it (the RMS over 10 ms on either side) and above -30 dBFS.
    f.clicks = 0;
    constexpr size_t kHalf = 441;
    for (const std::vector<float>* ch : {&left, &right}) {
        // energy[i + 1] - energy[j] sums the squared second differences at samples j..i; the first
        // two samples have none.
        std::vector<double> energy(n + 1, 0.0);  // running sum of squared second differences
        for (size_t i = 2; i < n; ++i) {
            double d2 = (*ch)[i] - 2.0 * (*ch)[i - 1] + (*ch)[i - 2];
            energy[i + 1] = energy[i] + d2 * d2;
        }
        for (size_t i = kHalf; i + kHalf < n; ++i) {
            double d2 = (*ch)[i] - 2.0 * (*ch)[i - 1] + (*ch)[i - 2];
            // The sum spans 441 samples (10 ms) on either side, minus the centre term, so a
            // candidate does not raise its own threshold.
            double around = energy[i + kHalf + 1] - energy[i - kHalf] - d2 * d2;
            // Comparing squares against 100 times the mean is the tenfold RMS test, and 0.03 is
            // about -30.5 dBFS. Every sample that passes counts, in each channel.
            if (std::fabs(d2) > 0.03 && d2 * d2 > 100.0 * std::max(around, 0.0) / (2 * kHalf)) ++f.clicks;
        }
    }
    return true;
}

std::string mixLine(const MixFigures& f) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "mix: %.1f s, L/R correlation %.2f, energy >2.5 kHz %.1f %% <80 Hz %.1f %%, "
                  "%.1f LUFS, LRA %.1f LU, peak %.1f dBFS, clicks %d",
                  f.seconds, f.correlation, 100 * f.highShare, 100 * f.lowShare, f.integratedLufs, f.loudnessRange,
                  f.peakDbfs, f.clicks);
    // snprintf cuts the line at 255 characters.
    return line;
}
