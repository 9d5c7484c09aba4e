#pragma once

#include <QStyledItemDelegate>

namespace tvk::client {

// Edits a DBGrid cell: a combo box offering the column's pick list (the operator may still
// type another text), a plain line edit otherwise, both starting from the field's edit text.
class GridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
};

} // namespace tvk::client
