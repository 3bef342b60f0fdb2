/*
 * Measures flashes frame by frame in two ways that share one palette analysis. addFrame keeps a
 * fixed order. describePalette converts only the changed palette entries. measurePixels steps each
 * pixel's tracks and keeps one second of transition bits in a ring, with running per-pixel counts.
 * measureInPhase steps the mean colour of each field and of the whole screen. measureArea turns
 * the per-pixel counts into a field rate through a per-block histogram. Results are kept as maxima
 * in the current scene's SceneFlashes, and frame_ is the current frame's number until addFrame
 * ends.
 */
#include "flash_meter/flash_meter.h"

#include <algorithm>
#include <cstring>

namespace flash {

namespace {
constexpr int kWidth = 320, kHeight = 200, kPixels = kWidth * kHeight;
}  // namespace

// window_ is at least 1, so the modulo and the ring size stay nonzero. With K = 4 there are 8 x 8
// blocks of 40 x 25 pixels, and 7 x 7 fields of 80 x 50 pixels, each overlapping its neighbour by
// one block.
FlashMeter::FlashMeter(MeterSettings settings)
    : settings_(settings),
      window_(std::max(1, settings.fps)),
      lastIndices_(kPixels, 0),
      pixelGeneral_(kPixels),
      pixelRed_(kPixels),
      ring_(size_t(window_) * kPixels, 0),
      ringAny_(size_t(window_), false),
      countGeneral_(kPixels, 0),
      countRed_(kPixels, 0),
      blockOf_(kPixels, 0) {
    // Blocks of half a field; a field is two blocks by two.
    const int k = std::max(1, settings_.fieldDivisions);
    blocksAcross_ = 2 * k;
    // Block edges come from integer division, so the blocks tile the screen without gaps even when
    // 2K does not divide it. With K = 3 the column edges are 0, 53, 106 and 160.
    for (int by = 0; by < 2 * k; ++by)
        for (int bx = 0; bx < 2 * k; ++bx)
            blocks_.push_back(Rect{bx * kWidth / (2 * k), by * kHeight / (2 * k), (bx + 1) * kWidth / (2 * k),
                                   (by + 1) * kHeight / (2 * k)});
    for (int b = 0; b < int(blocks_.size()); ++b)
        for (int y = blocks_[b].y0; y < blocks_[b].y1; ++y)
            for (int x = blocks_[b].x0; x < blocks_[b].x1; ++x) blockOf_[y * kWidth + x] = b;
    // Fields are stored in block coordinates, 2K - 1 of them across and down.
    for (int by = 0; by + 1 < 2 * k; ++by)
        for (int bx = 0; bx + 1 < 2 * k; ++bx) fields_.push_back(Rect{bx, by, bx + 2, by + 2});
    fieldSignals_.resize(fields_.size() + 1);
    // A pixel's count runs from 0 to window_, so each block needs window_ + 1 bins.
    histogram_.assign(blocks_.size() * size_t(window_ + 1), 0);
}

void FlashMeter::describePalette(const SDL_Color* palette) {
    // On frame 0 every entry counts as changed, so every cache is filled and every track gets its
    // first sample.
    frameChanged_ = frame_ == 0;
    for (int i = 0; i < 256; ++i) {
        const SDL_Color& c = palette[i];
        const SDL_Color& old = lastPalette_[i];
        entryChanged_[i] = frame_ == 0 || c.r != old.r || c.g != old.g || c.b != old.b;
        if (!entryChanged_[i]) continue;
        frameChanged_ = true;
        lastPalette_[i] = c;
        entrySample_[i] = describe(c);
        entryLinear_[i][0] = linearChannel(c.r);
        entryLinear_[i][1] = linearChannel(c.g);
        entryLinear_[i][2] = linearChannel(c.b);
    }
}

// Times are pushed in increasing order, so only the front needs checking. A transition at frame t
// counts while frame_ < t + window_: at 70 fps, one at frame 10 counts through frame 79 and leaves
// at frame 80.
int FlashMeter::windowCount(std::vector<uint64_t>& at) {
    while (!at.empty() && at.front() + uint64_t(window_) <= frame_) at.erase(at.begin());
    return int(at.size());
}

void FlashMeter::measureInPhase(SceneFlashes& scene) {
    // An unchanged frame has the same mean colours, so the tracks are not stepped. The counting
    // below still runs, so old transitions leave the window.
    if (frameChanged_) {
        std::vector<double>& sums = blockSums_;
        sums.assign(blocks_.size() * 3, 0.0);
        for (size_t b = 0; b < blocks_.size(); ++b) {
            const Rect& r = blocks_[b];
            double red = 0, green = 0, blue = 0;
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) {
                    const double* c = entryLinear_[lastIndices_[y * kWidth + x]];
                    red += c[0];
                    green += c[1];
                    blue += c[2];
                }
            sums[3 * b] = red;
            sums[3 * b + 1] = green;
            sums[3 * b + 2] = blue;
        }
        auto feed = [&](Signal& s, double r, double g, double b, double area) {
            const Sample sample = describeLinear(r / area, g / area, b / area);
            if (stepTrack<GeneralRule>(s.general, sample)) s.generalAt.push_back(frame_);
            if (stepTrack<RedRule>(s.red, sample)) s.redAt.push_back(frame_);
        };
        double all[3] = {0, 0, 0};
        for (size_t b = 0; b < blocks_.size(); ++b)
            for (int c = 0; c < 3; ++c) all[c] += sums[3 * b + c];
        // Field colours are summed from block sums. The area comes from the block sizes, because
        // blocks can differ by a pixel.
        for (size_t f = 0; f < fields_.size(); ++f) {
            double rgb[3] = {0, 0, 0}, area = 0;
            for (int by = fields_[f].y0; by < fields_[f].y1; ++by)
                for (int bx = fields_[f].x0; bx < fields_[f].x1; ++bx) {
                    const size_t b = size_t(by * blocksAcross_ + bx);
                    for (int c = 0; c < 3; ++c) rgb[c] += sums[3 * b + c];
                    area += double(blocks_[b].x1 - blocks_[b].x0) * (blocks_[b].y1 - blocks_[b].y0);
                }
            feed(fieldSignals_[f], rgb[0], rgb[1], rgb[2], area);
        }
        feed(fieldSignals_.back(), all[0], all[1], all[2], double(kPixels));
    }
    for (size_t f = 0; f < fieldSignals_.size(); ++f) {
        Signal& s = fieldSignals_[f];
        // Two transitions make a flash, so 7 transitions in the window read as 3.5 flashes.
        const double general = windowCount(s.generalAt) / 2.0;
        const double red = windowCount(s.redAt) / 2.0;
        const bool whole = f + 1 == fieldSignals_.size();
        if (whole) scene.screen = std::max(scene.screen, general);
        // The whole-screen signal, last in fieldSignals_, also takes part in the field maximum.
        if (general > scene.field) {
            scene.field = general;
            scene.fieldAt = frame_;
        }
        scene.red = std::max(scene.red, red);
    }
}

