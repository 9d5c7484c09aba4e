#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

namespace tvk::client {

// The main window's work area (Panel1): it hosts one screen at a time, filling it, with a
// 6-pixel spacer at its right. It holds nothing but screens, so hosting frees every widget
// it holds before it takes the new one.
class WorkArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int RightSpacer = 6;

    explicit WorkArea(QWidget *parent = nullptr);

    // Frees the screen shown so far, then shows screen in its place. The caller created the
    // new screen first, so the old screen's destructor runs after the new one's constructor
    // and the preparation before hosting. Returns the screen, now owned by the work area.
    QWidget *host(std::unique_ptr<QWidget> screen);
    // Frees the hosted screen, if any.
    void closeScreen();

    QWidget *screen() const { return m_screen; }
    // The screens the area holds: zero or one.
    QList<QWidget *> screens() const;

private:
    QPointer<QWidget> m_screen;
};

} // namespace tvk::client
