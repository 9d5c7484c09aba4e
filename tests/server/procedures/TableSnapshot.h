#pragma once

#include <QMap>
#include <QStringList>

namespace tvk::test {

class CounterSession;

// The rows of the tables the stored procedures read and write, each row as one line of text,
// in key order: taken before and after a call to show that a failing call changed nothing.
class TableSnapshot {
public:
    static TableSnapshot take(CounterSession &session);

    QStringList tables() const { return m_rows.keys(); }
    QStringList rows(const QString &table) const { return m_rows.value(table); }
    // False when a table could not be read (the failure was reported as a warning).
    bool isComplete() const { return m_complete; }

private:
    QMap<QString, QStringList> m_rows;
    bool m_complete = true;
};

} // namespace tvk::test