void FlashMeter::measurePixels(const Uint8* indices) {
    // The slot for frame_ % window_ holds the bits written window_ frames ago, from the frame now
    // leaving the window. Overwriting it keeps the ring at the last window_ frames.
    uint8_t* slot = &ring_[size_t(frame_ % uint64_t(window_)) * kPixels];
    const bool slotHadAny = ringAny_[frame_ % uint64_t(window_)];
    // An unchanged frame steps no track, so its new bits are all 0. A slot marked empty then has
    // nothing to subtract.
    if (!frameChanged_ && !slotHadAny) return;
    bool any = false;
    for (int p = 0; p < kPixels; ++p) {
        uint8_t now = 0;
        const Uint8 index = indices[p];
        // A pixel's tracks are stepped only when its colour can have changed: either a new index
        // or a changed palette entry.
        if (frame_ == 0 || index != lastIndices_[p] || entryChanged_[index]) {
            const Sample& s = entrySample_[index];
            if (stepTrack<GeneralRule>(pixelGeneral_[p], s)) now |= 1;
            if (stepTrack<RedRule>(pixelRed_[p], s)) now |= 2;
        }
        const uint8_t old = slot[p];
        if (now == old) continue;
        // Adding the new bit and removing the old one keeps each count equal to the pixel's
        // transitions in the window without summing the ring again.
        countGeneral_[p] = uint8_t(countGeneral_[p] + (now & 1) - (old & 1));
        countRed_[p] = uint8_t(countRed_[p] + ((now >> 1) & 1) - ((old >> 1) & 1));
        totalGeneral_ = totalGeneral_ + (now & 1) - (old & 1);
        totalRed_ = totalRed_ + ((now >> 1) & 1) - ((old >> 1) & 1);
        slot[p] = now;
        any = any || now != 0;
    }
    ringAny_[frame_ % uint64_t(window_)] = any;
}

