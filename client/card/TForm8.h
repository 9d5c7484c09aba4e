#pragma once

#include <QDialog>

namespace tvk::client {

struct ScreenContext;
class TFrame6;

// The IC card dialog "IC卡操作": the card operations frame Frame61 over its whole area.
// Opened modally (through MessageService::execModal) from the main window's card reading
// command (writing disabled) and by the new-subscriber screen (writing enabled).
class TForm8 : public QDialog {
    Q_OBJECT
public:
    TForm8(ScreenContext &context, bool writeEnabled, QWidget *parent = nullptr);
    TFrame6 *Frame61;
};

} // namespace tvk::client
