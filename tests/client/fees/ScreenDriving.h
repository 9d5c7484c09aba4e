#pragma once

#include "AccountFixture.h"
#include "DBGrid.h"
#include "DataSetTableModel.h"
#include "ScreenCommands.h"

#include <QApplication>
#include <QTest>

namespace tvk::client {

// Runs a command's steps as the main window does after its rights check and returns the
// screen it hosted; null when it hosted none (or another kind).
template <typename Screen>
Screen *openScreen(AccountFixture &fixture, const ScreenCommand &command) {
    if (command.prepare)
        command.prepare(fixture.context());
    command.open(fixture.context(), fixture.workArea());
    QApplication::processEvents();
    return qobject_cast<Screen *>(fixture.workArea().screen());
}

// Clicks the cell of the grid's row that shows field, as an operator does.
inline void clickCell(DBGrid *grid, int row, const QString &field) {
    const QModelIndex cell = grid->dataModel()->index(row, grid->dataModel()->columnOfField(field));
    QVERIFY(cell.isValid());
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QApplication::processEvents();
}

// Types text into the cell, as the grid's editor hands it over.
inline void typeIntoCell(DBGrid *grid, int row, const QString &field, const QString &text) {
    DataSetTableModel *model = grid->dataModel();
    QVERIFY(model->setData(model->index(row, model->columnOfField(field)), text));
}

} // namespace tvk::client
