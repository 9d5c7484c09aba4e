#pragma once

#include "SqlDateTime.h"

#include <QFrame>
#include <optional>

namespace tvk::client {

class ClientDataSet;
struct ScreenContext;
struct TCardInfo;
class TFrame18;
class TFrame6;

// The card reissue (module key ReIssue): a replacement IC card for an existing subscriber.
// The lookup panel Frame181 finds the subscriber; the screen rebuilds the card image in the
// card data holder from the subscriber's row and status row, dated with the reissue moment
// (the server's time when the screen opened); the card operations frame Frame61 writes it.
// The screen changes no database row; Frame61 logs the write.
//
// "写卡" is enabled only while the holder describes the subscriber shown in full: a status
// row that does not belong to the subscriber, or an end date the card cannot hold, disables
// it, so an incomplete image is never written.
class TFrame31 : public QFrame {
    Q_OBJECT
public:
    // context.card must be set: the screen fills its holder.
    explicit TFrame31(ScreenContext &context, QWidget *parent = nullptr);

    TFrame18 *Frame181; // the lookup panel, on the left
    TFrame6 *Frame61;   // the card operations, on the right

    // Runs "select getdate()" and keeps the result as the reissue moment, which dates every
    // image this screen prepares.
    void takeReissueMoment();
    std::optional<SqlDateTime> reissueMoment() const { return m_reissueMoment; }

    // The messages of the image preparation.
    static QString wrongDataText();      // 该用户数据有误！
    static QString dateOutOfRangeText(); // 收视截至日期超出系统范围！

public slots:
    // The card number the panel shows changed: prepares the card image of that subscriber.
    void Frame181cxDBTextEdit1PropertiesChange();

private:
    TCardInfo &holder() const;
    ClientDataSet &status() const;
    void fillHolderFields();
    bool statusBelongsTo(const QString &cardNumber) const;
    // Day codes 0..15 from endday1..endday16; false (message shown) at the first end date
    // the card cannot hold, leaving the entries from it on as they were.
    bool storeEndDayCodes();
    void enableWriting(bool enabled);

    ScreenContext &m_context;
    std::optional<SqlDateTime> m_reissueMoment;
};

} // namespace tvk::client
