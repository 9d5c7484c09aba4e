/*
 * Keeps the 3D settings in range and turns them into the screen shifts, scales and pie proportions
 * the geometry classes draw with. Rotation and elevation are stored as the panel's degrees and
 * converted on each use into angles back from a full turn, so 345 acts as 15.
 */
#include "ChartView3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tvk::client {

namespace {

constexpr double ObliqueAngle = 45;
constexpr double FlattestPie = 0.15;    // a pie seen almost edge on stays readable
constexpr double StrongestShrink = 0.5; // perspective never halves the back face further

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// An angle measured back from a full turn (360 is 0, 315 is 45, 10 is -10), kept within
// -90..90: beyond a quarter turn the extrusion would only mirror itself.
double backFromFullTurn(int degrees) {
    // Examples: 360 gives 0, 330 gives 30, and 10 gives 350, which is above 180 and becomes -10;
    // 200 gives 160, clamped to 90.
    double angle = std::fmod(360.0 - degrees, 360.0);
    if (angle > 180)
        angle -= 360;
    return std::clamp(angle, -90.0, 90.0);
}

} // namespace

void ChartView3D::setDepthPercent(int percent) {
    m_depthPercent = std::clamp(percent, 1, 100);
}

void ChartView3D::setRotation(int degrees) {
    m_rotation = std::clamp(degrees, 0, 360);
}

void ChartView3D::setElevation(int degrees) {
    m_elevation = std::clamp(degrees, 0, 360);
}

void ChartView3D::setPerspective(int percent) {
    m_perspective = std::clamp(percent, 0, 100);
}

void ChartView3D::setZoomPercent(int percent) {
    m_zoomPercent = std::clamp(percent, MinimumZoom, MaximumZoom);
}

double ChartView3D::tilt() const {
    return backFromFullTurn(m_elevation);
}

double ChartView3D::turn() const {
    return backFromFullTurn(m_rotation);
}

QPointF ChartView3D::depthVector(double depth) const {
    if (!m_enabled)
        return {};
    if (m_orthogonal)
        return {depth * std::cos(radians(ObliqueAngle)), -depth * std::sin(radians(ObliqueAngle))};
    // Example with the defaults but not orthogonal: turn 15 and tilt 15 at depth 20 give about
    // (5.2, -5.2), so the back face goes right and up.
    return {depth * std::sin(radians(turn())), -depth * std::sin(radians(tilt()))};
}

double ChartView3D::perspectiveScale(double depth, double extent) const {
    if (!m_enabled || m_orthogonal || extent <= 0)
        return 1;
    // Example: perspective 15, depth 30, extent 300 give 1 - 0.15 * 0.1 = 0.985.
    return std::max(StrongestShrink, 1 - m_perspective / 100.0 * depth / extent);
}

double ChartView3D::pieAspect() const {
    if (!m_enabled)
        return 1;
    // Elevation 345 gives tilt 15 and sine 0.26; at 360 the sine is 0 and the 0.15 floor keeps the
    // pie an ellipse.
    return std::max(FlattestPie, std::abs(std::sin(radians(tilt()))));
}

double ChartView3D::pieThickness(double radius) const {
    if (!m_enabled)
        return 0;
    // The cosine makes the wall tallest seen from the front and zero seen from straight above
    // (tilt 90).
    return radius * m_depthPercent / 100.0 * std::cos(radians(tilt()));
}

double ChartView3D::pieStartOffset() const {
    // Takes the raw rotation, not turn(): 345 turns the first slice 15 degrees, 360 gives 0.
    return std::fmod(360.0 - m_rotation, 360.0);
}

} // namespace tvk::client
