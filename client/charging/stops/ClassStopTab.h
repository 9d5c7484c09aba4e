#pragma once

#include "ClassStatusRow.h"

#include <QWidget>
#include <vector>

class QDateEdit;
class QPushButton;
class QTableWidget;

namespace tvk::client {

struct ChargingScreenState;

// The tab "节目关停" (TabSheet2) of the viewing-service charging screen: stops the ticked
// classes that are in force, keeping their paid days ahead in Sta<n>.
class ClassStopTab : public QWidget {
    Q_OBJECT
public:
    ClassStopTab(ChargingScreenState &state, QWidget *parent = nullptr);

    // Empties the stop lines (back to the title row and one empty line) and hides the date
    // editor; the tree is left alone. LoadStatusTree and a subscriber change call it.
    void clearLines();

    QPushButton *BitBtn_Stop; // "关  停"
    QPushButton *cxB_SPost;   // "提交"
    QPushButton *cxB_Clear;   // "清空"
    QTableWidget *StringGrid2;
    QDateEdit *DateTimePicker1;

public slots:
    void BitBtn_StopClick();
    void StringGrid2SelectCell(int row, int column);
    void DateTimePicker1Change();
    void DateTimePicker1Exit();
    void cxB_SPostClick();
    void cxB_ClearClick();

protected:
    // Leaving the date editor (DateTimePicker1Exit).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Moves the date editor over the stop date cell of the row and shows that cell's date.
    void placeDateEditor(int row);
    // The stop lines as changes of the status row: endday<n> the stop date, Sta<n> the kept
    // days.
    std::vector<ClassStatusRow::ClassChange> stopLines() const;

    ChargingScreenState &m_state;
};

} // namespace tvk::client
