#include "TForm8.h"

#include "ScreenContext.h"
#include "TFrame6.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

TForm8::TForm8(ScreenContext &context, bool writeEnabled, QWidget *parent)
    // Centred on the main window: a dialog with a parent opens over it.
    : QDialog(parent ? parent : context.mainWindow) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("IC卡操作"));
    Frame61 = new TFrame6(context, this);
    Frame61->cxButton4->setEnabled(writeEnabled);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame61);
    resize(540, 520); // room for a whole card: 24 lines
}

} // namespace tvk::client
