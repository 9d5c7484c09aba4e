#pragma once

#include <QString>

namespace tvk::client {

// Where and how one field prints on the invoice: the top left corner of its text in
// millimetres from the page's top left corner, and its font. With showLabel the field prints
// as "label：text", without it (forms with the labels printed on them) as the text alone.
struct FieldPlacement {
    double left = 0;
    double top = 0;
    QString family;
    double pointSize = 10;
    bool bold = false;
    bool showLabel = true;

    bool operator==(const FieldPlacement &) const = default;
};

} // namespace tvk::client
