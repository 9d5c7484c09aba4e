#pragma once

#include <QFrame>
#include <memory>

class QKeyEvent;
class QLabel;
class QSplitter;
class QTabWidget;

namespace tvk::client {

struct ChargingScreenState;
struct ScreenContext;
class ChargeCancellationTab;
class ChargeSaleTab;
class ClassReopenTab;
class ClassStopTab;
class DBEdit;
class TFrame18;
class TFrame_ProgramTree;

// The viewing-service charging screen (module key ReceptSvr), the screen the counter works on
// most. For the subscriber of the lookup panel Frame181 it shows every program class with its
// monthly fee, end date and status in the class tree Frame_ProgramTree1, and offers four
// tabs: selling viewing time ("交纳收视费", ChargeSaleTab), stopping classes ("节目关停",
// ClassStopTab), reopening them ("节目开通", ClassReopenTab) and cancelling the latest viewing
// fee ("收视错款注销", ChargeCancellationTab). The tabs share the screen's state: its context,
// the tree and LoadStatusTree, which every change of the status row runs.
//
// The constructor prepares the screen (the opening steps); an error it raises ends the
// opening, and the main window then keeps the screen shown before.
class TFrame19 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame19(ScreenContext &context, QWidget *parent = nullptr);
    ~TFrame19() override;

    // The hint line's text for each tab of PageControl1, in tab order.
    static QStringList hints();

    DBEdit *cxDBTextEdit2; // hidden, read-only: the subscriber's cardno
    TFrame18 *Frame181;
    QLabel *StaticText3; // the hint line
    QTabWidget *PageControl1;
    ChargeSaleTab *TabSheet1;         // 交纳收视费
    ClassStopTab *TabSheet2;          // 节目关停
    ClassReopenTab *TabSheet3;        // 节目开通
    ChargeCancellationTab *TabSheet6; // 收视错款注销
    QSplitter *Splitter1;
    TFrame_ProgramTree *Frame_ProgramTree1;

    // Rebuilds the class tree from the subscriber's status row (the fees from the fee row
    // CDSChargeSort stands on) and empties the lines of every tab. Throws ClientError
    // "用户状态表中没找到该用户数据!" when the status row is not the subscriber's.
    void LoadStatusTree();

public slots:
    // The card number the lookup panel shows changed.
    void Frame181cxDBTextEdit1PropertiesChange();
    void PageControl1Change(int index);
    void TabSheet6Show();

public:
    // The card number entry's keys: the panel's filter; Enter searches and then puts the
    // focus into the month count. True when the key must not reach the entry.
    bool Frame181cxTE_CardNoKeyPress(QKeyEvent &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createLayout();
    QWidget *createTabs();
    void connectHandlers();
    // The opening steps.
    bool storeHasSubscribers();
    void prepare();
    // CDSChargeSort on the subscriber's fee row; false when there is none.
    bool selectFeeRow();
    void writeGridTitles();
    // The lines of the three tabs emptied.
    void clearAllLines();

    ScreenContext &m_context;
    std::unique_ptr<ChargingScreenState> m_state;
};

} // namespace tvk::client
