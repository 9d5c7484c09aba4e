#pragma once

namespace tvk::client {

// Where the legend sits around the drawing; the option panel's "标签位置" lists them in this
// order ("左", "右", "上", "下"), so an item index converts directly.
enum class LegendPosition { Left, Right, Top, Bottom };

} // namespace tvk::client
