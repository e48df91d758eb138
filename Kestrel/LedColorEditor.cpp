#include "Kestrel/LedColorEditor.h"

#include <algorithm>
#include <cmath>

#include "Kestrel/LedDlg.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

unsigned char ChannelByte(double channel) { return static_cast<unsigned char>(static_cast<int>(channel + 0.5)); }

int RoundedDistance(double dx, double dy) { return static_cast<int>(std::floor(std::sqrt(dx * dx + dy * dy) + 0.5)); }

}  // namespace

ColorWheel WheelOf(int width, int height) {
    ColorWheel wheel{{(width - 1) / 2, (height - 1) / 2}, 0};
    wheel.radius = std::max(0, static_cast<int>(std::min(wheel.centre.x, wheel.centre.y)));
    return wheel;
}

bool WheelPixelInside(const ColorWheel& wheel, int width, int height, int x, int y) {
    if (x < 0 || y < 0 || x >= width - 1 || y >= height - 1) return false;
    const double dx = wheel.centre.x - x, dy = y - wheel.centre.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy) + 0.5) <= wheel.radius;
}

HRGN CreateWheelRegion(int width, int height) {
    const ColorWheel wheel = WheelOf(width, height);
    if (wheel.radius <= 0) return nullptr;
    HRGN region = CreateRectRgn(0, 0, width - 1, height - 1);
    if (!region) return nullptr;
    for (int y = 0; y < height - 1; ++y) {
        int x = 0;
        while (x < width - 1) {
            if (WheelPixelInside(wheel, width, height, x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width - 1 && !WheelPixelInside(wheel, width, height, x, y)) ++x;
            if (HRGN run = CreateRectRgn(start, y, x, y + 1)) {
                CombineRgn(region, region, run, RGN_DIFF);
                DeleteObject(run);
            }
        }
    }
    return region;
}

void WheelPointToColor(POINT point, POINT centre, unsigned char darkness, unsigned long& colour) {
    const double dx = static_cast<double>(centre.x) - point.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    int hue = static_cast<int>(std::floor(std::atan2(dy, dx) * 180.0 / kPi + 180.0 + 0.5));
    if (hue >= 360) hue = 0;
    const int dist = RoundedDistance(dx, dy);
    const int r = std::min(centre.x, centre.y);
    // Without a disc every point is the centre.
    const double s = r <= 0 ? 0.0 : (dist > r ? 1.0 : static_cast<double>(dist) / r);
    const double v = (1.0 - darkness / 255.0) * 255.0;
    const double m = (1.0 - s) * v;
    const double f = (hue % 60) / 60.0 + ((hue / 60) % 2);
    const double x = (1.0 - std::fabs(f - 1.0)) * (v - m) + m;
    double red = v, green = m, blue = x;
    switch (hue / 60) {
    case 0: red = v, green = x, blue = m; break;
    case 1: red = x, green = v, blue = m; break;
    case 2: red = m, green = v, blue = x; break;
    case 3: red = m, green = x, blue = v; break;
    case 4: red = x, green = m, blue = v; break;
    default: break;  // 5: (v, m, x)
    }
    colour = static_cast<unsigned long>(ChannelByte(red)) | static_cast<unsigned long>(ChannelByte(green)) << 8 |
             static_cast<unsigned long>(ChannelByte(blue)) << 16;
}

void ColorToWheelPoint(POINT& point, POINT centre, unsigned char& darkness, unsigned long colour) {
    const int red = static_cast<int>(colour & 0xFF), green = static_cast<int>(colour >> 8 & 0xFF),
              blue = static_cast<int>(colour >> 16 & 0xFF);
    const int most = std::max({red, green, blue}), least = std::min({red, green, blue});
    const double value = static_cast<double>(static_cast<float>(most) / 255.0f);
    const double saturation = most == 0 ? 0.0 : 1.0 - static_cast<double>(least) / most;
    const long q = static_cast<long>(red) * red + green * green + blue * blue - red * green - red * blue -
                   green * blue;
    double hue = 90.0;
    if (q != 0) {
        // Halves in double, and the cosine kept in range: integer halves can
        // push it past 1 (R = 2, G = B = 1).
        const double cosine = std::clamp((red - green / 2.0 - blue / 2.0) / std::sqrt(static_cast<double>(q)), -1.0,
                                         1.0);
        const double theta = std::acos(cosine) * 180.0 / kPi;
        hue = green >= blue ? theta : 360.0 - theta;
    }
    darkness = static_cast<unsigned char>(255 - static_cast<unsigned char>(static_cast<int>(std::floor(value * 255.0 + 0.5))));
    // One radius for both axes, so that the point stays on the disc of a
    // picker that is not square.
    const double r = std::min(centre.x, centre.y);
    const double radians = hue * kPi / 180.0;
    point.x = static_cast<LONG>(std::floor(std::cos(radians) * r * saturation + 0.5)) + centre.x;
    point.y = centre.y - static_cast<LONG>(std::floor(std::sin(radians) * r * saturation + 0.5));
}

void ApplyThresholdSlider(int (&t)[3], int k, int position) {
    if (k < 0 || k > 2) return;
    t[k] = std::max(std::min(position, k + 98), k);
    for (int j = k; j <= 1; ++j) {
        if (t[j] >= t[j + 1]) t[j + 1] = t[j] + 1;
    }
    for (int j = k; j >= 1; --j) {
        if (t[j - 1] >= t[j]) t[j - 1] = t[j] - 1;
    }
}

// Filled with the colour editor.
void LedDlg::HideColorEditor() {}
