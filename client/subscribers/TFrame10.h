#pragma once

#include <QFrame>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvk::client {

class BandedHeaderView;
class DBGrid;
struct ScreenContext;

// The set-top box history (module key STBCheck): every BoxHistory event of one card number
// ("开户", "过户", "退户"), each with the holder data valid from it on, in a read-only grid
// whose columns sit under two bands, "变更" (the event) and "用户信息" (the holder). It
// only reads: the rows come from the shared data set CDSBoxHis, opened for the number typed.
class TFrame10 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame10(ScreenContext &context, QWidget *parent = nullptr);

    QLabel *Label1;         // 输入卡号或机顶盒号进行查询：
    QLineEdit *cxTextEdit1; // the card number
    QPushButton *cxButton1; // 查询
    DBGrid *cxGrid1;        // the history, sorted by openday
    BandedHeaderView *cxGrid1Bands;

    // The entry's key filter: Enter searches; then every key that types anything but a digit
    // or Backspace is dropped (Enter too). True when the key must not reach the entry.
    bool cxTextEdit1KeyPress(QKeyEvent &key);

public slots:
    // Opens CDSBoxHis for the number typed; an empty entry searches nothing.
    void cxButton1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createSearchBar();
    DBGrid *createGrid();
    // The typed number as the provider's integer parameter; nullopt (message shown for text
    // that is no card number) when there is nothing to search.
    std::optional<int> typedCardNumber();

    ScreenContext &m_context;
};

} // namespace tvk::client
