#pragma once

#include "ChargeLines.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace tvk::client {

struct ChargingScreenState;
class ChargeComputation;
class CurrencyEdit;

// The tab "交纳收视费" (TabSheet1) of the viewing-service charging screen: the ticked classes
// are charged by a number of months ("按月充值") or by a sum of money ("按金额充值"), the charge
// lines show in StringGrid1 with their total, cash and change are settled, and "提交" books
// the lines as a receipt (ViewingChargePosting). The arithmetic is the charging core's
// (ChargeComputation); the grid shows the lines it holds.
class ChargeSaleTab : public QWidget {
    Q_OBJECT
public:
    explicit ChargeSaleTab(ChargingScreenState &state, QWidget *parent = nullptr);

    // The titles of row 0 of StringGrid1, which is not a fixed row.
    static QStringList titles();
    static const QList<int> ColumnWidths;

    const ChargeLines &lines() const { return m_lines; }
    // Writes the titles into row 0 (the screen's opening).
    void writeTitles();
    // "清空": no lines (row 0 only), every class unticked (the tree's "全清"), total 0.
    void clearLines();

    QTabWidget *PageControl2;
    QWidget *TabSheet4;             // 按月充值
    QWidget *TabSheet5;             // 按金额充值
    QSpinBox *cxSpinEdit1;          // 购买月数：
    QPushButton *SpeedButton1;      // 计算, by months
    CurrencyEdit *cxCEdit_Money;    // 交费金额：
    QPushButton *SpeedButton2;      // 计算, by amount
    CurrencyEdit *cxCurrencyEdit1;  // 现金：
    CurrencyEdit *cxCurrencyEdit2;  // 找补：
    CurrencyEdit *cxCEdit_TolMoney; // 实收金额：
    QPushButton *BitBtn1;           // 提交
    QCheckBox *CheckBox1;           // 直接打印发票
    QPushButton *BitBtn3;           // 清空
    QTableWidget *StringGrid1;

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Enter in "现金：": cash and change, then the focus to "提交".
    void cxCurrencyEdit1KeyPress();
    void BitBtn1Click();
    void BitBtn3Click();
    void PageControl2Change(int index);

protected:
    // Enter in the month count computes by months.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createByMonths();
    QWidget *createByAmount();
    QWidget *createCashRow();
    QWidget *createButtonRow();
    void createGrid();
    void connectHandlers();

    // The computation for the ticked classes at the server's date, read now.
    ChargeComputation computation() const;
    // The grid shows the lines, "实收金额：" their total.
    void showLines();
    // A cash below the total is raised to it; the change is cash minus total.
    void settleCash();

    ChargingScreenState &m_state;
    ChargeLines m_lines;
};

} // namespace tvk::client
