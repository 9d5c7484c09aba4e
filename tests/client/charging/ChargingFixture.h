#pragma once

#include "ChargingCounter.h"
#include "TestServer.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace tvk::test {

// What the charging screen runs on in a test: a fresh demo server, one or more counter
// workstations connected to it, and a subscriber of the tests' own whose classes are set up
// case by case. Invoices go where a counter without a printer puts them: the field file into
// the current directory (a folder of the fixture's), the PDF files into the folder the
// settings name; no test ever finds a printer.
class ChargingFixture {
public:
    static constexpr qint64 Subscriber = 30001;
    static constexpr const char *SubscriberName = "张三";
    static constexpr const char *SubscriberAddress = "北京市海淀区中关村大街1号";
    static constexpr const char *SubscriberType = "普通用户";
    static constexpr const char *OperatorName = "王芳";
    // The monthly fees of classes 1 to 8 for the subscriber's type.
    static const QStringList Fees;

    // A class of the subscriber: its end date in days from today and its kept days (above 0:
    // stopped).
    struct ClassState {
        int classId;
        int endInDays;
        int keptDays = 0;
    };

    ChargingFixture();
    ~ChargingFixture();

    // The server and the first counter; false with the reason in errorString().
    bool start();
    QString errorString() const { return m_error; }

    TestServer &server() { return *m_server; }
    ChargingCounter &counter(int index = 0) { return *m_counters.at(std::size_t(index)); }
    // Another workstation on the same server, with a computer name of its own.
    ChargingCounter &addCounter(const QString &computerName,
                                const QString &operatorName = QString::fromUtf8(OperatorName));

    // The tests' subscriber (type SubscriberType, preferences mask), every class ended
    // yesterday, then the classes as given.
    void createSubscriber(int preferences, const std::vector<ClassState> &classes);
    void setClasses(const std::vector<ClassState> &classes);

    // Behind the client's back: rows as text ("\n" between rows, "\t" between values), one
    // value, a statement.
    QString rows(const QString &sql);
    Value scalar(const QString &sql);
    bool execute(const QString &sql);

    // The folder that is the current directory (Printpfile.ini), the PDF folder, the
    // settings file of the invoices.
    QString workFolder() const;
    QString pdfFolder() const;
    QString settingsFile() const;

    static QDate today() { return QDate::currentDate(); }
    static QString date(int daysFromToday);

private:
    QTemporaryDir m_dir;
    QString m_home;
    std::unique_ptr<TestServer> m_server;
    std::vector<std::unique_ptr<ChargingCounter>> m_counters;
    QString m_error;
};

} // namespace tvk::test
