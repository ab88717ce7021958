#pragma once
// A plot drawn offscreen to a PNG file, on the canvases of the plot windows.

#include "ui/plots/PlotCanvas.h"
