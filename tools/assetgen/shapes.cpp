/*
 * Signed distances to a segment and to a closed polygon, with the polygon's sign taken from a
 * crossing count.
 */
#include "assetgen/shapes.h"

#include <algorithm>

double sdSegment(double x, double y, double ax, double ay, double bx, double by) {
    double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // t projects the point onto the segment, clamped so the nearest point lies between the ends.
    double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * t, py - dy * t);
}

double sdPolygon(double x, double y, const std::vector<std::pair<double, double>>& pts) {
    double d = 1e30;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        auto [ax, ay] = pts[j];
        auto [bx, by] = pts[i];
        d = std::min(d, sdSegment(x, y, ax, ay, bx, by));
        // This is the even-odd rule: each edge crossed by a ray to the point's right flips the
        // inside flag.
        if ((by > y) != (ay > y) && x < (ax - bx) * (y - by) / (ay - by) + bx) inside = !inside;
    }
    return inside ? -d : d;
}
