// Where the V/F chart puts things: pure integer geometry, so that the chart's
// layout can be checked without a window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

constexpr int kChartPoints = 127;
// The plot's top edge stands for this frequency; its bottom for 0.
constexpr int kChartTopMHz = 3205;
constexpr int kChartStepMHz = 320;

struct PlotRect {
    int left;
    int top;
    int right;
    int bottom;
};

// 40 pixels left and below; width and height whole multiples of 10.
PlotRect PlotRectFromClient(const RECT& client);
// Points spread evenly by index over the plot's width.
int ChartPointX(const PlotRect& plot, int k);
// A frequency in kHz, in thousandths of the top frequency above the bottom.
int ChartPointY(const PlotRect& plot, int kHz);
// Grid line positions: 8 columns and 10 rows; none when the plot is too small
// for a step of at least one pixel.
std::vector<int> GridColumns(const PlotRect& plot);
std::vector<int> GridRows(const PlotRect& plot);
// The curve point shown under the n-th grid column: 0, 15, 31, ... at most 126.
int ColumnLabelPoint(int column);
// The first point within 2 pixels of the cursor, or -1.
int HoverIndexAt(const POINT* points, int count, int cursorX);
