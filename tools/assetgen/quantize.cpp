/*
 * Builds palettes and maps pictures onto them. adaptivePalette runs a median cut over the pixels
 * of one or more canvases: it keeps splitting the box with the largest weighted spread at its
 * median along its widest channel, then writes the box averages, darkest first, into the chosen
 * entries. quantize then gives each pixel the nearest allowed entry through a lazily filled cache
 * of 6 bits per channel, with serpentine error diffusion, an ordered offset or neither. EntrySet
 * values choose which of the 256 entries each step may write or use.
 */
#include "assetgen/quantize.h"

#include <algorithm>
#include <numeric>

// Both ends are inclusive, so entries(0, 255) marks all 256.
EntrySet entries(int first, int last) {
    EntrySet set{};
    for (int i = first; i <= last; ++i) set[i] = true;
    return set;
}

EntrySet allEntriesBut(std::initializer_list<int> excluded) {
    EntrySet set = entries(0, 255);
    for (int i : excluded) set[i] = false;
    return set;
}

// Piecewise-linear through at least two stops spaced evenly over first..last. With first 0, last 8
// and three stops, entry 4 has t = 1 and gets stops[1] exactly, and entry 8 has t = 2 and gets
// stops[2]. A single entry takes stops[0].
void ramp(Palette& pal, int first, int last, const std::vector<Rgb>& stops) {
    int n = last - first;
    for (int i = 0; i <= n; ++i) {
        double t = n ? double(i) / n * (stops.size() - 1) : 0;
        // The clamp keeps the final entry in the last segment at fraction 1 instead of indexing
        // past the stops.
        size_t k = std::min(size_t(t), stops.size() - 2);
        pal[first + i] = to8(mix(stops[k], stops[k + 1], t - k));
    }
}

namespace {

struct Box {
    size_t begin, end;
    double spread;  // sum of squared deviations: how much a split would gain
    int axis;
};

double channel(const Rgb& c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

// Channel weights so that errors in green count most, as the eye sees them.
constexpr double kWeight[3] = {0.9, 1.2, 0.7};

Box measure(std::vector<Rgb>& s, size_t begin, size_t end) {
    double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i)
        for (int a = 0; a < 3; ++a) {
            double v = channel(s[i], a);
            sum[a] += v;
            sq[a] += v * v;
        }
    double n = double(end - begin), best = -1, total = 0;
    int axis = 0;
    for (int a = 0; a < 3; ++a) {
        // sq - sum²/n is the sum of squared deviations, weighted per channel; the box is split
        // along the channel where it is largest.
        double var = (sq[a] - sum[a] * sum[a] / n) * kWeight[a];
        total += var;
        if (var > best) best = var, axis = a;
    }
    // A one-sample box gets spread -1, so it is never chosen for a split.
    return {begin, end, end - begin > 1 ? total : -1, axis};
}

}  // namespace

void adaptivePalette(Palette& pal, const EntrySet& into, const std::vector<const Canvas*>& from,
                     const std::vector<bool>* mask) {
    std::vector<Rgb> samples;
    for (const Canvas* c : from)
        for (size_t i = 0; i < c->px.size(); ++i)
            if (!mask || (*mask)[i]) samples.push_back(c->px[i]);
    int wanted = int(std::count(into.begin(), into.end(), true));
    std::vector<Box> boxes{measure(samples, 0, samples.size())};
    while (int(boxes.size()) < wanted) {
        auto it = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.spread < b.spread; });
        // Stops early once the widest box has no spread; a flat picture yields one colour, and the
        // remaining entries are set to black.
        if (it->spread <= 0) break;
        Box box = *it;
        size_t mid = box.begin + (box.end - box.begin) / 2;
        int axis = box.axis;
        // nth_element only partitions around the median along the chosen axis, which is all the
        // split needs.
        std::nth_element(samples.begin() + box.begin, samples.begin() + mid, samples.begin() + box.end,
                         [axis](const Rgb& a, const Rgb& b) { return channel(a, axis) < channel(b, axis); });
        *it = measure(samples, box.begin, mid);
        boxes.push_back(measure(samples, mid, box.end));
    }
    std::vector<Rgb> colours;
    for (const Box& b : boxes) {
        Rgb sum;
        for (size_t i = b.begin; i < b.end; ++i) sum = sum + samples[i];
        colours.push_back(sum * (1.0 / double(b.end - b.begin)));
    }
    // Sorted by luma, so the entries of `into` get colours from darkest to lightest in index
    // order.
    std::sort(colours.begin(), colours.end(), [](const Rgb& a, const Rgb& b) { return luma(a) < luma(b); });
    size_t k = 0;
    for (int i = 0; i < 256; ++i)
        if (into[i]) pal[i] = k < colours.size() ? to8(colours[k++]) : Colour8{0, 0, 0};
}

