#pragma once

#include "ClassStatusRow.h"

#include <QWidget>
#include <vector>

class QPushButton;
class QTableWidget;

namespace tvk::client {

struct ChargingScreenState;

// The tab "节目开通" (TabSheet3) of the viewing-service charging screen: reopens the ticked
// stopped classes, giving back their kept days.
class ClassReopenTab : public QWidget {
    Q_OBJECT
public:
    ClassReopenTab(ChargingScreenState &state, QWidget *parent = nullptr);

    // Empties the reopen lines (back to the title row and one empty line).
    void clearLines();

    QPushButton *BitBtn_Open; // "开  通"
    QPushButton *cxB_OPost;   // "提交"
    QPushButton *cxB_OClear;  // "清空"
    QTableWidget *StringGrid3;

public slots:
    void BitBtn_OpenClick();
    void cxB_OPostClick();
    void cxB_OClearClick();

private:
    // The reopen lines as changes of the status row: endday<n> the postponed end date, Sta<n> 0.
    std::vector<ClassStatusRow::ClassChange> reopenLines() const;

    ChargingScreenState &m_state;
};

} // namespace tvk::client
