#pragma once

namespace eng {

// Horizontal alignment of the lines of a label within its widest line (or its set width).
enum class TextHAlignment { LEFT, CENTER, RIGHT };

}  // namespace eng
