/*
 * Renders the IC card dialog against a throwaway reader. It sets up a temporary reader folder with
 * area 1, a port 1 folder and a blank card. A CardLayer over a FolderCardReader on that folder
 * then writes a card for the server's first subscriber. Finally the dialog's test and read actions
 * run and the dialog is grabbed. Each step depends on the one before, and any failure returns
 * false before a picture is made. The temporary folder is removed when the function returns.
 */
#include "TForm8Screenshot.h"

#include "CardImage.h"
#include "CardLayer.h"
#include "CardReader.h"
#include "CardSettings.h"
#include "DayCode.h"
#include "FolderCardReader.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TForm8.h"
#include "TFrame6.h"

#include <QDir>
#include <QTemporaryDir>

namespace tvk::client {

namespace {

// A folder port number: checkic wants the combo position, hence DemoPort - 1 in writeHolder.
constexpr int DemoPort = 1;
constexpr int DemoArea = 1;

// The holder filled as the card reissue screen fills it for the server's first subscriber.
bool prepareFirstSubscriber(TDataModule12 &data, CardLayer &card) {
    ClientDataSet &subscriber =
        data.query(QStringLiteral("select top 1 cardno, username from userinfo order by cardno"));
    if (subscriber.isEmpty())
        return false;
    TCardInfo &holder = card.holder();
    // Column 0 is cardno, the first column of the select.
    const qint64 cardNo = subscriber.value(0).asInteger();
    holder.CardNo = QString::number(cardNo);
    holder.HolderName = subscriber.displayText(QStringLiteral("username"));
    holder.CardCode = card.accessCode();
    holder.Count = 0;
    // The card date is the server's date, not the workstation's.
    const SqlDateTime today = data.query(QStringLiteral("select getdate()")).value(0).asDateTime();
    holder.CardDate = today.format(u"yyyyMMdd");
    ClientDataSet &status = data.query(QStringLiteral("select * from userstatus where cardno=") +
                                       SqlLiteral::integer(cardNo));
    if (status.isEmpty())
        return false;
    holder.DayCodes.clear();
    // Fills one code per class: an empty end day, say endday3, gives DayCodes[2] = 0. The card
    // date's code is appended after the loop as the last entry.
    for (int n = 1; n <= CardImage::ClassCount; ++n) {
        const Value endDay = status.value(QStringLiteral("endday%1").arg(n));
        // A date DayCode cannot encode also gives nullopt, and so 0.
        const auto code = endDay.isNull() ? std::nullopt : DayCode::fromDate(endDay.asDateTime());
        holder.DayCodes.push_back(code.value_or(0));
    }
    holder.DayCodes.push_back(DayCode::fromDate(today).value_or(0));
    return true;
}

bool writeHolder(CardLayer &card) {
    CardReader &reader = card.reader();
    int portState = CardReader::PortFailed;
    int cardState = CardReader::CardUnknown;
    // The check comes first because it records the port that writeic then acts on.
    if (!reader.checkic(DemoPort - 1, portState, cardState))
        return false;
    const TCardInfo &holder = card.holder();
    int writtenClasses = 0;
    int writtenDayCodes = 0;
    // Any answer other than Written, such as a wrong access code, makes the render fail.
    return reader.writeic(holder.HolderName, holder.CardNo, holder.CardCode, holder.CardDate,
                          holder.DayCodes, writtenClasses, writtenDayCodes,
                          CardReader::WrittenPoints, CardReader::WrittenErrorCounter,
                          CardReader::WrittenFormatVersion) == CardReader::Written;
}

} // namespace

bool renderTForm8Screenshot(ScreenContext &context, const QString &folder) {
    const QTemporaryDir readerDir;
    const ReaderFolder reader(readerDir.path());
    // The blank card carries the same default code that is handed to the CardLayer below, from
    // which holder.CardCode is filled. The access check in writeic can then pass.
    if (!readerDir.isValid() || !reader.setAreaNumber(DemoArea) || !reader.connectPort(DemoPort) ||
        !reader.card(DemoPort).write(CardImage::blank(CardSettings::DefaultAccessCode)))
        return false;
    CardLayer card(std::make_unique<FolderCardReader>(reader), CardSettings::DefaultAccessCode);
    if (!prepareFirstSubscriber(context.data, card) || !writeHolder(card))
        return false;

    // A copy whose card layer is the demo one, so the dialog reaches the temporary reader and the
    // caller's context stays unchanged.
    ScreenContext shown = context;
    shown.card = &card;
    // Writing is disabled here, as for the main window's card reading command.
    TForm8 form(shown, false);
    form.show();
    // The combo starts on "串口1", position 0, which is DemoPort's folder.
    form.Frame61->cxButton1Click();
    form.Frame61->cxButton2Click();
    // The widget was shown above, so grab paints it with its list filled.
    return QDir().mkpath(folder) && form.grab().save(QDir(folder).filePath("TForm8.png"));
}

} // namespace tvk::client