// The highest count that more than a quarter of some field's pixels reach.
double FlashMeter::worstArea(const std::vector<uint8_t>& counts, int& bestField) {
    // The histogram counts, per block, how many pixels have each count; pixels with a count of
    // zero are left out.
    const size_t bins = size_t(window_ + 1);
    std::fill(histogram_.begin(), histogram_.end(), 0);
    for (int p = 0; p < kPixels; ++p)
        if (counts[p]) ++histogram_[size_t(blockOf_[p]) * bins + counts[p]];
    const std::vector<Rect>& fields = fields_;
    int best = 0;
    bestField = -1;
    for (size_t f = 0; f < fields.size(); ++f) {
        double area = 0;
        for (int by = fields[f].y0; by < fields[f].y1; ++by)
            for (int bx = fields[f].x0; bx < fields[f].x1; ++bx) {
                const Rect& r = blocks_[size_t(by * blocksAcross_ + bx)];
                area += double(r.x1 - r.x0) * (r.y1 - r.y0);
            }
        uint64_t reaching = 0;
        // Going down from window_, reaching collects the pixels whose count is at least c. The
        // first c with more than a quarter of the field's area is that field's rate. For an 80 x
        // 50 field, more than 1000 of its 4000 pixels must reach c. Starting above best looks only
        // for a higher rate.
        for (int c = window_; c > best; --c) {
            for (int by = fields[f].y0; by < fields[f].y1; ++by)
                for (int bx = fields[f].x0; bx < fields[f].x1; ++bx)
                    reaching += histogram_[size_t(by * blocksAcross_ + bx) * bins + size_t(c)];
            if (double(reaching) > area / 4) {
                best = c;
                bestField = int(f);
                break;
            }
        }
    }
    // best is in transitions, and halving it gives flashes.
    return best / 2.0;
}

void FlashMeter::measureArea(SceneFlashes& scene) {
    int field = -1;
    // With no transition anywhere in the window, the histogram pass is skipped.
    if (totalGeneral_ > 0) {
        const double rate = worstArea(countGeneral_, field);
        if (rate > scene.pixels) {
            scene.pixels = rate;
            scene.pixelsAt = frame_;
        }
    }
    if (totalRed_ > 0) scene.pixelsRed = std::max(scene.pixelsRed, worstArea(countRed_, field));
}

void FlashMeter::addFrame(const Uint8* indices, const SDL_Color* palette, const std::string& scene) {
    if (scenes_.empty() || scenes_.back().scene != scene) {
        scenes_.push_back(SceneFlashes{});
        scenes_.back().scene = scene;
        scenes_.back().firstFrame = frame_;
    }
    SceneFlashes& current = scenes_.back();
    ++current.frames;
    describePalette(palette);
    // The palette is unchanged, but a changed index still makes the frame change.
    if (!frameChanged_) frameChanged_ = std::memcmp(indices, lastIndices_.data(), kPixels) != 0;
    // measurePixels runs before the copy because it compares against the previous indices.
    // measureInPhase runs after, reading lastIndices_ as the current frame.
    measurePixels(indices);
    std::memcpy(lastIndices_.data(), indices, kPixels);
    measureInPhase(current);
    measureArea(current);
    // frame_ is raised last, because every step above uses it as the current frame's number.
    ++frame_;
}

}  // namespace flash
