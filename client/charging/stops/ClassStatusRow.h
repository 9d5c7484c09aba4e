#pragma once

#include "SqlDateTime.h"

#include <QString>
#include <optional>
#include <vector>

namespace tvk::client {

struct ScreenContext;

// What the stop and reopen tabs read and write of the data module: the server's clock, the
// end date endday<n> and kept days Sta<n> of class n in the current row of CDSUserstatus, the
// change of that row, and the operation log entry that records it.
class ClassStatusRow {
public:
    struct ClassChange {
        int classId;
        SqlDateTime endDate; // the new endday<n>
        int keptDays;        // the new Sta<n>
    };

    explicit ClassStatusRow(ScreenContext &context)
        : m_context(context) {}

    // "select getdate()" through CDSQuery.
    SqlDateTime serverTime();

    // nullopt when the column holds NULL.
    std::optional<SqlDateTime> endDate(int classId) const;
    // 0 when the column holds NULL.
    int keptDays(int classId) const;

    // Puts the row into edit mode, writes the changes and sends them with no tolerated error;
    // false when the server refused them (the data set's update-error handler has then been
    // through the refused row, and the change stays in the change log).
    bool send(const std::vector<ClassChange> &changes);

    // Writes "<prefix>1,3," (every class followed by a comma) to the operation log through
    // tvk_Insopercode for the current subscriber and the operator logged in; returns the
    // procedure's result (0: written).
    int log(const QString &prefix, const std::vector<ClassChange> &changes);

    static QString classList(const std::vector<ClassChange> &changes);

private:
    ScreenContext &m_context;
};

} // namespace tvk::client
