/*
 * Maps a client rectangle to the V/F chart's plot area, and maps point indexes and kHz values to
 * pixels in it. The grid lines, label points and hover test all work from the same PlotRect.
 */
#include "vireo/ChartGeometry.h"

PlotRect PlotRectFromClient(const RECT& client) {
    PlotRect p;
    p.left = client.left + 40;
    p.bottom = client.bottom - 40;
    // Example: a 300 by 200 client at 0,0 gives left 40 and bottom 160. Right is 40 + 10 * ((300 -
    // 59) / 10) = 280, and top is 160 - 140 = 20.
    p.right = client.left + 40 + 10 * ((client.right - client.left - 59) / 10);
    p.top = client.bottom - 40 - 10 * ((client.bottom - client.top - 59) / 10);
    return p;
}

int ChartPointX(const PlotRect& plot, int k) {
    // g is the point's share of the width in thousandths, rounded up. For k = 126 it is 127000 /
    // 128 = 992, just short of the right edge.
    long long g = (1000LL * (k + 1)) / 128;
    return plot.left + static_cast<int>(((plot.right - plot.left) * g + 999) / 1000);
}

int ChartPointY(const PlotRect& plot, int kHz) {
    // kHz divided by 3205 gives thousandths of 3205 MHz, truncated. For example, 1602500 kHz gives
    // 500, which is halfway up.
    long long thousandths = kHz / kChartTopMHz;
    return plot.bottom - static_cast<int>(((plot.bottom - plot.top) * thousandths + 999) / 1000);
}

namespace {

std::vector<int> Lines(int from, int to, int step) {
    std::vector<int> out;
    // A zero step would never advance the loop, so a plot narrower than 7 pixels gets no column
    // lines.
    if (step <= 0) return out;
    for (int v = from; v <= to; v += step) out.push_back(v);
    return out;
}

}  // namespace

std::vector<int> GridColumns(const PlotRect& plot) {
    return Lines(plot.left, plot.right, (plot.right - plot.left + 1) / 8);
}

std::vector<int> GridRows(const PlotRect& plot) {
    return Lines(plot.top, plot.bottom, (plot.bottom - plot.top + 1) / 10);
}

int ColumnLabelPoint(int column) {
    if (column <= 0) return 0;
    int i = 15 + 16 * (column - 1);
    return i > kChartPoints - 1 ? kChartPoints - 1 : i;
}

int HoverIndexAt(const POINT* points, int count, int cursorX) {
    for (int i = 0; i < count; ++i) {
        int d = points[i].x - cursorX;
        if (d >= -2 && d <= 2) return i;
    }
    return -1;
}
