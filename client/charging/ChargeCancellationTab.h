#pragma once

#include <QCoreApplication>
#include <QWidget>

class QPushButton;

namespace tvk::client {

struct ChargingScreenState;
class DBGrid;

// The tab "收视错款注销" (TabSheet6) of the viewing-service charging screen: shows the
// subscriber's latest valid viewing-fee receipt with its lines (CDSreceiptreg, CDSchargereg)
// and cancels it through tvk_delcharge, which gives the classes back the end dates they had
// before. Custom-service receipts and cancelled receipts never show here; after a
// cancellation "刷新" brings the previous valid receipt, which can be cancelled in turn.
class ChargeCancellationTab : public QWidget {
    Q_OBJECT
public:
    explicit ChargeCancellationTab(ChargingScreenState &state, QWidget *parent = nullptr);

    QPushButton *cxB_refreceipt; // 刷新
    QPushButton *cxButton2;      // 注销
    DBGrid *DBGrid1;             // 最后充值发票记录
    DBGrid *DBGrid2;             // 最后充值详细记录

    // The log text of a cancellation: "错款注销;收据编号:20050608000001".
    static QString logText(const QString &receiptId);

    // Empties CDSreceiptreg and CDSchargereg, those that are open: no receipt shown.
    void emptyReceipt();

public slots:
    void cxB_refreceiptClick();
    void cxButton2Click();

private:
    QWidget *createToolBar();
    QWidget *createGrids();
    void cancelReceipt(const QString &receiptId, qint64 cardNumber);

    ChargingScreenState &m_state;
};

} // namespace tvk::client
