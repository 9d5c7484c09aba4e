#pragma once

#include <QObject>
#include <QString>

namespace tvk::client {

// The operator logged in: name, level ("管理员" or "操作员") and number (operatorid as
// text). Set only by a successful login and kept until the next; the main window shows the
// three in its status bar. Every screen that needs the operator reads them here.
class CurrentOperator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString name() const { return m_name; }
    QString level() const { return m_level; }
    QString number() const { return m_number; }
    bool isAdministrator() const { return m_level == QStringLiteral("管理员"); }
    void set(const QString &name, const QString &level, const QString &number) {
        m_name = name;
        m_level = level;
        m_number = number;
        emit changed();
    }

signals:
    void changed();

private:
    QString m_name;
    QString m_level;
    QString m_number;
};

} // namespace tvk::client
