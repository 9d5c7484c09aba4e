#pragma once

#include "ChargingScreenState.h"

#include <QList>
#include <QWidget>

namespace tvk::client {

class ClassReopenTab;
class ClassStopTab;
class TFrame_ProgramTree;

// The stop and reopen tabs as the charging screen hosts them: beside a class tree, sharing one
// state whose loadStatusTree refills the tree from the current status row and empties the
// lines of both tabs.
class StopTabHost : public QWidget {
public:
    explicit StopTabHost(ScreenContext &context);

    void loadStatusTree();
    // Ticks exactly these classes, as the operator does with the check marks.
    void tick(const QList<int> &classes);
    QList<int> tickedClasses() const;
    // The status image the tree shows for the class; -1 when the tree has no such class.
    int statusOf(int classId) const;

    TFrame_ProgramTree *tree;
    ChargingScreenState state;
    ClassStopTab *stopTab;
    ClassReopenTab *reopenTab;
};

} // namespace tvk::client
