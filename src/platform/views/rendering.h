#pragma once

#include <functional>

#include "platform/core/geometry.h"

class QPainter;
class QRegion;

/// How the windows reach a surface. Internal to the platform layer.
namespace nv::platform {

/// Paints every visible window, back to front, over what the painter's device holds: the caller clears the region
/// first. The painter's coordinates and the region are screen points; nothing outside the region is touched.
void paintWindows(QPainter& painter, const QRegion& region);

/// The handler is told at once of each rectangle of the screen that needs painting again, in whole points. It only
/// collects them: a view may be in the middle of a change. An empty handler ends the reports.
void setDamageHandler(std::function<void(Rect damage)> handler);

/// Collects damage for the next paint.
void addDamage(QRegion& dirty, Rect damage);

}  // namespace nv::platform
