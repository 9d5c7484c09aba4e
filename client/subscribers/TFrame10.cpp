#include "TFrame10.h"

#include "BandedHeaderView.h"
#include "CardNumberText.h"
#include "DBGrid.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace tvk::client {

namespace {

std::vector<GridColumn> historyColumns() {
    const auto column = [](const char *field, const QString &title, int width) {
        return GridColumn{.fieldName = QString::fromLatin1(field), .title = title, .width = width};
    };
    return {
        column("sort", TFrame10::tr("操作"), 60),
        column("operday", TFrame10::tr("日期"), 140),
        column("cardno", TFrame10::tr("卡号"), 80),
        column("username", TFrame10::tr("姓名"), 80),
        column("usertype", TFrame10::tr("用户类型"), 80),
        column("sfz", TFrame10::tr("身份证号"), 150),
        column("tele", TFrame10::tr("电话"), 110),
        column("addr", TFrame10::tr("地址"), 220),
        column("linkman", TFrame10::tr("联系人"), 80),
        column("openday", TFrame10::tr("开户日期"), 140),
    };
}

} // namespace

TFrame10::TFrame10(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame10"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(createSearchBar());
    layout->addWidget(createGrid(), 1);

    cxTextEdit1->installEventFilter(this);
    connect(cxButton1, &QPushButton::clicked, this, &TFrame10::cxButton1Click);
}

QWidget *TFrame10::createSearchBar() {
    auto *bar = new QWidget(this);
    Label1 = new QLabel(tr("输入卡号或机顶盒号进行查询："), bar);
    Label1->setObjectName(QStringLiteral("Label1"));
    cxTextEdit1 = new QLineEdit(bar);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxButton1 = new QPushButton(tr("查询"), bar);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label1);
    layout->addWidget(cxTextEdit1);
    layout->addWidget(cxButton1);
    layout->addStretch(1);
    return bar;
}

// The grid only shows: no editing, no column filter or grouping, no sorting by a click on a
// title. The rows come in order of the opening day; CDSBoxHis serves this screen alone, so
// its index is the grid's order.
DBGrid *TFrame10::createGrid() {
    cxGrid1 = new DBGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1Bands = new BandedHeaderView(cxGrid1);
    cxGrid1Bands->setObjectName(QStringLiteral("cxGrid1Bands"));
    cxGrid1Bands->setSectionsClickable(false);
    cxGrid1->setHorizontalHeader(cxGrid1Bands);
    cxGrid1->setDataSource(m_context.data.DS_BoxHis);
    cxGrid1->setColumns(historyColumns());
    cxGrid1->setReadOnly(true);
    cxGrid1->setRowSelect(true);
    cxGrid1->setSortingEnabled(false);
    cxGrid1->setGridStyle(Qt::SolidLine);
    cxGrid1->setStyleSheet(QStringLiteral("QTableView { gridline-color: #c0c0c0; }"));
    cxGrid1Bands->setBands({{tr("变更"), 0, 2}, {tr("用户信息"), 2, 8}});
    m_context.data.CDSBoxHis->setIndexFieldNames({QStringLiteral("openday")});
    return cxGrid1;
}

// The entry's key filter lets only digits in, but a number pasted through the context menu
// may hold anything, and a long one may not fit the provider's integer parameter: both are
// named to the operator, and nothing is sent.
std::optional<int> TFrame10::typedCardNumber() {
    const QString entry = cxTextEdit1->text();
    if (entry.trimmed().isEmpty())
        return std::nullopt;
    QString refusal;
    const std::optional<qint32> number = CardNumberText::checked(entry, refusal);
    if (!number)
        m_context.messages.showMessage(refusal);
    return number;
}

void TFrame10::cxButton1Click() {
    const std::optional<int> cardNumber = typedCardNumber();
    if (!cardNumber)
        return;
    ClientDataSet &history = *m_context.data.CDSBoxHis;
    history.close();
    history.setParam(QStringLiteral("cardno"), Value::integer(*cardNumber));
    history.open();
}

bool TFrame10::cxTextEdit1KeyPress(QKeyEvent &key) {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        cxButton1Click();
        return true;
    }
    return !CardNumberText::keyPasses(key);
}

bool TFrame10::eventFilter(QObject *watched, QEvent *event) {
    if (watched == cxTextEdit1 && event->type() == QEvent::KeyPress)
        return cxTextEdit1KeyPress(*static_cast<QKeyEvent *>(event));
    return QFrame::eventFilter(watched, event);
}

} // namespace tvk::client
