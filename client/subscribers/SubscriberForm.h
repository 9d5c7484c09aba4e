#pragma once

#include <QCoreApplication>
#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

namespace tvk::client {

class DataSource;
class DBComboBox;
class TFrame4;
struct ScreenContext;
class DBEdit;
class DBMemo;

// The look the subscriber screens share: a bold title, and a grid of captions and fields in
// which a red "*" after the caption marks a field the operator must fill. The static
// functions create the bound widgets under their component names.
class SubscriberForm {
    Q_DECLARE_TR_FUNCTIONS(SubscriberForm)
public:
    enum Mark { Optional, Required };

    explicit SubscriberForm(QWidget *parent);

    void addRow(const QString &caption, QWidget *field, Mark mark = Optional);
    // The grid, to be put into the screen's layout.
    QWidget *widget() const { return m_widget; }

    static QLabel *title(QWidget *parent, const char *name, const QString &text);
    static DBEdit *edit(QWidget *parent, const char *name, DataSource *source, const char *field);
    static DBEdit *readOnlyEdit(QWidget *parent, const char *name, DataSource *source,
                                const char *field);
    static DBMemo *memo(QWidget *parent, const char *name, DataSource *source);
    // The subscriber type bound to usertype, a drop-down list of the fee table's types.
    static DBComboBox *typeList(QWidget *parent, const char *name, DataSource *source);
    // The right-hand panel "个人喜好节目类设定" (Panel2) with its title label and the class
    // tree Frame41, which tree receives.
    static QWidget *preferencePanel(QWidget *parent, ScreenContext &context, const char *titleName,
                                    TFrame4 *&tree);

private:
    QWidget *m_widget;
    QGridLayout *m_grid;
};

} // namespace tvk::client
