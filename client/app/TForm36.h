#pragma once

#include <QWidget>

namespace tvk::client {

// The splash window shown while the client starts: borderless, 500 by 274, centred on the
// desktop, a picture filling it with the product's title in large white raised lettering and
// its version at the right. Its texts are looked up at paint time, so an English translation
// installed while it is shown takes effect on its next paint.
class TForm36 : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 500;
    static constexpr int Height = 274;

    explicit TForm36(QWidget *parent = nullptr);

    // Shows the splash centred on the desktop and paints it at once, before the start-up
    // goes on without an event loop.
    void showNow();

    static QString titleText();
    static QString versionText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintPicture(QPainter &painter) const;
    void paintTitle(QPainter &painter) const;
    void paintVersion(QPainter &painter) const;
    QRect titleRect() const;
};

} // namespace tvk::client
