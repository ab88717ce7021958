#pragma once
// What the waterfall's axes say and how many rows it can show: round tick values along the frequency
// and amplitude axes, the label of a row on the depth axis, and the stride that keeps
// the rows apart when there are more of them than the depth axis has pixels.

#include <string>
#include <vector>

namespace varnek {

/// Tick values 0, s, 2s ... up to `extent` with a round step s (1, 2 or 5 times a power of ten) giving at
/// most `most` intervals; nothing for an extent that is not positive.
std::vector<double> roundTicks(double extent, int most);

/// Draw every n-th row so that drawn rows lie at least `minPixels` apart along a depth axis of
/// `depthPixels` pixels holding `rows` rows; 1 when they fit.
int rowStride(int rows, double depthPixels, double minPixels);

/// The label of a row on the depth axis: its speed ("1810 RPM") or, without a speed, its time of day.
std::string depthLabel(double speedRpm, double time);

} // namespace varnek
