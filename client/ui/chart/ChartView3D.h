#pragma once

#include <QPointF>

namespace tvk::client {

// The 3D look of a chart, as the option panel sets it: on or off, the depth in percent, the
// rotation and elevation in degrees, the perspective in percent, the orthogonal (oblique)
// view, the zoom in percent and the offsets in pixels. Setters keep every value in its range.
//
// Angles follow the usual chart convention: elevation 360 looks at the chart from the front,
// 270 from straight above (315 half way); rotation 360 looks at it face on, 270 from its
// right side. For bars the orthogonal view ignores both and shifts the back of every bar 45
// degrees up and right; pies always follow the elevation. The drawing is a simple extrusion:
// each bar's back face is its front face moved by depthVector(), pies are ellipses with a
// side wall.
class ChartView3D {
public:
    static constexpr int MinimumZoom = 10;
    static constexpr int MaximumZoom = 1000;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    int depthPercent() const { return m_depthPercent; }
    void setDepthPercent(int percent);
    int rotation() const { return m_rotation; }
    void setRotation(int degrees);
    int elevation() const { return m_elevation; }
    void setElevation(int degrees);
    int perspective() const { return m_perspective; }
    void setPerspective(int percent);
    bool isOrthogonal() const { return m_orthogonal; }
    void setOrthogonal(bool orthogonal) { m_orthogonal = orthogonal; }
    int zoomPercent() const { return m_zoomPercent; }
    void setZoomPercent(int percent);
    int horizontalOffset() const { return m_horizontalOffset; }
    void setHorizontalOffset(int pixels) { m_horizontalOffset = pixels; }
    int verticalOffset() const { return m_verticalOffset; }
    void setVerticalOffset(int pixels) { m_verticalOffset = pixels; }

    // The screen shift from a point on a bar's front face to the same point on its back face,
    // for a depth of that many pixels (y grows downwards). Zero when 3D is off.
    QPointF depthVector(double depth) const;
    // How much the back face shrinks towards the centre of the drawing: 1 without
    // perspective; extent is the size of the drawing the depth is compared with.
    double perspectiveScale(double depth, double extent) const;
    // The pie's vertical radius over its horizontal one: 1 in 2D, smaller the flatter the
    // view.
    double pieAspect() const;
    // The height of the pie's side wall for a pie of that horizontal radius.
    double pieThickness(double radius) const;
    // Degrees the first slice is turned clockwise from twelve o'clock.
    double pieStartOffset() const;

    bool operator==(const ChartView3D &) const = default;

private:
    // Degrees the view is tilted down from the front (elevation) or turned to the side
    // (rotation), each in -90..90.
    double tilt() const;
    double turn() const;

    bool m_enabled = true;
    int m_depthPercent = 15;
    int m_rotation = 345;
    int m_elevation = 345;
    int m_perspective = 15;
    bool m_orthogonal = true;
    int m_zoomPercent = 100;
    int m_horizontalOffset = 0;
    int m_verticalOffset = 0;
};

} // namespace tvk::client
