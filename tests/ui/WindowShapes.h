#pragma once
// The window shapes the interface must hold up on: portrait phones from 9:16 to
// 9:21, a short window, landscape, and phones whose notch and home indicator
// take safe-area margins. Shared by the toolkit's tests and the whole game's.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/SafeArea.h"

namespace WindowShapes {

struct Shape {
    std::string name;
    glm::ivec2 size;
    Platform::Insets insets;
};

inline const std::vector<Shape>& All() {
    static const std::vector<Shape> shapes = {
        {"Portrait9x16", {540, 960}, {}},
        {"Portrait9x19_5", {540, 1170}, {}},
        {"Portrait9x20", {540, 1200}, {}},
        {"Portrait9x21", {540, 1260}, {}},
        {"Short540x600", {540, 600}, {}},
        {"Landscape960x540", {960, 540}, {}},
        {"Landscape1280x720", {1280, 720}, {}},
        {"NotchedPhone1080x2340", {1080, 2340}, {0, 132, 0, 68}},
        {"NotchedLandscape2340x1080", {2340, 1080}, {132, 0, 132, 42}},
    };
    return shapes;
}

inline void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

inline std::string Name(const ::testing::TestParamInfo<Shape>& info) { return info.param.name; }

}  // namespace WindowShapes
