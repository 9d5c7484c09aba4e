/*
 * Builds the grid the subscriber screens share. Each row holds a right-aligned caption, an
 * optional red star and a field. Static helpers create bound edits, memos, type lists and a title.
 * The helpers only create widgets; addRow reparents a field into the grid's widget and appends it
 * below the rows already there, so rows appear in call order.
 */
#include "SubscriberForm.h"

#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "TFrame4.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// These are the grid columns of each row. Only the field column stretches, so captions and stars
// keep their natural width.
enum Column { CaptionColumn, MarkColumn, FieldColumn };

} // namespace

SubscriberForm::SubscriberForm(QWidget *parent)
    : m_widget(new QWidget(parent))
    , m_grid(new QGridLayout(m_widget)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(4);
    m_grid->setColumnStretch(FieldColumn, 1);
}

void SubscriberForm::addRow(const QString &caption, QWidget *field, Mark mark) {
    const int row = m_grid->rowCount();
    auto *label = new QLabel(caption, m_widget);
    // The buddy lets the caption's mnemonic move focus to the field.
    label->setBuddy(field);
    m_grid->addWidget(label, row, CaptionColumn, Qt::AlignRight | Qt::AlignTop);
    if (mark == Required) {
        auto *star = new QLabel(QStringLiteral("*"), m_widget);
        star->setStyleSheet(QStringLiteral("color: red"));
        m_grid->addWidget(star, row, MarkColumn, Qt::AlignTop);
    }
    // Reparenting makes the grid's widget own the field, whatever parent it was created with.
    field->setParent(m_widget);
    m_grid->addWidget(field, row, FieldColumn);
    // A memo takes the height the others leave.
    if (qobject_cast<DBMemo *>(field))
        m_grid->setRowStretch(row, 1);
}

QLabel *SubscriberForm::title(QWidget *parent, const char *name, const QString &text) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    // The title is 1.2 times the label's default size, so 9 pt becomes 10.8 pt.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

DBEdit *SubscriberForm::edit(QWidget *parent, const char *name, DataSource *source,
                             const char *field) {
    auto *edit = new DBEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDataSource(source);
    edit->setDataField(QLatin1String(field));
    return edit;
}

DBEdit *SubscriberForm::readOnlyEdit(QWidget *parent, const char *name, DataSource *source,
                                     const char *field) {
    DBEdit *shown = edit(parent, name, source, field);
    // It stays bound like any other edit; only typing into it is blocked.
    shown->setReadOnly(true);
    return shown;
}

DBMemo *SubscriberForm::memo(QWidget *parent, const char *name, DataSource *source) {
    auto *memo = new DBMemo(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setDataSource(source);
    memo->setDataField(QStringLiteral("note"));
    return memo;
}

DBComboBox *SubscriberForm::typeList(QWidget *parent, const char *name, DataSource *source) {
    auto *types = new DBComboBox(parent);
    types->setObjectName(QLatin1String(name));
    types->setStyle(DBComboBox::Style::DropDownList);
    types->setDataSource(source);
    types->setDataField(QStringLiteral("usertype"));
    return types;
}

QWidget *SubscriberForm::preferencePanel(QWidget *parent, ScreenContext &context,
                                         const char *titleName, TFrame4 *&tree) {
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel2"));
    // The tree goes back through the reference parameter, so the caller keeps a pointer to it
    // while also getting the panel.
    tree = new TFrame4(context, panel);
    tree->setObjectName(QStringLiteral("Frame41"));

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(title(panel, titleName, tr("个人喜好节目类设定")));
    // Stretch factor 1 gives the tree the panel's spare height; the title keeps its own.
    layout->addWidget(tree, 1);
    return panel;
}

} // namespace tvk::client
