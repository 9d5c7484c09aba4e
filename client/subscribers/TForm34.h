#pragma once

#include "DataSetRowSource.h"
#include "Report.h"

#include <QString>

class QWidget;

namespace tvk::client {

class ClientDataSet;
class MessageService;

// The subscriber report "用户资料表" that the subscriber query prints: one line per row of the
// query's data set (CDSUserquery) in its current order, with card number, name, type, ID
// number, telephone and address under underlined column titles, A4 portrait. It prints also
// when the data set holds no row. Printing leaves the data set and its cursor as they were.
class TForm34 {
public:
    explicit TForm34(ClientDataSet &subscribers);

    // The modal print preview, through messages.execModal; the operator prints from it.
    void preview(MessageService &messages, QWidget *parent = nullptr);
    bool writePdf(const QString &path); // also prints when empty

    const Report &report() const { return m_report; }

private:
    static ReportDesign design();

    DataSetRowSource m_rows;
    Report m_report;
};

} // namespace tvk::client
