/*
 * Chooses the editor for a cell from the model's PickListRole data. An empty list gets a frameless
 * line edit; a non-empty one gets an editable combo box holding the list. setEditorData and
 * setModelData find out which editor they have through qobject_cast and move the text between it
 * and the model in EditRole.
 */
#include "GridItemDelegate.h"

#include "DataSetTableModel.h"

#include <QComboBox>
#include <QLineEdit>

namespace tvk::client {

namespace {

QStringList pickListOf(const QModelIndex &index) {
    return index.data(DataSetTableModel::PickListRole).toStringList();
}

} // namespace

QWidget *GridItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
    Q_UNUSED(option);
    const QStringList pickList = pickListOf(index);
    if (pickList.isEmpty()) {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    auto *combo = new QComboBox(parent);
    // The combo box is editable, so the operator can type text outside the list, and currentText
    // returns whatever was typed.
    combo->setEditable(true);
    combo->addItems(pickList);
    return combo;
}

void GridItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setEditText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(text);
}

void GridItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const {
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        text = edit->text();
    // A cell left as it was does not put the row into edit mode.
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

} // namespace tvk::client