namespace {

class NearestCache {
public:
    // The 1 << 18 slots are 64³ colours, one for each combination of 6-bit channel levels.
    NearestCache(const Palette& pal, const EntrySet& allowed) : pal_(pal), allowed_(allowed), slot_(1 << 18, -1) {}
    int find(Rgb c) {
        int r = int(clamp01(c.r) * 63 + 0.5), g = int(clamp01(c.g) * 63 + 0.5), b = int(clamp01(c.b) * 63 + 0.5);
        int& s = slot_[(r << 12) | (g << 6) | b];
        // The search uses the cell's level scaled back to 0..255, so level 63 becomes 255 and 32
        // becomes 129; every colour in one cell therefore gets the same entry.
        if (s < 0) s = search(r * 255 / 63, g * 255 / 63, b * 255 / 63);
        return s;
    }

private:
    int search(int r, int g, int b) const {
        int best = 0;
        double bestD = 1e30;
        for (int i = 0; i < 256; ++i) {
            if (!allowed_[i]) continue;
            double dr = pal_[i][0] - r, dg = pal_[i][1] - g, db = pal_[i][2] - b;
            double d = dr * dr * kWeight[0] + dg * dg * kWeight[1] + db * db * kWeight[2];
            // Strict < keeps the lowest index on ties; with no allowed entry, 0 is returned.
            if (d < bestD) bestD = d, best = i;
        }
        return best;
    }
    const Palette& pal_;
    EntrySet allowed_;
    std::vector<int> slot_;
};

}  // namespace

Indexed quantize(const Canvas& canvas, const Palette& pal, const EntrySet& allowed, Dither dither,
                 double strength) {
    Indexed out(canvas.w, canvas.h);
    out.pal = pal;
    NearestCache nearest(pal, allowed);
    // Two error rows, each w + 2 wide with a guard cell at either end, so writes to x - 1 and x +
    // 1 at the row ends stay in the buffer; the rows alternate by y parity.
    std::vector<Rgb> err(size_t(canvas.w + 2) * 2);
    for (int y = 0; y < canvas.h; ++y) {
        Rgb* cur = &err[size_t(y & 1) * (canvas.w + 2) + 1];
        Rgb* next = &err[size_t((y + 1) & 1) * (canvas.w + 2) + 1];
        // next is cleared first because it still holds the error of the row two back.
        std::fill(next - 1, next + canvas.w + 1, Rgb{});
        // Under diffusion, odd rows run right to left, and dir flips the kernel so the error
        // always moves ahead of the scan.
        bool rtl = dither == Dither::Diffuse && (y & 1);
        for (int i = 0; i < canvas.w; ++i) {
            int x = rtl ? canvas.w - 1 - i : i, dir = rtl ? -1 : 1;
            Rgb want = canvas.at(x, y);
            if (dither == Dither::Diffuse) want = want + cur[x];
            if (dither == Dither::Ordered) {
                // The bayer8 value is shifted by 0.5 and scaled by strength / 16, then added
                // equally to all three channels.
                double t = (bayer8(x, y) - 0.5) * strength * (1.0 / 16);
                want = want + Rgb{t, t, t};
            }
            int idx = nearest.find(want);
            out.at(x, y) = uint8_t(idx);
            if (dither != Dither::Diffuse) continue;
            Rgb e = (want - from8(pal[idx])) * strength;
            // Error is scaled by strength and clamped to ±0.25 per channel, which keeps large
            // errors from building up across saturated areas.
            auto limit = [](double v) { return v < -0.25 ? -0.25 : (v > 0.25 ? 0.25 : v); };
            e = {limit(e.r), limit(e.g), limit(e.b)};
            // Floyd–Steinberg weights: 7/16 to the next pixel in scan order, and 3/16, 5/16 and
            // 1/16 to the three pixels below, from behind to ahead.
            cur[x + dir] = cur[x + dir] + e * (7.0 / 16);
            next[x - dir] = next[x - dir] + e * (3.0 / 16);
            next[x] = next[x] + e * (5.0 / 16);
            next[x + dir] = next[x + dir] + e * (1.0 / 16);
        }
    }
    return out;
}
