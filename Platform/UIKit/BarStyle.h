#pragma once
// The codes bars share: their style, the metrics a background image is given for, and where a
// toolbar sits.

namespace ui {

enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };
enum class BarMetrics { Default = 0, LandscapePhone = 1 };
enum class ToolbarPosition { Any = 0, Bottom = 1, Top = 2 };

} // namespace ui
