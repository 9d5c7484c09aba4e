#include "TForm34.h"

#include "ClientDataSet.h"
#include "MessageService.h"
#include "ReportPreview.h"

namespace tvk::client {

namespace {

struct SubscriberColumn {
    const char *field;
    const char *title;
    double width; // millimetres; together the 190 of A4 between 10 mm margins
};

// An 18-digit ID number and an address of district, road, number, building and room fit
// their columns at the detail font's 10 points.
const SubscriberColumn SubscriberColumns[] = {
    {"cardno", "卡号", 16},  {"username", "姓名", 18}, {"usertype", "用户类型", 20},
    {"sfz", "身份证号", 40}, {"tele", "电话", 28},     {"addr", "地址", 68},
};

QStringList subscriberFields() {
    QStringList fields;
    for (const SubscriberColumn &column : SubscriberColumns)
        fields << QLatin1String(column.field);
    return fields;
}

} // namespace

TForm34::TForm34(ClientDataSet &subscribers)
    : m_rows(subscribers, subscriberFields())
    , m_report(design(), m_rows) {}

void TForm34::preview(MessageService &messages, QWidget *parent) {
    ReportPreview preview(m_report, messages, parent);
    messages.execModal(preview);
}

bool TForm34::writePdf(const QString &path) {
    return m_report.writePdf(path);
}

ReportDesign TForm34::design() {
    ReportDesign design;
    design.title.text = QStringLiteral("用户资料表");
    design.title.font = ReportFont::of(18, true);
    design.title.background = QColor(Qt::lightGray); // silver
    design.title.height = 14;
    double left = 0;
    for (const SubscriberColumn &column : SubscriberColumns) {
        design.columns.push_back({QString::fromUtf8(column.title), left, column.width});
        left += column.width;
    }
    return design;
}

} // namespace tvk::client
