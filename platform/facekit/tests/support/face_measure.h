// Measurements on frames for the kit's tests: luma statistics over areas that
// landmarks define, and face distances.
#pragma once

#include <functional>
#include <vector>

#include "face_fixture.h"

namespace facetest {

float Dist(Point a, Point b);
Point MeanPoint(const std::vector<Point>& p, int first, int last);
float EyeDistance(const std::vector<Point>& landmarks);
float FaceWidth(const std::vector<Point>& landmarks);

struct Area {
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels [left, right) x [top, bottom)
};
// A square of side `side` centred on p, or the box around landmarks first..last
// grown by `grow` pixels.
Area Square(Point p, float side);
Area Around(const std::vector<Point>& landmarks, int first, int last, float grow);

float Luma(const unsigned char* bgra);
// Means over an area (optionally only where inside(x, y)).
float MeanLuma(const Picture& p, const Area& a);
float MeanOf(const Picture& p, const Area& a, const std::function<float(const unsigned char*)>& value,
             const std::function<bool(int, int)>& inside = nullptr);
// Fine detail: mean |luma - mean of its 3 x 3 neighbourhood|.
float FineDetail(const Picture& p, const Area& a);
// Edge strength: mean |horizontal| + |vertical| luma step.
float EdgeStrength(const Picture& p, const Area& a);
// Spread of the luma: its standard deviation.
float LumaSpread(const Picture& p, const Area& a);
// Largest channel difference between two frames inside or outside an area.
int MaxChangeInside(const Picture& a, const Picture& b, const Area& area);
int MaxChangeOutside(const Picture& a, const Picture& b, const Area& keepOut);
bool InsidePolygon(const std::vector<Point>& polygon, float x, float y);

}  // namespace facetest
