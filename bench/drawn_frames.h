// The timed loop of the frame benchmarks.
#pragma once

#include <benchmark/benchmark.h>

// Times one whole frame an iteration of `state` (update, drawing, and a read-back that waits until the
// rasteriser has really drawn it) of the scene the director shows; returns the last frame's draw calls.
int timeDrawnFrames(benchmark::State& state);
