#include "assetgen/contact_sheet.h"

#include <algorithm>

namespace {
constexpr int kColumns = 4, kCellW = 320, kCellH = 200, kGap = 8;
}

bool ContactSheet::write(const std::string& path) const {
    int rows = int(pictures_.size() + kColumns - 1) / kColumns;
    Canvas sheet(kColumns * (kCellW + kGap) + kGap, rows * (kCellH + kGap) + kGap, rgb8(40, 40, 44));
    for (size_t i = 0; i < pictures_.size(); ++i) {
        const Canvas& p = pictures_[i];
        int ox = kGap + int(i % kColumns) * (kCellW + kGap), oy = kGap + int(i / kColumns) * (kCellH + kGap);
        for (int y = 0; y < std::min(p.h, kCellH); ++y)
            for (int x = 0; x < std::min(p.w, kCellW); ++x) sheet.at(ox + x, oy + y) = p.at(x, y);
    }
    return writeBmp24(path, sheet);
}
